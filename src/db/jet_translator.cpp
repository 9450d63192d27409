#include "db/jet_translator.h"

#include "db/jet_analyzer.h"
#include "db/jet_lexer.h"
#include "db/jet_parser.h"
#include "db/number_text.h"
#include "db/sql_error.h"

#include <charconv>

namespace jxc::jet {

namespace {
constexpr int kCacheLimit = 4096;

bool isChangeOrQuery(const Token &first)
{
    return first.isWord("select") || first.isWord("insert") || first.isWord("update") || first.isWord("delete")
        || first.isSymbol("(");
}

// Which literals may travel as parameters. Positions in order by / group by lists stay
// in the text: there a number names a column. Schema statements keep every literal.
std::vector<bool> liftableLiterals(const std::vector<Token> &tokens)
{
    std::vector<bool> lifted(tokens.size(), false);
    if (tokens.empty() || !isChangeOrQuery(tokens.front()))
        return lifted;
    std::vector<bool> inOrderList{false}; // per paren depth
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.isSymbol("(")) {
            inOrderList.push_back(false);
            continue;
        }
        if (t.isSymbol(")")) {
            if (inOrderList.size() > 1)
                inOrderList.pop_back();
            continue;
        }
        if ((t.isWord("order") || t.isWord("group")) && i + 1 < tokens.size() && tokens[i + 1].isWord("by")) {
            inOrderList.back() = true;
            continue;
        }
        if (t.isWord("having") || t.isWord("union") || t.isWord("select") || t.isWord("where")) {
            inOrderList.back() = false;
            continue;
        }
        if (!t.isLiteral())
            continue;
        if (inOrderList.back() && t.kind == TokenKind::Number && i > 0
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
        return normalizeDateText(t.text);
    case TokenKind::Number: {
        // Number tokens are plain ASCII: parse without Qt's locale-aware conversion.
        char buf[64];
        const int n = int(t.text.size());
        if (n < int(sizeof buf)) {
            for (int i = 0; i < n; ++i)
                buf[i] = char(t.text[i].unicode());
            qint64 iv = 0;
            auto r = std::from_chars(buf, buf + n, iv);
            if (r.ec == std::errc() && r.ptr == buf + n)
                return qlonglong(iv);
            double dv = 0;
            auto rd = std::from_chars(buf, buf + n, dv);
            if (rd.ec == std::errc() && rd.ptr == buf + n)
                return dv;
        }
        return t.text.toDouble();
    }
    default:
        return {};
    }
}
} // namespace

Translator::Translator(const SchemaInfo &schema, std::unique_ptr<SqlPrinter> printer)
    : m_schema(schema)
    , m_printer(printer ? std::move(printer) : std::make_unique<SqlitePrinter>())
{
}

Translator::~Translator() = default;

void Translator::clearCache()
{
    m_cache.clear();
    m_exact.clear();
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

TranslatedStatement Translator::translate(const QString &jet)
{
    if (m_cacheEnabled) {
        auto hit = m_exact.constFind(jet);
        if (hit != m_exact.constEnd())
            return {*hit, {}};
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
    if (out.translation->kind != Translation::Kind::Schema && m_cacheEnabled)
        rememberExact(jet, out);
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
