#include "stats/report_registry.h"

namespace jxc::stats {

// Movement detail and summary.
void registerMovementReports() {}

} // namespace jxc::stats
