// The sale window scanned into as a counter clerk does: the focus waits in the scan box, a
// handheld scanner types each code and Enter, the lines and totals follow, the sale is saved
// and audited.
#include "outbound_ui/sale_ui_fixture.h"
#include "support/widget_lookup.h"

#include "common/services.h"
#include "db/number_text.h"
#include "inbound/purchase_receipt.h"
#include "outbound/ui/spxs.h"
#include "outbound/ui/spxs_check.h"
#include "ui/data_grid.h"
#include "ui/message_service.h"
#include "ui/number_edit.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace jxc;
using jxc::test::child;

namespace {

class ScanSaleWindow : public test::SaleUiFixture
{
protected:
    void SetUp() override
    {
        SaleUiFixture::SetUp();
        execSql(QStringLiteral("update jxc_goods set g_sj=10,g_sptm='6901234567892' where g_sn='10010001'"));
        execSql(QStringLiteral("update jxc_goods set g_sj=1.5,g_sptm='NUT-2' where g_sn='10010002'"));
        receive({{QStringLiteral("10010001"), 10}, {QStringLiteral("10010002"), 5}});
        // 单据审核确认: the whole amount received.
        DocDialog::setRunner([this](DocDialog *d) {
            if (auto *check = qobject_cast<TF_Spxs_Check *>(d)) {
                check->paidEdit()->setValue(auditPaid);
                QTest::keyClick(check, Qt::Key_F5);
            }
            return d->result();
        });
    }
    void TearDown() override
    {
        DocDialog::setRunner({});
        SaleUiFixture::TearDown();
    }

    // An audited purchase receipt of the goods at 4 each, so the stock is the ledger's.
    static void receive(const QList<QPair<QString, double>> &goods)
    {
        PurchaseReceipt flow;
        const QString date = QStringLiteral("2024-03-01");
        const QString n = flow.newNumber(date);
        for (const auto &[sn, qty] : goods)
            execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,4,?,?,?,'admin')"),
                    {n, qty, qty * 4, sn});
        DocHeaderInput head;
        head.number = n;
        head.partner = QStringLiteral("100001");
        head.date = date;
        head.paid = QStringLiteral("0");
        flow.save(head);
        flow.checkDj(n);
    }

    // What a handheld scanner does: the code's keys, then Enter, into the focused box.
    static void scanKeys(QWidget *box, const QString &code)
    {
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
    }

    static QString stock(const QString &sn) { return value(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {sn}); }

    double auditPaid = 0; // what 单据审核确认 is given as received
};

TEST_F(ScanSaleWindow, ThreeScansOfTwoGoodsThenSaveAndAudit)
{
    TF_Spxs w;
    w.resize(1366, 768);
    w.show(); // showing runs the activation
    QString n = w.entryKey(); // until the save gives the sale its number
    auto *box = child<QLineEdit>(w, "tScan");
    ASSERT_TRUE(box);
    EXPECT_EQ(w.focusWidget(), box) << "the scan box waits for the first code";

    scanKeys(box, QStringLiteral("6901234567892"));
    scanKeys(box, QStringLiteral("NUT-2"));
    scanKeys(box, QStringLiteral("6901234567892"));
    EXPECT_TRUE(msgs.messages.isEmpty()) << msgs.messages.join(u'|').toStdString();
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(w.focusWidget(), box);
    EXPECT_EQ(child<QLabel>(w, "lScan")->text(), QStringLiteral("螺丝　数量：2"));

    // Two lines, 螺丝 2 x 10 and 螺母 1 x 1.5; the receivable and the received follow.
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,ls_dj,ls_dzl,ls_sl,ls_zje from jxc_lsxssp where gl_djh='%1' order by id").arg(n)),
              QStringLiteral("10010001|10|1|2|20\n10010002|1.5|1|1|1.5"));
    DataGrid *lines = child<DataGrid>(w, "cxGridView");
    ASSERT_EQ(lines->rowCount(), 2);
    EXPECT_EQ(child<QLabel>(w, "lysje")->text(), QStringLiteral("21.50"));
    EXPECT_DOUBLE_EQ(child<NumberEdit>(w, "tssje")->value(), 21.5);

    // An unknown code: the message, the code left selected for the next scan, nothing else.
    scanKeys(box, QStringLiteral("123"));
    EXPECT_EQ(msgs.messages, QStringList{QStringLiteral("没有条码为“123”的商品！")});
    EXPECT_EQ(box->selectedText(), QStringLiteral("123"));
    EXPECT_EQ(lines->rowCount(), 2);
    EXPECT_EQ(child<QLabel>(w, "lysje")->text(), QStringLiteral("21.50"));
    scanKeys(box, QStringLiteral("NUT-2")); // the next scan replaces it
    EXPECT_EQ(value(QStringLiteral("select ls_sl from jxc_lsxssp where gl_djh=? and g_sn='10010002'"), {n}), QStringLiteral("2"));
    EXPECT_EQ(child<QLabel>(w, "lysje")->text(), QStringLiteral("23.00"));

    // F5 saves as pending (the question answered Yes); the next document waits for a scan.
    msgs.messages.clear();
    QTest::keyClick(box, Qt::Key_F5);
    ASSERT_EQ(msgs.messages.size(), 1);
    n = w.savedNumber();
    EXPECT_EQ(rowsText(QStringLiteral("select ls_status,ls_yfje,ls_sfje from jxc_lsxsd where gl_djh='%1'").arg(n)),
              QStringLiteral("0|23|23"));
    EXPECT_NE(w.shownNumber(), n);
    EXPECT_EQ(lines->rowCount(), 0);
    EXPECT_EQ(w.focusWidget(), box);

    // Audited with the whole amount: the stock leaves by the scanned quantities.
    auditPaid = 23;
    w.searchPending();
    DataGrid *pending = child<DataGrid>(w, "cxGrid2View");
    ASSERT_EQ(pending->rowCount(), 1);
    w.auditSelected();
    EXPECT_EQ(rowsText(QStringLiteral("select ls_status,ls_yfje,ls_sfje from jxc_lsxsd where gl_djh='%1'").arg(n)),
              QStringLiteral("1|23|23"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,gl_sl,gl_zje from jxc_goodslist where gl_djh='%1' order by id").arg(n)),
              QStringLiteral("10010001|2|20\n10010002|2|3"));
    EXPECT_EQ(stock(QStringLiteral("10010001")), QStringLiteral("8"));
    EXPECT_EQ(stock(QStringLiteral("10010002")), QStringLiteral("3"));
}

} // namespace
