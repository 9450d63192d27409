/*
 * Builds the purchase receipt window over a PurchaseReceipt flow. windowConfig fills one
 * DocWindowConfig with the receipt's terms, tab captions, supplier-side widget names, grid columns
 * and the SQL behind the pending, documents, summary and detail tabs. TF_Cgth::windowConfig starts
 * from this result and overrides only what a return does differently, so a field changed here also
 * reaches the return window unless that function reassigns it. Making new goods goes through one
 * creator function shared by the whole process, which the goods module installs with
 * setGoodsCreator; until then createGoods shows a message and returns an empty code.
 */
#include "inbound/ui/tf_cgjh.h"

#include "common/services.h"
#include "docflow/ui/doc_columns.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "inbound/purchase_receipt.h"
#include "ui/message_service.h"

namespace jxc {

using namespace doccols;

namespace {
// A function-local static, so every receipt window reads the same creator and it exists before the
// first setGoodsCreator call; it stays empty until a creator is installed.
std::function<QString(QWidget *)> &goodsCreator()
{
    static std::function<QString(QWidget *)> f;
    return f;
}
} // namespace

DocWindowConfig TF_Cgjh::windowConfig()
{
    DocWindowConfig c;
    // Taken once so the quantity and amount captions of the line grid come from the same terms
    // that useTerms installs.
    const EntryTerms terms = PurchaseReceipt::terms();
    c.useTerms(terms);
    c.entryTab = QStringLiteral("采购入库");
    c.pendingTab = QStringLiteral("待审核采购单");
    c.queryTab = QStringLiteral("采购入库查询");
    c.pendingNote = QStringLiteral("说明：“待审核”的采购单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。"
                                   "“已审核”状态的单据不允许再修改，“待审核”的允许修改。");
    // The hint is assigned after supplier(), so it replaces whatever hint that value carried.
    c.partner = PartnerConfig::supplier();
    c.partner.hint = QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询");
    // Object names of the widgets the shared window looks up; the return window inherits these and
    // replaces only the query box and adds a pending key box.
    c.partnerBox = QStringLiteral("tghs");
    c.partnerPanel = QStringLiteral("RzPanelGhs");
    c.partnerPicker = QStringLiteral("RzPanel_Ghs2");
    c.partnerPickButton = QStringLiteral("btnSeleGhs");
    c.pendingPartnerBox = QStringLiteral("tGhsName");
    c.queryPartnerBox = QStringLiteral("tGhsname3");
    c.pendingPickButton = QStringLiteral("btnSearchGhs");
    c.pendingPartnerLabel = QStringLiteral("ghsname");
    c.addOldCaption = QStringLiteral("老商品添加(F2)");
    c.addNewCaption = QStringLiteral("新商品添加(F9)");
    // F9 adds new goods here; the return window sets the key to 0 and clears the caption.
    c.addNewKey = Qt::Key_F9;
    c.partnerCaption = QStringLiteral("供  货  商：");
    c.partnerFilterCaption = QStringLiteral("供货商名称：");
    c.partnerLxr = QStringLiteral("ghs_lxr");
    c.partnerTele = QStringLiteral("ghs_tele");
    c.partnerAddress = QStringLiteral("ghs_address");
    // Assigned as a callable rather than called, so the default supplier name is fetched when the
    // window asks for it, not when the config is built.
    c.defaultPartnerName = getDefaultGhsName;
    c.lineColumns = {GridColumn::text(QStringLiteral("g_name"), QStringLiteral("商品名称")),
                     GridColumn::text(QStringLiteral("dw_name"), QStringLiteral("单位")),
                     GridColumn::text(QStringLiteral("gg_name"), QStringLiteral("规格型号")),
                     GridColumn::text(QStringLiteral("color_name"), QStringLiteral("颜色")),
                     GridColumn::amount(QStringLiteral("jh_dj"), QStringLiteral("单价")),
                     GridColumn::quantity(QStringLiteral("jh_sl"), terms.qtyCaption, true),
                     GridColumn::amount(QStringLiteral("jh_zje"), terms.amountCaption, true)};
    c.askSave = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，可以在“待审核采\r\n\r\n"
                               "购单”面板中，进行修改及审核操作！");

    // Lists pending receipts (j_status=0), newest id first, with the unpaid amount derived as
    // payable minus paid, e.g. 1000 payable and 600 paid gives wfje 400. The five placeholders
    // bind in order: supplier name, pinyin code, supplier number, then document number and note
    // patterns. The inner join on ghs_sn drops any receipt whose supplier row is missing.
    c.pendingSql = QStringLiteral(
        "select a.*,b.ghs_name,j_yfje-a.j_sfje as wfje from jxc_jhd a,jxc_ghsxx b "
        "where a.ghs_sn=b.ghs_sn and a.j_status=0 and (b.ghs_name like ? or b.ghs_jm like ? or "
        "b.ghs_sn like ?) and (a.gl_djh like ? or a.j_note like ?) order by a.id desc");
    c.pendingColumns = {GridColumn::text(QStringLiteral("gl_djh"), QStringLiteral("单据号")),
                        GridColumn::date(QStringLiteral("j_jhrq"), QStringLiteral("开单日期")),
                        GridColumn::amount(QStringLiteral("j_yfje"), QStringLiteral("应付金额"), true),
                        GridColumn::amount(QStringLiteral("j_sfje"), QStringLiteral("实付金额"), true),
                        GridColumn::amount(QStringLiteral("j_yhje"), QStringLiteral("用户金额")),
                        GridColumn::amount(QStringLiteral("wfje"), QStringLiteral("未付金额"), true),
                        GridColumn::text(QStringLiteral("ghs_name"), QStringLiteral("供货商")),
                        GridColumn::text(QStringLiteral("a_name"), QStringLiteral("操作员")),
                        GridColumn::text(QStringLiteral("j_note"), QStringLiteral("备注"))};
    c.pendingLineColumns = {GridColumn::text(QStringLiteral("gl_djh"), QStringLiteral("单据号")),
                            GridColumn::text(QStringLiteral("g_sn"), QStringLiteral("商品编号")),
                            GridColumn::text(QStringLiteral("g_name"), QStringLiteral("商品名称")),
                            GridColumn::text(QStringLiteral("gg_name"), QStringLiteral("规格型号")),
                            GridColumn::text(QStringLiteral("color_name"), QStringLiteral("颜色")),
                            GridColumn::text(QStringLiteral("dw_name"), QStringLiteral("单位")),
                            GridColumn::amount(QStringLiteral("jh_dj"), QStringLiteral("单价")),
                            GridColumn::quantity(QStringLiteral("jh_sl"), QStringLiteral("数量"), true),
                            GridColumn::amount(QStringLiteral("jh_zje"), QStringLiteral("总金额"), true)};
    c.askAuditAll = QStringLiteral("您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");

    // Audited receipts (j_status=1) in a date range. Placeholders bind both dates first, then the
    // supplier number, name and pinyin patterns. Every row gets the constant kind label 采购入库 and
    // dsort '1', and columns are renamed (djh, rq, yfje…) to the names docsColumns below expects.
    // Newest date first, then document number descending.
    c.docsSql = QStringLiteral(
        "select a.gl_djh as djh,a.ghs_sn,a.j_jhrq as rq,a.j_yfje as yfje,a.j_sfje as sfje,(a.j_yfje-a.j_sfje) as wfje,"
        "a.j_yhje as yhje,'采购入库' as zflx,a.j_note as dnote,a.a_name,b.ghs_name,b.ghs_jm,'1' as dsort,a.j_checker,"
        "a.j_chkrq from jxc_jhd a,jxc_ghsxx b where a.ghs_sn=b.ghs_sn and a.j_status=1 "
        " and a.j_jhrq>=? and a.j_jhrq<=? and (b.ghs_sn like ? or b.ghs_name like ? or b.ghs_jm like ?) "
        " order by a.j_jhrq desc,a.gl_djh desc");
    c.docsColumns = {GridColumn::text(QStringLiteral("ghs_name"), QStringLiteral("供货商名称")),
                     GridColumn::date(QStringLiteral("rq"), QStringLiteral("日期")),
                     GridColumn::text(QStringLiteral("djh"), QStringLiteral("单据号")),
                     GridColumn::text(QStringLiteral("zflx"), QStringLiteral("单据类型")),
                     GridColumn::amount(QStringLiteral("yfje"), QStringLiteral("应付金额"), true),
                     GridColumn::amount(QStringLiteral("sfje"), QStringLiteral("实付金额"), true),
                     GridColumn::amount(QStringLiteral("wfje"), QStringLiteral("欠款金额"), true),
                     GridColumn::amount(QStringLiteral("yhje"), QStringLiteral("优惠金额"), true),
                     GridColumn::text(QStringLiteral("a_name"), QStringLiteral("操作员")),
                     GridColumn::text(QStringLiteral("dnote"), QStringLiteral("备注")),
                     GridColumn::text(QStringLiteral("j_checker"), QStringLiteral("审核人")),
                     GridColumn::date(QStringLiteral("j_chkrq"), QStringLiteral("审核日期"))};
    c.docsLedgerColumns = {GridColumn::text(QStringLiteral("g_sn"), QStringLiteral("商品编号")),
                           GridColumn::text(QStringLiteral("g_name"), QStringLiteral("商品名称")),
                           GridColumn::text(QStringLiteral("dw_name"), QStringLiteral("单位")),
                           GridColumn::amount(QStringLiteral("gl_dj"), QStringLiteral("单价")),
                           GridColumn::quantity(QStringLiteral("sl"), QStringLiteral("数量"), true),
                           GridColumn::amount(QStringLiteral("zje"), QStringLiteral("总金额"), true),
                           GridColumn::text(QStringLiteral("gg_name"), QStringLiteral("产品规格")),
                           GridColumn::date(QStringLiteral("t_scrq"), QStringLiteral("生产日期"))};
    // The inner query sums quantity and amount per goods over the lines of audited receipts in the
    // date range and supplier filter; joining to jxc_goods adds the current stock g_kc. Example:
    // audited lines of one goods 10 pcs for 50 and 4 pcs for 24 give sl 14 and zje 74. Goods with
    // no matching lines do not appear. Placeholders: dates first, then supplier patterns.
    c.summarySql = QStringLiteral(
        "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,"
        "(select c.g_sn,sum(c.jh_sl) as sl,sum(c.jh_zje) as zje from jxc_jhsp c,jxc_jhd d,jxc_ghsxx e where "
        "c.gl_djh=d.gl_djh and d.j_status=1 and d.ghs_sn=e.ghs_sn and d.j_jhrq>=? and d.j_jhrq<=? and "
        "(e.ghs_sn like ? or e.ghs_name like ? or e.ghs_jm like ?) group by c.g_sn) b where a.g_sn=b.g_sn order by a.g_sn");
    c.summaryColumns = {GridColumn::text(QStringLiteral("g_sn"), QStringLiteral("商品编号")),
                        GridColumn::text(QStringLiteral("g_name"), QStringLiteral("商品名称")),
                        GridColumn::text(QStringLiteral("dw_name"), QStringLiteral("单位")),
                        GridColumn::quantity(QStringLiteral("sl"), QStringLiteral("数量"), true),
                        GridColumn::amount(QStringLiteral("zje"), QStringLiteral("总金额"), true),
                        GridColumn::quantity(QStringLiteral("g_kc"), QStringLiteral("库存数量")),
                        GridColumn::text(QStringLiteral("gg_name"), QStringLiteral("规格型号")),
                        GridColumn::text(QStringLiteral("color_name"), QStringLiteral("颜色")),
                        GridColumn::text(QStringLiteral("g_sccs"), QStringLiteral("生产厂商")),
                        GridColumn::text(QStringLiteral("g_bz"), QStringLiteral("备注"))};
    // Ledger rows of one goods flagged cj or ct, so both receipts and returns show. Placeholder
    // order differs from the statements above: goods code, three supplier patterns, then the two
    // dates.
    c.summaryLedgerSql = QStringLiteral(
        "select a.* from jxc_goodslist a,jxc_ghsxx b where a.ghs_sn=b.ghs_sn and (a.gl_flag='cj' or a.gl_flag='ct') "
        "and a.g_sn=? and (b.ghs_sn like ? or b.ghs_name like ? or b.ghs_jm like ?) "
        "and a.gl_kdrq>=? and a.gl_kdrq<=? order by a.id");
    // Only receipt (cj) ledger rows with a non-empty document number. Here the three supplier
    // patterns bind before the two dates, the reverse of docsSql.
    c.detailSql = QStringLiteral(
        "select a.* from jxc_goodslist a,jxc_ghsxx b where a.gl_flag='cj' and a.ghs_sn=b.ghs_sn and a.gl_djh<>'' and "
        "(b.ghs_sn like ? or b.ghs_name like ? or b.ghs_jm like ?) and a.gl_kdrq>=? and a.gl_kdrq<=? order by a.id");
    c.detailColumns = {GridColumn::date(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期")),
                       GridColumn::text(QStringLiteral("gl_djh"), QStringLiteral("单据号")),
                       GridColumn::text(QStringLiteral("g_sn"), QStringLiteral("商品编号")),
                       GridColumn::text(QStringLiteral("g_name"), QStringLiteral("商品名称")),
                       GridColumn::amount(QStringLiteral("gl_dj"), QStringLiteral("单价")),
                       GridColumn::quantity(QStringLiteral("gl_sl"), QStringLiteral("数量"), true),
                       GridColumn::amount(QStringLiteral("gl_zje"), QStringLiteral("总金额"), true),
                       GridColumn::text(QStringLiteral("dw_name"), QStringLiteral("单位")),
                       GridColumn::text(QStringLiteral("gg_name"), QStringLiteral("规格型号")),
                       GridColumn::text(QStringLiteral("color_name"), QStringLiteral("颜色")),
                       GridColumn::text(QStringLiteral("ghs_name"), QStringLiteral("供货商名称")),
                       GridColumn::text(QStringLiteral("gl_checker"), QStringLiteral("审核人")),
                       GridColumn::date(QStringLiteral("gl_chkrq"), QStringLiteral("审核日期"))};
    c.askUnauditAll = QStringLiteral("您的操作将取消当前所有已审核的单据，确认吗？\r\n\r\n（如需取消审核某个单据，请按右键！）");
    c.unauditOnlyInDocs = QStringLiteral("批量取消只能在单据表进行！\r\n\r\n（如需取消审核某个单据，请按右键！）");
    c.docsTitle = QStringLiteral("供货商采购业务单据表");

    c.voucher = VoucherKind::PurchaseReceipt;
    c.dateVariable = QStringLiteral("jhDate");
    c.partnerVariablePrefix = QStringLiteral("ghs");
    // All four report lists are replaced by the return window with its own.
    c.pendingList = builtinlists::purchasePending();
    c.docsList = builtinlists::purchaseDocuments();
    c.summaryList = builtinlists::purchaseSummary();
    c.detailList = builtinlists::purchaseDetail();

    c.line.objectName = QStringLiteral("TF_Cgjh_Sele");
    c.line.title = QStringLiteral("商品信息(采购进货)");
    c.line.priceCaption = QStringLiteral("参考进价：");
    c.line.historyDateCaption = QStringLiteral("供货日期");
    c.line.historyPriceCaption = QStringLiteral("采购单价");
    c.add.objectName = QStringLiteral("TF_Cgjh_Add");
    c.add.title = QStringLiteral("增加商品(采购进货)");
    // The add window sorts by this goods column when asked to sort by purchase frequency.
    c.add.frequencyColumn = QStringLiteral("g_cgpl");
    c.add.sortCaption = QStringLiteral("按进货频率排序(&X)");
    c.add.partnerFilterCaption = QStringLiteral("只显示当前供货商的商品信息");
    c.add.storeFilterCaption = QStringLiteral("只显示所选仓库的商品信息");
    // The receipt lets the add window offer new goods; the return window sets this false.
    c.add.newGoods = true;
    // The short text/amount/quantity helpers come from the doccols namespace brought in above and
    // take plain literals.
    c.add.scratchColumns = {text("g_name", "商品名称"), text("dw_name", "单位"), amount("ts_dj", "进价"),
                            quantity("ts_sl", "数量", true), amount("ts_zje", "总金额", true)};
    c.check.objectName = QStringLiteral("TF_Cgjh_Check");
    c.check.partnerCaption = QStringLiteral("供  货  商：");
    // Copied from c as it stands at this point, so any change to payableCaption or paidCaption
    // must come before these two lines to reach the check dialog.
    c.check.payableCaption = c.payableCaption;
    c.check.paidCaption = c.paidCaption;
    return c;
}

// Each window gets its own PurchaseReceipt flow and a freshly built config.
TF_Cgjh::TF_Cgjh(QWidget *parent)
    : DocWindow(std::make_unique<PurchaseReceipt>(), windowConfig(), parent)
{
    // Matches the name under which registerInboundWindows registers this window.
    setObjectName(QStringLiteral("TF_Cgjh"));
}

void TF_Cgjh::setGoodsCreator(std::function<QString(QWidget *)> creator)
{
    // Replaces any earlier creator for all receipt windows, including ones already open, since
    // createGoods reads the shared function on each call.
    goodsCreator() = std::move(creator);
}

QString TF_Cgjh::createGoods()
{
    // An empty std::function tests false: no creator has been installed.
    if (!goodsCreator()) {
        showMsg(QStringLiteral("本版本不提供新商品添加功能！"), this);
        // An empty code is also what a creator returns when no goods was made, so callers treat
        // both cases alike.
        return {};
    }
    // The window is passed as the dialog's parent; the result is the code of the goods made, empty
    // when none.
    return goodsCreator()(this);
}

} // namespace jxc
