#pragma once

#include "docflow/document_flow.h"

namespace jxc {

// 采购入库 (CJ): goods received from a supplier raise stock and the average cost, and the
// amount due goes to the supplier's payables.
class PurchaseReceipt : public DocumentFlow
{
public:
    PurchaseReceipt();
    static DocKind describe();

protected:
    QString ledgerInsertSql() const override;
    void goodsOnAudit(const Recordset &line, const QString &partner) const override;
    void goodsOnUnaudit(const Recordset &line) const override;
    void fillHeaderExtras(Recordset &head) const override;
};

} // namespace jxc
