/*
 * Supplies the SQLite dialect for the shared Jet printer. Names go in brackets, parameters are ?n,
 * and text columns and textual comparisons use COLLATE NOCASE. Jet operators and functions map
 * either to SQLite built-ins or to the jet_* functions registered on each connection. Division,
 * integer division and remainder wrap any divisor not known to be nonzero in jet_divisor, so zero
 * is refused instead of yielding null. Money, yes/no and length-limited text values pass through
 * jet_cur, jet_bit and jet_text, whose error messages the connection recognises. The class keeps
 * no state, and makeSqlitePrinter returns a new instance.
 */
#include "db/sql_printer.h"

#include <QHash>

namespace jxc::jet {

namespace {

class SqlitePrinter : public SqlPrinter
{
protected:
    const QStringList &reservedWords() const override
    {
        // The lower-case list is built once and shared by every instance.
        static const QStringList words = QStringLiteral(
            "order group index key select table values default check references limit offset "
            "transaction temp to from where set case when")
            .split(u' ', Qt::SkipEmptyParts);
        return words;
    }

    QString quoteName(const QString &n) const override
    {
        // Brackets, not double quotes: SQLite takes an unknown "name" for a text literal.
        return u'[' + n + u']';
    }

    QString parameter(int position) const override
    {
        // Explicit numbers such as ?3 let the base class's numbering of lifted literals and caller
        // parameters decide each binding, whatever order they appear in.
        return u'?' + QString::number(position);
    }

    QString boolLiteral(bool value) const override
    {
        // Yes/no values are 1 and 0, matching what jet_bit stores.
        return value ? QStringLiteral("1") : QStringLiteral("0");
    }

    QString columnType(ColumnKind kind, int length) const override
    {
        switch (kind) {
        case ColumnKind::Counter:
            // The counter becomes the rowid alias; AUTOINCREMENT keeps the ids of deleted rows
            // from being reused.
            return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case ColumnKind::Money:
            // MONEY, BIT and VARCHAR get numeric, numeric and text affinity under SQLite's
            // type-name rules. The VARCHAR length is not enforced, which is why textLimit wraps
            // written values in jet_text.
            return QStringLiteral("MONEY");
        case ColumnKind::Bit:
            return QStringLiteral("BIT DEFAULT 0");
        case ColumnKind::Integer:
            return QStringLiteral("INTEGER");
        case ColumnKind::Text:
            return (length > 0 ? QStringLiteral("VARCHAR(%1)").arg(length) : QStringLiteral("TEXT"))
                + QStringLiteral(" COLLATE NOCASE");
        case ColumnKind::Real:
            return QStringLiteral("REAL");
        case ColumnKind::DateTime:
            return QStringLiteral("TEXT");
        case ColumnKind::Decimal:
            return QStringLiteral("NUMERIC");
        }
        return {};
    }

    QString limitedUnionMember(const QString &core) const override
    {
        // SQLite takes no limit inside a compound select but in a sub-select
        return QStringLiteral("SELECT * FROM (") + core + u')';
    }

    QString derivedTableAlias(int) const override
    {
        // SQLite accepts an unaliased sub-select in from, so no alias is added.
        return {};
    }

    QString concat(const QStringList &operands) const override
    {
        return QStringLiteral("jet_concat(") + operands.join(u',') + u')';
    }

    QString textPlus(const QString &l, const QString &r) const override
    {
        // || already gives null when either side is null.
        return u'(' + l + QStringLiteral(" || ") + r + u')';
    }

    // SQLite gives null for a divisor of zero; jet_divisor refuses it first.
    QString divide(const QString &l, const QString &r, bool nonZero) const override
    {
        // Multiplying by 1.0 forces real division, so 7/2 gives 3.5 instead of SQLite's integer 3.
        return QStringLiteral("(1.0*") + l + u'/' + (nonZero ? r : QStringLiteral("jet_divisor(") + r + u')') + u')';
    }

    QString integerDivide(const QString &l, const QString &r, bool nonZero) const override
    {
        const QString divisor = QStringLiteral("CAST(jet_round(%1) AS INTEGER)").arg(r);
        return QStringLiteral("(CAST(jet_round(%1) AS INTEGER)/%2)")
            .arg(l, nonZero ? divisor : QStringLiteral("jet_divisor(") + divisor + u')');
    }

    QString modulo(const QString &l, const QString &r, bool nonZero) const override
    {
        // The extra argument 1 makes jet_divisor test the integer that % uses, so 5 mod 0.5 is
        // refused instead of yielding null.
        return u'(' + l + QStringLiteral(" % ") + (nonZero ? r : QStringLiteral("jet_divisor(") + r + QStringLiteral(",1)"))
            + u')';
    }

    QString textLimit(const QString &value, int length) const override
    {
        return QStringLiteral("jet_text(%1,%2)").arg(value).arg(length);
    }

    QString power(const QString &l, const QString &r) const override
    {
        return QStringLiteral("jet_pow(%1,%2)").arg(l, r);
    }

    QString like(const QString &l, bool negated, const QString &r) const override
    {
        // SQLite's like already ignores case
        return u'(' + l + (negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) + r + u')';
    }

    QString operation(const QString &l, const QString &op, const QString &r, bool textual) const override
    {
        // A trailing COLLATE NOCASE makes the comparison ignore ASCII case; numbers are compared
        // without it.
        return u'(' + l + op + r + (textual ? QStringLiteral(" COLLATE NOCASE") : QString()) + u')';
    }

    QString inListValue(const QString &value, bool textual) const override
    {
        return textual ? value + QStringLiteral(" COLLATE NOCASE") : value;
    }

    QString storageCast(const QString &kind, const QString &value) const override
    {
        // Any kind other than "money" gets jet_bit.
        return (kind == u"money" ? QStringLiteral("jet_cur(") : QStringLiteral("jet_bit(")) + value + u')';
    }

    const QHash<QString, const char *> &functionForms() const override
    {
        // jet_* are registered on every connection (sqlite_functions.cpp)
        static const QHash<QString, const char *> forms = {
            {QStringLiteral("iif"), "(CASE WHEN %1 THEN %2 ELSE %3 END)"},
            {QStringLiteral("sum"), "jet_sum(%d%1)"},
            {QStringLiteral("count"), "count(%d%1)"},
            {QStringLiteral("max"), "max(%d%1)"},
            {QStringLiteral("min"), "min(%d%1)"},
            {QStringLiteral("avg"), "avg(%d%1)"},
            {QStringLiteral("first"), "jet_first(%1)"},
            {QStringLiteral("last"), "jet_last(%1)"},
            {QStringLiteral("len"), "length(%1)"},
            {QStringLiteral("left"), "substr(%1,1,%2)"},
            {QStringLiteral("right"), "jet_right(%1,%2)"},
            {QStringLiteral("mid"), "substr(%*)"},
            {QStringLiteral("abs"), "abs(%1)"},
            {QStringLiteral("round"), "jet_round(%*)"},
            {QStringLiteral("isnull"), "(%1 IS NULL)"},
            {QStringLiteral("nz/1"), "ifnull(%1,'')"},
            {QStringLiteral("nz/2"), "ifnull(%1,%2)"},
            {QStringLiteral("format"), "jet_format(%*)"},
            {QStringLiteral("now"), "jet_now()"},
            {QStringLiteral("date"), "jet_date()"},
            {QStringLiteral("time"), "jet_time()"},
            {QStringLiteral("year"), "jet_year(%1)"},
            {QStringLiteral("month"), "jet_month(%1)"},
            {QStringLiteral("day"), "jet_day(%1)"},
            {QStringLiteral("cstr"), "jet_str(%1)"},
            {QStringLiteral("str"), "jet_str(%1)"},
            {QStringLiteral("val"), "jet_val(%1)"},
            {QStringLiteral("cdbl"), "jet_val(%1)"},
            {QStringLiteral("csng"), "jet_val(%1)"},
            {QStringLiteral("ccur"), "jet_cur(jet_val(%1))"},
            {QStringLiteral("cint"), "CAST(jet_round(jet_val(%1)) AS INTEGER)"},
            {QStringLiteral("clng"), "CAST(jet_round(jet_val(%1)) AS INTEGER)"},
            {QStringLiteral("int"), "jet_int(%1)"},
            {QStringLiteral("fix"), "CAST(%1 AS INTEGER)"},
            {QStringLiteral("trim"), "trim(%1)"},
            {QStringLiteral("ltrim"), "ltrim(%1)"},
            {QStringLiteral("rtrim"), "rtrim(%1)"},
            {QStringLiteral("ucase"), "upper(%1)"},
            {QStringLiteral("lcase"), "lower(%1)"},
            {QStringLiteral("instr"), "instr(%*)"},
            {QStringLiteral("replace"), "replace(%*)"},
        };
        return forms;
    }
};

} // namespace

std::unique_ptr<SqlPrinter> makeSqlitePrinter()
{
    return std::make_unique<SqlitePrinter>();
}

} // namespace jxc::jet
