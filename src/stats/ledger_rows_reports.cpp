#include "stats/business_charts.h"
#include "stats/ledger_rows.h"
#include "stats/report_registry.h"

namespace jxc::stats {

// Receipt/issue statistics, statements, gross profit and the chart series: the windows'
// rows under their grid captions.
void registerLedgerRowReports()
{
    for (LedgerRows id : allLedgerRows()) {
        const LedgerRowsConfig &c = ledgerRowsConfig(id);
        registerReport(
            c.name, [id](const ReportFilter &f) { return reportTable(ledgerRows(id, rowsFilter(f)), ledgerRowsConfig(id).columns); },
            [id](const QString &partner) { return partnerRefusal(id, partner); });
    }
    // The charts window offers no partner choice.
    registerReport(QStringLiteral("charts"), [](const ReportFilter &f) { return chartsTable(businessCharts(rowsFilter(f))); });
}

} // namespace jxc::stats
