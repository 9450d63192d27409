#include "outbound/ui/spxs.h"

#include "common/services.h"
#include "common/session_context.h"
#include "docflow/ui/doc_columns.h"
#include "docflow/ui/doc_lists.h"
#include "outbound/sale.h"

namespace jxc {

using namespace doccols;

DocWindowConfig TF_Xsth::windowConfig()
{
    // The sale's customer side, tabs and keys; what a return does differently follows.
    DocWindowConfig c = TF_Spxs::windowConfig();
    c.caption = QStringLiteral("顾客退货");
    c.entryTab = QStringLiteral("销售退货");
    c.pendingTab = QStringLiteral("待审核退货单");
    c.queryTab = QStringLiteral("退货查询");
    c.pendingNote = QStringLiteral("“待审核”的采购单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态"
                                   "的单据不允许再修改，“待审核”的允许修改。");
    c.dateCaption = QStringLiteral("收货日期：");
    c.addOldCaption = QStringLiteral("添加商品(F2)");
    c.addNewCaption.clear();
    c.addNewKey = 0;
    c.partnerBeforeGoods = true;
    c.lockPartnerWithLines = true;
    c.noLinesMsg = QStringLiteral("单据中没有发生业务，不能保存！");
    c.auditDialog = false;
    c.auditRightName = QStringLiteral("顾客退货审核");
    c.lineExtraSelect.clear();
    c.storedVoucherFilter.clear();
    c.lineColumns = {text("g_name", "商品名称"), text("dw_name", "单位"),        text("gg_name", "规格型号"),
                     text("color_name", "颜色"), amount("th_dj", "单价"),        quantity("th_sl", "数量", true),
                     amount("th_zje", "总金额", true)};

    c.pendingKeyBox = QStringLiteral("tSptxt");
    c.pendingSql = QStringLiteral(
        "select a.*,b.kh_name,-1*a.th_yfje as yfje,-1*a.th_sfje as sfje,a.th_sfje-a.th_yfje as wfje "
        "from jxc_xsthd a,jxc_khxx b where a.kh_sn=b.kh_sn and a.th_status=0 and (b.kh_name like ? or "
        "b.kh_jm like ? or b.kh_sn like ?) and (a.gl_djh like ? or a.th_note like ?) order by a.id desc");
    c.pendingColumns = {text("gl_djh", "单据号"),       date("th_xsrq", "开单日期"),    amount("yfje", "应付金额", true),
                        amount("sfje", "实付金额", true), amount("wfje", "未付金额", true), text("kh_name", "客户名称"),
                        text("a_name", "操作员"),        text("th_note", "备注")};
    c.pendingLineColumns = {text("gl_djh", "单据号"),  text("g_sn", "商品编号"),      text("g_name", "商品名称"),
                            text("dw_name", "单位"),    text("gg_name", "规格型号"),   text("color_name", "颜色"),
                            amount("th_dj", "单价"),    quantity("th_sl", "数量", true), amount("th_zje", "总金额", true)};

    c.rangeFromName = QStringLiteral("tdate1");
    c.rangeToName = QStringLiteral("tdate2");
    c.queryPartnerBox = QStringLiteral("tchkKey");
    c.partnerFilterCaption = QStringLiteral("客户/单据号：");
    c.docsSql = QStringLiteral(
        "select a.gl_djh as djh,a.kh_sn,a.th_xsrq as rq,-1*a.th_yfje as yfje,-1*a.th_sfje as sfje,"
        "a.th_sfje-a.th_yfje as wfje,0 as yhje,'销售退货' as gtype,a.th_note as dnote,a.a_name,b.kh_name,b.kh_jm,"
        "a.th_checker,a.th_chkrq from jxc_xsthd a,jxc_khxx b where a.kh_sn=b.kh_sn and a.th_status=1 "
        "and a.th_xsrq>=? and a.th_xsrq<=? and (a.gl_djh like ? or b.kh_name like ? or b.kh_jm like ?) order by a.id desc");
    c.docsColumns = {text("djh", "单据号"),           date("rq", "开单日期"),           text("kh_name", "客户名称"),
                     amount("yfje", "应付金额", true), amount("sfje", "实付金额", true), amount("wfje", "欠款金额", true),
                     text("a_name", "经办人"),         text("dnote", "备注"),            text("th_checker", "审核人"),
                     date("th_chkrq", "审核日期")};
    c.docsLedgerColumns = {text("g_sn", "商品编号"), text("g_name", "商品名称"),     text("dw_name", "单位"),
                           amount("gl_dj", "单价"),  quantity("sl", "数量", true), amount("zje", "总金额", true),
                           text("gg_name", "商品规格")};
    c.summarySql = QStringLiteral(
        "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,"
        "(select c.g_sn,sum(c.th_sl) as sl,sum(c.th_zje) as zje from jxc_xsthsp c,jxc_xsthd d,jxc_khxx e where "
        "c.gl_djh=d.gl_djh and d.kh_sn=e.kh_sn and d.th_status=1 and d.th_xsrq>=? and d.th_xsrq<=? "
        "and (d.gl_djh like ? or e.kh_name like ? or e.kh_jm like ?) group by c.g_sn) b where a.g_sn=b.g_sn order by a.id");
    // Every return of the goods, whatever the range and key.
    c.summaryLedgerSql = QStringLiteral(
        "select *,(-1*gl_sl) as sl,(-1*gl_zje) as zje from jxc_goodslist where gl_flag='xt' and g_sn=? order by id");
    c.summaryLedgerParams = {QStringLiteral("goods")};
    c.detailSql = QStringLiteral(
        "select *,(-1*gl_sl) as sl,(-1*gl_zje) as zje from jxc_goodslist where gl_flag='xt' "
        "and (gl_djh like ? or ghs_name like ?) and gl_kdrq>=? and gl_kdrq<=? order by id");
    c.detailParams = {QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("d1"), QStringLiteral("d2")};
    c.detailColumns = {date("gl_kdrq", "开单日期"),  text("gl_djh", "单据号"),   text("g_sn", "商品编号"),
                       text("g_name", "商品名称"),    amount("gl_dj", "单价"),     quantity("sl", "数量", true),
                       amount("zje", "总金额", true), text("dw_name", "单位"),     text("gg_name", "规格型号"),
                       text("color_name", "颜色"),    text("ghs_name", "客户名称"), text("gl_checker", "审核人"),
                       date("gl_chkrq", "审核日期")};
    c.docsTitle = QStringLiteral("销售退货单据表");
    c.docsTitleAllPartners.clear();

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
    c.line.history = Sale::describe();
    c.line.priceEditable = [] { return SessionContext::isOn(session().cs_xgdj); };
    c.add.objectName = QStringLiteral("TF_Xsth_Add");
    c.add.title = QStringLiteral("增加商品(销售退货)");
    c.add.closeQuestion = QStringLiteral("当前单据还未保存，是否保存？");
    c.add.zeroStockMsg.clear();
    c.add.scratchColumns.clear();
    // Goods of saved sales; to this customer when cs_xt is on.
    c.add.offeredFrom = Sale::describe();
    c.add.restrict = [] { return true; };
    c.add.perPartner = [] { return SessionContext::isOn(session().cs_xt); };
    return c;
}

TF_Xsth::TF_Xsth(QWidget *parent)
    : DocWindow(std::make_unique<CustomerReturn>(), windowConfig(), parent)
{
    setObjectName(QStringLiteral("TF_Xsth"));
}

} // namespace jxc
