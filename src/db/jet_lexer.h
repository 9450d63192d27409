#pragma once

#include <QString>
#include <vector>

namespace jxc::jet {

enum class TokenKind {
    Identifier,   // bare word, keywords included (compared without case)
    Quoted,       // [name]
    String,       // 'text' or "text", already unescaped
    Number,       // 12, 12.5, .5, 1e3
    Date,         // #2024-01-01#, text between the hashes
    Parameter,    // ?
    Symbol,       // operators and punctuation
    End
};

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;     // identifier/string/number/date/symbol text
    int pos = 0;      // offset in the statement, for messages

    bool isWord(const char *w) const
    {
        return kind == TokenKind::Identifier && text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char *s) const { return kind == TokenKind::Symbol && text == QLatin1String(s); }
    bool isLiteral() const
    {
        return kind == TokenKind::String || kind == TokenKind::Number || kind == TokenKind::Date;
    }
};

// Splits a Jet statement into tokens. Throws SqlError on an unterminated literal or name.
std::vector<Token> tokenize(const QString &sql);

} // namespace jxc::jet
