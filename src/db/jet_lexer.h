#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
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

// Splits a Jet statement into tokens. Throws SqlError on an unterminated literal or name,
// a date that is no date, a number past the range of a double.
std::vector<Token> tokenize(const QString &sql);

// The statement's shape found in one pass without tokens, for the translation cache: the
// text with each literal replaced by a mark of its kind, and the literals' source texts in
// order. Literals are found exactly where tokenize finds them, so two statements of one
// shape have the same tokens apart from the literals' values. False when the text needs
// the tokenizer (a comment, an unterminated literal or name).
struct LiteralScan {
    QString shape;
    std::vector<QStringView> literals;
};
bool scanLiterals(const QString &sql, LiteralScan &out);

// The value of a literal from its source text ('text', #date#, number), as the tokenizer
// and the translator take it; false when the tokenizer would refuse it.
bool literalValue(QStringView source, QVariant &value);
// The value of a number literal: an integer when it is one, else a double; invalid when it
// is past the range of a double.
QVariant numberValue(QStringView text);

} // namespace jxc::jet
