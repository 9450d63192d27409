// The two returns driven as an operator would: enter, save, audit on the pending tab, find
// in the query tab, print to PDF and read it back, un-audit.
#include "cgjh_ui_fixture.h"

#include "inbound/purchase_receipt.h"
#include "outbound/sale.h"
#include "outbound/ui/spxs.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace jxc;
using jxc::test::CgjhWindow;
using jxc::test::child;

namespace {

class ReturnWindows : public CgjhWindow
{
protected:
    void SetUp() override
    {
        CgjhWindow::SetUp();
        // 10 of 10010001 bought from 宏达五金 at 4.00, nothing paid; 4 of them sold to
        // 东方商场 at 6.00, nothing received.
        PurchaseReceipt receipt;
        const QString r = receipt.newNumber(QStringLiteral("2024-03-01"));
        receipt.putLine(LineTarget::NewLine, r, 0, QStringLiteral("10010001"), {4, 10, 1});
        receipt.save({r, QStringLiteral("100002"), QStringLiteral("2024-03-01"), QStringLiteral("0"), QString(), 1});
        receipt.checkDj(r);
        Sale sale;
        const QString s = sale.newNumber(QStringLiteral("2024-03-02"));
        sale.putLine(LineTarget::NewLine, s, 0, QStringLiteral("10010001"), {6, 4, 1});
        sale.save({s, QStringLiteral("100002"), QStringLiteral("2024-03-02"), QStringLiteral("0"), QString(), 1});
        sale.checkDj(s);
    }

    QString stock() { return value(QStringLiteral("select g_kc&'|'&g_pjjj from jxc_goods where g_sn='10010001'")); }
    QString customerBalance() { return value(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100002'")); }

    // Saves the return being entered with `refund` received back; returns its number.
    QString enterAndSave(DocWindow &w, double qty, double price, double refund, const QString &shownTotal)
    {
        const QString shown = w.shownNumber();
        lines = {{QStringLiteral("10010001"), qty, price}};
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_EQ(child<QLabel>(w, w.config().payableName.toLatin1().constData())->text(), shownTotal);
        // The partner is fixed once the document has lines.
        EXPECT_FALSE(child<QLineEdit>(w, w.config().partnerBox.toLatin1().constData())->isEnabled());
        child<NumberEdit>(w, w.config().paidName.toLatin1().constData())->setValue(refund);
        child<QPushButton>(w, "btnPrin")->click();
        entryPrint = printed;
        QTest::keyClick(&w, Qt::Key_F5);
        const QString number = w.savedNumber();
        EXPECT_EQ(number, shown);
        EXPECT_NE(w.shownNumber(), number);
        return number;
    }

    // Pending tab: 审核单据 on the selected return; query tab: 查看单据 to PDF.
    void auditAndView(DocWindow &w, const QString &number)
    {
        ASSERT_TRUE(w.tabs()->isTabVisible(1));
        w.tabs()->setCurrentIndex(1);
        auto *pending = child<DataGrid>(w, "cxGrid2View");
        ASSERT_EQ(pending->rowCount(), 1);
        w.auditSelected();
        EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("您确定要审核当前选中的单据吗！")));
        EXPECT_EQ(pending->rowCount(), 0);
        w.tabs()->setCurrentIndex(2); // entering the query tab lists the audited documents
        auto *docs = child<DataGrid>(w, "cxGridDjView");
        ASSERT_EQ(docs->rowCount(), 1);
        EXPECT_EQ(docs->currentText(QStringLiteral("djh")), number);
        pdfPath = m_dir.filePath(QStringLiteral("return.pdf"));
        child<QPushButton>(w, "btn_Chakan3")->click();
        pdfPath.clear();
        EXPECT_TRUE(printErrors.isEmpty()) << printErrors.join(u'\n').toStdString();
    }

    QHash<QString, QString> entryPrint;
};

// The caption a box is labelled with.
QString captionOf(QWidget &w, const char *box)
{
    const QWidget *target = child<QWidget>(w, box);
    for (const QLabel *l : w.findChildren<QLabel *>())
        if (target && l->buddy() == target)
            return l->text();
    return {};
}

TEST_F(ReturnWindows, PendingAndQueryTabsNameTheirPartnerBoxes)
{
    TF_Cgth cgth;
    TF_Xsth xsth;
    const struct {
        DocWindow &w;
        const char *box;
        const char *caption;
    } cases[] = {
        {cgth, "tGhsName", "供货商信息："},
        {cgth, "tchkKey", "供货商/单据号："},
        {xsth, "tGhsName", "客户名称："},
        {xsth, "tchkKey", "客户/单据号："},
    };
    for (const auto &c : cases)
        EXPECT_EQ(captionOf(c.w, c.box), QString::fromUtf8(c.caption)) << c.w.objectName().toStdString() << " " << c.box;
}

TEST_F(ReturnWindows, PurchaseReturnFromEntryToUnaudit)
{
    TF_Cgth w;
    w.show();
    // Without a supplier no goods are picked.
    child<QLineEdit>(w, "tghs")->clear();
    emit child<QLineEdit>(w, "tghs")->editingFinished();
    chooseSupplier(w, QStringLiteral("100002"));
    EXPECT_EQ(w.partnerSn(), QStringLiteral("100002")); // the panel's 确定 books the supplier
    const QString number = enterAndSave(w, 3, 4, 5, QStringLiteral("12.00"));
    EXPECT_TRUE(number.startsWith(QStringLiteral("CT")));
    EXPECT_EQ(rowsText(QStringLiteral("select ghs_sn,th_yfje,th_sfje,th_jsfs,th_status from jxc_thd where gl_djh='%1'").arg(number)),
              QStringLiteral("100002|-12|-5|1|0"));
    EXPECT_EQ(lastLog(), QStringLiteral("增加未审核退货单%1，共1种商品").arg(number));

    auditAndView(w, number);
    EXPECT_EQ(stock(), QStringLiteral("3|4")); // 10 in, 4 sold, 3 sent back; the average stays
    EXPECT_EQ(balance(), QStringLiteral("33")); // 40 owed, lowered by the 7 not refunded
    // Both prints of the return show what was returned, positive.
    EXPECT_EQ(printed.value(QStringLiteral("yf")), Report::quoted(getDxJe(QStringLiteral("12"))));
    EXPECT_EQ(printed.value(QStringLiteral("sf")), Report::quoted(getDxJe(QStringLiteral("5"))));
    EXPECT_EQ(entryPrint.value(QStringLiteral("yf")), printed.value(QStringLiteral("yf")));
    EXPECT_EQ(printed.value(QStringLiteral("ghsName")), QStringLiteral("'宏达五金'"));
    if (test::havePdfToText()) {
        const QString text = test::pdfText(m_dir.filePath(QStringLiteral("return.pdf")));
        EXPECT_TRUE(text.contains(QStringLiteral("宏达五金"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("螺丝"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("负"))) << text.toStdString();
    }

    child<QPushButton>(w, "btn_UnChk")->click();
    EXPECT_EQ(value(QStringLiteral("select th_status from jxc_thd where gl_djh=?"), {number}), QStringLiteral("0"));
    EXPECT_EQ(stock(), QStringLiteral("6|4"));
    EXPECT_EQ(balance(), QStringLiteral("40"));
    EXPECT_EQ(lastLog(), QStringLiteral("取消审核采购退货单：%1").arg(number));
}

TEST_F(ReturnWindows, PurchaseReturnRefusals)
{
    session().cs_ct = QStringLiteral("0"); // any goods may be returned
    session().cs_kc = QStringLiteral("0"); // but not below zero stock
    TF_Cgth w;
    w.show();
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(msgs.last(), QStringLiteral("没有可保存的商品！"));
    // More than the 6 in stock is refused in the line dialog; nothing is picked.
    lines = {{QStringLiteral("10010001"), 7, 4}};
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(msgs.messages.contains(QStringLiteral("退货数量大于库存数量，不能退货！")));
    EXPECT_EQ(w.flow().lineCount(w.entryKey()), 0);
    // Goods out of stock are not offered for return.
    lines = {{QStringLiteral("10010002"), 1, 1}};
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(msgs.messages.contains(QStringLiteral("库存为零不能退货！")));
}

TEST_F(ReturnWindows, CustomerReturnFromEntryToUnaudit)
{
    TF_Xsth w;
    w.show();
    choosePartner(w, "RzPanelKh", "kh_sn", QStringLiteral("100002"));
    EXPECT_EQ(customerBalance(), QStringLiteral("24"));
    const QString number = enterAndSave(w, 1, 6, 0, QStringLiteral("6.00"));
    EXPECT_TRUE(number.startsWith(QStringLiteral("XT")));
    EXPECT_EQ(rowsText(QStringLiteral("select kh_sn,th_yfje,th_sfje,th_jsfs from jxc_xsthd where gl_djh='%1'").arg(number)),
              QStringLiteral("100002|-6|0|1"));

    auditAndView(w, number);
    EXPECT_EQ(stock(), QStringLiteral("7|4"));
    EXPECT_EQ(customerBalance(), QStringLiteral("18"));
    // The profit of the sale it undoes, negated: 1 × 4.00 − 6.00.
    EXPECT_EQ(value(QStringLiteral("select gl_sl&'|'&gl_zje&'|'&gl_lr from jxc_goodslist where gl_djh=?"), {number}),
              QStringLiteral("-1|-6|-2"));
    EXPECT_EQ(printed.value(QStringLiteral("yf")), Report::quoted(getDxJe(QStringLiteral("6"))));
    EXPECT_EQ(entryPrint.value(QStringLiteral("yf")), printed.value(QStringLiteral("yf")));
    EXPECT_EQ(printed.value(QStringLiteral("khName")), QStringLiteral("'东方商场'"));
    if (test::havePdfToText()) {
        const QString text = test::pdfText(m_dir.filePath(QStringLiteral("return.pdf")));
        EXPECT_TRUE(text.contains(QStringLiteral("东方商场"))) << text.toStdString();
    }

    child<QPushButton>(w, "btn_UnChk")->click();
    EXPECT_EQ(stock(), QStringLiteral("6|4"));
    EXPECT_EQ(customerBalance(), QStringLiteral("24"));
    EXPECT_EQ(lastLog(), QStringLiteral("取消审核顾客退货单：%1").arg(number));
}

// Auditing needs the right where the audit runs, not only where its tab is shown.
TEST_F(ReturnWindows, AuditWithoutTheRightIsRefusedEverywhere)
{
    TF_Cgth w;
    w.show();
    chooseSupplier(w, QStringLiteral("100002"));
    const QString number = enterAndSave(w, 1, 4, 0, QStringLiteral("4.00"));
    execSql(QStringLiteral("update jxc_role set cggl='1111000000' where r_sn='100001'"));
    w.tabs()->setCurrentIndex(1);
    execSql(QStringLiteral("update jxc_role set cggl='1110000000' where r_sn='100001'"));
    msgs.messages.clear();
    w.auditSelected();
    w.auditAll();
    EXPECT_EQ(msgs.messages, (QStringList{QStringLiteral("您没有权限进行采购退货审核！"), QStringLiteral("您没有权限进行采购退货审核！")}));
    EXPECT_EQ(w.flow().status(number), 0);
    w.activate();
    EXPECT_FALSE(w.tabs()->isTabVisible(1));
    EXPECT_FALSE(w.tabs()->isTabEnabled(1));
}

} // namespace
