#include "common/services.h"

namespace jxc {

namespace {

// Unit of the digit at position p counted from the right (1 fen, 2 jiao, 3 yuan, ...).
QString unitOf(int p)
{
    switch (p) {
    case 1: return QStringLiteral("分");
    case 2: return QStringLiteral("角");
    case 3: return {};
    case 7: return QStringLiteral("万");
    case 11: return QStringLiteral("亿");
    case 15: return QStringLiteral("万亿");
    case 19: return QStringLiteral("亿亿");
    case 23: return QStringLiteral("万亿亿");
    case 27: return QStringLiteral("亿亿亿");
    default: break;
    }
    switch (p % 4) {
    case 0: return QStringLiteral("拾");
    case 1: return QStringLiteral("佰");
    case 2: return QStringLiteral("仟");
    default: return {};
    }
}

constexpr int kMaxPositions = 30; // the units end at 仟 of 亿亿亿

// The amount in fen as decimal digits without leading zeros ("0" for nothing), taken
// from the text's own digits so that no binary fraction creeps in. Decimals beyond the
// fen are rounded half up. Empty when the text is no plain decimal number.
QString fenDigits(const QString &text)
{
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0 && text.indexOf(u'.', dot + 1) >= 0)
        return {};
    QString whole = dot >= 0 ? text.left(dot) : text;
    QString decimals = dot >= 0 ? text.mid(dot + 1) : QString();
    if (whole.isEmpty() && decimals.isEmpty())
        return {};

    const bool roundUp = decimals.size() > 2 && decimals[2] >= u'5';
    decimals = decimals.left(2).leftJustified(2, u'0');
    QString digits = whole + decimals;
    if (roundUp) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits[i] == u'9'; --i)
            digits[i] = u'0';
        if (i >= 0)
            digits[i] = QChar(digits[i].unicode() + 1);
        else
            digits.prepend(u'1');
    }
    qsizetype lead = 0;
    while (lead < digits.size() - 1 && digits[lead] == u'0')
        ++lead;
    return digits.mid(lead);
}

} // namespace

QString getDxJe(const QString &amount)
{
    static const QString numerals[] = {
        QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"), QStringLiteral("肆"),
        QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"), QStringLiteral("捌"), QStringLiteral("玖"),
    };

    QString text = amount;
    QString sign;
    if (text.startsWith(u'-')) {
        sign = QStringLiteral("负");
        text.remove(0, 1);
    }
    for (const QChar c : text)
        if ((c < u'0' || c > u'9') && c != u'.')
            return {};

    const QString fen = fenDigits(text);
    // Nothing to write for a zero amount, signed or not, nor beyond the last unit.
    if (fen.isEmpty() || fen == u"0" || fen.size() > kMaxPositions)
        return {};

    QString result;
    bool zeroPending = false;
    bool groupHasDigit = true;
    const int len = int(fen.size());
    for (int i = 0; i < len; ++i) {
        const int p = len - i;
        const int d = fen[i].unicode() - '0';
        const bool groupUnit = p >= 5 && (p + 1) % 4 == 0; // 万, 亿 and their compounds
        if (d != 0) {
            if (zeroPending)
                result += numerals[0];
            result += numerals[d] + unitOf(p);
            zeroPending = false;
            groupHasDigit = !groupUnit;
        } else {
            zeroPending = true;
            if (groupUnit && groupHasDigit) {
                result += unitOf(p);
                zeroPending = false;
                groupHasDigit = false;
            }
        }
        if (p == 3) {
            result += QStringLiteral("元");
            zeroPending = false;
        }
    }
    if (fen.endsWith(QLatin1String("00")))
        result += QStringLiteral("整");
    return sign + result;
}

} // namespace jxc
