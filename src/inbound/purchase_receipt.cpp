#include "inbound/purchase_receipt.h"

#include "db/datamodule.h"

namespace jxc {

DocKind PurchaseReceipt::describe()
{
    DocKind k;
    k.code = QStringLiteral("cgjh");
    k.prefix = QStringLiteral("CJ");
    k.headTable = QStringLiteral("jxc_jhd");
    k.lineTable = QStringLiteral("jxc_jhsp");
    k.dateCol = QStringLiteral("j_jhrq");
    k.payableCol = QStringLiteral("j_yfje");
    k.paidCol = QStringLiteral("j_sfje");
    k.discountCol = QStringLiteral("j_yhje");
    k.noteCol = QStringLiteral("j_note");
    k.statusCol = QStringLiteral("j_status");
    k.checkerCol = QStringLiteral("j_checker");
    k.checkDateCol = QStringLiteral("j_chkrq");
    k.modeCol = QStringLiteral("j_jsfs");
    k.partnerCol = QStringLiteral("ghs_sn");
    k.priceCol = QStringLiteral("jh_dj");
    k.qtyCol = QStringLiteral("jh_sl");
    k.amountCol = QStringLiteral("jh_zje");
    k.partnerType = QStringLiteral("ghs");
    k.partnerTable = QStringLiteral("jxc_ghsxx");
    k.partnerNameCol = QStringLiteral("ghs_name");
    k.moneyKind = QStringLiteral("CJ");
    k.moneyText = QStringLiteral("采购进货单");
    k.moneyTextDialog = QStringLiteral("采购进货单审核");
    k.ledgerFlag = QStringLiteral("cj");
    k.logSave = QStringLiteral("增加未审核进货单%1，共%2种商品");
    k.logAudit = QStringLiteral("进货单%1通过审核，共%2种商品");
    k.logAuditDialog = k.logAudit;
    k.logUnaudit = QStringLiteral("取消审核采购入库单：%1");
    k.rightsColumn = QStringLiteral("cggl");
    return k;
}

PurchaseReceipt::PurchaseReceipt()
    : DocumentFlow(describe())
{
}

void PurchaseReceipt::fillHeaderExtras(Recordset &head) const
{
    head.setValue(QStringLiteral("j_th"), 0);
}

QString PurchaseReceipt::ledgerInsertSql() const
{
    return QStringLiteral(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,"
        "gl_dj,gl_sl,gl_zje,gl_lr,a_name,ghs_sn,ghs_name,gg_name,color_name,"
        "gl_sysl,gl_fdmc,gl_dqkc,gl_note,"
        "gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq) "
        "select 'cj' as glflag,b.gl_djh,c.j_jhrq,b.g_sn,d.g_name,d.g_jm,"
        "d.dw_name,b.jh_dj,b.jh_sl,b.jh_zje,0 as lr,"
        "b.a_name,c.ghs_sn,g.ghs_name,d.gg_name,d.color_name,"
        "b.jh_sl,'',0,?,"
        "0,0,0,?,?"
        " from jxc_jhsp b,jxc_jhd c,"
        "jxc_goods d,jxc_ghsxx g where b.gl_djh=c.gl_djh and b.g_sn=d.g_sn and "
        "c.ghs_sn=g.ghs_sn and "
        "b.gl_djh=? order by b.id");
}

void PurchaseReceipt::goodsOnAudit(const Recordset &line, const QString &partner) const
{
    const QString goods = line.text(QStringLiteral("g_sn"));
    const QVariant qty = line.value(QStringLiteral("jh_sl"));
    const QVariant amount = line.value(QStringLiteral("jh_zje"));
    const QVariant price = line.value(QStringLiteral("jh_dj"));
    const double stock = getSqlValue(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {goods}).toDouble();
    // A provisional average before the ledger re-run replaces it.
    if (stock + line.number(QStringLiteral("jh_sl")) != 0)
        execSql(QStringLiteral("update jxc_goods set g_pjjj=round((g_kc*g_pjjj+?)/(g_kc+?)+0.0005,2),g_kc=g_kc+?,"
                               "g_cgpl=g_cgpl+1,g_scjj=?,ghs_sn=? where g_sn=?"),
                {amount, qty, qty, price, partner, goods});
    else
        execSql(QStringLiteral("update jxc_goods set g_pjjj=?,g_kc=g_kc+?,g_cgpl=g_cgpl+1,g_scjj=?,ghs_sn=? where g_sn=?"),
                {price, qty, price, partner, goods});
}

void PurchaseReceipt::goodsOnUnaudit(const Recordset &line) const
{
    execSql(QStringLiteral("update jxc_goods set g_kc=g_kc-?,g_cgpl=g_cgpl-1 where g_sn=?"),
            {line.value(QStringLiteral("jh_sl")), line.text(QStringLiteral("g_sn"))});
}

} // namespace jxc
