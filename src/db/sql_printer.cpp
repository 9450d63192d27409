/*
 * Prints a parsed Jet statement tree (Statement, Select, TableRef, Expr) as SQL text for a target
 * engine. print is the entry point: it resets the per-statement state (lifted-parameter count,
 * derived-table counter, alias rename) and dispatches by statement kind, and select, tableRef and
 * expr then recurse into one another, each under a NestingGuard on m_depth. Spellings that differ
 * by target, such as name quoting, parameters, column types, division, concatenation and function
 * forms, are taken from helper members like quoteName, parameter, columnType, divide, concat and
 * functionForms, so this code fixes only the shared shape of the output. Constructs it cannot
 * print are thrown as SqlError.
 */
#include "db/sql_printer.h"

#include "db/jet_lexer.h"
#include "db/number_text.h"
#include "db/sql_error.h"

#include <QRegularExpression>

#include <functional>

namespace jxc::jet {

namespace {
QString join(const QStringList &parts, const char *sep)
{
    return parts.join(QLatin1String(sep));
}
} // namespace

// Plain % form; the divisor flag is ignored here, so a zero divisor is left to the engine.
QString SqlPrinter::modulo(const QString &l, const QString &r, bool) const
{
    return u'(' + l + QStringLiteral(" % ") + r + u')';
}

// Single quotes are doubled inside the literal, e.g. O'Neil prints as 'O''Neil'.
QString SqlPrinter::quoteText(const QString &s)
{
    QString out = s;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

// A name stays bare only when it is a plain identifier and, lowercased, not in reservedWords();
// e.g. Qty stays Qty, while Order or a name with a space or a Chinese character goes through
// quoteName.
QString SqlPrinter::name(const QString &n) const
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(n).hasMatch() && !reservedWords().contains(n.toLower()))
        return n;
    return quoteName(n);
}

// A qualifier equal, ignoring case, to the alias recorded by print for UPDATE or DELETE is
// replaced by the table name, because those statements are printed without their alias.
QString SqlPrinter::column(const Expr &e) const
{
    if (e.qualifier.isEmpty())
        return name(e.text);
    QString q = e.qualifier;
    if (!m_renameFrom.isEmpty() && q.compare(m_renameFrom, Qt::CaseInsensitive) == 0)
        q = m_renameTo;
    return name(q) + u'.' + name(e.text);
}

// A value counts as text when it is a string or date literal, an S or D parameter, or the result
// of &; the flag picks text handling for +, IN lists and comparisons.
bool SqlPrinter::isTextValue(const Expr &e)
{
    return e.kind == Expr::Kind::String || e.kind == Expr::Kind::Date
        || (e.kind == Expr::Kind::Param && (e.paramKind == 'S' || e.paramKind == 'D'))
        || (e.kind == Expr::Kind::Binary && e.op == u"&");
}

// liftedCount is the number of parameters placed before the statement's own ? parameters; expr
// numbers those after it.
QString SqlPrinter::print(const Statement &st, int liftedCount)
{
    m_lifted = liftedCount;
    m_derivedTables = 0;
    m_renameFrom.clear();
    m_renameTo.clear();
    switch (st.kind) {
    case Statement::Kind::Select:
        // Jet's SELECT ... INTO becomes CREATE TABLE ... AS over the same select.
        if (!st.select->into.isEmpty())
            return QStringLiteral("CREATE TABLE ") + name(st.select->into) + QStringLiteral(" AS ") + select(*st.select);
        return select(*st.select);
    case Statement::Kind::Insert: {
        QString out = QStringLiteral("INSERT INTO ") + name(st.table);
        if (!st.columns.empty()) {
            QStringList cols;
            for (const QString &c : st.columns)
                cols << name(c);
            out += QStringLiteral(" (") + join(cols, ",") + u')';
        }
        if (st.select)
            return out + u' ' + select(*st.select);
        QStringList rows;
        for (const auto &row : st.values) {
            QStringList vals;
            for (const auto &v : row)
                vals << expr(*v);
            rows << u'(' + join(vals, ",") + u')';
        }
        return out + QStringLiteral(" VALUES ") + join(rows, ",");
    }
    case Statement::Kind::Update: {
        // The alias becomes a rename for column(), since the printed UPDATE names only the table.
        if (!st.tableAlias.isEmpty()) {
            m_renameFrom = st.tableAlias;
            m_renameTo = st.table;
        }
        QStringList sets;
        for (const auto &[col, value] : st.assignments)
            sets << name(col) + u'=' + expr(*value);
        QString out = QStringLiteral("UPDATE ") + name(st.table) + QStringLiteral(" SET ") + join(sets, ",");
        if (st.where)
            out += QStringLiteral(" WHERE ") + expr(*st.where);
        return out;
    }
    case Statement::Kind::Delete: {
        if (!st.tableAlias.isEmpty()) {
            m_renameFrom = st.tableAlias;
            m_renameTo = st.table;
        }
        QString out = QStringLiteral("DELETE FROM ") + name(st.table);
        if (st.where)
            out += QStringLiteral(" WHERE ") + expr(*st.where);
        return out;
    }
    case Statement::Kind::CreateTable:
        return createTable(st);
    case Statement::Kind::DropTable:
        return QStringLiteral("DROP TABLE ") + name(st.table);
    case Statement::Kind::CreateIndex: {
        QStringList cols;
        for (const QString &c : st.columns)
            cols << name(c);
        return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
            .arg(st.unique ? QStringLiteral("UNIQUE ") : QString(), name(st.indexName), name(st.table), join(cols, ","));
    }
    case Statement::Kind::DropIndex:
        return QStringLiteral("DROP INDEX ") + name(st.indexName);
    case Statement::Kind::AlterAdd: {
        // The printed ADD COLUMN carries one column, so any other count is refused.
        if (st.columnDefs.size() != 1)
            throw SqlError(QStringLiteral("不支持的 SQL 结构: alter table adding %1 columns").arg(st.columnDefs.size()));
        // A fresh flag lets the column's own primaryKey decide whether PRIMARY KEY is added.
        bool haveKey = false;
        return QStringLiteral("ALTER TABLE ") + name(st.table) + QStringLiteral(" ADD COLUMN ")
            + columnDefinition(st.columnDefs.front(), st.columnDefs.front().primaryKey, haveKey);
    }
    }
    // Reached only for a kind that none of the cases above handles; yields empty text.
    return {};
}

// Type names are compared exactly as stored in the tree, and haveKey is shared by all columns of
// one table. A counter takes the key role without PRIMARY KEY being appended; if a key was already
// given, it throws instead. After a counter, a later key column gets no PRIMARY KEY either, since
// haveKey is set. Example: a key column, then a counter, throws; a counter, then a key column,
// prints no PRIMARY KEY.
QString SqlPrinter::columnDefinition(const ColumnDef &c, bool key, bool &haveKey) const
{
    const QString &ty = c.type;
    ColumnKind kind;
    if (ty == u"counter" || ty == u"autoincrement" || ty == u"identity")
        kind = ColumnKind::Counter;
    else if (ty == u"money" || ty == u"currency")
        kind = ColumnKind::Money;
    else if (ty == u"bit" || ty == u"yesno" || ty == u"logical" || ty == u"boolean")
        kind = ColumnKind::Bit;
    else if (ty == u"int" || ty == u"integer" || ty == u"long" || ty == u"smallint" || ty == u"short" || ty == u"byte"
             || ty == u"tinyint")
        kind = ColumnKind::Integer;
    else if (ty == u"varchar" || ty == u"nvarchar" || ty == u"char" || ty == u"nchar" || ty == u"text" || ty == u"memo"
             || ty == u"longtext" || ty == u"string")
        kind = ColumnKind::Text;
    else if (ty == u"double" || ty == u"float" || ty == u"real" || ty == u"single")
        kind = ColumnKind::Real;
    else if (ty == u"datetime" || ty == u"date")
        kind = ColumnKind::DateTime;
    else if (ty == u"decimal" || ty == u"numeric")
        kind = ColumnKind::Decimal;
    else
        throw SqlError(QStringLiteral("不支持的 SQL 结构: column type %1").arg(ty));
    // The length only matters where columnType uses it, for example for text columns.
    QString t = columnType(kind, c.length);
    if (kind == ColumnKind::Counter) {
        // the counter is the key of its table
        if (haveKey)
            throw SqlError(QStringLiteral("不支持的 SQL 结构: a second key column %1").arg(c.name));
        haveKey = true;
        key = false;
    }
    if (c.notNull)
        t += QStringLiteral(" NOT NULL");
    if (key && !haveKey) {
        t += QStringLiteral(" PRIMARY KEY");
        haveKey = true;
    }
    return name(c.name) + u' ' + t;
}

// A column is a key by its own flag or by matching the table-level key name, ignoring case; the
// shared haveKey lets only the first key column or counter get the key.
QString SqlPrinter::createTable(const Statement &st)
{
    QStringList defs;
    bool haveKey = false;
    for (const ColumnDef &c : st.columnDefs) {
        const bool key = c.primaryKey
            || (!st.primaryKeyColumn.isEmpty() && st.primaryKeyColumn.compare(c.name, Qt::CaseInsensitive) == 0);
        defs << columnDefinition(c, key, haveKey);
    }
    return QStringLiteral("CREATE TABLE ") + name(st.table) + QStringLiteral(" (") + join(defs, ",") + u')';
}

// Union members are printed in chain order with their own ORDER BY left out; the first member's
// ORDER BY is then applied once to the whole union.
QString SqlPrinter::select(const Select &s)
{
    NestingGuard guard(m_depth, QString());
    if (!s.unionNext)
        return selectCore(s, false);
    QString out;
    for (const Select *m = &s; m; m = m->unionNext.get()) {
        out += selectCore(*m, true);
        if (m->unionNext)
            out += m->unionAll ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
    }
    if (!s.orderBy.empty()) {
        // A union is sorted by its result columns: drop qualifiers.
        QStringList items;
        for (const auto &o : s.orderBy) {
            QString term;
            if (o.expr->kind == Expr::Kind::Column)
                term = name(o.expr->text);
            else
                term = expr(*o.expr);
            items << term + (o.desc ? QStringLiteral(" DESC") : QString());
        }
        out += QStringLiteral(" ORDER BY ") + join(items, ",");
    }
    return out;
}

// Clauses come out in SQL order, with Jet's TOP turned into a trailing LIMIT; a union member that
// has a TOP is wrapped by limitedUnionMember, because a bare LIMIT inside a union would apply to
// the whole union.
QString SqlPrinter::selectCore(const Select &s, bool asUnionMember)
{
    QStringList items;
    for (const auto &item : s.items) {
        QString t = expr(*item.expr);
        if (!item.alias.isEmpty())
            t += QStringLiteral(" AS ") + name(item.alias);
        items << t;
    }
    QString out = QStringLiteral("SELECT ");
    if (s.distinct)
        out += QStringLiteral("DISTINCT ");
    out += join(items, ",");
    if (!s.from.empty()) {
        QStringList from;
        for (const auto &t : s.from)
            from << tableRef(*t);
        out += QStringLiteral(" FROM ") + join(from, ",");
    }
    if (s.where)
        out += QStringLiteral(" WHERE ") + expr(*s.where);
    if (!s.groupBy.empty()) {
        QStringList g;
        for (const auto &e : s.groupBy)
            g << expr(*e);
        out += QStringLiteral(" GROUP BY ") + join(g, ",");
    }
    if (s.having)
        out += QStringLiteral(" HAVING ") + expr(*s.having);
    if (!asUnionMember && !s.orderBy.empty()) {
        QStringList o;
        for (const auto &item : s.orderBy)
            o << expr(*item.expr) + (item.desc ? QStringLiteral(" DESC") : QString());
        out += QStringLiteral(" ORDER BY ") + join(o, ",");
    }
    if (s.top)
        out += QStringLiteral(" LIMIT ") + expr(*s.top);
    if (asUnionMember && s.top)
        out = limitedUnionMember(out);
    return out;
}

// A join prints as left, join type, right, ON condition; anything but left becomes INNER JOIN, and
// right joins throw.
QString SqlPrinter::tableRef(const TableRef &t)
{
    NestingGuard guard(m_depth, QString());
    QString out;
    switch (t.kind) {
    case TableRef::Kind::Table:
        out = name(t.name);
        break;
    case TableRef::Kind::Subquery:
        out = u'(' + select(*t.select) + u')';
        if (t.alias.isEmpty())
            out += derivedTableAlias(++m_derivedTables);
        break;
    case TableRef::Kind::Join: {
        QString type = t.joinType == u"left" ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" INNER JOIN ");
        if (t.joinType == u"right")
            throw SqlError(QStringLiteral("不支持的 SQL 结构: right join"));
        out = tableRef(*t.left) + type + tableRef(*t.right) + QStringLiteral(" ON ") + expr(*t.on);
        if (t.parenthesized)
            out = u'(' + out + u')';
        break;
    }
    }
    if (!t.alias.isEmpty())
        out += u' ' + name(t.alias);
    return out;
}

// Terms [lo, hi) of an and/or node, grouped in halves: the target's parser nests a flat
// chain to the left and has a depth limit of its own, halves keep its tree shallow.
void SqlPrinter::junction(QString &out, const Expr &e, size_t lo, size_t hi)
{
    if (hi - lo == 1) {
        out += expr(*e.children[lo]);
        return;
    }
    // Splitting at the midpoint nests by halves: four terms a,b,c,d print as ((a AND b) AND (c AND
    // d)), three as (a AND (b AND c)).
    const size_t mid = lo + (hi - lo) / 2;
    out += u'(';
    junction(out, e, lo, mid);
    out += e.op == u"and" ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    junction(out, e, mid, hi);
    out += u')';
}

QString SqlPrinter::expr(const Expr &e)
{
    NestingGuard guard(m_depth, QString());
    switch (e.kind) {
    case Expr::Kind::Null:
        return QStringLiteral("NULL");
    case Expr::Kind::Bool:
        // Only the text 1 is true; any other Bool text prints as false.
        return boolLiteral(e.text == u"1");
    case Expr::Kind::Number:
        return e.text;
    case Expr::Kind::String:
        return quoteText(e.text);
    case Expr::Kind::Date:
        return quoteText(normalizeDateText(e.text));
    case Expr::Kind::Param:
        // Positional ? parameters come after the lifted ones, so with two lifted and index 0 this
        // prints parameter 3; other parameters use index + 1.
        return parameter(e.paramKind == '?' ? m_lifted + e.index + 1 : e.index + 1);
    case Expr::Kind::Column:
        return column(e);
    case Expr::Kind::Star:
        if (e.qualifier.isEmpty())
            return QStringLiteral("*");
        return name(e.qualifier) + QStringLiteral(".*");
    case Expr::Kind::Unary:
        if (e.op == u"not")
            return QStringLiteral("(NOT ") + expr(*e.children[0]) + u')';
        // Other unary operators are prefixed with no space, e.g. - on x gives (-x).
        return u'(' + e.op + expr(*e.children[0]) + u')';
    case Expr::Kind::Binary:
        return binary(e);
    case Expr::Kind::Function:
        return function(e);
    case Expr::Kind::IsNull:
        return u'(' + expr(*e.children[0]) + (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
    case Expr::Kind::Between:
        return u'(' + expr(*e.children[0]) + (e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN "))
            + expr(*e.children[1]) + QStringLiteral(" AND ") + expr(*e.children[2]) + u')';
    case Expr::Kind::InList: {
        QStringList items;
        // One text item in the list makes the whole list text, and inListValue then adjusts the
        // tested value to match.
        bool text = false;
        for (size_t i = 1; i < e.children.size(); ++i) {
            items << expr(*e.children[i]);
            text |= isTextValue(*e.children[i]);
        }
        return u'(' + inListValue(expr(*e.children[0]), text)
            + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + join(items, ",") + QStringLiteral("))");
    }
    case Expr::Kind::InSelect:
        return u'(' + expr(*e.children[0]) + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
            + select(*e.select) + QStringLiteral("))");
    case Expr::Kind::Exists:
        return (e.negated ? QStringLiteral("(NOT EXISTS (") : QStringLiteral("(EXISTS (")) + select(*e.select)
            + QStringLiteral("))");
    case Expr::Kind::Subquery:
        return u'(' + select(*e.select) + u')';
    case Expr::Kind::Case: {
        QString out = QStringLiteral("CASE");
        size_t i = 0;
        if (e.hasOperand)
            out += u' ' + expr(*e.children[i++]);
        // The trailing ELSE child is kept out of the WHEN/THEN pairs; with an operand, two pairs
        // and an else there are six children, pairsEnd is 5, the pairs are children 1–2 and 3–4,
        // and child 5 is the ELSE.
        const size_t pairsEnd = e.children.size() - (e.hasElse ? 1 : 0);
        for (; i + 1 < pairsEnd + 1 && i < pairsEnd; i += 2)
            out += QStringLiteral(" WHEN ") + expr(*e.children[i]) + QStringLiteral(" THEN ") + expr(*e.children[i + 1]);
        if (e.hasElse)
            out += QStringLiteral(" ELSE ") + expr(*e.children.back());
        return out + QStringLiteral(" END");
    }
    case Expr::Kind::StorageCast:
        // A text cast keeps its length in index and goes through textLimit; every other cast goes
        // by its type name.
        if (e.text == u"text")
            return textLimit(expr(*e.children[0]), e.index);
        return storageCast(e.text, expr(*e.children[0]));
    }
    return {};
}

QString SqlPrinter::binary(const Expr &e)
{
    // junction adds no parentheses around a single term, so a one-child and/or is wrapped here.
    if (e.op == u"and" || e.op == u"or") {
        QString out;
        junction(out, e, 0, e.children.size());
        return e.children.size() == 1 ? u'(' + out + u')' : out;
    }
    const Expr &l = *e.children[0];
    const Expr &r = *e.children[1];
    const QString &op = e.op;
    if (op == u"&") {
        // a & b & c is one join of all operands
        QStringList args;
        // Flattening turns (a & b) & c into one concat call with the three arguments a, b and c
        // instead of nested calls.
        std::function<void(const Expr &)> walk = [&](const Expr &x) {
            if (x.kind == Expr::Kind::Binary && x.op == u"&") {
                walk(*x.children[0]);
                walk(*x.children[1]);
            } else {
                args << expr(x);
            }
        };
        walk(e);
        return concat(args);
    }
    // Jet's + joins text when a side is text (null stays null, unlike &).
    if (op == u"+" && (isTextValue(l) || isTextValue(r)))
        return textPlus(expr(l), expr(r));
    // A divisor written as a number other than zero needs no test (such literals stay in
    // the statement's text, see the translator).
    const bool nonZero = r.kind == Expr::Kind::Number && numberValue(r.text).toDouble() != 0;
    if (op == u"/")
        return divide(expr(l), expr(r), nonZero);
    if (op == u"\\")
        return integerDivide(expr(l), expr(r), nonZero);
    if (op == u"^")
        return power(expr(l), expr(r));
    if (op == u"mod")
        return modulo(expr(l), expr(r), nonZero);
    if (op == u"like" || op == u"not like")
        return like(expr(l), op != u"like", expr(r));
    // Everything else is printed by operation, which also receives whether either side is text.
    return operation(expr(l), op, expr(r), isTextValue(l) || isTextValue(r));
}

QString SqlPrinter::function(const Expr &e)
{
    const QString &f = e.text;
    const int n = int(e.children.size());
    // Arguments each Jet function takes, whatever the target.
    struct Arity {
        const char *name;
        int min, max;
    };
    static const Arity arities[] = {
        {"iif", 3, 3},   {"sum", 1, 1},   {"count", 1, 1},  {"max", 1, 1},    {"min", 1, 1},     {"avg", 1, 1},
        {"first", 1, 1}, {"last", 1, 1},  {"len", 1, 1},    {"left", 2, 2},   {"right", 2, 2},   {"mid", 2, 3},
        {"abs", 1, 1},   {"round", 1, 2}, {"isnull", 1, 1}, {"nz", 1, 2},     {"format", 1, 2},  {"now", 0, 0},
        {"date", 0, 0},  {"time", 0, 0},  {"year", 1, 1},   {"month", 1, 1},  {"day", 1, 1},     {"cstr", 1, 1},
        {"str", 1, 1},   {"val", 1, 1},   {"cdbl", 1, 1},   {"csng", 1, 1},   {"ccur", 1, 1},    {"cint", 1, 1},
        {"clng", 1, 1},  {"int", 1, 1},   {"fix", 1, 1},    {"trim", 1, 1},   {"ltrim", 1, 1},   {"rtrim", 1, 1},
        {"ucase", 1, 1}, {"lcase", 1, 1}, {"instr", 2, 2},  {"replace", 3, 3},
    };
    const Arity *arity = nullptr;
    // Without a break the last matching entry wins; the names in the table are distinct, so there
    // is at most one match.
    for (const Arity &a : arities)
        if (f == QLatin1String(a.name))
            arity = &a;
    if (!arity)
        throw SqlError(QStringLiteral("不支持的 SQL 函数: %1").arg(f));
    if (n < arity->min || n > arity->max)
        throw SqlError(QStringLiteral("函数 %1 的参数个数不对").arg(f));
    const QHash<QString, const char *> &forms = functionForms();
    // A form keyed by name and count, such as mid/3, takes precedence over the form keyed by the
    // name alone; a null result means the function has no form for this target.
    const char *form = forms.value(f + u'/' + QString::number(n), forms.value(f));
    if (!form)
        throw SqlError(QStringLiteral("不支持的 SQL 函数: %1").arg(f));
    QStringList args;
    for (const auto &c : e.children)
        args << expr(*c);
    QString out;
    // In the form, %* expands to all arguments, %d to DISTINCT when the call has it, and %1 to %9
    // to the matching argument, so a form f(%2,%1) with arguments a and b gives f(b,a). A trailing
    // % is copied as is, and so is any other pair, including an argument number past the count,
    // e.g. %3 with two arguments.
    for (const char *p = form; *p; ++p) {
        if (*p != '%' || !p[1]) {
            out += QLatin1Char(*p);
            continue;
        }
        const char k = *++p;
        if (k == '*')
            out += join(args, ",");
        else if (k == 'd')
            out += e.distinct ? QStringLiteral("DISTINCT ") : QString();
        else if (k >= '1' && k <= '9' && k - '1' < n)
            out += args[k - '1'];
        else
            out += QLatin1String(p - 1, 2);
    }
    return out;
}

} // namespace jxc::jet
