#pragma once

#include "docflow/document_flow.h"
#include "docflow/entry_terms.h"

namespace jxc {

// 采购入库 (CJ): goods received from a supplier raise stock and the average cost, and the
// amount due goes to the supplier's payables.
class PurchaseReceipt : public DocumentFlow
{
public:
    PurchaseReceipt();
    static DocKind describe();
    static EntryTerms terms();
    // The default unit price of a purchase or purchase-return line (setting cs_cgdj).
    static double defaultPrice(const QString &goods);

protected:
    // A provisional average and the last purchase price before the ledger re-run.
    void goodsOnAudit(const Recordset &line, const QString &partner) const override;
};

// 采购退货 (CT): goods sent back to a supplier leave stock; the head money and the ledger
// rows are stored negative, so the payable falls by the part not refunded.
class PurchaseReturn : public DocumentFlow
{
public:
    PurchaseReturn();
    static DocKind describe();
    static EntryTerms terms();
};

} // namespace jxc
