#define SQLITE_HAS_CODEC 1
#include "db/database.h"

#include "db/sqlite_functions.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <sqlite3.h>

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

struct Database::Prepared {
    sqlite3_stmt *stmt = nullptr;
    std::shared_ptr<const jet::Translation> tr;
};

Database::Database() = default;

Database::~Database()
{
    close();
}

void Database::open(const QString &path, const QString &key, OpenMode mode)
{
    close();
    const bool exists = QFileInfo::exists(path);
    if (mode == OpenMode::Existing && !exists)
        throw SqlError(QStringLiteral("数据库文件不存在: %1").arg(path));
    if (mode == OpenMode::Create && exists)
        throw SqlError(QStringLiteral("数据库文件已经存在: %1").arg(path));
    // A connection belongs to one thread: no per-call mutex.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mode == OpenMode::Create ? SQLITE_OPEN_CREATE : 0);
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw SqlError(QStringLiteral("不能打开数据库 %1: %2").arg(path, msg));
    }
    const QByteArray k = key.toUtf8();
    sqlite3_key(db, k.constData(), k.size());
    // The first read tells whether the password fits.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw SqlError(QStringLiteral("不能打开数据库 %1: 文件不是本系统的数据库或密码不对").arg(path));
    }
    m_db = db;
    m_path = path;
    sqlite3_busy_timeout(m_db, 5000);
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
}

void Database::close()
{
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
    for (sqlite3_stmt *s : std::as_const(m_idle))
        sqlite3_finalize(s);
    m_idle.clear();
}

void Database::schemaChanged()
{
    finalizeIdle();
    m_tables.clear();
    if (m_translator)
        m_translator->clearCache();
}

void Database::raise(const QString &jet, const QString &target) const
{
    throw SqlError(QString::fromUtf8(sqlite3_errmsg(m_db)), jet, target);
}

sqlite3_stmt *Database::acquire(const QByteArray &sql, const QString &jet)
{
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
    if (m_idle.size() >= 512 || m_idle.contains(sql)) {
        sqlite3_finalize(stmt);
        return;
    }
    m_idle.insert(sql, stmt);
}

namespace {
void bindValue(sqlite3_stmt *s, int i, const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(s, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(s, i, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        sqlite3_bind_int64(s, i, v.toLongLong());
        return;
    case QMetaType::Double:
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

Database::Prepared Database::prepare(const QString &jet, const QVariantList &params)
{
    if (!m_db)
        throw SqlError(QStringLiteral("数据库没有打开"), jet);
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

Recordset Database::query(const QString &jet, const QVariantList &params)
{
    Prepared p = prepare(jet, params);
    sqlite3_stmt *s = p.stmt;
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
    std::vector<std::vector<QVariant>> rows;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::vector<QVariant> row(n);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                if (fields[c].type == ColumnType::Bit)
                    row[c] = sqlite3_column_int64(s, c) != 0;
                else
                    row[c] = qlonglong(sqlite3_column_int64(s, c));
                break;
            case SQLITE_FLOAT:
                row[c] = sqlite3_column_double(s, c);
                break;
            case SQLITE_BLOB:
                row[c] = QByteArray(static_cast<const char *>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c));
                break;
            default:
                row[c] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                           sqlite3_column_bytes(s, c));
                break;
            }
            if (fields[c].type == ColumnType::Bit && row[c].isNull())
                row[c] = false;
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        release(s, p.tr->targetUtf8);
        throw SqlError(msg, jet, p.tr->target);
    }
    release(s, p.tr->targetUtf8);
    if (p.tr->kind != jet::Translation::Kind::Query)
        schemaChanged();
    return Recordset(this, std::move(fields), std::move(rows));
}

int Database::execute(const QString &jet, const QVariantList &params)
{
    Prepared p = prepare(jet, params);
    int rc;
    while ((rc = sqlite3_step(p.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        release(p.stmt, p.tr->targetUtf8);
        throw SqlError(msg, jet, p.tr->target);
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

void Database::executeNative(const QString &sql)
{
    if (!m_db)
        throw SqlError(QStringLiteral("数据库没有打开"), sql);
    char *err = nullptr;
    const QByteArray u = sql.toUtf8();
    if (sqlite3_exec(m_db, u.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        throw SqlError(msg, sql, sql);
    }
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
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

void Database::begin()
{
    executeNative(m_depth == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    ++m_depth;
}

void Database::commit()
{
    if (m_depth <= 0)
        throw SqlError(QStringLiteral("没有进行中的事务"));
    --m_depth;
    executeNative(m_depth == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE sp%1").arg(m_depth));
    if (m_depth == 0 && m_afterCommit)
        m_afterCommit();
}

void Database::rollback()
{
    if (m_depth <= 0)
        return;
    --m_depth;
    if (m_depth == 0) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray sp = QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(m_depth).toUtf8();
        sqlite3_exec(m_db, sp.constData(), nullptr, nullptr, nullptr);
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
    if (m_db) {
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
    m_db.commit();
    m_done = true;
}

} // namespace jxc
