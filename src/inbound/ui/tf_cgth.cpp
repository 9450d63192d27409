/*
 * Builds the purchase return window over a PurchaseReturn flow. Its config is the receipt
 * window's, with a return's terms, tabs, messages, report lists and dialog captions laid over it.
 * Any field set in TF_Cgjh::windowConfig and not reassigned here carries over, so edits there
 * reach this window too.
 */
#include "inbound/ui/tf_cgjh.h"

#include "docflow/ui/doc_columns.h"
#include "docflow/ui/doc_lists.h"
#include "docflow/ui/doc_queries.h"
#include "inbound/purchase_receipt.h"

namespace jxc {

using namespace doccols;


DocWindowConfig TF_Cgth::windowConfig()
{
    // The receipt's supplier side, tabs and keys; what a return does differently follows.
    DocWindowConfig c = TF_Cgjh::windowConfig();
    c.useTerms(PurchaseReturn::terms());
    c.entryTab = QStringLiteral("采购退货");
    c.pendingTab = QStringLiteral("退货审核");
    c.queryTab = QStringLiteral("退货查询");
    c.addOldCaption = QStringLiteral("添加商品(F2)");
    c.addNewCaption.clear();
    // With no caption and key 0, the receipt's F9 new-goods entry is not carried into the return.
    c.addNewKey = 0;
    // The supplier is chosen before any goods, and is locked once lines exist.
    c.partnerBeforeGoods = true;
    c.lockPartnerWithLines = true;
    c.noLinesMsg = QStringLiteral("没有可保存的商品！");
    c.askDeleteLine = QStringLiteral("您确定要删除当前选中的商品吗！");
    c.askSave = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核\r\n\r\n"
                               "单据”面板中，进行修改及审核操作！");

    c.pendingKeyBox = QStringLiteral("tSptxt");
    // The query box takes a supplier or a document number.
    c.queryPartnerBox = QStringLiteral("tchkKey");
    c.partnerFilterCaption = QStringLiteral("供货商/单据号：");
    c.pendingFilterCaption = QStringLiteral("供货商信息：");
    // The statement setup is derived from the return's kind, with its supplier-name caption and
    // the kind label 采购退货.
    useKindStatements(c, PurchaseReturn::describe(), "供货商名称", QStringLiteral("采购退货"));
    c.docsTitle = QStringLiteral("采购退货单据表");
    c.docsTitleAllPartners.clear();

    c.voucher = VoucherKind::PurchaseReturn;
    // All four report lists are reassigned, so none of the receipt's built-in lists remain here.
    c.pendingList = doclists::pending(QStringLiteral("cgth_shdj"), QStringLiteral("采购退货审核单据清单"), QStringLiteral("th_thrq"),
                                      QStringLiteral("供货商"), QStringLiteral("ghs_name"));
    c.docsList = doclists::documents(QStringLiteral("cgth_djb"), QStringLiteral("采购退货单据表"), QStringLiteral("供货商名称"),
                                     QStringLiteral("ghs_name"), QStringLiteral("gtype"));
    c.summaryList = doclists::goodsSummary(QStringLiteral("cgth_hzb"), QStringLiteral("商品采购退货汇总表"));
    c.detailList = doclists::ledgerDetail(QStringLiteral("cgth_mxb"), QStringLiteral("商品采购退货明细表"), QStringLiteral("进货单号"));

    c.line.objectName = QStringLiteral("TF_Cgth_Sele");
    c.line.title = QStringLiteral("商品信息(采购退货)");
    c.line.priceCaption = QStringLiteral("退货单价：");
    // The line dialog's history is drawn from the receipt kind, not from returns.
    c.line.history = PurchaseReceipt::describe();
    c.add.objectName = QStringLiteral("TF_Cgth_Add");
    c.add.title = QStringLiteral("增加商品(采购退货)");
    // The add window loses its supplier, store and sort captions, and newGoods is turned off.
    c.add.partnerFilterCaption.clear();
    c.add.storeFilterCaption.clear();
    c.add.newGoods = false;
    c.add.sortCaption.clear();
    return c;
}

TF_Cgth::TF_Cgth(QWidget *parent)
    : DocWindow(std::make_unique<PurchaseReturn>(), windowConfig(), parent)
{
    setObjectName(QStringLiteral("TF_Cgth"));
}

} // namespace jxc
