/*
 * Parses a token list into a Statement tree by recursive descent, one method per grammar rule. The
 * cursor m_pos walks m_tokens through peek and next, and the last token acts as a sentinel that
 * the cursor never moves past. Statements dispatch on their first keyword into select chains,
 * table references and expressions. Expressions descend by binding strength: or, and, not,
 * comparison, the binary levels in kLevels, sign, power and primary. Literals marked in m_lifted
 * become numbered Param nodes, and caller "?" marks get their own count. NestingGuard caps
 * recursion depth, and the Expr, TableRef and Select destructors free their trees with loops, so
 * deep input cannot exhaust the stack.
 */
#include "db/jet_parser.h"

#include "db/sql_error.h"

namespace jxc::jet {

// Children are cloned recursively, so the copy's recursion follows the tree's depth. The select
// pointer is copied, so the clone and the original point at one Select.
std::unique_ptr<Expr> Expr::clone() const
{
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->text = text;
    e->qualifier = qualifier;
    e->op = op;
    e->index = index;
    e->negated = negated;
    e->distinct = distinct;
    e->hasOperand = hasOperand;
    e->hasElse = hasElse;
    e->paramKind = paramKind;
    e->select = select; // sub-selects are shared, never mutated after parsing
    for (const auto &c : children)
        e->children.push_back(c->clone());
    return e;
}

// A constructor that throws runs no destructor, so the increment is undone here before throwing;
// otherwise m_depth would stay raised.
NestingGuard::NestingGuard(int &depth, const QString &sql)
    : m_depth(depth)
{
    if (++m_depth > kMaxNesting) {
        --m_depth;
        throw SqlError(QStringLiteral("语句嵌套太深: 括号、函数、子查询、联接或运算符链超过 %1 层").arg(kMaxNesting), sql);
    }
}

// Each popped node's children are moved onto the list, so when e is released its own destructor
// finds an empty child list and does not recurse.
Expr::~Expr()
{
    // Children are taken apart one level at a time from a list instead of by recursion.
    std::vector<std::unique_ptr<Expr>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<Expr> e = std::move(pending.back());
        pending.pop_back();
        for (auto &c : e->children)
            pending.push_back(std::move(c));
        // After the moves, e's list holds only null pointers. Without the clear, e's destructor
        // would pop those nulls and dereference them.
        e->children.clear();
    }
}

// Releases a join tree breadth by breadth. Each popped node has its left and right moved out
// first, so its own destructor sees two nulls and does no more work.
TableRef::~TableRef()
{
    std::vector<std::unique_ptr<TableRef>> pending;
    if (left)
        pending.push_back(std::move(left));
    if (right)
        pending.push_back(std::move(right));
    while (!pending.empty()) {
        std::unique_ptr<TableRef> t = std::move(pending.back());
        pending.pop_back();
        if (t->left)
            pending.push_back(std::move(t->left));
        if (t->right)
            pending.push_back(std::move(t->right));
    }
}

// Releases the union chain one member at a time. A member also held elsewhere (use_count above 1),
// for example through an Expr clone, ends the walk and is left to its other owner.
Select::~Select()
{
    std::shared_ptr<Select> next = std::move(unionNext);
    // Chain A→B→C: next=B, its successor C is detached, then assigning C frees B with an empty
    // link. Next, C's null successor replaces it, freeing C.
    while (next && next.use_count() == 1) {
        std::shared_ptr<Select> after = std::move(next->unionNext);
        next = std::move(after);
    }
}

namespace {
// Words that cannot serve as a bare name: atName refuses them, so an optional alias never swallows
// a following clause keyword. parsePrimary refuses them as column names, except left and right
// before "(".
const char *const kReserved[] = {
    "select", "from", "where", "group", "by", "having", "order", "union", "all", "inner", "left",
    "right", "outer", "join", "on", "as", "and", "or", "not", "like", "in", "is", "null", "between",
    "into", "values", "set", "distinct", "distinctrow", "top", "asc", "desc", "mod", "exists",
    "full", "cross", "when", "then", "else", "end", "case", "percent"};
}

Parser::Parser(const std::vector<Token> &tokens, const std::vector<bool> &lifted, const QString &sql)
    : m_tokens(tokens)
    , m_lifted(lifted)
    , m_sql(sql)
{
}

const Token &Parser::peek(int ahead) const
{
    // Reads past the end return the last token, so lookahead such as peek(1) needs no bounds
    // checks.
    const size_t i = std::min(m_pos + ahead, m_tokens.size() - 1);
    return m_tokens[i];
}

// At the last token the cursor stays put, so repeated calls keep returning that token.
const Token &Parser::next()
{
    const Token &t = m_tokens[m_pos];
    if (m_pos + 1 < m_tokens.size())
        ++m_pos;
    return t;
}

bool Parser::acceptWord(const char *w)
{
    if (peek().isWord(w)) {
        next();
        return true;
    }
    return false;
}

bool Parser::acceptSymbol(const char *s)
{
    if (peek().isSymbol(s)) {
        next();
        return true;
    }
    return false;
}

void Parser::expectWord(const char *w)
{
    if (!acceptWord(w))
        fail(QStringLiteral("expected \"%1\"").arg(QLatin1String(w)));
}

void Parser::expectSymbol(const char *s)
{
    if (!acceptSymbol(s))
        fail(QStringLiteral("expected \"%1\"").arg(QLatin1String(s)));
}

// Reports the token under the cursor together with its offset. At the end token it says "end of
// statement" instead of giving empty text.
void Parser::fail(const QString &what) const
{
    const Token &t = peek();
    const QString near = t.kind == TokenKind::End ? QStringLiteral("end of statement") : t.text;
    throw SqlError(QStringLiteral("SQL 语法错误: %1, near \"%2\" (位置 %3)").arg(what, near).arg(t.pos), m_sql);
}

void Parser::unsupported(const QString &construct) const
{
    throw SqlError(QStringLiteral("不支持的 SQL 结构: %1").arg(construct), m_sql);
}

bool Parser::isReserved(const Token &t) const
{
    if (t.kind != TokenKind::Identifier)
        return false;
    for (const char *w : kReserved)
        if (t.isWord(w))
            return true;
    return false;
}

// A [quoted] token always counts as a name, even [select]. Only bare words are checked against
// kReserved.
bool Parser::atName() const
{
    const Token &t = peek();
    return t.kind == TokenKind::Quoted || (t.kind == TokenKind::Identifier && !isReserved(t));
}

// Takes any identifier, reserved or not. Only the optional positions guarded by atName refuse
// keywords.
QString Parser::parseName()
{
    const Token &t = peek();
    if (t.kind == TokenKind::Quoted || t.kind == TokenKind::Identifier) {
        next();
        return t.text;
    }
    fail(QStringLiteral("expected a name"));
}

// Picks the statement form by its leading keyword. Afterwards one optional ";" may follow, and
// then nothing but the end token.
Statement Parser::parseStatement()
{
    Statement st;
    const Token &first = peek();
    if (first.isWord("select") || first.isSymbol("(")) {
        st.kind = Statement::Kind::Select;
        st.select = parseSelectChain();
    } else if (acceptWord("insert")) {
        st.kind = Statement::Kind::Insert;
        expectWord("into");
        st.table = parseName();
        // "(" followed by select opens the source query, not a column list, so both "insert into T
        // (a,b) select ..." and "insert into T (select ...)" parse.
        if (peek().isSymbol("(") && !peek(1).isWord("select")) {
            next();
            do {
                st.columns.push_back(parseName());
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (acceptWord("values")) {
            expectSymbol("(");
            std::vector<ExprPtr> row;
            do {
                row.push_back(parseExpr());
            } while (acceptSymbol(","));
            expectSymbol(")");
            st.values.push_back(std::move(row));
        } else if (peek().isWord("select") || peek().isSymbol("(")) {
            st.select = parseSelectChain();
        } else {
            fail(QStringLiteral("expected values or select"));
        }
    } else if (acceptWord("update")) {
        st.kind = Statement::Kind::Update;
        st.table = parseName();
        if (atName())
            st.tableAlias = parseName();
        // A join or a comma after the table means several tables, which this form does not take.
        if (peek().isWord("inner") || peek().isWord("left") || peek().isSymbol(","))
            unsupported(QStringLiteral("update over several tables"));
        expectWord("set");
        do {
            QString col = parseName();
            // For "T.col = ...", the qualifier is read and dropped, and only the column name is
            // kept.
            if (acceptSymbol("."))
                col = parseName(); // the target is always the updated table
            expectSymbol("=");
            st.assignments.emplace_back(col, parseExpr());
        } while (acceptSymbol(","));
        if (acceptWord("where"))
            st.where = parseExpr();
    } else if (acceptWord("delete")) {
        st.kind = Statement::Kind::Delete;
        // Jet accepts "delete * from T" and "delete T.* from T".
        if (acceptSymbol("*")) {
        } else if (!peek().isWord("from")) {
            // The name before ".*" is read and thrown away; the table comes from the from clause.
            parseName();
            expectSymbol(".");
            expectSymbol("*");
        }
        expectWord("from");
        st.table = parseName();
        if (atName())
            st.tableAlias = parseName();
        if (acceptWord("where"))
            st.where = parseExpr();
    } else if (acceptWord("create")) {
        parseCreate(st);
    } else if (acceptWord("drop")) {
        if (acceptWord("table")) {
            st.kind = Statement::Kind::DropTable;
            st.table = parseName();
        } else if (acceptWord("index")) {
            st.kind = Statement::Kind::DropIndex;
            st.indexName = parseName();
            if (acceptWord("on"))
                st.table = parseName();
        } else {
            unsupported(QStringLiteral("drop ") + peek().text);
        }
    } else if (acceptWord("alter")) {
        // Only "alter table T add [column] name type[(n)]" is taken, one column per statement,
        // with the type lowercased.
        expectWord("table");
        st.kind = Statement::Kind::AlterAdd;
        st.table = parseName();
        expectWord("add");
        acceptWord("column");
        ColumnDef c;
        c.name = parseName();
        c.type = parseName().toLower();
        if (acceptSymbol("(")) {
            c.length = next().text.toInt();
            expectSymbol(")");
        }
        st.columnDefs.push_back(c);
    } else {
        // An empty token list reaches here as the end token and gets its own message.
        unsupported(first.kind == TokenKind::End ? QStringLiteral("empty statement") : first.text);
    }
    acceptSymbol(";");
    if (peek().kind != TokenKind::End)
        fail(QStringLiteral("unexpected text after the statement"));
    return st;
}

// Handles three forms. "unique" must be followed by "index" and then falls through to the index
// part below with st.unique set. A bare "index" skips straight there. Anything else must be
// "table".
void Parser::parseCreate(Statement &st)
{
    if (acceptWord("unique")) {
        st.unique = true;
        expectWord("index");
    } else if (!acceptWord("index")) {
        expectWord("table");
        st.kind = Statement::Kind::CreateTable;
        st.table = parseName();
        expectSymbol("(");
        for (;;) {
            // A table-level key: the constraint name is discarded, and exactly one column lands in
            // primaryKeyColumn.
            if (peek().isWord("constraint") || peek().isWord("primary")) {
                if (acceptWord("constraint"))
                    parseName();
                expectWord("primary");
                expectWord("key");
                expectSymbol("(");
                st.primaryKeyColumn = parseName();
                if (acceptSymbol(","))
                    unsupported(QStringLiteral("primary key of several columns"));
                expectSymbol(")");
            } else {
                ColumnDef c;
                c.name = parseName();
                c.type = parseName().toLower();
                if (acceptSymbol("(")) {
                    if (peek().kind != TokenKind::Number)
                        fail(QStringLiteral("expected a length"));
                    c.length = next().text.toInt();
                    expectSymbol(")");
                }
                // Column modifiers may come in any order and may repeat. A plain "null" is
                // accepted and changes nothing.
                for (;;) {
                    if (acceptWord("null"))
                        continue;
                    if (acceptWord("not")) {
                        expectWord("null");
                        c.notNull = true;
                        continue;
                    }
                    if (peek().isWord("primary")) {
                        next();
                        expectWord("key");
                        c.primaryKey = true;
                        continue;
                    }
                    break;
                }
                st.columnDefs.push_back(c);
            }
            if (acceptSymbol(","))
                continue;
            expectSymbol(")");
            break;
        }
        return;
    }
    st.kind = Statement::Kind::CreateIndex;
    st.indexName = parseName();
    expectWord("on");
    st.table = parseName();
    expectSymbol("(");
    // Each index column may carry asc or desc, which is accepted and not recorded.
    do {
        st.columns.push_back(parseName());
        acceptWord("asc");
        acceptWord("desc");
    } while (acceptSymbol(","));
    expectSymbol(")");
}

// Reads members joined by union, each either a select or a parenthesized chain, and links them
// through unionNext. unionAll lives on the left member of each link.
std::shared_ptr<Select> Parser::parseSelectChain()
{
    NestingGuard guard(m_depth, m_sql);
    auto member = [this] {
        if (!peek().isSymbol("("))
            return parseSelectCore();
        next();
        std::shared_ptr<Select> s = parseSelectChain();
        expectSymbol(")");
        s->parenthesized = true;
        return s;
    };
    std::shared_ptr<Select> head = member();
    Select *last = head.get();
    // "select a from t union all select b from u" gives head.unionAll = true, and head.unionNext
    // points at the second select.
    while (acceptWord("union")) {
        last->unionAll = acceptWord("all");
        last->unionNext = member();
        last = last->unionNext.get();
    }
    // An order by after the last member sorts the whole union.
    if (last != head.get() && !last->orderBy.empty() && head->orderBy.empty())
        head->orderBy = std::move(last->orderBy);
    // When the last member was parenthesized, its own parse stopped at ")", so a trailing "order
    // by" is still unread and is taken here for the whole chain.
    if (last != head.get() && head->orderBy.empty() && acceptWord("order"))
        parseOrderBy(head->orderBy);
    return head;
}

// The caller has already consumed "order". Each item defaults to ascending, and asc or desc is
// taken once per item.
void Parser::parseOrderBy(std::vector<OrderItem> &items)
{
    expectWord("by");
    do {
        OrderItem o;
        o.expr = parseExpr();
        if (acceptWord("desc"))
            o.desc = true;
        else
            acceptWord("asc");
        items.push_back(std::move(o));
    } while (acceptSymbol(","));
}

// Clauses are read in one fixed order: distinct or all, top, items, into, from, where, group by,
// having, order by. distinctrow counts as distinct.
std::shared_ptr<Select> Parser::parseSelectCore()
{
    auto s = std::make_shared<Select>();
    expectWord("select");
    if (acceptWord("distinct") || acceptWord("distinctrow"))
        s->distinct = true;
    else
        acceptWord("all");
    // The top count goes through literal, so a lifted number becomes a parameter here like any
    // other literal.
    if (acceptWord("top")) {
        const Token &t = peek();
        if (t.kind != TokenKind::Number)
            fail(QStringLiteral("expected a number after top"));
        next();
        s->top = literal(t, Expr::Kind::Number);
        if (peek().isWord("percent"))
            unsupported(QStringLiteral("top n percent"));
    }
    do {
        SelectItem item;
        if (peek().isSymbol("*")) {
            next();
            item.expr = Expr::make(Expr::Kind::Star);
        } else {
            item.expr = parseExpr();
            // After "as", a string literal also serves as the alias, and its unescaped text is
            // kept.
            if (acceptWord("as")) {
                if (peek().kind == TokenKind::String)
                    item.alias = next().text;
                else
                    item.alias = parseName();
            } else if (atName() && !peek().isWord("into")) {
                item.alias = parseName();
            }
        }
        s->items.push_back(std::move(item));
    } while (acceptSymbol(","));
    if (acceptWord("into"))
        s->into = parseName();
    // Comma-separated sources are kept side by side in from; each may be a join chain.
    if (acceptWord("from")) {
        do {
            s->from.push_back(parseTableRef());
        } while (acceptSymbol(","));
    }
    if (acceptWord("where"))
        s->where = parseExpr();
    if (acceptWord("group")) {
        expectWord("by");
        do {
            s->groupBy.push_back(parseExpr());
        } while (acceptSymbol(","));
    }
    if (acceptWord("having"))
        s->having = parseExpr();
    if (acceptWord("order"))
        parseOrderBy(s->orderBy);
    return s;
}

// Builds joins left-deep: "a join b on x left join c on y" gives Join(Join(a,b),c). Every join
// needs an on condition.
TableRefPtr Parser::parseTableRef()
{
    NestingGuard guard(m_depth, m_sql);
    TableRefPtr left = parseTablePrimary();
    for (;;) {
        QString type;
        // A bare "join" means inner. It is not consumed here, so the expectWord("join") below
        // reads it. "left outer join" is stored as "left".
        if (acceptWord("inner")) {
            type = QStringLiteral("inner");
        } else if (peek().isWord("left") || peek().isWord("right")) {
            type = next().text.toLower();
            acceptWord("outer");
        } else if (peek().isWord("join")) {
            type = QStringLiteral("inner");
        } else {
            break;
        }
        expectWord("join");
        auto j = std::make_unique<TableRef>();
        j->kind = TableRef::Kind::Join;
        j->joinType = type;
        j->left = std::move(left);
        j->right = parseTablePrimary();
        expectWord("on");
        j->on = parseExpr();
        left = std::move(j);
    }
    return left;
}

// Parses a table, a parenthesized sub-select or a parenthesized join list, each with an optional
// alias, written with or without "as".
TableRefPtr Parser::parseTablePrimary()
{
    auto t = std::make_unique<TableRef>();
    if (acceptSymbol("(")) {
        if (peek().isWord("select")) {
            t->kind = TableRef::Kind::Subquery;
            t->select = parseSelectChain();
            expectSymbol(")");
        } else {
            // The fresh node is replaced by the inner join list. A parenthesized single table may
            // still take an alias, but a join may not.
            t = parseTableRef();
            expectSymbol(")");
            t->parenthesized = true;
            if (t->kind != TableRef::Kind::Join && (peek().isWord("as") || atName())) {
                acceptWord("as");
                t->alias = parseName();
            }
            return t;
        }
    } else {
        t->kind = TableRef::Kind::Table;
        t->name = parseName();
    }
    if (acceptWord("as"))
        t->alias = parseName();
    else if (atName())
        t->alias = parseName();
    return t;
}

// ---- expressions -------------------------------------------------------

ExprPtr Parser::parseExpr()
{
    // Parentheses, function arguments, in lists and case parts all re-enter here, so each nested
    // level counts against the limit.
    NestingGuard guard(m_depth, m_sql);
    return parseOr();
}

static ExprPtr binary(const QString &op, ExprPtr l, ExprPtr r)
{
    auto e = Expr::make(Expr::Kind::Binary);
    e->op = op;
    e->children.push_back(std::move(l));
    e->children.push_back(std::move(r));
    return e;
}

// a or b or c is one node with all the terms: a long chain stays flat, so every pass over
// it is a loop and its length is not bounded by the nesting limit.
static ExprPtr junction(const QString &op, ExprPtr first)
{
    auto e = Expr::make(Expr::Kind::Binary);
    e->op = op;
    e->children.push_back(std::move(first));
    return e;
}

// "a or b or c" yields one node with three children. A single term comes back unwrapped.
ExprPtr Parser::parseOr()
{
    ExprPtr l = parseAnd();
    if (!peek().isWord("or"))
        return l;
    ExprPtr e = junction(QStringLiteral("or"), std::move(l));
    while (acceptWord("or"))
        e->children.push_back(parseAnd());
    return e;
}

ExprPtr Parser::parseAnd()
{
    ExprPtr l = parseNot();
    if (!peek().isWord("and"))
        return l;
    ExprPtr e = junction(QStringLiteral("and"), std::move(l));
    while (acceptWord("and"))
        e->children.push_back(parseNot());
    return e;
}

ExprPtr Parser::parseNot()
{
    // "not exists" is left to parsePrimary, which keeps the negation on the Exists node. Each
    // prefix not recurses and so takes a nesting level.
    if (peek().isWord("not") && !peek(1).isWord("exists")) {
        NestingGuard guard(m_depth, m_sql);
        next();
        auto e = Expr::make(Expr::Kind::Unary);
        e->op = QStringLiteral("not");
        e->children.push_back(parseNot());
        return e;
    }
    return parseComparison();
}

// Operators are applied left to right to the result so far, so "a = b = c" becomes (a = b) = c.
// "not" is consumed only directly before like, in or between.
ExprPtr Parser::parseComparison()
{
    ExprPtr l = parseConcat();
    for (;;) {
        const Token &t = peek();
        if (t.kind == TokenKind::Symbol
            && (t.text == u"=" || t.text == u"<>" || t.text == u"<" || t.text == u">" || t.text == u"<="
                || t.text == u">=" || t.text == u"!=")) {
            QString op = next().text;
            if (op == u"!=")
                op = QStringLiteral("<>");
            l = binary(op, std::move(l), parseConcat());
            continue;
        }
        if (t.isWord("is")) {
            next();
            auto e = Expr::make(Expr::Kind::IsNull);
            e->negated = acceptWord("not");
            expectWord("null");
            e->children.push_back(std::move(l));
            l = std::move(e);
            continue;
        }
        bool negated = false;
        if (t.isWord("not") && (peek(1).isWord("like") || peek(1).isWord("in") || peek(1).isWord("between"))) {
            next();
            negated = true;
        }
        if (acceptWord("like")) {
            l = binary(negated ? QStringLiteral("not like") : QStringLiteral("like"), std::move(l), parseConcat());
            continue;
        }
        // Both bounds are read at the concatenation level, so the "and" that follows belongs to
        // between and is not a logical and.
        if (acceptWord("between")) {
            auto e = Expr::make(Expr::Kind::Between);
            e->negated = negated;
            e->children.push_back(std::move(l));
            e->children.push_back(parseConcat());
            expectWord("and");
            e->children.push_back(parseConcat());
            l = std::move(e);
            continue;
        }
        // "in (select ...)" gives an InSelect node with the sub-select. Otherwise the list gives
        // an InList node whose first child is the tested value.
        if (acceptWord("in")) {
            expectSymbol("(");
            if (peek().isWord("select")) {
                auto e = Expr::make(Expr::Kind::InSelect);
                e->negated = negated;
                e->children.push_back(std::move(l));
                e->select = parseSelectChain();
                expectSymbol(")");
                l = std::move(e);
            } else {
                auto e = Expr::make(Expr::Kind::InList);
                e->negated = negated;
                e->children.push_back(std::move(l));
                do {
                    e->children.push_back(parseExpr());
                } while (acceptSymbol(","));
                expectSymbol(")");
                l = std::move(e);
            }
            continue;
        }
        break;
    }
    return l;
}

// Binary operators from the loosest to the tightest, as Jet binds them.
namespace {
// One precedence tier of binary operators; at most one of its entries can match a given token.
struct Level {
    const char *ops[3]; // ends at the first null
    bool words;         // "mod" is a word, the others symbols
};
const Level kLevels[] = {
    {{"&"}, false},
    {{"+", "-"}, false},
    {{"mod"}, true},
    {{"\\"}, false},
    {{"*", "/"}, false},
};
constexpr int kLevelCount = int(sizeof kLevels / sizeof kLevels[0]);
} // namespace

ExprPtr Parser::parseConcat()
{
    return parseLevel(0);
}

// Each level reads operands from the next tighter level and folds them left, so "8 - 3 - 1"
// becomes (8 - 3) - 1. Past the last level, signed operands are read.
ExprPtr Parser::parseLevel(int level)
{
    if (level == kLevelCount)
        return parseUnary();
    ExprPtr l = parseLevel(level + 1);
    for (;;) {
        const Token &t = peek();
        const char *matched = nullptr;
        for (const char *op : kLevels[level].ops)
            if (op && (kLevels[level].words ? t.isWord(op) : t.isSymbol(op)))
                matched = op;
        if (!matched)
            return l;
        next();
        l = binary(QLatin1String(matched), std::move(l), parseLevel(level + 1));
    }
}

// A sign binds looser than ^, so "-2^2" parses as -(2^2). Repeated signs nest, each under its own
// guard.
ExprPtr Parser::parseUnary()
{
    if (peek().isSymbol("-") || peek().isSymbol("+")) {
        NestingGuard guard(m_depth, m_sql);
        const QString op = next().text;
        auto e = Expr::make(Expr::Kind::Unary);
        e->op = op;
        e->children.push_back(parseUnary());
        return e;
    }
    return parsePower();
}

// ^ folds left, so "2^3^2" is (2^3)^2. Its operands are primaries, so a sign after ^ needs
// parentheses.
ExprPtr Parser::parsePower()
{
    ExprPtr l = parsePrimary();
    while (acceptSymbol("^"))
        l = binary(QStringLiteral("^"), std::move(l), parsePrimary());
    return l;
}

// The token's index comes from its address, so t must be an element of m_tokens. Every caller
// passes a reference from peek.
ExprPtr Parser::literal(const Token &t, Expr::Kind kind)
{
    const size_t tokenIndex = &t - m_tokens.data();
    if (tokenIndex < m_lifted.size() && m_lifted[tokenIndex]) {
        auto p = Expr::make(Expr::Kind::Param);
        p->index = m_liftedCount++;
        // For "a = 5 and b = 'x'" with both literals lifted, 5 becomes Param 0 with 'N' and 'x'
        // becomes Param 1 with 'S'. Caller "?" marks are counted separately, in m_callerParams.
        p->paramKind = kind == Expr::Kind::Number ? 'N' : kind == Expr::Kind::String ? 'S' : 'D';
        return p;
    }
    return Expr::make(kind, t.text);
}

// Reads one operand: a literal, a "?" mark, a parenthesized expression or sub-select, "*", null, a
// truth word, exists, case, a function call, or a plain or qualified name.
ExprPtr Parser::parsePrimary()
{
    const Token &t = peek();
    switch (t.kind) {
    case TokenKind::Number:
        next();
        return literal(t, Expr::Kind::Number);
    case TokenKind::String:
        next();
        return literal(t, Expr::Kind::String);
    case TokenKind::Date:
        next();
        return literal(t, Expr::Kind::Date);
    case TokenKind::Parameter: {
        next();
        auto p = Expr::make(Expr::Kind::Param);
        p->index = m_callerParams++;
        p->paramKind = '?';
        return p;
    }
    case TokenKind::Symbol:
        if (t.isSymbol("(")) {
            next();
            if (peek().isWord("select")) {
                auto e = Expr::make(Expr::Kind::Subquery);
                e->select = parseSelectChain();
                expectSymbol(")");
                return e;
            }
            ExprPtr inner = parseExpr();
            expectSymbol(")");
            return inner;
        }
        if (t.isSymbol("*")) {
            next();
            return Expr::make(Expr::Kind::Star);
        }
        // fail never returns, so control never falls into the next case.
        fail(QStringLiteral("unexpected symbol"));
    case TokenKind::End:
        fail(QStringLiteral("unexpected end of statement"));
    case TokenKind::Identifier:
    case TokenKind::Quoted:
        break;
    }

    if (t.kind == TokenKind::Identifier) {
        if (t.isWord("null")) {
            next();
            return Expr::make(Expr::Kind::Null);
        }
        // true, yes and on become the value 1 unless followed by "." or "(". In that case they are
        // read as a name or a function call below.
        if (t.isWord("true") || t.isWord("yes") || t.isWord("on")) {
            if (!peek(1).isSymbol(".") && !peek(1).isSymbol("(")) {
                next();
                return Expr::make(Expr::Kind::Bool, QStringLiteral("1"));
            }
        }
        if (t.isWord("false") || t.isWord("no") || t.isWord("off")) {
            if (!peek(1).isSymbol(".") && !peek(1).isSymbol("(")) {
                next();
                return Expr::make(Expr::Kind::Bool, QStringLiteral("0"));
            }
        }
        // Both "exists (...)" and "not exists (...)" end here, and negated records the "not".
        if (t.isWord("exists") || (t.isWord("not") && peek(1).isWord("exists"))) {
            const bool neg = acceptWord("not");
            next();
            expectSymbol("(");
            auto e = Expr::make(Expr::Kind::Exists);
            e->negated = neg;
            e->select = parseSelectChain();
            expectSymbol(")");
            return e;
        }
        // Children are laid out as an optional operand, then when/then pairs, then an optional
        // else; hasOperand and hasElse tell them apart. "case x when 1 then 'a' else 'b' end"
        // gives x, 1, 'a', 'b'.
        if (t.isWord("case")) {
            next();
            auto e = Expr::make(Expr::Kind::Case);
            if (!peek().isWord("when")) {
                e->hasOperand = true;
                e->children.push_back(parseExpr());
            }
            while (acceptWord("when")) {
                e->children.push_back(parseExpr());
                expectWord("then");
                e->children.push_back(parseExpr());
            }
            if (acceptWord("else")) {
                e->hasElse = true;
                e->children.push_back(parseExpr());
            }
            expectWord("end");
            return e;
        }
        // left and right are reserved for joins but are still allowed as function names when "("
        // follows.
        const bool textFunction = (t.isWord("left") || t.isWord("right")) && peek(1).isSymbol("(");
        if (isReserved(t) && !textFunction)
            fail(QStringLiteral("unexpected keyword"));
    }

    // name, qualified name, qualifier.*, or function call
    const QString first = parseName();
    // Only a bare identifier can name a function, so [name](...) is not a call. The name is
    // lowercased, empty argument lists are allowed, and distinct may only come before the first
    // argument.
    if (t.kind == TokenKind::Identifier && peek().isSymbol("(")) {
        next();
        auto f = Expr::make(Expr::Kind::Function, first.toLower());
        if (!peek().isSymbol(")")) {
            if (acceptWord("distinct"))
                f->distinct = true;
            do {
                if (peek().isSymbol("*")) {
                    next();
                    f->children.push_back(Expr::make(Expr::Kind::Star));
                } else {
                    f->children.push_back(parseExpr());
                }
            } while (acceptSymbol(","));
        }
        expectSymbol(")");
        return f;
    }
    // "T.*" becomes a qualified Star node, and "T.col" a Column node with T as its qualifier.
    if (acceptSymbol(".")) {
        if (acceptSymbol("*")) {
            auto s = Expr::make(Expr::Kind::Star);
            s->qualifier = first;
            return s;
        }
        auto c = Expr::make(Expr::Kind::Column, parseName());
        c->qualifier = first;
        return c;
    }
    return Expr::make(Expr::Kind::Column, first);
}

} // namespace jxc::jet
