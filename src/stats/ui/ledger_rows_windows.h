#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace jxc {

using StatsWindowAdder = std::function<void(const QString &name, std::function<QDialog *(QWidget *parent)> make)>;

// TF_Rktj, TF_Rkthtj, TF_Cktj, TF_Cktktj, TF_Shdzd, TF_Fhdzd, TF_Xsmltj and the business
// charts TF_Jytb.
void registerLedgerRowWindows(const StatsWindowAdder &add);

// The print preview of the stored document behind a ledger row, by its number's prefix;
// false when the number is of no document kind.
bool previewLedgerDocument(const QString &number, QWidget *parent);

} // namespace jxc
