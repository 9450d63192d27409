// The two ledgers: running stock and moving-average cost per goods, running balance per
// partner. Ledger rows are written the way the posting documents write them.
#include "common/ledger.h"
#include "db/datamodule.h"
#include "support/books_fixture.h"
#include "support/engine_sql.h"

#include <cmath>

using namespace jxc;

namespace {

// Signs of quantity and amount as the documents post them.
int signOf(const QString &flag)
{
    // Purchase returns, rework, customer returns and department returns are stored with negative
    // quantity and amount. Every other flag, sales and requisitions included, is stored positive:
    // xs 5 stays 5 and ly 3 stays 3, as the StockChangeOfEachKind cases show.
    static const QStringList negative = {QStringLiteral("ct"), QStringLiteral("st"), QStringLiteral("xt"),
                                         QStringLiteral("lt")};
    return negative.contains(flag) ? -1 : 1;
}

// Each test starts from BooksFixture's books and adds goods G1 and G2. Both have zero stock and
// price and no opening row, so any ledger row a test reads was written by the test itself.
class Ledger : public test::BooksFixture
{
protected:
    // The base setup runs first, because the goods rows are inserted through its connection.
    void SetUp() override
    {
        BooksFixture::SetUp();
        addGoods(QStringLiteral("G1"));
        addGoods(QStringLiteral("G2"));
    }

    // Writes the purchase price and the average both as price. With openingRow it also adds a qc
    // row whose running columns are already filled. G3 with 5 at 3 gets 5|3|15. Its empty date
    // puts it ahead of the dated rows in ledger order, as the G3 figures show.
    static void addGoods(const QString &sn, double openingStock = 0, double price = 0, bool openingRow = false)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_kc,g_jj,g_pjjj,ghs_sn) values (?,?,?,?,?,'100001')"),
                {sn, sn, openingStock, price, price});
        // The opening-row insert joins on supplier 100001, so it adds a row only if that supplier
        // exists in jxc_ghsxx.
        if (openingRow) {
            // The goods window's opening row: stock and price of the new goods, empty date.
            execSql(QStringLiteral(
                        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_dj,gl_sl,gl_zje,gl_lr,"
                        "ghs_sn,ghs_name,gl_sysl,gl_note,gl_kc,gl_pjjj,gl_kczje) "
                        "select 'qc' as glflag,'','',d.g_sn,d.g_name,d.g_jj,d.g_kc,d.g_jj*d.g_kc,0 as lr,"
                        "d.ghs_sn,g.ghs_name,d.g_kc,'期初数',d.g_kc,d.g_jj,d.g_jj*d.g_kc from "
                        "jxc_goods d,jxc_ghsxx g where d.ghs_sn=g.ghs_sn and d.g_sn=?"),
                    {sn});
        }
    }

    // One document line posted as its audit inserts it (running columns 0); the line is
    // given unsigned, as the document holds it. Stock-taking takes the signed difference.
    static void insertRow(const QString &flag, const QString &djh, const QString &date, const QString &goods,
                          double qty, double price)
    {
        // The goods' current average is read before the row is inserted. It prices stock-taking
        // rows and the profit of sales and customer returns, so the figures depend on what earlier
        // audits left in jxc_goods.
        const double pjjj = getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {goods}).toDouble();
        // Quantity and amount take the stored sign. A purchase return of 3 at 2.5 becomes sl -3
        // and zje -7.5.
        double sl = signOf(flag) * qty;
        double dj = price;
        double zje = sl * price;
        double lr = 0;
        // For stock-taking, qty is already the signed difference and signOf gives +1. The row is
        // priced at the average: pd -1 at average 2 gives dj 2 and zje -2.
        if (flag == u"pd") {
            dj = pjjj;
            zje = pjjj * qty;
        } else if (flag == u"xs") {
            // Sale profit is (price − average) × qty, fixed at insertion. XS1 in BackDatedReceipt
            // gives 3 × (5 − 2) = 9 and keeps it after the average later moves to 3.5.
            lr = qty * price - qty * pjjj;
        } else if (flag == u"xt") {
            // A customer return reverses a sale's profit: qty × (average − price).
            lr = qty * pjjj - qty * price;
        }
        // gl_sysl keeps the unsigned quantity. The three running columns start at 0 and only
        // reCalcKc fills them.
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_dj,gl_sl,gl_zje,gl_lr,"
                               "gl_sysl,gl_kc,gl_pjjj,gl_kczje) values (?,?,?,?,?,?,?,?,?,0,0,0)"),
                {flag, djh, date, goods, dj, sl, zje, lr, qty});
    }

    // Posts one document line the way an audit does: insert first, then re-run with exclude flag
    // "0" so the new row takes part.
    static void audit(const QString &flag, const QString &djh, const QString &date, const QString &goods, double qty,
                      double price)
    {
        insertRow(flag, djh, date, goods, qty, price);
        reCalcKc(djh, goods, QStringLiteral("0"));
    }

    // The re-run with flag "1" happens while the document's rows still exist, so they are skipped.
    // The delete then removes every row with that document number, for all goods.
    static void withdraw(const QString &djh, const QString &goods)
    {
        reCalcKc(djh, goods, QStringLiteral("1"));
        execSql(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {djh});
    }

    // Running figures of the goods' rows in ledger order, "stock|average|value" per row.
    static QString figures(const QString &goods)
    {
        // Orders by date, then id. This is the ledger order the re-run uses, so rows of one date
        // appear in insertion order.
        return rowsText(QStringLiteral("select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn='%1' "
                                       "order by gl_kdrq,id")
                            .arg(goods));
    }

    // Reads stock and average from the goods record, which the re-run sets from the last row of
    // the ledger.
    static QString goodsFigures(const QString &goods)
    {
        return rowsText(QStringLiteral("select g_kc,g_pjjj from jxc_goods where g_sn='%1'").arg(goods));
    }

    // ---- receivable/payable ledger
    static void addPartnerRow(const QString &type, const QString &partner, const QString &djh, const QString &date,
                              const QVariant &qcje, const QVariant &yfje, const QVariant &sfje)
    {
        const QString provisional = getLjje(partner, type, QStringLiteral("0"), date);
        execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_type,k_ghskh,k_qcje,k_yfje,k_sfje,k_yhje,k_ljje,"
                               "k_flag) values (?,?,?,?,?,?,?,0,?,1)"),
                {djh, date, type, partner, qcje, yfje, sfje,
                 provisional.toDouble() + qcje.toDouble() + yfje.toDouble() - sfje.toDouble()});
        // The re-run from the date moves every later row and the partner's stored balance. In
        // BackDatedPayableRow, CJ1 goes from 120 to 170.25 and FK1 from 79.5 to 129.75.
        reCalcLjje(partner, type, date);
    }

    // Balances in ledger order, joined by spaces, so a null balance shows as an empty place.
    static QString balances(const QString &type, const QString &partner)
    {
        return rowsText(QStringLiteral("select k_ljje from jxc_ysyfk where k_type='%1' and k_ghskh='%2' "
                                       "order by k_rq,id")
                            .arg(type, partner))
            .replace(u'\n', u' ');
    }

    // kh_lwje is the stored running balance that reCalcLjje overwrites with the last row's
    // balance.
    static void addCustomer(const QString &sn, double lwje = 0)
    {
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_lwje) values (?,?,?)"), {sn, sn, lwje});
    }

    // ghs_lwje plays the same part for suppliers as kh_lwje does for customers.
    static void addSupplier(const QString &sn, double lwje = 0)
    {
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_lwje) values (?,?,?)"), {sn, sn, lwje});
    }
};

// ---------------------------------------------------------------- stock ledger

TEST_F(Ledger, FirstReceiptSetsStockAverageAndValue)
{
    // With no earlier stock the receipt's price becomes the average, and the value is 3 × 3.3333 =
    // 9.9999.
    audit(QStringLiteral("cj"), QStringLiteral("CJ1"), QStringLiteral("2024-01-05"), QStringLiteral("G1"), 3, 3.3333);
    EXPECT_EQ(figures(QStringLiteral("G1")), QStringLiteral("3|3.3333|9.9999"));
    EXPECT_EQ(goodsFigures(QStringLiteral("G1")), QStringLiteral("3|3.3333"));
    // A later receipt averages: (amount + value before) / stock after, kept to four decimals.
    audit(QStringLiteral("cj"), QStringLiteral("CJ2"), QStringLiteral("2024-01-06"), QStringLiteral("G1"), 4, 2);
    // (8 + 9.9999) / 7 = 2.571414 rounds to 2.5714. The value 17.9999 is the earlier value plus
    // the amount, not 7 × 2.5714 = 17.9998.
    EXPECT_EQ(figures(QStringLiteral("G1")), QStringLiteral("3|3.3333|9.9999\n7|2.5714|17.9999"));
    EXPECT_EQ(goodsFigures(QStringLiteral("G1")), QStringLiteral("7|2.5714"));
}

TEST_F(Ledger, SaleBeforeAnyReceiptTakesItsOwnPrice)
{
    // With no average yet, the sale's own price 5 becomes the average, and the value is -4 × 5 =
    // -20.
    audit(QStringLiteral("xs"), QStringLiteral("XS1"), QStringLiteral("2024-01-01"), QStringLiteral("G1"), 4, 5);
    EXPECT_EQ(figures(QStringLiteral("G1")), QStringLiteral("-4|5|-20"));
    EXPECT_EQ(goodsFigures(QStringLiteral("G1")), QStringLiteral("-4|5"));
    // A receipt that brings the stock above 0 averages over the negative value.
    audit(QStringLiteral("cj"), QStringLiteral("CJ1"), QStringLiteral("2024-01-02"), QStringLiteral("G1"), 10, 3);
    // (-20 + 30) / 6 = 1.66667 rounds to 1.6667, and the value is -20 + 30 = 10.
    EXPECT_EQ(figures(QStringLiteral("G1")), QStringLiteral("-4|5|-20\n6|1.6667|10"));
    EXPECT_EQ(goodsFigures(QStringLiteral("G1")), QStringLiteral("6|1.6667"));
}

TEST_F(Ledger, ReceiptThatLeavesStockAtOrBelowZeroKeepsTheAverage)
{
    audit(QStringLiteral("xs"), QStringLiteral("XS1"), QStringLiteral("2024-01-01"), QStringLiteral("G1"), 10, 5);
    audit(QStringLiteral("cj"), QStringLiteral("CJ1"), QStringLiteral("2024-01-02"), QStringLiteral("G1"), 4, 2);
    audit(QStringLiteral("cj"), QStringLiteral("CJ2"), QStringLiteral("2024-01-03"), QStringLiteral("G1"), 6, 2);
    // When a receipt leaves stock at or below 0, the average stays 5 and the value is recomputed
    // as stock × average: -6 × 5 = -30 rather than -50 + 8 = -42.
    EXPECT_EQ(figures(QStringLiteral("G1")), QStringLiteral("-10|5|-50\n-6|5|-30\n0|5|0"));
}

TEST_F(Ledger, BackDatedReceiptRerunsLaterSalesButNotTheirProfit)
{
    audit(QStringLiteral("cj"), QStringLiteral("CJ1"), QStringLiteral("2024-01-01"), QStringLiteral("G1"), 10, 2);
    audit(QStringLiteral("xs"), QStringLiteral("XS1"), QStringLiteral("2024-01-10"), QStringLiteral("G1"), 3, 5);
    audit(QStringLiteral("xs"), QStringLiteral("XS2"), QStringLiteral("2024-01-20"), QStringLiteral("G1"), 2, 5);
    // Sales keep the average, and their value is stock × average: 7 × 2 = 14 and 5 × 2 = 10.
    EXPECT_EQ(figures(QStringLiteral("G1")), QStringLiteral("10|2|20\n7|2|14\n5|2|10"));
    audit(QStringLiteral("cj"), QStringLiteral("CJ2"), QStringLiteral("2024-01-05"), QStringLiteral("G1"), 10, 5);
    // The back-dated CJ2 gives (20 + 50) / 20 = 3.5. The later sales re-run at 3.5: 17 × 3.5 =
    // 59.5 and 15 × 3.5 = 52.5.
    EXPECT_EQ(figures(QStringLiteral("G1")), QStringLiteral("10|2|20\n20|3.5|70\n17|3.5|59.5\n15|3.5|52.5"));
    EXPECT_EQ(goodsFigures(QStringLiteral("G1")), QStringLiteral("15|3.5"));
    // The re-run leaves gl_lr alone: the profits are still those computed at average 2.
    EXPECT_EQ(rowsText(QStringLiteral("select gl_djh,gl_lr from jxc_goodslist where gl_flag='xs' order by id")),
              QStringLiteral("XS1|9\nXS2|6"));
}

TEST_F(Ledger, DocumentsOfOneDateRunInIdOrder)
{
    audit(QStringLiteral("cj"), QStringLiteral("CJ1"), QStringLiteral("2024-01-05"), QStringLiteral("G1"), 10, 2);
    audit(QStringLiteral("cj"), QStringLiteral("CJ2"), QStringLiteral("2024-01-05"), QStringLiteral("G1"), 10, 4);
    // The second receipt of the date follows the first by id: (20 + 40) / 20 = 3.
    EXPECT_EQ(figures(QStringLiteral("G1")), QStringLiteral("10|2|20\n20|3|60"));
    // Every row of the date is re-run, also those with a smaller id than the document's.
    execSql(QStringLiteral("update jxc_goodslist set gl_kc=99,gl_pjjj=99,gl_kczje=99 where gl_djh='CJ1'"));
    audit(QStringLiteral("xs"), QStringLiteral("XS1"), QStringLiteral("2024-01-05"), QStringLiteral("G1"), 5, 9);
    // CJ1's figures come back as 10|2|20, which shows every row of the date is recomputed.
    EXPECT_EQ(figures(QStringLiteral("G1")), QStringLiteral("10|2|20\n20|3|60\n15|3|45"));
    // The last row of an earlier date is the starting point, as stored, and is not touched.
    audit(QStringLiteral("cj"), QStringLiteral("CJ0"), QStringLiteral("2024-01-01"), QStringLiteral("G1"), 0, 1);
    // CJ0 is given figures that no posting would produce, 1|7|7. The result below shows they are
    // read as stored, not recomputed.
    execSql(QStringLiteral("update jxc_goodslist set gl_kc=1,gl_pjjj=7,gl_kczje=7 where gl_djh='CJ0'"));
    audit(QStringLiteral("xs"), QStringLiteral("XS2"), QStringLiteral("2024-01-05"), QStringLiteral("G1"), 1, 9);
    // From 1 at 7: CJ1 gives 11 and (7 + 20) / 11 = 2.4545 with value 27. CJ2 gives 21 and (27 +
    // 40) / 21 = 3.1905 with value 67. The sales value stock × average: 16 × 3.1905 = 51.048 and
    // 15 × 3.1905 = 47.8575.
    EXPECT_EQ(figures(QStringLiteral("G1")),
              QStringLiteral("1|7|7\n11|2.4545|27\n21|3.1905|67\n16|3.1905|51.048\n15|3.1905|47.8575"));
}

// Every kind starts from 10|2|20. Only cj changes the average, (20 + 40) / 20 = 3. sc adds 5 but
// is valued at the average, 15 × 2 = 30, not at its price of 9. The returns and pd move stock at
// an unchanged average.
TEST_F(Ledger, EachKindMovesTheStockItsWay)
{
    // After a receipt of 10 at 2, one row of the kind on the next day.
    const struct {
        const char *flag;
        double qty, price;
        const char *row;
    } cases[] = {
        {"cj", 10, 4, "20|3|60"},    // receipt: the average moves
        {"sc", 5, 9, "15|2|30"},     // production receipt: valued at the average
        {"ct", 3, 2.5, "7|2|14"},    // purchase return
        {"st", 2, 1, "8|2|16"},      // defect rework
        {"pd", -1, 0, "9|2|18"},     // stock-taking difference
        {"xs", 4, 6, "6|2|12"},      // sale
        {"xt", 3, 6, "13|2|26"},     // customer return
        {"ly", 4, 1, "6|2|12"},      // requisition
        {"lt", 4, 1, "14|2|28"},     // department return
        {"zz", 7, 1, "10|2|20"},     // any other code leaves the stock
    };
    // Each case gets fresh goods K1, K2 and so on, so no case sees another's rows.
    int n = 0;
    for (const auto &c : cases) {
        const QString goods = QStringLiteral("K%1").arg(++n);
        addGoods(goods);
        audit(QStringLiteral("cj"), QStringLiteral("CJ%1").arg(n), QStringLiteral("2024-02-01"), goods, 10, 2);
        audit(QString::fromLatin1(c.flag), QStringLiteral("D%1").arg(n), QStringLiteral("2024-02-02"), goods, c.qty,
              c.price);
        EXPECT_EQ(figures(goods), QStringLiteral("10|2|20\n") + QLatin1String(c.row)) << c.flag;
        // The goods record must match the expected row's first two fields, stock and average.
        EXPECT_EQ(goodsFigures(goods), QString(QLatin1String(c.row)).section(u'|', 0, 1)) << c.flag;
    }
}

TEST_F(Ledger, ReceiptOfQuantityZero)
{
    // With an average it changes nothing.
    audit(QStringLiteral("cj"), QStringLiteral("CJ1"), QStringLiteral("2024-01-01"), QStringLiteral("G1"), 10, 2);
    // Stock 10 at average 2 plus 0 at 5 leaves (20 + 0) / 10 = 2, so the row repeats 10|2|20.
    audit(QStringLiteral("cj"), QStringLiteral("CJ2"), QStringLiteral("2024-01-02"), QStringLiteral("G1"), 0, 5);
    EXPECT_EQ(figures(QStringLiteral("G1")), QStringLiteral("10|2|20\n10|2|20"));
    // Without one, its price becomes the average.
    audit(QStringLiteral("cj"), QStringLiteral("CJ3"), QStringLiteral("2024-01-02"), QStringLiteral("G2"), 0, 5);
    // G2 has no stock or average, so the zero-quantity receipt's price 5 becomes the average and
    // the value stays 0.
    EXPECT_EQ(figures(QStringLiteral("G2")), QStringLiteral("0|5|0"));
    EXPECT_EQ(goodsFigures(QStringLiteral("G2")), QStringLiteral("0|5"));
}

TEST_F(Ledger, WithdrawalLeavesTheDocumentOut)
{
    audit(QStringLiteral("cj"), QStringLiteral("CJ1"), QStringLiteral("2024-01-01"), QStringLiteral("G1"), 10, 2);
    audit(QStringLiteral("cj"), QStringLiteral("CJ2"), QStringLiteral("2024-01-05"), QStringLiteral("G1"), 10, 4);
    audit(QStringLiteral("xs"), QStringLiteral("XS1"), QStringLiteral("2024-01-10"), QStringLiteral("G1"), 5, 6);
    EXPECT_EQ(figures(QStringLiteral("G1")), QStringLiteral("10|2|20\n20|3|60\n15|3|45"));

    // reCalcKc is called directly so the withdrawn row is still in the table during the re-run.
    reCalcKc(QStringLiteral("CJ2"), QStringLiteral("G1"), QStringLiteral("1"));
    // The withdrawn row keeps its figures until the caller deletes it; the rows after it
    // are re-run without it.
    EXPECT_EQ(figures(QStringLiteral("G1")), QStringLiteral("10|2|20\n20|3|60\n5|2|10"));
    EXPECT_EQ(goodsFigures(QStringLiteral("G1")), QStringLiteral("5|2"));
    execSql(QStringLiteral("delete from jxc_goodslist where gl_djh='CJ2'"));

    // Withdrawing the last document: the goods shows the row before it.
    withdraw(QStringLiteral("XS1"), QStringLiteral("G1"));
    EXPECT_EQ(goodsFigures(QStringLiteral("G1")), QStringLiteral("10|2"));
    // Exclude flag "0" keeps the row in the re-run.
    audit(QStringLiteral("xs"), QStringLiteral("XS2"), QStringLiteral("2024-01-10"), QStringLiteral("G1"), 1, 6);
    // A second re-run of an already posted document gives 9 again, not 8: the re-run recomputes
    // the running figures rather than adding to them.
    reCalcKc(QStringLiteral("XS2"), QStringLiteral("G1"), QStringLiteral("0"));
    EXPECT_EQ(goodsFigures(QStringLiteral("G1")), QStringLiteral("9|2"));
}

TEST_F(Ledger, WithdrawalLeavesOutEveryLineOfTheDocumentForTheGoods)
{
    audit(QStringLiteral("cj"), QStringLiteral("CJ1"), QStringLiteral("2024-01-01"), QStringLiteral("G1"), 20, 2);
    // One sale holding G1 on two lines (a kit component and a line of its own).
    audit(QStringLiteral("xs"), QStringLiteral("XS1"), QStringLiteral("2024-01-05"), QStringLiteral("G1"), 3, 5);
    // Both lines carry XS1 and G1. 20 − 3 − 4 = 13.
    audit(QStringLiteral("xs"), QStringLiteral("XS1"), QStringLiteral("2024-01-05"), QStringLiteral("G1"), 4, 5);
    EXPECT_EQ(goodsFigures(QStringLiteral("G1")), QStringLiteral("13|2"));
    // Withdrawing by document number leaves out both lines, so the stock returns to 20.
    withdraw(QStringLiteral("XS1"), QStringLiteral("G1"));
    EXPECT_EQ(goodsFigures(QStringLiteral("G1")), QStringLiteral("20|2"));
}

TEST_F(Ledger, WithdrawingTheOnlyMovement)
{
    audit(QStringLiteral("cj"), QStringLiteral("CJ1"), QStringLiteral("2024-01-01"), QStringLiteral("G1"), 10, 2);
    withdraw(QStringLiteral("CJ1"), QStringLiteral("G1"));
    // With no row left, the goods record is reset to 0|0 rather than keeping 10|2.
    EXPECT_EQ(goodsFigures(QStringLiteral("G1")), QStringLiteral("0|0"));

    // With an opening row the goods goes back to its opening stock.
    addGoods(QStringLiteral("G3"), 5, 3, true);
    audit(QStringLiteral("cj"), QStringLiteral("CJ2"), QStringLiteral("2024-01-01"), QStringLiteral("G3"), 10, 6);
    // The opening row gives 5|3|15, and the receipt gives (15 + 60) / 15 = 5 with value 75.
    EXPECT_EQ(figures(QStringLiteral("G3")), QStringLiteral("5|3|15\n15|5|75"));
    withdraw(QStringLiteral("CJ2"), QStringLiteral("G3"));
    // The goods record returns to the opening row's figures, 5|3.
    EXPECT_EQ(goodsFigures(QStringLiteral("G3")), QStringLiteral("5|3"));
}

TEST_F(Ledger, DocumentWithoutRowRerunsTheWholeLedgerKeepingTheOpeningStock)
{
    addGoods(QStringLiteral("G3"), 5, 3, true);
    audit(QStringLiteral("cj"), QStringLiteral("CJ1"), QStringLiteral("2024-01-01"), QStringLiteral("G3"), 10, 6);
    audit(QStringLiteral("xs"), QStringLiteral("XS1"), QStringLiteral("2024-01-02"), QStringLiteral("G3"), 3, 9);
    const QString expected = QStringLiteral("5|3|15\n15|5|75\n12|5|60");
    EXPECT_EQ(figures(QStringLiteral("G3")), expected);
    // All running columns of G3, the opening row included, are zeroed, as is its goods record.
    execSql(QStringLiteral("update jxc_goodslist set gl_kc=0,gl_pjjj=0,gl_kczje=0 where g_sn='G3'"));
    execSql(QStringLiteral("update jxc_goods set g_kc=0,g_pjjj=0 where g_sn='G3'"));
    // No row has document number NONE, so nothing is left out and the whole ledger is re-run. The
    // opening row's figures come back from its own quantity 5 and price 3.
    reCalcKc(QStringLiteral("NONE"), QStringLiteral("G3"), QStringLiteral("0"));
    EXPECT_EQ(figures(QStringLiteral("G3")), expected);
    EXPECT_EQ(goodsFigures(QStringLiteral("G3")), QStringLiteral("12|5"));

    // Opening stock 0 at a preset price: the price is the average until a receipt.
    addGoods(QStringLiteral("G4"), 0, 2.5, true);
    // Here the exclude flag is "1", but no row has document number NONE, so nothing is left out.
    reCalcKc(QStringLiteral("NONE"), QStringLiteral("G4"), QStringLiteral("1"));
    // An opening row of 0 at 2.5 keeps 2.5 as the average with value 0.
    EXPECT_EQ(figures(QStringLiteral("G4")), QStringLiteral("0|2.5|0"));
    EXPECT_EQ(goodsFigures(QStringLiteral("G4")), QStringLiteral("0|2.5"));
    // Without any row the goods gets the empty starting point.
    execSql(QStringLiteral("update jxc_goods set g_kc=7,g_pjjj=1 where g_sn='G2'"));
    reCalcKc(QStringLiteral("NONE"), QStringLiteral("G2"), QStringLiteral("0"));
    EXPECT_EQ(goodsFigures(QStringLiteral("G2")), QStringLiteral("0|0"));
}

TEST_F(Ledger, ResultDoesNotDependOnWhereTheRerunStarts)
{
    // An average of 10/3 kept to four decimals: a later re-run goes on from the stored
    // 3.3333, so a re-run from the first row must give the same.
    audit(QStringLiteral("cj"), QStringLiteral("CJ1"), QStringLiteral("2024-01-01"), QStringLiteral("G1"), 3, 1);
    // 3 + 3 × 2.3333 = 9.9999, and 9.9999 / 6 = 1.66665, which is kept as 1.6667.
    audit(QStringLiteral("cj"), QStringLiteral("CJ2"), QStringLiteral("2024-01-02"), QStringLiteral("G1"), 3, 2.3333);
    audit(QStringLiteral("xs"), QStringLiteral("XS1"), QStringLiteral("2024-01-03"), QStringLiteral("G1"), 5, 9);
    audit(QStringLiteral("xs"), QStringLiteral("XS2"), QStringLiteral("2024-01-04"), QStringLiteral("G1"), 999, 9);
    const QString stepwise = figures(QStringLiteral("G1"));
    // The sales value stock × average: 1 × 1.6667 and -998 × 1.6667 = -1663.3666.
    EXPECT_EQ(stepwise, QStringLiteral("3|1|3\n6|1.6667|9.9999\n1|1.6667|1.6667\n-998|1.6667|-1663.3666"));
    // An empty date re-runs the goods from its first row. It reaches the same stored figures only
    // because each step rounds the same way as the stepwise audits did.
    ledger::reCalcKcFrom(QStringLiteral("G1"), QString());
    EXPECT_EQ(figures(QStringLiteral("G1")), stepwise);
}

TEST_F(Ledger, RerunWritesOnlyChangedRows)
{
    // Receipts CJ1 to CJ5 are dated 01-01 to 01-05, each of i at price i.
    for (int i = 1; i <= 5; ++i)
        audit(QStringLiteral("cj"), QStringLiteral("CJ%1").arg(i), QStringLiteral("2024-01-0%1").arg(i),
              QStringLiteral("G1"), i, i);
    // Updates of jxc_goodslist are recorded in kc_writes, so the count below shows how many rows a
    // re-run actually wrote.
    test::logUpdates(F_DataModule->ADOConn, QStringLiteral("kc_writes"), QStringLiteral("jxc_goodslist"), QStringLiteral("id"), false);
    // The return value is the number of rows rewritten. A ledger already consistent gives 0.
    EXPECT_EQ(ledger::reCalcKcFrom(QStringLiteral("G1"), QString()), 0);
    execSql(QStringLiteral("update jxc_goodslist set gl_kczje=0 where gl_djh='CJ4'"));
    execSql(QStringLiteral("delete from kc_writes"));
    // Only CJ4 is rewritten. CJ5's recomputed figures equal its stored ones, so it is not written.
    EXPECT_EQ(ledger::reCalcKcFrom(QStringLiteral("G1"), QString()), 1);
    EXPECT_EQ(rowsText(QStringLiteral("select count(*) from kc_writes")), QStringLiteral("1"));
    // Null running columns count as changed.
    execSql(QStringLiteral("update jxc_goodslist set gl_pjjj=null where gl_djh='CJ2'"));
    // A null average on CJ2 counts as a difference, so that row is written again.
    EXPECT_EQ(ledger::reCalcKcFrom(QStringLiteral("G1"), QString()), 1);
}

TEST_F(Ledger, FailureLeavesTheLedgerAsItWas)
{
    audit(QStringLiteral("cj"), QStringLiteral("CJ1"), QStringLiteral("2024-01-01"), QStringLiteral("G1"), 10, 2);
    audit(QStringLiteral("xs"), QStringLiteral("XS1"), QStringLiteral("2024-01-10"), QStringLiteral("G1"), 5, 6);
    // CJ2 is inserted back-dated without a re-run, so its running columns stay 0 and XS1 still
    // shows the old figures.
    insertRow(QStringLiteral("cj"), QStringLiteral("CJ2"), QStringLiteral("2024-01-05"), QStringLiteral("G1"), 10, 4);
    const QString before = figures(QStringLiteral("G1")) + u'/' + goodsFigures(QStringLiteral("G1"));
    // The goods record is written last: the rows rewritten before it must come back.
    test::refuseWrites(F_DataModule->ADOConn, QStringLiteral("goods_locked"), QStringLiteral("jxc_goods"), QStringLiteral("UPDATE"),
                       QStringLiteral("goods locked"));
    EXPECT_THROW(reCalcKc(QStringLiteral("CJ2"), QStringLiteral("G1"), QStringLiteral("0")), SqlError);
    // With no transaction of the caller, the routine's own transaction is rolled back and closed
    // on the error.
    EXPECT_FALSE(F_DataModule->ADOConn.inTransaction());
    EXPECT_EQ(figures(QStringLiteral("G1")) + u'/' + goodsFigures(QStringLiteral("G1")), before);

    // Inside the caller's transaction the routine is part of it (no savepoint of its own):
    // the error ends the caller's transaction, which takes back both.
    {
        Transaction tx(F_DataModule->ADOConn);
        execSql(QStringLiteral("update jxc_goodslist set gl_note='audited' where gl_djh='CJ2'"));
        EXPECT_THROW(reCalcKc(QStringLiteral("CJ2"), QStringLiteral("G1"), QStringLiteral("0")), SqlError);
        // The caller's transaction is still open after the error. It is rolled back when tx leaves
        // scope without a commit.
        EXPECT_TRUE(F_DataModule->ADOConn.inTransaction());
    }
    EXPECT_EQ(figures(QStringLiteral("G1")) + u'/' + goodsFigures(QStringLiteral("G1")), before);
    // The caller's own update of gl_note is undone together with the re-run's writes.
    EXPECT_EQ(getSqlValue(QStringLiteral("select gl_note from jxc_goodslist where gl_djh='CJ2'")), QString());
    test::allowWrites(F_DataModule->ADOConn, QStringLiteral("goods_locked"), QStringLiteral("jxc_goods"));
    reCalcKc(QStringLiteral("CJ2"), QStringLiteral("G1"), QStringLiteral("0"));
    // Once writes are allowed again, the same call completes: CJ2 at 4 gives (20 + 40) / 20 = 3,
    // and XS1 is 15 × 3 = 45.
    EXPECT_EQ(figures(QStringLiteral("G1")), QStringLiteral("10|2|20\n20|3|60\n15|3|45"));
}

TEST_F(Ledger, RunsInsideTheCallersTransaction)
{
    {
        Transaction tx(F_DataModule->ADOConn);
        audit(QStringLiteral("cj"), QStringLiteral("CJ1"), QStringLiteral("2024-01-01"), QStringLiteral("G1"), 10, 2);
        // Inside the open transaction the posting is already visible.
        EXPECT_EQ(goodsFigures(QStringLiteral("G1")), QStringLiteral("10|2"));
        // left without commit: the audit as a whole is taken back
    }
    // Leaving the scope without a commit removes the ledger row and restores the goods record to
    // 0|0.
    EXPECT_EQ(figures(QStringLiteral("G1")), QString());
    EXPECT_EQ(goodsFigures(QStringLiteral("G1")), QStringLiteral("0|0"));
}

// ---------------------------------------------------------------- receivable/payable ledger

TEST_F(Ledger, FirstMovementOfAPartnerWithoutOpeningRow)
{
    addCustomer(QStringLiteral("K1"));
    // With no earlier row the provisional balance is 0: 0 + 100 − 30 = 70. The customer's stored
    // balance follows the last row.
    addPartnerRow(QStringLiteral("kh"), QStringLiteral("K1"), QStringLiteral("XS1"), QStringLiteral("2024-01-05"), 0, 100,
                  30);
    EXPECT_EQ(balances(QStringLiteral("kh"), QStringLiteral("K1")), QStringLiteral("70"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='K1'")), QStringLiteral("70"));
    // Settlement by the amount paid: due = paid, the balance does not move.
    addPartnerRow(QStringLiteral("kh"), QStringLiteral("K1"), QStringLiteral("XS2"), QStringLiteral("2024-01-06"), 0, 40,
                  40);
    EXPECT_EQ(balances(QStringLiteral("kh"), QStringLiteral("K1")), QStringLiteral("70 70"));
}

TEST_F(Ledger, BackDatedPayableRow)
{
    addSupplier(QStringLiteral("S1"));
    addPartnerRow(QStringLiteral("ghs"), QStringLiteral("S1"), QStringLiteral("YF1"), QStringLiteral("2024-01-01"), 20, 0, 0);
    addPartnerRow(QStringLiteral("ghs"), QStringLiteral("S1"), QStringLiteral("CJ1"), QStringLiteral("2024-01-10"), 0, 100,
                  0);
    addPartnerRow(QStringLiteral("ghs"), QStringLiteral("S1"), QStringLiteral("FK1"), QStringLiteral("2024-01-20"), 0, 0,
                  40.5);
    // Opening 20, then 20 + 100 = 120, then 120 − 40.5 = 79.5.
    EXPECT_EQ(balances(QStringLiteral("ghs"), QStringLiteral("S1")), QStringLiteral("20 120 79.5"));
    addPartnerRow(QStringLiteral("ghs"), QStringLiteral("S1"), QStringLiteral("YF2"), QStringLiteral("2024-01-05"), 0,
                  50.25, 0);
    // YF2 goes in between: 20 + 50.25 = 70.25, then CJ1 170.25 and FK1 129.75.
    EXPECT_EQ(balances(QStringLiteral("ghs"), QStringLiteral("S1")), QStringLiteral("20 70.25 170.25 129.75"));
    // The supplier's stored balance is the last row's, 129.75.
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='S1'")), QStringLiteral("129.75"));
    // A row back-dated onto a date with rows comes after them (id order).
    addPartnerRow(QStringLiteral("ghs"), QStringLiteral("S1"), QStringLiteral("FK2"), QStringLiteral("2024-01-10"), 0, 0,
                  70.25);
    // FK2 follows CJ1 on 01-10 by id: 170.25 − 70.25 = 100, and FK1 becomes 100 − 40.5 = 59.5.
    EXPECT_EQ(rowsText(QStringLiteral("select gl_djh,k_ljje from jxc_ysyfk where k_ghskh='S1' order by k_rq,id")),
              QStringLiteral("YF1|20\nYF2|70.25\nCJ1|170.25\nFK2|100\nFK1|59.5"));
    // The other partner side is a different ledger.
    EXPECT_EQ(getLjje(QStringLiteral("S1"), QStringLiteral("kh"), QStringLiteral("0"), QStringLiteral("2024-12-31")),
              QStringLiteral("0"));
}

TEST_F(Ledger, GetLjjeFindsTheBalanceAsOfADate)
{
    addCustomer(QStringLiteral("K1"));
    // YS1 and YS2 share 01-05, so the balance of that date is the one after YS2: 10 + 5 = 15. SK1
    // on 01-09 takes it to 3.
    addPartnerRow(QStringLiteral("kh"), QStringLiteral("K1"), QStringLiteral("YS1"), QStringLiteral("2024-01-05"), 0, 10, 0);
    addPartnerRow(QStringLiteral("kh"), QStringLiteral("K1"), QStringLiteral("YS2"), QStringLiteral("2024-01-05"), 0, 5, 0);
    addPartnerRow(QStringLiteral("kh"), QStringLiteral("K1"), QStringLiteral("SK1"), QStringLiteral("2024-01-09"), 0, 0, 12);
    const QString firstId = getSqlValue(QStringLiteral("select id from jxc_ysyfk where gl_djh='YS2'"));
    const QString lastId = getSqlValue(QStringLiteral("select id from jxc_ysyfk where gl_djh='SK1'"));
    const struct {
        QString rowId, date, balance;
    } cases[] = {
        {QStringLiteral("0"), QStringLiteral("2024-01-04"), QStringLiteral("0")},  // nothing before
        {QStringLiteral("0"), QStringLiteral("2024-01-05"), QStringLiteral("15")}, // the date itself counts, last id
        {QString(), QStringLiteral("2024-01-08"), QStringLiteral("15")},           // empty id is "0"
        {QStringLiteral("0"), QStringLiteral("2024-12-31"), QStringLiteral("3")},
        {firstId, QStringLiteral("2024-12-31"), QStringLiteral("10")}, // only rows with a smaller id
        {lastId, QStringLiteral("2024-12-31"), QStringLiteral("15")},
    };
    for (const auto &c : cases) {
        QString out;
        // This overload writes the balance into out as well as returning it. Both must agree.
        EXPECT_EQ(getLjje(QStringLiteral("K1"), QStringLiteral("kh"), c.rowId, out, c.date), c.balance)
            << c.rowId.toStdString() << " " << c.date.toStdString();
        EXPECT_EQ(out, c.balance);
    }
    // A null balance reads as 0.
    execSql(QStringLiteral("update jxc_ysyfk set k_ljje=null where gl_djh='SK1'"));
    // With SK1's balance null, the balance as of year end reads "0", not the earlier 15.
    EXPECT_EQ(getLjje(QStringLiteral("K1"), QStringLiteral("kh"), QStringLiteral("0"), QStringLiteral("2024-12-31")),
              QStringLiteral("0"));
}

TEST_F(Ledger, NullAmountsCountAsZero)
{
    addCustomer(QStringLiteral("K1"));
    // Null opening and paid amounts count as 0: 0 + 80 − 0 = 80.
    addPartnerRow(QStringLiteral("kh"), QStringLiteral("K1"), QStringLiteral("YS1"), QStringLiteral("2024-01-05"), QVariant(),
                  80, QVariant());
    addPartnerRow(QStringLiteral("kh"), QStringLiteral("K1"), QStringLiteral("SK1"), QStringLiteral("2024-01-06"), QVariant(),
                  QVariant(), 30);
    EXPECT_EQ(balances(QStringLiteral("kh"), QStringLiteral("K1")), QStringLiteral("80 50"));
    // Every balance is cleared, so the re-run below has only null figures to start from.
    execSql(QStringLiteral("update jxc_ysyfk set k_ljje=null"));
    // The re-run starts after YS1, the last row before 01-06. YS1 itself is not rewritten and
    // stays null, which is the empty place before -30.
    reCalcLjje(QStringLiteral("K1"), QStringLiteral("kh"), QStringLiteral("2024-01-06"));
    // The starting row's null balance counts as 0 as well.
    EXPECT_EQ(balances(QStringLiteral("kh"), QStringLiteral("K1")), QStringLiteral(" -30"));
}

TEST_F(Ledger, WithdrawingThePartnersOnlyMovement)
{
    addCustomer(QStringLiteral("K1"));
    addPartnerRow(QStringLiteral("kh"), QStringLiteral("K1"), QStringLiteral("XS1"), QStringLiteral("2024-01-05"), 0, 100, 0);
    execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh='XS1'"));
    // With no row left, the customer's stored balance is set to 0.
    reCalcLjje(QStringLiteral("K1"), QStringLiteral("kh"), QStringLiteral("2024-01-05"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='K1'")), QStringLiteral("0"));

    // With an opening row the balance goes back to it.
    addCustomer(QStringLiteral("K2"), 25);
    // The opening row carries 25, the same figure addCustomer stored as the starting balance.
    addPartnerRow(QStringLiteral("kh"), QStringLiteral("K2"), QStringLiteral("YS1"), QStringLiteral("2024-01-01"), 25, 0, 0);
    addPartnerRow(QStringLiteral("kh"), QStringLiteral("K2"), QStringLiteral("XS2"), QStringLiteral("2024-01-05"), 0, 100, 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='K2'")), QStringLiteral("125"));
    execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh='XS2'"));
    reCalcLjje(QStringLiteral("K2"), QStringLiteral("kh"), QStringLiteral("2024-01-05"));
    // Only the opening row remains, so the stored balance goes back to its 25.
    EXPECT_EQ(getSqlValue(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='K2'")), QStringLiteral("25"));
}

TEST_F(Ledger, BalanceFailureLeavesTheLedgerAsItWas)
{
    addSupplier(QStringLiteral("S1"));
    addPartnerRow(QStringLiteral("ghs"), QStringLiteral("S1"), QStringLiteral("CJ1"), QStringLiteral("2024-01-10"), 0, 100, 0);
    execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_type,k_ghskh,k_qcje,k_yfje,k_sfje,k_ljje) "
                           "values ('YF1','2024-01-01','ghs','S1',0,30,0,30)"));
    test::refuseWrites(F_DataModule->ADOConn, QStringLiteral("ghs_locked"), QStringLiteral("jxc_ghsxx"), QStringLiteral("UPDATE"),
                       QStringLiteral("locked"));
    // The failed update of the supplier record takes back the rewritten rows too: CJ1 stays at
    // 100.
    EXPECT_THROW(reCalcLjje(QStringLiteral("S1"), QStringLiteral("ghs"), QStringLiteral("2024-01-01")), SqlError);
    EXPECT_EQ(balances(QStringLiteral("ghs"), QStringLiteral("S1")), QStringLiteral("30 100"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='S1'")), QStringLiteral("100"));
    test::allowWrites(F_DataModule->ADOConn, QStringLiteral("ghs_locked"), QStringLiteral("jxc_ghsxx"));
    reCalcLjje(QStringLiteral("S1"), QStringLiteral("ghs"), QStringLiteral("2024-01-01"));
    // With writes allowed, CJ1 is re-run from YF1's 30: 30 + 100 = 130.
    EXPECT_EQ(balances(QStringLiteral("ghs"), QStringLiteral("S1")), QStringLiteral("30 130"));
}

// The stock a change at some point of the ledger must leave alone: G1 takes 10 in on 01-01,
// gives 8 out on 01-05, takes 10 in on 01-10, is set to 7 by a year's opening row on 01-20
// and gives 6 out on 01-25. Running stock 10, 2, 12, 7, 1.
TEST_F(Ledger, LowestStockFromAPointUpToTheNextOpeningRow)
{
    audit(QStringLiteral("cj"), QStringLiteral("CJ1"), QStringLiteral("2024-01-01"), QStringLiteral("G1"), 10, 3);
    audit(QStringLiteral("xs"), QStringLiteral("XS1"), QStringLiteral("2024-01-05"), QStringLiteral("G1"), 8, 5);
    audit(QStringLiteral("cj"), QStringLiteral("CJ2"), QStringLiteral("2024-01-10"), QStringLiteral("G1"), 10, 3);
    // An opening row posted through audit: signOf gives +1, and the re-run sets the stock to its
    // quantity 7 instead of adding it, so 12 becomes 7.
    audit(QStringLiteral("qc"), QStringLiteral(""), QStringLiteral("2024-01-20"), QStringLiteral("G1"), 7, 3);
    audit(QStringLiteral("xs"), QStringLiteral("XS2"), QStringLiteral("2024-01-25"), QStringLiteral("G1"), 6, 5);
    ASSERT_EQ(rowsText(QStringLiteral("select gl_kc from jxc_goodslist where g_sn='G1' order by gl_kdrq,id")),
              QStringLiteral("10\n2\n12\n7\n1"));
    const qint64 cj1 = getSqlValue(QStringLiteral("select id from jxc_goodslist where gl_djh='CJ1'")).toLongLong();
    const struct {
        const char *date;
        qint64 id; // -1: after every row of the date
        double lowest;
    } cases[] = {
        {"2024-01-01", cj1, 2},  // right after CJ1: 10, then 2 and 12; the opening row ends it
        {"2024-01-03", -1, 2},   // 10 on the date, then 2 and 12
        {"2024-01-10", -1, 12},  // the 1 after the opening row is not reached
        {"2024-01-21", -1, 1},   // 7 set by the opening row, then 1
        {"2023-12-31", -1, 0},   // nothing yet
    };
    // The lowest figure includes the stock at the starting point itself. That is why a start
    // before any row gives 0, even though the rows after it go no lower than 2.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date);
        // The sentinel shows whether the call wrote a result.
        double lowest = -99;
        EXPECT_TRUE(ledger::lowestStockFrom(QStringLiteral("G1"), QString::fromLatin1(c.date), c.id, &lowest));
        EXPECT_EQ(lowest, c.lowest);
    }
    double none = -99;
    // G2 has no rows: the call returns false and leaves the output untouched.
    EXPECT_FALSE(ledger::lowestStockFrom(QStringLiteral("G2"), QStringLiteral("2024-01-10"), -1, &none));
    EXPECT_EQ(none, -99);
    // The stock as of a date is that of the last row on or before it: 2 after XS1 on 01-05. Before
    // any row, or for goods without rows, it is 0.
    EXPECT_EQ(ledger::stockAsOf(QStringLiteral("G1"), QStringLiteral("2024-01-05")), 2);
    EXPECT_EQ(ledger::stockAsOf(QStringLiteral("G1"), QStringLiteral("2023-12-31")), 0);
    EXPECT_EQ(ledger::stockAsOf(QStringLiteral("G2"), QStringLiteral("2024-01-05")), 0);
}

TEST(LedgerRules, StockChangeOfEachKind)
{
    const struct {
        const char *flag;
        double sl;     // as stored: returns negative
        double change; // on the stock
    } cases[] = {
        {"cj", 5, 5}, {"sc", 3, 3},  {"pd", -2, -2}, {"ct", -5, -5}, {"st", -3, -3}, {"xs", 5, -5},
        {"ly", 3, -3}, {"xt", -5, 5}, {"lt", -3, 3},  {"qc", 5, 0},   {"", 5, 0},
    };
    // stockChange takes sl as stored. cj, sc, pd, ct and st add it, xs and ly subtract it, and xt
    // and lt subtract their negative sl, which adds. qc and an empty flag give 0.
    for (const auto &c : cases)
        EXPECT_EQ(ledger::stockChange(QString::fromLatin1(c.flag), c.sl), c.change) << c.flag;
}

TEST(LedgerRules, MoneyValueKeepsFourDecimals)
{
    // 3.33333 is kept to four decimals, giving 3.3333.
    EXPECT_EQ(ledger::moneyValue(10.0 / 3), 3.3333);
    // Halves round away from zero on both signs, 2.67505 to 2.6751 and -2.67505 to -2.6751, even
    // though the binary value of 2.67505 may lie just below the half.
    EXPECT_EQ(ledger::moneyValue(2.67505), 2.6751);
    EXPECT_EQ(ledger::moneyValue(-2.67505), -2.6751);
    EXPECT_EQ(ledger::moneyValue(1.00004999), 1.0);
    // A tiny negative value rounds to a zero without a negative sign.
    EXPECT_FALSE(std::signbit(ledger::moneyValue(-0.00001)));
    // sameMoney agrees with moneyValue's rounding: 1.00004 keeps to 1.0, while 1.00005 rounds up
    // to 1.0001.
    EXPECT_TRUE(ledger::sameMoney(1.00004, 1.0));
    EXPECT_FALSE(ledger::sameMoney(1.00005, 1.0));
}

} // namespace
