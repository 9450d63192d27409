/*
 * Tests the sale document against the fixture's database. Each test builds stock with audited
 * purchase receipts, writes sale lines straight into the line table, saves a header, and then
 * audits, withdraws or issues a kit through Sale. The session switches cs_kc and cs_cbjs are set
 * inside the tests. They decide whether stock may go below zero, so a test that changes them sets
 * them before any audit.
 */
#include "doc_fixture.h"
#include "support/engine_sql.h"

#include "common/session_context.h"

#include "db/number_text.h"
#include "inbound/purchase_receipt.h"
#include "outbound/sale.h"

using namespace jxc;

namespace {

// Holds one Sale and one PurchaseReceipt, so receipts and sales share the fixture's books and
// goods.
class SaleFlow : public test::DocFixture
{
protected:
    // The line total is price × rate × qty and is stored as both ls_zje and ls_zhje: qty 10, price
    // 10, rate 1 gives 100. The document is saved for partner 100002 with no note and is left
    // pending for the test to audit.
    QString pendingSale(const QString &date, const QString &goods, double qty, double price, double paid, int mode,
                        double rate = 1)
    {
        const QString n = sale.newNumber(date);
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje) "
                               "values (?,?,?,?,?,'admin',?,?)"),
                {n, price, qty, price * rate * qty, goods, rate, price * rate * qty});
        DocHeaderInput in{n, QStringLiteral("100002"), date, numberText(paid), QString(), mode};
        sale.save(in);
        return n;
    }
    QString receipt(const QString &date, const QString &goods, double qty, double price)
    {
        const QString n = purchase.newNumber(date);
        execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,?,?,?,?,'admin')"),
                {n, price, qty, qty * price, goods});
        // The paid amount is the full line total in mode 0, so the receipt settles with no
        // discount. The receipt is audited at once, so its stock is on the books from its date.
        purchase.save({n, QStringLiteral("100002"), date, numberText(qty * price), QString(), 0});
        purchase.checkDj(n);
        return n;
    }

    Sale sale;
    PurchaseReceipt purchase;
};

// Selling below zero is cs_kc alone, and the stock is taken as it is: a fraction of a unit
// is stock, whatever decimals the quantities are shown with (cs_cbjs).
TEST_F(SaleFlow, ZeroStockRule)
{
    // One row per case: the cs_kc text, the cs_cbjs text, the stock on hand, and whether an issue
    // is allowed.
    const struct {
        const char *kc;
        const char *cbjs;
        double stock;
        bool may;
    } cases[] = {
        {"True", "0", 0.4, true},   {"True", "1", 0.4, true},  {"False", "0", 0.4, true},
        {"0", "0", 0.4, true},      {"False", "0", 0.5, true}, {"False", "1", 0.001, true},
        {"False", "0", 0, false},   {"0", "1", -0.4, false},   {"", "0", 0, false},
        {"True", "1", 0, true},     {"1", "1", -3, true},      {"True", "0", -0.4, true},
    };
    for (const auto &c : cases) {
        session().cs_kc = QString::fromLatin1(c.kc);
        session().cs_cbjs = QString::fromLatin1(c.cbjs);
        // Where negative stock is not allowed, any stock above zero may be issued, even 0.001,
        // whatever cs_cbjs is. Stock of 0 or below may not.
        EXPECT_EQ(DocumentFlow::mayIssue(c.stock), c.may) << c.kc << " " << c.cbjs << " " << c.stock;
        // Only the first character counts: "True" and "1" allow negative stock, while "False", "0"
        // and "" do not.
        EXPECT_EQ(DocumentFlow::negativeStockAllowed(), c.kc[0] == 'T' || c.kc[0] == '1') << c.kc << " " << c.cbjs;
    }
}

// A sale of 100.00 settled in mode 0 with 80 received owed 80 and granted 20; withdrawn, the
// 100.00 is owed again and the 20 is gone: audited again in mode 1 with nothing received, the
// customer owes the whole 100.00.
TEST_F(SaleFlow, UnauditThenAuditAgainOwesTheWholeSale)
{
    // Twenty units at 5 are received, so the sale of 10 on 03-10 is covered.
    receipt(QStringLiteral("2024-03-01"), QStringLiteral("10010001"), 20, 5);
    const QString s = pendingSale(QStringLiteral("2024-03-10"), QStringLiteral("10010001"), 10, 10, 80, 0);
    sale.checkDj(s);
    // In mode 0 with 80 received on 100 of lines, the amount owed is cut to 80 and the remaining
    // 20 is granted as discount.
    EXPECT_EQ(rowsText(QStringLiteral("select ls_yfje,ls_sfje,ls_yhje from jxc_lsxsd")), QStringLiteral("80|80|20"));
    sale.unCheck(s);
    // Withdrawn, the document is pending again, 100 is owed, the 80 received stays, and the
    // discount is cleared.
    EXPECT_EQ(rowsText(QStringLiteral("select ls_status,ls_yfje,ls_sfje,ls_yhje from jxc_lsxsd")), QStringLiteral("0|100|80|0"));
    AuditInput in;
    in.paid = QStringLiteral("0");
    in.mode = 1;
    // In mode 1 with 0 received, the ledger carries 100 − 0 = 100 and the customer's balance rises
    // by the same 100.
    sale.checkWithDialog(s, in);
    EXPECT_EQ(rowsText(QStringLiteral("select ls_yfje,ls_sfje,ls_yhje,ls_jsfs from jxc_lsxsd")), QStringLiteral("100|0|0|1"));
    EXPECT_EQ(rowsText(QStringLiteral("select k_yfje,k_sfje,k_ljje from jxc_ysyfk where gl_djh='%1'").arg(s)),
              QStringLiteral("100|0|100"));
    EXPECT_EQ(value(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100002'")), QStringLiteral("100"));
}

// Where stock may not go below zero, a sale goes into the ledger at its own date: 10 received
// on 03-05 do not cover a sale dated 03-02, when the books held nothing.
TEST_F(SaleFlow, ABackDatedSaleMayNotTakeEarlierStockBelowZero)
{
    // "0" forbids stock below zero at any date in the ledger.
    session().cs_kc = QStringLiteral("0");
    receipt(QStringLiteral("2024-03-05"), QStringLiteral("10010001"), 10, 3);
    const QString early = pendingSale(QStringLiteral("2024-03-02"), QStringLiteral("10010001"), 5, 5, 25, 0);
    try {
        sale.checkDj(early);
        ADD_FAILURE() << "audited";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据%1中商品“螺丝”的数量5大于库存数量0，不能审核！").arg(early));
    }
    // A refused audit leaves the sale pending.
    EXPECT_EQ(sale.status(early), 0);
    // On the day of the receipt the 10 are there; a second sale of 6 then finds 5.
    const QString same = pendingSale(QStringLiteral("2024-03-05"), QStringLiteral("10010001"), 5, 5, 25, 0);
    // On 03-05 the 10 received are available, and this sale takes 5 of them.
    sale.checkDj(same);
    const QString more = pendingSale(QStringLiteral("2024-03-05"), QStringLiteral("10010001"), 6, 5, 30, 0);
    try {
        // Six are asked for where 10 − 5 = 5 remain.
        sale.checkDj(more);
        ADD_FAILURE() << "audited";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据%1中商品“螺丝”的数量6大于库存数量5，不能审核！").arg(more));
    }
    // Current stock is 10 − 5 = 5, so neither refused sale took anything.
    EXPECT_EQ(value(QStringLiteral("select g_kc from jxc_goods where g_sn='10010001'")), QStringLiteral("5"));
}

// The first receipt is 10 at 3, and the sale is 4 at 5 = 20. The cost is 4 × 3 = 12, so the profit
// is 8 and 6 are left worth 18. The 03-05 receipt of 10 at 6 lands before the sale and re-runs its
// ledger row: the average becomes (30 + 60) / 20 = 4.5, stock 16 is worth 72, and the profit stays
// 8.
TEST_F(SaleFlow, ProfitIsFixedAtPostingAndSurvivesABackDatedReceipt)
{
    receipt(QStringLiteral("2024-03-01"), QStringLiteral("10010001"), 10, 3);
    const QString s = pendingSale(QStringLiteral("2024-03-10"), QStringLiteral("10010001"), 4, 5, 20, 0);
    sale.checkDj(s);
    EXPECT_EQ(rowsText(QStringLiteral("select gl_lr,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where gl_djh=?").replace(
                  QStringLiteral("?"), QStringLiteral("'%1'").arg(s))),
              QStringLiteral("8|6|3|18"));
    receipt(QStringLiteral("2024-03-05"), QStringLiteral("10010001"), 10, 6);
    EXPECT_EQ(rowsText(QStringLiteral("select gl_lr,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where gl_djh='%1'").arg(s)),
              QStringLiteral("8|16|4.5|72"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_kc,g_pjjj,g_xspl from jxc_goods where g_sn='10010001'")), QStringLiteral("16|4.5|1"));
}

TEST_F(SaleFlow, SaleBeforeAnyReceipt)
{
    // Selling below zero is allowed here, so a sale with no stock at all is audited.
    session().cs_kc = QStringLiteral("1"); // selling below zero allowed
    session().cs_cbjs = QStringLiteral("0");
    const QString s = pendingSale(QStringLiteral("2024-03-10"), QStringLiteral("10010002"), 3, 5, 15, 0);
    sale.checkDj(s);
    // The profit is the whole 15, and the line price 5 becomes the average, so −3 units are worth
    // −15.
    EXPECT_EQ(rowsText(QStringLiteral("select gl_lr,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist")), QStringLiteral("15|-3|5|-15"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_kc,g_pjjj from jxc_goods where g_sn='10010002'")), QStringLiteral("-3|5"));
}

// Mode 0 writes any shortfall off as discount and leaves the customer's balance at 0. Mode 1 puts
// the 100 − 80 = 20 still owed on a ledger row and on the balance. Withdrawing the sale takes the
// 20 off again.
TEST_F(SaleFlow, SettlementModesOnTheReceivableSide)
{
    receipt(QStringLiteral("2024-03-01"), QStringLiteral("10010001"), 20, 5);
    const QString a = pendingSale(QStringLiteral("2024-03-10"), QStringLiteral("10010001"), 10, 10, 80, 0);
    sale.checkDj(a);
    EXPECT_EQ(rowsText(QStringLiteral("select ls_yfje,ls_sfje,ls_yhje from jxc_lsxsd where gl_djh='%1'").arg(a)),
              QStringLiteral("80|80|20"));
    EXPECT_EQ(value(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100002'")), QStringLiteral("0"));
    const QString b = pendingSale(QStringLiteral("2024-03-11"), QStringLiteral("10010001"), 10, 10, 80, 1);
    sale.checkDj(b);
    EXPECT_EQ(rowsText(QStringLiteral("select k_type,k_djlx,k_djtxt,k_yfje,k_sfje,k_ljje from jxc_ysyfk where gl_djh='%1'").arg(b)),
              QStringLiteral("kh|XS|商品销售单|100|80|20"));
    EXPECT_EQ(value(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100002'")), QStringLiteral("20"));
    sale.unCheck(b);
    EXPECT_EQ(value(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100002'")), QStringLiteral("0"));
}

// One kit 10020001 is made of 4 × 10010001 and 2 × 10010002, so 3 kits need 12 and 6. kitShortage
// names the first component that cannot cover its share. The issue replaces the sale's existing
// line of 9 at 9 with the component lines at their own prices.
TEST_F(SaleFlow, KitIssueReplacesTheLinesAndWritesTheNote)
{
    addGoods(QStringLiteral("10020001"), QStringLiteral("工具箱"), 5, 0, 100);
    execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('10020001','10010001',4)"));
    execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('10020001','10010002',2)"));
    const QString n = sale.newNumber(QStringLiteral("2024-03-10"));
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_dj,ls_zje) values (?,'10010002',9,9,81)"), {n});
    EXPECT_EQ(sale.kitShortage(QStringLiteral("10020001"), QStringLiteral("3")), QStringLiteral("10010001"));
    const QString note = sale.issueKit(n, QStringLiteral("10020001"), QStringLiteral("3"));
    EXPECT_EQ(note, QStringLiteral("工具箱：【数量：3】 配料出库。"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,ls_dj,ls_sl,ls_zje,ls_dzl from jxc_lsxssp where gl_djh='%1' order by id").arg(n)),
              QStringLiteral("10010001|2|12|24|1\n10010002|1.5|6|9|1"));
}

// Refusing inserts into jxc_log makes the audit fail at its log step. The header, ledger rows,
// settlement rows, goods and customer balance must all read as before the call.
TEST_F(SaleFlow, AFailedAuditLeavesNoTrace)
{
    receipt(QStringLiteral("2024-03-01"), QStringLiteral("10010001"), 10, 3);
    const QString s = pendingSale(QStringLiteral("2024-03-10"), QStringLiteral("10010001"), 4, 5, 10, 1);
    auto snapshot = [this] {
        return rowsText(QStringLiteral("select ls_status,ls_yfje,ls_sfje from jxc_lsxsd")) + u'#'
            + rowsText(QStringLiteral("select id,gl_kc,gl_pjjj from jxc_goodslist order by id")) + u'#'
            + rowsText(QStringLiteral("select count(*) from jxc_ysyfk")) + u'#'
            + rowsText(QStringLiteral("select g_kc,g_pjjj,g_xspl from jxc_goods order by id")) + u'#'
            + rowsText(QStringLiteral("select kh_lwje from jxc_khxx order by id"));
    };
    const QString before = snapshot();
    test::refuseWrites(F_DataModule->ADOConn, QStringLiteral("no_log"), QStringLiteral("jxc_log"), QStringLiteral("INSERT"),
                       QStringLiteral("log full"));
    EXPECT_THROW(sale.checkDj(s), SqlError);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
