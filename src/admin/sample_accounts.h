#pragma once

#include <QDate>
#include <QStringList>
#include <random>

namespace jxc {

// Receivable, collection, payable and payment entries over the sample year ending on
// lastDay, made through the entry logic after the documents: each month some receivables
// and payables, collections and payments of part of what is owed, a few dated back by up
// to twenty days. Returns the number of entries.
int addSampleAccounts(const QDate &lastDay, const QStringList &suppliers, const QStringList &customers, std::mt19937 &rng);

} // namespace jxc
