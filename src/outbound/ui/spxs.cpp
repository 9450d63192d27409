/*
 * Assembles the sale window. It defines print layouts for the pending, documents, summary and
 * detail lists, and one DocWindowConfig holding the captions, widget names, grid columns and SQL
 * for each tab. DocWindow runs that configuration against the Sale flow given in the constructor.
 * The add, line and audit dialogs are created by overrides and read their settings from parts of
 * the same configuration. F3 replaces the current document's lines with a kit through runKitIssue
 * and Sale::issueKit.
 */
#include "outbound/ui/spxs.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/sql_error.h"
#include "docflow/ui/doc_columns.h"
#include "outbound/sale.h"
#include "outbound/ui/spxs_check.h"
#include "outbound/ui/spxs_clsele.h"
#include "outbound/ui/spxs_sele.h"
#include "ui/data_grid.h"
#include "ui/date_range_edit.h"
#include "ui/goods_picker.h"
#include "ui/message_service.h"
#include "ui/number_edit.h"
#include "ui/partner_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace jxc {

using namespace doccols;

namespace {

// Tags for the amount and quantity columns in the list layouts below.
const QString kAmount = QStringLiteral("amount");
const QString kQuantity = QStringLiteral("quantity");

// Print layout of the pending list. Its fields are columns that pendingSql returns: gl_djh,
// ls_xsrq, kh_name, ls_yfje, ls_sfje and a_name.
ListLayoutSpec salePending()
{
    ListLayoutSpec s;
    s.name = QStringLiteral("spxs_shdj");
    s.title = QStringLiteral("销售审核单据清单");
    s.columns = {
        {QStringLiteral("单据号"), QStringLiteral("gl_djh"), 30},
        {QStringLiteral("开单日期"), QStringLiteral("ls_xsrq"), 22},
        {QStringLiteral("客户名称"), QStringLiteral("kh_name")},
        {QStringLiteral("应收金额"), QStringLiteral("ls_yfje"), 24, kAmount, true},
        {QStringLiteral("实收金额"), QStringLiteral("ls_sfje"), 24, kAmount, true},
        {QStringLiteral("操作员"), QStringLiteral("a_name"), 18},
    };
    return s;
}

ListLayoutSpec saleDocuments()
{
    ListLayoutSpec s;
    s.name = QStringLiteral("spxs_djb");
    s.title = QStringLiteral("[bTitle]");
    s.rangeCaption = QStringLiteral("统计日期：");
    // bTitle is the variable behind the [bTitle] placeholder in the title; date1 and date2 carry
    // the range.
    s.variables = {QStringLiteral("bTitle"), QStringLiteral("date1"), QStringLiteral("date2")};
    s.columns = {
        {QStringLiteral("日期"), QStringLiteral("rq"), 22},
        {QStringLiteral("客户名称"), QStringLiteral("kh_name")},
        {QStringLiteral("单据号"), QStringLiteral("djh"), 30},
        {QStringLiteral("类型"), QStringLiteral("fktype"), 24},
        {QStringLiteral("应收金额"), QStringLiteral("yfje"), 24, kAmount},
        {QStringLiteral("实收金额"), QStringLiteral("sfje"), 24, kAmount},
        {QStringLiteral("操作员"), QStringLiteral("a_name"), 18},
        {QStringLiteral("备注"), QStringLiteral("dnote"), 30},
    };
    // A total can name a field that is not among the columns: wfje comes from docsSql as
    // ls_yfje-ls_sfje.
    s.totals = {{QStringLiteral("应付合计金额："), QStringLiteral("yfje")},
                {QStringLiteral("实付合计金额："), QStringLiteral("sfje")},
                {QStringLiteral("欠款合计金额："), QStringLiteral("wfje")}};
    return s;
}

ListLayoutSpec saleSummary()
{
    ListLayoutSpec s;
    s.name = QStringLiteral("spxs_hzb");
    s.title = QStringLiteral("商品销售总表");
    s.rangeCaption = QStringLiteral("统计日期：");
    s.variables = {QStringLiteral("date1"), QStringLiteral("date2")};
    s.columns = {
        {QStringLiteral("商品编号"), QStringLiteral("g_sn"), 26},
        {QStringLiteral("商品名称"), QStringLiteral("g_name")},
        {QStringLiteral("单位"), QStringLiteral("dw_name"), 14},
        {QStringLiteral("数量"), QStringLiteral("sl"), 20, kQuantity, true},
        {QStringLiteral("总金额"), QStringLiteral("zje"), 26, kAmount, true},
        {QStringLiteral("库存数量"), QStringLiteral("g_kc"), 20, kQuantity},
    };
    return s;
}

ListLayoutSpec saleDetail()
{
    ListLayoutSpec s;
    s.name = QStringLiteral("spxs_mxb");
    s.title = QStringLiteral("商品销售明细表");
    s.rangeCaption = QStringLiteral("统计日期：");
    s.variables = {QStringLiteral("date1"), QStringLiteral("date2")};
    s.landscape = true;
    s.columns = {
        {QStringLiteral("开单日期"), QStringLiteral("gl_kdrq"), 22},
        {QStringLiteral("单据号"), QStringLiteral("gl_djh"), 30},
        {QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
        {QStringLiteral("商品名称"), QStringLiteral("g_name")},
        {QStringLiteral("单价"), QStringLiteral("gl_dj"), 22, kAmount},
        {QStringLiteral("数量"), QStringLiteral("gl_sl"), 18, kQuantity, true},
        {QStringLiteral("总金额"), QStringLiteral("gl_zje"), 24, kAmount, true},
        {QStringLiteral("客户名称"), QStringLiteral("ghs_name"), 30},
    };
    return s;
}

} // namespace

DocWindowConfig TF_Spxs::windowConfig()
{
    DocWindowConfig c;
    // The terms go in first because later lines read captions set by them, such as
    // c.payableCaption, which is copied into the check part.
    c.useTerms(Sale::terms());
    c.entryTab = QStringLiteral("商品销售");
    c.pendingTab = QStringLiteral("待审核销售单");
    c.queryTab = QStringLiteral("商品销售查询");
    c.pendingNote = QStringLiteral("“待审核”的销售单不会使库存减少，不影响帐务，且允许修改。“已审核”的单据会影响帐务，且不允许修改。");
    c.partner = PartnerConfig::customer();
    c.partner.hint = QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询");
    c.partnerBox = QStringLiteral("tkh");
    c.partnerPanel = QStringLiteral("RzPanelKh");
    c.partnerPicker = QStringLiteral("RzPanel_Kh2");
    c.partnerPickButton = QStringLiteral("btnSeleGhs");
    c.pendingPartnerBox = QStringLiteral("tGhsName");
    c.pendingPickButton = QStringLiteral("btnSearchGhs");
    c.pendingPartnerLabel = QStringLiteral("ghsname");
    c.queryPartnerBox = QStringLiteral("tKhName1");
    c.partnerCaption = QStringLiteral("客户名称：");
    c.partnerFilterCaption = QStringLiteral("客户名称：");
    c.partnerLxr = QStringLiteral("kh_lxr");
    c.partnerTele = QStringLiteral("kh_tele");
    c.partnerAddress = QStringLiteral("kh_address");
    // Assigned as a function, so the default customer name is looked up when it is needed rather
    // than when the config is built.
    c.defaultPartnerName = getDefaultKhName;
    c.addOldCaption = QStringLiteral("商品添加(F2)");
    c.addNewCaption = QStringLiteral("材料套料出库(F3)");
    c.addNewKey = Qt::Key_F3;
    c.numberName = QStringLiteral("gldjh");
    c.payableName = QStringLiteral("lysje");
    c.paidName = QStringLiteral("tssje");
    c.rangeFromName = QStringLiteral("tdate11");
    c.rangeToName = QStringLiteral("tdate12");
    c.lineColumns = {text("g_name", "商品名称"),   text("dw_name", "单位"),     text("gg_name", "规格型号"),
                     text("color_name", "颜色"),    amount("ls_dj", "单价"),     quantity("ls_dzl", "折扣"),
                     amount("sj", "折后价"),        quantity("ls_sl", "数量", true), amount("ls_zje", "总金额", true)};
    // Example: ls_dj 50 with ls_dzl 0.8 gives sj 40, and the alias sj is the field the 折后价 column
    // reads.
    c.lineExtraSelect = QStringLiteral("ls_dj*ls_dzl as sj"); // 折后价, on screen and on the voucher
    c.askDeleteLine = QStringLiteral("您确定要删除当前选中的商品吗！");
    c.askSave = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核\r\n\r\n"
                               "单据”面板中，进行修改及审核操作！");

    // Selects unaudited heads only (ls_status=0), newest first. It takes five parameters: three
    // patterns on kh_name, kh_sn and kh_jm, then two on gl_djh and ls_note. wfje is the amount due
    // minus the amount received; for example, 100 due with 60 received gives 40.
    c.pendingSql = QStringLiteral(
        "select a.*,b.kh_name,ls_yfje-a.ls_sfje as wfje from jxc_lsxsd a,jxc_khxx b "
        "where a.kh_sn=b.kh_sn and a.ls_status=0 and (b.kh_name like ? or b.kh_sn like ? or b.kh_jm like ?) "
        " and (a.gl_djh like ? or a.ls_note like ?) order by a.id desc");
    c.pendingColumns = {text("gl_djh", "单据号"),          date("ls_xsrq", "开单日期"),     amount("ls_yfje", "应收金额", true),
                        amount("ls_sfje", "实收金额", true), amount("wfje", "未付金额", true), text("kh_name", "客户名称"),
                        text("a_name", "操作员"),           text("ls_note", "备注")};
    c.pendingLineColumns = {text("gl_djh", "单据号"),   text("g_sn", "商品编号"),      text("g_name", "商品名称"),
                            text("gg_name", "规格型号"), text("color_name", "颜色"),   text("dw_name", "单位"),
                            amount("ls_dj", "单价"),     quantity("ls_sl", "数量", true), amount("ls_zje", "总金额", true)};
    c.askAuditAll = QStringLiteral("您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");

    // The receivable shown is the one before any discount granted at the audit.
    c.docsSql = QStringLiteral(
        "select * from (select a.gl_djh as djh,a.kh_sn,a.ck_sn,a.ls_xsrq as rq,a.ls_yfje+a.ls_yhje "
        "as yfje,a.ls_sfje as sfje,(a.ls_yfje-a.ls_sfje) as wfje,a.ls_yhje as "
        "yhje,'商品销售付款' as fktype,a.ls_note as dnote,a.a_name,"
        "b.kh_name,b.kh_jm,'1' as dsort,a.ls_checker,a.ls_chkrq from jxc_lsxsd a,jxc_khxx b "
        " where a.kh_sn=b.kh_sn and a.ls_status=1 "
        ") where rq>=? and rq<=? and (kh_sn like ? or kh_jm like ? or kh_name like ?) order by rq desc,dsort,djh desc");
    c.docsColumns = {text("kh_name", "客户名称"),        date("rq", "日期"),                  text("djh", "单据号"),
                     amount("yfje", "应收金额", true),    amount("sfje", "实收金额", true),    amount("yhje", "优惠金额", true),
                     amount("wfje", "欠款金额", true),    text("a_name", "操作员"),            text("dnote", "备注"),
                     text("ls_checker", "审核人"),        date("ls_chkrq", "审核日期")};
    c.docsLedgerColumns = {text("g_sn", "商品编号"), text("g_name", "商品名称"),     text("dw_name", "单位"),
                           amount("gl_dj", "单价"),  quantity("sl", "数量", true), amount("zje", "总金额", true),
                           text("gg_name", "商品规格")};
    // Sums audited sale lines in the date range and customer filter per goods, then joins the
    // totals to jxc_goods for the current g_kc. The parameters are the two dates first, then three
    // customer patterns. Goods with no such lines drop out of the inner join.
    c.summarySql = QStringLiteral(
        "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,"
        "b.sl,b.zje from jxc_goods a,(select g_sn,sum(d.ls_sl) as sl,"
        "sum(d.ls_zje) as zje from jxc_lsxssp d,jxc_lsxsd f,jxc_khxx e where "
        " f.kh_sn=e.kh_sn and d.gl_djh=f.gl_djh and f.ls_status=1 and "
        " f.ls_xsrq>=? and f.ls_xsrq<=? and (e.kh_name like ? or e.kh_jm like ? or e.kh_sn like ?) "
        " group by d.g_sn) b where a.g_sn=b.g_sn order by a.id");
    c.summaryColumns = {text("g_sn", "商品编号"),         text("g_name", "商品名称"), text("dw_name", "单位"),
                        quantity("sl", "数量", true),      amount("zje", "总金额", true), quantity("g_kc", "库存数量"),
                        text("gg_name", "规格型号"),       text("color_name", "颜色"),  text("g_bz", "备注")};
    // Reads ledger rows flagged 'xs', the sale's ledgerFlag, for one goods. The parameter order
    // differs from summarySql: g_sn, then three customer patterns, then the two dates. ghs_sn
    // holds the customer code in these rows, as the join to kh_sn shows.
    c.summaryLedgerSql = QStringLiteral(
        "select * from jxc_goodslist a,jxc_khxx b where a.ghs_sn=b.kh_sn and "
        "a.gl_flag='xs' and a.g_sn=? and (b.kh_name like ? or b.kh_jm like ? or b.kh_sn like ?) "
        "and a.gl_kdrq>=? and a.gl_kdrq<=? order by a.id");
    // lrl is the profit as a percentage of the line total, or 0 when gl_zje is 0. Example: gl_lr
    // 25 on gl_zje 100 gives 25.00. The parameters are three customer patterns, then the two
    // dates.
    c.detailSql = QStringLiteral(
        "select a.*,a.gl_lr as lr,iif(a.gl_zje<>0,a.gl_lr*100.00/a.gl_zje,0) "
        "as lrl from jxc_goodslist a,jxc_goods b,jxc_khxx c "
        "where a.g_sn=b.g_sn and a.ghs_sn=c.kh_sn and a.gl_flag='xs' and "
        " (c.kh_name like ? or c.kh_jm like ? or c.kh_sn like ?) "
        " and a.gl_kdrq>=? and a.gl_kdrq<=? order by a.id");
    c.detailColumns = {date("gl_kdrq", "开单日期"),   text("gl_djh", "单据号"),     text("g_sn", "商品编号"),
                       text("g_name", "商品名称"),     amount("gl_dj", "单价"),       quantity("gl_sl", "数量", true),
                       amount("gl_zje", "总金额", true), text("dw_name", "单位"),       text("gg_name", "规格型号"),
                       text("color_name", "颜色"),     text("ghs_name", "客户名称"),  text("gl_checker", "审核人"),
                       date("gl_chkrq", "审核日期")};
    c.askUnauditAll = QStringLiteral("您的操作将取消当前所有已审核的单据，确认吗？\r\n\r\n（如需取消审核某个单据，请按右键！）");
    c.unauditOnlyInDocs = QStringLiteral("批量取消只能在单据表进行！\r\n\r\n（如需取消审核某个单据，请按右键！）");
    c.docsTitle = QStringLiteral("销售单据");
    c.docsTitleAllPartners = QStringLiteral("所有客户");

    c.voucher = VoucherKind::Sale;
    c.dateVariable = QStringLiteral("jhDate");
    c.partnerVariablePrefix = QStringLiteral("kh");
    // Lines at rate 0 stay off the print of a stored sale.
    c.storedVoucherFilter = QStringLiteral("a.ls_dzl>0");
    c.pendingList = salePending();
    c.docsList = saleDocuments();
    c.summaryList = saleSummary();
    c.detailList = saleDetail();

    c.line.objectName = QStringLiteral("TF_Spxs_Sele");
    c.line.title = QStringLiteral("商品信息(商品销售)");
    c.line.priceCaption = QStringLiteral("参考售价：");
    c.line.priceBox = QStringLiteral("tgsj");
    c.line.historyDateCaption = QStringLiteral("销售日期");
    c.line.historyPriceCaption = QStringLiteral("销售单价");
    // TF_Spxs_Add takes this add part, and TF_Spxs_Check takes the check part below, each by
    // rebuilding windowConfig().
    c.add.objectName = QStringLiteral("TF_Spxs_Add");
    c.add.title = QStringLiteral("增加商品(商品销售)");
    c.add.closeQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    // g_xspl is also the sale's goodsCounter and the column the kit dialog sorts by.
    c.add.frequencyColumn = QStringLiteral("g_xspl");

    // ts_dzl and ts_zje are the scratch targets listed in Sale::describe's scratchCopies.
    c.add.scratchColumns = {text("g_name", "商品名称"),   text("dw_name", "单位"),          amount("ts_dj", "单价"),
                            quantity("ts_dzl", "打折率"), amount("g_sj", "折后价"),          quantity("ts_sl", "数量", true),
                            amount("ts_zje", "总金额", true)};
    c.check.objectName = QStringLiteral("TF_Spxs_Check");
    c.check.partnerCaption = QStringLiteral("客户名称：");
    // Copied from the captions that useTerms set above, so this line must stay after useTerms.
    c.check.payableCaption = c.payableCaption;
    c.check.paidCaption = c.paidCaption;
    c.check.paidBox = QStringLiteral("tssje");
    return c;
}

TF_Spxs::TF_Spxs(QWidget *parent)
    : DocWindow(std::make_unique<Sale>(), windowConfig(), parent)
{
    setObjectName(QStringLiteral("TF_Spxs"));
}

DocAddGoodsWindow *TF_Spxs::createAddWindow()
{
    // Each dialog is created with this window as parent and is given the same flow object.
    return new TF_Spxs_Add(flow(), this);
}

DocLineDialog *TF_Spxs::createLineDialog()
{
    return new TF_Spxs_Sele(flow(), this);
}

DocCheckDialog *TF_Spxs::createCheckDialog()
{
    return new TF_Spxs_Check(flow(), this);
}

void TF_Spxs::addNew()
{
    // The cast is valid because the constructor installs a Sale as the flow.
    const auto &sale = static_cast<const Sale &>(flow());
    // A null note means the issue was cancelled, declined, or failed with a SqlError that has
    // already been shown; nothing changes then.
    const QString note = runKitIssue(this, [&](const QString &kit, const QString &count) { return sale.issueKit(m_number, kit, count); });
    if (note.isNull())
        return;
    // issueKit rewrote the stored lines, so they are reloaded before the bottom amounts are
    // recomputed.
    m_note->setText(note);
    reloadLines();
    updateBottomJe();
}

// Builds the whole sale configuration and keeps only its add part, so the add window always
// matches the sale window's settings.
TF_Spxs_Add::TF_Spxs_Add(const DocumentFlow &flow, QWidget *parent)
    : DocAddGoodsWindow(flow, TF_Spxs::windowConfig().add, parent)
{
}

} // namespace jxc
