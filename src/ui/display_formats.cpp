/*
 * Turns the session's decimals settings into the number patterns, rounded values and texts used by
 * grids, footers and printing. A quantity setting counts only when it is 3, 4 or 5. Amount
 * patterns come from the shared format helpers and fall back to the designed two-decimal patterns
 * whenever those helpers return an empty pattern.
 */
#include "ui/display_formats.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/number_text.h"

#include <algorithm>

namespace jxc {

namespace {
const QString kDesignedAmountCell = QStringLiteral("￥,0.00;-￥,0.00");
const QString kDesignedSummary = QStringLiteral("0.00;-0.00");

bool settingApplies(int decimals)
{
    return decimals >= 3 && decimals <= 5;
}
} // namespace

int amountDecimals()
{
    return session().moneyDecimals();
}

int quantityDecimals()
{
    // A cbjs of 4 gives 4; a cbjs of 2 or 6 gives the default 2.
    return settingApplies(session().cbjs) ? session().cbjs : 2;
}

QString amountCellPattern()
{
    const QString p = amountColumnFormat(session().xsws).displayFormat;
    return p.isEmpty() ? kDesignedAmountCell : p;
}

QString amountSummaryPattern()
{
    const QString p = amountSummaryFormat(session().xsws);
    return p.isEmpty() ? kDesignedSummary : p;
}

QString quantitySummaryPattern()
{
    const QString p = qtySummaryFormat(session().cbjs);
    return p.isEmpty() ? kDesignedSummary : p;
}

QString quantitySummaryPattern(int rowDecimals)
{
    if (settingApplies(session().cbjs))
        return quantitySummaryPattern();
    const int d = std::clamp(rowDecimals, 0, 6);
    // Rows showing 3 decimals give "0.000" and rows showing 0 give "0". Counts above 6 are capped
    // at 6, and negative counts are raised to 0.
    return d == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(d, u'0');
}

QString amountPrintPattern()
{
    return QStringLiteral("0.") + QString(amountDecimals(), u'0');
}

QString quantityPrintPattern()
{
    if (settingApplies(session().cbjs))
        return QStringLiteral("0.") + QString(session().cbjs, u'0');
    // Without a setting that applies, up to two decimals print and trailing zeros drop.
    return QStringLiteral("0.##");
}

} // namespace jxc

namespace jxc {

double roundAmount(double value)
{
    const double r = roundDecimal(value, amountDecimals(), RoundMode::HalfAwayFromZero);
    // A result that compares equal to zero, a negative zero included, is replaced by +0.0.
    return r == 0 ? 0.0 : r; // no "-0.00"
}

QString amountText(double value)
{
    return QString::number(roundAmount(value), 'f', amountDecimals());
}

QString amountText(const QString &number)
{
    const QString t = number.trimmed();
    return t.isEmpty() ? QString() : amountText(t.toDouble());
}

int decimalsOf(const QString &numberText)
{
    const QString t = numberText.trimmed();
    const int e = t.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        // Scientific text: the mantissa's decimals less the exponent.
        const int exponent = t.mid(e + 1).toInt();
        // For "1.5e-3" the mantissa has 1 decimal and the exponent is -3, giving 4. A positive
        // exponent lowers the count, never below 0.
        return std::max(0, decimalsOf(t.left(e)) - exponent);
    }
    const int dot = t.indexOf(u'.');
    if (dot < 0)
        return 0;
    // Every character after the dot counts, trailing zeros included: "3.50" gives 2.
    return int(t.size()) - dot - 1;
}

} // namespace jxc
