#include "db/jet_lexer.h"

#include "db/sql_error.h"

namespace jxc::jet {

static bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_' || c.unicode() > 127;
}

static bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 127;
}

std::vector<Token> tokenize(const QString &sql)
{
    std::vector<Token> out;
    out.reserve(sql.size() / 3 + 4);
    const int n = sql.size();
    int i = 0;
    auto fail = [&](const char *what, int at) {
        throw SqlError(QStringLiteral("%1 (位置 %2)").arg(QLatin1String(what)).arg(at), sql);
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') { // comment to end of line
            while (i < n && sql[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside the literal stands for one quote.
            QString text;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    fail("unterminated text literal", i);
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += sql[j++];
            }
            t.kind = TokenKind::String;
            t.text = text;
            i = j + 1;
        } else if (c == u'[') {
            const int close = sql.indexOf(u']', i + 1);
            if (close < 0)
                fail("unterminated [name]", i);
            t.kind = TokenKind::Quoted;
            t.text = sql.mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (c == u'#') {
            const int close = sql.indexOf(u'#', i + 1);
            if (close < 0)
                fail("unterminated #date#", i);
            t.kind = TokenKind::Date;
            t.text = sql.mid(i + 1, close - i - 1).trimmed();
            i = close + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            int j = i;
            while (j < n && sql[j].isDigit())
                ++j;
            if (j < n && sql[j] == u'.') {
                ++j;
                while (j < n && sql[j].isDigit())
                    ++j;
            }
            if (j < n && (sql[j] == u'e' || sql[j] == u'E')) {
                int k = j + 1;
                if (k < n && (sql[k] == u'+' || sql[k] == u'-'))
                    ++k;
                if (k < n && sql[k].isDigit()) {
                    j = k;
                    while (j < n && sql[j].isDigit())
                        ++j;
                }
            }
            t.kind = TokenKind::Number;
            t.text = sql.mid(i, j - i);
            i = j;
        } else if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && isIdentPart(sql[j]))
                ++j;
            t.kind = TokenKind::Identifier;
            t.text = sql.mid(i, j - i);
            i = j;
        } else if (c == u'?') {
            t.kind = TokenKind::Parameter;
            t.text = QStringLiteral("?");
            ++i;
        } else {
            static const char *twoChar[] = {"<>", "<=", ">=", "!=", "||"};
            t.kind = TokenKind::Symbol;
            t.text = QString(c);
            if (i + 1 < n) {
                const QString two = sql.mid(i, 2);
                for (const char *op : twoChar) {
                    if (two == QLatin1String(op)) {
                        t.text = two;
                        break;
                    }
                }
            }
            if (t.text.size() == 1 && !QStringLiteral("(),.;*+-/\\=<>&%^").contains(c))
                fail("unexpected character", i);
            i += t.text.size();
        }
        out.push_back(std::move(t));
    }
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

} // namespace jxc::jet
