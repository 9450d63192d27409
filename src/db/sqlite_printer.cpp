#include "db/sql_printer.h"

#include "db/number_text.h"
#include "db/sql_error.h"

#include <QRegularExpression>

#include <functional>

namespace jxc::jet {

namespace {
QString quoteText(const QString &s)
{
    QString out = s;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

QString join(const QStringList &parts, const char *sep)
{
    return parts.join(QLatin1String(sep));
}
} // namespace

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

QString SqlitePrinter::column(const Expr &e) const
{
    if (e.qualifier.isEmpty())
        return name(e.text);
    QString q = e.qualifier;
    if (!m_renameFrom.isEmpty() && q.compare(m_renameFrom, Qt::CaseInsensitive) == 0)
        q = m_renameTo;
    return name(q) + u'.' + name(e.text);
}

bool SqlitePrinter::isTextValue(const Expr &e)
{
    return e.kind == Expr::Kind::String || e.kind == Expr::Kind::Date
        || (e.kind == Expr::Kind::Param && (e.paramKind == 'S' || e.paramKind == 'D'))
        || (e.kind == Expr::Kind::Binary && e.op == u"&");
}

QString SqlitePrinter::print(const Statement &st, int liftedCount)
{
    m_lifted = liftedCount;
    m_renameFrom.clear();
    m_renameTo.clear();
    switch (st.kind) {
    case Statement::Kind::Select:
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
        Statement tmp;
        tmp.columnDefs = st.columnDefs;
        const QString def = createTable(tmp);
        // createTable of one column gives "CREATE TABLE  (def)"; keep the column part
        const int open = def.indexOf(u'(');
        return QStringLiteral("ALTER TABLE ") + name(st.table) + QStringLiteral(" ADD COLUMN ")
            + def.mid(open + 1, def.size() - open - 2);
    }
    }
    return {};
}

QString SqlitePrinter::createTable(const Statement &st)
{
    QStringList defs;
    bool havePk = false;
    for (const ColumnDef &c : st.columnDefs) {
        QString t;
        const QString &ty = c.type;
        bool pk = c.primaryKey || (!st.primaryKeyColumn.isEmpty() && st.primaryKeyColumn.compare(c.name, Qt::CaseInsensitive) == 0);
        if (ty == u"counter" || ty == u"autoincrement" || ty == u"identity") {
            t = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
            if (havePk)
                throw SqlError(QStringLiteral("不支持的 SQL 结构: a second key column %1").arg(c.name));
            havePk = true;
            pk = false;
        } else if (ty == u"money" || ty == u"currency") {
            t = QStringLiteral("MONEY");
        } else if (ty == u"bit" || ty == u"yesno" || ty == u"logical" || ty == u"boolean") {
            t = QStringLiteral("BIT DEFAULT 0");
        } else if (ty == u"int" || ty == u"integer" || ty == u"long" || ty == u"smallint" || ty == u"short"
                   || ty == u"byte" || ty == u"tinyint") {
            t = QStringLiteral("INTEGER");
        } else if (ty == u"varchar" || ty == u"nvarchar" || ty == u"char" || ty == u"nchar"
                   || ty == u"text" || ty == u"memo" || ty == u"longtext" || ty == u"string") {
            t = (c.length > 0 ? QStringLiteral("VARCHAR(%1)").arg(c.length) : QStringLiteral("TEXT"))
                + QStringLiteral(" COLLATE NOCASE");
        } else if (ty == u"double" || ty == u"float" || ty == u"real" || ty == u"single") {
            t = QStringLiteral("REAL");
        } else if (ty == u"datetime" || ty == u"date") {
            t = QStringLiteral("TEXT");
        } else if (ty == u"decimal" || ty == u"numeric") {
            t = QStringLiteral("NUMERIC");
        } else {
            throw SqlError(QStringLiteral("不支持的 SQL 结构: column type %1").arg(ty));
        }
        if (c.notNull)
            t += QStringLiteral(" NOT NULL");
        if (pk && !havePk) {
            t += QStringLiteral(" PRIMARY KEY");
            havePk = true;
        }
        defs << name(c.name) + u' ' + t;
    }
    return QStringLiteral("CREATE TABLE ") + name(st.table) + QStringLiteral(" (") + join(defs, ",") + u')';
}

QString SqlitePrinter::select(const Select &s)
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

QString SqlitePrinter::selectCore(const Select &s, bool asUnionMember)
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
    if (asUnionMember && s.top) // a member with its own limit must stand alone in SQLite
        out = QStringLiteral("SELECT * FROM (") + out + u')';
    return out;
}

QString SqlitePrinter::tableRef(const TableRef &t)
{
    NestingGuard guard(m_depth, QString());
    QString out;
    switch (t.kind) {
    case TableRef::Kind::Table:
        out = name(t.name);
        break;
    case TableRef::Kind::Subquery:
        out = u'(' + select(*t.select) + u')';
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
void SqlitePrinter::junction(QString &out, const Expr &e, size_t lo, size_t hi)
{
    if (hi - lo == 1) {
        out += expr(*e.children[lo]);
        return;
    }
    const size_t mid = lo + (hi - lo) / 2;
    out += u'(';
    junction(out, e, lo, mid);
    out += e.op == u"and" ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    junction(out, e, mid, hi);
    out += u')';
}

QString SqlitePrinter::expr(const Expr &e)
{
    NestingGuard guard(m_depth, QString());
    switch (e.kind) {
    case Expr::Kind::Null:
        return QStringLiteral("NULL");
    case Expr::Kind::Bool:
        return e.text;
    case Expr::Kind::Number:
        return e.text;
    case Expr::Kind::String:
        return quoteText(e.text);
    case Expr::Kind::Date:
        return quoteText(normalizeDateText(e.text));
    case Expr::Kind::Param:
        return u'?' + QString::number(e.paramKind == '?' ? m_lifted + e.index + 1 : e.index + 1);
    case Expr::Kind::Column:
        return column(e);
    case Expr::Kind::Star:
        if (e.qualifier.isEmpty())
            return QStringLiteral("*");
        return name(e.qualifier) + QStringLiteral(".*");
    case Expr::Kind::Unary:
        if (e.op == u"not")
            return QStringLiteral("(NOT ") + expr(*e.children[0]) + u')';
        return u'(' + e.op + expr(*e.children[0]) + u')';
    case Expr::Kind::Binary: {
        if (e.op == u"and" || e.op == u"or") {
            QString out;
            junction(out, e, 0, e.children.size());
            return e.children.size() == 1 ? u'(' + out + u')' : out;
        }
        const Expr &l = *e.children[0];
        const Expr &r = *e.children[1];
        const QString &op = e.op;
        if (op == u"&") {
            // flatten a & b & c into one call
            QStringList args;
            std::function<void(const Expr &)> walk = [&](const Expr &x) {
                if (x.kind == Expr::Kind::Binary && x.op == u"&") {
                    walk(*x.children[0]);
                    walk(*x.children[1]);
                } else {
                    args << expr(x);
                }
            };
            walk(e);
            return QStringLiteral("jet_concat(") + join(args, ",") + u')';
        }
        // Jet's + joins text when a side is text (null stays null, unlike &).
        if (op == u"+" && (isTextValue(l) || isTextValue(r)))
            return u'(' + expr(l) + QStringLiteral(" || ") + expr(r) + u')';
        if (op == u"/")
            return QStringLiteral("(1.0*") + expr(l) + u'/' + expr(r) + u')';
        if (op == u"\\")
            return QStringLiteral("(CAST(jet_round(%1) AS INTEGER)/CAST(jet_round(%2) AS INTEGER))").arg(expr(l), expr(r));
        if (op == u"^")
            return QStringLiteral("jet_pow(%1,%2)").arg(expr(l), expr(r));
        if (op == u"mod")
            return u'(' + expr(l) + QStringLiteral(" % ") + expr(r) + u')';
        if (op == u"like" || op == u"not like")
            return u'(' + expr(l) + u' ' + op.toUpper() + u' ' + expr(r) + u')';
        // Jet compares text without regard to case.
        const bool text = isTextValue(l) || isTextValue(r);
        return u'(' + expr(l) + op + expr(r) + (text ? QStringLiteral(" COLLATE NOCASE") : QString()) + u')';
    }
    case Expr::Kind::Function:
        return function(e);
    case Expr::Kind::IsNull:
        return u'(' + expr(*e.children[0]) + (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
    case Expr::Kind::Between:
        return u'(' + expr(*e.children[0]) + (e.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN "))
            + expr(*e.children[1]) + QStringLiteral(" AND ") + expr(*e.children[2]) + u')';
    case Expr::Kind::InList: {
        QStringList items;
        bool text = false;
        for (size_t i = 1; i < e.children.size(); ++i) {
            items << expr(*e.children[i]);
            text |= isTextValue(*e.children[i]);
        }
        return u'(' + expr(*e.children[0]) + (text ? QStringLiteral(" COLLATE NOCASE") : QString())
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
        const size_t pairsEnd = e.children.size() - (e.hasElse ? 1 : 0);
        for (; i + 1 < pairsEnd + 1 && i < pairsEnd; i += 2)
            out += QStringLiteral(" WHEN ") + expr(*e.children[i]) + QStringLiteral(" THEN ") + expr(*e.children[i + 1]);
        if (e.hasElse)
            out += QStringLiteral(" ELSE ") + expr(*e.children.back());
        return out + QStringLiteral(" END");
    }
    case Expr::Kind::StorageCast:
        return (e.text == u"money" ? QStringLiteral("jet_cur(") : QStringLiteral("jet_bit(")) + expr(*e.children[0]) + u')';
    }
    return {};
}

QString SqlitePrinter::function(const Expr &e)
{
    const QString &f = e.text;
    const auto n = e.children.size();
    auto arg = [&](size_t i) { return expr(*e.children[i]); };
    auto args = [&]() {
        QStringList a;
        for (const auto &c : e.children)
            a << expr(*c);
        return join(a, ",");
    };
    auto need = [&](size_t lo, size_t hi) {
        if (n < lo || n > hi)
            throw SqlError(QStringLiteral("函数 %1 的参数个数不对").arg(f));
    };
    if (f == u"iif") {
        need(3, 3);
        return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)").arg(arg(0), arg(1), arg(2));
    }
    if (f == u"sum" || f == u"count" || f == u"max" || f == u"min" || f == u"avg") {
        need(1, 1);
        const QString name = f == u"sum" ? QStringLiteral("jet_sum") : f;
        return name + u'(' + (e.distinct ? QStringLiteral("DISTINCT ") : QString()) + arg(0) + u')';
    }
    if (f == u"first" || f == u"last") {
        need(1, 1);
        return QStringLiteral("jet_") + f + u'(' + arg(0) + u')';
    }
    if (f == u"len") {
        need(1, 1);
        return QStringLiteral("length(") + arg(0) + u')';
    }
    if (f == u"left") {
        need(2, 2);
        return QStringLiteral("substr(%1,1,%2)").arg(arg(0), arg(1));
    }
    if (f == u"right") {
        need(2, 2);
        return QStringLiteral("jet_right(%1,%2)").arg(arg(0), arg(1));
    }
    if (f == u"mid") {
        need(2, 3);
        return QStringLiteral("substr(") + args() + u')';
    }
    if (f == u"abs") {
        need(1, 1);
        return QStringLiteral("abs(") + arg(0) + u')';
    }
    if (f == u"round") {
        need(1, 2);
        return QStringLiteral("jet_round(") + args() + u')';
    }
    if (f == u"isnull") {
        need(1, 1);
        return u'(' + arg(0) + QStringLiteral(" IS NULL)");
    }
    if (f == u"nz") {
        need(1, 2);
        return QStringLiteral("ifnull(%1,%2)").arg(arg(0), n == 2 ? arg(1) : QStringLiteral("''"));
    }
    if (f == u"format") {
        need(1, 2);
        return QStringLiteral("jet_format(") + args() + u')';
    }
    if (f == u"now" || f == u"date" || f == u"time") {
        need(0, 0);
        return QStringLiteral("jet_") + f + QStringLiteral("()");
    }
    if (f == u"year" || f == u"month" || f == u"day") {
        need(1, 1);
        return QStringLiteral("jet_") + f + u'(' + arg(0) + u')';
    }
    if (f == u"cstr" || f == u"str") {
        need(1, 1);
        return QStringLiteral("jet_str(") + arg(0) + u')';
    }
    if (f == u"val" || f == u"cdbl" || f == u"csng") {
        need(1, 1);
        return QStringLiteral("jet_val(") + arg(0) + u')';
    }
    if (f == u"ccur") {
        need(1, 1);
        return QStringLiteral("jet_cur(jet_val(") + arg(0) + QStringLiteral("))");
    }
    if (f == u"cint" || f == u"clng") {
        need(1, 1);
        return QStringLiteral("CAST(jet_round(jet_val(") + arg(0) + QStringLiteral(")) AS INTEGER)");
    }
    if (f == u"int") {
        need(1, 1);
        return QStringLiteral("jet_int(") + arg(0) + u')';
    }
    if (f == u"fix") {
        need(1, 1);
        return QStringLiteral("CAST(") + arg(0) + QStringLiteral(" AS INTEGER)");
    }
    if (f == u"trim" || f == u"ltrim" || f == u"rtrim") {
        need(1, 1);
        return f + u'(' + arg(0) + u')';
    }
    if (f == u"ucase" || f == u"lcase") {
        need(1, 1);
        return (f == u"ucase" ? QStringLiteral("upper(") : QStringLiteral("lower(")) + arg(0) + u')';
    }
    if (f == u"instr") {
        need(2, 2);
        return QStringLiteral("instr(") + args() + u')';
    }
    if (f == u"replace") {
        need(3, 3);
        return QStringLiteral("replace(") + args() + u')';
    }
    throw SqlError(QStringLiteral("不支持的 SQL 函数: %1").arg(f));
}

} // namespace jxc::jet
