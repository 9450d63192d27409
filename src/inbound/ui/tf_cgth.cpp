#include "inbound/ui/tf_cgjh.h"

#include "common/services.h"
#include "common/session_context.h"
#include "docflow/ui/doc_columns.h"
#include "docflow/ui/doc_lists.h"
#include "inbound/purchase_receipt.h"

namespace jxc {

using namespace doccols;


DocWindowConfig TF_Cgth::windowConfig()
{
    // The receipt's supplier side, tabs and keys; what a return does differently follows.
    DocWindowConfig c = TF_Cgjh::windowConfig();
    c.caption = QStringLiteral("采购退货");
    c.entryTab = QStringLiteral("采购退货");
    c.pendingTab = QStringLiteral("退货审核");
    c.queryTab = QStringLiteral("退货查询");
    c.dateCaption = QStringLiteral("退货日期：");
    c.addOldCaption = QStringLiteral("添加商品(F2)");
    c.addNewCaption.clear();
    c.addNewKey = 0;
    c.payableCaption = QStringLiteral("应收金额：");
    c.paidCaption = QStringLiteral("实收金额：");
    c.partnerBeforeGoods = true;
    c.lockPartnerWithLines = true;
    c.noLinesMsg = QStringLiteral("没有可保存的商品！");
    c.askDeleteLine = QStringLiteral("您确定要删除当前选中的商品吗！");
    c.askSave = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核\r\n\r\n"
                               "单据”面板中，进行修改及审核操作！");
    c.auditDialog = false;
    c.auditRightName = QStringLiteral("采购退货审核");

    c.pendingKeyBox = QStringLiteral("tSptxt");
    c.pendingSql = QStringLiteral(
        "select a.*,b.ghs_name,-1*a.th_yfje as yfje,-1*a.th_sfje as sfje,a.th_sfje-a.th_yfje as wfje "
        "from jxc_thd a,jxc_ghsxx b where a.ghs_sn=b.ghs_sn and a.th_status=0 and (b.ghs_name like ? or "
        "b.ghs_jm like ? or b.ghs_sn like ?) and (a.gl_djh like ? or a.th_note like ?) order by a.id desc");
    c.pendingColumns = {text("gl_djh", "单据号"),       date("th_thrq", "开单日期"),    amount("yfje", "应付金额", true),
                        amount("sfje", "实付金额", true), amount("wfje", "未付金额", true), text("ghs_name", "供货商名称"),
                        text("a_name", "操作员"),        text("th_note", "备注")};
    c.pendingLineColumns = {text("gl_djh", "单据号"),  text("g_sn", "商品编号"),      text("g_name", "商品名称"),
                            text("dw_name", "单位"),    text("gg_name", "规格型号"),   text("color_name", "颜色"),
                            amount("th_dj", "单价"),    quantity("th_sl", "数量", true), amount("th_zje", "总金额", true)};
    c.lineColumns = {text("g_name", "商品名称"), text("dw_name", "单位"),        text("gg_name", "规格型号"),
                     text("color_name", "颜色"), amount("th_dj", "单价"),        quantity("th_sl", "数量", true),
                     amount("th_zje", "总金额", true)};

    // The query box takes a supplier or a document number.
    c.queryPartnerBox = QStringLiteral("tchkKey");
    c.partnerFilterCaption = QStringLiteral("供货商/单据号：");
    c.docsSql = QStringLiteral(
        "select a.gl_djh as djh,a.ghs_sn,a.th_thrq as rq,-1*a.th_yfje as yfje,-1*a.th_sfje as sfje,"
        "a.th_sfje-a.th_yfje as wfje,0 as yhje,'采购退货' as gtype,a.th_note as dnote,a.a_name,b.ghs_name,b.ghs_jm,"
        "a.th_checker,a.th_chkrq from jxc_thd a,jxc_ghsxx b where a.ghs_sn=b.ghs_sn and a.th_status=1 "
        "and a.th_thrq>=? and a.th_thrq<=? and (a.gl_djh like ? or b.ghs_name like ? or b.ghs_jm like ?) order by a.id desc");
    c.docsColumns = {text("djh", "单据号"),           date("rq", "开单日期"),           text("ghs_name", "供货商名称"),
                     amount("yfje", "应付金额", true), amount("sfje", "实付金额", true), amount("wfje", "欠款金额", true),
                     amount("yhje", "优惠金额", true), text("gtype", "单据类型"),       text("a_name", "操作员"),
                     text("dnote", "备注"),            text("th_checker", "审核人"),    date("th_chkrq", "审核日期")};
    c.summarySql = QStringLiteral(
        "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,"
        "(select c.g_sn,sum(c.th_sl) as sl,sum(c.th_zje) as zje from jxc_thsp c,jxc_thd d,jxc_ghsxx e where "
        "c.gl_djh=d.gl_djh and d.ghs_sn=e.ghs_sn and d.th_status=1 and d.th_thrq>=? and d.th_thrq<=? "
        "and (d.gl_djh like ? or e.ghs_name like ? or e.ghs_jm like ?) group by c.g_sn) b where a.g_sn=b.g_sn order by a.id");
    // Every return of the goods, whatever the range.
    c.summaryLedgerSql = QStringLiteral(
        "select *,(-1*gl_sl) as sl,(-1*gl_zje) as zje from jxc_goodslist where gl_flag='ct' and g_sn=? order by id");
    c.summaryLedgerParams = {QStringLiteral("goods")};
    c.detailSql = QStringLiteral(
        "select *,(-1*gl_sl) as sl,(-1*gl_zje) as zje from jxc_goodslist where gl_flag='ct' "
        "and (gl_djh like ? or ghs_name like ?) and gl_kdrq>=? and gl_kdrq<=? order by id");
    c.detailParams = {QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("d1"), QStringLiteral("d2")};
    c.detailColumns = {date("gl_kdrq", "开单日期"),  text("gl_djh", "单据号"),   text("g_sn", "商品编号"),
                       text("g_name", "商品名称"),    amount("gl_dj", "单价"),     quantity("sl", "数量", true),
                       amount("zje", "总金额", true), text("dw_name", "单位"),     text("gg_name", "规格型号"),
                       text("color_name", "颜色"),    text("ghs_name", "供货商名称"), text("gl_checker", "审核人"),
                       date("gl_chkrq", "审核日期")};
    c.docsTitle = QStringLiteral("采购退货单据表");
    c.docsTitleAllPartners.clear();

    c.voucher = VoucherKind::PurchaseReturn;
    c.pendingList = doclists::pending(QStringLiteral("cgth_shdj"), QStringLiteral("采购退货审核单据清单"), QStringLiteral("th_thrq"),
                                      QStringLiteral("供货商"), QStringLiteral("ghs_name"));
    c.docsList = doclists::documents(QStringLiteral("cgth_djb"), QStringLiteral("采购退货单据表"), QStringLiteral("供货商名称"),
                                     QStringLiteral("ghs_name"), QStringLiteral("gtype"));
    c.summaryList = doclists::goodsSummary(QStringLiteral("cgth_hzb"), QStringLiteral("商品采购退货汇总表"));
    c.detailList = doclists::ledgerDetail(QStringLiteral("cgth_mxb"), QStringLiteral("商品采购退货明细表"), QStringLiteral("进货单号"));

    c.line.objectName = QStringLiteral("TF_Cgth_Sele");
    c.line.title = QStringLiteral("商品信息(采购退货)");
    c.line.priceCaption = QStringLiteral("退货单价：");
    c.line.history = PurchaseReceipt::describe();
    c.line.overStockMsg = QStringLiteral("退货数量大于库存数量，不能退货！");
    c.add.objectName = QStringLiteral("TF_Cgth_Add");
    c.add.title = QStringLiteral("增加商品(采购退货)");
    c.add.partnerFilter = false;
    c.add.newGoods = false;
    c.add.sortCaption.clear();
    c.add.zeroStockMsg = QStringLiteral("库存为零不能退货！");
    // With cs_ct only goods received from the return's supplier (pending receipts count).
    c.add.offeredFrom = PurchaseReceipt::describe();
    c.add.restrict = [] { return SessionContext::isOn(session().cs_ct); };
    c.add.perPartner = [] { return true; };
    return c;
}

TF_Cgth::TF_Cgth(QWidget *parent)
    : DocWindow(std::make_unique<PurchaseReturn>(), windowConfig(), parent)
{
    setObjectName(QStringLiteral("TF_Cgth"));
}

} // namespace jxc
