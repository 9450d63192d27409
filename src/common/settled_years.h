#pragma once

#include <QString>

namespace jxc {

// Years closed by the year-end settlement (jxc_nj). Their documents and ledger rows were
// folded into opening rows, so nothing may be booked in them any more.

// The last settled year; 0 when none is.
int lastSettledYear();

// Why a document or entry dated `date` ("yyyy-MM-dd") cannot be `action` (保存, 审核, ...):
// its year is settled. Empty when the date is after the last settled year.
QString settledDateRefusal(const QString &date, const QString &action);

// Books settled by an older program carry each year's figures as rows dated on the next
// year's first day, the balances as amounts owed (k_yfje), so the next year's reports count
// them as its movement; on a server their ids also went past the table's counter. Puts them
// where a settlement now writes them: on the settled year's last day, the balances as
// opening amounts (k_qcje). Balances and running figures stay as they are. Returns the rows
// mended; run once, inside the caller's transaction, when such books are upgraded.
int mendOlderSettlements();

} // namespace jxc
