#pragma once

#include "accounts/account_entries.h"
#include "accounts/account_views.h"
#include "ui/list_layout.h"
#include "ui/report.h"

#include <optional>

namespace jxc {

class DataGrid;

// The list prints of the money windows, over the rows their grids show; a designed copy
// under report/lists/<name>.jxr replaces the built-in layout.
ListLayoutSpec entryListLayout(const EntryKindSpec &kind);  // "应收款登记表", ...
ListLayoutSpec ledgerDetailLayout(const LedgerViewSpec &spec);  // "应收款明细表"
ListLayoutSpec ledgerSummaryLayout(const LedgerViewSpec &spec); // "应收款汇总表"

// The report with the range as date1 and date2; none before the grid holds rows.
std::optional<Report> entryListReport(const EntryKindSpec &kind, const DataGrid &grid, const QString &from,
                                      const QString &to);
std::optional<Report> ledgerReport(const LedgerViewSpec &spec, bool summary, const DataGrid &grid, const QString &from,
                                   const QString &to);

} // namespace jxc
