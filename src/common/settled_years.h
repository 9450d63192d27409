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


} // namespace jxc
