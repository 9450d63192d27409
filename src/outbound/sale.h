#pragma once

#include "docflow/document_flow.h"

namespace jxc {

// 商品销售 (XS): goods leave stock at the running average, the line's profit is fixed at
// posting, and the amount due goes to the customer's receivables.
class Sale : public DocumentFlow
{
public:
    Sale();
    static DocKind describe();

    // Whether a goods with this stock may be offered for sale: stock rounded to whole units
    // above 0, or selling at zero stock allowed (cs_kc on and cs_cbjs not "1").
    static bool maySell(double stock);

    // Replaces the lines of the document by the components of a kit, `count` kits at their
    // preset prices; returns the note "…：【数量：…】 配料出库。".
    QString issueKit(const QString &number, const QString &kitSn, const QString &count) const;
    // Components short of stock for `count` kits ("" when none).
    QString kitShortage(const QString &kitSn, const QString &count) const;

protected:
    QString ledgerInsertSql() const override;
    void goodsOnAudit(const Recordset &line, const QString &partner) const override;
    void goodsOnUnaudit(const Recordset &line) const override;
    void fillHeaderExtras(Recordset &head) const override;
    QString scratchInsertSql(const QString &number) const override;
    QString dialogNote(const QString &typed) const override;
};

} // namespace jxc
