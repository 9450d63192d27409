#include "db/jet_translator.h"

#include "db/jet_analyzer.h"
#include "db/jet_lexer.h"
#include "db/jet_parser.h"
#include "db/number_text.h"
#include "db/sql_error.h"


namespace jxc::jet {

namespace {
constexpr int kCacheLimit = 4096;

bool isChangeOrQuery(const Token &first)
{
    return first.isWord("select") || first.isWord("insert") || first.isWord("update") || first.isWord("delete")
        || first.isSymbol("(");
}

// Which literals may travel as parameters. Positions in order by / group by lists stay
// in the text: there a number names a column. In a grouped select the select list and the
// group list keep their literals too: a server matches "left(d,7)" in both by their text,
// and two parameters would be two different expressions. Schema statements keep every
// literal.
std::vector<bool> liftableLiterals(const std::vector<Token> &tokens)
{
    std::vector<bool> lifted(tokens.size(), false);
    if (tokens.empty() || !isChangeOrQuery(tokens.front()))
        return lifted;
    bool grouped = false;
    for (size_t i = 0; i + 1 < tokens.size() && !grouped; ++i)
        grouped = tokens[i].isWord("group") && tokens[i + 1].isWord("by");
    enum Mode { Other, SelectList, OrderList, GroupList };
    std::vector<Mode> mode{Other}; // per paren depth; a parenthesis inherits its list
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.isSymbol("(")) {
            mode.push_back(mode.back());
            continue;
        }
        if (t.isSymbol(")")) {
            if (mode.size() > 1)
                mode.pop_back();
            continue;
        }
        if ((t.isWord("order") || t.isWord("group")) && i + 1 < tokens.size() && tokens[i + 1].isWord("by")) {
            mode.back() = t.isWord("group") ? GroupList : OrderList;
            continue;
        }
        if (t.isWord("select")) {
            mode.back() = SelectList;
            continue;
        }
        if (t.isWord("having") || t.isWord("union") || t.isWord("where") || t.isWord("from")) {
            mode.back() = Other;
            continue;
        }
        if (!t.isLiteral())
            continue;
        const Mode m = mode.back();
        if (grouped && (m == SelectList || m == GroupList))
            continue;
        // A divisor written as a number other than zero stays: the printer then leaves out
        // the test for zero that any other divisor gets.
        if (t.kind == TokenKind::Number && i > 0
            && (tokens[i - 1].isSymbol("/") || tokens[i - 1].isSymbol("\\") || tokens[i - 1].isWord("mod"))) {
            const QVariant v = numberValue(t.text);
            if (v.isValid() && v.toDouble() != 0)
                continue;
        }
        if ((m == OrderList || m == GroupList) && t.kind == TokenKind::Number && i > 0
            && (tokens[i - 1].isWord("by") || tokens[i - 1].isSymbol(","))) {
            const Token &n = tokens[i + 1];
            if (n.isSymbol(",") || n.isWord("asc") || n.isWord("desc") || n.isSymbol(")") || n.kind == TokenKind::End
                || n.isWord("union") || n.isWord("having") || n.isSymbol(";"))
                continue;
        }
        lifted[i] = true;
    }
    return lifted;
}

QVariant literalValue(const Token &t)
{
    switch (t.kind) {
    case TokenKind::String:
        return t.text;
    case TokenKind::Date:
        return t.text; // the tokenizer keeps dates in their stored form
    case TokenKind::Number:
        return numberValue(t.text);
    default:
        return {};
    }
}
} // namespace

Translator::Translator(const SchemaInfo &schema, std::unique_ptr<SqlPrinter> printer)
    : m_schema(schema)
    , m_printer(printer ? std::move(printer) : makeSqlitePrinter())
{
}

Translator::~Translator() = default;

void Translator::clearCache()
{
    m_cache.clear();
    m_exact.clear();
    m_shapes.clear();
}

std::shared_ptr<Translation> Translator::build(const QString &jet, const std::vector<Token> &tokens,
                                               const std::vector<bool> &lifted)
{
    Parser parser(tokens, lifted, jet);
    Statement st = parser.parseStatement();
    analyze(st, m_schema, jet);
    auto tr = std::make_shared<Translation>();
    tr->jet = jet;
    try {
        tr->target = m_printer->print(st, parser.liftedCount());
    } catch (const SqlError &e) {
        throw e.withStatements(jet, QString());
    }
    tr->targetUtf8 = tr->target.toUtf8();
    tr->liftedCount = parser.liftedCount();
    tr->callerParams = parser.callerParamCount();
    switch (st.kind) {
    case Statement::Kind::Select:
        if (st.select->into.isEmpty()) {
            tr->kind = Translation::Kind::Query;
        } else {
            tr->kind = Translation::Kind::Schema;
            tr->createdTable = st.select->into;
        }
        break;
    case Statement::Kind::Insert:
    case Statement::Kind::Update:
    case Statement::Kind::Delete:
        tr->kind = Translation::Kind::Change;
        break;
    default:
        tr->kind = Translation::Kind::Schema;
        tr->createdTable = st.table;
        break;
    }
    return tr;
}

bool Translator::fromShape(const QString &jet, TranslatedStatement &out)
{
    if (!scanLiterals(jet, m_scan))
        return false;
    const auto it = m_shapes.constFind(m_scan.shape);
    if (it == m_shapes.constEnd() || it->lifted.size() != m_scan.literals.size())
        return false;
    // Literals that stay in the text must be the same ones; lifted ones travel as values.
    size_t fixed = 0;
    out.lifted.clear();
    out.lifted.reserve(m_scan.literals.size());
    for (size_t k = 0; k < m_scan.literals.size(); ++k) {
        if (!it->lifted[k]) {
            if (m_scan.literals[k] != QStringView(it->fixed[fixed++]))
                return false;
            continue;
        }
        QVariant v;
        if (!literalValue(m_scan.literals[k], v))
            return false; // the tokenizer gives the error
        out.lifted.push_back(std::move(v));
    }
    out.translation = it->translation;
    return true;
}

void Translator::rememberShape(const QString &jet, const std::vector<Token> &tokens, const std::vector<bool> &lifted,
                               const std::shared_ptr<const Translation> &tr)
{
    if (!scanLiterals(jet, m_scan))
        return;
    Shape shape;
    shape.translation = tr;
    size_t k = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].isLiteral())
            continue;
        if (k >= m_scan.literals.size())
            return;
        shape.lifted.push_back(lifted[i]);
        if (!lifted[i])
            shape.fixed << m_scan.literals[k].toString();
        ++k;
    }
    if (k != m_scan.literals.size())
        return;
    if (m_shapes.size() >= kCacheLimit)
        m_shapes.clear();
    m_shapes.insert(m_scan.shape, std::move(shape));
}

TranslatedStatement Translator::translate(const QString &jet)
{
    if (m_cacheEnabled) {
        auto hit = m_exact.constFind(jet);
        if (hit != m_exact.constEnd())
            return {*hit, {}};
        // Statements of a known shape are found without tokens: the values are picked out of
        // the text in one pass.
        TranslatedStatement known;
        if (fromShape(jet, known))
            return known;
    }
    const std::vector<Token> tokens = tokenize(jet);
    std::vector<bool> lifted = m_lift ? liftableLiterals(tokens) : std::vector<bool>(tokens.size(), false);
    // Past the engine's parameter limit the literals stay in the text: such a statement
    // is rare and gets a translation of its own.
    int parameters = 0;
    for (size_t i = 0; i < tokens.size(); ++i)
        parameters += lifted[i] || tokens[i].kind == TokenKind::Parameter;
    if (parameters > m_parameterLimit)
        std::fill(lifted.begin(), lifted.end(), false);

    TranslatedStatement out;
    QString key;
    key.reserve(jet.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (lifted[i]) {
            key += t.kind == TokenKind::String ? u'\x01' : t.kind == TokenKind::Date ? u'\x02' : u'\x03';
            out.lifted.push_back(literalValue(t));
            continue;
        }
        // Kind marks keep 'a' (text) apart from a (name) and [a b] from a b.
        key += QChar(u'\x10' + int(t.kind));
        key += t.text;
    }
    if (m_cacheEnabled) {
        auto it = m_cache.constFind(key);
        if (it != m_cache.constEnd()) {
            out.translation = *it;
            rememberExact(jet, out);
            rememberShape(jet, tokens, lifted, out.translation);
            return out;
        }
    }
    auto tr = build(jet, tokens, lifted);
    if (tr->kind != Translation::Kind::Schema && m_cacheEnabled) {
        if (m_cache.size() >= kCacheLimit)
            m_cache.clear();
        m_cache.insert(key, tr);
    }
    out.translation = std::move(tr);
    if (out.translation->kind != Translation::Kind::Schema && m_cacheEnabled) {
        rememberExact(jet, out);
        rememberShape(jet, tokens, lifted, out.translation);
    }
    return out;
}

void Translator::rememberExact(const QString &jet, const TranslatedStatement &ts)
{
    if (!ts.lifted.empty())
        return;
    if (m_exact.size() >= kCacheLimit)
        m_exact.clear();
    m_exact.insert(jet, ts.translation);
}

QString Translator::translateText(const QString &jet)
{
    const std::vector<Token> tokens = tokenize(jet);
    const std::vector<bool> lifted(tokens.size(), false);
    return build(jet, tokens, lifted)->target;
}

} // namespace jxc::jet
