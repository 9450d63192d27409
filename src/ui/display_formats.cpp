#include "ui/display_formats.h"

#include "common/services.h"
#include "common/session_context.h"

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
    return settingApplies(session().xsws) ? session().xsws : 2;
}

int quantityDecimals()
{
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

QString amountPrintPattern()
{
    return QStringLiteral("0.") + QString(amountDecimals(), u'0');
}

QString quantityPrintPattern()
{
    if (settingApplies(session().cbjs))
        return QStringLiteral("0.") + QString(session().cbjs, u'0');
    return QStringLiteral("0.##");
}

} // namespace jxc
