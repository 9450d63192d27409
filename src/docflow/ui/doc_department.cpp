/*
 * Builds the window configuration of a kind booked on a department: how the department is picked,
 * and the SQL, parameters and grid columns of the entry lines, the pending tab, the audited
 * documents table, the goods summary and the ledger detail, plus the print lists. Each query is
 * composed from the DocKind's table and column names. kindOf keeps only this kind's rows where a
 * table pair is shared, and a sign prefix shows the stored negative amounts of the returning kinds
 * as positive. The ? markers of each query are filled in order from the names in its matching
 * params list, so the two must change together.
 */
#include "docflow/ui/doc_department.h"

#include "db/datamodule.h"
#include "docflow/ui/doc_columns.h"
#include "docflow/ui/doc_lists.h"

namespace jxc {

namespace {
// The rows of this kind in a table pair it may share: its flag, or its number prefix.
QString kindOf(const DocKind &k, const QString &alias)
{
    // The flag column wins when the kind has one. Otherwise the number prefix is used: alias "n"
    // and prefix "SC" give "n.gl_djh like 'SC%'".
    if (!k.headFlagCol.isEmpty())
        return QStringLiteral("%1.%2=%3").arg(alias, k.headFlagCol).arg(k.flagValue);
    return QStringLiteral("%1.gl_djh like '%2%'").arg(alias, k.prefix);
}

GridColumn col(ColumnKind kind, const QString &field, const QString &caption, bool sum = false)
{
    // Braced in the order field, caption, kind; sum marks a column that gets a total.
    GridColumn c{field, caption, kind};
    c.sum = sum;
    return c;
}
} // namespace

DocWindowConfig departmentWindowConfig(const DocKind &k, const EntryTerms &terms, const DepartmentCaptions &captions)
{
    // One caption names the department both in the query's own list and on the entry form.
    const QString partyCaption = captions.party;
    DocWindowConfig c;
    // Applied first, so every assignment below takes precedence over what the terms set.
    c.useTerms(terms);
    c.partner = PartnerConfig::department();
    c.partnerBox = QStringLiteral("comDept");
    c.partnerPanel = QStringLiteral("RzPanelDept");
    c.partnerPicker = QStringLiteral("RzPanel_Dept2");
    c.partnerPickButton = QStringLiteral("btnSeleDept");
    c.pendingPartnerBox.clear(); // the pending tab is searched by number and note
    // Departments are few: chosen from lists, the query's own list headed by 所有部门.
    c.partnerList = true;
    c.partnerListAdd = QStringLiteral("添加新部门...");
    c.partnerListAll = QStringLiteral("所有部门");
    c.queryPartnerList = QStringLiteral("comDeptcx");
    c.queryPartnerListCaption = partyCaption;
    c.queryPartnerBox = QStringLiteral("tKey");
    c.partnerCaption = partyCaption;
    c.partnerFilterCaption = QStringLiteral("单据编号信息：");
    c.queryKeyCaptions = {c.partnerFilterCaption, QStringLiteral("商品名称编号："), QStringLiteral("商品名称编号：")};
    c.partnerVariablePrefix = QStringLiteral("de");
    // The first department is proposed, as the list shows them.
    c.defaultPartnerName = [] { return getSqlValue(QStringLiteral("select top 1 de_name from jxc_dept order by id")); };
    c.numberName = QStringLiteral("gldjh");
    c.payableName = QStringLiteral("tsfje");
    c.paidName = QStringLiteral("tsfje_paid");
    c.rangeFromName = QStringLiteral("tdate31");
    c.rangeToName = QStringLiteral("tdate32");
    c.addNewCaption.clear();
    c.addNewKey = 0;
    c.askDeleteLine = QStringLiteral("您确定要删除当前选中的产品吗！");
    c.askSave = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核\r\n\r\n"
                               "单据”面板中，进行修改及审核操作！");
    c.pendingNote = QStringLiteral("说明：“待审核”的入库单只有变成“已审核”状态后，才会使库存量、帐务等信息发生变化。"
                                   "“已审核”状态的单据不允许再修改，“待审核”的单据允许修改");
    c.askAuditAll = QStringLiteral("您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    c.askUnauditAll = QStringLiteral("您的操作将取消当前所有已审核的单据，确认吗？\r\n\r\n（如需取消审核某个单据，请按右键！）");
    c.unauditOnlyInDocs = QStringLiteral("批量取消只能在单据表进行！\r\n\r\n（如需取消审核某个单据，请按右键！）");
    // The two ? of pendingSql: one key matched against the number, one against the note.
    c.pendingParams = {QStringLiteral("key"), QStringLiteral("key")};
    // In docsSql's order: the date range, then the key on gl_djh, then the partner on de_sn.
    c.docsParams = {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("key"), QStringLiteral("partner")};
    // In summarySql's order: the date range, the partner on de_sn, then one key each for g_sn,
    // g_name and g_jm.
    c.summaryParams = {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("partner"), QStringLiteral("key"), QStringLiteral("key"),
                       QStringLiteral("key")};
    // In summaryLedgerSql's order: the goods and the department of the chosen summary row, then
    // the date range.
    c.summaryLedgerParams = {QStringLiteral("goods"), QStringLiteral("rowPartner"), QStringLiteral("d1"), QStringLiteral("d2")};
    // In detailSql's order: three keys for g_sn, g_name and g_jm, the partner on ghs_sn, then the
    // date range.
    c.detailParams = {QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("partner"), QStringLiteral("d1"),
                      QStringLiteral("d2")};

    // Stored negative by the returning kinds; shown as what moved.
    const QString sign = k.rowSign < 0 ? QStringLiteral("-1*") : QString();
    using K = ColumnKind;
    // Only the quantity and amount columns get totals; the captions of both come from the terms.
    c.lineColumns = {col(K::Text, QStringLiteral("g_sn"), QStringLiteral("商品编号")), col(K::Text, QStringLiteral("g_name"), QStringLiteral("商品名称")),
                     col(K::Text, QStringLiteral("dw_name"), QStringLiteral("单位")), col(K::Text, QStringLiteral("gg_name"), QStringLiteral("规格型号")),
                     col(K::Amount, k.priceCol, QStringLiteral("单价")), col(K::Quantity, k.qtyCol, terms.qtyCaption, true),
                     col(K::Amount, k.amountCol, terms.amountCaption, true)};
    // Status 0 selects pending headers, oldest first. The payable column appears as zje, sign
    // applied, so the pending columns can read it under that name.
    c.pendingSql = QStringLiteral("select a.*,e.de_name,%1a.%2 as zje from %3 a,jxc_dept e where a.de_sn=e.de_sn and a.%4=0 and %5 "
                                  "and (a.gl_djh like ? or a.%6 like ?) order by a.id")
                       .arg(sign, k.payableCol, k.headTable, k.statusCol, kindOf(k, QStringLiteral("a")), k.noteCol);
    c.pendingColumns = {doccols::docNumber("gl_djh", "单据号"), col(K::Date, k.dateCol, QStringLiteral("开单日期")),
                        col(K::Amount, QStringLiteral("zje"), terms.amountCaption, true), col(K::Text, QStringLiteral("de_name"), QStringLiteral("部门名称")),
                        col(K::Text, QStringLiteral("a_name"), QStringLiteral("操作员")), col(K::Text, k.noteCol, QStringLiteral("备注"))};
    c.pendingLineColumns = {col(K::Text, QStringLiteral("g_sn"), QStringLiteral("商品编号")), col(K::Text, QStringLiteral("g_name"), QStringLiteral("商品名称")),
                            col(K::Text, QStringLiteral("dw_name"), QStringLiteral("单位")), col(K::Text, QStringLiteral("gg_name"), QStringLiteral("规格型号")),
                            col(K::Text, QStringLiteral("color_name"), QStringLiteral("颜色")), col(K::Amount, k.priceCol, QStringLiteral("单价")),
                            col(K::Quantity, k.qtyCol, QStringLiteral("数量"), true), col(K::Amount, k.amountCol, terms.amountCaption, true)};

    // The multi-argument arg replaces only %1 to %9, so the second arg call fills the lowest
    // markers left, %10 and %11. The e subquery totals each document's line quantities as zsl;
    // status 1 keeps audited documents, newest first.
    c.docsSql = QStringLiteral("select a.gl_djh as djh,a.%1 as rq,a.de_sn,c.de_name,e.zsl,%2a.%3 as zje,a.a_name,a.%4 as dnote,"
                               "a.%5 as checker,a.%6 as chkrq from %7 a,jxc_dept c,(select gl_djh,sum(%8) as zsl from %9 group by gl_djh) e "
                               "where a.de_sn=c.de_sn and a.gl_djh=e.gl_djh and a.%10=1 and %11 and a.%1>=? and a.%1<=? "
                               "and a.gl_djh like ? and a.de_sn like ? order by a.id desc")
                    .arg(k.dateCol, sign, k.payableCol, k.noteCol, k.checkerCol, k.checkDateCol, k.headTable, k.qtyCol, k.lineTable)
                    .arg(k.statusCol, kindOf(k, QStringLiteral("a")));
    // Dates in this table and in the detail take the caption given for the department kind, not
    // the terms' date caption.
    c.docsColumns = {doccols::docNumber("djh", "单据号"), col(K::Date, QStringLiteral("rq"), captions.date),
                     col(K::Quantity, QStringLiteral("zsl"), terms.qtyCaption, true), col(K::Amount, QStringLiteral("zje"), terms.amountCaption, true),
                     col(K::Text, QStringLiteral("de_name"), terms.partnerCaption), col(K::Text, QStringLiteral("a_name"), QStringLiteral("操作员")),
                     col(K::Text, QStringLiteral("dnote"), QStringLiteral("备注")), col(K::Text, QStringLiteral("checker"), QStringLiteral("审核人")),
                     col(K::Date, QStringLiteral("chkrq"), QStringLiteral("审核日期"))};
    c.docsLedgerColumns = {col(K::Text, QStringLiteral("g_sn"), QStringLiteral("商品编号")), col(K::Text, QStringLiteral("g_name"), QStringLiteral("商品名称")),
                           col(K::Text, QStringLiteral("dw_name"), QStringLiteral("单位")), col(K::Amount, QStringLiteral("gl_dj"), QStringLiteral("单价")),
                           col(K::Quantity, QStringLiteral("sl"), terms.qtyCaption, true), col(K::Amount, QStringLiteral("zje"), terms.amountCaption, true),
                           col(K::Text, QStringLiteral("gg_name"), QStringLiteral("规格型号"))};
    // Audited lines of this kind in the date range are summed per goods and department, then
    // joined to the goods and department records. The key matches code, name or g_jm.
    c.summarySql = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_kc,c.de_name,b.de_sn,b.sl,b.zje "
                                  "from jxc_goods a,(select m.g_sn,n.de_sn,sum(m.%1) as sl,sum(m.%2) as zje from %3 m,%4 n "
                                  "where m.gl_djh=n.gl_djh and %5 and n.%6=1 and n.%7>=? and n.%7<=? group by m.g_sn,n.de_sn) b,jxc_dept c "
                                  "where a.g_sn=b.g_sn and b.de_sn=c.de_sn and b.de_sn like ? and (a.g_sn like ? or a.g_name like ? "
                                  "or a.g_jm like ?) order by b.de_sn,a.g_sn")
                       .arg(k.qtyCol, k.amountCol, k.lineTable, k.headTable, kindOf(k, QStringLiteral("n")), k.statusCol, k.dateCol);
    c.summaryColumns = {col(K::Text, QStringLiteral("de_name"), terms.partnerCaption), col(K::Text, QStringLiteral("g_sn"), QStringLiteral("商品编号")),
                        col(K::Text, QStringLiteral("g_name"), QStringLiteral("商品名称")), col(K::Text, QStringLiteral("dw_name"), QStringLiteral("单位")),
                        col(K::Text, QStringLiteral("gg_name"), QStringLiteral("规格型号")), col(K::Text, QStringLiteral("color_name"), QStringLiteral("颜色")),
                        col(K::Quantity, QStringLiteral("sl"), QStringLiteral("总数量"), true), col(K::Amount, QStringLiteral("zje"), terms.amountCaption, true)};
    // Ledger rows are chosen by this kind's flag, quoted as text. Quantity and amount carry the
    // same sign, and the trailing space lets the conditions below be appended.
    const QString ledger = QStringLiteral("select *,%1gl_sl as sl,%1gl_zje as zje from jxc_goodslist where gl_flag='%2' ").arg(sign, k.ledgerFlag);
    // The ledger rows carry the department as their partner (ghs_sn).
    c.summaryLedgerSql = ledger + QStringLiteral("and g_sn=? and ghs_sn=? and gl_kdrq>=? and gl_kdrq<=? order by id");
    // Unlike the summary's ledger rows, the detail is shown newest first.
    c.detailSql = ledger + QStringLiteral("and (g_sn like ? or g_name like ? or g_jm like ?) and ghs_sn like ? "
                                          "and gl_kdrq>=? and gl_kdrq<=? order by id desc");
    c.detailColumns = {doccols::docNumber("gl_djh", "单据号"), col(K::Date, QStringLiteral("gl_kdrq"), captions.date),
                       col(K::Text, QStringLiteral("g_sn"), QStringLiteral("商品编号")), col(K::Text, QStringLiteral("g_name"), QStringLiteral("商品名称")),
                       col(K::Text, QStringLiteral("dw_name"), QStringLiteral("单位")), col(K::Text, QStringLiteral("gg_name"), QStringLiteral("规格型号")),
                       col(K::Text, QStringLiteral("color_name"), QStringLiteral("颜色")), col(K::Amount, QStringLiteral("gl_dj"), QStringLiteral("单价")),
                       col(K::Quantity, QStringLiteral("sl"), QStringLiteral("数量"), true), col(K::Amount, QStringLiteral("zje"), terms.amountCaption, true),
                       col(K::Text, QStringLiteral("ghs_name"), terms.partnerCaption), col(K::Text, QStringLiteral("a_name"), QStringLiteral("操作员")),
                       col(K::Text, QStringLiteral("gl_checker"), QStringLiteral("审核人")), col(K::Date, QStringLiteral("gl_chkrq"), QStringLiteral("审核日期"))};

    c.docsTitle = terms.caption + QStringLiteral("单据表");
    c.docsTitleAllPartners.clear();
    // Each list is named after the kind's code and a suffix per view, so every kind keeps lists of
    // its own.
    c.pendingList = doclists::fromColumns(k.code + QStringLiteral("_shdj"), terms.caption + QStringLiteral("待审核单据清单"), c.pendingColumns, false);
    // The documents list is titled by the placeholder [bTitle], which is added to that list's
    // variables below.
    c.docsList = doclists::fromColumns(k.code + QStringLiteral("_djb"), QStringLiteral("[bTitle]"), c.docsColumns, true);
    c.summaryList = doclists::fromColumns(k.code + QStringLiteral("_hzb"), terms.caption + QStringLiteral("商品汇总表"), c.summaryColumns, true);
    c.detailList = doclists::fromColumns(k.code + QStringLiteral("_mxb"), terms.caption + QStringLiteral("商品明细表"), c.detailColumns, true);
    c.docsList.variables << QStringLiteral("bTitle");

    c.line.priceCaption = QStringLiteral("成本价：");
    c.line.historyDateCaption = QStringLiteral("开单日期");
    c.line.historyPriceCaption = QStringLiteral("单价");
    c.add.title = QStringLiteral("添加商品");
    // Kinds without a goods counter of their own order goods by g_cgpl.
    c.add.frequencyColumn = k.goodsCounter.isEmpty() ? QStringLiteral("g_cgpl") : k.goodsCounter;
    c.add.sortCaption.clear();
    // The add-goods scratch lines use fixed captions and total their quantity and amount.
    c.add.scratchColumns = {col(K::Text, QStringLiteral("g_name"), QStringLiteral("商品名称")), col(K::Text, QStringLiteral("dw_name"), QStringLiteral("单位")),
                            col(K::Amount, QStringLiteral("ts_dj"), QStringLiteral("成本价")), col(K::Quantity, QStringLiteral("ts_sl"), QStringLiteral("数量"), true),
                            col(K::Amount, QStringLiteral("ts_zje"), QStringLiteral("总金额"), true)};
    return c;
}

} // namespace jxc
