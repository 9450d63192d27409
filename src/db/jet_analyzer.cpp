/*
 * Rewrites a parsed Jet statement in place, adding storage casts, expanding select-list aliases,
 * and writing text "+" out as a null-aware join. The analyzer walks from statement to select to
 * each union member, and from there into table references and expressions. Each member builds a
 * Scope of its tables, chained to the enclosing one so correlated sub-selects can resolve outer
 * names. One depth counter, shared by every recursive step through NestingGuard, bounds nesting.
 * m_copied bounds alias expansion over the whole statement. analyze makes a fresh Analyzer for
 * each call, so both counters start at zero.
 */
#include "db/jet_analyzer.h"

#include "db/sql_error.h"

#include <QHash>

namespace jxc::jet {
namespace {

// Tables visible in one select: qualifier (alias or name, lower case) -> table name.
struct Scope {
    // Key is the alias, or the name when there is none, in lower case. "from Goods g" gives "g" ->
    // "Goods".
    QHash<QString, QString> tables;
    const Scope *outer = nullptr;
};

// A derived table enters no name, so a column qualified by its alias finds no type here and the
// lookup moves outward.
void collectTables(const TableRef &t, Scope &scope, int &depth, const QString &sql)
{
    NestingGuard guard(depth, sql);
    switch (t.kind) {
    case TableRef::Kind::Table:
        scope.tables.insert((t.alias.isEmpty() ? t.name : t.alias).toLower(), t.name);
        break;
    case TableRef::Kind::Subquery:
        break;
    case TableRef::Kind::Join:
        collectTables(*t.left, scope, depth, sql);
        collectTables(*t.right, scope, depth, sql);
        break;
    }
}

class Analyzer
{
public:
    Analyzer(const SchemaInfo &schema, const QString &sql)
        : m_schema(schema)
        , m_sql(sql)
    {
    }

    ColumnType typeOf(const Expr &e, const Scope &scope) const
    {
        if (e.kind != Expr::Kind::Column)
            return ColumnType::Unknown;
        // A qualified name is looked up in the innermost scope that knows the qualifier. A bare
        // name takes the first table, in hash order, whose schema knows the column.
        for (const Scope *s = &scope; s; s = s->outer) {
            if (!e.qualifier.isEmpty()) {
                auto it = s->tables.constFind(e.qualifier.toLower());
                if (it != s->tables.constEnd())
                    return m_schema.columnType(*it, e.text);
                continue;
            }
            for (const QString &table : s->tables) {
                const ColumnType t = m_schema.columnType(table, e.text);
                if (t != ColumnType::Unknown)
                    return t;
            }
        }
        return ColumnType::Unknown;
    }

    // Only the member's own tables count, not outer scopes.
    bool isSourceColumn(const QString &name, const Scope &scope) const
    {
        for (const QString &table : scope.tables)
            if (m_schema.columnType(table, name) != ColumnType::Unknown)
                return true;
        return false;
    }

    static ExprPtr storageCast(const char *type, ExprPtr e)
    {
        // Never wraps twice, and null stays bare so it is stored as null.
        if (e->kind == Expr::Kind::StorageCast || e->kind == Expr::Kind::Null)
            return e;
        auto c = Expr::make(Expr::Kind::StorageCast, QLatin1String(type));
        c->children.push_back(std::move(e));
        return c;
    }

    // The value as column `column` of `table` stores it: money rounded, yes/no as 0/1, text
    // no longer than the column.
    ExprPtr castFor(const QString &table, const QString &column, ExprPtr e) const
    {
        const ColumnType t = m_schema.columnType(table, column);
        if (t == ColumnType::Money)
            return storageCast("money", std::move(e));
        if (t == ColumnType::Bit)
            return storageCast("bit", std::move(e));
        if (t == ColumnType::Text) {
            // For varchar(20), index becomes 20. A zero or unknown length leaves the value uncast.
            const int length = m_schema.columnLength(table, column);
            if (length > 0 && e->kind != Expr::Kind::Null) {
                auto c = Expr::make(Expr::Kind::StorageCast, QStringLiteral("text"));
                c->index = length;
                c->children.push_back(std::move(e));
                return c;
            }
        }
        return e;
    }

    void expr(ExprPtr &e, const Scope &scope)
    {
        if (!e)
            return;
        NestingGuard guard(m_depth, m_sql);
        // "flag = -1" with flag a bit column gets its right side cast to bit. Two bit sides, or
        // none, are left alone.
        if (e->kind == Expr::Kind::Binary && (e->op == u"=" || e->op == u"<>")) {
            const ColumnType l = typeOf(*e->children[0], scope);
            const ColumnType r = typeOf(*e->children[1], scope);
            if (l == ColumnType::Bit && r != ColumnType::Bit)
                e->children[1] = storageCast("bit", std::move(e->children[1]));
            else if (r == ColumnType::Bit && l != ColumnType::Bit)
                e->children[0] = storageCast("bit", std::move(e->children[0]));
        }
        // Children are rewritten first, so in a+b+c the inner a+b is already a Case. joinsText
        // then treats it as text and the outer "+" is rewritten too.
        for (auto &c : e->children)
            expr(c, scope);
        // A sub-select inside an expression sees the current scope as its outer one.
        if (e->select)
            select(*e->select, &scope);
        // Jet's + joins two texts and gives null when either is null. A text literal shows the
        // printers the join; two text columns only their types do, so it is written out:
        // iif(a is null or b is null, null, a & b).
        if (e->kind == Expr::Kind::Binary && e->op == u"+" && e->children.size() == 2
            && isText(*e->children[0], scope) && isText(*e->children[1], scope)) {
            ExprPtr l = std::move(e->children[0]);
            ExprPtr r = std::move(e->children[1]);
            e->children.clear();
            e = textJoin(std::move(l), std::move(r));
        }
    }

    static bool joinsText(const Expr &e)
    {
        // Matches the shape textJoin builds: a Case whose else is an "&".
        return e.kind == Expr::Kind::Case && e.hasElse && e.children.back()->kind == Expr::Kind::Binary
            && e.children.back()->op == u"&";
    }

    bool isText(const Expr &e, const Scope &scope) const
    {
        return joinsText(e) || typeOf(e, scope) == ColumnType::Text;
    }

    static ExprPtr textJoin(ExprPtr l, ExprPtr r)
    {
        auto either = Expr::make(Expr::Kind::Binary);
        either->op = QStringLiteral("or");
        for (const ExprPtr *side : {&l, &r}) {
            auto isNull = Expr::make(Expr::Kind::IsNull);
            // The operands are cloned for the null tests because the originals are moved into the
            // join.
            isNull->children.push_back((*side)->clone());
            either->children.push_back(std::move(isNull));
        }
        auto join = Expr::make(Expr::Kind::Binary);
        join->op = QStringLiteral("&");
        join->children.push_back(std::move(l));
        join->children.push_back(std::move(r));
        // Children in order: the "or" condition, then null, then the join as the else.
        auto c = Expr::make(Expr::Kind::Case);
        c->hasElse = true;
        c->children.push_back(std::move(either));
        c->children.push_back(Expr::make(Expr::Kind::Null));
        c->children.push_back(std::move(join));
        return c;
    }

    // Replaces, in `e`, bare names that are aliases of earlier items by their expressions.
    void substituteAliases(ExprPtr &e, const QHash<QString, const Expr *> &aliases, const Scope &scope)
    {
        if (!e)
            return;
        NestingGuard guard(m_depth, m_sql);
        if (e->kind == Expr::Kind::Column && e->qualifier.isEmpty()) {
            auto it = aliases.constFind(e->text.toLower());
            // A real column of the same name wins over an alias.
            if (it != aliases.constEnd() && !isSourceColumn(e->text, scope)) {
                // Each alias may use the ones before it twice: without a bound a few dozen
                // items would grow into billions of nodes.
                m_copied += nodeCount(**it);
                if (m_copied > kMaxCopiedNodes)
                    throw SqlError(QStringLiteral("语句太复杂: 别名展开超过 %1 个节点").arg(kMaxCopiedNodes), m_sql);
                // Return without descending: the stored expression already had earlier aliases
                // replaced.
                e = (*it)->clone();
                return;
            }
        }
        for (auto &c : e->children)
            substituteAliases(c, aliases, scope);
    }

    static int nodeCount(const Expr &e)
    {
        int n = 1;
        for (const auto &c : e.children)
            n += nodeCount(*c);
        return n;
    }

    void select(Select &head, const Scope *outer)
    {
        NestingGuard guard(m_depth, m_sql);
        for (Select *m = &head; m; m = m->unionNext.get())
            selectMember(*m, outer);
    }

    void selectMember(Select &s, const Scope *outer)
    {
        Scope scope;
        scope.outer = outer;
        // All tables of the member are collected before any ON clause is analyzed, so a join
        // condition can name any of them.
        for (const auto &t : s.from)
            collectTables(*t, scope, m_depth, m_sql);
        for (auto &t : s.from)
            tableRef(*t, scope);

        QHash<QString, const Expr *> aliases;
        for (auto &item : s.items) {
            // Replacement runs before expr, so casts and text joins apply to the expanded
            // expression. The stored pointer stays valid because items are never added or removed
            // here.
            if (!aliases.isEmpty())
                substituteAliases(item.expr, aliases, scope);
            expr(item.expr, scope);
            if (!item.alias.isEmpty())
                aliases.insert(item.alias.toLower(), item.expr.get());
        }
        // Where, group by, having and order by get no alias replacement.
        expr(s.where, scope);
        for (auto &g : s.groupBy)
            expr(g, scope);
        expr(s.having, scope);
        for (auto &o : s.orderBy)
            expr(o.expr, scope);
    }

    void tableRef(TableRef &t, const Scope &scope)
    {
        NestingGuard guard(m_depth, m_sql);
        switch (t.kind) {
        case TableRef::Kind::Table:
            break;
        case TableRef::Kind::Subquery:
            // A derived table sees only the enclosing scope, not the tables beside it in this from
            // list.
            select(*t.select, scope.outer);
            break;
        case TableRef::Kind::Join:
            tableRef(*t.left, scope);
            tableRef(*t.right, scope);
            expr(t.on, scope);
            break;
        }
    }

    void castSelectItems(Select &s, const QString &table, const QStringList &targets)
    {
        for (Select *m = &s; m; m = m->unionNext.get()) {
            bool star = false;
            for (const auto &item : m->items)
                star |= item.expr->kind == Expr::Kind::Star;
            // A star, or a count that differs from the targets, gives no position-to-column
            // mapping.
            if (star || qsizetype(m->items.size()) != targets.size())
                continue; // positions unknown; the values go in as computed
            for (qsizetype i = 0; i < targets.size(); ++i)
                m->items[size_t(i)].expr = castFor(table, targets[i], std::move(m->items[size_t(i)].expr));
        }
    }

    void statement(Statement &st)
    {
        Scope scope;
        if (!st.table.isEmpty())
            scope.tables.insert((st.tableAlias.isEmpty() ? st.table : st.tableAlias).toLower(), st.table);
        switch (st.kind) {
        case Statement::Kind::Select:
            select(*st.select, nullptr);
            break;
        case Statement::Kind::Insert: {
            QStringList targets;
            if (!st.columns.empty()) {
                for (const QString &c : st.columns)
                    targets << c;
            } else {
                // Without a column list, values map to the table's columns in schema order.
                targets = m_schema.columns(st.table);
            }
            for (auto &row : st.values) {
                for (size_t i = 0; i < row.size(); ++i) {
                    expr(row[i], scope);
                    // Values past the last known column are analyzed but not cast.
                    if (qsizetype(i) < targets.size())
                        row[i] = castFor(st.table, targets[qsizetype(i)], std::move(row[i]));
                }
            }
            if (st.select) {
                // The inserted select gets no outer scope, so the target table is not visible
                // inside it.
                select(*st.select, nullptr);
                castSelectItems(*st.select, st.table, targets);
            }
            break;
        }
        case Statement::Kind::Update:
            for (auto &[col, value] : st.assignments) {
                expr(value, scope);
                value = castFor(st.table, col, std::move(value));
            }
            expr(st.where, scope);
            break;
        case Statement::Kind::Delete:
            expr(st.where, scope);
            break;
        // Table and index definitions pass through unchanged.
        default:
            break;
        }
    }

private:
    static constexpr int kMaxCopiedNodes = 100000;
    const SchemaInfo &m_schema;
    // A reference: the Analyzer must not outlive the text it names in errors. analyze uses a
    // temporary, which keeps this.
    const QString &m_sql;
    int m_depth = 0;
    int m_copied = 0;
};

} // namespace

void analyze(Statement &st, const SchemaInfo &schema, const QString &sql)
{
    Analyzer(schema, sql).statement(st);
}

} // namespace jxc::jet
