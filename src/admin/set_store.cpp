#include "admin/set_store.h"

#include "db/pg_connection.h"
#include "db/sql_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace jxc::admin {

namespace {

// A backup never lands on a file of the installation.
CopyOutcome refuseInstallationFile(const AppSettings &s, const QString &target)
{
    CopyOutcome out;
    out.target = target;
    out.error = installationFileRefusal(s, target);
    if (!out.error.isEmpty())
        out.cause = SqlError::Cause::Exists;
    return out;
}

} // namespace

SetStore::SetStore(AppSettings settings)
    : m_settings(std::move(settings))
{
}

std::unique_ptr<SetStore> SetStore::of(const AppSettings &settings)
{
    if (settings.onServer)
        return std::make_unique<ServerSetStore>(settings);
    return std::make_unique<FileSetStore>(settings);
}

std::unique_ptr<SetStore> SetStore::holding(const Database &db, const QString &key)
{
    AppSettings s;
    s.databasePassword = key;
    if (db.onServer()) {
        s.onServer = true;
        s.server = db.server()->settings();
        return std::make_unique<ServerSetStore>(s);
    }
    s.dataFolderOverride = QFileInfo(db.path()).absolutePath();
    s.programFolder = QFileInfo(s.dataFolderOverride).absolutePath();
    return std::make_unique<FileSetStore>(s);
}

UpgradeOutcome SetStore::upgrade(Database &db, const QString &fileName, schema::SetKind kind, const QString &backupFolder,
                                 const UpgradeProgress &progress) const
{
    return upgradeOpenSet(*this, db, fileName, kind, backupFolder, progress);
}

QString SetStore::upgradeBackupFolder() const
{
    return QFileInfo(m_settings.dataFolder()).absolutePath();
}

// ---- files of the data folder

FileSetStore::FileSetStore(AppSettings settings)
    : SetStore(std::move(settings))
{
}

QString FileSetStore::place(const QString &fileName) const
{
    return m_settings.dataFolder() + u'/' + fileName;
}

bool FileSetStore::exists(const QString &fileName) const
{
    return QFileInfo::exists(place(fileName));
}

QStringList FileSetStore::list() const
{
    QStringList out;
    for (const QString &name : QDir(m_settings.dataFolder()).entryList(QDir::Files, QDir::Name))
        if (!name.endsWith(u"-wal") && !name.endsWith(u"-shm") && !name.endsWith(u"-journal"))
            out << place(name);
    return out;
}

QString FileSetStore::prepare() const
{
    if (QDir().mkpath(m_settings.dataFolder()))
        return {};
    return QStringLiteral("不能创建文件夹: ") + m_settings.dataFolder();
}

void FileSetStore::open(Database &db, const QString &fileName, Database::OpenMode mode) const
{
    db.open(place(fileName), m_settings.databasePassword, mode);
}

void FileSetStore::create(Database &db, const QString &fileName, const std::function<void()> &build) const
{
    db.createAtomically(place(fileName), m_settings.databasePassword, build);
}

void FileSetStore::rename(const QString &from, const QString &to) const
{
    if (exists(to))
        throw SqlError::storage(SqlError::Cause::Exists, QStringLiteral("文件已经存在: %1").arg(place(to)));
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(place(from)).toStdString(), QFile::encodeName(place(to)).toStdString(), ec);
    if (ec)
        throw SqlError::storage(SqlError::Cause::NoAccess,
                                QStringLiteral("不能改名 %1: %2").arg(place(from), QString::fromStdString(ec.message())));
}

void FileSetStore::drop(const QString &fileName) const
{
    // a set's name is no place for folders
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(u'\\'))
        return;
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(place(fileName) + QLatin1String(suffix));
}

bool FileSetStore::holds(const Database &db, const QString &fileName) const
{
    return db.isOpen() && !db.onServer() && db.path() == place(fileName);
}

QString FileSetStore::held(const Database &db) const
{
    return db.isOpen() ? db.path() : QString();
}

void FileSetStore::reopen(Database &db, const QString &held) const
{
    db.open(held, m_settings.databasePassword);
}

CopyOutcome FileSetStore::backup(const QString &fileName, const QString &target, const CopyProgress &progress) const
{
    if (CopyOutcome refused = refuseInstallationFile(m_settings, target); !refused.ok())
        return refused;
    return backupSetFile(place(fileName), target, m_settings.databasePassword, progress);
}

CopyOutcome FileSetStore::backupOpen(Database &db, const QString &target, const CopyProgress &progress) const
{
    if (CopyOutcome refused = refuseInstallationFile(m_settings, target); !refused.ok())
        return refused;
    return backupOpenFile(db, target, m_settings.databasePassword, progress);
}

QString FileSetStore::verify(const QString &backupFile) const
{
    return checkChosenFile(backupFile, m_settings.databasePassword);
}

CopyOutcome FileSetStore::restore(const QString &fileName, const QString &source, Database *open,
                                  const CopyProgress &progress, const QDateTime &stamp) const
{
    return restoreSet(source, place(fileName), m_settings.databasePassword, open, progress, stamp);
}

CopyOutcome FileSetStore::restoreOpen(Database &open, const QString &source, const CopyProgress &progress,
                                      const QDateTime &stamp) const
{
    return restoreSet(source, open.path(), m_settings.databasePassword, &open, progress, stamp);
}

QString FileSetStore::keptName() const
{
    return QStringLiteral("原帐套文件");
}

// ---- databases of a server

ServerSetStore::ServerSetStore(AppSettings settings)
    : SetStore(std::move(settings))
{
}

QString ServerSetStore::databaseOf(const QString &fileName) const
{
    return m_settings.server.databaseName(fileName);
}

QString ServerSetStore::place(const QString &fileName) const
{
    return QStringLiteral("%1 (服务器 %2)").arg(databaseOf(fileName), pgConnectionText(m_settings.server, {}).section(u' ', 0, 1));
}

bool ServerSetStore::exists(const QString &fileName) const
{
    return PgConnection::exists(m_settings.server, databaseOf(fileName));
}

QStringList ServerSetStore::list() const
{
    return PgConnection::databases(m_settings.server);
}

QString ServerSetStore::prepare() const
{
    return {};
}

void ServerSetStore::open(Database &db, const QString &fileName, Database::OpenMode mode) const
{
    db.openServer(m_settings.server, databaseOf(fileName), mode);
}

void ServerSetStore::create(Database &db, const QString &fileName, const std::function<void()> &build) const
{
    const ServerSettings &server = m_settings.server;
    const QString name = databaseOf(fileName);
    if (PgConnection::exists(server, name))
        throw SqlError::storage(SqlError::Cause::Exists, QStringLiteral("服务器上已经有数据库 %1").arg(name));
    // "-" never occurs in a set's database name: this one is no set's.
    const QString part = name.left(58) + QStringLiteral("-part");
    // What an interrupted creation left under this name is never a complete set.
    if (PgConnection::exists(server, part))
        PgConnection::drop(server, part);
    db.openServer(server, part, Database::OpenMode::Create);
    try {
        build();
        db.close();
        PgConnection::rename(server, part, name);
    } catch (...) {
        db.close();
        try {
            PgConnection::drop(server, part);
        } catch (const SqlError &) {
        }
        throw;
    }
    db.openServer(server, name);
}

void ServerSetStore::rename(const QString &from, const QString &to) const
{
    if (exists(to))
        throw SqlError::storage(SqlError::Cause::Exists, QStringLiteral("服务器上已经有数据库 %1").arg(databaseOf(to)));
    PgConnection::rename(m_settings.server, databaseOf(from), databaseOf(to));
}

void ServerSetStore::drop(const QString &fileName) const
{
    // Renamed first, which the server refuses while another workstation has the set open:
    // a set in use elsewhere is not dropped under it.
    const ServerSettings &server = m_settings.server;
    const QString name = databaseOf(fileName);
    if (!PgConnection::exists(server, name))
        return;
    const QString gone = name.left(58) + QStringLiteral("-gone");
    PgConnection::rename(server, name, gone);
    PgConnection::drop(server, gone);
}

bool ServerSetStore::holds(const Database &db, const QString &fileName) const
{
    return db.isOpen() && db.onServer() && db.server()->databaseName() == databaseOf(fileName);
}

QString ServerSetStore::held(const Database &db) const
{
    return db.isOpen() && db.onServer() ? db.server()->databaseName() : QString();
}

void ServerSetStore::reopen(Database &db, const QString &held) const
{
    db.openServer(m_settings.server, held);
}

CopyOutcome ServerSetStore::backup(const QString &fileName, const QString &target, const CopyProgress &progress) const
{
    if (CopyOutcome refused = refuseInstallationFile(m_settings, target); !refused.ok())
        return refused;
    return dumpServerSet(m_settings.server, databaseOf(fileName), target, progress);
}

CopyOutcome ServerSetStore::backupOpen(Database &db, const QString &target, const CopyProgress &progress) const
{
    if (CopyOutcome refused = refuseInstallationFile(m_settings, target); !refused.ok())
        return refused;
    return dumpServerSet(m_settings.server, db.server()->databaseName(), target, progress);
}

QString ServerSetStore::verify(const QString &backupFile) const
{
    return checkChosenFile(backupFile, m_settings.databasePassword);
}

CopyOutcome ServerSetStore::restore(const QString &fileName, const QString &source, Database *open,
                                    const CopyProgress &progress, const QDateTime &stamp) const
{
    return restoreServerSet(source, m_settings.server, databaseOf(fileName), open, progress, stamp);
}

CopyOutcome ServerSetStore::restoreOpen(Database &open, const QString &source, const CopyProgress &progress,
                                        const QDateTime &stamp) const
{
    return restoreServerSet(source, m_settings.server, open.server()->databaseName(), &open, progress, stamp);
}

QString ServerSetStore::keptName() const
{
    return QStringLiteral("原帐套数据库");
}

} // namespace jxc::admin
