#include "db/jet_lexer.h"

#include "db/number_text.h"
#include "db/sql_error.h"

#include <charconv>

namespace jxc::jet {

// Whether a number literal is past the range of a double (it would be stored as infinity).
// A literal too small to tell from 0 is fine: it is 0.
static bool overflows(const QString &number)
{
    const QByteArray a = number.toLatin1();
    double v = 0;
    const auto r = std::from_chars(a.constData(), a.constData() + a.size(), v);
    if (r.ec != std::errc::result_out_of_range)
        return false;
    // Out of range either way: the decimal exponent of the first significant digit decides.
    const int e = a.indexOf('e') >= 0 ? a.indexOf('e') : a.indexOf('E');
    const QByteArray mantissa = e >= 0 ? a.left(e) : a;
    qint64 exponent = 0;
    if (e >= 0) {
        const auto digits = a.mid(e + 1);
        const QByteArray body = digits.startsWith('+') ? digits.mid(1) : digits;
        auto er = std::from_chars(body.constData(), body.constData() + body.size(), exponent);
        if (er.ec == std::errc::result_out_of_range)
            exponent = body.startsWith('-') ? -1000000 : 1000000;
    }
    const int dot = mantissa.indexOf('.');
    const QByteArray whole = (dot >= 0 ? mantissa.left(dot) : mantissa);
    int lead = 0;
    while (lead < whole.size() && whole[lead] == '0')
        ++lead;
    return exponent + (whole.size() - lead) > 0;
}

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
    auto fail = [&](const QString &what, int at) {
        throw SqlError(QStringLiteral("%1 (位置 %2)").arg(what).arg(at), sql);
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
                    fail(QStringLiteral("unterminated text literal"), i);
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
                fail(QStringLiteral("unterminated [name]"), i);
            t.kind = TokenKind::Quoted;
            t.text = sql.mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (c == u'#') {
            const int close = sql.indexOf(u'#', i + 1);
            if (close < 0)
                fail(QStringLiteral("unterminated #date#"), i);
            t.kind = TokenKind::Date;
            // Kept in the stored form; a text that is no real date would be stored as it is.
            if (!parseDateText(sql.mid(i + 1, close - i - 1), t.text))
                fail(QStringLiteral("日期常量无效: %1").arg(sql.mid(i, close - i + 1)), i);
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
            if (overflows(t.text))
                fail(QStringLiteral("数值超出范围: %1").arg(t.text), i);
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
                fail(QStringLiteral("unexpected character"), i);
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
