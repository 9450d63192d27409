#include "outbound/sale.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/number_text.h"

namespace jxc {

DocKind Sale::describe()
{
    DocKind k;
    k.code = QStringLiteral("spxs");
    k.prefix = QStringLiteral("XS");
    k.headTable = QStringLiteral("jxc_lsxsd");
    k.lineTable = QStringLiteral("jxc_lsxssp");
    k.dateCol = QStringLiteral("ls_xsrq");
    k.payableCol = QStringLiteral("ls_yfje");
    k.paidCol = QStringLiteral("ls_sfje");
    k.discountCol = QStringLiteral("ls_yhje");
    k.noteCol = QStringLiteral("ls_note");
    k.statusCol = QStringLiteral("ls_status");
    k.checkerCol = QStringLiteral("ls_checker");
    k.checkDateCol = QStringLiteral("ls_chkrq");
    k.modeCol = QStringLiteral("ls_jsfs");
    k.partnerCol = QStringLiteral("kh_sn");
    k.priceCol = QStringLiteral("ls_dj");
    k.qtyCol = QStringLiteral("ls_sl");
    k.amountCol = QStringLiteral("ls_zje");
    k.partnerType = QStringLiteral("kh");
    k.partnerTable = QStringLiteral("jxc_khxx");
    k.partnerNameCol = QStringLiteral("kh_name");
    k.moneyKind = QStringLiteral("XS");
    k.moneyText = QStringLiteral("商品销售单");
    k.moneyTextDialog = QStringLiteral("商品销售单审核");
    k.ledgerFlag = QStringLiteral("xs");
    k.logSave = QStringLiteral("增加未审核销售单%1，共%2种商品");
    k.logAudit = QStringLiteral("审核销售单%1，共%2种商品");
    k.logAuditDialog = QStringLiteral("销售单%1通过审核，共%2种商品");
    k.logUnaudit = QStringLiteral("取消审核商品销售单：%1");
    k.pendingEditResetsPaid = true;
    k.rightsColumn = QStringLiteral("xsgl");
    return k;
}

Sale::Sale()
    : DocumentFlow(describe())
{
}

bool Sale::maySell(double stock)
{
    const SessionContext &s = session();
    if (roundDecimal(stock, 0, RoundMode::HalfEven) > 0)
        return true;
    return SessionContext::isOn(s.cs_kc) && s.cs_cbjs != u"1";
}

void Sale::fillHeaderExtras(Recordset &head) const
{
    head.setValue(QStringLiteral("ls_th"), 0);
}

QString Sale::dialogNote(const QString &typed) const
{
    return safeValue(typed.trimmed());
}

QString Sale::scratchInsertSql(const QString &) const
{
    return QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,t_ph) "
                          "select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,ts_dzl,ts_zje,t_ph from jxc_tempspxf "
                          "where a_name=? order by id");
}

QString Sale::ledgerInsertSql() const
{
    // gl_lr is fixed here from the average cost before this document's own re-run.
    return QStringLiteral(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,"
        "gl_dj,gl_sl,gl_zje,gl_lr,a_name,ghs_sn,ghs_name,"
        "gg_name,color_name,gl_sysl,gl_fdmc,gl_dqkc,g_xlh,t_ph,gl_note,"
        "gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq) "
        "select 'xs' as glflag,b.gl_djh,c.ls_xsrq,b.g_sn,d.g_name,d.g_jm,"
        "d.dw_name,b.ls_dj,b.ls_sl,b.ls_zje,b.ls_zje-b.ls_sl*d.g_pjjj as lr,"
        "b.a_name,c.kh_sn,g.kh_name,d.gg_name,d.color_name,"
        "b.ls_sl,'',0,b.g_xlh,b.t_ph,?,"
        "0,0,0,?,?"
        " from jxc_lsxssp b,jxc_lsxsd c,jxc_goods d,"
        "jxc_khxx g where b.gl_djh=c.gl_djh and b.g_sn=d.g_sn and "
        "c.kh_sn=g.kh_sn and "
        "b.gl_djh=? order by b.id");
}

void Sale::goodsOnAudit(const Recordset &line, const QString &) const
{
    execSql(QStringLiteral("update jxc_goods set g_kc=g_kc-?,g_xspl=g_xspl+1 where g_sn=?"),
            {line.value(QStringLiteral("ls_sl")), line.text(QStringLiteral("g_sn"))});
}

void Sale::goodsOnUnaudit(const Recordset &line) const
{
    execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+?,g_xspl=g_xspl-1 where g_sn=?"),
            {line.value(QStringLiteral("ls_sl")), line.text(QStringLiteral("g_sn"))});
}

QString Sale::kitShortage(const QString &kitSn, const QString &count) const
{
    return getSqlValue(QStringLiteral("select top 1 a.g_sn from jxc_goods a,jxc_plxx b where a.g_sn=b.pl_gsn"
                                      " and b.g_sn=? and a.g_kc-b.pl_sl*?<0"),
                       {kitSn, count.toDouble()});
}

QString Sale::issueKit(const QString &number, const QString &kitSn, const QString &count) const
{
    Transaction tx(F_DataModule->ADOConn);
    const double n = count.toDouble();
    const QString kitName = getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {kitSn});
    execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh=?"), {number});
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,t_ph) "
                           "select ?,b.g_sj,c.pl_sl*?,b.g_sj*c.pl_sl*?,c.pl_gsn,?,1,1,'' "
                           " from jxc_goods b,jxc_plxx c where b.g_sn=c.pl_gsn and c.g_sn=? order by c.id"),
            {number, n, n, session().adminName, kitSn});
    tx.commit();
    return kitName + QStringLiteral("：【数量：") + count + QStringLiteral("】 配料出库。");
}

} // namespace jxc
