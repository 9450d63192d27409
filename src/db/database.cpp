#define SQLITE_HAS_CODEC 1
#include "db/database.h"
#include "db/set_lock.h"

#include "db/pg_connection.h"
#include "db/schema.h"
#include "db/sqlite_functions.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace jxc {

ColumnType columnTypeFromDecl(const char *decl)
{
    if (!decl)
        return ColumnType::Unknown;
    const QByteArray d = QByteArray(decl).toUpper();
    if (d.startsWith("MONEY"))
        return ColumnType::Money;
    if (d.startsWith("BIT"))
        return ColumnType::Bit;
    if (d.contains("INT"))
        return ColumnType::Integer;
    if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB"))
        return ColumnType::Text;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.contains("NUM"))
        return ColumnType::Real;
    return ColumnType::Unknown;
}

// Characters of a declared "varchar (16)" / "VARCHAR(16)"; 0 without a length.
static int declaredLength(const char *decl)
{
    if (!decl)
        return 0;
    const char *open = std::strchr(decl, '(');
    return open ? std::atoi(open + 1) : 0;
}

struct Database::Prepared {
    sqlite3_stmt *stmt = nullptr;
    std::shared_ptr<const jet::Translation> tr;
};

Database::Database() = default;

Database::~Database()
{
    close();
}

namespace {
using Cause = SqlError::Cause;

// What a storage failure means to the user, before the engine's own words.
QString causeText(Cause c)
{
    switch (c) {
    case Cause::NotBooks:
        return QStringLiteral("文件不是本系统的数据库或密码不对");
    case Cause::NoAccess:
        return QStringLiteral("没有权限打开文件");
    case Cause::ReadOnly:
        return QStringLiteral("帐套是只读的, 不能写入");
    case Cause::DiskFull:
        return QStringLiteral("磁盘已满, 写入没有完成, 帐套保持原样");
    case Cause::Locked:
        return QStringLiteral("帐套正被另一个程序使用 (已锁定), 请稍后再试");
    case Cause::Damaged:
        return QStringLiteral("帐套文件已损坏");
    default:
        return valueErrorText(c);
    }
}

// Permission as the file's mode bits say. The administrator account can write anything,
// but a set or folder marked read-only is still treated as such: writing into it anyway
// would leave files behind that its owner cannot use.
bool marked(const QFileInfo &f, bool write)
{
    if (::geteuid() != 0)
        return write ? f.isWritable() : f.isReadable();
    const QFile::Permissions p = f.permissions();
    return write ? bool(p & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther))
                 : bool(p & (QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
}

const QString kIncomplete = QStringLiteral(
    "文件是未完成的帐套 (建立时被中断, 里面没有任何表). 它不含数据: 删除它后重新建立 (默认帐套用 jxc-cli init)");
} // namespace

SqlError Database::engineError(int rc, const QString &jet, const QString &target) const
{
    // A step reports the primary code; the connection keeps the extended one (which constraint).
    const int extended = m_db ? sqlite3_extended_errcode(m_db) : rc;
    Cause cause = SqlError::causeOf((extended & 0xff) == (rc & 0xff) ? extended : rc);
    if (cause == Cause::Statement && m_db)
        cause = functionErrorCause(sqlite3_errmsg(m_db)); // a value no column holds
    const QString engine = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const QString why = causeText(cause);
    return SqlError::storage(cause, why.isEmpty() ? engine : why + QStringLiteral(" (") + engine + u')')
        .withStatements(jet, target);
}

void Database::openServer(const ServerSettings &server, const QString &name, OpenMode mode)
{
    close();
    if (mode == OpenMode::Create && PgConnection::exists(server, name))
        throw SqlError::storage(Cause::Exists, QStringLiteral("服务器上已经有数据库 %1").arg(name));
    m_pg = std::make_unique<PgConnection>(server, name, mode == OpenMode::Create);
    m_path = QStringLiteral("postgresql:") + name;
    m_translator = std::make_unique<jet::Translator>(*this, jet::makePostgresPrinter());
    m_translator->setParameterLimit(65535);
    if (mode == OpenMode::Existing && columnsOnServerEmpty()) {
        close();
        throw SqlError::storage(Cause::Incomplete, kIncomplete);
    }
}

void Database::open(const QString &path, const QString &key, OpenMode mode)
{
    close();
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    auto refuse = [&](Cause cause, const QString &why) {
        throw SqlError::storage(cause, QStringLiteral("不能打开数据库 %1: %2").arg(path, why));
    };
    const bool exists = file.exists();
    if (mode == OpenMode::Existing && !exists)
        throw SqlError::storage(Cause::Missing, QStringLiteral("数据库文件不存在: %1").arg(path));
    if (mode == OpenMode::Create && exists)
        throw SqlError::storage(Cause::Exists, QStringLiteral("数据库文件已经存在: %1").arg(path));
    // Told apart before the engine runs: it would create its -wal and -shm files with the
    // set's own permissions, and a read-only one left behind blocks every later open.
    if (!folder.isDir())
        refuse(Cause::Missing, QStringLiteral("文件夹 %1 不存在").arg(folder.absoluteFilePath()));
    if (!marked(folder, false) || !folder.isExecutable())
        refuse(Cause::NoAccess, QStringLiteral("没有权限进入文件夹 %1").arg(folder.absoluteFilePath()));
    if (exists && !marked(file, false))
        refuse(Cause::NoAccess, QStringLiteral("没有读取权限"));
    if (!marked(folder, true))
        refuse(Cause::ReadOnly, QStringLiteral("数据文件夹 %1 是只读的 (帐套的日志文件要写在它旁边), 请让它可写")
                                    .arg(folder.absoluteFilePath()));
    if (exists && !marked(file, true))
        refuse(Cause::ReadOnly, QStringLiteral("帐套文件是只读的, 请去掉它的只读属性"));
    if (exists && file.size() == 0)
        refuse(Cause::Incomplete, kIncomplete);
    const QString wal = path + QStringLiteral("-wal");
    const QString shm = path + QStringLiteral("-shm");
    // A shared-memory file made read-only by an older version: it only ever holds an index
    // the engine can rebuild, so it may take the set's own permissions again.
    if (QFileInfo::exists(shm) && !marked(QFileInfo(shm), true)) {
        QFile::setPermissions(shm, QFile::permissions(path) | QFile::WriteOwner);
        if (!marked(QFileInfo(shm), true))
            refuse(Cause::ReadOnly, QStringLiteral("文件 %1 是只读的, 请让它可写").arg(shm));
    }
    const bool hadWal = QFileInfo::exists(wal);
    const bool hadShm = QFileInfo::exists(shm);

    // A connection belongs to one thread: no per-call mutex.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mode == OpenMode::Create ? SQLITE_OPEN_CREATE : 0);
    sqlite3 *db = nullptr;
    const QByteArray name = path.toUtf8();
    int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    Cause cause = Cause::Statement;
    QString why;
    if (rc == SQLITE_OK) {
        // Waits for another program's write from the very first read: the key check below
        // reads, and a writer ending its transaction just then is no locked set.
        installBusyWait(db);
        const QByteArray k = key.toUtf8();
        sqlite3_key(db, k.constData(), k.size());
        // The first read tells whether the password fits.
        sqlite3_stmt *s = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                rc = SQLITE_OK;
                if (mode == OpenMode::Existing && sqlite3_column_int(s, 0) == 0) {
                    cause = Cause::Incomplete;
                    why = kIncomplete;
                }
            }
        }
        sqlite3_finalize(s);
    }
    if (rc != SQLITE_OK && why.isEmpty()) {
        cause = SqlError::causeOf(rc);
        if (cause == Cause::Statement)
            cause = Cause::NotBooks; // anything else unreadable at the first page
        why = causeText(cause) + QStringLiteral(" (") + QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + u')';
    }
    if (!why.isEmpty()) {
        sqlite3_close(db);
        // Nothing of a failed open stays behind: an empty log and its index that were not
        // there before go again.
        if (!hadWal && QFileInfo::exists(wal) && QFileInfo(wal).size() == 0)
            QFile::remove(wal);
        if (!hadShm && !QFileInfo::exists(wal))
            QFile::remove(shm);
        if (mode == OpenMode::Create)
            QFile::remove(path);
        refuse(cause, why);
    }
    m_db = db;
    m_path = path;
    // 64 MiB of decrypted pages: a back-dated audit re-runs tens of thousands of ledger rows
    // spread over the file, and the default 2 MiB cache would read and decrypt each page
    // several times.
    sqlite3_exec(m_db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF; "
                 "PRAGMA cache_size=-65536; PRAGMA wal_autocheckpoint=131072; "
                 "PRAGMA journal_size_limit=67108864;",
                 nullptr, nullptr, nullptr);
    registerFunctions();
}

void Database::setBusyTimeout(int ms)
{
    m_busyTimeoutMs = ms;
}

// SQLite's own schedule of waits (1 ms rising to 100 ms) up to the busy timeout; the
// observer hears of every wait.
int Database::busyWait(void *self, int count)
{
    static const int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kDelays = int(sizeof(delays) / sizeof(delays[0]));
    auto *d = static_cast<Database *>(self);
    int waited = 0;
    for (int i = 0; i < count && i < kDelays; ++i)
        waited += delays[i];
    if (count >= kDelays)
        waited += (count - kDelays) * delays[kDelays - 1];
    int delay = delays[count < kDelays ? count : kDelays - 1];
    if (waited + delay > d->m_busyTimeoutMs) {
        delay = d->m_busyTimeoutMs - waited;
        if (delay <= 0)
            return 0;
    }
    if (d->m_onBusyWait)
        d->m_onBusyWait();
    sqlite3_sleep(delay);
    return 1;
}

void Database::installBusyWait(sqlite3 *db)
{
    sqlite3_busy_handler(db, &Database::busyWait, this);
}

void Database::createAtomically(const QString &path, const QString &key, const std::function<void()> &build)
{
    close();
    if (QFileInfo::exists(path))
        throw SqlError::storage(Cause::Exists, QStringLiteral("数据库文件已经存在: %1").arg(path));
    const QString part = path + QStringLiteral(".building");
    auto removePart = [&] {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            QFile::remove(part + suffix);
    };
    // A file under this name is what an interrupted creation left: never a complete set.
    removePart();
    open(part, key, OpenMode::Create);
    try {
        build();
        checkpoint();
        close(); // the last connection folds the log into the file and removes it
    } catch (...) {
        close();
        removePart();
        throw;
    }
    // The rename never replaces a file that appeared meanwhile.
    if (!QFile::rename(part, path)) {
        removePart();
        throw SqlError::storage(QFileInfo::exists(path) ? Cause::Exists : Cause::ReadOnly,
                                QStringLiteral("不能把新建的帐套改名为 %1").arg(path));
    }
    open(path, key, OpenMode::Existing);
}

void Database::openMemory()
{
    close();
    if (sqlite3_open(":memory:", &m_db) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqlError(QStringLiteral("不能打开内存数据库"));
    }
    m_path = QStringLiteral(":memory:");
    registerFunctions();
}

void Database::registerFunctions()
{
    registerJetFunctions(m_db);
    // LIKE ignores case for ASCII as Jet does; keep SQLite's default.
    m_translator = std::make_unique<jet::Translator>(*this);
    m_translator->setParameterLimit(sqlite3_limit(m_db, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
}

void Database::close()
{
    if (m_pg) {
        m_tables.clear();
        m_translator.reset();
        m_pg.reset();
        m_depth = 0;
        m_path.clear();
        return;
    }
    if (!m_db)
        return;
    finalizeIdle();
    m_tables.clear();
    m_translator.reset();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_depth = 0;
    m_path.clear();
}

void Database::finalizeIdle()
{
    sqlite3_finalize(m_spare);
    m_spare = nullptr;
    m_spareSql.clear();
    for (sqlite3_stmt *s : std::as_const(m_idle))
        sqlite3_finalize(s);
    m_idle.clear();
}

void Database::schemaChanged()
{
    if (m_pg)
        m_pg->forgetPrepared();
    finalizeIdle();
    m_tables.clear();
    if (m_translator)
        m_translator->clearCache();
}

void Database::raise(const QString &jet, const QString &target) const
{
    throw engineError(sqlite3_extended_errcode(m_db), jet, target);
}

sqlite3_stmt *Database::acquire(const QByteArray &sql, const QString &jet)
{
    // The statement just released, found by the text's storage alone: the same translation
    // shares one text, and holding it keeps its storage from being reused by another.
    if (m_spare && m_spareSql.constData() == sql.constData() && m_spareSql.size() == sql.size()) {
        sqlite3_stmt *s = m_spare;
        m_spare = nullptr;
        return s;
    }
    auto it = m_idle.find(sql);
    if (it != m_idle.end()) {
        sqlite3_stmt *s = it.value();
        m_idle.erase(it);
        return s;
    }
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), sql.size(), &s, nullptr) != SQLITE_OK)
        raise(jet, QString::fromUtf8(sql));
    return s;
}

void Database::release(sqlite3_stmt *stmt, const QByteArray &sql)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!m_spare) {
        m_spare = stmt;
        m_spareSql = sql;
        return;
    }
    if (m_idle.size() >= 512) {
        sqlite3_finalize(stmt);
        return;
    }
    // One look-up: a free slot takes the statement, a taken one keeps its own.
    sqlite3_stmt *&slot = m_idle[sql];
    if (slot)
        sqlite3_finalize(stmt);
    else
        slot = stmt;
}

namespace {
void bindValue(sqlite3_stmt *s, int i, const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(s, i);
        return;
    }
    // The common types read in place, without a conversion call.
    switch (v.typeId()) {
    case QMetaType::Double:
        sqlite3_bind_double(s, i, *static_cast<const double *>(v.constData()));
        return;
    case QMetaType::LongLong:
        sqlite3_bind_int64(s, i, *static_cast<const qlonglong *>(v.constData()));
        return;
    case QMetaType::Int:
        sqlite3_bind_int64(s, i, *static_cast<const int *>(v.constData()));
        return;
    case QMetaType::Bool:
        sqlite3_bind_int(s, i, v.toBool() ? 1 : 0);
        return;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        sqlite3_bind_int64(s, i, v.toLongLong());
        return;
    case QMetaType::Float:
        sqlite3_bind_double(s, i, v.toDouble());
        return;
    case QMetaType::QDate: {
        const QByteArray u = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        sqlite3_bind_text(s, i, u.constData(), u.size(), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime: {
        const QByteArray u = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        sqlite3_bind_text(s, i, u.constData(), u.size(), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(s, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray u = v.toString().toUtf8();
        sqlite3_bind_text(s, i, u.constData(), u.size(), SQLITE_TRANSIENT);
        return;
    }
    }
}
} // namespace

void Database::failStatement(int n)
{
    m_failAt = n;
    m_faultFired = false;
}

void Database::countStatement(const QString &sql)
{
    if (m_failAt <= 0 || --m_failAt > 0)
        return;
    m_faultFired = true;
    throw SqlError(QStringLiteral("模拟的故障"), sql);
}

jet::TranslatedStatement Database::translate(const QString &jet, const QVariantList &params)
{
    if (!isOpen())
        throw SqlError(QStringLiteral("数据库没有打开"), jet);
    countStatement(jet);
    jet::TranslatedStatement ts;
    try {
        ts = m_translator->translate(jet);
    } catch (const SqlError &e) {
        throw e.withStatements(jet, QString());
    }
    const jet::Translation &tr = *ts.translation;
    if (tr.callerParams != params.size())
        throw SqlError(QStringLiteral("参数个数不对: 语句要 %1 个, 给了 %2 个").arg(tr.callerParams).arg(params.size()),
                       jet, tr.target);
    return ts;
}

namespace {
// The set-wide lock of the server (advisory, two-key form: apart from lockKeys' keys).
// Every transaction holds it shared from its begin; year-end and cleanup hold it alone
// (holdSetAlone).
constexpr const char *kBeginShared = "BEGIN; SELECT pg_advisory_xact_lock_shared(7406051, 1)";
constexpr const char *kTakeAlone = "SELECT pg_advisory_xact_lock(7406051, 1)";
} // namespace

int Database::runOnServer(const QString &jet, const QVariantList &params, std::vector<FieldInfo> *fields,
                          std::vector<std::vector<QVariant>> *rows, bool returning)
{
    const jet::TranslatedStatement ts = translate(jet, params);
    const jet::Translation &tr = *ts.translation;
    QVariantList all;
    all.reserve(qsizetype(ts.lifted.size()) + params.size());
    for (const QVariant &v : ts.lifted)
        all << v;
    all << params;
    const bool utility = tr.kind == jet::Translation::Kind::Schema;
    // A change outside a transaction is a transaction of its own, so it too waits for a
    // year-end or cleanup in progress (and its counter moves with it).
    const bool alone = tr.kind == jet::Translation::Kind::Change && m_depth == 0;
    if (alone) {
        m_pg->exec(kBeginShared, jet);
        ++m_depth;
    }
    int changed = 0;
    try {
        changed = m_pg->run(returning ? tr.targetUtf8 + " RETURNING *" : tr.targetUtf8, all, utility, fields, rows, jet,
                            int(ts.lifted.size()));
        if (utility)
            schemaChanged();
        else if (tr.kind == jet::Translation::Kind::Change)
            moveCounterOn(tr.target);
        if (alone) {
            --m_depth;
            m_pg->exec("COMMIT", jet);
        }
    } catch (...) {
        if (alone)
            rollback(); // the transaction of its own
        throw;
    }
    return tr.kind == jet::Translation::Kind::Change ? changed : 0;
}

namespace {

// The table a translated statement writes ids of (an insert naming the id column or naming
// none, an update setting it); empty for any other. Names are plain or in double quotes.
QString idWrittenTable(const QString &target)
{
    static const QLatin1String insert("INSERT INTO "), update("UPDATE ");
    const bool inserting = target.startsWith(insert, Qt::CaseInsensitive);
    if (!inserting && !target.startsWith(update, Qt::CaseInsensitive))
        return {};
    qsizetype i = inserting ? insert.size() : update.size();
    const auto readName = [&](qsizetype &at) {
        QString n;
        if (at < target.size() && target[at] == u'"') {
            for (++at; at < target.size(); ++at) {
                if (target[at] == u'"') {
                    if (at + 1 < target.size() && target[at + 1] == u'"') {
                        n += u'"';
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                n += target[at];
            }
        } else {
            while (at < target.size() && (target[at].isLetterOrNumber() || target[at] == u'_' || target[at] == u'.'))
                n += target[at++];
        }
        return n;
    };
    const auto skipBlanks = [&](qsizetype &at) {
        while (at < target.size() && target[at] == u' ')
            ++at;
    };
    const auto isId = [](const QString &n) {
        return n.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 || n.endsWith(QLatin1String(".id"), Qt::CaseInsensitive);
    };
    const QString table = readName(i).toLower();
    skipBlanks(i);
    if (inserting) {
        if (i >= target.size() || target[i] != u'(')
            return table; // every column, the id among them
        ++i;
        for (;;) {
            skipBlanks(i);
            if (isId(readName(i)))
                return table;
            skipBlanks(i);
            if (i >= target.size() || target[i] != u',')
                return {};
            ++i;
        }
    }
    static const QLatin1String set("SET ");
    if (!QStringView(target).mid(i).startsWith(set, Qt::CaseInsensitive))
        return {};
    i += set.size();
    // Each assignment "name=value"; values may hold commas inside brackets or quotes.
    for (;;) {
        skipBlanks(i);
        if (isId(readName(i)))
            return table;
        int depth = 0;
        QChar quote;
        for (; i < target.size(); ++i) {
            const QChar c = target[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                --depth;
            } else if (depth == 0 && c == u',') {
                break;
            } else if (depth == 0 && c == u' ' && QStringView(target).mid(i).startsWith(QLatin1String(" WHERE "), Qt::CaseInsensitive)) {
                return {};
            }
        }
        if (i >= target.size())
            return {};
        ++i; // past the comma
    }
}

} // namespace

// A row written with an explicit id (an insert naming it, an update setting it) leaves the
// table's counter behind it; the next row drawing a counter would collide, so the counter
// moves past the largest id. A file's counter never falls behind the largest id.
void Database::moveCounterOn(const QString &target)
{
    const QString table = idWrittenTable(target);
    if (!table.isEmpty())
        moveCounterPastIds(*this, table);
}

void moveCounterPastIds(Database &db, const QString &table)
{
    if (!db.onServer() || db.columnType(table, QStringLiteral("id")) != ColumnType::Counter)
        return;
    const QString quoted = u'"' + table.toLower().replace(u'"', QStringLiteral("\"\"")) + u'"';
    db.server()->run(QStringLiteral("SELECT setval(pg_get_serial_sequence($1, 'id'), coalesce(max(id), 0) + 1, false) FROM %1")
                         .arg(quoted)
                         .toUtf8(),
                     {quoted}, false, nullptr, nullptr, QStringLiteral("setval ") + table);
}

void holdSetAlone(Database &db)
{
    if (!db.inTransaction())
        throw SqlError(QStringLiteral("没有进行中的事务"));
    if (db.onServer())
        db.server()->exec(kTakeAlone);
}

bool Database::columnsOnServerEmpty()
{
    std::vector<FieldInfo> f;
    std::vector<std::vector<QVariant>> rows;
    m_pg->run("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
              "WHERE n.nspname = current_schema() AND c.relkind = 'r'",
              {}, false, &f, &rows, QStringLiteral("tables"));
    return rows.empty() || rows[0][0].toLongLong() == 0;
}

Database::Prepared Database::prepare(const QString &jet, const QVariantList &params)
{
    if (!m_db)
        throw SqlError(QStringLiteral("数据库没有打开"), jet);
    jet::TranslatedStatement ts = translate(jet, params);
    const jet::Translation &tr = *ts.translation;
    Prepared p;
    p.tr = ts.translation;
    p.stmt = acquire(tr.targetUtf8, jet);
    int i = 1;
    for (const QVariant &v : ts.lifted)
        bindValue(p.stmt, i++, v);
    for (const QVariant &v : params)
        bindValue(p.stmt, i++, v);
    return p;
}

namespace {
std::vector<FieldInfo> resultFields(sqlite3_stmt *s)
{
    const int n = sqlite3_column_count(s);
    std::vector<FieldInfo> fields(n);
    for (int c = 0; c < n; ++c) {
        FieldInfo &f = fields[c];
        f.name = QString::fromUtf8(sqlite3_column_name(s, c));
        if (const char *t = sqlite3_column_table_name(s, c))
            f.table = QString::fromUtf8(t);
        if (const char *o = sqlite3_column_origin_name(s, c))
            f.origin = QString::fromUtf8(o);
        f.type = columnTypeFromDecl(sqlite3_column_decltype(s, c));
        if (f.type == ColumnType::Integer && f.origin.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            f.type = ColumnType::Counter;
    }
    return fields;
}

// Column c of the current row as `field` describes it.
inline void readValue(sqlite3_stmt *s, int c, const FieldInfo &field, QVariant &v)
{
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_NULL:
        v = field.type == ColumnType::Bit ? QVariant(false) : QVariant();
        break;
    case SQLITE_INTEGER:
        if (field.type == ColumnType::Bit)
            v = sqlite3_column_int64(s, c) != 0;
        else
            v = qlonglong(sqlite3_column_int64(s, c));
        break;
    case SQLITE_FLOAT:
        v = sqlite3_column_double(s, c);
        break;
    case SQLITE_BLOB:
        v = QByteArray(static_cast<const char *>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c));
        break;
    default:
        v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
        break;
    }
}

// The current row's values into `row` (sized to the fields).
void readRow(sqlite3_stmt *s, const std::vector<FieldInfo> &fields, std::vector<QVariant> &row)
{
    const int n = int(fields.size());
    for (int c = 0; c < n; ++c)
        readValue(s, c, fields[c], row[c]);
}

// Only the chosen columns of the current row, in the order chosen (-1: null).
void readPicked(sqlite3_stmt *s, const std::vector<FieldInfo> &fields, const std::vector<int> &pick,
                std::vector<QVariant> &row)
{
    for (size_t k = 0; k < pick.size(); ++k) {
        if (pick[k] < 0)
            row[k] = QVariant();
        else
            readValue(s, pick[k], fields[size_t(pick[k])], row[k]);
    }
}
} // namespace

Recordset Database::query(const QString &jet, const QVariantList &params)
{
    if (m_pg) {
        std::vector<FieldInfo> fields;
        std::vector<std::vector<QVariant>> rows;
        runOnServer(jet, params, &fields, &rows);
        return Recordset(this, std::move(fields), std::move(rows));
    }
    Prepared p = prepare(jet, params);
    sqlite3_stmt *s = p.stmt;
    std::vector<FieldInfo> fields = resultFields(s);
    std::vector<std::vector<QVariant>> rows;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::vector<QVariant> row(fields.size());
        readRow(s, fields, row);
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        const SqlError e = engineError(rc, jet, p.tr->target);
        release(s, p.tr->targetUtf8);
        throw e;
    }
    release(s, p.tr->targetUtf8);
    if (p.tr->kind != jet::Translation::Kind::Query)
        schemaChanged();
    return Recordset(this, std::move(fields), std::move(rows));
}

void Database::forEachRow(const QString &jet, const QVariantList &params,
                          const std::function<void(const std::vector<FieldInfo> &)> &onFields,
                          const std::function<void(const std::vector<QVariant> &)> &onRow)
{
    if (m_pg) {
        const jet::TranslatedStatement ts = translate(jet, params);
        if (ts.translation->kind != jet::Translation::Kind::Query)
            throw SqlError(QStringLiteral("只能逐行读取查询的结果"), jet, ts.translation->target);
        QVariantList all;
        all.reserve(qsizetype(ts.lifted.size()) + params.size());
        for (const QVariant &v : ts.lifted)
            all << v;
        all << params;
        m_pg->stream(ts.translation->targetUtf8, all, jet, int(ts.lifted.size()), onFields, onRow);
        return;
    }
    stepPicked(
        jet, params,
        [&](const std::vector<FieldInfo> &fields) {
            onFields(fields);
            std::vector<int> all(fields.size());
            for (size_t c = 0; c < all.size(); ++c)
                all[c] = int(c);
            return all;
        },
        onRow);
}

void Database::forEachRowOf(const QString &jet, const QVariantList &params,
                            const std::function<std::vector<int>(const std::vector<FieldInfo> &)> &pick,
                            const std::function<void(const std::vector<QVariant> &)> &onRow)
{
    if (!m_pg) {
        stepPicked(jet, params, pick, onRow);
        return;
    }
    // The server's rows come as text: each is read whole, then the chosen values handed on.
    std::vector<int> chosen;
    std::vector<QVariant> cells;
    forEachRow(
        jet, params,
        [&](const std::vector<FieldInfo> &fields) {
            chosen = pick(fields);
            cells.assign(chosen.size(), QVariant());
        },
        [&](const std::vector<QVariant> &row) {
            for (size_t k = 0; k < chosen.size(); ++k)
                cells[k] = chosen[k] < 0 ? QVariant() : row[size_t(chosen[k])];
            onRow(cells);
        });
}

void Database::stepPicked(const QString &jet, const QVariantList &params,
                          const std::function<std::vector<int>(const std::vector<FieldInfo> &)> &pick,
                          const std::function<void(const std::vector<QVariant> &)> &onRow)
{
    Prepared p = prepare(jet, params);
    sqlite3_stmt *s = p.stmt;
    if (p.tr->kind != jet::Translation::Kind::Query) {
        release(s, p.tr->targetUtf8);
        throw SqlError(QStringLiteral("只能逐行读取查询的结果"), jet, p.tr->target);
    }
    int rc = SQLITE_DONE;
    try {
        const std::vector<FieldInfo> fields = resultFields(s);
        const std::vector<int> chosen = pick(fields);
        for (int c : chosen)
            if (c >= int(fields.size()))
                throw SqlError(QStringLiteral("结果没有第 %1 列").arg(c + 1), jet, p.tr->target);
        // One row buffer for the whole result: each row replaces the one before.
        std::vector<QVariant> row(chosen.size());
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            readPicked(s, fields, chosen, row);
            onRow(row);
        }
    } catch (...) {
        release(s, p.tr->targetUtf8);
        throw;
    }
    if (rc != SQLITE_DONE) {
        const SqlError e = engineError(rc, jet, p.tr->target);
        release(s, p.tr->targetUtf8);
        throw e;
    }
    release(s, p.tr->targetUtf8);
}

int Database::execute(const QString &jet, const QVariantList &params)
{
    if (m_pg)
        return runOnServer(jet, params, nullptr, nullptr);
    Prepared p = prepare(jet, params);
    int rc;
    while ((rc = sqlite3_step(p.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const SqlError e = engineError(rc, jet, p.tr->target);
        release(p.stmt, p.tr->targetUtf8);
        throw e;
    }
    const int changed = p.tr->kind == jet::Translation::Kind::Change ? sqlite3_changes(m_db) : 0;
    const bool schema = p.tr->kind == jet::Translation::Kind::Schema;
    if (schema) {
        sqlite3_finalize(p.stmt);
        schemaChanged();
    } else {
        release(p.stmt, p.tr->targetUtf8);
    }
    return changed;
}

int Database::updateRows(const QString &table, const QStringList &columns, const std::vector<QVariantList> &rows)
{
    if (rows.empty())
        return 0;
    QString assignments;
    for (const QString &c : columns)
        assignments += (assignments.isEmpty() ? QString() : QStringLiteral(",")) + c + QStringLiteral("=?");
    const QString jet = QStringLiteral("update %1 set %2 where id=?").arg(table, assignments);
    // A few rows go one by one on the server too: the update from arrays costs the server a
    // join planned for a hundred rows (a third of a millisecond each time on a small ledger),
    // more than the few round trips it saves.
    if (!m_pg || rows.size() <= kRowsUpdatedOneByOne) {
        int changed = 0;
        for (const QVariantList &row : rows)
            changed += execute(jet, row);
        return changed;
    }
    countStatement(jet);
    QList<QByteArray> names, types;
    for (const QString &c : columns) {
        names << c.toLower().toUtf8();
        switch (columnType(table, c)) {
        case ColumnType::Money:
            types << "numeric";
            break;
        case ColumnType::Real:
            types << "double precision";
            break;
        case ColumnType::Integer:
        case ColumnType::Counter:
            types << "bigint";
            break;
        case ColumnType::Bit:
            types << "boolean";
            break;
        default:
            types << "text";
            break;
        }
    }
    // A change outside a transaction is a transaction of its own, as for execute().
    Transaction tx(*this, Transaction::Mode::Join);
    const int changed = m_pg->updateRows(table.toLower().toUtf8(), names, types, rows, jet);
    tx.commit();
    return changed;
}

Recordset Database::insertRow(const QString &table, const QStringList &columns, const QVariantList &values)
{
    const auto bracket = [](const QString &n) { return u'[' + n + u']'; };
    QString jet = QStringLiteral("insert into ") + bracket(table);
    if (columns.isEmpty()) {
        // Jet needs a column; the key takes its automatic value.
        jet += QStringLiteral(" ([id]) values (null)");
    } else {
        QStringList names, marks;
        for (const QString &c : columns) {
            names << bracket(c);
            marks << QStringLiteral("?");
        }
        jet += u'(' + names.join(u',') + QStringLiteral(") values (") + marks.join(u',') + u')';
    }
    if (m_pg) {
        std::vector<FieldInfo> fields;
        std::vector<std::vector<QVariant>> rows;
        runOnServer(jet, values, &fields, &rows, true);
        for (FieldInfo &f : fields)
            if (f.table.isEmpty())
                f.table = table;
        return Recordset(this, std::move(fields), std::move(rows));
    }
    execute(jet, values);
    return query(QStringLiteral("select * from ") + bracket(table) + QStringLiteral(" where [id]=?"), {lastInsertId()});
}

void Database::executeNative(const QString &sql)
{
    if (!isOpen())
        throw SqlError(QStringLiteral("数据库没有打开"), sql);
    countStatement(sql);
    const QByteArray u = sql.toUtf8();
    if (m_pg) {
        m_pg->exec(u);
        if (sql.contains(QLatin1String("create"), Qt::CaseInsensitive) || sql.contains(QLatin1String("drop"), Qt::CaseInsensitive)
            || sql.contains(QLatin1String("alter"), Qt::CaseInsensitive))
            schemaChanged();
        return;
    }
    const int rc = sqlite3_exec(m_db, u.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw engineError(rc, sql, sql);
    if (sql.contains(QLatin1String("create"), Qt::CaseInsensitive) || sql.contains(QLatin1String("drop"), Qt::CaseInsensitive)
        || sql.contains(QLatin1String("alter"), Qt::CaseInsensitive))
        schemaChanged();
}

void Database::checkpoint()
{
    if (!m_db)
        return;
    if (sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        raise(QStringLiteral("checkpoint"), QString());
}

void Database::checkpointPassive()
{
    if (m_db && m_depth == 0)
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

qint64 Database::lastInsertId() const
{
    if (m_pg)
        return m_pg->lastInsertId();
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

void Database::begin()
{
    if (m_depth > 0 || !m_pg) {
        // A file's write transaction holds the whole set already.
        executeNative(m_depth == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
        ++m_depth;
        return;
    }
    try {
        executeNative(QString::fromLatin1(kBeginShared));
    } catch (...) {
        try {
            m_pg->exec("ROLLBACK"); // the lock refused: the transaction begun must not stay open
        } catch (const SqlError &) {
        }
        throw;
    }
    ++m_depth;
}

void Database::beginSnapshot()
{
    if (m_depth > 0) {
        begin();
        return;
    }
    executeNative(m_pg ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY") : QStringLiteral("BEGIN DEFERRED"));
    ++m_depth;
}

void Database::commit()
{
    if (m_depth <= 0)
        throw SqlError(QStringLiteral("没有进行中的事务"));
    try {
        executeNative(m_depth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(m_depth - 1));
    } catch (...) {
        // A commit refused (disk full, locked) must not leave the transaction open with
        // nobody to end it: this level is rolled back and the error goes on.
        rollback();
        throw;
    }
    --m_depth;
    if (m_depth == 0 && m_afterCommit)
        m_afterCommit();
}

void Database::rollback()
{
    if (m_depth <= 0)
        return;
    --m_depth;
    const QByteArray sql = m_depth == 0 ? QByteArray("ROLLBACK")
                                        : QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(m_depth).toUtf8();
    if (m_pg) {
        try {
            m_pg->exec(sql);
        } catch (const SqlError &) {
            // a lost connection has ended the transaction itself
        }
    } else {
        sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
    }
    // A rollback may take back created or dropped tables.
    schemaChanged();
}

const Database::TableInfo &Database::tableInfo(const QString &table) const
{
    const QString key = table.toLower();
    auto it = m_tables.constFind(key);
    if (it != m_tables.constEnd())
        return *it;
    TableInfo info;
    if (m_pg) {
        for (const PgConnection::Column &c : m_pg->tableColumns(table)) {
            info.exists = true;
            info.columns << c.name;
            info.types.insert(c.name.toLower(), c.type);
        }
        // The server's text columns carry no length: the layouts give it.
        if (const schema::TableSpec *spec = info.exists ? schema::findTable(table) : nullptr)
            for (const schema::ColumnSpec &c : spec->columns)
                if (const int n = declaredLength(c.type); n > 0)
                    info.lengths.insert(QString::fromLatin1(c.name).toLower(), n);
    } else if (m_db) {
        sqlite3_stmt *s = nullptr;
        const QByteArray sql = "PRAGMA table_info(\"" + table.toUtf8().replace('"', "\"\"") + "\")";
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                info.exists = true;
                const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
                ColumnType t = columnTypeFromDecl(reinterpret_cast<const char *>(sqlite3_column_text(s, 2)));
                if (sqlite3_column_int(s, 5) && t == ColumnType::Integer)
                    t = ColumnType::Counter;
                info.columns << name;
                info.types.insert(name.toLower(), t == ColumnType::Unknown ? ColumnType::Real : t);
                if (t == ColumnType::Text)
                    if (const int n = declaredLength(reinterpret_cast<const char *>(sqlite3_column_text(s, 2))); n > 0)
                        info.lengths.insert(name.toLower(), n);
            }
        }
        sqlite3_finalize(s);
    }
    return *m_tables.insert(key, info);
}

bool Database::hasTable(const QString &table) const
{
    return tableInfo(table).exists;
}

ColumnType Database::columnType(const QString &table, const QString &column) const
{
    return tableInfo(table).types.value(column.toLower(), ColumnType::Unknown);
}

QStringList Database::columns(const QString &table) const
{
    return tableInfo(table).columns;
}

int Database::columnLength(const QString &table, const QString &column) const
{
    // The password column keeps its declared width for older books, but holds the salted hash,
    // which is longer: it is stored whole.
    if (column.compare(QLatin1String("a_pwd"), Qt::CaseInsensitive) == 0
        && table.compare(QLatin1String("jxc_admin"), Qt::CaseInsensitive) == 0)
        return 0;
    return tableInfo(table).lengths.value(column.toLower(), 0);
}

void Database::lockKeys(QStringList keys)
{
    if (!m_pg || keys.isEmpty())
        return;
    keys.sort();
    keys.removeDuplicates();
    pgLockKeys(*m_pg, keys);
}

void retryOnConflict(Database &db, const std::function<void()> &op, int attempts)
{
    for (int i = 1;; ++i) {
        try {
            op();
            return;
        } catch (const SqlError &e) {
            if (e.cause() != SqlError::Cause::Conflict || db.inTransaction() || i >= attempts)
                throw;
        }
    }
}

Transaction::Transaction(Database &db, Mode mode)
    : m_db(db)
{
    if (mode == Mode::Join && m_db.inTransaction())
        m_done = true; // the enclosing transaction commits or rolls back
    else
        m_db.begin();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true; // a failed commit has rolled back itself
    m_db.commit();
}

// ---------------------------------------------------------------- rows as they come

namespace {
// Rows a cursor on the server hands over at a time: few round trips, little held.
constexpr int kServerBatch = 500;
QAtomicInt cursorCount;
} // namespace

void Database::queryEach(const QString &jet, const QVariantList &params,
                         const std::function<void(const std::vector<FieldInfo> &)> &shape,
                         const std::function<bool(std::vector<QVariant> &&)> &row)
{
    if (m_pg) {
        const jet::TranslatedStatement ts = translate(jet, params);
        const jet::Translation &tr = *ts.translation;
        if (tr.kind != jet::Translation::Kind::Query)
            throw SqlError(QStringLiteral("只能逐行读取查询语句"), jet, tr.target);
        QVariantList all;
        for (const QVariant &v : ts.lifted)
            all << v;
        all << params;
        const QByteArray cursor = "jxc_each" + QByteArray::number(cursorCount.fetchAndAddRelaxed(1));
        // A cursor lives in a transaction; a read alone opens one of its own.
        const bool own = m_depth == 0;
        if (own) {
            m_pg->exec("BEGIN", jet);
            ++m_depth;
        }
        try {
            m_pg->run("DECLARE " + cursor + " NO SCROLL CURSOR FOR " + tr.targetUtf8, all, true, nullptr, nullptr, jet,
                      int(ts.lifted.size()));
            const QByteArray fetch = "FETCH " + QByteArray::number(kServerBatch) + " FROM " + cursor;
            bool first = true, more = true;
            while (more) {
                std::vector<FieldInfo> fields;
                std::vector<std::vector<QVariant>> rows;
                m_pg->run(fetch, {}, true, &fields, &rows, jet);
                if (first)
                    shape(fields);
                first = false;
                for (auto &r : rows) {
                    if (!row(std::move(r))) {
                        more = false;
                        break;
                    }
                }
                if (rows.size() < size_t(kServerBatch))
                    more = false;
            }
            m_pg->exec("CLOSE " + cursor, jet);
            if (own) {
                --m_depth;
                m_pg->exec("COMMIT", jet);
            }
        } catch (...) {
            if (own)
                rollback(); // the transaction of its own
            throw;
        }
        return;
    }
    Prepared p = prepare(jet, params);
    sqlite3_stmt *s = p.stmt;
    const std::vector<FieldInfo> fields = resultFields(s);
    int rc = SQLITE_DONE;
    try {
        shape(fields);
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::vector<QVariant> values(fields.size());
            readRow(s, fields, values);
            if (!row(std::move(values))) {
                rc = SQLITE_DONE;
                break;
            }
        }
    } catch (...) {
        sqlite3_reset(s);
        release(s, p.tr->targetUtf8);
        throw;
    }
    if (rc != SQLITE_DONE) {
        const SqlError e = engineError(rc, jet, p.tr->target);
        sqlite3_reset(s);
        release(s, p.tr->targetUtf8);
        throw e;
    }
    sqlite3_reset(s);
    release(s, p.tr->targetUtf8);
}

void Database::interrupt()
{
    if (m_pg)
        m_pg->cancel();
    else if (m_db)
        sqlite3_interrupt(m_db);
}

} // namespace jxc
