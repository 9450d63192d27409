// sqlite3_key of SQLCipher
#define SQLITE_HAS_CODEC 1
#include "admin/backup_restore.h"

#include "admin/kept_sets.h"
#include "admin/part_files.h"
#include "admin/page_copy.h"
#include "admin/set_store.h"

#include "common/session_context.h"
#include "db/whole_file_cache.h"
#include "db/app_settings.h"
#include "db/database.h"
#include "db/datamodule.h"
#include "db/pg_connection.h"
#include "db/schema.h"
#include "db/schema_versions.h"
#include "db/sql_error.h"
#include "db/step_point.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#include <system_error>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <vector>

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
        WholeFileCache cache(copy);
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

// The cause of a failed copy by the engine's words for it (sqlite3_errstr).
SqlError::Cause causeOfEngineText(const QString &text)
{
    for (const int code : {SQLITE_FULL, SQLITE_READONLY, SQLITE_CANTOPEN, SQLITE_PERM, SQLITE_BUSY, SQLITE_LOCKED,
                           SQLITE_CORRUPT, SQLITE_NOTADB})
        if (text == QString::fromUtf8(sqlite3_errstr(code)))
            return SqlError::causeOf(code);
    return SqlError::Cause::Statement;
}

SqlError::Cause causeOfErrno(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return SqlError::Cause::DiskFull;
    case EROFS:
        return SqlError::Cause::ReadOnly;
    case EACCES:
    case EPERM:
        return SqlError::Cause::NoAccess;
    case ENOENT:
    case ENOTDIR:
        return SqlError::Cause::Missing;
    case EBUSY:
        return SqlError::Cause::Locked;
    default:
        return SqlError::Cause::Statement;
    }
}

// The part file a backup to `target` is made in: what killed backups left in the folder is
// removed first (none that a live process still writes), then the part is taken. False,
// with the refusal in `out`, when the folder is missing or refuses the file, or another
// backup to the same file is running.
bool takeBackupPart(const QString &target, PartFile &part, CopyOutcome &out)
{
    if (out.error = missingFolder(target); !out.error.isEmpty()) {
        out.cause = SqlError::Cause::Missing;
        return false;
    }
    const QString folder = QFileInfo(target).absolutePath();
    const QString partName = QFileInfo(target).fileName() + QStringLiteral(".part");
    removeLeftoverParts(folder, [&](const QString &name) { return name == partName || isStampedBackupPart(name); });
    int err = 0;
    if (const QString why = part.take(target + QStringLiteral(".part"), &err); !why.isEmpty()) {
        out.error = QStringLiteral("不能写入备份文件“%1”：%2").arg(native(target), why);
        out.cause = causeOfErrno(err);
        return false;
    }
    return true;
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
    PartFile held;
    if (!takeBackupPart(target, held, out))
        return out;
    const QString part = held.path();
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
            const WholeFileCache cache(db);
            counts = countRows(db);
            error = copyPages(db, part, key, progress);
        }
        stepPoint("backup", 1);
        if (!error.isEmpty()) {
            out.error = QStringLiteral("不能写入备份文件“%1”：%2").arg(native(target), error);
            out.cause = causeOfEngineText(error);
        } else if (const QString verdict = verifyCopy(part, key, counts); !verdict.isEmpty()) {
            out.error = QStringLiteral("备份文件“%1”校验失败：%2").arg(native(target), verdict);
        } else if (const QString moved = renameOver(part, target); !moved.isEmpty()) {
            out.error = QStringLiteral("不能写入备份文件“%1”：%2").arg(native(target), moved);
        }
    } catch (const SqlError &e) {
        out.error = e.fullText();
        out.cause = e.cause();
    }
    stepPoint("backup", 2);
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
    // Its words are read for the cause of a failure (causeOfToolText).
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    // A killed program takes its pg_dump or pg_restore with it.
    const pid_t parent = ::getpid();
    p.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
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

// The cause of a client tool's failure by its words (LC_MESSAGES=C).
SqlError::Cause causeOfToolText(const QString &text)
{
    if (text.isEmpty())
        return SqlError::Cause::Statement;
    if (text.contains(u"No space left on device") || text.contains(u"File too large") ||
        text.contains(u"Disk quota exceeded"))
        return SqlError::Cause::DiskFull;
    if (text.contains(u"connection to server") || text.contains(u"could not connect"))
        return SqlError::Cause::Unreachable;
    if (text.contains(u"Permission denied"))
        return SqlError::Cause::NoAccess;
    if (text.contains(u"Read-only file system"))
        return SqlError::Cause::ReadOnly;
    return SqlError::Cause::Statement;
}

// What killed backups and restores left on the server, before a new one makes its own.
void dropScratchQuietly(const ServerSettings &server)
{
    try {
        dropLeftoverScratch(server);
    } catch (const SqlError &) {
        // the run itself reports an unreachable server
    }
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
    // A session of ours stays on it while pg_restore fills it: the clearing of what killed
    // runs left (dropLeftoverScratch) takes only databases no session holds.
    std::shared_ptr<void> held;
    try {
        PgConnection::create(server, database);
    } catch (const SqlError &e) {
        return e.fullText();
    }
    try {
        held = PgConnection::hold(server, database);
    } catch (const SqlError &e) {
        dropQuietly(server, database);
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

// The chosen backup as a set: why it is none (with the kind of failure), else empty.
QString checkRestoreSource(const QString &path, const QString &key, SqlError::Cause &cause)
{
    try {
        Database set;
        set.open(path, key);
        QString verdict;
        {
            const WholeFileCache cache(set.handle());
            verdict = integrity(set.handle());
        }
        if (!verdict.isEmpty()) {
            cause = SqlError::Cause::Damaged;
            return verdict;
        }
        verdict = missingTables(set);
        if (!verdict.isEmpty())
            cause = SqlError::Cause::NotBooks;
        set.checkpoint();
        return verdict;
    } catch (const SqlError &e) {
        cause = e.cause() == SqlError::Cause::Statement ? SqlError::Cause::NotBooks : e.cause();
        // an empty file is a backup cut short, not a set whose making was interrupted
        if (cause == SqlError::Cause::Incomplete)
            cause = SqlError::Cause::Damaged;
        return e.fullText();
    }
}

// The file check of checkAccountSet; the only one a file restore accepts.
QString checkSetFile(const QString &path, const QString &key)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("文件“%1”不存在").arg(native(path));
    SqlError::Cause cause = SqlError::Cause::Statement;
    return checkRestoreSource(path, key, cause);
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

namespace {

OtherSetConfirm &otherSetConfirm()
{
    static OtherSetConfirm c;
    return c;
}

// Programs other than this one holding the file open, as the kernel's lock table names them
// ("进程 1234 (jxc-cli)"). Read from /proc/locks: opening the file here would drop this
// process's own locks on it.
QStringList holdersOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList out;
    const QByteArray all = locks.readAll();
    for (const QByteArray &line : all.split('\n')) {
        // "1: POSIX  ADVISORY  READ 1234 08:01:5678 1073741826 1073742335"
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || f.at(1) == "->")
            continue;
        const QList<QByteArray> dev = f.at(5).split(':');
        bool okPid = false;
        const qint64 pid = f.at(4).toLongLong(&okPid);
        if (dev.size() != 3 || !okPid || pid <= 0 || pid == ::getpid() || dev.at(2).toULongLong() != quint64(st.st_ino)
            || dev.at(0).toUInt(nullptr, 16) != major(st.st_dev) || dev.at(1).toUInt(nullptr, 16) != minor(st.st_dev))
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
        const QString who = name.isEmpty() ? QStringLiteral("进程 %1").arg(pid) : QStringLiteral("进程 %1 (%2)").arg(pid).arg(name);
        if (!out.contains(who))
            out << who;
    }
    return out;
}

QString inUseRefusal(const QString &path)
{
    const QStringList who = holdersOf(path);
    return QStringLiteral("帐套“%1”正被%2打开，没有恢复 (请先退出使用它的程序)")
        .arg(native(path), who.isEmpty() ? QStringLiteral("其他程序或连接") : who.join(QStringLiteral(", ")));
}

// The set taken for the swap: no other connection has it open, everything its log holds is
// in the file, and the engine's exclusive lock keeps it so until the guard ends. The file
// leaves write-ahead logging (it comes back at the next open), so closing the guard has no
// log to remove under the set's name, whatever file is there by then.
class SetAlone
{
public:
    ~SetAlone() { release(); }
    void release()
    {
        sqlite3_close(m_db);
        m_db = nullptr;
    }

    // Why the set cannot be taken; empty when it is. A file the key does not open is no
    // set to checkpoint: it is only checked for other programs holding it.
    QString take(const QString &path, const QString &key, SqlError::Cause &cause)
    {
        QString error;
        m_db = openRaw(path, key, SQLITE_OPEN_READWRITE, error);
        if (!m_db)
            return error;
        sqlite3_busy_timeout(m_db, 0);
        sqlite3_exec(m_db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        int rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {
            sqlite3_close(m_db);
            m_db = nullptr;
            if (!holdersOf(path).isEmpty()) {
                cause = SqlError::Cause::Locked;
                return inUseRefusal(path);
            }
            return {};
        }
        const auto refuse = [&](int code) {
            cause = code == SQLITE_BUSY || code == SQLITE_LOCKED ? SqlError::Cause::Locked : SqlError::causeOf(code);
            return cause == SqlError::Cause::Locked ? inUseRefusal(path) : QString::fromUtf8(sqlite3_errmsg(m_db));
        };
        if (rc != SQLITE_OK)
            return refuse(rc);
        int busy = -1;
        rc = sqlite3_exec(
            m_db, "PRAGMA wal_checkpoint(TRUNCATE)",
            [](void *out, int columns, char **values, char **) {
                if (columns > 0 && values[0])
                    *static_cast<int *>(out) = std::atoi(values[0]);
                return 0;
            },
            &busy, nullptr);
        if (rc != SQLITE_OK)
            return refuse(rc);
        if (busy != 0)
            return refuse(SQLITE_BUSY);
        rc = sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return refuse(rc);
        return {};
    }

private:
    sqlite3 *m_db = nullptr;
};

// Whether a journal beside a set may hold work the file lacks: a log with anything in it, a
// rollback journal whose header is still there (a finished transaction under an exclusive lock
// leaves its journal with the header zeroed).
bool holdsWork(const QString &journal)
{
    QFile f(journal);
    if (f.size() == 0)
        return false;
    if (!journal.endsWith(QLatin1String("-journal")))
        return true;
    static const char magic[] = {char(0xd9), char(0xd5), char(0x05), char(0xf9), char(0x20), char(0xa1), char(0x63), char(0xd7)};
    return !f.open(QIODevice::ReadOnly) || f.read(8) == QByteArray(magic, 8);
}

// Renames the file with its journals (a log or rollback journal may hold work the file
// lacks: never dropped; an empty one holds nothing); the shared-memory index is only an index.
QString moveSet(const QString &from, const QString &to)
{
    for (const char *suffix : {"-wal", "-journal"}) {
        const QFileInfo journal(from + QLatin1String(suffix));
        if (!journal.exists())
            continue;
        if (!holdsWork(journal.filePath())) {
            QFile::remove(journal.filePath());
            continue;
        }
        if (const QString moved = renameOver(journal.filePath(), to + QLatin1String(suffix)); !moved.isEmpty())
            return moved;
    }
    QFile::remove(from + QStringLiteral("-shm"));
    return renameOver(from, to);
}

// Copies the chosen file byte for byte into a new file for its owner's eyes only (the copy
// does not take the source's mode). A write the disk refuses tells a full disk apart.
QString copyNew(const QString &from, const QString &to, SqlError::Cause &cause)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        cause = errno == ENOENT ? SqlError::Cause::Missing : SqlError::Cause::NoAccess;
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    ::unlink(QFile::encodeName(to).constData());
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        cause = SqlError::Cause::NoAccess;
        return QString::fromLocal8Bit(std::strerror(e));
    }
    int failed = 0;
    bool writing = false;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failed = errno;
            break;
        }
        for (ssize_t done = 0; done < n && !failed;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno != EINTR) {
                failed = errno;
                writing = true;
            } else if (w > 0) {
                done += w;
            }
        }
        if (failed)
            break;
    }
    if (!failed && ::fsync(out) != 0) {
        failed = errno;
        writing = true;
    }
    ::close(in);
    if (::close(out) != 0 && !failed) {
        failed = errno;
        writing = true;
    }
    if (!failed)
        return {};
    if (failed == ENOSPC || failed == EFBIG || failed == EDQUOT) {
        cause = SqlError::Cause::DiskFull;
        return QStringLiteral("磁盘已满：“%1”所在的磁盘放不下恢复的帐套，没有恢复 (%2)")
            .arg(native(QFileInfo(to).absolutePath()), QString::fromLocal8Bit(std::strerror(failed)));
    }
    cause = writing ? SqlError::Cause::NoAccess : SqlError::Cause::Statement;
    return QString::fromLocal8Bit(std::strerror(failed));
}

// Why the backup of another set must not replace `target` (its description and the set's),
// or empty: the same set, or one of the two without an identity (made before sets had one).
QString otherSetOf(const QString &backup, const QString &target, const QString &key, QString &replaced)
{
    if (!QFileInfo::exists(target))
        return {};
    try {
        Database from;
        from.open(backup, key);
        const QString id = setIdentity(from);
        Database to;
        to.open(target, key);
        const QString own = setIdentity(to);
        if (id.isEmpty() || own.isEmpty() || id == own)
            return {};
        replaced = describeSet(to);
        return describeSet(from);
    } catch (const SqlError &) {
        return {}; // a set that does not open is replaced as it is
    }
}

QString anotherSetRefusal(const QString &backup, const QString &replaced)
{
    return QStringLiteral("备份是另一个帐套的 (%1)，不是要恢复的帐套 (%2)：没有恢复").arg(backup, replaced);
}

} // namespace

void setOtherSetConfirm(OtherSetConfirm confirm)
{
    otherSetConfirm() = std::move(confirm);
}

QString otherSetQuestion(const QString &backup, const QString &replaced)
{
    return QStringLiteral("所选备份是另一个帐套的：\r\n%1\r\n\r\n它将替换的帐套：\r\n%2\r\n\r\n确定要用另一个帐套的数据替换它吗？")
        .arg(backup, replaced);
}

CopyOutcome restoreSet(const QString &source, const QString &target, const QString &key, Database *open,
                       const CopyProgress &progress, const QDateTime &stamp)
{
    CopyOutcome out;
    out.target = target;
    const auto refuse = [&](SqlError::Cause cause, const QString &error) {
        out.cause = cause;
        out.error = error;
        return out;
    };
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return refuse(SqlError::Cause::Exists, QStringLiteral("恢复文件就是帐套文件本身。"));
    if (!QFileInfo(source).isFile())
        return refuse(SqlError::Cause::Missing, QStringLiteral("恢复文件“%1”不存在").arg(native(source)));
    if (const QString folder = QFileInfo(target).absolutePath(); !QFileInfo(folder).isDir())
        return refuse(SqlError::Cause::Missing, QStringLiteral("数据文件夹“%1”不存在").arg(native(folder)));
    // "<set>.restore" is the checked copy of a swap under way; the copy is made and checked
    // under "<set>.restore.part" first.
    const QString restored = target + QStringLiteral(".restore");
    if (!QFileInfo::exists(target) && QFileInfo::exists(restored))
        return refuse(SqlError::Cause::Incomplete,
                      QStringLiteral("上次的恢复没有完成 (“%1”)：请先打开帐套，把它完成或撤回").arg(native(restored)));
    removeWithSidecars(restored);
    const QString part = restored + QStringLiteral(".part");
    removeWithSidecars(part);
    const auto fail = [&](SqlError::Cause cause, const QString &error) {
        removeWithSidecars(part);
        removeWithSidecars(restored);
        return refuse(cause, error);
    };
    // The chosen file is copied first and the copy checked: the user's file is only read,
    // and what is checked is exactly what is put in place.
    {
        SqlError::Cause cause = SqlError::Cause::Statement;
        if (const QString copied = copyNew(source, part, cause); !copied.isEmpty())
            return fail(cause, cause == SqlError::Cause::DiskFull
                                   ? copied
                                   : QStringLiteral("不能读取恢复文件“%1”：%2").arg(native(source), copied));
        if (QFileInfo::exists(source + QStringLiteral("-wal")))
            if (const QString copied = copyNew(source + QStringLiteral("-wal"), part + QStringLiteral("-wal"), cause); !copied.isEmpty())
                return fail(cause, copied);
        if (progress)
            progress(1, 3);
    }
    stepPoint("restore", 1);
    {
        SqlError::Cause cause = SqlError::Cause::NotBooks;
        if (QString verdict = checkRestoreSource(part, key, cause); !verdict.isEmpty()) {
            if (cause == SqlError::Cause::DiskFull)
                return fail(cause, QStringLiteral("磁盘已满：“%1”所在的磁盘放不下恢复的帐套，没有恢复")
                                       .arg(native(QFileInfo(target).absolutePath())));
            return fail(cause, QStringLiteral("“%1”不是本系统的帐套文件，没有恢复：%2")
                                   .arg(native(source), verdict.replace(part, native(source))));
        }
    }
    QString replaced;
    if (const QString other = otherSetOf(part, target, key, replaced); !other.isEmpty()) {
        if (!otherSetConfirm() || !otherSetConfirm()(other, replaced)) {
            out.otherSet = other;
            return fail(SqlError::Cause::Exists, anotherSetRefusal(other, replaced));
        }
    }
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(part + QLatin1String(suffix));
    if (const QString moved = renameOver(part, restored); !moved.isEmpty())
        return fail(SqlError::Cause::NoAccess, QStringLiteral("不能写入“%1”：%2").arg(native(restored), moved));
    if (progress)
        progress(2, 3);
    stepPoint("restore", 2);

    QString kept = keptFileName(target, stamp);
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = keptFileName(target, stamp) + QString::number(n);
    const bool wasOpen = open && open->isOpen();
    // Taken alone until the swap is over: no other program writes into what becomes the
    // kept set, and the kept set holds everything committed.
    SetAlone alone;
    const auto reopen = [&] {
        alone.release();
        if (wasOpen)
            open->open(target, key);
    };
    try {
        if (wasOpen) {
            open->checkpoint();
            open->close();
        }
    } catch (const SqlError &e) {
        return fail(e.cause(), e.fullText());
    }
    const bool hadTarget = QFileInfo::exists(target);
    if (hadTarget) {
        SqlError::Cause cause = SqlError::Cause::Statement;
        if (const QString why = alone.take(target, key, cause); !why.isEmpty()) {
            reopen();
            return fail(cause, why);
        }
    }
    stepPoint("restore", 3);
    if (hadTarget) {
        if (const QString moved = moveSet(target, kept); !moved.isEmpty()) {
            reopen();
            return fail(SqlError::Cause::NoAccess, QStringLiteral("不能保留原帐套文件“%1”：%2").arg(native(target), moved));
        }
    }
    stepPoint("restore", 4);
    if (const QString moved = renameOver(restored, target); !moved.isEmpty()) {
        if (hadTarget)
            moveSet(kept, target);
        reopen();
        return fail(SqlError::Cause::NoAccess, QStringLiteral("不能写入帐套文件“%1”：%2").arg(native(target), moved));
    }
    stepPoint("restore", 5);
    alone.release();
    if (wasOpen) {
        try {
            open->open(target, key);
        } catch (const SqlError &e) {
            // The replaced books come back rather than leave the program without a set.
            removeWithSidecars(target);
            if (hadTarget)
                moveSet(kept, target);
            open->open(target, key);
            return refuse(e.cause(), e.fullText());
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
    // The archive holds the books in clear: its file is the owner's alone before pg_dump
    // writes a byte to it.
    PartFile held;
    if (!takeBackupPart(target, held, out))
        return out;
    const QString part = held.path();
    dropScratchQuietly(server);
    const auto step = [&](int done) {
        if (progress)
            progress(done, 3);
    };
    std::unique_ptr<PgConnection> snapshot;
    try {
        snapshot = std::make_unique<PgConnection>(server, database, false);
    } catch (const SqlError &e) {
        out.error = e.fullText();
        out.cause = e.cause();
        QFile::remove(part);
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
        out.cause = causeOfToolText(error);
    } catch (const SqlError &e) {
        error = e.fullText();
        out.cause = e.cause();
    }
    snapshot.reset();
    // The archive holds the books in clear: for its owner's eyes only.
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    step(1);
    stepPoint("backup", 1);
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
    stepPoint("backup", 2);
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

namespace {

// The sessions of other workstations on the database, as the server names them.
QString serverHolders(const ServerSettings &server, const QString &via, const QString &database)
{
    try {
        PgConnection c(server, via, false);
        std::vector<FieldInfo> fields;
        std::vector<std::vector<QVariant>> rows;
        c.run("SELECT pid, coalesce(host(client_addr), '本机'), application_name FROM pg_stat_activity "
              "WHERE datname = $1 AND pid <> pg_backend_pid() ORDER BY pid",
              {database}, false, &fields, &rows, {});
        QStringList who;
        for (const auto &r : rows)
            who << QStringLiteral("%1 进程 %2%3").arg(r.at(1).toString()).arg(r.at(0).toLongLong())
                       .arg(r.at(2).toString().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(r.at(2).toString()));
        return who.join(QStringLiteral(", "));
    } catch (const SqlError &) {
        return {};
    }
}

} // namespace

CopyOutcome restoreServerSet(const QString &source, const ServerSettings &server, const QString &database, Database *open,
                             const CopyProgress &progress, const QDateTime &stamp)
{
    CopyOutcome out;
    out.target = database;
    const auto refuse = [&](SqlError::Cause cause, const QString &error) {
        out.cause = cause;
        out.error = error;
        return out;
    };
    if (!QFileInfo(source).isFile())
        return refuse(SqlError::Cause::Missing, QStringLiteral("文件“%1”不存在").arg(native(source)));
    if (QFileInfo(source).size() == 0)
        return refuse(SqlError::Cause::Damaged, QStringLiteral("“%1”是空的，没有恢复").arg(native(source)));
    if (!isServerArchive(source))
        return refuse(SqlError::Cause::NotBooks,
                      QStringLiteral("“%1”不是本系统的帐套备份 (pg_dump 的归档)，没有恢复").arg(native(source)));
    bool hadTarget = false;
    try {
        hadTarget = PgConnection::exists(server, database);
    } catch (const SqlError &e) {
        return refuse(e.cause(), e.fullText());
    }
    const auto step = [&](int done) {
        if (progress)
            progress(done, 3);
    };
    // Restored and checked beside the set first: what is checked is exactly what is put in
    // place, and the set is not touched until then.
    dropScratchQuietly(server);
    const QString fresh = scratchName(database, "new");
    QString verdict = restoreArchive(server, source, fresh);
    // an archive pg_restore cannot read through is cut short or damaged
    SqlError::Cause cause = SqlError::Cause::Damaged;
    step(1);
    stepPoint("restore", 1);
    QString other, replaced;
    if (verdict.isEmpty()) {
        try {
            Database set;
            set.openServer(server, fresh);
            verdict = missingTables(set);
            cause = SqlError::Cause::NotBooks;
            if (verdict.isEmpty() && hadTarget) {
                const QString id = setIdentity(set);
                Database current;
                current.openServer(server, database);
                const QString own = setIdentity(current);
                if (!id.isEmpty() && !own.isEmpty() && id != own) {
                    other = describeSet(set);
                    replaced = describeSet(current);
                }
            }
        } catch (const SqlError &e) {
            verdict = e.fullText();
            cause = e.cause();
        }
        if (!verdict.isEmpty())
            dropQuietly(server, fresh);
    }
    if (!verdict.isEmpty())
        return refuse(cause, QStringLiteral("“%1”不是本系统的帐套备份，没有恢复：%2").arg(native(source), verdict));
    if (!other.isEmpty() && (!otherSetConfirm() || !otherSetConfirm()(other, replaced))) {
        dropQuietly(server, fresh);
        out.otherSet = other;
        return refuse(SqlError::Cause::Exists, anotherSetRefusal(other, replaced));
    }
    step(2);
    stepPoint("restore", 2);

    const bool wasOpen = open && open->isOpen();
    const auto reopen = [&] {
        if (wasOpen)
            open->openServer(server, database);
    };
    const auto fail = [&](SqlError::Cause cause, const QString &error) {
        dropQuietly(server, fresh);
        return refuse(cause, error);
    };
    try {
        if (wasOpen)
            open->close();
        QString kept = keptDatabaseName(database, stamp);
        for (int n = 2; hadTarget && PgConnection::exists(server, kept); ++n)
            kept = keptDatabaseName(database, stamp).left(60) + QString::number(n);
        if (hadTarget) {
            try {
                PgConnection::rename(server, database, kept);
            } catch (const SqlError &e) {
                const QString who = serverHolders(server, fresh, database);
                reopen();
                return fail(SqlError::Cause::Locked,
                            QStringLiteral("帐套正被其他工作站使用%1，没有恢复 (请其他工作站先退出)：")
                                    .arg(who.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(who))
                                + e.fullText());
            }
        }
        stepPoint("restore", 3);
        try {
            PgConnection::rename(server, fresh, database);
        } catch (const SqlError &e) {
            if (hadTarget)
                PgConnection::rename(server, kept, database);
            reopen();
            return fail(e.cause(), e.fullText());
        }
        stepPoint("restore", 4);
        try {
            reopen();
        } catch (const SqlError &e) {
            // The replaced books come back rather than leave the program without a set.
            PgConnection::rename(server, database, fresh);
            if (hadTarget)
                PgConnection::rename(server, kept, database);
            reopen();
            return fail(e.cause(), e.fullText());
        }
        if (hadTarget)
            out.kept = kept;
    } catch (const SqlError &e) {
        return fail(e.cause(), e.fullText());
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

QString installationFileRefusal(const AppSettings &s, const QString &target)
{
    const QFileInfo t(target);
    const QString folder = QFileInfo(t.absolutePath()).canonicalFilePath();
    const QString name = t.fileName();
    if (folder.isEmpty())
        return {};
    const QString why = QStringLiteral("“%1”是本安装的%2, 不能用备份覆盖").arg(native(t.absoluteFilePath()));
    if (folder == QFileInfo(s.programFolder).canonicalFilePath() && name.compare(u"jxc.ini", Qt::CaseInsensitive) == 0)
        return why.arg(QStringLiteral("设置文件"));
    if (folder != QFileInfo(s.dataFolder()).canonicalFilePath())
        return {};
    // A set, the registry, a kept copy, or a file the engine keeps beside one (a backup put
    // there as "jxc.mdb-wal" would be read as the set's journal).
    for (const QString &file : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name == file || name.startsWith(file + u'-'))
            return why.arg(name.compare(u"codeinfo.dll", Qt::CaseInsensitive) == 0 ? QStringLiteral("帐套登记")
                                                                                    : QStringLiteral("帐套文件"));
    }
    return {};
}

} // namespace jxc::admin
