/*
 * Describes the two customer-side documents for the shared document flow: the sale and the
 * customer return. Each is a DocKind of tables, columns, signs and log texts, plus EntryTerms for
 * entry. The return starts as a copy of the sale's description and terms and then overrides what
 * differs, so any sale setting it leaves alone also applies to returns. Sale also supplies the
 * default line price and the kit issue, which rewrites a document's lines inside one Transaction.
 */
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
    k.useColumns(QStringLiteral("ls_"), QStringLiteral("ls_"));
    k.discountCol = QStringLiteral("ls_yhje");
    k.partnerCol = QStringLiteral("kh_sn");
    k.partnerType = QStringLiteral("kh");
    k.partnerTable = QStringLiteral("jxc_khxx");
    k.partnerNameCol = QStringLiteral("kh_name");
    k.moneyKind = QStringLiteral("XS");
    k.moneyText = QStringLiteral("商品销售单");
    k.moneyTextDialog = QStringLiteral("商品销售单审核");
    k.ledgerFlag = QStringLiteral("xs");
    // These are the sale's signs. The return sets stockSign to 1 and profitSign to -1 and adds
    // rowSign -1, so a change on one side means checking the other.
    k.stockSign = -1;
    k.profitSign = 1;
    k.goodsCounter = QStringLiteral("g_xspl");
    k.rateCol = QStringLiteral("ls_dzl");
    k.scratchCopies = {{QStringLiteral("ls_dzl"), QStringLiteral("ts_dzl")},
                       {QStringLiteral("ls_zhje"), QStringLiteral("ts_zje")},
                       {QStringLiteral("t_ph"), QStringLiteral("t_ph")}};
    k.lineHasSerial = true;
    // The return replaces zeroCols and clears numbersAlsoIn, so entries added here do not carry
    // over to it.
    k.zeroCols = {QStringLiteral("ls_th")};
    k.numbersAlsoIn = {QStringLiteral("jxc_shdj"), QStringLiteral("jxc_lsxssptemp")};
    k.modes = {QStringLiteral("按实付款结算"), QStringLiteral("余款记入应收帐")};
    k.logSave = QStringLiteral("增加未审核销售单%1，共%2种商品");
    k.logAudit = QStringLiteral("审核销售单%1，共%2种商品");
    k.logAuditDialog = QStringLiteral("销售单%1通过审核，共%2种商品");
    k.logUnaudit = QStringLiteral("取消审核商品销售单：%1");
    k.pendingEditResetsPaid = true;
    k.rightsColumn = QStringLiteral("xsgl");
    return k;
}

DocKind CustomerReturn::describe()
{
    // The sale's customer side, counter and rights column; the rest is the return's own.
    DocKind k = Sale::describe();
    k.code = QStringLiteral("xsth");
    k.prefix = QStringLiteral("XT");
    k.headTable = QStringLiteral("jxc_xsthd");
    k.lineTable = QStringLiteral("jxc_xsthsp");
    // The sale's numbersAlsoIn tables do not apply to returns.
    k.numbersAlsoIn.clear();
    k.dateCol = QStringLiteral("th_xsrq");
    k.useColumns(QStringLiteral("th_"), QStringLiteral("th_"));
    // Cleared, so the return has no discount column.
    k.discountCol.clear();
    // This is paired with a modes list of one entry, where the sale offers both of its modes.
    k.fixedMode = 1;
    k.modes = {QStringLiteral("余款记入应收帐款")};
    k.zeroCols = {QStringLiteral("th_qk")};
    k.rateCol = QStringLiteral("th_dzl");
    // Unlike the sale's list, this one also copies g_xlh; lineHasSerial is inherited from the sale
    // unchanged.
    k.scratchCopies = {{QStringLiteral("th_dzl"), QStringLiteral("ts_dzl")},
                       {QStringLiteral("th_zhje"), QStringLiteral("ts_zje")},
                       {QStringLiteral("g_xlh"), QStringLiteral("g_xlh")},
                       {QStringLiteral("t_ph"), QStringLiteral("t_ph")}};
    k.moneyKind = QStringLiteral("XT");
    k.moneyText = QStringLiteral("顾客退货单");
    // The dialog text is the same as the plain text, since CustomerReturn::terms turns auditDialog
    // off.
    k.moneyTextDialog = k.moneyText;
    k.ledgerFlag = QStringLiteral("xt");
    k.rowSign = -1;
    k.stockSign = 1;
    k.profitSign = -1;
    k.counterBackOnUnaudit = false; // the sale counter keeps what the audit added
    k.logSave = QStringLiteral("增加未审核顾客退货单%1，共%2种商品");
    k.logAudit = QStringLiteral("顾客退货单%1通过审核，共%2种商品");
    k.logUnaudit = QStringLiteral("取消审核顾客退货单：%1");
    k.entryRight = 3;
    k.auditRight = 4;
    return k;
}

EntryTerms Sale::terms()
{
    // Builds the shared trade terms from the sale's captions, with Sale::defaultPrice as the price
    // source and getDefaultKhSn for the default customer; the zero-stock message is the only field
    // added on top.
    EntryTerms t = tradeTerms(QStringLiteral("商品销售"), QStringLiteral("请选择客户！"), QStringLiteral("客户名称"), QStringLiteral("出货日期"),
                              QStringLiteral("应收金额"), QStringLiteral("实收金额"), Sale::defaultPrice, getDefaultKhSn);
    t.zeroStockMsg = QStringLiteral("库存为零不能销售！");
    return t;
}

EntryTerms CustomerReturn::terms()
{
    // The sale's customer and price; what a return does differently follows.
    EntryTerms t = Sale::terms();
    t.caption = QStringLiteral("顾客退货");
    t.auditDialog = false;
    // Cleared because a return brings goods back (stockSign 1), so the sale's zero-stock refusal
    // text is dropped.
    t.zeroStockMsg.clear();
    t.auditRightName = QStringLiteral("顾客退货审核");
    t.dateCaption = QStringLiteral("收货日期");
    // The lambda reads cs_xgdj each time it is called, so the setting is not fixed when the terms
    // are built.
    t.priceEditable = [] { return SessionContext::isOn(session().cs_xgdj); };
    // Only goods sold before; with cs_xt, sold to this customer.
    t.offer.from = Sale::describe();
    t.offer.restrict = [] { return true; };
    // Read per call as well, so a change to cs_xt takes effect without rebuilding the terms.
    t.offer.perPartner = [] { return SessionContext::isOn(session().cs_xt); };
    return t;
}

CustomerReturn::CustomerReturn()
    : DocumentFlow(describe())
{
}

Sale::Sale()
    : DocumentFlow(describe())
{
}

double Sale::defaultPrice(const QString &goods, bool newLine)
{
    // Only a new line consults the last sale price, and only when cs_xsdj is exactly "1"; an
    // existing line always takes the preset g_sj. Example: for a new line with last price "12.5"
    // the result is 12.5; an empty last price falls through to g_sj.
    if (newLine && session().cs_xsdj == u"1") {
        const QString last = getLastSalePrice(goods);
        if (!last.isEmpty())
            return last.toDouble();
    }
    return getSqlValue(QStringLiteral("select g_sj from jxc_goods where g_sn=?"), {goods}).toDouble();
}

QString Sale::kitShortage(const QString &kitSn, const QString &count)
{
    return getSqlValue(QStringLiteral("select top 1 a.g_sn from jxc_goods a,jxc_plxx b where a.g_sn=b.pl_gsn"
                                      " and b.g_sn=? and a.g_kc-b.pl_sl*?<0"),
                       {kitSn, count.toDouble()});
}

QString Sale::issueKit(const QString &number, const QString &kitSn, const QString &count) const
{
    // Both statements share one transaction, and commit is reached only if neither throws.
    // runKitIssue catches SqlError.
    Transaction tx(F_DataModule->ADOConn);
    const double n = count.toDouble();
    const QString kitName = getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {kitSn});
    // The document's existing lines are removed first, so the kit replaces them rather than being
    // appended.
    execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh=?"), {number});
    // Inserts one line per component in c.id order: price g_sj, quantity pl_sl*n, total
    // g_sj*pl_sl*n, ls_dzl and ls_zhje set to 1, an empty t_ph, and adminName as the operator.
    // Example: 2 per kit at 10.00 with count "3" gives quantity 6 and total 60.00.
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,t_ph) "
                           "select ?,b.g_sj,c.pl_sl*?,b.g_sj*c.pl_sl*?,c.pl_gsn,?,1,1,'' "
                           " from jxc_goods b,jxc_plxx c where b.g_sn=c.pl_gsn and c.g_sn=? order by c.id"),
            {number, n, n, session().adminName, kitSn});
    tx.commit();
    // The note repeats count as it was typed, not the parsed number.
    return kitName + QStringLiteral("：【数量：") + count + QStringLiteral("】 配料出库。");
}

} // namespace jxc
