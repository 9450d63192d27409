/*
 * Checks how a sale line is accepted and how the three sale dialogs behave against the fixture's
 * database. The checks come first: acceptSaleLine runs over a table of cases. Then comes the line
 * dialog in its new-scratch, entry-line and scratch modes, then the kit dialog with issueKitLines,
 * and last the audit dialog. Each dialog test scripts answers in the fixture's
 * RecordingMessageService, then presses F5 or btnOK. It then compares the messages shown, the
 * dialog result and the rows written. SaleDialogs gives goods 10010001 a stock of 10, an average
 * cost of 8 and a price of 10, and KitIssue builds on that.
 */
#include "sale_ui_fixture.h"

#include "support/widget_lookup.h"
#include "db/number_text.h"
#include "outbound/sale.h"
#include "outbound/ui/spxs_check.h"
#include "outbound/ui/spxs_clsele.h"
#include "outbound/ui/spxs_sele.h"
#include "ui/data_grid.h"
#include "ui/number_edit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace jxc;
using jxc::test::child;

namespace {

// These are the two questions acceptSaleLine may ask. The cases below show that answering No to
// either one refuses the line.
const QString kBelowCost = QStringLiteral("打折后售价小于进价，继续销售吗?");
const QString kNegative = QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?");

// For the below-cost question the discounted price is price times rate: 10 x 0.8 = 8 equals the
// cost 8 and is asked, while 10 x 0.81 = 8.1 is not. For the stock question, quantity 6 against
// stock 5 is asked, but 5 against 5 is not.
TEST(SaleLineChecks, OrderOfRefusalsAndQuestions)
{
    const QString badRate = QStringLiteral("打折率错误，重新输入！");
    const QString badQty = QStringLiteral("数量不能为0或负数，重新输入！");
    // Answers are the scripted replies in the order the questions come, and shown is the exact
    // list of texts expected.
    const struct {
        SaleLineValues v;
        double stock, cost;
        QList<MsgAnswer> answers;
        QStringList shown;
        bool accepted;
    } cases[] = {
        {{10, 1, 2}, 5, 8, {}, {}, true},
        {{10, 0, 2}, 5, 8, {}, {badRate}, false},
        {{10, -1, 0}, 5, 8, {}, {badRate}, false}, // the rate is checked first
        {{10, 1, 0}, 5, 8, {}, {badQty}, false},
        {{10, 1, -2}, 5, 8, {}, {badQty}, false},
        {{10, 0.8, 2}, 5, 8, {MsgAnswer::No}, {kBelowCost}, false}, // equal to the cost counts as below
        {{10, 0.8, 2}, 5, 8, {MsgAnswer::Yes}, {kBelowCost}, true},
        {{10, 0.81, 2}, 5, 8, {}, {}, true},
        {{10, 1, 6}, 5, 8, {MsgAnswer::No}, {kNegative}, false},
        {{10, 1, 5}, 5, 8, {}, {}, true}, // the whole stock may go
        {{10, 0.5, 6}, 5, 8, {MsgAnswer::No}, {kBelowCost}, false}, // No stops before the stock question
        {{10, 0.5, 6}, 5, 8, {MsgAnswer::Yes, MsgAnswer::No}, {kBelowCost, kNegative}, false},
        {{10, 0.5, 6}, 5, 8, {MsgAnswer::Yes, MsgAnswer::Yes}, {kBelowCost, kNegative}, true},
    };
    for (const auto &c : cases) {
        // Each case gets its own service, so one case's messages never reach the next. The service
        // is unset before it goes out of scope at the end of the iteration.
        RecordingMessageService msgs;
        msgs.answers = c.answers;
        MessageService::setInstance(&msgs);
        const bool ok = acceptSaleLine(c.v, c.stock, c.cost);
        MessageService::setInstance(nullptr);
        EXPECT_EQ(ok, c.accepted) << c.v.price << "x" << c.v.rate << "x" << c.v.qty;
        EXPECT_EQ(msgs.messages, c.shown) << c.v.price << "x" << c.v.rate << "x" << c.v.qty;
    }
}

// A Sale is shared by the dialogs of each test, and goods 10010001 is priced so that discounts can
// fall below its cost of 8.
class SaleDialogs : public test::SaleUiFixture
{
protected:
    void SetUp() override
    {
        SaleUiFixture::SetUp();
        // 10 in stock at an average cost of 8, preset sale price 10.
        execSql(QStringLiteral("update jxc_goods set g_kc=10,g_pjjj=8,g_sj=10 where g_sn='10010001'"));
    }
    // Presses the named button with a real mouse click, so the dialog's own click handling runs
    // rather than a direct slot call.
    static void click(QWidget *w, const char *name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }

    Sale sale;
};

// Worked numbers: the rate 0.75 on price 10 gives 7.5, and 7.5 x 3 gives 22.5. Since 7.5 is below
// the cost of 8, F5 asks first. No leaves the dialog rejected with no scratch row, and Yes writes
// one row for admin with an empty t_ph.
TEST_F(SaleDialogs, LineDialogDiscountAndBelowCostQuestion)
{
    TF_Spxs_Sele dlg(sale);
    dlg.setTarget(LineTarget::NewScratch, QStringLiteral("10010001"));
    dlg.activate();
    EXPECT_DOUBLE_EQ(dlg.stockShown(), 10);
    EXPECT_TRUE(child<QLabel>(&dlg, "lInfo")->text().contains(QStringLiteral("当前库存：10")));
    EXPECT_DOUBLE_EQ(dlg.priceEdit()->value(), 10);
    EXPECT_EQ(child<QLineEdit>(&dlg, "tdzl")->text(), QStringLiteral("1"));
    child<QLineEdit>(&dlg, "tdzl")->setText(QStringLiteral("0.75"));
    child<QLineEdit>(&dlg, "tsl")->setText(QStringLiteral("3"));
    EXPECT_EQ(child<QLabel>(&dlg, "lZhdj")->text(), QStringLiteral("7.5"));
    EXPECT_EQ(child<QLabel>(&dlg, "lZj")->text(), QStringLiteral("22.5"));

    msgs.answers = {MsgAnswer::No};
    QTest::keyClick(&dlg, Qt::Key_F5);
    EXPECT_EQ(msgs.messages, QStringList{kBelowCost});
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("0"));

    msgs.answers = {MsgAnswer::Yes};
    click(&dlg, "btnOK");
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,ts_dj,ts_dzl,ts_sl,ts_zje,a_name,t_ph from jxc_tempspxf")),
              QStringLiteral("10010001|10|0.75|3|22.5|admin|"));
}

// Each refusal keeps the dialog open, so the next entry is tried on the same dialog. These are a
// zero rate, then a zero quantity, then 11 against a stock of 10, answered No.
TEST_F(SaleDialogs, LineDialogRefusalsKeepTheDialogOpen)
{
    TF_Spxs_Sele dlg(sale);
    dlg.setTarget(LineTarget::NewScratch, QStringLiteral("10010001"));
    dlg.activate();
    child<QLineEdit>(&dlg, "tdzl")->setText(QStringLiteral("0"));
    click(&dlg, "btnOK");
    child<QLineEdit>(&dlg, "tdzl")->setText(QStringLiteral("1"));
    child<QLineEdit>(&dlg, "tsl")->setText(QStringLiteral("0"));
    click(&dlg, "btnOK");
    child<QLineEdit>(&dlg, "tsl")->setText(QStringLiteral("11"));
    msgs.answers = {MsgAnswer::No};
    click(&dlg, "btnOK");
    EXPECT_EQ(msgs.messages, (QStringList{QStringLiteral("打折率错误，重新输入！"),
                                          QStringLiteral("数量不能为0或负数，重新输入！"), kNegative}));
    EXPECT_NE(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("0"));
}

// With cs_xsdj 1, the earlier line's 12.5 becomes the default for 10010001. 10010002 has no
// earlier line and gets 1.5. With cs_xsdj 0, the preset g_sj of 10 is used even though a line
// exists.
TEST_F(SaleDialogs, LineDialogDefaultsAndModifyModes)
{
    // An earlier sale line of the goods, to anyone: its price is the default with cs_xsdj 1.
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje) values ('XS0001','10010001',12.5,1,1,12.5)"));
    const qint64 line = value(QStringLiteral("select id from jxc_lsxssp")).toLongLong();
    TF_Spxs_Sele dlg(sale);
    const struct {
        const char *xsdj;
        const char *goods;
        double price;
    } defaults[] = {{"1", "10010001", 12.5}, {"1", "10010002", 1.5}, {"0", "10010001", 10}};
    // One dialog is retargeted each time, so activate has to reload its fields from the new
    // target.
    for (const auto &d : defaults) {
        session().cs_xsdj = QString::fromLatin1(d.xsdj);
        dlg.setTarget(LineTarget::NewScratch, QString::fromLatin1(d.goods));
        dlg.activate();
        EXPECT_DOUBLE_EQ(dlg.priceEdit()->value(), d.price) << d.xsdj << " " << d.goods;
    }

    // Modifying a line starts from the line, rate included, and writes back to it.
    execSql(QStringLiteral("update jxc_lsxssp set ls_dzl=0.9"));
    // In EntryLine mode the target is the goods, the document number and the line id. The price
    // 12.5 at 0.9 is 11.25, above the cost, and quantity 2 is within stock, so no question comes.
    // The total is 11.25 x 2 = 22.5, written back into that same line.
    dlg.setTarget(LineTarget::EntryLine, QStringLiteral("10010001"), QStringLiteral("XS0001"), line);
    dlg.activate();
    EXPECT_DOUBLE_EQ(dlg.priceEdit()->value(), 12.5);
    EXPECT_EQ(child<QLineEdit>(&dlg, "tdzl")->text(), QStringLiteral("0.9"));
    child<QLineEdit>(&dlg, "tsl")->setText(QStringLiteral("2"));
    click(&dlg, "btnOK");
    EXPECT_EQ(msgs.messages, QStringList());
    EXPECT_EQ(rowsText(QStringLiteral("select ls_dj,ls_dzl,ls_sl,ls_zje from jxc_lsxssp")), QStringLiteral("12.5|0.9|2|22.5"));

    execSql(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_dzl,ts_sl,ts_zje,a_name) values ('10010002',3,1,4,12,'admin')"));
    const qint64 scratch = value(QStringLiteral("select id from jxc_tempspxf")).toLongLong();
    // In Scratch mode the target is only the scratch row id. The total becomes 3 x 1 x 5 = 15, and
    // the negative-stock question comes because 10010002 has nothing in stock.
    dlg.setTarget(LineTarget::Scratch, QStringLiteral("10010002"), {}, scratch);
    dlg.activate();
    EXPECT_DOUBLE_EQ(dlg.qtyEdit()->value(), 4);
    child<QLineEdit>(&dlg, "tsl")->setText(QStringLiteral("5"));
    msgs.answers = {MsgAnswer::Yes}; // stock 0 < 5
    click(&dlg, "btnOK");
    EXPECT_EQ(msgs.messages, QStringList{kNegative});
    EXPECT_EQ(rowsText(QStringLiteral("select ts_dj,ts_dzl,ts_sl,ts_zje from jxc_tempspxf")), QStringLiteral("3|1|5|15"));
}

// The kit 10020001 is marked with g_tssp=1 and has two jxc_plxx component rows. A numbered sale
// already holds one 10010001 line at 9, which lets the tests see that line get replaced.
class KitIssue : public SaleDialogs
{
protected:
    void SetUp() override
    {
        SaleDialogs::SetUp();
        // Kit 工具箱 = 2 x 螺丝 (10 in stock) + 1 x 螺母 (none in stock).
        addGoods(QStringLiteral("10020001"), QStringLiteral("工具箱"), 3, 0, 50);
        execSql(QStringLiteral("update jxc_goods set g_tssp=1 where g_sn='10020001'"));
        execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('10020001','10010001',2)"));
        execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('10020001','10010002',1)"));
        number = sale.newNumber(QStringLiteral("2024-03-10"));
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje) values (?,'10010001',9,1,1,9)"),
                {number});
    }
    // Gives that sale's lines in insertion order, so the expected text can list them line by line.
    QString lines() const
    {
        return rowsText(QStringLiteral("select g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,a_name from jxc_lsxssp where gl_djh='%1' order by id")
                            .arg(number));
    }
    QString number;
};

// Only kit goods are listed, so the one kit row appears with its two components and a default
// count of 1. A zero count is refused. When the kit has no stock, cs_kc False refuses it with the
// zero-stock message and cs_kc True allows it. count() returns the entered text.
TEST_F(KitIssue, DialogListsKitsAndTheirComponents)
{
    TF_Spxs_Clsele dlg;
    dlg.activate();
    EXPECT_EQ(dlg.kitGrid()->rowCount(), 1);
    EXPECT_EQ(dlg.kitSn(), QStringLiteral("10020001"));
    EXPECT_EQ(child<QLabel>(&dlg, "lgname")->text(), QStringLiteral("工具箱"));
    EXPECT_EQ(dlg.partsGrid()->rowCount(), 2);
    EXPECT_EQ(child<QLineEdit>(&dlg, "tsl")->text(), QStringLiteral("1"));

    child<QLineEdit>(&dlg, "tsl")->setText(QStringLiteral("0"));
    click(&dlg, "btnOK");
    EXPECT_EQ(msgs.last(), QStringLiteral("数量不能为0或负数，重新输入！"));
    EXPECT_NE(dlg.result(), int(QDialog::Accepted));

    execSql(QStringLiteral("update jxc_goods set g_kc=0 where g_sn='10020001'"));
    session().cs_kc = QStringLiteral("False");
    TF_Spxs_Clsele noStock;
    noStock.activate();
    click(&noStock, "btnOK");
    EXPECT_EQ(msgs.last(), QStringLiteral("库存为零不能销售！"));
    EXPECT_NE(noStock.result(), int(QDialog::Accepted));

    session().cs_kc = QStringLiteral("True");
    TF_Spxs_Clsele allowed;
    allowed.activate();
    child<QLineEdit>(&allowed, "tsl")->setText(QStringLiteral("2"));
    QTest::keyClick(&allowed, Qt::Key_F5);
    EXPECT_EQ(allowed.result(), int(QDialog::Accepted));
    EXPECT_EQ(allowed.count(), QStringLiteral("2"));
}

// issueKitLines is handed a callable, so it can ask about a shortage first and only issue the kit
// after Yes. With count 2, 螺母 needs 2 against a stock of 0. Yes replaces the line at 9 with 螺丝 4 x
// 10 = 40 and 螺母 2 x 1.5 = 3.
TEST_F(KitIssue, ShortageNoWritesNothingYesReplacesTheLines)
{
    // Each call builds a fresh closure over the count, so the same kit can be issued with
    // different quantities.
    const auto issue = [this](const char *count) {
        return [this, count] { return sale.issueKit(number, QStringLiteral("10020001"), QString::fromLatin1(count)); };
    };
    const QString before = lines();
    msgs.answers = {MsgAnswer::No};
    // A null text means nothing was issued, and lines() confirms the earlier line is untouched.
    EXPECT_TRUE(issueKitLines(issue("2"), QStringLiteral("10020001"), QStringLiteral("2")).isNull());
    EXPECT_EQ(msgs.messages, QStringList{QStringLiteral("配料库存数量小于出库数量，出库后将产生负库存，继续出库吗?")});
    EXPECT_EQ(lines(), before);

    msgs.answers = {MsgAnswer::Yes};
    EXPECT_EQ(issueKitLines(issue("2"), QStringLiteral("10020001"), QStringLiteral("2")),
              QStringLiteral("工具箱：【数量：2】 配料出库。"));
    EXPECT_EQ(lines(), QStringLiteral("10010001|10|4|40|1|admin\n10010002|1.5|2|3|1|admin"));

    // Without a shortage nothing is asked.
    execSql(QStringLiteral("update jxc_goods set g_kc=100"));
    // Clearing first makes the empty check cover only this issue. With stock 100 and count 1 the
    // lines become 2 x 10 = 20 and 1 x 1.5 = 1.5.
    msgs.messages.clear();
    EXPECT_FALSE(issueKitLines(issue("1"), QStringLiteral("10020001"), QStringLiteral("1")).isNull());
    EXPECT_TRUE(msgs.messages.isEmpty());
    EXPECT_EQ(lines(), QStringLiteral("10010001|10|2|20|1|admin\n10010002|1.5|1|1.5|1|admin"));
}

// The line is 12.5 x 0.8 x 10 = 100, saved pending with a receivable of 100 and mode 1. The audit
// enters 80 received in mode 0, so the discount is 100 - 80 = 20. The note is stored trimmed, and
// the ledger row keeps the undiscounted price 12.5.
TEST_F(SaleDialogs, AuditDialogSettlesTheReceivedAmount)
{
    const QString n = sale.newNumber(QStringLiteral("2024-03-10"));
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,a_name) values (?,'10010001',12.5,0.8,10,100,'admin')"),
            {n});
    // The fields follow the dialog's later checks: number, customer code, date, receivable, note
    // and settlement mode.
    sale.save({n, QStringLiteral("100002"), QStringLiteral("2024-03-10"), QStringLiteral("100"), QStringLiteral("旧备注"), 1});

    TF_Spxs_Check dlg(sale);
    dlg.setDocument(n);
    dlg.activate();
    const QString info = child<QLabel>(&dlg, "lInfo")->text();
    for (const QString &part : {QStringLiteral("单据编号：") + n, QStringLiteral("客户名称：东方商场"),
                                QStringLiteral("开单日期：2024-03-10"), QStringLiteral("应收金额：100")})
        EXPECT_TRUE(info.contains(part)) << part.toStdString();
    EXPECT_EQ(child<QComboBox>(&dlg, "comJsfs")->currentIndex(), 1);
    EXPECT_EQ(child<QLineEdit>(&dlg, "tnote")->text(), QStringLiteral("旧备注"));
    EXPECT_DOUBLE_EQ(child<NumberEdit>(&dlg, "tssje")->value(), 100);

    child<NumberEdit>(&dlg, "tssje")->setValue(80);
    child<QComboBox>(&dlg, "comJsfs")->setCurrentIndex(0);
    child<QLineEdit>(&dlg, "tnote")->setText(QStringLiteral("  现金  "));
    QTest::keyClick(&dlg, Qt::Key_F5);
    EXPECT_TRUE(dlg.audited());
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(rowsText(QStringLiteral("select ls_status,ls_yfje,ls_sfje,ls_yhje,ls_jsfs,ls_note,ls_checker from jxc_lsxsd")),
              QStringLiteral("1|80|80|20|0|现金|admin"));
    EXPECT_EQ(rowsText(QStringLiteral("select k_yfje,k_sfje,k_djtxt from jxc_ysyfk")), QStringLiteral("80|80|商品销售单审核"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_flag,gl_dj,gl_sl,gl_zje from jxc_goodslist")), QStringLiteral("xs|12.5|10|100"));
}

} // namespace
