/*
 * Copies a kind's EntryTerms into the window configuration, adding the full-width colon to the
 * captions shown beside boxes.
 */
#include "docflow/ui/doc_window_config.h"

namespace jxc {

namespace {
// A caption beside a box ends in "："; none stays none.
QString besideBox(const QString &caption)
{
    // An empty caption stays empty, so no lone colon appears; "入库日期" becomes "入库日期：".
    return caption.isEmpty() ? caption : caption + QStringLiteral("：");
}
} // namespace

void DocWindowConfig::useTerms(const EntryTerms &t)
{
    caption = t.caption;
    auditRightName = t.auditRightName;
    auditDialog = t.auditDialog;
    noPartnerMsg = t.noPartnerMsg;
    defaultPartnerSn = t.defaultPartner;
    dateCaption = besideBox(t.dateCaption);
    payableCaption = besideBox(t.payableCaption);
    paidCaption = besideBox(t.paidCaption);
    line.defaultPrice = t.defaultPrice;
    line.priceEditable = t.priceEditable;
    line.overStockMsg = t.overStockMsg;
    add.zeroStockMsg = t.zeroStockMsg;
    add.offer = t.offer;
}

} // namespace jxc
