/*
 * Parses report expressions by recursive descent into a tree of shared, immutable Nodes, and
 * evaluates that tree against a ReportScope. additive calls multiplicative, which calls primary,
 * so * and / bind tighter than + and -, and both levels group from the left. A primary is a
 * parenthesised expression, a quoted string, a number, a unary minus, a dataset field, a SUM or
 * COUNT call, a built-in, or a plain name, which reads as a variable. Parsing stops at the first
 * error; parse() then stores a null root, and evaluate returns an empty QVariant.
 */
#include "ui/report_expression.h"

#include "db/number_text.h"

#include <vector>

namespace jxc {

// Which members count depends on kind: literal for Literal, name for Variable, name and field for
// Field and Sum, builtin for Builtin, and op with left and right for Binary.
struct ReportExpression::Node {
    enum class Kind { Literal, Variable, Field, Sum, Count, Builtin, Binary };
    Kind kind = Kind::Literal;
    QVariant literal;
    QString name;    // variable, or dataset of a field
    QString field;
    ReportScope::Builtin builtin = ReportScope::Builtin::Line;
    QChar op;
    std::shared_ptr<const Node> left, right;
};

namespace {
using Node = ReportExpression::Node;
using NodePtr = std::shared_ptr<const Node>;

bool isIdentChar(QChar c)
{
    // Every non-ASCII character counts as part of a name, so names in non-Latin scripts parse as
    // identifiers.
    return c.isLetterOrNumber() || c == u'_' || c.unicode() > 0x7f;
}

bool isNumber(const QVariant &v)
{
    // Only these three types are numbers. A string holding digits is not, so '1' + 2 joins text
    // instead of adding.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QString textOf(const QVariant &v)
{
    if (isNumber(v))
        return numberText(v.toDouble());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

double numberOf(const QVariant &v)
{
    // Strings are trimmed before conversion. Text that is not a number gives 0.
    return v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble() : v.toDouble();
}

class Parser
{
public:
    explicit Parser(const QString &text)
        : m_s(text)
    {
    }

    NodePtr parse()
    {
        NodePtr n = additive();
        skipSpace();
        if (!m_error.isEmpty())
            return nullptr;
        // Leftover input is an error: "1 2" stops after 1, and the 2 is reported as extra content.
        if (m_pos < m_s.size())
            return failAt(QStringLiteral("多余的内容"));
        return n;
    }
    const QString &error() const { return m_error; }

private:
    NodePtr failAt(const QString &what)
    {
        // Only the first message is kept, so later failures while the recursion unwinds do not
        // replace it. The position shown counts from 1.
        if (m_error.isEmpty())
            m_error = QStringLiteral("表达式 [%1] 第 %2 个字符处：%3").arg(m_s).arg(m_pos + 1).arg(what);
        return nullptr;
    }
    void skipSpace()
    {
        while (m_pos < m_s.size() && m_s[m_pos].isSpace())
            ++m_pos;
    }
    bool eat(QChar c)
    {
        skipSpace();
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    QChar peek()
    {
        skipSpace();
        return m_pos < m_s.size() ? m_s[m_pos] : QChar();
    }

    NodePtr binary(QChar op, NodePtr l, NodePtr r)
    {
        // A null side means a failure further down. Returning null ends the while loops in
        // additive and multiplicative.
        if (!l || !r)
            return nullptr;
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Binary;
        n->op = op;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    NodePtr additive()
    {
        NodePtr l = multiplicative();
        while (l && (peek() == u'+' || peek() == u'-')) {
            // peek has already skipped spaces, so m_pos is at the operator.
            const QChar op = m_s[m_pos++];
            // The loop groups from the left: 1-2-3 parses as (1-2)-3 and gives -4.
            l = binary(op, l, multiplicative());
        }
        return l;
    }

    NodePtr multiplicative()
    {
        NodePtr l = primary();
        while (l && (peek() == u'*' || peek() == u'/')) {
            const QChar op = m_s[m_pos++];
            l = binary(op, l, primary());
        }
        return l;
    }

    QString identifier()
    {
        skipSpace();
        const int start = m_pos;
        while (m_pos < m_s.size() && isIdentChar(m_s[m_pos]))
            ++m_pos;
        return m_s.mid(start, m_pos - start);
    }

    // The part after "dataset.": "field" in double quotes or a bare name.
    NodePtr fieldOf(const QString &dataset)
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Field;
        n->name = dataset;
        skipSpace();
        if (eat(u'"')) {
            // A quoted field name runs to the next double quote, with no escape, so it may hold
            // spaces or dots.
            const int end = m_s.indexOf(u'"', m_pos);
            if (end < 0)
                return failAt(QStringLiteral("字段名缺少右引号"));
            n->field = m_s.mid(m_pos, end - m_pos);
            m_pos = end + 1;
        } else {
            n->field = identifier();
        }
        if (n->field.isEmpty())
            return failAt(QStringLiteral("缺少字段名"));
        return n;
    }

    NodePtr primary()
    {
        const QChar c = peek();
        if (c.isNull())
            return failAt(QStringLiteral("缺少内容"));
        if (c == u'(') {
            ++m_pos;
            NodePtr n = additive();
            if (!eat(u')'))
                return failAt(QStringLiteral("缺少右括号"));
            return n;
        }
        if (c == u'\'')
            return stringLiteral();
        // .5 parses as a number. A lone dot falls through to identifier, finds no name, and fails
        // as an unrecognised character.
        if (c.isDigit() || (c == u'.' && m_pos + 1 < m_s.size() && m_s[m_pos + 1].isDigit()))
            return numberLiteral();
        // Unary minus becomes 0 minus the next primary only, so -2*3 parses as (0-2)*3.
        if (c == u'-') {
            ++m_pos;
            auto zero = std::make_shared<Node>();
            zero->literal = 0.0;
            return binary(u'-', zero, primary());
        }
        if (c == u'<') {
            ++m_pos;
            const QString dataset = identifier();
            if (dataset.isEmpty() || !eat(u'.'))
                return failAt(QStringLiteral("应为 <数据集.\"字段\">"));
            NodePtr n = fieldOf(dataset);
            if (n && !eat(u'>'))
                return failAt(QStringLiteral("缺少 >"));
            return n;
        }
        const QString name = identifier();
        if (name.isEmpty())
            return failAt(QStringLiteral("无法识别的字符"));
        // The # must come straight after the name, because this reads m_s directly and not through
        // peek: page# is the built-in, but page # is not.
        if (m_pos < m_s.size() && m_s[m_pos] == u'#') {
            ++m_pos;
            return builtinNamed(name, true);
        }
        if (peek() == u'(')
            return call(name);
        if (peek() == u'.') {
            ++m_pos;
            return fieldOf(name);
        }
        // Built-ins win over variables, so a plain date or line always reads as the built-in and
        // never as a variable with that name.
        if (NodePtr b = builtinNamed(name, false))
            return b;
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Variable;
        n->name = name;
        return n;
    }

    NodePtr builtinNamed(const QString &name, bool required)
    {
        static const std::pair<const char *, ReportScope::Builtin> names[] = {
            {"line", ReportScope::Builtin::Line},
            {"page", ReportScope::Builtin::Page},
            {"totalpages", ReportScope::Builtin::TotalPages},
            {"date", ReportScope::Builtin::Date},
            {"time", ReportScope::Builtin::Time},
        };
        for (const auto &[text, which] : names) {
            if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0) {
                auto n = std::make_shared<Node>();
                n->kind = Node::Kind::Builtin;
                n->builtin = which;
                return n;
            }
        }
        // Without #, an unknown name returns null and records no error, so primary goes on to make
        // a variable.
        return required ? failAt(QStringLiteral("未知的系统变量 %1#").arg(name)) : nullptr;
    }

    NodePtr call(const QString &name)
    {
        eat(u'(');
        std::vector<NodePtr> args;
        if (!eat(u')')) {
            do {
                // A band name as argument (MasterData1) reads as a variable; only SUM's
                // first argument matters.
                NodePtr a = additive();
                if (!a)
                    return nullptr;
                args.push_back(a);
            } while (eat(u','));
            if (!eat(u')'))
                return failAt(QStringLiteral("缺少右括号"));
        }
        auto n = std::make_shared<Node>();
        if (name.compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0) {
            // SUM keeps only the dataset and field of its first argument and ignores any other
            // argument. COUNT ignores all of its arguments.
            if (args.empty() || args[0]->kind != Node::Kind::Field)
                return failAt(QStringLiteral("SUM 的参数应为数据集字段"));
            n->kind = Node::Kind::Sum;
            n->name = args[0]->name;
            n->field = args[0]->field;
            return n;
        }
        if (name.compare(QLatin1String("COUNT"), Qt::CaseInsensitive) == 0) {
            n->kind = Node::Kind::Count;
            return n;
        }
        return failAt(QStringLiteral("未知的函数 %1").arg(name));
    }

    NodePtr stringLiteral()
    {
        ++m_pos; // opening quote
        QString text;
        while (m_pos < m_s.size()) {
            const QChar c = m_s[m_pos++];
            if (c == u'\'') {
                // A doubled quote inside the literal stands for one quote: 'it''s' gives it's.
                if (m_pos < m_s.size() && m_s[m_pos] == u'\'') {
                    text += c;
                    ++m_pos;
                    continue;
                }
                auto n = std::make_shared<Node>();
                n->literal = text;
                return n;
            }
            text += c;
        }
        return failAt(QStringLiteral("字符串缺少右引号"));
    }

    NodePtr numberLiteral()
    {
        const int start = m_pos;
        while (m_pos < m_s.size() && (m_s[m_pos].isDigit() || m_s[m_pos] == u'.'))
            ++m_pos;
        bool ok = false;
        const double v = m_s.mid(start, m_pos - start).toDouble(&ok);
        if (!ok)
            return failAt(QStringLiteral("数字格式错误"));
        auto n = std::make_shared<Node>();
        n->literal = v;
        return n;
    }

    const QString &m_s;
    int m_pos = 0;
    QString m_error;
};

QVariant evaluateNode(const Node &n, const ReportScope &scope)
{
    switch (n.kind) {
    case Node::Kind::Literal:
        return n.literal;
    case Node::Kind::Variable:
        return scope.variable(n.name);
    case Node::Kind::Field:
        return scope.field(n.name, n.field);
    case Node::Kind::Sum:
        return scope.sum(n.name, n.field);
    case Node::Kind::Count:
        return scope.count();
    case Node::Kind::Builtin:
        return scope.builtin(n.builtin);
    case Node::Kind::Binary: {
        const QVariant l = evaluateNode(*n.left, scope);
        const QVariant r = evaluateNode(*n.right, scope);
        // + joins text whenever either side is not a number: 'No. ' + 3 gives "No. 3", with the
        // number written by numberText. The other operators turn both sides into numbers.
        if (n.op == u'+' && (!isNumber(l) || !isNumber(r)))
            return textOf(l) + textOf(r);
        const double a = numberOf(l), b = numberOf(r);
        switch (n.op.unicode()) {
        case u'+':
            return a + b;
        case u'-':
            return a - b;
        case u'*':
            return a * b;
        default:
            // Division by zero gives an empty QVariant and not infinity.
            return b == 0 ? QVariant() : QVariant(a / b);
        }
    }
    }
    return {};
}

void collect(const Node &n, QStringList *variables, QStringList *fields)
{
    switch (n.kind) {
    case Node::Kind::Variable:
        if (variables)
            variables->append(n.name);
        break;
    case Node::Kind::Field:
    case Node::Kind::Sum:
        // Field and SUM references are both listed as dataset.field, and duplicates are kept.
        // Literals, COUNT and built-ins add nothing.
        if (fields)
            fields->append(n.name + u'.' + n.field);
        break;
    case Node::Kind::Binary:
        collect(*n.left, variables, fields);
        collect(*n.right, variables, fields);
        break;
    default:
        break;
    }
}
} // namespace

ReportExpression::ReportExpression() = default;
ReportExpression::~ReportExpression() = default;
ReportExpression::ReportExpression(const ReportExpression &) = default;
ReportExpression &ReportExpression::operator=(const ReportExpression &) = default;

ReportExpression ReportExpression::parse(const QString &text)
{
    ReportExpression e;
    e.m_source = text;
    Parser p(text);
    e.m_root = p.parse();
    e.m_error = p.error();
    // Makes sure an expression with no tree always carries an error message.
    if (!e.m_root && e.m_error.isEmpty())
        e.m_error = QStringLiteral("表达式 [%1] 无法解析").arg(text);
    return e;
}

QVariant ReportExpression::evaluate(const ReportScope &scope) const
{
    // A failed expression evaluates to an empty QVariant and never reaches the scope.
    return m_root ? evaluateNode(*m_root, scope) : QVariant();
}

void ReportExpression::references(QStringList *variables, QStringList *fields) const
{
    if (m_root)
        collect(*m_root, variables, fields);
}

} // namespace jxc
