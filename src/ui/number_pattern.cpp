/*
 * Parses a FormatFloat-style pattern once into positive, negative and zero sections and formats
 * doubles with them. sections splits the pattern at unquoted semicolons; parseSection turns each
 * part into a prefix, a suffix, digit counts and a grouping flag; and format chooses a section by
 * the sign of the rounded value before formatAbsolute builds the digits. An empty pattern behaves
 * as "0.##########".
 */
#include "ui/number_pattern.h"

#include "db/number_text.h"

#include <QStringList>
#include <cmath>

namespace jxc {

namespace {
// Splits at ';' outside quoted literals.
QStringList sections(const QString &pattern)
{
    QStringList out;
    QString cur;
    QChar quote;
    // Quoted text is copied together with its quotes, so that parseSection can still tell literals
    // from placeholders.
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}
} // namespace

NumberPattern::NumberPattern(const QString &pattern)
    : m_pattern(pattern)
{
    const QStringList parts = sections(pattern.isEmpty() ? QStringLiteral("0.##########") : pattern);
    m_positive = parseSection(parts.value(0));
    if (parts.size() > 1)
        m_negative = parseSection(parts[1]);
    if (parts.size() > 2)
        m_zero = parseSection(parts[2]);
}

NumberPattern::Section NumberPattern::parseSection(const QString &text)
{
    Section s;
    if (text.isEmpty())
        return s;
    s.present = true;
    // The integer minimum is counted only from 0s seen before the point; for example, "#.00" gives
    // 0, so 0.5 prints as ".50".
    s.minInteger = 0;
    bool inNumber = false, afterNumber = false, afterPoint = false;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (inNumber || afterNumber ? s.suffix : s.prefix) += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        const bool placeholder = c == u'0' || c == u'#' || c == u'.' || c == u',';
        // Placeholder characters that come after text following the number are not digits; they
        // become part of the suffix.
        if (placeholder && !afterNumber) {
            inNumber = true;
            if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                s.grouping = true;
            } else if (afterPoint) {
                // maxDecimals counts every digit after the point, while minDecimals records the
                // position of the last 0; for example, "0.0#" gives a minimum of 1 and a maximum
                // of 2.
                ++s.maxDecimals;
                if (c == u'0')
                    s.minDecimals = s.maxDecimals;
            } else if (c == u'0') {
                ++s.minInteger;
            }
            continue;
        }
        if (inNumber) {
            inNumber = false;
            afterNumber = true;
        }
        (afterNumber ? s.suffix : s.prefix) += c;
    }
    return s;
}

QString NumberPattern::formatAbsolute(double value, const Section &s)
{
    const double rounded = roundDecimal(value, s.maxDecimals, RoundMode::HalfAwayFromZero);
    QString digits = QString::number(rounded, 'f', s.maxDecimals);
    QString intPart = digits, decPart;
    const int point = digits.indexOf(u'.');
    if (point >= 0) {
        intPart = digits.left(point);
        decPart = digits.mid(point + 1);
    }
    // Trailing zeros are dropped only down to the number of decimals that the pattern's 0s
    // require.
    while (decPart.size() > s.minDecimals && decPart.endsWith(u'0'))
        decPart.chop(1);
    // Leading zeros only as far as the pattern asks for them ("#.00" shows ".50").
    while (intPart.size() > s.minInteger && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    while (intPart.size() < s.minInteger)
        intPart.prepend(u'0');
    if (s.grouping) {
        // Commas are inserted from the right every three digits; for example, 1234567 becomes
        // 1,234,567.
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u',');
    }
    QString out = s.prefix + intPart;
    if (!decPart.isEmpty())
        out += u'.' + decPart;
    return out + s.suffix;
}

QString NumberPattern::format(double value) const
{
    if (std::isnan(value))
        return QString();
    // The choice of section depends on the value rounded to the positive section's decimals. For
    // example, with "0.00", -0.004 shows as 0.00 without a minus, or uses the zero section when
    // there is one.
    const double shown = roundDecimal(std::fabs(value), m_positive.maxDecimals, RoundMode::HalfAwayFromZero);
    if (shown == 0 && m_zero.present)
        return formatAbsolute(0, m_zero);
    if (value < 0 && shown != 0) {
        if (m_negative.present)
            return formatAbsolute(-value, m_negative);
        // Without a negative section, a minus sign is put before the whole positive output,
        // including its prefix.
        return u'-' + formatAbsolute(-value, m_positive);
    }
    return formatAbsolute(std::fabs(value), m_positive);
}

} // namespace jxc
