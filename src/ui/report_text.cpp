/*
 * Splits a text object's content once, with parse, into literal runs and bracketed expressions,
 * then builds the output with render against a scope each time it is drawn. parse finds the end of
 * each expression with closingBracket, which handles nested brackets and quoted strings, and keeps
 * a "[" with no match as plain text. errors and references walk only the expression parts, for
 * checking a template and listing what it uses.
 */
#include "ui/report_text.h"

#include "db/number_text.h"
#include "ui/number_pattern.h"

namespace jxc {

namespace {
// Index of the "]" closing the "[" at `open`, skipping quoted text; -1 when missing.
int closingBracket(const QString &s, int open)
{
    QChar quote;
    int depth = 0;
    // The scan starts on the opening bracket itself, so depth is 1 from there. In a[b[c]d]e,
    // starting at index 1, the inner "]" brings depth back to 1 and the outer one to 0, returning
    // 7.
    for (int i = open; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'[')
            ++depth;
        else if (c == u']' && --depth == 0)
            return i;
    }
    return -1;
}
} // namespace

ReportText ReportText::parse(const QString &text)
{
    ReportText t;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        if (text[i] == u'[') {
            const int close = closingBracket(text, i);
            // A found bracket always gives close > i; -1 falls through to copy the "[" as literal
            // text and continue scanning after it.
            if (close > i) {
                if (!literal.isEmpty()) {
                    t.m_parts.push_back(Part{literal, false, {}});
                    literal.clear();
                }
                Part p;
                p.isExpression = true;
                p.expression = ReportExpression::parse(text.mid(i + 1, close - i - 1));
                t.m_parts.push_back(std::move(p));
                i = close + 1;
                continue;
            }
        }
        literal += text[i++];
    }
    if (!literal.isEmpty())
        t.m_parts.push_back(Part{literal, false, {}});
    return t;
}

QString ReportText::render(const ReportScope &scope, const NumberPattern *numbers) const
{
    QString out;
    for (const Part &p : m_parts) {
        if (!p.isExpression) {
            out += p.literal;
            continue;
        }
        const QVariant v = p.expression.evaluate(scope);
        // Integer and double results go through the pattern or numberText, bools print as True or
        // False, and any other type is printed with toString.
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            out += numbers ? numbers->format(v.toDouble()) : numberText(v.toDouble());
            break;
        case QMetaType::Bool:
            out += v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
            break;
        default:
            out += v.toString();
            break;
        }
    }
    return out;
}

QStringList ReportText::errors() const
{
    QStringList out;
    for (const Part &p : m_parts) {
        if (p.isExpression && !p.expression.isValid())
            out << p.expression.error();
    }
    return out;
}

void ReportText::references(QStringList *variables, QStringList *fields) const
{
    for (const Part &p : m_parts) {
        if (p.isExpression)
            p.expression.references(variables, fields);
    }
}

} // namespace jxc
