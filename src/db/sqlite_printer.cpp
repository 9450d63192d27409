#include "db/sql_printer.h"

#include <QHash>
#include <QRegularExpression>

namespace jxc::jet {

QString SqlitePrinter::name(const QString &n) const
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QStringList keywords = {
        QStringLiteral("order"), QStringLiteral("group"), QStringLiteral("index"), QStringLiteral("key"),
        QStringLiteral("select"), QStringLiteral("table"), QStringLiteral("values"), QStringLiteral("default"),
        QStringLiteral("check"), QStringLiteral("references"), QStringLiteral("limit"), QStringLiteral("offset"),
        QStringLiteral("transaction"), QStringLiteral("temp"), QStringLiteral("to"), QStringLiteral("from"),
        QStringLiteral("where"), QStringLiteral("set"), QStringLiteral("case"), QStringLiteral("when")};
    if (plain.match(n).hasMatch() && !keywords.contains(n.toLower()))
        return n;
    // Brackets, not double quotes: SQLite takes an unknown "name" for a text literal.
    return u'[' + n + u']';
}

QString SqlitePrinter::parameter(int position) const
{
    return u'?' + QString::number(position);
}

QString SqlitePrinter::boolLiteral(bool value) const
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString SqlitePrinter::columnType(ColumnKind kind, int length) const
{
    switch (kind) {
    case ColumnKind::Counter:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColumnKind::Money:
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

QString SqlitePrinter::limitedUnionMember(const QString &core) const
{
    // SQLite takes no limit inside a compound select but in a sub-select
    return QStringLiteral("SELECT * FROM (") + core + u')';
}

QString SqlitePrinter::derivedTableAlias(int) const
{
    return {};
}

QString SqlitePrinter::concat(const QStringList &operands) const
{
    return QStringLiteral("jet_concat(") + operands.join(u',') + u')';
}

QString SqlitePrinter::textPlus(const QString &l, const QString &r) const
{
    return u'(' + l + QStringLiteral(" || ") + r + u')';
}

QString SqlitePrinter::divide(const QString &l, const QString &r) const
{
    return QStringLiteral("(1.0*") + l + u'/' + r + u')';
}

QString SqlitePrinter::integerDivide(const QString &l, const QString &r) const
{
    return QStringLiteral("(CAST(jet_round(%1) AS INTEGER)/CAST(jet_round(%2) AS INTEGER))").arg(l, r);
}

QString SqlitePrinter::power(const QString &l, const QString &r) const
{
    return QStringLiteral("jet_pow(%1,%2)").arg(l, r);
}

QString SqlitePrinter::like(const QString &l, bool negated, const QString &r) const
{
    // SQLite's like already ignores case
    return u'(' + l + (negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) + r + u')';
}

QString SqlitePrinter::operation(const QString &l, const QString &op, const QString &r, bool textual) const
{
    return u'(' + l + op + r + (textual ? QStringLiteral(" COLLATE NOCASE") : QString()) + u')';
}

QString SqlitePrinter::inListValue(const QString &value, bool textual) const
{
    return textual ? value + QStringLiteral(" COLLATE NOCASE") : value;
}

QString SqlitePrinter::storageCast(const QString &kind, const QString &value) const
{
    return (kind == u"money" ? QStringLiteral("jet_cur(") : QStringLiteral("jet_bit(")) + value + u')';
}

const QHash<QString, const char *> &SqlitePrinter::functionForms() const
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

} // namespace jxc::jet
