/*
 * Describes purchase receipt and purchase return for DocumentFlow and gives their entry terms. The
 * return starts from the receipt's DocKind and EntryTerms and overrides what differs, so any field
 * it leaves alone keeps the receipt's value. The receipt also supplies the default line price from
 * a session setting. Its goodsOnAudit updates, per line, the stock, the running average cost, the
 * purchase counter, the last purchase price and the goods' supplier.
 */
#include "inbound/purchase_receipt.h"

#include "common/services.h"
#include "common/session_context.h"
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
    k.useColumns(QStringLiteral("j_"), QStringLiteral("jh_"));
    k.discountCol = QStringLiteral("j_yhje");
    k.partnerCol = QStringLiteral("ghs_sn");
    k.partnerType = QStringLiteral("ghs");
    k.partnerTable = QStringLiteral("jxc_ghsxx");
    k.partnerNameCol = QStringLiteral("ghs_name");
    k.moneyKind = QStringLiteral("CJ");
    k.moneyText = QStringLiteral("采购进货单");
    k.moneyTextDialog = QStringLiteral("采购进货单审核");
    k.ledgerFlag = QStringLiteral("cj");
    k.goodsCounter = QStringLiteral("g_cgpl");
    k.booksGoodsSupplier = true;
    k.zeroCols = {QStringLiteral("j_th")};
    k.numbersAlsoIn = {QStringLiteral("jxc_shdj")};
    k.modes = {QStringLiteral("按实付款结算"), QStringLiteral("余款记入应付帐")};
    k.logSave = QStringLiteral("增加未审核进货单%1，共%2种商品");
    k.logAudit = QStringLiteral("进货单%1通过审核，共%2种商品");
    k.logUnaudit = QStringLiteral("取消审核采购入库单：%1");
    k.rightsColumn = QStringLiteral("cggl");
    return k;
}

DocKind PurchaseReturn::describe()
{
    // The receipt's supplier side, counter and rights column; the rest is the return's own.
    DocKind k = PurchaseReceipt::describe();
    k.code = QStringLiteral("cgth");
    k.prefix = QStringLiteral("CT");
    k.headTable = QStringLiteral("jxc_thd");
    k.lineTable = QStringLiteral("jxc_thsp");
    // Cleared so the receipt's jxc_shdj entry does not carry over to returns; the discount column
    // is dropped the same way below.
    k.numbersAlsoIn.clear();
    k.dateCol = QStringLiteral("th_thrq");
    k.useColumns(QStringLiteral("th_"), QStringLiteral("th_"));
    k.discountCol.clear();
    k.fixedMode = 1;
    k.modes = {QStringLiteral("余款记入应付帐款")};
    k.zeroCols = {QStringLiteral("th_qk")};
    k.scratchCopies = {{QStringLiteral("g_xlh"), QStringLiteral("''")}};
    k.moneyKind = QStringLiteral("CT");
    k.moneyText = QStringLiteral("采购退货单");
    k.moneyTextDialog = k.moneyText;
    k.ledgerFlag = QStringLiteral("ct");
    k.rowSign = -1;
    k.stockSign = -1;
    k.logSave = QStringLiteral("增加未审核退货单%1，共%2种商品");
    k.logAudit = QStringLiteral("采购退货单%1通过审核，共%2种商品");
    k.logUnaudit = QStringLiteral("取消审核采购退货单：%1");
    k.pendingEditResetsPaid = true;
    k.entryRight = 3;
    k.auditRight = 4;
    return k;
}

EntryTerms PurchaseReceipt::terms()
{
    // The price function ignores its bool argument and delegates to defaultPrice; getDefaultGhsSn
    // supplies the proposed supplier.
    return tradeTerms(QStringLiteral("采购入库"), QStringLiteral("请选择供货商！"), QStringLiteral("供货商名称"), QStringLiteral("入库日期"),
                      QStringLiteral("应付金额"), QStringLiteral("实付金额"),
                      [](const QString &goods, bool) { return PurchaseReceipt::defaultPrice(goods); }, getDefaultGhsSn);
}

EntryTerms PurchaseReturn::terms()
{
    // The receipt's supplier and price; what a return does differently follows.
    EntryTerms t = PurchaseReceipt::terms();
    t.caption = QStringLiteral("采购退货");
    // Auditing one return runs without the audit dialog, and the right named in the refusal is the
    // return's own.
    t.auditDialog = false;
    t.auditRightName = QStringLiteral("采购退货审核");
    t.dateCaption = QStringLiteral("退货日期");
    t.payableCaption = QStringLiteral("应收金额");
    t.paidCaption = QStringLiteral("实收金额");
    t.overStockMsg = QStringLiteral("退货数量大于库存数量，不能退货！");
    t.zeroStockMsg = QStringLiteral("库存为零不能退货！");
    // With cs_ct only goods received from the return's supplier (pending receipts count).
    t.offer.from = PurchaseReceipt::describe();
    // restrict is a function, so the cs_ct setting is read on each call rather than once here.
    t.offer.restrict = [] { return SessionContext::isOn(session().cs_ct); };
    t.offer.perPartner = [] { return true; };
    return t;
}

PurchaseReturn::PurchaseReturn()
    : DocumentFlow(describe())
{
}

PurchaseReceipt::PurchaseReceipt()
    : DocumentFlow(describe())
{
}

double PurchaseReceipt::defaultPrice(const QString &goods)
{
    const QString setting = session().cs_cgdj;
    // A cs_cgdj of "1" prices at g_scjj and "2" at g_jj; any other value, empty included, prices
    // at the running average g_pjjj.
    const QString column = setting == u"1" ? QStringLiteral("g_scjj") : setting == u"2" ? QStringLiteral("g_jj") : QStringLiteral("g_pjjj");
    return getSqlValue(QStringLiteral("select %1 from jxc_goods where g_sn=?").arg(column), {goods}).toDouble();
}

void PurchaseReceipt::goodsOnAudit(const Recordset &line, const QString &partner) const
{
    const QString goods = line.text(QStringLiteral("g_sn"));
    // Quantity, amount and price are bound as read from the line, while the zero test below uses
    // the quantity's number form.
    const QVariant qty = line.value(QStringLiteral("jh_sl"));
    const QVariant amount = line.value(QStringLiteral("jh_zje"));
    const QVariant price = line.value(QStringLiteral("jh_dj"));
    // The test uses the stock before the line. For example, stock 10 at 5.00 receiving 10 for 60
    // gives (50+60)/20 = 5.50, with 0.0005 added before rounding to two places. When stock plus
    // the quantity is zero, say stock -4 receiving 4, the average would divide by zero, so the
    // line price becomes the average instead.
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

} // namespace jxc
