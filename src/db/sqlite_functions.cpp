/*
 * Registers SQLite functions that make translated Jet statements behave as Jet and the server do.
 * They cover storage casts for money and yes/no columns, Jet's text and number conversions,
 * half-even rounding, date parts and format, and checks that refuse division by zero, overflow and
 * over-long text. Every function reads its arguments through textOf and numberOf, so null,
 * integer, real and text convert the same way throughout. Refusals are raised with the shared
 * message constants. functionErrorCause maps a message back to a SqlError cause by exact string
 * comparison, so these texts must stay identical on both sides. registerJetFunctions must run on a
 * connection before statements that call jet_* are prepared there.
 */
#include "db/sqlite_functions.h"

#include "db/number_text.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cmath>
#include <cstring>
#include <utility>
#include <sqlite3.h>

namespace jxc {
namespace {

// Messages of the values refused as the server refuses them; functionErrorCause knows them.
constexpr char kDivisionByZero[] = "division by zero";
// functionErrorCause compares against these with strcmp, and only their exact text tells these
// refusals apart from other errors.
constexpr char kOverflow[] = "numeric value out of range";
constexpr char kTooLong[] = "value too long for its column";

// Most a money column holds: numeric(19,4) on the server, 15 digits before the point.
constexpr double kMoneyLimit = 1e15;

// Null becomes an empty QString, integers and reals go through numberText, and text is read as
// UTF-8 with its byte length, so a zero byte inside it is kept.
QString textOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return numberText(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(v));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the QByteArray is
// destroyed when this returns.
void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), u.size(), SQLITE_TRANSIENT);
}

// Number of a value as Jet converts it; false when it is no number.
bool numberOf(sqlite3_value *v, double &out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        out = sqlite3_value_double(v);
        return true;
    // Text counts only when the whole trimmed text parses as a double, so "12abc" is no number
    // here, unlike in jetVal's prefix scan.
    case SQLITE_TEXT: {
        bool ok = false;
        out = textOf(v).trimmed().toDouble(&ok);
        return ok;
    }
    // Null and blobs are no number.
    default:
        return false;
    }
}

// Values written to money columns keep four decimals.
void jetCur(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Integers stay exact and are only range-checked: 999999999999999 passes, 1000000000000000 is
    // refused as overflow.
    if (t == SQLITE_INTEGER) {
        const qint64 i = sqlite3_value_int64(v);
        if (i >= qint64(kMoneyLimit) || i <= -qint64(kMoneyLimit)) {
            sqlite3_result_error(ctx, kOverflow, -1);
            return;
        }
        sqlite3_result_int64(ctx, i);
        return;
    }
    double d = 0;
    // Blank text stores null instead of failing the number test below.
    if (t == SQLITE_TEXT && textOf(v).trimmed().isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!numberOf(v, d)) {
        sqlite3_result_error(ctx, "数据类型不匹配: money column needs a number", -1);
        return;
    }
    // Four decimals, halves away from zero: 1.23456 becomes 1.2346.
    const double rounded = roundDecimal(d, 4, RoundMode::HalfAwayFromZero);
    if (!(std::fabs(rounded) < kMoneyLimit)) { // infinities and not-a-number too
        sqlite3_result_error(ctx, kOverflow, -1);
        return;
    }
    sqlite3_result_double(ctx, rounded);
}

// Yes/no columns hold 1 or 0.
void jetBit(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    switch (sqlite3_value_type(v)) {
    // Null stores 0, so a yes/no column never holds null through this cast.
    case SQLITE_NULL:
        sqlite3_result_int(ctx, 0);
        return;
    case SQLITE_INTEGER:
        sqlite3_result_int(ctx, sqlite3_value_int64(v) != 0);
        return;
    case SQLITE_FLOAT:
        sqlite3_result_int(ctx, sqlite3_value_double(v) != 0);
        return;
    default: {
        const QString s = textOf(v).trimmed();
        // Words are matched ignoring case after trimming, so " Yes " gives 1.
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0) {
            sqlite3_result_int(ctx, 1);
            return;
        }
        if (s.isEmpty() || s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0) {
            sqlite3_result_int(ctx, 0);
            return;
        }
        // Other text falls back to its number: "2" gives 1, "0.0" gives 0.
        double d = 0;
        if (numberOf(v, d)) {
            sqlite3_result_int(ctx, d != 0);
            return;
        }
        sqlite3_result_error(ctx, "数据类型不匹配: yes/no column needs True/False or a number", -1);
    }
    }
}

// Jet's &: null counts as empty text, numbers are written as the system writes them.
void jetConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Null operands add nothing through textOf's empty text, so 'a', null, 3 gives 'a3'; the
    // result is never null.
    QString out;
    for (int i = 0; i < argc; ++i)
        out += textOf(argv[i]);
    resultText(ctx, out);
}

void jetStr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Null stays null here, unlike in jetConcat.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, textOf(argv[0]));
}

void jetVal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Integers pass through as integers; every other number comes back as a real.
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(v));
        return;
    }
    double d = 0;
    if (!numberOf(v, d)) {
        // leading number of the text, as Val does; none gives 0
        const QString s = textOf(v).trimmed();
        int end = 0;
        while (end < s.size() && (s[end].isDigit() || s[end] == u'.' || (end == 0 && (s[end] == u'-' || s[end] == u'+'))))
            ++end;
        d = s.left(end).toDouble();
    }
    sqlite3_result_double(ctx, d);
}

void jetRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = textOf(argv[0]);
    // A count of zero or less gives empty text, and a count over the length gives the whole text;
    // the min keeps the count within int before narrowing.
    const qint64 n = sqlite3_value_int64(argv[1]);
    resultText(ctx, n <= 0 ? QString() : s.right(int(std::min<qint64>(n, s.size()))));
}

// Round as Jet does: a half goes to the even digit; decimals of the decimal value.
void jetRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    double d = 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!numberOf(argv[0], d)) {
        sqlite3_result_error(ctx, "数据类型不匹配: round needs a number", -1);
        return;
    }
    // The one-argument form rounds to 0 digits.
    const int digits = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const double r = roundDecimal(d, digits, RoundMode::HalfEven);
    // A result rounded to a whole number and below 9e15 in magnitude, which is under 2^53 where
    // doubles still hold every integer exactly, comes back as an integer: round(2.5) gives 2 and
    // round(3.5) gives 4. With digits above 0 the result stays real.
    if (digits <= 0 && std::fabs(r) < 9e15)
        sqlite3_result_int64(ctx, qint64(r));
    else
        sqlite3_result_double(ctx, r);
}

void jetInt(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double d = 0;
    // Null and non-numbers give null. floor, not truncation: -2.5 gives -3.
    if (!numberOf(argv[0], d)) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, qint64(std::floor(d)));
}

void jetPow(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double a = 0, b = 0;
    if (!numberOf(argv[0], a) || !numberOf(argv[1], b)) {
        sqlite3_result_null(ctx);
        return;
    }
    const double p = std::pow(a, b);
    // Only an infinite result from finite operands counts as overflow, so 10^400 is refused while
    // an infinite operand passes its infinity through.
    if (std::isinf(p) && std::isfinite(a) && std::isfinite(b)) {
        sqlite3_result_error(ctx, kOverflow, -1);
        return;
    }
    sqlite3_result_double(ctx, p);
}

// The divisor of /, \ and mod, unless it is zero: SQLite would give null where Jet and the
// server refuse. Zero as the arithmetic takes it (text that is no number counts as 0); with
// a second argument the integer the remainder uses.
void jetDivisor(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // With two arguments the divisor is tested as the integer the remainder uses, so 0.5 counts as
    // 0 and is refused; with one it is tested as a real, so 0.5 passes.
    const bool zero = argc > 1 ? sqlite3_value_int64(v) == 0 : sqlite3_value_double(v) == 0.0;
    if (zero) {
        sqlite3_result_error(ctx, kDivisionByZero, -1);
        return;
    }
    // The value itself is returned, not a converted number, so the division still sees the
    // operand's own type.
    sqlite3_result_value(ctx, v);
}

// A value written to a text column of at most n characters; anything longer is refused.
void jetText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (sqlite3_value_type(v) != SQLITE_NULL) {
        const sqlite3_int64 limit = sqlite3_value_int64(argv[1]);
        // UTF-8 never has fewer bytes than characters, so text whose byte count fits the limit
        // needs no counting.
        const int bytes = sqlite3_value_bytes(v); // of its text form
        if (bytes > limit) {
            // Characters, not bytes: a byte that continues a character does not count.
            const auto *p = sqlite3_value_text(v);
            sqlite3_int64 chars = 0;
            // Counting stops once it passes the limit, since one character over is enough to
            // refuse. With limit 2, "äö" is 4 bytes but 2 characters and passes.
            for (int i = 0; i < bytes && chars <= limit; ++i)
                chars += (p[i] & 0xC0) != 0x80;
            if (chars > limit) {
                sqlite3_result_error(ctx, kTooLong, -1);
                return;
            }
        }
    }
    sqlite3_result_value(ctx, v);
}

void jetNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Workstation local time in the text form dates are stored in; the function is registered
    // non-deterministic, so SQLite does not treat it as a constant.
    resultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void jetDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void jetTime(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")));
}

QDate dateOf(sqlite3_value *v)
{
    // Only the first ten characters are parsed, so a time part is ignored; text that does not
    // parse gives an invalid date.
    const QString s = normalizeDateText(textOf(v));
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

template <int Part>
void jetDatePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDate d = dateOf(argv[0]);
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    // Part 0, 1 and 2 select year, month and day; a value that yields no valid date gives null.
    sqlite3_result_int(ctx, Part == 0 ? d.year() : Part == 1 ? d.month() : d.day());
}

// format(value, pattern) for the patterns the system uses: date patterns (yyyy, mm, dd,
// hh, nn, ss) and number patterns ("0", "0.00", "#,##0.00").
void jetFormat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString pattern = argc > 1 ? textOf(argv[1]) : QString();
    // With no pattern, the value's plain text is returned.
    if (pattern.isEmpty()) {
        resultText(ctx, textOf(argv[0]));
        return;
    }
    const QString lower = pattern.toLower();
    // Any of y, d, m, h, n or s, in either case, makes it a date pattern; all other patterns are
    // number patterns.
    if (lower.contains(u'y') || lower.contains(u'd') || lower.contains(u'm') || lower.contains(u'h')
        || lower.contains(u'n') || lower.contains(u's')) {
        const QString text = normalizeDateText(textOf(argv[0]));
        // A full date-time is tried first, then a bare date at midnight; a value that is neither
        // comes back as its own text.
        QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        if (!dt.isValid()) {
            resultText(ctx, textOf(argv[0]));
            return;
        }
        // Jet: m is month, n is minute (m after h is minute too).
        QString qt;
        // Rewrites the lower-cased Jet pattern as a Qt one, for example "yyyy-mm-dd hh:nn:ss"
        // becomes "yyyy-MM-dd HH:mm:ss".
        for (int i = 0; i < lower.size(); ++i) {
            const QChar c = lower[i];
            if (c == u'm') {
                const bool minute = qt.endsWith(u'H') || qt.endsWith(QLatin1String("H:"));
                qt += minute ? u'm' : u'M';
            } else if (c == u'n') {
                qt += u'm';
            } else if (c == u'h') {
                qt += u'H';
            } else {
                qt += c;
            }
        }
        resultText(ctx, dt.toString(qt));
        return;
    }
    double d = 0;
    if (!numberOf(argv[0], d)) {
        resultText(ctx, textOf(argv[0]));
        return;
    }
    // Only the pattern's first ;-section counts. Decimals are the characters after its dot, so
    // "#,##0.00" gives 2 and "0" gives 0.
    const QString first = pattern.section(u';', 0, 0);
    const int dot = first.indexOf(u'.');
    const int decimals = dot < 0 ? 0 : int(first.size() - dot - 1);
    const bool group = first.contains(u',');
    QString s = QString::number(roundDecimal(d, decimals, RoundMode::HalfAwayFromZero), 'f', decimals);
    if (group) {
        const bool neg = s.startsWith(u'-');
        QString digits = neg ? s.mid(1) : s;
        const int p = digits.indexOf(u'.');
        QString ip = p < 0 ? digits : digits.left(p);
        const QString fp = p < 0 ? QString() : digits.mid(p);
        // Commas are inserted every three digits from the right of the integer part, with the sign
        // kept aside: 1234567.891 with "#,##0.00" gives 1,234,567.89.
        for (int i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, u',');
        s = (neg ? QStringLiteral("-") : QString()) + ip + fp;
    }
    resultText(ctx, s);
}

// sum without drift over long ledgers (compensated summation); integers stay exact.
struct SumState {
    // any tells whether a non-null value arrived, so a group of only nulls sums to null. Once real
    // is set the total is sum plus the compensation comp, and it never goes back to isum.
    bool any = false;
    bool real = false;
    qint64 isum = 0;
    double sum = 0;
    double comp = 0;
};

void addReal(SumState &s, double x)
{
    // The low-order bits lost when adding the smaller magnitude to the larger one are collected in
    // comp, which sumFinal adds back.
    const double t = s.sum + x;
    if (std::fabs(s.sum) >= std::fabs(x))
        s.comp += (s.sum - t) + x;
    else
        s.comp += (x - t) + s.sum;
    s.sum = t;
}

void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // SQLite zeroes this state on the first call of each group; the pointer is null only when that
    // allocation fails.
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s)
        return;
    sqlite3_value *v = argv[0];
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_NULL)
        return;
    s->any = true;
    // While every value so far was an integer, the sum is kept exactly in isum.
    if (t == SQLITE_INTEGER && !s->real) {
        const qint64 x = sqlite3_value_int64(v);
        if (!__builtin_add_overflow(s->isum, x, &s->isum))
            return;
        s->real = true;
        addReal(*s, double(x));
        return;
    }
    // The first real value moves the integer total so far into the running sum.
    if (!s->real) {
        s->real = true;
        s->sum = double(s->isum);
    }
    double d = 0;
    // Text that is no number adds 0.
    numberOf(v, d);
    addReal(*s, d);
}

void sumFinal(sqlite3_context *ctx)
{
    // With size 0 this gives null when no step ran, that is, when the group had no rows.
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->any) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!s->real)
        sqlite3_result_int64(ctx, s->isum);
    else
        sqlite3_result_double(ctx, s->sum + s->comp);
}

// Owns a copy made by sqlite3_value_dup, because the argv values are only valid during the step
// call.
struct PickState {
    sqlite3_value *value = nullptr;
};

template <bool Last>
void pickStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *s = static_cast<PickState *>(sqlite3_aggregate_context(ctx, sizeof(PickState)));
    if (!s)
        return;
    // first keeps the first value it sees, and last replaces it on every row. Nulls are kept as
    // values too, so a group whose first row is null has a null first.
    if (s->value && !Last)
        return;
    if (s->value)
        sqlite3_value_free(s->value);
    s->value = sqlite3_value_dup(argv[0]);
}

void pickFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<PickState *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->value) {
        sqlite3_result_null(ctx);
        return;
    }
    // The result takes its own copy, so the duplicate can be freed; clearing the pointer leaves no
    // dangling value in the state.
    sqlite3_result_value(ctx, s->value);
    sqlite3_value_free(s->value);
    s->value = nullptr;
}

} // namespace

SqlError::Cause functionErrorCause(const char *message)
{
    // A null message, or one that does not exactly equal a constant, is a plain statement error.
    if (!message)
        return SqlError::Cause::Statement;
    for (const auto &[text, cause] : {std::pair{kDivisionByZero, SqlError::Cause::DivisionByZero},
                                      std::pair{kOverflow, SqlError::Cause::Overflow},
                                      std::pair{kTooLong, SqlError::Cause::TooLong}})
        if (std::strcmp(message, text) == 0)
            return cause;
    return SqlError::Cause::Statement;
}

void registerJetFunctions(sqlite3 *db)
{
    // Deterministic functions let SQLite reuse results. now, date and time and the first/last
    // aggregates are registered without that flag because their results depend on the clock or on
    // row order.
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct Fn {
        const char *name;
        int args;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
        bool deterministic;
    };
    // A name listed with two argument counts, such as jet_round, jet_format or jet_divisor,
    // becomes two registrations that share one function, which reads argc.
    const Fn fns[] = {
        {"jet_cur", 1, jetCur, true},     {"jet_bit", 1, jetBit, true},      {"jet_concat", -1, jetConcat, true},
        {"jet_str", 1, jetStr, true},     {"jet_val", 1, jetVal, true},      {"jet_right", 2, jetRight, true},
        {"jet_round", 1, jetRound, true}, {"jet_round", 2, jetRound, true},  {"jet_int", 1, jetInt, true},
        {"jet_pow", 2, jetPow, true},     {"jet_now", 0, jetNow, false},     {"jet_date", 0, jetDate, false},
        {"jet_time", 0, jetTime, false},  {"jet_year", 1, jetDatePart<0>, true},
        {"jet_month", 1, jetDatePart<1>, true}, {"jet_day", 1, jetDatePart<2>, true},
        {"jet_format", 1, jetFormat, true}, {"jet_format", 2, jetFormat, true},
        {"jet_divisor", 1, jetDivisor, true}, {"jet_divisor", 2, jetDivisor, true},
        {"jet_text", 2, jetText, true},
    };
    for (const Fn &f : fns)
        sqlite3_create_function_v2(db, f.name, f.args, f.deterministic ? det : SQLITE_UTF8, nullptr, f.fn, nullptr,
                                   nullptr, nullptr);
    // Aggregates are registered with no scalar function, only a step and final pair.
    sqlite3_create_function_v2(db, "jet_sum", 1, det, nullptr, nullptr, sumStep, sumFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr, pickStep<false>, pickFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, SQLITE_UTF8, nullptr, nullptr, pickStep<true>, pickFinal, nullptr);
}

} // namespace jxc
