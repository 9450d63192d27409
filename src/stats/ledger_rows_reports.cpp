#include "stats/report_registry.h"

namespace jxc::stats {

// Receipt/issue statistics, statements, gross profit and the chart series.
void registerLedgerRowReports() {}

} // namespace jxc::stats
