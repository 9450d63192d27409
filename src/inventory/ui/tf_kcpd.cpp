/*
 * Builds the configuration a generic DocWindow takes for stock-taking. It covers captions and
 * prompts; SQL with named parameters; the grid columns of the entry, pending, document, summary
 * and detail views; and their print layouts. The constructor pairs this configuration with a
 * StockTaking object. windowConfig is static, so it can be built in the base initialiser. Every
 * difference shown is pd_sl-kc_sl, the counted quantity minus the book quantity.
 */
#include "inventory/ui/tf_kcpd.h"

#include "docflow/ui/doc_columns.h"
#include "docflow/ui/doc_lists.h"
#include "inventory/stock_taking.h"

namespace jxc {

using namespace doccols;

DocWindowConfig TF_Kcpd::windowConfig()
{
    DocWindowConfig c;
    // The terms are also used below for the line dialog's quantity caption.
    const EntryTerms terms = StockTaking::terms();
    c.useTerms(terms);
    c.entryTab = QStringLiteral("库存盘点单");
    c.pendingTab = QStringLiteral("待审核盘点单");
    c.queryTab = QStringLiteral("库存盘点查询");
    c.pendingNote = QStringLiteral("说明：“待审核”的盘点单只有变成“已审核”状态后，才会使库存量发生变化。"
                                   "在盘点日期之后已发生业务的盘点单不能审核，也不能撤销审核。");
    c.partner = PartnerConfig::department(); // no partner: its controls stay hidden
    c.partnerBox = QStringLiteral("tDept");
    c.queryPartnerBox = QStringLiteral("tkey3");
    c.partnerFilterCaption = QStringLiteral("单据编号信息：");
    c.numberName = QStringLiteral("gldjh");
    c.addOldCaption = QStringLiteral("产品添加(F2)");
    // The second add caption is emptied and its key set to 0, so only addOldCaption carries a
    // caption.
    c.addNewCaption.clear();
    c.addNewKey = 0;
    c.askDeleteLine = QStringLiteral("您确定要删除当前选中的商品吗！");
    c.askSave = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核\r\n\r\n"
                               "单据”面板中，进行修改及审核操作！");
    c.askAuditAll = QStringLiteral("您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    c.askUnauditAll = QStringLiteral("您的操作将取消当前所有已审核的单据，确认吗？\r\n\r\n（如需取消审核某个单据，请按右键！）");
    c.unauditOnlyInDocs = QStringLiteral("批量取消只能在单据表进行！\r\n\r\n（如需取消审核某个单据，请按右键！）");
    // cysl is counted minus book: counted 12 against book 10 gives +2, and counted 8 gives −2.
    c.lineExtraSelect = QStringLiteral("pd_sl-kc_sl as cysl");
    c.lineColumns = {text("g_sn", "商品编号"),           text("g_name", "商品名称"),        text("dw_name", "单位"),
                     text("gg_name", "规格型号"),        text("color_name", "颜色"),        quantity("pd_sl", "盘点数量", true),
                     quantity("kc_sl", "库存数量", true), quantity("cysl", "差异数量", true)};

    // pd_status=0 selects counts not yet audited, and the same key pattern is matched against both
    // the number and the note.
    c.pendingSql = QStringLiteral("select *,pd_sl-kc_sl as cysl from jxc_kcpd where pd_status=0 and (gl_djh like ? or pd_note like ?) "
                                  "order by id desc");
    // The entries are names, not values: one name for each ?, in order, so "key" fills both like
    // conditions.
    c.pendingParams = {QStringLiteral("key"), QStringLiteral("key")};
    // A count overtaken by later movements can no longer be audited: it says so in its row.
    c.pendingRefusedText = QStringLiteral("不能审核");
    c.pendingColumns = {docNumber("gl_djh", "单据号"),       text("djzt", "单据状态"),                date("pd_rq", "盘点日期"),
                        quantity("pd_sl", "盘点数量", true), quantity("kc_sl", "库存数量", true), quantity("cysl", "差异数量", true),
                        text("a_name", "操作员"),            text("pd_note", "备注")};
    c.pendingLineColumns = {docNumber("gl_djh", "单据号"),  text("g_sn", "商品编号"),        text("g_name", "商品名称"),
                            text("gg_name", "规格型号"), text("color_name", "颜色"),      text("dw_name", "单位"),
                            quantity("pd_sl", "盘点数量", true), quantity("kc_sl", "库存数量", true)};

    // pd_status=1 selects audited counts. The columns are renamed djh and rq to match docsColumns.
    c.docsSql = QStringLiteral("select gl_djh as djh,pd_rq as rq,pd_sl,kc_sl,pd_sl-kc_sl as cysl,a_name,pd_checker,pd_chkrq,pd_note "
                               "from jxc_kcpd where pd_status=1 and pd_rq>=? and pd_rq<=? and gl_djh like ? order by id desc");
    // d1 and d2 bound the count date on both sides, and key matches the document number.
    c.docsParams = {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("key")};
    c.docsColumns = {docNumber("djh", "单据号"),           date("rq", "盘点日期"),         quantity("pd_sl", "盘点数量", true),
                     quantity("kc_sl", "库存数量", true), quantity("cysl", "差异数量", true), text("a_name", "操作员"),
                     text("pd_checker", "审核人"),     date("pd_chkrq", "审核日期"),     text("pd_note", "备注")};
    c.docsLedgerColumns = {text("g_sn", "商品编号"), text("g_name", "商品名称"),          text("dw_name", "单位"),
                           amount("gl_dj", "平均进价"), quantity("gl_sl", "差异数量", true), amount("gl_zje", "差异金额", true)};
    // The differences of each goods in the range.
    c.summarySql = QStringLiteral(
        "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_kc,b.sl,b.zje from jxc_goods a,(select g_sn,sum(gl_sl) as sl,"
        "sum(gl_zje) as zje from jxc_goodslist where gl_flag='pd' and gl_kdrq>=? and gl_kdrq<=? group by g_sn) b "
        "where a.g_sn=b.g_sn and (a.g_sn like ? or a.g_name like ? or a.g_jm like ?) order by a.g_sn");
    // Two dates, then three keys, in the order of the placeholders.
    c.summaryParams = {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("key")};
    c.summaryColumns = {text("g_sn", "商品编号"),         text("g_name", "商品名称"),       text("dw_name", "单位"),
                        text("gg_name", "规格型号"),      text("color_name", "颜色"),       quantity("sl", "差异数量", true),
                        amount("zje", "差异金额", true), quantity("g_kc", "当前库存")};
    // gl_sl and gl_zje are aliased to sl and zje, so the summary and detail grids read the same
    // names. The trailing space lets an "and" follow.
    const QString ledger = QStringLiteral("select *,gl_sl as sl,gl_zje as zje from jxc_goodslist where gl_flag='pd' ");
    c.summaryLedgerSql = ledger + QStringLiteral("and g_sn=? and gl_kdrq>=? and gl_kdrq<=? order by id");
    c.summaryLedgerParams = {QStringLiteral("goods"), QStringLiteral("d1"), QStringLiteral("d2")};
    // Here the key conditions come before the dates, and detailParams follows that order.
    c.detailSql = ledger + QStringLiteral("and (g_sn like ? or g_name like ? or g_jm like ?) and gl_kdrq>=? and gl_kdrq<=? order by id desc");
    c.detailParams = {QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("d1"), QStringLiteral("d2")};
    c.detailColumns = {docNumber("gl_djh", "单据号"),        date("gl_kdrq", "盘点日期"),       text("g_sn", "商品编号"),
                       text("g_name", "商品名称"),       text("dw_name", "单位"),           text("gg_name", "规格型号"),
                       text("color_name", "颜色"),       amount("gl_dj", "平均进价"),       quantity("sl", "差异数量", true),
                       amount("zje", "差异金额", true), text("gl_checker", "审核人"),      date("gl_chkrq", "审核日期")};
    c.docsTitle = QStringLiteral("库存盘点单据表");
    // With no partner, there is no title for all partners.
    c.docsTitleAllPartners.clear();

    c.voucher = VoucherKind::StockTaking;
    c.pendingList = doclists::fromColumns(QStringLiteral("kcpd_shdj"), QStringLiteral("待审核库存盘点单"), c.pendingColumns, false);
    // [bTitle] is a report variable filled at print time; it is registered on the next line.
    c.docsList = doclists::fromColumns(QStringLiteral("kcpd_djb"), QStringLiteral("[bTitle]"), c.docsColumns, true);
    c.docsList.variables << QStringLiteral("bTitle");
    c.summaryList = doclists::fromColumns(QStringLiteral("kcpd_hzb"), QStringLiteral("库存盘点汇总表"), c.summaryColumns, true);
    c.detailList = doclists::fromColumns(QStringLiteral("kcpd_mxb"), QStringLiteral("库存盘点明细表"), c.detailColumns, true);

    c.line.objectName = QStringLiteral("TF_Kcpd_Sele");
    c.line.title = QStringLiteral("盘点商品设置");
    // The quantity caption comes from the terms, with a full-width colon added.
    c.line.qtyCaption = terms.qtyCaption + QStringLiteral("：");
    c.line.historyDateCaption = QStringLiteral("盘点日期");
    c.add.objectName = QStringLiteral("TF_Kcpd_Add");
    c.add.title = QStringLiteral("盘点商品添加");
    c.add.sortCaption.clear();
    // The scratch grid shows the book quantity in ts_dj and takes the count in ts_sl.
    c.add.scratchColumns = {text("g_sn", "商品编号"), text("g_name", "商品名称"), text("dw_name", "单位"),
                            quantity("ts_dj", "库存数量"), quantity("ts_sl", "盘点数量", true)};
    return c;
}

TF_Kcpd::TF_Kcpd(QWidget *parent)
    : DocWindow(std::make_unique<StockTaking>(), windowConfig(), parent)
{
    setObjectName(QStringLiteral("TF_Kcpd"));
}

} // namespace jxc
