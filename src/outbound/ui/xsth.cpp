/*
 * Builds the customer return window's configuration by starting from the sale window's and
 * overriding what a return does differently. The overrides cover the terms, tab and report
 * captions, the dialogs' object names and titles, the ledger and scratch columns, the list reports
 * and the voucher kind. The constructor passes this configuration, with a CustomerReturn document,
 * to the shared document window.
 */
#include "outbound/ui/spxs.h"

#include "docflow/ui/doc_columns.h"
#include "docflow/ui/doc_lists.h"
#include "docflow/ui/doc_queries.h"
#include "outbound/sale.h"

namespace jxc {

using namespace doccols;

DocWindowConfig TF_Xsth::windowConfig()
{
    // The sale's customer side, tabs and keys; what a return does differently follows.
    DocWindowConfig c = TF_Spxs::windowConfig();
    c.useTerms(CustomerReturn::terms());
    c.entryTab = QStringLiteral("销售退货");
    c.pendingTab = QStringLiteral("待审核退货单");
    c.queryTab = QStringLiteral("退货查询");
    c.pendingNote = QStringLiteral("“待审核”的采购单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
                                   "的单据不允许再修改，“待审核”的允许修改。");
    c.addOldCaption = QStringLiteral("添加商品(F2)");
    // Clearing the add-new caption and zeroing its key leaves only the add-existing-goods command
    // (F2) configured.
    c.addNewCaption.clear();
    c.addNewKey = 0;
    // Unlike the sale's values, the return asks for the customer before goods and locks it once
    // lines exist.
    c.partnerBeforeGoods = true;
    c.lockPartnerWithLines = true;
    c.noLinesMsg = QStringLiteral("单据中没有发生业务，不能保存！");
    // The sale's extra line select and stored voucher filter are dropped for returns.
    c.lineExtraSelect.clear();
    c.storedVoucherFilter.clear();
    c.pendingKeyBox = QStringLiteral("tSptxt");
    c.rangeFromName = QStringLiteral("tdate1");
    c.rangeToName = QStringLiteral("tdate2");
    c.queryPartnerBox = QStringLiteral("tchkKey");
    c.partnerFilterCaption = QStringLiteral("客户/单据号：");
    c.pendingFilterCaption = QStringLiteral("客户名称：");
    // The statements are taken from CustomerReturn's description, with 客户名称 as the partner
    // caption.
    useKindStatements(c, CustomerReturn::describe(), "客户名称", QStringLiteral("销售退货"));
    c.docsLedgerColumns = {text("g_sn", "商品编号"), text("g_name", "商品名称"),     text("dw_name", "单位"),
                           amount("gl_dj", "单价"),  quantity("sl", "数量", true), amount("zje", "总金额", true),
                           text("gg_name", "商品规格")};
    c.docsTitle = QStringLiteral("销售退货单据表");
    c.docsTitleAllPartners.clear();

    // The voucher kind is switched here so the return prints with its own voucher, not the sale's.
    c.voucher = VoucherKind::CustomerReturn;
    c.pendingList = doclists::pending(QStringLiteral("xsth_shdj"), QStringLiteral("顾客退货审核单据清单"), QStringLiteral("th_xsrq"),
                                      QStringLiteral("客户"), QStringLiteral("kh_name"));
    c.docsList = doclists::documents(QStringLiteral("xsth_djb"), QStringLiteral("销售退货单据表"), QStringLiteral("客户名称"),
                                     QStringLiteral("kh_name"), QStringLiteral("gtype"));
    c.summaryList = doclists::goodsSummary(QStringLiteral("xsth_hzb"), QStringLiteral("商品销售退货汇总表"));
    c.detailList = doclists::ledgerDetail(QStringLiteral("xsth_mxb"), QStringLiteral("商品销售退货明细表"), QStringLiteral("退货单号"));

    c.line.objectName = QStringLiteral("TF_Xsth_Sele");
    c.line.title = QStringLiteral("商品信息(销售退货)");
    c.line.priceCaption = QStringLiteral("退货单价：");
    // The line dialog's price history still uses the sale's description rather than the return's.
    c.line.history = Sale::describe();
    c.add.objectName = QStringLiteral("TF_Xsth_Add");
    c.add.title = QStringLiteral("增加商品(销售退货)");
    c.add.closeQuestion = QStringLiteral("当前单据还未保存，是否保存？");
    // The scratch columns read the ts_ columns, the same scratch table the sale dialog reads its
    // rate from.
    c.add.scratchColumns = {text("g_name", "商品名称"), text("dw_name", "单位"), amount("ts_dj", "单价"),
                            quantity("ts_sl", "数量", true), amount("ts_zje", "总金额", true)};
    return c;
}

TF_Xsth::TF_Xsth(QWidget *parent)
    : DocWindow(std::make_unique<CustomerReturn>(), windowConfig(), parent)
{
    setObjectName(QStringLiteral("TF_Xsth"));
}

} // namespace jxc
