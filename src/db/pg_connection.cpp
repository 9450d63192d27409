/*
 * Runs translated statements on PostgreSQL through libpq, and creates, copies, renames and drops
 * the books' databases on the server. A PgConnection opens a session, sets its time zone, quiets
 * notices and installs the Jet helper functions once per version. run and stream then send
 * statements: pgParams turns values into text with types for the lifted literals, preparedName
 * prepares each text and type signature once, and readFields/readRow turn result cells into
 * QVariants. Every failure passes through raise, which maps the SQLSTATE to an SqlError cause with
 * user words. The static members each work over a short-lived Maintenance connection to the
 * server's maintenance database.
 */
#include "db/pg_connection.h"

#include "db/sql_printer.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <libpq-fe.h>
#include <memory>

namespace jxc {

namespace {
using Cause = SqlError::Cause;

// Deleter that lets Result free a PGresult with PQclear on every way out, including a throw.
struct ResultFree {
    void operator()(PGresult *r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// Type numbers fixed by PostgreSQL itself (pg_type.dat); citext has none of its own and
// is read as text.
enum : Oid {
    kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700, kBytea = 17,
};

// A null state means no server answer, which counts as Unreachable. Connection and authorization
// classes and the shutdown and startup codes count as Unreachable too. Any code not listed is a
// Statement error.
Cause causeOfState(const char *state)
{
    if (!state)
        return Cause::Unreachable;
    const QByteArray s(state);
    if (s == "40001" || s == "40P01")
        return Cause::Conflict;
    if (s == "23505")
        return Cause::Duplicate;
    if (s == "22012")
        return Cause::DivisionByZero;
    if (s == "22003")
        return Cause::Overflow;
    if (s == "22001")
        return Cause::TooLong;
    if (s.startsWith("08") || s.startsWith("28") || s == "57P01" || s == "57P03")
        return Cause::Unreachable;
    if (s == "3D000")
        return Cause::Missing;
    if (s == "42P04")
        return Cause::Exists;
    if (s == "53100")
        return Cause::DiskFull;
    if (s == "55P03")
        return Cause::Locked;
    if (s == "25006")
        return Cause::ReadOnly;
    if (s == "42501")
        return Cause::NoAccess;
    if (s.startsWith("XX"))
        return Cause::Damaged;
    return Cause::Statement;
}

// Gives user-facing words for the causes a user can act on. Other causes return empty text, and
// raise then shows the engine's own message instead.
QString causeWords(Cause c)
{
    switch (c) {
    case Cause::Conflict:
        return QStringLiteral("与另一个工作站同时修改了相同的数据, 操作没有完成, 请重试");
    case Cause::Duplicate:
        return QStringLiteral("编号已被另一个工作站使用");
    case Cause::Unreachable:
        return QStringLiteral("连接不上数据库服务器");
    case Cause::DiskFull:
        return QStringLiteral("服务器磁盘已满, 写入没有完成");
    case Cause::Locked:
        return QStringLiteral("帐套正被另一个工作站锁定, 请稍后再试");
    case Cause::DivisionByZero:
    case Cause::Overflow:
    case Cause::TooLong:
        return valueErrorText(c);
    default:
        return {};
    }
}

// Text form for libpq's text-format parameters. A bool becomes "1"/"0", a double its shortest
// round-trip 'g' form (0.1 gives "0.1"), a date ISO text, and a byte array is passed as is.
// Anything else goes through toString as UTF-8.
QByteArray paramText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        return v.toString().toUtf8();
    }
}

// numeric reads as Money. Every type not listed, such as text, dates or bytea, is reported as
// Text.
ColumnType typeOf(Oid t)
{
    switch (t) {
    case kBool:
        return ColumnType::Bit;
    case kInt2:
    case kInt4:
    case kInt8:
        return ColumnType::Integer;
    case kFloat4:
    case kFloat8:
        return ColumnType::Real;
    case kNumeric:
        return ColumnType::Money;
    default:
        return ColumnType::Text;
    }
}

// A null bool reads as false, and a null of any other type as an invalid QVariant. Cells come in
// libpq's text form, so a bool is 't'/'f' and numeric is parsed as a double.
QVariant cellValue(const PGresult *r, int row, int col, Oid type)
{
    if (PQgetisnull(r, row, col))
        return type == kBool ? QVariant(false) : QVariant();
    const char *v = PQgetvalue(r, row, col);
    const int n = PQgetlength(r, row, col);
    switch (type) {
    case kBool:
        return v[0] == 't';
    case kInt2:
    case kInt4:
    case kInt8:
        return qlonglong(QByteArray::fromRawData(v, n).toLongLong());
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QByteArray::fromRawData(v, n).toDouble();
    case kBytea: {
        size_t len = 0;
        // bytea arrives escaped in text form; the unescaped buffer from libpq is copied out and
        // then freed with PQfreemem.
        unsigned char *b = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &len);
        QByteArray out(reinterpret_cast<const char *>(b), qsizetype(len));
        PQfreemem(b);
        return out;
    }
    default:
        return QString::fromUtf8(v, n);
    }
}

// Connects with libpq's keyword form; values never pass through a connection string.
pg_conn *connectTo(const ServerSettings &s, const QString &database)
{
    // These arrays must outlive PQconnectdbParams, because keys and values hold raw pointers into
    // them.
    const QByteArray host = s.host.toUtf8(), port = QByteArray::number(s.port), user = s.user.toUtf8(),
                     password = s.password.toUtf8(), db = database.toUtf8(), ssl = s.sslmode.toUtf8();
    std::vector<const char *> keys, values;
    // Empty settings are left out, so libpq applies its own default for that keyword.
    auto add = [&](const char *k, const QByteArray &v) {
        if (!v.isEmpty()) {
            keys.push_back(k);
            values.push_back(v.constData());
        }
    };
    add("host", host);
    add("port", port);
    add("user", user);
    add("password", password);
    add("dbname", db);
    add("sslmode", ssl);
    add("client_encoding", QByteArrayLiteral("UTF8"));
    add("application_name", QByteArrayLiteral("jxc"));
    add("connect_timeout", QByteArrayLiteral("10"));
    // libpq reads both arrays up to a null entry. The final 0 keeps dbname from being read as a
    // connection string.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    pg_conn *c = PQconnectdbParams(keys.data(), values.data(), 0);
    // libpq returns a connection object even when connecting fails, so it is finished before the
    // throw. A missing database is recognised only from the words of the message.
    if (PQstatus(c) != CONNECTION_OK) {
        const QString why = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        PQfinish(c);
        const bool missing = why.contains(QLatin1String("does not exist")) && why.contains(QLatin1String("database"));
        throw SqlError::storage(missing ? Cause::Missing : Cause::Unreachable,
                                QStringLiteral("%1 (%2): %3")
                                    .arg(missing ? QStringLiteral("服务器上没有数据库 %1").arg(database)
                                                 : causeWords(Cause::Unreachable),
                                         pgConnectionText(s, database), why));
    }
    PQsetClientEncoding(c, "UTF8");
    // The server's notices ("does not exist, skipping") are no news to the user.
    PQsetNoticeProcessor(c, [](void *, const char *) {}, nullptr);
    return c;
}

// A short-lived connection to the server's maintenance database, for creating and
// dropping the books' databases.
struct Maintenance {
    // Connects to the "postgres" database. exec throws SqlError with the mapped cause on any
    // failed result, and the destructor closes the connection.
    explicit Maintenance(const ServerSettings &s)
        : conn(connectTo(s, QStringLiteral("postgres")))
    {
    }
    ~Maintenance() { PQfinish(conn); }
    Result exec(const QByteArray &sql, const QList<QByteArray> &params = {}) const
    {
        std::vector<const char *> values;
        for (const QByteArray &p : params)
            values.push_back(p.constData());
        Result r(PQexecParams(conn, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
        const ExecStatusType st = PQresultStatus(r.get());
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            const char *state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
            throw SqlError::storage(causeOfState(state), QString::fromUtf8(PQresultErrorMessage(r.get())).trimmed());
        }
        return r;
    }
    // Database names cannot be passed as parameters to CREATE, ALTER or DROP DATABASE, so they are
    // quoted as identifiers instead.
    QByteArray identifier(const QString &name) const
    {
        const QByteArray u = name.toUtf8();
        char *q = PQescapeIdentifier(conn, u.constData(), size_t(u.size()));
        QByteArray out(q);
        PQfreemem(q);
        return out;
    }
    pg_conn *conn;
};
} // namespace

// Describes the target for messages; the password never appears in it.
QString pgConnectionText(const ServerSettings &s, const QString &name)
{
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
        .arg(s.host.isEmpty() ? QStringLiteral("localhost") : s.host)
        .arg(s.port)
        .arg(s.user, name);
}

// The catch finishes the connection because a constructor that throws runs no destructor. Without
// it the session would be left open.
PgConnection::PgConnection(const ServerSettings &server, const QString &name, bool create)
    : m_server(server)
    , m_name(name)
{
    if (create)
        PgConnection::create(server, name);
    m_conn = connectTo(server, name);
    try {
        // now() and date() print the workstation's local time, as on a file.
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        if (!zone.isEmpty()) {
            // The zone id goes in as a parameter rather than quoted into the text. With false the
            // setting lasts for the session, not just one transaction.
            Result r(PQexecParams(m_conn, "SELECT set_config('TimeZone', $1, false)", 1, nullptr,
                                  std::array<const char *, 1>{zone.constData()}.data(), nullptr, nullptr, 0));
        }
        exec("SET client_min_messages = warning");
        installFunctions();
        // The cancel object is taken only after setup succeeds, so a failed setup has nothing to
        // free.
        m_cancel = PQgetCancel(m_conn);
    } catch (...) {
        PQfinish(m_conn);
        m_conn = nullptr;
        throw;
    }
}

PgConnection::~PgConnection()
{
    if (m_cancel)
        PQfreeCancel(m_cancel);
    PQfinish(m_conn);
}

void PgConnection::cancel()
{
    // The error text PQcancel writes is discarded.
    char why[256];
    if (m_cancel)
        PQcancel(m_cancel, why, int(sizeof why));
}

void PgConnection::installFunctions()
{
    // Installed once per database and version: a hash of the definitions is kept as a
    // function of its own, and workstations opening at once install under one lock.
    const QByteArray version =
        QCryptographicHash::hash(QByteArray(jet::kPostgresJetFunctions), QCryptographicHash::Sha1).toHex().left(16);
    auto installed = [&] {
        Result r(PQexec(m_conn, "SELECT prosrc FROM pg_proc WHERE proname = 'jxc_functions_version'"));
        return PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) == 1
               && QByteArray(PQgetvalue(r.get(), 0, 0)).contains(version);
    };
    if (installed())
        return;
    // The check is repeated under a transaction-level advisory lock. A workstation that waited on
    // the lock then sees the other's committed install and skips its own. The lock is released at
    // COMMIT or ROLLBACK.
    exec("BEGIN; SELECT pg_advisory_xact_lock(7406051);");
    try {
        if (!installed()) {
            exec(jet::kPostgresJetFunctions);
            exec("CREATE OR REPLACE FUNCTION jxc_functions_version() RETURNS text LANGUAGE sql IMMUTABLE AS $$SELECT '"
                 + version + "'::text$$;");
        }
        exec("COMMIT");
    } catch (...) {
        PQexec(m_conn, "ROLLBACK");
        throw;
    }
}

// With no SQLSTATE but a live connection the failure counts as a Statement error; with a dead
// connection it counts as Unreachable. Statement errors keep the engine's text together with the
// Jet and SQL texts. Other causes show the user words with the engine's text in parentheses.
void PgConnection::raise(const void *result, const QString &jet, const QByteArray &sql) const
{
    const auto *r = static_cast<const PGresult *>(result);
    const char *state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    Cause cause = causeOfState(state);
    if (!state && PQstatus(m_conn) == CONNECTION_OK)
        cause = Cause::Statement;
    QString engine = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(m_conn)).trimmed();
    if (engine.isEmpty())
        engine = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    const QString words = causeWords(cause);
    SqlError e = cause == Cause::Statement
                     ? SqlError(engine, jet, QString::fromUtf8(sql))
                     : SqlError::storage(cause, words.isEmpty() ? engine : words + QStringLiteral(" (") + engine + u')')
                           .withStatements(jet, QString::fromUtf8(sql));
    throw e;
}

// PQexec takes several statements in one text, which the setup steps rely on. For messages, the
// SQL stands in for the Jet text when none is given.
void PgConnection::exec(const QByteArray &sql, const QString &jet)
{
    Result r(PQexec(m_conn, sql.constData()));
    const ExecStatusType st = PQresultStatus(r.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        raise(r.get(), jet.isEmpty() ? QString::fromUtf8(sql) : jet, sql);
}

void PgConnection::forgetPrepared()
{
    // DEALLOCATE is skipped while the transaction has failed, because it would be refused; the
    // names are then kept. The relation cache is cleared either way.
    if (!m_prepared.isEmpty() && PQtransactionStatus(m_conn) != PQTRANS_INERROR) {
        Result r(PQexec(m_conn, "DEALLOCATE ALL"));
        m_prepared.clear();
    }
    m_relations.clear();
}

namespace {
// The statement with its $n marks replaced by the values as quoted literals (marks inside
// quoted text and names are left alone).
QByteArray inlineParams(pg_conn *c, const QByteArray &sql, const std::vector<QByteArray> &values,
                        const std::vector<bool> &nulls)
{
    // Used for utility statements, which are run with PQexec rather than prepared. Quoted text is
    // copied until the same quote closes it, so a doubled quote just closes and reopens it. A mark
    // needs a first digit from 1 to 9, so "$0" stays as is. A mark beyond the number of values is
    // copied unchanged, while "$12" with twelve values takes the twelfth.
    QByteArray out;
    out.reserve(sql.size() + 16 * qsizetype(values.size()));
    char quote = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char ch = sql[i];
        if (quote) {
            out += ch;
            if (ch == quote)
                quote = 0;
            continue;
        }
        if (ch == '\'' || ch == '"') {
            quote = ch;
            out += ch;
            continue;
        }
        if (ch == '$' && i + 1 < sql.size() && sql[i + 1] >= '1' && sql[i + 1] <= '9') {
            qsizetype j = i + 1;
            int n = 0;
            while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9')
                n = n * 10 + (sql[j++] - '0');
            if (n >= 1 && n <= int(values.size())) {
                if (nulls[n - 1]) {
                    out += "NULL";
                } else {
                    const QByteArray &v = values[n - 1];
                    char *lit = PQescapeLiteral(c, v.constData(), size_t(v.size()));
                    out += lit;
                    PQfreemem(lit);
                }
                i = j - 1;
                continue;
            }
        }
        out += ch;
    }
    return out;
}

// Parameters as libpq takes them: text values (null for null) and, for the first `typed`,
// the type a literal of the statement's own text has.
struct PgParams {
    // An Oid of 0 lets the server infer that parameter's type.
    std::vector<Oid> types;
    // One character per typed parameter, telling apart preparations of one text whose literals
    // differ in kind.
    QByteArray signature;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
    // Each entry points into values, or is null for SQL NULL.
    std::vector<const char *> ptrs;
};

// The first `typed` values are lifted literals and get the type such a literal would have. An
// integer within int32 gets int4, otherwise int8; a double gets numeric; a bool gets bool. Each
// adds '0' + oid % 64 to the signature, so [5, 2.5, "x"] with typed 3 gives "GT0".
PgParams pgParams(const QVariantList &params, int typed)
{
    PgParams p;
    p.types.assign(static_cast<size_t>(params.size()), 0);
    for (int i = 0; i < typed && i < params.size(); ++i) {
        switch (params[i].typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: {
            const qlonglong v = params[i].toLongLong();
            p.types[size_t(i)] = v >= INT32_MIN && v <= INT32_MAX ? kInt4 : kInt8;
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            p.types[size_t(i)] = kNumeric;
            break;
        case QMetaType::Bool:
            p.types[size_t(i)] = kBool;
            break;
        default:
            break;
        }
        p.signature += char('0' + p.types[size_t(i)] % 64);
    }
    p.values.resize(size_t(params.size()));
    p.nulls.resize(size_t(params.size()));
    p.ptrs.resize(size_t(params.size()));
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QVariant &v = params[i];
        // Both a null and an invalid QVariant are sent as SQL NULL.
        p.nulls[size_t(i)] = v.isNull() || !v.isValid();
        if (!p.nulls[size_t(i)])
            p.values[size_t(i)] = paramText(v);
        p.ptrs[size_t(i)] = p.nulls[size_t(i)] ? nullptr : p.values[size_t(i)].constData();
    }
    return p;
}

} // namespace

// Prepared names run "jxc1", "jxc2", and so on, and stay cached until forgetPrepared. A failed
// prepare raises before anything is cached.
QByteArray PgConnection::preparedName(const QByteArray &sql, const std::vector<unsigned> &types, const QByteArray &signature,
                                      const QString &jet)
{
    // One shape of text may come with literals of other kinds: prepared per kinds.
    const QByteArray key = signature.isEmpty() ? sql : sql + '\0' + signature;
    auto it = m_prepared.constFind(key);
    if (it != m_prepared.constEnd())
        return it.value();
    const QByteArray name = "jxc" + QByteArray::number(++m_nextPrepared);
    Result p(PQprepare(m_conn, name.constData(), sql.constData(), int(types.size()), types.data()));
    if (PQresultStatus(p.get()) != PGRES_COMMAND_OK)
        raise(p.get(), jet, sql);
    m_prepared.insert(key, name);
    return name;
}

// The source table is looked up only when `tables` is set. An integer from a column named id, in
// any case, is reported as Counter. A bool with no source table comes from an expression.
void PgConnection::readFields(const void *result, std::vector<FieldInfo> &fields, std::vector<unsigned> &types,
                              bool tables)
{
    const auto *r = static_cast<const PGresult *>(result);
    const int n = PQnfields(r);
    fields.assign(size_t(n), FieldInfo{});
    types.assign(size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        FieldInfo &f = fields[size_t(c)];
        f.name = QString::fromUtf8(PQfname(r, c));
        types[size_t(c)] = PQftype(r, c);
        f.type = typeOf(types[size_t(c)]);
        const Oid table = PQftable(r, c);
        if (tables && table != InvalidOid)
            f.table = tableName(table, PQftablecol(r, c), &f.origin);
        if (f.type == ColumnType::Integer && f.origin.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            f.type = ColumnType::Counter;
        // A comparison's truth is a number, as on a file; only a bit column reads True/False.
        if (types[size_t(c)] == kBool && table == InvalidOid)
            f.type = ColumnType::Integer;
    }
}

namespace {
// cells is resized and overwritten on each call, which lets stream reuse one buffer. Bool
// expression columns become 1 or 0, and a null stays null.
void readRow(const PGresult *r, int row, const std::vector<FieldInfo> &fields, const std::vector<unsigned> &types,
             std::vector<QVariant> &cells)
{
    const size_t n = fields.size();
    cells.resize(n);
    for (size_t c = 0; c < n; ++c) {
        QVariant v = cellValue(r, row, int(c), types[c]);
        if (types[c] == kBool && fields[c].type == ColumnType::Integer)
            v = PQgetisnull(r, row, int(c)) ? QVariant() : QVariant(qlonglong(v.toBool() ? 1 : 0));
        cells[c] = std::move(v);
    }
}
} // namespace

// A utility statement gets its values inlined and runs unprepared; anything else runs prepared.
// Rows are appended only when both fields and rows are given. The return value is the command's
// row count, so "UPDATE 3" gives 3, and a statement without a count gives 0.
int PgConnection::run(const QByteArray &sql, const QVariantList &params, bool utility, std::vector<FieldInfo> *fields,
                      std::vector<std::vector<QVariant>> *rows, const QString &jet, int typed)
{
    const PgParams p = pgParams(params, typed);
    Result r;
    if (utility) {
        const QByteArray text = params.isEmpty() ? sql : inlineParams(m_conn, sql, p.values, p.nulls);
        r.reset(PQexec(m_conn, text.constData()));
    } else {
        const QByteArray name = preparedName(sql, p.types, p.signature, jet);
        r.reset(PQexecPrepared(m_conn, name.constData(), int(p.ptrs.size()), p.ptrs.data(), nullptr, nullptr, 0));
    }
    const ExecStatusType st = PQresultStatus(r.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        raise(r.get(), jet, sql);
    if (st == PGRES_TUPLES_OK && fields && rows) {
        std::vector<unsigned> types;
        readFields(r.get(), *fields, types, true);
        const int count = PQntuples(r.get());
        rows->reserve(size_t(count));
        for (int row = 0; row < count; ++row) {
            std::vector<QVariant> cells;
            readRow(r.get(), row, *fields, types, cells);
            rows->push_back(std::move(cells));
        }
    }
    const char *tuples = PQcmdTuples(r.get());
    return tuples && *tuples ? QByteArray(tuples).toInt() : 0;
}

void PgConnection::stream(const QByteArray &sql, const QVariantList &params, const QString &jet, int typed,
                          const std::function<void(const std::vector<FieldInfo> &)> &onFields,
                          const std::function<void(const std::vector<QVariant> &)> &onRow)
{
    const PgParams p = pgParams(params, typed);
    const QByteArray name = preparedName(sql, p.types, p.signature, jet);
    // Single-row mode must be set right after sending and before the first PQgetResult.
    if (!PQsendQueryPrepared(m_conn, name.constData(), int(p.ptrs.size()), p.ptrs.data(), nullptr, nullptr, 0))
        raise(nullptr, jet, sql);
    // One row at a time from the server: the result is never held whole.
    PQsetSingleRowMode(m_conn);
    // The connection takes the next statement only after every result of this one is read.
    const auto drain = [this] {
        while (PGresult *rest = PQgetResult(m_conn))
            PQclear(rest);
    };
    std::vector<FieldInfo> fields;
    std::vector<unsigned> types;
    std::vector<QVariant> cells;
    bool told = false;
    try {
        // Each row arrives as a single-tuple result, and a final result with no rows closes the
        // set. Fields are reported once, from the first result, so a query with no rows still
        // reports its columns.
        while (PGresult *raw = PQgetResult(m_conn)) {
            Result r(raw);
            const ExecStatusType st = PQresultStatus(r.get());
            if (st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK) {
                Result failed = std::move(r);
                drain();
                raise(failed.get(), jet, sql);
            }
            if (!told) {
                // No look-up of the columns' tables: the connection is busy with this result.
                readFields(r.get(), fields, types, false);
                onFields(fields);
                told = true;
            }
            for (int row = 0; row < PQntuples(r.get()); ++row) {
                readRow(r.get(), row, fields, types, cells);
                onRow(cells);
            }
        }
    } catch (...) {
        // Reached when onFields or onRow throws as well. Draining leaves the connection ready for
        // the next statement.
        drain();
        throw;
    }
}

namespace {
// The text of an array of these values: each element quoted, null as NULL.
QByteArray arrayText(const std::vector<QVariantList> &rows, int column)
{
    QByteArray out = "{";
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r)
            out += ',';
        const QVariant &v = rows[r][column];
        if (v.isNull() || !v.isValid()) {
            out += "NULL";
            continue;
        }
        const QByteArray t = paramText(v);
        out += '"';
        for (const char c : t) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    out += '}';
    return out;
}

// Double quotes inside the name are doubled, so a"b becomes "a""b".
QByteArray quotedName(const QByteArray &n)
{
    QByteArray q = n;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}
} // namespace

// Updates every row in one statement by joining on unnest of one array per column. The last
// element of each row, index n, is its id and goes in as parameter n + 1. For columns qty and
// price of types int and numeric, the FROM part reads unnest($3::bigint[],$1::int[],$2::numeric[])
// AS u(id,v0,v1). An empty list returns 0 without sending anything. The return value is the number
// of rows updated.
int PgConnection::updateRows(const QByteArray &table, const QList<QByteArray> &columns, const QList<QByteArray> &types,
                             const std::vector<QVariantList> &rows, const QString &jet)
{
    if (rows.empty())
        return 0;
    const int n = int(columns.size());
    QByteArray set, arrays = "$" + QByteArray::number(n + 1) + "::bigint[]", names = "id";
    for (int c = 0; c < n; ++c) {
        const QByteArray v = "v" + QByteArray::number(c);
        set += (c ? "," : "") + quotedName(columns[c]) + "=u." + v;
        arrays += ",$" + QByteArray::number(c + 1) + "::" + types[c] + "[]";
        names += "," + v;
    }
    const QByteArray sql = "UPDATE " + quotedName(table) + " AS t SET " + set + " FROM unnest(" + arrays + ") AS u("
        + names + ") WHERE t.id=u.id";
    QVariantList params;
    params.reserve(n + 1);
    for (int c = 0; c < n; ++c)
        params << arrayText(rows, c);
    params << arrayText(rows, n);
    return run(sql, params, false, nullptr, nullptr, jet);
}

QString PgConnection::tableName(unsigned oid, int column, QString *origin)
{
    // One query per oid loads the table's name and all its columns by number. A failed query
    // caches an empty Relation, so the lookup is not repeated until forgetPrepared clears it.
    auto it = m_relations.find(oid);
    if (it == m_relations.end()) {
        Relation rel;
        const QByteArray o = QByteArray::number(oid);
        const char *v[1] = {o.constData()};
        Result r(PQexecParams(m_conn,
                              "SELECT c.relname, a.attnum, a.attname FROM pg_class c JOIN pg_attribute a ON "
                              "a.attrelid = c.oid WHERE c.oid = $1::oid AND a.attnum > 0 AND NOT a.attisdropped",
                              1, nullptr, v, nullptr, nullptr, 0));
        if (PQresultStatus(r.get()) == PGRES_TUPLES_OK) {
            for (int i = 0; i < PQntuples(r.get()); ++i) {
                rel.name = QString::fromUtf8(PQgetvalue(r.get(), i, 0));
                rel.columns.insert(QByteArray(PQgetvalue(r.get(), i, 1)).toInt(),
                                   QString::fromUtf8(PQgetvalue(r.get(), i, 2)));
            }
        }
        it = m_relations.insert(oid, rel);
    }
    if (origin)
        *origin = it->columns.value(column);
    return it->name;
}

std::vector<PgConnection::Column> PgConnection::tableColumns(const QString &table)
{
    std::vector<Column> out;
    // The name is lowercased and matched in the current schema among tables, views and partitioned
    // tables. A failed query gives an empty list.
    const QByteArray t = table.toLower().toUtf8();
    const char *v[1] = {t.constData()};
    Result r(PQexecParams(m_conn,
                          "SELECT a.attname, a.atttypid, a.attidentity <> '' FROM pg_attribute a "
                          "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                          "WHERE c.relname = $1 AND n.nspname = current_schema() AND c.relkind IN ('r','v','p') "
                          "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
                          1, nullptr, v, nullptr, nullptr, 0));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        return out;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        Column c;
        c.name = QString::fromUtf8(PQgetvalue(r.get(), i, 0));
        c.type = typeOf(Oid(QByteArray(PQgetvalue(r.get(), i, 1)).toUInt()));
        c.identity = PQgetvalue(r.get(), i, 2)[0] == 't';
        if (c.identity && c.type == ColumnType::Integer)
            c.type = ColumnType::Counter;
        out.push_back(c);
    }
    return out;
}

qint64 PgConnection::lastInsertId()
{
    // lastval() fails in a session that has drawn no counter yet (nothing was inserted), and
    // a failure inside a transaction would abort it: guarded by a savepoint until it answered.
    if (!m_counterDrawn && PQtransactionStatus(m_conn) == PQTRANS_INTRANS) {
        Result sp(PQexec(m_conn, "SAVEPOINT jxc_lastval"));
        Result r(PQexec(m_conn, "SELECT lastval()"));
        const bool ok = PQresultStatus(r.get()) == PGRES_TUPLES_OK;
        Result end(PQexec(m_conn, ok ? "RELEASE jxc_lastval" : "ROLLBACK TO jxc_lastval; RELEASE jxc_lastval"));
        // After one success the flag stays set, so later calls skip the savepoint. A failure
        // returns 0.
        m_counterDrawn = ok;
        return ok ? QByteArray(PQgetvalue(r.get(), 0, 0)).toLongLong() : 0;
    }
    Result r(PQexec(m_conn, "SELECT lastval()"));
    const bool ok = PQresultStatus(r.get()) == PGRES_TUPLES_OK;
    m_counterDrawn = m_counterDrawn || ok;
    return ok ? QByteArray(PQgetvalue(r.get(), 0, 0)).toLongLong() : 0;
}

QStringList PgConnection::databases(const ServerSettings &server)
{
    Maintenance m(server);
    // The prefix is lowercased and its LIKE wildcards are escaped, so "a_b" matches only a literal
    // underscore. The added % then matches any rest.
    const QByteArray like = server.prefix.toLower().toUtf8().replace('\\', "\\\\").replace('_', "\\_").replace('%', "\\%") + '%';
    Result r = m.exec("SELECT datname FROM pg_database WHERE datname LIKE $1 ORDER BY datname", {like});
    QStringList out;
    for (int i = 0; i < PQntuples(r.get()); ++i)
        out << QString::fromUtf8(PQgetvalue(r.get(), i, 0));
    return out;
}

bool PgConnection::exists(const ServerSettings &server, const QString &name)
{
    Maintenance m(server);
    return PQntuples(m.exec("SELECT 1 FROM pg_database WHERE datname = $1", {name.toUtf8()}).get()) > 0;
}

void PgConnection::drop(const ServerSettings &server, const QString &name)
{
    Maintenance m(server);
    // FORCE ends other sessions on the database so the drop can go ahead.
    m.exec("DROP DATABASE IF EXISTS " + m.identifier(name) + " WITH (FORCE)");
}

bool PgConnection::dropUnused(const ServerSettings &server, const QString &name)
{
    Maintenance m(server);
    try {
        // Without FORCE the drop fails while anyone is connected. The result reports whether the
        // database is gone, and it is also true when the database never existed.
        m.exec("DROP DATABASE IF EXISTS " + m.identifier(name));
    } catch (const SqlError &) {
        // in use (55006): it stays
    }
    return PQntuples(m.exec("SELECT 1 FROM pg_database WHERE datname = $1", {name.toUtf8()}).get()) == 0;
}

std::shared_ptr<void> PgConnection::hold(const ServerSettings &server, const QString &name)
{
    // The connection stays open for as long as any copy of the returned pointer lives; the last
    // owner finishes it.
    return std::shared_ptr<void>(connectTo(server, name), [](void *c) { PQfinish(static_cast<pg_conn *>(c)); });
}

int PgConnection::sessions(const ServerSettings &server, const QString &name)
{
    Maintenance m(server);
    Result r = m.exec("SELECT count(*) FROM pg_stat_activity WHERE datname = $1", {name.toUtf8()});
    return QByteArray(PQgetvalue(r.get(), 0, 0)).toInt();
}

namespace {
// A session that has just closed on the database may still be ending on the server; a
// copy or rename waits for it (a bounded number of looks).
void waitForSessionsToEnd(const Maintenance &m, const QString &name)
{
    // Up to 200 looks about 10 ms apart. After that the caller goes on anyway, and the server
    // refuses the statement if sessions remain.
    for (int i = 0; i < 200; ++i) {
        Result r = m.exec("SELECT count(*) FROM pg_stat_activity WHERE datname = $1", {name.toUtf8()});
        if (QByteArray(PQgetvalue(r.get(), 0, 0)).toInt() == 0)
            break;
        Result w = m.exec("SELECT pg_sleep(0.01)");
    }
}
} // namespace

void PgConnection::copy(const ServerSettings &server, const QString &from, const QString &name)
{
    Maintenance m(server);
    waitForSessionsToEnd(m, from);
    // The server copies a template only while no session is connected to it, which is why the wait
    // comes first.
    m.exec("CREATE DATABASE " + m.identifier(name) + " TEMPLATE " + m.identifier(from));
}

void PgConnection::create(const ServerSettings &server, const QString &name)
{
    Maintenance m(server);
    // C collation: text sorts by its bytes, as on SQLite; citext folds ASCII case.
    m.exec("CREATE DATABASE " + m.identifier(name) + " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
}

void PgConnection::rename(const ServerSettings &server, const QString &from, const QString &to)
{
    Maintenance m(server);
    waitForSessionsToEnd(m, from);
    m.exec("ALTER DATABASE " + m.identifier(from) + " RENAME TO " + m.identifier(to));
}

QStringList PgConnection::toolEnvironment(const ServerSettings &s, const QString &name)
{
    // Settings for PostgreSQL's command-line tools: host, user and password are left out when
    // empty, while port, database and sslmode are always set.
    QStringList env;
    if (!s.host.isEmpty())
        env << QStringLiteral("PGHOST=") + s.host;
    env << QStringLiteral("PGPORT=%1").arg(s.port);
    if (!s.user.isEmpty())
        env << QStringLiteral("PGUSER=") + s.user;
    if (!s.password.isEmpty())
        env << QStringLiteral("PGPASSWORD=") + s.password;
    env << QStringLiteral("PGDATABASE=") + name << QStringLiteral("PGSSLMODE=") + s.sslmode;
    return env;
}

void pgLockKeys(PgConnection &c, const QStringList &sortedKeys)
{
    // One statement for all keys; the order of the array is the order of taking.
    QByteArray sql = "SELECT pg_advisory_xact_lock(hashtextextended(k, 0)) FROM unnest($1::text[]) WITH ORDINALITY AS t(k, n) ORDER BY n";
    QStringList quoted;
    // k is taken by value because replace changes it in place. Backslashes and quotes are escaped
    // for the array literal.
    for (QString k : sortedKeys)
        quoted << u'"' + k.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"';
    c.run(sql, {u'{' + quoted.join(u',') + u'}'}, false, nullptr, nullptr, QStringLiteral("lockKeys"));
}

} // namespace jxc
