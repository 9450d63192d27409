/*
 * Implements the two set stores behind SetStore: FileSetStore keeps each set as a file in the data
 * folder, ServerSetStore as a PostgreSQL database named by ServerSettings::databaseName. Existence
 * checks also give finishInterruptedRestoreAndTell a chance to complete or undo a half-finished
 * restore, which is why open, backup and restore call exists before touching a set even when they
 * ignore its answer. Creation builds under a temporary name and renames into place, and a server
 * drop renames before dropping so a set open elsewhere is refused. Backups refuse targets that
 * installationFileRefusal names.
 */
#include "admin/set_store.h"

#include "db/interrupted_restore.h"
#include "db/pg_connection.h"
#include "db/sql_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace jxc::admin {

namespace {

// A backup never lands on a file of the installation.
CopyOutcome refuseInstallationFile(const AppSettings &s, const QString &target)
{
    // The target is recorded even when refused so the caller can name it; the cause is set only
    // when there is a refusal text.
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
    // The onServer flag alone chooses the kind of store.
    if (settings.onServer)
        return std::make_unique<ServerSetStore>(settings);
    return std::make_unique<FileSetStore>(settings);
}

std::unique_ptr<SetStore> SetStore::holding(const Database &db, const QString &key)
{
    // Settings are built from scratch: only the key and the location of the open set are filled
    // in.
    AppSettings s;
    s.databasePassword = key;
    if (db.onServer()) {
        s.onServer = true;
        s.server = db.server()->settings();
        return std::make_unique<ServerSetStore>(s);
    }
    // The data folder is the open file's folder and the program folder its parent, which is where
    // upgradeBackupFolder then points.
    s.dataFolderOverride = QFileInfo(db.path()).absolutePath();
    s.programFolder = QFileInfo(s.dataFolderOverride).absolutePath();
    return std::make_unique<FileSetStore>(s);
}

UpgradeOutcome SetStore::upgrade(Database &db, const QString &fileName, schema::SetKind kind, const QString &backupFolder,
                                 const UpgradeProgress &progress) const
{
    UpgradeOutcome r = upgradeOpenSet(*this, db, fileName, kind, backupFolder, progress);
    // The identity is ensured only for books, and only when the outcome has no error, mend or
    // refusal, which includes a set that was already current.
    if (kind == schema::SetKind::Books && r.ok() && !r.newer)
        ensureSetIdentity(db);
    return r;
}

QString describeSet(Database &db)
{
    const Recordset company = db.query(QStringLiteral("select top 1 c_name from jxc_company order by id"));
    // the latest day of the stock ledger and of the receivables and payables
    QString date;
    // Each maximum is cut to its first ten characters and compared as text; std::max keeps the
    // later, and an empty result loses to any date.
    for (const char *sql : {"select max(gl_kdrq) from jxc_goodslist", "select max(k_rq) from jxc_ysyfk"}) {
        const Recordset last = db.query(QLatin1String(sql));
        const QString day = last.recordCount() > 0 ? last.cellText(0, 0).left(10) : QString();
        date = std::max(date, day);
    }
    const QString id = setIdentity(db);
    return QStringLiteral("公司 %1, 最后单据日期 %2, 帐套标识 %3")
        .arg(company.recordCount() > 0 && !company.cellText(0, 0).isEmpty() ? company.cellText(0, 0) : QStringLiteral("(未填)"),
             date.isEmpty() ? QStringLiteral("(没有单据)") : date, id.isEmpty() ? QStringLiteral("(没有)") : id);
}

QString SetStore::upgradeBackupFolder() const
{
    // The parent of the data folder, not the data folder itself.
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
    // Only when a restore was finished or undone is the file looked for again; otherwise the first
    // answer stands.
    if (QFileInfo::exists(place(fileName)))
        return true;
    // a half-finished restore is finished (or undone) rather than taken for no set
    return finishInterruptedRestoreAndTell(m_settings, fileName) && QFileInfo::exists(place(fileName));
}

QStringList FileSetStore::list() const
{
    QStringList out;
    // Files only, sorted by name; the engine's journal and shared-memory files are skipped, and
    // each entry is given as its full place.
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
    // Called for its side effect of finishing an interrupted restore; the answer is ignored and
    // db.open decides whether a missing set is refused.
    if (mode == Database::OpenMode::Existing)
        exists(fileName);
    db.open(place(fileName), m_settings.databasePassword, mode);
}

void FileSetStore::create(Database &db, const QString &fileName, const std::function<void()> &build) const
{
    if (exists(fileName))
        throw SqlError::storage(SqlError::Cause::Exists, QStringLiteral("文件已经存在: %1").arg(place(fileName)));
    // The identity is written inside the atomic creation, so a created set always has one.
    db.createAtomically(place(fileName), m_settings.databasePassword, [&] {
        build();
        ensureSetIdentity(db);
    });
}

void FileSetStore::rename(const QString &from, const QString &to) const
{
    // An existing target is refused before renaming; a failing filesystem rename is reported as
    // NoAccess with the system's message.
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
    // with what a stopped restore left of its copy: it must not come back as the set
    for (const char *suffix : {"", "-wal", "-shm", ".restore", ".restore-wal", ".restore-shm", ".restore.part"})
        QFile::remove(place(fileName) + QLatin1String(suffix));
}

bool FileSetStore::holds(const Database &db, const QString &fileName) const
{
    // Compares the open path with place() as strings, so the same file spelled differently does
    // not match.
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
    // Called only to finish an interrupted restore before the file is copied.
    exists(fileName);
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
    exists(fileName);
    return restoreSet(source, place(fileName), m_settings.databasePassword, open, progress, stamp);
}

CopyOutcome FileSetStore::restoreOpen(Database &open, const QString &source, const CopyProgress &progress,
                                      const QDateTime &stamp) const
{
    // Restores over the file the database has open, whatever its name in the data folder.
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
    // Keeps the first two space-separated words of the connection text, with no password argument.
    return QStringLiteral("%1 (服务器 %2)").arg(databaseOf(fileName), pgConnectionText(m_settings.server, {}).section(u' ', 0, 1));
}

bool ServerSetStore::exists(const QString &fileName) const
{
    if (PgConnection::exists(m_settings.server, databaseOf(fileName)))
        return true;
    // a half-finished restore is finished (or undone) rather than taken for no set
    return finishInterruptedRestoreAndTell(m_settings, fileName) && PgConnection::exists(m_settings.server, databaseOf(fileName));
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
    try {
        db.openServer(m_settings.server, databaseOf(fileName), mode);
    } catch (const SqlError &e) {
        // a half-finished restore is finished (or undone) rather than taken for no set
        if (mode != Database::OpenMode::Existing || e.cause() != SqlError::Cause::Missing
            || !finishInterruptedRestoreAndTell(m_settings, fileName))
            throw;
        // Tried once more after the restore was finished or undone.
        db.openServer(m_settings.server, databaseOf(fileName), mode);
    }
}

void ServerSetStore::create(Database &db, const QString &fileName, const std::function<void()> &build) const
{
    const ServerSettings &server = m_settings.server;
    const QString name = databaseOf(fileName);
    if (exists(fileName))
        throw SqlError::storage(SqlError::Cause::Exists, QStringLiteral("服务器上已经有数据库 %1").arg(name));
    // "-" never occurs in a set's database name: this one is no set's.
    const QString part = name.left(58) + QStringLiteral("-part");
    // What an interrupted creation left under this name is never a complete set.
    if (PgConnection::exists(server, part))
        PgConnection::drop(server, part);
    db.openServer(server, part, Database::OpenMode::Create);
    try {
        build();
        ensureSetIdentity(db);
        // Closed before the rename, since PostgreSQL will not rename a database that has
        // connections.
        db.close();
        PgConnection::rename(server, part, name);
    } catch (...) {
        db.close();
        // A failure to drop the part is swallowed so the build's own exception is what propagates.
        try {
            PgConnection::drop(server, part);
        } catch (const SqlError &) {
        }
        throw;
    }
    // Opened again under the real name, as create promises.
    db.openServer(server, name);
}

void ServerSetStore::rename(const QString &from, const QString &to) const
{
    if (exists(to))
        throw SqlError::storage(SqlError::Cause::Exists, QStringLiteral("服务器上已经有数据库 %1").arg(databaseOf(to)));
    // Both names go through databaseOf, so callers pass file names, not database names.
    PgConnection::rename(m_settings.server, databaseOf(from), databaseOf(to));
}

void ServerSetStore::drop(const QString &fileName) const
{
    // Renamed first, which the server refuses while another workstation has the set open:
    // a set in use elsewhere is not dropped under it.
    const ServerSettings &server = m_settings.server;
    const QString name = databaseOf(fileName);
    // A missing database is no error: there is nothing to drop.
    if (!PgConnection::exists(server, name))
        return;
    const QString gone = name.left(58) + QStringLiteral("-gone");
    // Throws while another session uses the set, so the drop is never reached for it.
    PgConnection::rename(server, name, gone);
    PgConnection::drop(server, gone);
}

bool ServerSetStore::holds(const Database &db, const QString &fileName) const
{
    return db.isOpen() && db.onServer() && db.server()->databaseName() == databaseOf(fileName);
}

QString ServerSetStore::held(const Database &db) const
{
    // Unlike the file store, a database open on something other than a server gives an empty
    // answer.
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
    exists(fileName);
    // The server set is backed up with dumpServerSet rather than a file copy; exists is again
    // called only for its side effect.
    return dumpServerSet(m_settings.server, databaseOf(fileName), target, progress);
}

CopyOutcome ServerSetStore::backupOpen(Database &db, const QString &target, const CopyProgress &progress) const
{
    if (CopyOutcome refused = refuseInstallationFile(m_settings, target); !refused.ok())
        return refused;
    // Dumps the database `db` is connected to, not one named by file name.
    return dumpServerSet(m_settings.server, db.server()->databaseName(), target, progress);
}

QString ServerSetStore::verify(const QString &backupFile) const
{
    return checkChosenFile(backupFile, m_settings.databasePassword);
}

CopyOutcome ServerSetStore::restore(const QString &fileName, const QString &source, Database *open,
                                    const CopyProgress &progress, const QDateTime &stamp) const
{
    exists(fileName);
    return restoreServerSet(source, m_settings.server, databaseOf(fileName), open, progress, stamp);
}

CopyOutcome ServerSetStore::restoreOpen(Database &open, const QString &source, const CopyProgress &progress,
                                        const QDateTime &stamp) const
{
    // Restores over the database `open` is connected to.
    return restoreServerSet(source, m_settings.server, open.server()->databaseName(), &open, progress, stamp);
}

QString ServerSetStore::keptName() const
{
    return QStringLiteral("原帐套数据库");
}

} // namespace jxc::admin
