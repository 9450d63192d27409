// What the stock-taking, the production and the department documents do beyond the shared
// life cycle: the count against the books, the dates a count must respect, the goods
// without a known supplier, returns above the stock, the kit requisition.
#include "docflow/doc_fixture.h"

#include "common/services.h"
#include "db/sql_error.h"
#include "inbound/production.h"
#include "inbound/purchase_receipt.h"
#include "inventory/stock_taking.h"
#include "inventory/stock_views.h"
#include "ui/background_query.h"
#include "outbound/department.h"
#include "outbound/sale.h"
#include "common/session_context.h"

using namespace jxc;

namespace {

// 12 of 10010001 at an average of 2.50 (a receipt of 2024-03-01).
class StockKinds : public test::DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        receive(QStringLiteral("2024-03-01"), QStringLiteral("10010001"), 12, 2.5);
    }

    static QString receive(const QString &date, const QString &goods, double qty, double price)
    {
        PurchaseReceipt r;
        const QString n = r.newNumber(date);
        r.putLine(LineTarget::NewLine, n, 0, goods, {price, qty, 1});
        r.save({n, QStringLiteral("100001"), date, QString::number(qty * price), QString(), 0});
        r.checkDj(n);
        return n;
    }

    // A stock-taking of one goods counted at `counted`, saved pending.
    static QString count(const StockTaking &pd, const QString &date, const QString &goods, double counted)
    {
        const QString n = pd.newNumber(date);
        pd.putLine(LineTarget::NewLine, n, 0, goods, {0, counted, 1});
        pd.save({n, QString(), date, QString(), QStringLiteral("月末盘点"), 0});
        return n;
    }

    static QString goods(const char *sn = "10010001")
    {
        return value(QStringLiteral("select g_kc&'|'&g_pjjj from jxc_goods where g_sn=?"), {QString::fromLatin1(sn)});
    }
};

TEST_F(StockKinds, ACountBelowTheBooksPostsTheDifferenceAtTheAverage)
{
    StockTaking pd;
    const QString n = count(pd, QStringLiteral("2024-03-05"), QStringLiteral("10010001"), 10);
    EXPECT_EQ(n.size(), 14);
    EXPECT_EQ(rowsText(QStringLiteral("select pd_sl,kc_sl,pd_status,pd_note from jxc_kcpd where gl_djh='%1'").arg(n)),
              QStringLiteral("10|12|0|月末盘点"));
    pd.checkDj(n);
    EXPECT_EQ(rowsText(QStringLiteral("select gl_flag,gl_dj,gl_sl,gl_zje,gl_sysl,gl_note,gl_kc,gl_pjjj from jxc_goodslist where gl_djh='%1'").arg(n)),
              QStringLiteral("pd|2.5|-2|-5|-2|库存盘点|10|2.5"));
    EXPECT_EQ(goods(), QStringLiteral("10|2.5"));
    EXPECT_EQ(value(QStringLiteral("select log_note from jxc_log order by id desc")),
              QStringLiteral("库存盘点单通过%1审核，共1个商品").arg(n));
    pd.unCheck(n);
    EXPECT_EQ(goods(), QStringLiteral("12|2.5"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {n}), QStringLiteral("0"));
}

// A goods whose supplier is unknown is counted like any other: its row is posted.
TEST_F(StockKinds, AGoodsWithoutAKnownSupplierIsStillCounted)
{
    execSql(QStringLiteral("update jxc_goods set ghs_sn='999999' where g_sn='10010001'"));
    addGoods(QStringLiteral("10010003"), QStringLiteral("垫片"), 0, 0, 1);
    StockTaking pd;
    const QString n = pd.newNumber(QStringLiteral("2024-03-05"));
    pd.putLine(LineTarget::NewLine, n, 0, QStringLiteral("10010001"), {0, 13, 1});
    pd.putLine(LineTarget::NewLine, n, 0, QStringLiteral("10010003"), {0, 4, 1});
    pd.save({n, QString(), QStringLiteral("2024-03-05"), QString(), QString(), 0});
    pd.checkDj(n);
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,gl_sl,ghs_sn from jxc_goodslist where gl_djh='%1' order by id").arg(n)),
              QStringLiteral("10010001|1|999999\n10010003|4|"));
    EXPECT_EQ(goods(), QStringLiteral("13|2.5"));
    EXPECT_EQ(goods("10010003"), QStringLiteral("4|0"));
}

// The book quantity is the stock when the goods was picked until the audit takes it again as
// of the count's date; counted and book keep their own columns on the lines and in the head,
// through scratch lines, pending edits and the audit alike.
TEST_F(StockKinds, CountedAndBookQuantitiesKeepTheirOwnColumns)
{
    StockTaking pd;
    const QString n = pd.newNumber(QStringLiteral("2024-03-05"));
    pd.putLine(LineTarget::NewScratch, QString(), 0, QStringLiteral("10010001"), {9, 11, 1});
    const qint64 scratch = value(QStringLiteral("select id from jxc_tempspxf")).toLongLong();
    pd.putLine(LineTarget::Scratch, QString(), scratch, QStringLiteral("10010001"), {9, 9, 1});
    receive(QStringLiteral("2024-03-02"), QStringLiteral("10010001"), 3, 2.5); // moves after picking
    pd.takeScratchLines(n);
    EXPECT_EQ(rowsText(QStringLiteral("select pd_sl,kc_sl from jxc_kcpdsp where gl_djh='%1'").arg(n)), QStringLiteral("9|12"));
    pd.save({n, QString(), QStringLiteral("2024-03-05"), QString(), QString(), 0});
    const qint64 line = value(QStringLiteral("select id from jxc_kcpdsp where gl_djh=?"), {n}).toLongLong();
    pd.putLine(LineTarget::PendingLine, n, line, QStringLiteral("10010001"), {0, 0, 1});
    EXPECT_EQ(rowsText(QStringLiteral("select pd_sl,kc_sl from jxc_kcpd where gl_djh='%1'").arg(n)), QStringLiteral("0|12"));
    // The audit posts the difference to the books of 2024-03-05, 12 + 3 = 15: all 15 go, and
    // the book columns say so.
    pd.checkDj(n);
    EXPECT_EQ(goods(), QStringLiteral("0|2.5"));
    EXPECT_EQ(rowsText(QStringLiteral("select pd_sl,kc_sl from jxc_kcpdsp where gl_djh='%1'").arg(n)), QStringLiteral("0|15"));
    EXPECT_EQ(rowsText(QStringLiteral("select pd_sl,kc_sl from jxc_kcpd where gl_djh='%1'").arg(n)), QStringLiteral("0|15"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_sl,gl_zje,gl_kc from jxc_goodslist where gl_djh='%1'").arg(n)),
              QStringLiteral("-15|-37.5|0"));
}

// Stock 12, a count of 7 entered on 03-05, then a sale of 3 dated 03-04 audited: the count
// finds 9 on the books of its date, posts −2 and leaves the 7 counted (not 12 − 3 − 5 = 4).
// Two lines of one goods count together against one book figure, kept on the first.
TEST_F(StockKinds, ACountPostsAgainstTheBooksOfItsDate)
{
    StockTaking pd;
    const QString n = count(pd, QStringLiteral("2024-03-05"), QStringLiteral("10010001"), 7);
    EXPECT_EQ(rowsText(QStringLiteral("select pd_sl,kc_sl from jxc_kcpd where gl_djh='%1'").arg(n)), QStringLiteral("7|12"));
    Sale sale;
    const QString s = sale.newNumber(QStringLiteral("2024-03-04"));
    sale.putLine(LineTarget::NewLine, s, 0, QStringLiteral("10010001"), {4, 3, 1});
    sale.save({s, QStringLiteral("100002"), QStringLiteral("2024-03-04"), QStringLiteral("12"), QString(), 0});
    sale.checkDj(s);
    EXPECT_EQ(goods(), QStringLiteral("9|2.5"));

    pd.checkDj(n);
    EXPECT_EQ(goods(), QStringLiteral("7|2.5"));
    EXPECT_EQ(rowsText(QStringLiteral("select pd_sl,kc_sl,pd_sl-kc_sl from jxc_kcpd where gl_djh='%1'").arg(n)), QStringLiteral("7|9|-2"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_sl,gl_zje,gl_kc from jxc_goodslist where gl_djh='%1'").arg(n)), QStringLiteral("-2|-5|7"));
    pd.unCheck(n);
    EXPECT_EQ(goods(), QStringLiteral("9|2.5"));

    // 7 on the shelf and 4 in the back room: 11 against the 9.
    pd.putLine(LineTarget::NewLine, n, 0, QStringLiteral("10010001"), {0, 4, 1});
    pd.checkDj(n);
    EXPECT_EQ(goods(), QStringLiteral("11|2.5"));
    EXPECT_EQ(rowsText(QStringLiteral("select pd_sl,kc_sl from jxc_kcpdsp where gl_djh='%1' order by id").arg(n)),
              QStringLiteral("7|9\n4|0"));
    EXPECT_EQ(rowsText(QStringLiteral("select pd_sl,kc_sl from jxc_kcpd where gl_djh='%1'").arg(n)), QStringLiteral("11|9"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_sl,gl_kc from jxc_goodslist where gl_djh='%1' order by id").arg(n)),
              QStringLiteral("-2|7\n4|11"));
}

// Where stock may not go below zero, a count that raised the stock is not withdrawn once the
// rise was given out: 12 counted as 20 (+8), then 15 sold the same day; taking the 8 back
// would leave 5 − 8 = −3.
TEST_F(StockKinds, ACountThatRaisedTheStockIsNotWithdrawnBelowZero)
{
    session().cs_kc = QStringLiteral("0");
    StockTaking pd;
    const QString n = count(pd, QStringLiteral("2024-03-05"), QStringLiteral("10010001"), 20);
    pd.checkDj(n);
    Sale sale;
    const QString s = sale.newNumber(QStringLiteral("2024-03-05"));
    sale.putLine(LineTarget::NewLine, s, 0, QStringLiteral("10010001"), {4, 15, 1});
    sale.save({s, QStringLiteral("100002"), QStringLiteral("2024-03-05"), QStringLiteral("60"), QString(), 0});
    sale.checkDj(s);
    EXPECT_EQ(goods(), QStringLiteral("5|2.5"));
    try {
        pd.unCheck(n);
        ADD_FAILURE() << "withdrawn";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据%1中商品“螺丝”的数量8大于库存数量5，不能取消审核！").arg(n));
    }
    EXPECT_EQ(pd.status(n), 1);
    EXPECT_EQ(goods(), QStringLiteral("5|2.5"));
    // With the sale withdrawn, the count goes back to the 12.
    sale.unCheck(s);
    pd.unCheck(n);
    EXPECT_EQ(goods(), QStringLiteral("12|2.5"));
}

TEST_F(StockKinds, ACountMayNotPrecedeLaterCountsOrMovements)
{
    StockTaking pd;
    const QString later = count(pd, QStringLiteral("2024-03-05"), QStringLiteral("10010001"), 12);
    const struct {
        const char *date;
        const char *refusal; // "" when saved
    } cases[] = {
        {"2024-03-04", "在【2024-03-04】日期之后已有盘点单，不能再次盘点！"},
        {"2024-03-05", ""}, // the same day does not block
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date);
        const QString date = QString::fromLatin1(c.date);
        const QString n = pd.newNumber(date);
        pd.putLine(LineTarget::NewLine, n, 0, QStringLiteral("10010001"), {0, 1, 1});
        try {
            pd.save({n, QString(), date, QString(), QString(), 0});
            EXPECT_STREQ(c.refusal, "");
        } catch (const SqlError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal));
            EXPECT_EQ(pd.status(n), -1);
        }
        pd.discardLines(n);
        if (pd.headerExists(n))
            pd.deleteDocument(n);
    }
    pd.deleteDocument(later);
    // A movement after the date refuses the save.
    const QString n = pd.newNumber(QStringLiteral("2024-02-28"));
    pd.putLine(LineTarget::NewLine, n, 0, QStringLiteral("10010001"), {0, 1, 1});
    try {
        pd.save({n, QString(), QStringLiteral("2024-02-28"), QString(), QString(), 0});
        ADD_FAILURE() << "saved before a movement";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("在【2024-02-28】日期之后已发生业务，不能盘点！"));
    }
}

// A count overtaken by a later movement stays pending and says it cannot be audited; a
// batch audit passes over it and audits the rest. Un-auditing after a later movement is
// refused likewise.
TEST_F(StockKinds, ACountOvertakenByAMovementStaysPending)
{
    StockTaking pd;
    const QString old = count(pd, QStringLiteral("2024-03-05"), QStringLiteral("10010001"), 11);
    receive(QStringLiteral("2024-03-06"), QStringLiteral("10010002"), 1, 1);
    const QString fresh = count(pd, QStringLiteral("2024-03-06"), QStringLiteral("10010002"), 1);
    const QString refusal = QStringLiteral("在【2024-03-05】日期之后已发生业务，不能盘点，该盘点单 %1 不能审核！").arg(old);
    try {
        pd.checkDj(old);
        ADD_FAILURE() << "audited";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.message(), refusal);
    }
    EXPECT_EQ(pd.checkAll({old, fresh}), refusal + QStringLiteral("\r\n\r\n"));
    EXPECT_EQ(pd.status(old), 0);
    EXPECT_EQ(pd.status(fresh), 1);
    EXPECT_EQ(goods(), QStringLiteral("12|2.5"));

    receive(QStringLiteral("2024-03-07"), QStringLiteral("10010002"), 1, 1);
    EXPECT_EQ(pd.unCheckAll({fresh}),
              QStringLiteral("在【2024-03-06】日期之后已发生业务，该盘点单 %1 不能撤销！\r\n\r\n").arg(fresh));
    EXPECT_THROW(pd.unCheck(fresh), SqlError);
    EXPECT_EQ(pd.status(fresh), 1);
}

// A department return adds stock: it is not held to the stock on hand, neither when its
// lines are put nor at the audit. A requisition is.
TEST_F(StockKinds, ADepartmentReturnAboveTheStockIsAccepted)
{
    session().cs_kc = QStringLiteral("0");
    DeptReturn lt;
    const QString n = lt.newNumber(QStringLiteral("2024-03-05"));
    lt.putLine(LineTarget::NewLine, n, 0, QStringLiteral("10010001"), {2, 30, 1});
    lt.save({n, QStringLiteral("100001"), QStringLiteral("2024-03-05"), QString(), QString(), 0});
    EXPECT_EQ(value(QStringLiteral("select ly_zje&'|'&de_sn from jxc_bmlyd where gl_djh=?"), {n}), QStringLiteral("-60|100001"));
    lt.checkDj(n);
    EXPECT_EQ(goods(), QStringLiteral("42|2.5"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_flag,gl_sl,gl_zje,gl_sysl,ghs_sn,ghs_name from jxc_goodslist where gl_djh='%1'").arg(n)),
              QStringLiteral("lt|-30|-60|30|100001|生产部"));

    DeptRequisition ly;
    const QString m = ly.newNumber(QStringLiteral("2024-03-06"));
    ly.putLine(LineTarget::NewLine, m, 0, QStringLiteral("10010001"), {2, 43, 1});
    ly.save({m, QStringLiteral("100001"), QStringLiteral("2024-03-06"), QString(), QString(), 0});
    EXPECT_THROW(ly.checkDj(m), SqlError);
    EXPECT_EQ(ly.status(m), 0);
}

TEST_F(StockKinds, AKitRequisitionReplacesTheLinesAtSalePrices)
{
    addGoods(QStringLiteral("20010001"), QStringLiteral("工具包"), 0, 0, 50);
    execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('20010001','10010001',2)"));
    execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('20010001','10010002',3)"));
    DeptRequisition ly;
    const QString n = ly.newNumber(QStringLiteral("2024-03-05"));
    ly.putLine(LineTarget::NewLine, n, 0, QStringLiteral("10010002"), {1, 1, 1});
    EXPECT_EQ(ly.issueKit(n, QStringLiteral("20010001"), QStringLiteral("2")), QStringLiteral("工具包：【数量：2】  配料领用出库。"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,ly_sl,ly_dj,ly_zje,ly_flag from jxc_bmlysp where gl_djh='%1' order by id").arg(n)),
              QStringLiteral("10010001|4|2|8|1\n10010002|6|1.5|9|1"));
}

// The production counter grows on each audit and is not taken back.
TEST_F(StockKinds, ProductionCountsStayAfterTheUnaudit)
{
    ProductionReceipt sc;
    const QString n = sc.newNumber(QStringLiteral("2024-03-05"));
    sc.putLine(LineTarget::NewLine, n, 0, QStringLiteral("10010001"), {5, 10, 1});
    sc.save({n, QStringLiteral("100001"), QStringLiteral("2024-03-05"), QString(), QString(), 0});
    EXPECT_EQ(rowsText(QStringLiteral("select sc_yfje,sc_sfje,sc_flag from jxc_scrkd where gl_djh='%1'").arg(n)), QStringLiteral("50|50|1"));
    EXPECT_EQ(value(QStringLiteral("select sc_flag from jxc_scrksp where gl_djh=?"), {n}), QStringLiteral("1"));
    sc.checkDj(n);
    EXPECT_EQ(value(QStringLiteral("select g_kc&'|'&g_pjjj&'|'&g_jgpl from jxc_goods where g_sn='10010001'")), QStringLiteral("22|2.5|1"));
    sc.unCheck(n);
    EXPECT_EQ(value(QStringLiteral("select g_kc&'|'&g_pjjj&'|'&g_jgpl from jxc_goods where g_sn='10010001'")), QStringLiteral("12|2.5|1"));
}

// The stock views: a class takes its sub-classes along and no other class; a stock equal to
// the minimum is no alarm, one less is; a goods with minimum 0 and negative stock is one.
TEST_F(StockKinds, StockQueryAndAlarmDrawTheLineAtTheMinimum)
{
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_sn,gc_pid,gc_cid) values ('五金','1000',1,2)"));
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_sn,gc_pid,gc_cid) values ('手动工具','1000001',2,3)"));
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_sn,gc_pid,gc_cid) values ('电子','1001',1,4)"));
    addGoods(QStringLiteral("10010003"), QStringLiteral("扳手"), 0, 0, 1);
    addGoods(QStringLiteral("10010004"), QStringLiteral("电阻"), 0, 0, 1);
    execSql(QStringLiteral("update jxc_goods set gc_sn='1000001' where g_sn='10010003'"));
    execSql(QStringLiteral("update jxc_goods set gc_sn='1001',g_kc=-1,g_zdkc=0 where g_sn='10010004'"));
    execSql(QStringLiteral("update jxc_goods set g_zdkc=12 where g_sn='10010001'")); // 12 in stock

    const auto codes = [](Recordset rs) {
        QStringList out;
        for (rs.first(); !rs.eof(); rs.next())
            out << rs.text(QStringLiteral("g_sn"));
        return out.join(u',');
    };
    EXPECT_EQ(codes(stockviews::stock(QStringLiteral("1000"), QString())), QStringLiteral("10010001,10010002,10010003"));
    EXPECT_EQ(codes(stockviews::stock(QStringLiteral("1001"), QString())), QStringLiteral("10010004"));
    EXPECT_EQ(codes(stockviews::stock(QString(), QStringLiteral("扳"))), QStringLiteral("10010003"));
    EXPECT_EQ(codes(stockviews::alarms(QString())), QStringLiteral("10010004"));
    EXPECT_FALSE(stockviews::belowMinimum(12, 12));
    execSql(QStringLiteral("update jxc_goods set g_zdkc=12.5 where g_sn='10010001'"));
    EXPECT_EQ(codes(stockviews::alarms(QString())), QStringLiteral("10010004,10010001"));
    EXPECT_TRUE(stockviews::belowMinimum(12, 12.5));
}

// 手动工具 (1000001) moved below 电子 counts there and no longer under 五金; the keys of the
// stock query and the alarm are text as typed.
TEST_F(StockKinds, StockQueryFollowsTheTreeAndTakesKeysAsTyped)
{
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_sn,gc_pid,gc_cid) values ('五金','1000',1,2)"));
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_sn,gc_pid,gc_cid) values ('手动工具','1000001',2,3)"));
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_sn,gc_pid,gc_cid) values ('电子','1001',1,4)"));
    addGoods(QStringLiteral("10010003"), QStringLiteral("扳手8_10"), 0, 0, 1);
    addGoods(QStringLiteral("10010004"), QStringLiteral("电阻8k10"), 0, 0, 1);
    execSql(QStringLiteral("update jxc_goods set gc_sn='1000001' where g_sn='10010003'"));
    execSql(QStringLiteral("update jxc_goods set gc_sn='1001',g_kc=-1,g_zdkc=0 where g_sn='10010004'"));
    execSql(QStringLiteral("update jxc_goodsclass set gc_pid=4 where gc_cid=3"));

    const auto codes = [](Recordset rs) {
        QStringList out;
        for (rs.first(); !rs.eof(); rs.next())
            out << rs.text(QStringLiteral("g_sn"));
        return out.join(u',');
    };
    EXPECT_EQ(codes(stockviews::stock(QStringLiteral("1000"), QString())), QStringLiteral("10010001,10010002"));
    EXPECT_EQ(codes(stockviews::stock(QStringLiteral("1001"), QString())), QStringLiteral("10010003,10010004"));
    EXPECT_EQ(codes(stockviews::stock(QStringLiteral("1000001"), QString())), QStringLiteral("10010003"));
    EXPECT_EQ(codes(stockviews::stock(QString(), QStringLiteral("8_1"))), QStringLiteral("10010003")); // like took 8k1 too
    EXPECT_EQ(codes(stockviews::stock(QString(), QStringLiteral("%"))), QString());
    EXPECT_EQ(codes(stockviews::alarms(QStringLiteral("8k10"))), QStringLiteral("10010004"));
    EXPECT_EQ(codes(stockviews::alarms(QStringLiteral("8_10"))), QString()); // 扳手 is not below its minimum
}

// The kind filter of the movement detail; no kind shows every movement, stock-takings too.
TEST_F(StockKinds, MovementDetailShowsEveryKindWithoutAFilter)
{
    StockTaking pd;
    pd.checkDj(count(pd, QStringLiteral("2024-03-05"), QStringLiteral("10010001"), 11));
    const auto flags = [](Recordset rs) {
        QStringList out;
        for (rs.first(); !rs.eof(); rs.next())
            out << rs.text(QStringLiteral("gl_flag")) + u':' + rs.text(QStringLiteral("gl_sl"));
        return out.join(u',');
    };
    EXPECT_EQ(flags(stockviews::movements(QStringLiteral("10010001"), QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QString())),
              QStringLiteral("pd:-1,cj:12"));
    EXPECT_EQ(flags(stockviews::movements(QStringLiteral("10010001"), QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"),
                                          QStringLiteral("cj"))),
              QStringLiteral("cj:12"));
    EXPECT_EQ(flags(stockviews::movements(QStringLiteral("10010001"), QStringLiteral("2024-03-02"), QStringLiteral("2024-03-04"), QString())),
              QString());
}

// The detail window reads its rows a few at a time; the quantity's total under one kind is
// one statement of the engine over every row of the range (the receipt of 12; the count's
// -1 is another kind).
TEST_F(StockKinds, MovementDetailTotalsComeFromTheEngine)
{
    StockTaking pd;
    pd.checkDj(count(pd, QStringLiteral("2024-03-05"), QStringLiteral("10010001"), 11));
    for (const auto &[kind, expected] : {std::pair{"cj", "1|12"}, {"pd", "1|-1"}, {"xs", "0|"}}) {
        const BoundSql b = stockviews::movementsSql(QStringLiteral("10010001"), QStringLiteral("2024-03-01"),
                                                    QStringLiteral("2024-03-31"), QString::fromLatin1(kind));
        const Recordset t = F_DataModule->ADOConn.query(BackgroundQuery::totalsStatement(b.sql, {QStringLiteral("gl_sl")}), b.params);
        ASSERT_EQ(t.recordCount(), 1);
        EXPECT_EQ(t.cellText(0, 0) + u'|' + t.cellText(0, 1), QString::fromLatin1(expected)) << kind;
    }
}

} // namespace
