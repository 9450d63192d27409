#include "doc_fixture.h"
#include "support/engine_sql.h"

#include "db/number_text.h"
#include "common/session_context.h"
#include "inbound/purchase_receipt.h"
#include "outbound/sale.h"

#include <QDate>

using namespace jxc;

namespace {

class Receipt : public test::DocFixture
{
protected:
    // A pending receipt of the given lines (goods, qty, price) for supplier 100002.
    QString pending(const QString &date, const std::vector<std::tuple<QString, double, double>> &lines, double paid,
                    int mode)
    {
        const QString number = flow.newNumber(date);
        for (const auto &[goods, qty, price] : lines)
            execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,?,?,?,?,'admin')"),
                    {number, price, qty, qty * price, goods});
        DocHeaderInput in;
        in.number = number;
        in.partner = QStringLiteral("100002");
        in.date = date;
        in.paid = numberText(paid);
        in.mode = mode;
        flow.save(in);
        return number;
    }
    QString balance() { return value(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100002'")); }

    PurchaseReceipt flow;
};

TEST_F(Receipt, NumbersFollowTheDayAndSkipLinesLeftBehind)
{
    EXPECT_EQ(flow.newNumber(QStringLiteral("2013-05-21")), QStringLiteral("CJ130521010001"));
    pending(QStringLiteral("2013-05-21"), {{QStringLiteral("10010001"), 1, 1}}, 1, 0);
    EXPECT_EQ(flow.newNumber(QStringLiteral("2013-05-21")), QStringLiteral("CJ130521010002"));
    // Lines of a number that never got its header do not join the next document.
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn,jh_sl) values ('CJ130521010002','10010001',1)"));
    EXPECT_EQ(flow.newNumber(QStringLiteral("2013-05-21")), QStringLiteral("CJ130521010003"));
    flow.discardLines(QStringLiteral("CJ130521010002"));
    EXPECT_EQ(flow.newNumber(QStringLiteral("2013-05-21")), QStringLiteral("CJ130521010002"));
}

// Two desks enter receipts at once: each keeps its lines under a draft key of its own, which
// is no number and no other desk's key. The number is drawn at the save, with the date
// saved; each document carries its own lines only.
TEST_F(Receipt, LinesWaitUnderDraftKeysAndTheSaveDrawsTheNumber)
{
    const QString a = flow.draftKey();
    const QString b = flow.draftKey();
    EXPECT_NE(a, b);
    for (const QString &key : {a, b}) {
        EXPECT_EQ(key.size(), 16);
        EXPECT_TRUE(key.startsWith(QStringLiteral("CJ#"))) << key.toStdString();
        EXPECT_TRUE(flow.isDraftKey(key));
    }
    EXPECT_FALSE(flow.isDraftKey(QStringLiteral("CJ130521010001")));
    // Both windows show the same next number: nothing is reserved by showing it.
    EXPECT_EQ(flow.shownNumber(QStringLiteral("2013-05-21")), QStringLiteral("CJ130521010001"));

    flow.putLine(LineTarget::NewLine, a, 0, QStringLiteral("10010001"), {2, 3, 1});
    flow.putLine(LineTarget::NewLine, b, 0, QStringLiteral("10010002"), {1.5, 4, 1});
    flow.putLine(LineTarget::NewLine, a, 0, QStringLiteral("10010002"), {1.5, 2, 1});
    // A date change leaves a draft where it is: its number comes with the save.
    EXPECT_EQ(flow.renumber(a, QStringLiteral("2013-05-22")), a);

    // b saved first takes the first number of its day; a the next; the keys are empty after.
    EXPECT_EQ(flow.save({b, QStringLiteral("100002"), QStringLiteral("2013-05-21"), QStringLiteral("6"), QString(), 0}),
              QStringLiteral("CJ130521010001"));
    EXPECT_EQ(flow.save({a, QStringLiteral("100001"), QStringLiteral("2013-05-21"), QStringLiteral("9"), QString(), 0}),
              QStringLiteral("CJ130521010002"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_djh,ghs_sn,j_yfje from jxc_jhd order by gl_djh")),
              QStringLiteral("CJ130521010001|100002|6\nCJ130521010002|100001|9"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_djh,g_sn,jh_sl from jxc_jhsp order by gl_djh,id")),
              QStringLiteral("CJ130521010001|10010002|4\nCJ130521010002|10010001|3\nCJ130521010002|10010002|2"));
    EXPECT_EQ(value(QStringLiteral("select top 1 log_note from jxc_log order by id desc")),
              QStringLiteral("增加未审核进货单CJ130521010002，共2种商品"));
    EXPECT_EQ(flow.shownNumber(QStringLiteral("2013-05-21")), QStringLiteral("CJ130521010003"));
    // A draft without lines is refused like any empty document.
    try {
        flow.save({flow.draftKey(), QStringLiteral("100002"), QStringLiteral("2013-05-21"), QStringLiteral("0"), QString(), 0});
        ADD_FAILURE() << "an empty draft was saved";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据中没有业务发生，不能保存！"));
    }
}

TEST_F(Receipt, SettlementModesOnThePayableSide)
{
    const struct {
        int mode;
        double paid;
        const char *header;   // yfje|sfje|yhje after audit
        const char *ledger;   // k_yfje|k_sfje
        const char *balance;
    } cases[] = {
        {0, 800, "800|800|200", "800|800", "0"},
        {0, 1200, "1200|1200|-200", "1200|1200", "0"},
        {1, 800, "1000|800|0", "1000|800", "200"},
        {1, 1200, "1000|1200|0", "1000|1200", "-200"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode * 10000 + c.paid);
        execSql(QStringLiteral("delete from jxc_ysyfk"));
        const QString n = pending(QStringLiteral("2024-03-01"), {{QStringLiteral("10010001"), 100, 10}}, c.paid, c.mode);
        flow.checkDj(n);
        EXPECT_EQ(rowsText(QStringLiteral("select j_yfje,j_sfje,j_yhje from jxc_jhd where gl_djh='%1'").arg(n)),
                  QString::fromLatin1(c.header));
        EXPECT_EQ(rowsText(QStringLiteral("select k_yfje,k_sfje from jxc_ysyfk where gl_djh='%1'").arg(n)),
                  QString::fromLatin1(c.ledger));
        EXPECT_EQ(balance(), QString::fromLatin1(c.balance));
    }
}

TEST_F(Receipt, AuditPostsStockAverageAndLog)
{
    execSql(QStringLiteral("update jxc_goods set g_kc=10,g_pjjj=3 where g_sn='10010001'"));
    test::logUpdates(F_DataModule->ADOConn, QStringLiteral("pj_log"), QStringLiteral("jxc_goods"), QStringLiteral("g_pjjj"), true);
    const QString n = pending(QStringLiteral("2024-03-01"), {{QStringLiteral("10010001"), 5, 4}}, 20, 0);
    flow.checkDj(n);
    // round((10*3+20)/15+0.0005,2) first, then the ledger's own figures
    EXPECT_EQ(value(QStringLiteral("select v from pj_log order by n")), QStringLiteral("3.33"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_flag,gl_sl,gl_kc,gl_pjjj,gl_kczje,ghs_name,gl_checker from jxc_goodslist")),
              QStringLiteral("cj|5|5|4|20|宏达五金|admin"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_kc,g_pjjj,g_cgpl,g_scjj,ghs_sn from jxc_goods where g_sn='10010001'")),
              QStringLiteral("5|4|1|4|100002"));
    EXPECT_EQ(value(QStringLiteral("select log_note from jxc_log order by id desc")),
              QStringLiteral("进货单%1通过审核，共1种商品").arg(n));
    EXPECT_EQ(value(QStringLiteral("select j_status from jxc_jhd")), QStringLiteral("1"));
}

TEST_F(Receipt, NegativeStockBroughtToZeroTakesTheLinePrice)
{
    execSql(QStringLiteral("update jxc_goods set g_kc=-5,g_pjjj=2 where g_sn='10010002'"));
    test::logUpdates(F_DataModule->ADOConn, QStringLiteral("pj_log"), QStringLiteral("jxc_goods"), QStringLiteral("g_pjjj"), true);
    flow.checkDj(pending(QStringLiteral("2024-03-01"), {{QStringLiteral("10010002"), 5, 7.5}}, 37.5, 0));
    EXPECT_EQ(value(QStringLiteral("select v from pj_log order by n")), QStringLiteral("7.5"));
}

// Un-audit undoes the settlement as well as the posting: 1000 owed on the lines, 800 paid in
// mode 0 left 800 owed and 200 discount; withdrawn, 1000 is owed again and the discount is
// gone, so a second audit settles the whole amount again, in either mode.
TEST_F(Receipt, UnauditReversesThePostingAndTheSettlement)
{
    const QString n = pending(QStringLiteral("2024-03-01"), {{QStringLiteral("10010001"), 100, 10}}, 800, 0);
    flow.checkDj(n);
    EXPECT_EQ(rowsText(QStringLiteral("select j_yfje,j_sfje,j_yhje from jxc_jhd")), QStringLiteral("800|800|200"));
    flow.unCheck(n);
    EXPECT_EQ(rowsText(QStringLiteral("select j_status,j_checker,j_chkrq,j_yfje,j_sfje,j_yhje from jxc_jhd")),
              QStringLiteral("0|||1000|800|0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_ysyfk")), QStringLiteral("0"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_kc,g_cgpl from jxc_goods where g_sn='10010001'")), QStringLiteral("0|0"));
    EXPECT_EQ(value(QStringLiteral("select log_note from jxc_log order by id desc")), QStringLiteral("取消审核采购入库单：") + n);
    // audited again in mode 0: the same 200 discount as the first time
    flow.checkDj(n);
    EXPECT_EQ(rowsText(QStringLiteral("select j_yfje,j_sfje,j_yhje from jxc_jhd")), QStringLiteral("800|800|200"));
    EXPECT_THROW(flow.checkDj(n), SqlError) << "an audited document is not posted twice";
    // and once more in mode 1 with nothing paid: all 1000 is owed to the supplier
    flow.unCheck(n);
    AuditInput in;
    in.paid = QStringLiteral("0");
    in.mode = 1;
    flow.checkWithDialog(n, in);
    EXPECT_EQ(rowsText(QStringLiteral("select j_yfje,j_sfje,j_yhje,j_jsfs from jxc_jhd")), QStringLiteral("1000|0|0|1"));
    EXPECT_EQ(rowsText(QStringLiteral("select k_yfje,k_sfje,k_ljje from jxc_ysyfk")), QStringLiteral("1000|0|1000"));
    EXPECT_EQ(balance(), QStringLiteral("1000"));
}

// Where stock may not go below zero, a receipt whose goods have since been given out cannot
// be withdrawn: received 10 on 03-01, sold 8 on 03-05, received 10 more on 03-10. Today's 12
// would bear it, but from 03-05 to 03-10 the stock would be 2 − 10 = −8.
TEST_F(Receipt, UnauditRefusedWhereTheLedgerWouldGoBelowZero)
{
    session().cs_kc = QStringLiteral("0");
    const QString first = pending(QStringLiteral("2024-03-01"), {{QStringLiteral("10010001"), 10, 3}}, 30, 0);
    flow.checkDj(first);
    Sale sale;
    const QString s = sale.newNumber(QStringLiteral("2024-03-05"));
    sale.putLine(LineTarget::NewLine, s, 0, QStringLiteral("10010001"), {5, 8, 1});
    sale.save({s, QStringLiteral("100002"), QStringLiteral("2024-03-05"), QStringLiteral("40"), QString(), 0});
    sale.checkDj(s);
    // Received 10, sold 8: the receipt alone cannot go.
    try {
        flow.unCheck(first);
        ADD_FAILURE() << "withdrawn";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据%1中商品“螺丝”的数量10大于库存数量2，不能取消审核！").arg(first));
    }
    flow.checkDj(pending(QStringLiteral("2024-03-10"), {{QStringLiteral("10010001"), 10, 3}}, 30, 0));
    const auto snapshot = [] {
        return rowsText(QStringLiteral("select gl_djh,gl_sl,gl_kc from jxc_goodslist order by id")) + u'#'
            + rowsText(QStringLiteral("select j_status,j_yfje,j_sfje,j_yhje from jxc_jhd order by id")) + u'#'
            + rowsText(QStringLiteral("select count(*) from jxc_ysyfk")) + u'#'
            + rowsText(QStringLiteral("select g_kc,g_cgpl from jxc_goods where g_sn='10010001'"));
    };
    const QString before = snapshot();
    EXPECT_EQ(rowsText(QStringLiteral("select g_kc from jxc_goods where g_sn='10010001'")), QStringLiteral("12"));
    try {
        flow.unCheck(first);
        ADD_FAILURE() << "withdrawn";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据%1中商品“螺丝”的数量10大于库存数量2，不能取消审核！").arg(first));
    }
    EXPECT_THROW(flow.unCheckAll({first}), SqlError) << "a batch is withdrawn whole or not at all";
    EXPECT_EQ(snapshot(), before);
    // Allowed below zero, it goes: −8 after the sale, 2 after the second receipt.
    session().cs_kc = QStringLiteral("1");
    flow.unCheck(first);
    EXPECT_EQ(rowsText(QStringLiteral("select gl_sl,gl_kc from jxc_goodslist order by gl_kdrq,id")), QStringLiteral("8|-8\n10|2"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_kc from jxc_goods where g_sn='10010001'")), QStringLiteral("2"));
    session().cs_kc = QStringLiteral("0");
}

TEST_F(Receipt, PendingDocumentsFollowTheirLines)
{
    const QString n = pending(QStringLiteral("2024-03-01"),
                              {{QStringLiteral("10010001"), 2, 10}, {QStringLiteral("10010002"), 3, 1}}, 5, 1);
    const qint64 first = value(QStringLiteral("select min(id) from jxc_jhsp")).toLongLong();
    flow.deleteLine(n, first);
    EXPECT_EQ(rowsText(QStringLiteral("select j_yfje,j_sfje from jxc_jhd")), QStringLiteral("3|5")) << "paid stays";
    flow.deleteLine(n, first + 1);
    EXPECT_FALSE(flow.headerExists(n)) << "the last line takes the header";
}

TEST_F(Receipt, DateChangeMovesTheLines)
{
    const QString n = flow.newNumber(QStringLiteral("2024-03-01"));
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn,jh_sl,jh_dj,jh_zje) values (?,'10010001',1,1,1)"), {n});
    const QString moved = flow.renumber(n, QStringLiteral("2024-02-28"));
    EXPECT_EQ(moved, QStringLiteral("CJ240228010001"));
    EXPECT_EQ(flow.lineCount(moved), 1);
    EXPECT_EQ(flow.lineCount(n), 0);
}

TEST_F(Receipt, BulkAuditInListOrder)
{
    const QString a = pending(QStringLiteral("2024-03-01"), {{QStringLiteral("10010001"), 1, 1}}, 1, 0);
    const QString b = pending(QStringLiteral("2024-03-02"), {{QStringLiteral("10010001"), 1, 1}}, 1, 0);
    flow.checkAll({b, a});
    EXPECT_EQ(rowsText(QStringLiteral("select log_note from jxc_log where log_note like '进货单%' order by id")),
              QStringLiteral("进货单%1通过审核，共1种商品\n进货单%2通过审核，共1种商品").arg(b, a));
}

TEST_F(Receipt, AFailedAuditLeavesNoTrace)
{
    const QString n = pending(QStringLiteral("2024-03-01"), {{QStringLiteral("10010001"), 4, 2.5}}, 10, 1);
    auto snapshot = [this] {
        return rowsText(QStringLiteral("select j_status,j_yfje,j_sfje,j_checker from jxc_jhd")) + u'#'
            + rowsText(QStringLiteral("select count(*) from jxc_goodslist")) + u'#'
            + rowsText(QStringLiteral("select count(*) from jxc_ysyfk")) + u'#'
            + rowsText(QStringLiteral("select g_kc,g_pjjj,g_cgpl,ghs_sn from jxc_goods order by id")) + u'#'
            + rowsText(QStringLiteral("select ghs_lwje from jxc_ghsxx order by id"));
    };
    const QString before = snapshot();
    // The log is the last step: fail there.
    test::refuseWrites(F_DataModule->ADOConn, QStringLiteral("no_log"), QStringLiteral("jxc_log"), QStringLiteral("INSERT"),
                       QStringLiteral("log full"));
    EXPECT_THROW(flow.checkDj(n), SqlError);
    EXPECT_EQ(snapshot(), before);
    EXPECT_THROW(flow.checkAll({n}), SqlError);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Receipt, ALineWhoseGoodsIsGoneIsNotAudited)
{
    const QString n = pending(QStringLiteral("2024-03-01"),
                              {{QStringLiteral("10010001"), 1, 1}, {QStringLiteral("10019999"), 1, 1}}, 2, 0);
    EXPECT_THROW(flow.checkDj(n), SqlError);
    EXPECT_EQ(value(QStringLiteral("select j_status from jxc_jhd")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist")), QStringLiteral("0"));
}

TEST_F(Receipt, AuditDialogTakesItsOwnPaidModeAndNote)
{
    const QString n = pending(QStringLiteral("2024-03-01"), {{QStringLiteral("10010001"), 10, 10}}, 100, 0);
    AuditInput in;
    in.paid = QStringLiteral("60");
    in.mode = 1;
    in.note = QStringLiteral("  部分付款'x  "); // stored as typed, trimmed
    flow.checkWithDialog(n, in);
    EXPECT_EQ(rowsText(QStringLiteral("select j_yfje,j_sfje,j_yhje,j_jsfs,j_note from jxc_jhd")),
              QStringLiteral("100|60|0|1|部分付款'x"));
    EXPECT_EQ(rowsText(QStringLiteral("select k_djtxt,k_note,k_ljje from jxc_ysyfk")), QStringLiteral("采购进货单审核|部分付款'x|40"));
    EXPECT_EQ(value(QStringLiteral("select gl_note from jxc_goodslist")), QStringLiteral("部分付款'x"));
    // The receipt names no text of its own for the dialog: the audit's text is logged.
    EXPECT_EQ(value(QStringLiteral("select log_note from jxc_log order by id desc")),
              QStringLiteral("进货单%1通过审核，共1种商品").arg(n));
}

} // namespace
