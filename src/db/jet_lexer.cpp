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

// Index of the quote that closes the text literal opening at i, or -1. A doubled quote
// inside stands for one quote.
static int textEnd(const QString &sql, int i)
{
    const QChar q = sql[i];
    const int n = sql.size();
    for (int j = i + 1; j < n; ++j) {
        if (sql[j] != q)
            continue;
        if (j + 1 < n && sql[j + 1] == q) {
            ++j;
            continue;
        }
        return j;
    }
    return -1;
}

// The text of a literal with its quotes (one kind, doubled inside) taken away.
static QString unquote(QStringView literal)
{
    const QChar q = literal.front();
    QString text;
    text.reserve(literal.size() - 2);
    for (qsizetype j = 1; j + 1 < literal.size(); ++j) {
        text += literal[j];
        if (literal[j] == q)
            ++j;
    }
    return text;
}

// End of the number starting at i: digits, a fraction, an exponent.
static int numberEnd(const QString &sql, int i)
{
    const int n = sql.size();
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
    return j;
}

static bool startsNumber(const QString &sql, int i)
{
    return sql[i].isDigit() || (sql[i] == u'.' && i + 1 < sql.size() && sql[i + 1].isDigit());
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
            const int j = textEnd(sql, i);
            if (j < 0)
                fail(QStringLiteral("unterminated text literal"), i);
            t.kind = TokenKind::String;
            t.text = unquote(QStringView(sql).mid(i, j + 1 - i));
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
        } else if (startsNumber(sql, i)) {
            const int j = numberEnd(sql, i);
            t.kind = TokenKind::Number;
            t.text = sql.mid(i, j - i);
            if (!numberValue(t.text).isValid())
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

bool scanLiterals(const QString &sql, LiteralScan &out)
{
    // resize, not clear: clear() gives the buffer back and each call would allocate anew
    out.shape.resize(0);
    out.shape.reserve(sql.size());
    out.literals.clear();
    const QChar *text = sql.constData();
    const int n = sql.size();
    bool inName = false; // inside a bare name, where digits belong to the name
    int run = 0;         // start of the text not yet copied into the shape
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        int end = -1; // one past a literal found at i
        QChar mark;
        if (c == u'\'' || c == u'"') {
            end = textEnd(sql, i) + 1;
            mark = u'\x01';
        } else if (c == u'#') {
            end = sql.indexOf(u'#', i + 1) + 1;
            mark = u'\x02';
        } else if (!inName && startsNumber(sql, i)) {
            end = numberEnd(sql, i);
            mark = u'\x03';
        } else if (c == u'[') {
            const int close = sql.indexOf(u']', i + 1);
            if (close < 0)
                return false;
            i = close + 1;
            inName = false;
            continue;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            return false; // comments: the tokenizer knows them
        } else {
            inName = inName ? isIdentPart(c) : isIdentStart(c);
            ++i;
            // the rest of a name at once: none of its parts starts a literal
            if (inName)
                while (i < n && isIdentPart(text[i]))
                    ++i;
            continue;
        }
        if (end <= 0)
            return false; // unterminated: the tokenizer reports it
        out.shape.append(text + run, i - run);
        out.shape += mark;
        out.literals.push_back(QStringView(text + i, end - i));
        i = run = end;
        inName = false;
    }
    out.shape.append(text + run, n - run);
    return true;
}

bool literalValue(QStringView source, QVariant &value)
{
    const QChar first = source.front();
    if (first == u'\'' || first == u'"') {
        value = unquote(source);
        return true;
    }
    if (first == u'#') {
        QString date;
        if (!parseDateText(source.mid(1, source.size() - 2).toString(), date))
            return false;
        value = date;
        return true;
    }
    value = numberValue(source);
    return value.isValid();
}

QVariant numberValue(QStringView text)
{
    // Number literals are plain ASCII: parse without Qt's locale-aware conversion.
    char buf[64];
    const qsizetype n = text.size();
    bool ascii = n < qsizetype(sizeof buf);
    for (qsizetype i = 0; ascii && i < n; ++i) {
        ascii = text[i].unicode() < 128;
        buf[i] = char(text[i].unicode());
    }
    if (ascii) {
        qint64 iv = 0;
        const auto r = std::from_chars(buf, buf + n, iv);
        if (r.ec == std::errc() && r.ptr == buf + n)
            return qlonglong(iv);
        double dv = 0;
        const auto rd = std::from_chars(buf, buf + n, dv);
        if (rd.ec == std::errc() && rd.ptr == buf + n)
            return dv;
    }
    const QString s = text.toString();
    if (overflows(s))
        return {};
    return s.toDouble(); // too small to tell from 0, or too long to copy
}

} // namespace jxc::jet
