/*
 * Turns doubles and integers into the system's plain decimal text, rounds doubles on the decimal
 * value their 15 significant digits show, and parses two date layouts into one form. The private
 * decimalOf split is shared by the slow path of numberChars and by roundDecimal, so both read a
 * double as the same 15 digits. numberChars tries the integer writer first, then the shortest
 * round-trip form, and only then writes the 15 digits out by hand. The date functions match an ISO
 * pattern first and a US pattern second, then check the date and time ranges.
 */
#include "db/number_text.h"

#include <QDate>
#include <charconv>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace jxc {

namespace {
// The 15 significant decimal digits of v (most significant first) and the decimal
// exponent of the first one: v = d0.d1d2... * 10^exp.
struct Decimal {
    bool negative = false;
    int digits[15] = {};
    int count = 0;
    int exp = 0;
};

Decimal decimalOf(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v);
    Decimal d;
    d.negative = buf[0] == '-';
    const char *p = buf + (d.negative ? 1 : 0);
    d.digits[d.count++] = p[0] - '0';
    // Starts at p + 2 to skip the leading digit and the decimal point, so count ends at 15.
    for (const char *q = p + 2; *q && *q != 'e'; ++q)
        d.digits[d.count++] = *q - '0';
    d.exp = std::atoi(std::strchr(p, 'e') + 1);
    return d;
}
} // namespace

QString numberText(qint64 v)
{
    char buf[24];
    return QString::fromLatin1(buf, numberChars(v, buf));
}

int numberChars(qint64 v, char *out)
{
    return int(std::to_chars(out, out + kNumberChars, v).ptr - out);
}

int numberChars(double v, char *out)
{
    // NaN and infinity give empty text, length 0.
    if (std::isnan(v) || std::isinf(v))
        return 0;
    if (v == 0) {
        out[0] = '0';
        return 1;
    }
    // Whole values below 1e15 take the integer writer, so 800.0 gives "800" with no ".0".
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
        return numberChars(static_cast<qint64>(v), out);
    // Fast path: the shortest form that reads back as v, when it has at most 15 digits,
    // is what 15 significant digits give.
    {
        // The shortest round-trip form is accepted only when it has no exponent and at most 15
        // significant digits. Leading zeros are not counted, so "0.0012" counts 2 digits. A value
        // like 0.1+0.2 gives "0.30000000000000004", which has 17 digits and falls through.
        const auto r = std::to_chars(out, out + 40, v);
        if (r.ec == std::errc()) {
            const std::string_view sv(out, r.ptr - out);
            if (sv.find('e') == std::string_view::npos) {
                int digits = 0;
                bool leading = true;
                for (char c : sv) {
                    if (c >= '1' && c <= '9')
                        leading = false;
                    if (c >= '0' && c <= '9' && !leading)
                        ++digits;
                }
                if (digits <= 15)
                    return int(sv.size());
            }
        }
    }
    // 15 significant digits, then written out without exponent.
    const Decimal d = decimalOf(v);
    const int exp = d.exp;
    char digits[16];
    int nd = d.count;
    for (int i = 0; i < nd; ++i)
        digits[i] = char('0' + d.digits[i]);
    while (nd > 1 && digits[nd - 1] == '0')
        --nd;
    char *o = out;
    if (d.negative)
        *o++ = '-';
    if (exp < 0) {
        *o++ = '0';
        *o++ = '.';
        for (int i = 0; i < -exp - 1; ++i)
            *o++ = '0';
        for (int i = 0; i < nd; ++i)
            *o++ = digits[i];
    } else {
        // The integer part has exp + 1 places, padded with zeros past the kept digits. So 1e20,
        // which the shortest form writes with an exponent, comes out as "1" and twenty zeros.
        for (int i = 0; i <= exp; ++i)
            *o++ = i < nd ? digits[i] : '0';
        if (nd > exp + 1) {
            *o++ = '.';
            for (int i = exp + 1; i < nd; ++i)
                *o++ = digits[i];
        }
    }
    return int(o - out);
}

QString numberText(double v)
{
    char buf[kNumberChars];
    return QString::fromLatin1(buf, numberChars(v, buf));
}

// Fast path example: 2.674 with 2 digits scales to 267.4, whose fraction 0.4 is far from a half,
// giving 2.67. For -2.674 the floor is -268 and the fraction 0.6, giving -2.67. Only near-halves
// and out-of-range cases reach the decimal path.
double roundDecimal(double v, int digits, RoundMode mode)
{
    if (std::isnan(v) || std::isinf(v) || v == 0)
        return v;
    // Fast path away from halves: the nearest whole number of v * 10^digits, when v is far
    // enough from a half that the binary error cannot matter.
    if (digits >= 0 && digits <= 8) {
        static const double pow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
        const double p = pow10[digits];
        const double scaled = v * p;
        if (std::fabs(scaled) < 1e9) {
            const double fl = std::floor(scaled);
            const double frac = scaled - fl;
            if (std::fabs(frac - 0.5) > 1e-5)
                return (frac < 0.5 ? fl : fl + 1) / p;
        }
    }
    const Decimal dec = decimalOf(v);
    const bool neg = dec.negative;
    const int *d = dec.digits;
    const int nd = dec.count;
    const int exp = dec.exp;
    // value = d0.d1d2... * 10^exp; keep the digits up to 10^-digits
    const int keep = exp + 1 + digits;
    if (keep >= nd)
        return v;
    // A negative keep means the first significant digit lies below the half of the last kept
    // place. For example 0.0004 with 2 digits has keep -1 and gives 0. With keep 0 the first digit
    // still decides, so 0.006 gives 0.01.
    if (keep < 0)
        return 0.0;
    bool up = false;
    const int first = d[keep];
    bool restNonZero = false;
    for (int i = keep + 1; i < nd; ++i)
        restNonZero |= d[i] != 0;
    if (first > 5 || (first == 5 && restNonZero))
        up = true;
    else if (first == 5) {
        if (mode == RoundMode::HalfAwayFromZero)
            up = true;
        else
            up = keep > 0 && (d[keep - 1] % 2 == 1);
    }
    // integer made of the kept digits, scaled back
    long double kept = 0;
    for (int i = 0; i < keep; ++i)
        kept = kept * 10 + d[i];
    if (up)
        kept += 1;
    // kept * 10^(exp + 1 - keep) == kept * 10^-digits; build text to let strtod round once.
    char out[80];
    // The sign is written separately because kept is a magnitude. "%.0Lf" prints the integer
    // without a fraction, and strtod then applies the only binary rounding.
    std::snprintf(out, sizeof out, "%s%.0Lfe%d", neg ? "-" : "", kept, -digits);
    return std::strtod(out, nullptr);
}

bool parseDateText(const QString &text, QString &normalized)
{
    // Both patterns put hour, minute and second in groups 4 to 6, so timeAt serves either match.
    // Missing seconds capture as empty and read as 0.
    static const QRegularExpression iso(
        QStringLiteral("^\\s*(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    static const QRegularExpression us(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    int y = 0, m = 0, d = 0;
    QRegularExpressionMatch mt = iso.match(text);
    const int timeAt = 4;
    if (mt.hasMatch()) {
        y = mt.captured(1).toInt();
        m = mt.captured(2).toInt();
        d = mt.captured(3).toInt();
    } else {
        mt = us.match(text);
        if (!mt.hasMatch())
            return false;
        m = mt.captured(1).toInt();
        d = mt.captured(2).toInt();
        y = mt.captured(3).toInt();
    }
    // QDate rejects a day the month does not have, so a text can match a pattern and still not be
    // a date.
    const QDate date(y, m, d);
    if (!date.isValid())
        return false;
    normalized = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (!mt.captured(timeAt).isEmpty()) {
        const int h = mt.captured(timeAt).toInt();
        const int mi = mt.captured(timeAt + 1).toInt();
        const int sec = mt.captured(timeAt + 2).toInt();
        if (h > 23 || mi > 59 || sec > 59)
            return false;
        // Every part is padded to two digits, so a one-digit hour or minute comes out with a
        // leading zero and missing seconds come out as "00".
        normalized += QStringLiteral(" %1:%2:%3")
                          .arg(h, 2, 10, QLatin1Char('0'))
                          .arg(mi, 2, 10, QLatin1Char('0'))
                          .arg(sec, 2, 10, QLatin1Char('0'));
    }
    return true;
}

QString normalizeDateText(const QString &text)
{
    QString out;
    return parseDateText(text, out) ? out : text;
}

} // namespace jxc
