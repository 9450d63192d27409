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
        registerStatementReport(
            c.name,
            [id](const ReportFilter &f) {
                const RowsStatement st = ledgerRowsListStatement(id, rowsFilter(f));
                ReportStatement r{st.sql, st.params, {}};
                for (const RowsColumn &col : ledgerRowsConfig(id).columns)
                    r.columns.push_back({col.field, col.caption});
                return r;
            },
            [id](const QString &partner) { return partnerRefusal(id, partner); });
    }
    // The charts window offers no partner choice.
    registerReport(QStringLiteral("charts"), [](const ReportFilter &f) { return chartsTable(businessCharts(rowsFilter(f))); });
}

} // namespace jxc::stats
