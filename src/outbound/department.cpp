/*
 * Defines the two department document kinds, requisitions that take stock out and returns that put
 * it back, as settings on one shared DocKind that DocumentFlow then works from. departmentKind
 * fills the table and column names they share, and each describe() adds its own code, number
 * prefix, line flag, stock sign, log texts and right numbers. Their entry terms price every line
 * at the goods' preset purchase price and lock that price, and only the requisition warns when the
 * quantity exceeds stock. issueKit rewrites a requisition's lines from a kit's component list
 * inside one transaction.
 */
#include "outbound/department.h"

#include "common/session_context.h"
#include "db/datamodule.h"

namespace jxc {

namespace {
// Both kinds use these same head and line tables and columns, so only the values set in describe()
// tell the two apart.
DocKind departmentKind()
{
    DocKind k;
    k.headTable = QStringLiteral("jxc_bmlyd");
    k.lineTable = QStringLiteral("jxc_bmlysp");
    k.dateCol = QStringLiteral("ly_rq");
    k.payableCol = QStringLiteral("ly_zje"); // the total of the lines, never a typed figure
    k.noteCol = QStringLiteral("ly_note");
    k.statusCol = QStringLiteral("ly_status");
    k.checkerCol = QStringLiteral("ly_checker");
    k.checkDateCol = QStringLiteral("ly_chkrq");
    k.partnerCol = QStringLiteral("de_sn");
    k.partnerTable = QStringLiteral("jxc_dept");
    k.partnerNameCol = QStringLiteral("de_name");
    k.priceCol = QStringLiteral("ly_dj");
    k.qtyCol = QStringLiteral("ly_sl");
    k.amountCol = QStringLiteral("ly_zje");
    k.lineFlagCol = QStringLiteral("ly_flag");
    k.rightsColumn = QStringLiteral("xsgl");
    return k;
}
} // namespace

DocKind DeptRequisition::describe()
{
    DocKind k = departmentKind();
    k.code = QStringLiteral("bmly");
    k.prefix = QStringLiteral("LY");
    // Lines are flagged 1 here and -1 for a return, and stockSign -1 makes this kind lower stock,
    // while a return raises it.
    k.flagValue = 1;
    k.ledgerFlag = QStringLiteral("ly");
    k.stockSign = -1;
    k.logSave = QStringLiteral("增加未审核部门领用单%1，共%2种商品");
    k.logAudit = QStringLiteral("部门领用单%1通过审核，共%2种商品");
    k.logUnaudit = QStringLiteral("取消审核部门领用单：%1");
    // Each kind has its own pair of entry and audit right numbers, both checked under the xsgl
    // rights column.
    k.entryRight = 5;
    k.auditRight = 6;
    return k;
}

DocKind DeptReturn::describe()
{
    DocKind k = departmentKind();
    k.code = QStringLiteral("bmth");
    k.prefix = QStringLiteral("LT");
    // Besides the opposite line flag and stock sign, only the return sets rowSign to -1.
    k.flagValue = -1;
    k.ledgerFlag = QStringLiteral("lt");
    k.rowSign = -1;
    k.stockSign = 1;
    k.logSave = QStringLiteral("增加未审核部门退回单%1，共%2种商品");
    k.logAudit = QStringLiteral("部门退回单%1通过审核，共%2种商品");
    k.logUnaudit = QStringLiteral("取消审核部门退回单：%1");
    k.entryRight = 7;
    k.auditRight = 8;
    return k;
}

namespace {
// Lines are valued at the preset purchase price, which the operator does not change.
EntryTerms requisitionTerms(const QString &caption, const QString &partnerCaption, const QString &qtyCaption)
{
    // The department prompt and the "总成本" total caption are the same for both kinds; only the
    // captions passed in differ.
    EntryTerms t = departmentTerms(caption, QStringLiteral("请选择领用部门！"), partnerCaption, qtyCaption, QStringLiteral("总成本"));
    // The bool argument is ignored: the price is always looked up by the goods code alone.
    t.defaultPrice = [](const QString &goods, bool) { return DeptRequisition::defaultPrice(goods); };
    t.priceEditable = [] { return false; };
    return t;
}
} // namespace

EntryTerms DeptRequisition::terms()
{
    EntryTerms t = requisitionTerms(QStringLiteral("部门领用"), QStringLiteral("领用部门"), QStringLiteral("领用数量"));
    // Only the requisition sets an over-stock message.
    t.overStockMsg = QStringLiteral("领用数量不能大于库存数量，重新输入！");
    return t;
}

// A return adds stock: it is not held to the stock on hand.
EntryTerms DeptReturn::terms()
{
    return requisitionTerms(QStringLiteral("部门退回"), QStringLiteral("退回部门"), QStringLiteral("退回数量"));
}

DeptRequisition::DeptRequisition()
    : DocumentFlow(describe())
{
}

DeptReturn::DeptReturn()
    : DocumentFlow(describe())
{
}

double DeptRequisition::defaultPrice(const QString &goods)
{
    return getSqlValue(QStringLiteral("select g_jj from jxc_goods where g_sn=?"), {goods}).toDouble();
}

QString DeptRequisition::issueKit(const QString &number, const QString &kitSn, const QString &count) const
{
    // Reading the status, deleting the lines and inserting the new ones all happen in one
    // transaction, which is committed only at the end.
    Transaction tx(F_DataModule->ADOConn);
    // An audited document (status 1) is refused before any line is touched.
    if (status(number) == 1)
        throw SqlError(QStringLiteral("已审核的单据不能修改"));
    // count is text; anything that is not a number converts to 0, which gives lines with zero
    // quantity and amount.
    const double n = count.toDouble();
    const QString kitName = getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {kitSn});
    execSql(QStringLiteral("delete from jxc_bmlysp where gl_djh=?"), {number});
    // Each component row of the kit becomes one line, in the order of c.id, with quantity pl_sl ×
    // n at the goods' g_sj price; e.g. 3 kits with a component listed as 2 at price 5 give
    // quantity 6 and amount 30.
    execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,ly_sl,ly_dj,ly_zje,g_sn,a_name,ly_flag)"
                           " select ?,c.pl_sl*?,b.g_sj,b.g_sj*c.pl_sl*?,c.pl_gsn,?,1 "
                           " from jxc_goods b,jxc_plxx c where b.g_sn=c.pl_gsn and c.g_sn=? order by c.id"),
            {number, n, n, session().adminName, kitSn});
    tx.commit();
    // The note starts with the kit's name and repeats the count exactly as it was passed in.
    return kitName + QStringLiteral("：【数量：") + count + QStringLiteral("】  配料领用出库。");
}

} // namespace jxc
