// sqlite3_key of SQLCipher
#define SQLITE_HAS_CODEC 1
#include "admin/backup_restore.h"

#include "admin/page_copy.h"
#include "admin/set_store.h"

#include "common/session_context.h"
#include "db/app_settings.h"
#include "db/database.h"
#include "db/datamodule.h"
#include "db/pg_connection.h"
#include "db/schema.h"
#include "db/schema_versions.h"
#include "db/sql_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <system_error>

namespace jxc::admin {

namespace {

const char *const kSidecars[] = {"", "-wal", "-shm", "-journal"};

void removeWithSidecars(const QString &path)
{
    for (const char *suffix : kSidecars)
        QFile::remove(path + QLatin1String(suffix));
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Renames in one step, replacing a file of the new name.
QString renameOver(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    return ec ? QString::fromStdString(ec.message()) : QString();
}

// A raw keyed connection for the copy target: the books' own pragmas (WAL) are not wanted on
// a file that is being written page by page.
sqlite3 *openRaw(const QString &path, const QString &key, int flags, QString &error)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    const QByteArray k = key.toUtf8();
    sqlite3_key(db, k.constData(), k.size());
    return db;
}

// The online backup of `source` into a new file at `part`.
QString copyPages(sqlite3 *source, const QString &part, const QString &key, const CopyProgress &progress)
{
    QString error;
    sqlite3 *dest = openRaw(part, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!dest)
        return error;
    sqlite3_backup *b = sqlite3_backup_init(dest, "main", source, "main");
    if (!b) {
        error = QString::fromUtf8(sqlite3_errmsg(dest));
        sqlite3_close(dest);
        return error;
    }
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(b, 4096);
        if (progress) {
            const qint64 total = sqlite3_backup_pagecount(b);
            progress(total - sqlite3_backup_remaining(b), total);
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        error = QString::fromUtf8(sqlite3_errstr(rc));
    else if (sqlite3_errcode(dest) != SQLITE_OK && sqlite3_errcode(dest) != SQLITE_DONE)
        error = QString::fromUtf8(sqlite3_errmsg(dest));
    if (sqlite3_close(dest) != SQLITE_OK && error.isEmpty())
        error = QStringLiteral("不能关闭备份文件");
    return error;
}

// Tables whose rows differ in number between the books and the copy.
QString compareCounts(const QMap<QString, qint64> &expected, const QMap<QString, qint64> &found)
{
    QStringList differ;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const qint64 got = found.value(it.key(), -1);
        if (got != it.value())
            differ << QStringLiteral("%1 (%2 行, 备份中 %3 行)").arg(it.key()).arg(it.value()).arg(got);
    }
    return differ.isEmpty() ? QString() : QStringLiteral("行数不符: ") + differ.join(QStringLiteral("; "));
}

QString integrity(sqlite3 *db)
{
    QString verdict;
    char *error = nullptr;
    const int rc = sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void *out, int columns, char **values, char **) {
            auto *text = static_cast<QString *>(out);
            if (columns > 0 && values[0] && QString::fromUtf8(values[0]) != u"ok")
                *text += (text->isEmpty() ? QString() : QStringLiteral("; ")) + QString::fromUtf8(values[0]);
            return 0;
        },
        &verdict, &error);
    if (rc != SQLITE_OK) {
        verdict = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
    }
    return verdict;
}

// The tables whose rows a verified copy must hold as the original: those of the schema, the
// schema version and the registry's (a registry is backed up before its upgrade).
QStringList countedTables()
{
    QStringList names;
    for (const schema::TableSpec &t : schema::tableSpecs())
        names << QLatin1String(t.name);
    names << QLatin1String(schema::kVersionTable) << QStringLiteral("jxc_xtzt");
    return names;
}

// Rows of each counted table on a raw connection; -1 for a table the file lacks.
QMap<QString, qint64> countRows(sqlite3 *db)
{
    QMap<QString, qint64> counts;
    for (const QString &name : countedTables()) {
        const QByteArray sql = "select count(*) from \"" + name.toUtf8() + '"';
        sqlite3_stmt *s = nullptr;
        qint64 n = -1;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        counts.insert(name, n);
    }
    return counts;
}

qint64 pageCount(sqlite3 *db)
{
    sqlite3_stmt *s = nullptr;
    qint64 n = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
}

// Every page of an encrypted file is decrypted again each time it leaves a small cache: the
// copy and the checks read the whole file, so while they run the cache holds the whole file
// (at most 1 GiB) and each page is decrypted once. Dropping the guard gives the memory back.
class WholeFileCache
{
public:
    WholeFileCache(sqlite3 *db, qint64 pages)
        : m_db(db)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA cache_size", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            m_old = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        const qint64 wanted = std::min<qint64>(pages + 1024, qint64(1) << 20);
        if (m_old < 0 || wanted > m_old)
            set(wanted);
    }
    ~WholeFileCache() { set(m_old); }

private:
    void set(qint64 size)
    {
        const QByteArray sql = "PRAGMA cache_size=" + QByteArray::number(size);
        sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3 *m_db;
    qint64 m_old = -2000;
};

// A read transaction on the books for as long as the copy and its counts take, so that both
// see one state of the books, however many steps the copy needs. Inside a transaction of the
// caller that one holds already.
class ReadSnapshot
{
public:
    explicit ReadSnapshot(sqlite3 *db)
        : m_db(db)
        , m_own(sqlite3_get_autocommit(db) != 0)
    {
        if (m_own)
            sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    }
    ~ReadSnapshot()
    {
        if (m_own)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    sqlite3 *m_db;
    bool m_own;
};

// Opens the copy with the key on a connection of its own, checks it and compares its rows
// with `expected`.
QString verifyCopy(const QString &path, const QString &key, const QMap<QString, qint64> &expected)
{
    QString error;
    sqlite3 *copy = openRaw(path, key, SQLITE_OPEN_READWRITE, error);
    if (!copy)
        return error;
    QString verdict;
    if (const qint64 pages = pageCount(copy); pages <= 0) {
        verdict = QString::fromUtf8(sqlite3_errmsg(copy));
    } else {
        WholeFileCache cache(copy, pages);
        verdict = integrity(copy);
        if (verdict.isEmpty())
            verdict = compareCounts(expected, countRows(copy));
    }
    sqlite3_close(copy);
    return verdict;
}

QString missingFolder(const QString &target)
{
    const QString folder = QFileInfo(target).absolutePath();
    return QFileInfo(folder).isDir() ? QString() : QStringLiteral("备份文件夹“%1”不存在。").arg(native(folder));
}

// Tables of the schema the set lacks, as a refusal; empty when it has them all.
QString missingTables(const Database &set)
{
    QStringList missing;
    for (const schema::TableSpec &t : schema::tableSpecs())
        if (!set.hasTable(QLatin1String(t.name)))
            missing << QLatin1String(t.name);
    return missing.isEmpty() ? QString() : QStringLiteral("文件中没有帐套的数据表 %1").arg(missing.join(u','));
}

} // namespace

CopyOutcome backupOpenFile(Database &source, const QString &target, const QString &key, const CopyProgress &progress)
{
    CopyOutcome out;
    out.target = target;
    if (out.error = missingFolder(target); !out.error.isEmpty())
        return out;
    const QString part = target + QStringLiteral(".part");
    removeWithSidecars(part);
    try {
        QMap<QString, qint64> counts;
        QString error;
        // The file's own pages when they can be had whole (the copy is then the file: the
        // check of the copy is its verification); else the engine copies them.
        if (!copySetFile(source, part, key, progress, &error) && error.isEmpty()) {
            // The counts and the copy come from one state of the books; the pages the counts
            // read stay in the cache for the copy.
            sqlite3 *db = source.handle();
            const ReadSnapshot snapshot(db);
            const WholeFileCache cache(db, pageCount(db));
            counts = countRows(db);
            error = copyPages(db, part, key, progress);
        }
        if (!error.isEmpty()) {
            out.error = QStringLiteral("不能写入备份文件“%1”：%2").arg(native(target), error);
        } else if (const QString verdict = verifyCopy(part, key, counts); !verdict.isEmpty()) {
            out.error = QStringLiteral("备份文件“%1”校验失败：%2").arg(native(target), verdict);
        } else if (const QString moved = renameOver(part, target); !moved.isEmpty()) {
            out.error = QStringLiteral("不能写入备份文件“%1”：%2").arg(native(target), moved);
        }
    } catch (const SqlError &e) {
        out.error = e.fullText();
    }
    removeWithSidecars(part);
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(target + QLatin1String(suffix));
    return out;
}

namespace {

void dropQuietly(const ServerSettings &server, const QString &database)
{
    try {
        PgConnection::drop(server, database);
    } catch (const SqlError &) {
    }
}

// --- Sets on a server: pg_dump archives ---

// Rows of each counted table on a server connection; -1 for a table the set lacks.
QMap<QString, qint64> countRows(PgConnection &c)
{
    QMap<QString, qint64> counts;
    for (const QString &name : countedTables()) {
        qint64 n = -1;
        if (!c.tableColumns(name).empty()) {
            std::vector<FieldInfo> fields;
            std::vector<std::vector<QVariant>> rows;
            c.run("SELECT count(*) FROM \"" + name.toLower().toUtf8() + '"', {}, false, &fields, &rows, {});
            n = rows.at(0).at(0).toLongLong();
        }
        counts.insert(name, n);
    }
    return counts;
}

// A pg_dump archive in custom format starts so.
bool isServerArchive(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "PGDMP";
}

// Runs a PostgreSQL client tool, its arguments as a list (no shell); the connection to
// `database` travels in its environment, so no password reaches a command line. Paths are
// given absolute, so none reads as an option. The tool's standard output goes to `output`.
// Returns why it failed, empty when it did not.
QString runTool(const QString &program, const QStringList &args, const ServerSettings *server = nullptr,
                const QString &database = {}, QByteArray *output = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (server)
        for (const QString &pair : PgConnection::toolEnvironment(*server, database))
            env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted())
        return QStringLiteral("不能运行 %1 (PostgreSQL 客户端程序): %2").arg(program, p.errorString());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (output)
        *output = p.readAllStandardOutput();
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return {};
    const QString why = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return QStringLiteral("%1 没有完成: %2").arg(program, why.isEmpty() ? p.errorString() : why);
}

// A database name of the server no one else uses, for a restore in the making.
QString scratchName(const QString &database, const char *purpose)
{
    const QString tag = QString::number(QRandomGenerator::global()->generate() & 0xffffff, 16);
    return database.left(63 - 12) + u'-' + QLatin1String(purpose) + u'-' + tag;
}

// A new database filled from the archive in one transaction (all or nothing); dropped
// again when the restore fails.
QString restoreArchive(const ServerSettings &server, const QString &archive, const QString &database)
{
    try {
        PgConnection::create(server, database);
    } catch (const SqlError &e) {
        return e.fullText();
    }
    const QString failed = runTool(QStringLiteral("pg_restore"),
                                   {QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
                                    QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                    QStringLiteral("--dbname=") + database, QFileInfo(archive).absoluteFilePath()},
                                   &server, database);
    if (!failed.isEmpty())
        dropQuietly(server, database);
    return failed;
}

// Why the archive is no backup of an account set: pg_restore cannot read it or it lacks
// tables of the schema. Reads the file only.
QString checkArchive(const QString &path)
{
    QByteArray listing;
    if (const QString failed = runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), QFileInfo(path).absoluteFilePath()},
                                       nullptr, {}, &listing);
        !failed.isEmpty())
        return failed;
    QStringList missing;
    for (const schema::TableSpec &t : schema::tableSpecs())
        if (!listing.contains(" TABLE public " + QByteArray(t.name).toLower() + ' '))
            missing << QLatin1String(t.name);
    return missing.isEmpty() ? QString() : QStringLiteral("备份中没有帐套的数据表 %1").arg(missing.join(u','));
}

} // namespace

QMap<QString, qint64> tableCounts(Database &db)
{
    QMap<QString, qint64> counts;
    for (const QString &name : countedTables())
        counts.insert(name, db.hasTable(name) ? db.query(QStringLiteral("select count(*) from ") + name).cell(0, 0).toLongLong() : -1);
    return counts;
}

namespace {

// The file check of checkAccountSet; the only one a file restore accepts.
QString checkSetFile(const QString &path, const QString &key)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("文件“%1”不存在").arg(native(path));
    try {
        Database set;
        set.open(path, key);
        QString verdict;
        {
            const WholeFileCache cache(set.handle(), pageCount(set.handle()));
            verdict = integrity(set.handle());
        }
        if (verdict.isEmpty())
            verdict = missingTables(set);
        set.checkpoint();
        return verdict;
    } catch (const SqlError &e) {
        return e.fullText();
    }
}

} // namespace

QString checkAccountSet(const QString &path, const QString &key)
{
    return isServerArchive(path) ? checkArchive(path) : checkSetFile(path, key);
}

QString checkChosenFile(const QString &path, const QString &key)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("文件“%1”不存在").arg(native(path));
    // pg_restore only reads the archive
    if (isServerArchive(path))
        return checkArchive(path);
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("check.mdb"));
    if (!dir.isValid() || !QFile::copy(path, copy))
        return QStringLiteral("不能读取文件“%1”").arg(native(path));
    if (QFileInfo::exists(path + QStringLiteral("-wal")))
        QFile::copy(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
    return checkAccountSet(copy, key).replace(copy, native(path));
}

CopyOutcome backupBooks(Database &books, const QString &target, const QString &key, const CopyProgress &progress)
{
    return SetStore::holding(books, key)->backupOpen(books, target, progress);
}

CopyOutcome backupSetFile(const QString &source, const QString &target, const QString &key, const CopyProgress &progress)
{
    Database set;
    try {
        set.open(source, key);
    } catch (const SqlError &e) {
        CopyOutcome out;
        out.target = target;
        out.error = e.fullText();
        return out;
    }
    return backupOpenFile(set, target, key, progress);
}

QString backupFileName(const QString &ztName, const QDateTime &stamp)
{
    QString name = ztName;
    // a set name is no place for folders
    name.replace(u'/', u'_').replace(u'\\', u'_');
    return name + stamp.toString(QStringLiteral("yy_MM_dd_HH_mm_ss")) + QStringLiteral(".DAT");
}

CopyOutcome backupOpenBooksTo(QString folder, const QDateTime &stamp, const CopyProgress &progress)
{
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    // The set actually open is copied, under the name of the set the session works in
    // (the login keeps the two the same).
    return backupBooks(F_DataModule->ADOConn, folder + backupFileName(session().ztName, stamp),
                       F_DataModule->settings().databasePassword, progress);
}

CopyOutcome restoreOpenBooks(const QString &source, const CopyProgress &progress)
{
    TF_DataModule &dm = *F_DataModule;
    dm.closeAllQueries(Conn::Books);
    return SetStore::holding(dm.ADOConn, dm.settings().databasePassword)->restoreOpen(dm.ADOConn, source, progress);
}

BackupSettings loadBackupSettings()
{
    BackupSettings s;
    const Recordset rs = F_DataModule->ADOConn.query(QStringLiteral("select top 1 back_path,back_auto,back_sj,back_exit from jxc_backup order by id"));
    if (rs.recordCount() == 0)
        return s;
    s.path = rs.cell(0, 0).toString();
    const auto on = [&rs](int c) { return rs.cellText(0, c) == u"True" || rs.cell(0, c).toInt() != 0; };
    s.autoOn = on(1);
    s.hours = std::clamp(rs.cell(0, 2).toInt(), 1, 24);
    s.onExit = on(3);
    return s;
}

void saveBackupSettings(const BackupSettings &s)
{
    Database &db = F_DataModule->ADOConn;
    Transaction tx(db);
    db.execute(QStringLiteral("delete from jxc_backup"));
    db.execute(QStringLiteral("insert into jxc_backup (back_path,back_auto,back_sj,back_exit) values (?,?,?,?)"),
               {s.path, s.autoOn ? 1 : 0, s.hours, s.onExit ? 1 : 0});
    tx.commit();
}

QString keptFileName(const QString &target, const QDateTime &stamp)
{
    return target + u'.' + stamp.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".bak");
}

CopyOutcome restoreSet(const QString &source, const QString &target, const QString &key, Database *open,
                       const CopyProgress &progress, const QDateTime &stamp)
{
    CopyOutcome out;
    out.target = target;
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) {
        out.error = QStringLiteral("恢复文件就是帐套文件本身。");
        return out;
    }
    // The chosen file is copied first and the copy checked: the user's file is only read,
    // and what is checked is exactly what is put in place.
    const QString part = target + QStringLiteral(".restore");
    removeWithSidecars(part);
    const auto fail = [&](const QString &error) {
        removeWithSidecars(part);
        out.error = error;
        return out;
    };
    {
        QFile from(source);
        if (!from.copy(part))
            return fail(QStringLiteral("不能读取恢复文件“%1”：%2").arg(native(source), from.errorString()));
        if (QFileInfo::exists(source + QStringLiteral("-wal")))
            QFile::copy(source + QStringLiteral("-wal"), part + QStringLiteral("-wal"));
        if (progress)
            progress(1, 3);
    }
    if (QString verdict = checkSetFile(part, key); !verdict.isEmpty())
        return fail(QStringLiteral("“%1”不是本系统的帐套文件，没有恢复：%2")
                        .arg(native(source), verdict.replace(part, native(source))));
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(part + QLatin1String(suffix));
    if (progress)
        progress(2, 3);

    QString kept = keptFileName(target, stamp);
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = keptFileName(target, stamp) + QString::number(n);
    const bool wasOpen = open && open->isOpen();
    try {
        if (wasOpen) {
            open->checkpoint();
            open->close();
        }
    } catch (const SqlError &e) {
        return fail(e.fullText());
    }
    const bool hadTarget = QFileInfo::exists(target);
    if (hadTarget) {
        if (const QString moved = renameOver(target, kept); !moved.isEmpty()) {
            if (wasOpen)
                open->open(target, key);
            return fail(QStringLiteral("不能保留原帐套文件“%1”：%2").arg(native(target), moved));
        }
        for (const char *suffix : {"-wal", "-shm"})
            QFile::remove(target + QLatin1String(suffix));
    }
    if (const QString moved = renameOver(part, target); !moved.isEmpty()) {
        if (hadTarget)
            renameOver(kept, target);
        if (wasOpen)
            open->open(target, key);
        return fail(QStringLiteral("不能写入帐套文件“%1”：%2").arg(native(target), moved));
    }
    if (wasOpen) {
        try {
            open->open(target, key);
        } catch (const SqlError &e) {
            // The replaced books come back rather than leave the program without a set.
            removeWithSidecars(target);
            if (hadTarget)
                renameOver(kept, target);
            open->open(target, key);
            out.error = e.fullText();
            return out;
        }
    }
    if (progress)
        progress(3, 3);
    if (hadTarget)
        out.kept = kept;
    return out;
}

CopyOutcome dumpServerSet(const ServerSettings &server, const QString &database, const QString &target,
                          const CopyProgress &progress)
{
    CopyOutcome out;
    out.target = target;
    if (out.error = missingFolder(target); !out.error.isEmpty())
        return out;
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    const auto step = [&](int done) {
        if (progress)
            progress(done, 3);
    };
    std::unique_ptr<PgConnection> snapshot;
    try {
        snapshot = std::make_unique<PgConnection>(server, database, false);
    } catch (const SqlError &e) {
        out.error = e.fullText();
        return out;
    }
    QString error;
    QMap<QString, qint64> counts;
    try {
        // The counts and the dump come from one snapshot, exported by a transaction kept open
        // until pg_dump has taken it: work of other workstations meanwhile is in neither.
        snapshot->exec("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");
        std::vector<FieldInfo> fields;
        std::vector<std::vector<QVariant>> rows;
        snapshot->run("SELECT pg_export_snapshot()", {}, false, &fields, &rows, {});
        counts = countRows(*snapshot);
        error = runTool(QStringLiteral("pg_dump"),
                        {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                         QStringLiteral("--snapshot=") + rows.at(0).at(0).toString(), QStringLiteral("--file=") + part},
                        &server, database);
        snapshot->exec("COMMIT");
    } catch (const SqlError &e) {
        error = e.fullText();
    }
    snapshot.reset();
    // The archive holds the books in clear: for its owner's eyes only.
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    step(1);
    if (!error.isEmpty()) {
        out.error = QStringLiteral("不能写入备份文件“%1”：%2").arg(native(target), error);
    } else {
        const QString scratch = scratchName(database, "chk");
        QString verdict = restoreArchive(server, part, scratch);
        step(2);
        if (verdict.isEmpty()) {
            try {
                PgConnection copy(server, scratch, false);
                verdict = compareCounts(counts, countRows(copy));
            } catch (const SqlError &e) {
                verdict = e.fullText();
            }
            dropQuietly(server, scratch);
        }
        if (!verdict.isEmpty())
            out.error = QStringLiteral("备份文件“%1”校验失败：%2").arg(native(target), verdict);
        else if (const QString moved = renameOver(part, target); !moved.isEmpty())
            out.error = QStringLiteral("不能写入备份文件“%1”：%2").arg(native(target), moved);
    }
    QFile::remove(part);
    if (out.ok())
        step(3);
    return out;
}

QString keptDatabaseName(const QString &database, const QDateTime &stamp)
{
    const QString suffix = stamp.toString(QStringLiteral("_yyyyMMdd_HHmmss"));
    return database.left(63 - suffix.size()) + suffix;
}

CopyOutcome restoreServerSet(const QString &source, const ServerSettings &server, const QString &database, Database *open,
                             const CopyProgress &progress, const QDateTime &stamp)
{
    CopyOutcome out;
    out.target = database;
    if (!QFileInfo(source).isFile()) {
        out.error = QStringLiteral("文件“%1”不存在").arg(native(source));
        return out;
    }
    const auto step = [&](int done) {
        if (progress)
            progress(done, 3);
    };
    // Restored and checked beside the set first: what is checked is exactly what is put in
    // place, and the set is not touched until then.
    const QString fresh = scratchName(database, "new");
    QString verdict = restoreArchive(server, source, fresh);
    step(1);
    if (verdict.isEmpty()) {
        try {
            Database set;
            set.openServer(server, fresh);
            verdict = missingTables(set);
        } catch (const SqlError &e) {
            verdict = e.fullText();
        }
        if (!verdict.isEmpty())
            dropQuietly(server, fresh);
    }
    if (!verdict.isEmpty()) {
        out.error = QStringLiteral("“%1”不是本系统的帐套备份，没有恢复：%2").arg(native(source), verdict);
        return out;
    }
    step(2);

    const bool wasOpen = open && open->isOpen();
    const auto reopen = [&] {
        if (wasOpen)
            open->openServer(server, database);
    };
    const auto fail = [&](const QString &error) {
        dropQuietly(server, fresh);
        out.error = error;
        return out;
    };
    try {
        if (wasOpen)
            open->close();
        const bool hadTarget = PgConnection::exists(server, database);
        QString kept = keptDatabaseName(database, stamp);
        for (int n = 2; hadTarget && PgConnection::exists(server, kept); ++n)
            kept = keptDatabaseName(database, stamp).left(60) + QString::number(n);
        if (hadTarget) {
            try {
                PgConnection::rename(server, database, kept);
            } catch (const SqlError &e) {
                reopen();
                return fail(QStringLiteral("帐套正被其他工作站使用，没有恢复 (请其他工作站先退出)：") + e.fullText());
            }
        }
        try {
            PgConnection::rename(server, fresh, database);
        } catch (const SqlError &e) {
            if (hadTarget)
                PgConnection::rename(server, kept, database);
            reopen();
            return fail(e.fullText());
        }
        try {
            reopen();
        } catch (const SqlError &e) {
            // The replaced books come back rather than leave the program without a set.
            PgConnection::rename(server, database, fresh);
            if (hadTarget)
                PgConnection::rename(server, kept, database);
            reopen();
            return fail(e.fullText());
        }
        if (hadTarget)
            out.kept = kept;
    } catch (const SqlError &e) {
        return fail(e.fullText());
    }
    step(3);
    return out;
}

CopyOutcome backupSetOf(const AppSettings &s, const QString &fileName, const QString &target, const CopyProgress &progress)
{
    return SetStore::of(s)->backup(fileName, target, progress);
}

CopyOutcome restoreSetOf(const AppSettings &s, const QString &fileName, const QString &source, Database *open,
                         const CopyProgress &progress, const QDateTime &stamp)
{
    return SetStore::of(s)->restore(fileName, source, open, progress, stamp);
}

} // namespace jxc::admin
