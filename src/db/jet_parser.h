#pragma once

#include "db/jet_ast.h"
#include "db/jet_lexer.h"

#include <vector>

namespace jxc::jet {

// Parses one Jet statement. Literals whose token index is marked in `lifted` become
// parameters (numbered in token order), so statements that differ only in those values
// share one translation. Throws SqlError naming the construct it does not know.
class Parser
{
public:
    Parser(const std::vector<Token> &tokens, const std::vector<bool> &lifted, const QString &sql);
    Statement parseStatement();

    int liftedCount() const { return m_liftedCount; }
    int callerParamCount() const { return m_callerParams; }

private:
    const Token &peek(int ahead = 0) const;
    const Token &next();
    bool acceptWord(const char *w);
    bool acceptSymbol(const char *s);
    void expectWord(const char *w);
    void expectSymbol(const char *s);
    [[noreturn]] void fail(const QString &what) const;
    [[noreturn]] void unsupported(const QString &construct) const;
    QString parseName();           // identifier or [name]
    bool atName() const;
    bool isReserved(const Token &t) const;

    std::shared_ptr<Select> parseSelectChain();
    std::shared_ptr<Select> parseSelectCore();
    void parseOrderBy(std::vector<OrderItem> &items);
    TableRefPtr parseTableRef();
    TableRefPtr parseTablePrimary();
    void parseCreate(Statement &st);

    ExprPtr parseExpr();
    ExprPtr parseOr();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parseComparison();
    ExprPtr parseConcat();
    ExprPtr parseLevel(int level);
    ExprPtr parseUnary();
    ExprPtr parsePower();
    ExprPtr parsePrimary();
    ExprPtr literal(const Token &t, Expr::Kind kind);

    const std::vector<Token> &m_tokens;
    const std::vector<bool> &m_lifted;
    const QString &m_sql;
    size_t m_pos = 0;
    int m_liftedCount = 0;
    int m_callerParams = 0;
    int m_depth = 0;
};

} // namespace jxc::jet
