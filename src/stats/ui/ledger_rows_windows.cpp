/*
 * Registers a factory for each ledger-rows configuration under its window name, plus one for the
 * charts dialog. Opens a stored document in preview from its number, choosing its kind by the
 * number's two-letter prefix.
 */
#include "stats/ui/ledger_rows_windows.h"

#include "docflow/ui/doc_window.h"
#include "inbound/production.h"
#include "inbound/purchase_receipt.h"
#include "inbound/ui/tf_cgjh.h"
#include "inbound/ui/tf_scrk.h"
#include "outbound/department.h"
#include "outbound/sale.h"
#include "outbound/ui/bmly.h"
#include "outbound/ui/spxs.h"
#include "stats/ui/charts_window.h"
#include "stats/ui/ledger_rows_window.h"

namespace jxc {

void registerLedgerRowWindows(const StatsWindowAdder &add)
{
    for (stats::LedgerRows id : stats::allLedgerRows())
        add(stats::ledgerRowsConfig(id).window, [id](QWidget *parent) -> QDialog * { return new LedgerRowsWindow(id, parent); });
    add(QStringLiteral("TF_Jytb"), [](QWidget *parent) -> QDialog * { return new TF_Jytb(parent); });
}

bool previewLedgerDocument(const QString &number, QWidget *parent)
{
    // Each kind previews exactly as its own window prints a stored document.
    struct StoredKind {
        const char *prefix;
        DocKind (*kind)();
        DocWindowConfig (*config)();
    };
    static const StoredKind kinds[] = {
        {"CJ", &PurchaseReceipt::describe, &TF_Cgjh::windowConfig},
        {"CT", &PurchaseReturn::describe, &TF_Cgth::windowConfig},
        {"SC", &ProductionReceipt::describe, &TF_Scrk::windowConfig},
        {"ST", &DefectRework::describe, &TF_Sctk::windowConfig},
        {"XS", &Sale::describe, &TF_Spxs::windowConfig},
        {"XT", &CustomerReturn::describe, &TF_Xsth::windowConfig},
        {"LY", &DeptRequisition::describe, &TF_Bmly::windowConfig},
        {"LT", &DeptReturn::describe, &TF_Bmth::windowConfig},
    };
    for (const StoredKind &k : kinds)
        if (number.startsWith(QLatin1String(k.prefix))) {
            DocWindow::previewStored(k.kind(), k.config(), number, parent);
            return true;
        }
    return false;
}

} // namespace jxc
