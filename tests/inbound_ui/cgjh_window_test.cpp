// The purchase receipt window: entry, pending and query tabs as the operator uses them.
#include "cgjh_ui_fixture.h"

#include "inbound/ui/inbound_windows.h"
#include "ui/grid_exporter.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace jxc;
using jxc::test::CgjhWindow;
using jxc::test::Line;
using jxc::test::child;
using jxc::test::selectRow;

namespace {

// Walks one receipt from supplier choice through entry, save, audit, query and bulk un-audit,
// checking the tables after each step.
TEST_F(CgjhWindow, ReceiptFromEntryThroughAuditToUnaudit)
{
    TF_Cgjh w;
    w.show(); // opening activates
    auto *box = child<QLineEdit>(w, "tghs");
    EXPECT_EQ(box->text(), getDefaultGhsName());
    chooseSupplier(w, QStringLiteral("100002"));
    EXPECT_EQ(box->text(), QStringLiteral("宏达五金"));
    EXPECT_EQ(w.partnerSn(), QStringLiteral("100002"));
    // Typing over the box without choosing leaves the booked supplier in it.
    box->setText(QStringLiteral("别的供货商"));
    // QLineEdit::setText does not emit editingFinished, so it is emitted by hand to run the
    // window's check on the typed name.
    emit box->editingFinished();
    EXPECT_EQ(box->text(), QStringLiteral("宏达五金"));

    // The number shown is the one the receipt would get now; its lines wait under the
    // window's own key until the save draws it.
    const QString shown = w.shownNumber();
    // Built from today's date, so the expected number holds on any day the test runs.
    EXPECT_EQ(shown, QStringLiteral("CJ") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("010001"));
    EXPECT_TRUE(w.entryKey().startsWith(QStringLiteral("CJ#")));
    EXPECT_FALSE(child<QPushButton>(w, "btnModi")->isVisibleTo(&w));
    lines = {{QStringLiteral("10010001"), 5, 4}, {QStringLiteral("10010002"), 10, 2}};
    QTest::keyClick(&w, Qt::Key_F2); // 老商品添加(F2)
    // Before saving, the two lines sit under the entry key, and none are under the number shown.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_jhsp where gl_djh=?"), {w.entryKey()}), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_jhsp where gl_djh=?"), {shown}), QStringLiteral("0"));
    // 5×4 + 10×2 = 40, which also fills the paid box by default.
    EXPECT_EQ(child<QLabel>(w, "yfje")->text(), QStringLiteral("40.00"));
    EXPECT_DOUBLE_EQ(child<NumberEdit>(w, "tsfje")->value(), 40);
    EXPECT_TRUE(child<QPushButton>(w, "btnPrin")->isVisibleTo(&w));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("0"));
    // Entering lines alone leaves stock and price at zero.
    EXPECT_EQ(goods(QStringLiteral("10010001")), QStringLiteral("0|0"));

    // The voucher names the booked supplier.
    child<QPushButton>(w, "btnPrin")->click();
    EXPECT_EQ(printed.value(QStringLiteral("ghsName")), QStringLiteral("'宏达五金'"));
    // The expected text comes from the same getDxJe and Report::quoted calls, not from a literal.
    EXPECT_EQ(printed.value(QStringLiteral("yf")), Report::quoted(getDxJe(QStringLiteral("40"))));

    child<QLineEdit>(w, "tnote")->setText(QStringLiteral("首批"));
    QTest::keyClick(&w, Qt::Key_F5); // 保存(F5), Yes to the question
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("单据保存后处于“未审核”状态")));
    // Nobody saved meanwhile: it got the number shown, and the window says so.
    const QString number = w.savedNumber();
    EXPECT_EQ(number, shown);
    EXPECT_EQ(child<QLabel>(w, "lSaved")->text(), QStringLiteral("（已保存为%1）").arg(number));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_jhsp where gl_djh=?"), {number}), QStringLiteral("2"));
    EXPECT_EQ(rowsText(QStringLiteral("select ghs_sn,j_yfje,j_sfje,j_status,j_note from jxc_jhd where gl_djh='%1'").arg(number)),
              QStringLiteral("100002|40|40|0|首批"));
    EXPECT_EQ(lastLog(), QStringLiteral("增加未审核进货单%1，共2种商品").arg(number));
    // Once the shown number is used, the window shows the next one.
    EXPECT_NE(w.shownNumber(), number);
    EXPECT_EQ(goods(QStringLiteral("10010001")), QStringLiteral("0|0"));
    // Saving leaves the receipt unaudited (status 0), and neither stock nor the supplier balance
    // moves.
    EXPECT_EQ(balance(), QStringLiteral("0"));

    // Pending tab: audit through TF_Cgjh_Check, 30 paid, the rest to payables.
    ASSERT_TRUE(w.tabs()->isTabVisible(1));
    w.tabs()->setCurrentIndex(1);
    auto *pending = child<DataGrid>(w, "cxGrid2View");
    ASSERT_EQ(pending->rowCount(), 1);
    EXPECT_EQ(child<DataGrid>(w, "cxGrid3View")->rowCount(), 2);
    EXPECT_EQ(child<QLabel>(w, "ghsname")->text(), QStringLiteral("宏达五金"));
    auditPaid = 30;
    auditMode = 1;
    // 30 paid against 40 payable leaves 10 on the supplier; stock takes 5 at 4 and 10 at 2.
    w.auditSelected();
    EXPECT_EQ(pending->rowCount(), 0);
    EXPECT_EQ(rowsText(QStringLiteral("select j_yfje,j_sfje,j_jsfs,j_status,j_checker from jxc_jhd where gl_djh='%1'").arg(number)),
              QStringLiteral("40|30|1|1|admin"));
    EXPECT_EQ(goods(QStringLiteral("10010001")), QStringLiteral("5|4"));
    EXPECT_EQ(goods(QStringLiteral("10010002")), QStringLiteral("10|2"));
    EXPECT_EQ(balance(), QStringLiteral("10"));
    EXPECT_EQ(lastLog(), QStringLiteral("进货单%1通过审核，共2种商品").arg(number));

    // Query tab finds it; 查看单据 prints the stored document.
    w.tabs()->setCurrentIndex(2);
    child<QPushButton>(w, "btnSearch3")->click();
    auto *docs = child<DataGrid>(w, "cxGridDjView");
    ASSERT_EQ(docs->rowCount(), 1);
    EXPECT_EQ(docs->currentText(QStringLiteral("djh")), number);
    EXPECT_EQ(child<DataGrid>(w, "cxGridDjMxView")->rowCount(), 2);
    child<QPushButton>(w, "btn_Chakan3")->click();
    EXPECT_EQ(printed.value(QStringLiteral("ghsName")), QStringLiteral("'宏达五金'"));
    EXPECT_EQ(printed.value(QStringLiteral("Note")), QStringLiteral("'首批'"));
    child<QRadioButton>(w, "rHzb")->click();
    EXPECT_EQ(child<DataGrid>(w, "cxGridHzView")->rowCount(), 2);
    // Bulk un-audit belongs to the documents view.
    child<QPushButton>(w, "btn_UnChk")->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("批量取消只能在单据表进行！\r\n\r\n（如需取消审核某个单据，请按右键！）"));
    EXPECT_EQ(balance(), QStringLiteral("10"));
    child<QRadioButton>(w, "rDjb")->click();
    // From the documents view it reverses the audit: status back to 0, stock and balance to 0, and
    // the receipt's stock ledger rows removed.
    child<QPushButton>(w, "btn_UnChk")->click();
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("您的操作将取消当前所有已审核的单据")));
    EXPECT_EQ(docs->rowCount(), 0);
    EXPECT_EQ(value(QStringLiteral("select j_status from jxc_jhd where gl_djh=?"), {number}), QStringLiteral("0"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_kc from jxc_goods where g_sn in ('10010001','10010002') order by g_sn")),
              QStringLiteral("0\n0"));
    EXPECT_EQ(balance(), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {number}), QStringLiteral("0"));
    EXPECT_EQ(lastLog(), QStringLiteral("取消审核采购入库单：%1").arg(number));
}

TEST_F(CgjhWindow, SaveRefusalsAndLinesLeftOnClosing)
{
    TF_Cgjh w;
    w.activate();
    // A window with no lines refuses to save.
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(msgs.last(), QStringLiteral("单据中没有业务发生，不能保存！"));

    // Closing: No discards; a save declined (Yes, then No to the save question) keeps the
    // window open with its lines.
    const struct {
        QList<MsgAnswer> answers;
        bool closed;
        int linesLeft;
    } cases[] = {
        {{MsgAnswer::Cancel}, false, 1},
        {{MsgAnswer::No}, true, 0},
        {{MsgAnswer::Yes, MsgAnswer::No}, false, 1},
    };
    for (const auto &c : cases) {
        w.show();
        // Read before adding lines, because the entry key is where the window stores them.
        const QString number = w.entryKey();
        lines = {{QStringLiteral("10010001"), 1, 3}};
        child<QPushButton>(w, "btnAddOld")->click();
        msgs.answers = c.answers;
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(!w.isVisible(), c.closed);
        EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_jhsp where gl_djh=?"), {number}).toInt(), c.linesLeft);
        // No case ever writes a receipt header.
        EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("0"));
        w.hide();
        // Clears leftover lines so that each pass starts from an empty table.
        execSql(QStringLiteral("delete from jxc_jhsp"));
    }

    // A supplier box emptied by hand goes back to the booked supplier; none booked refuses.
    w.activate();
    lines = {{QStringLiteral("10010001"), 1, 3}};
    child<QPushButton>(w, "btnAddOld")->click();
    // With every supplier row marked forbidden, the save after reactivating is expected to be
    // refused for lack of a supplier.
    execSql(QStringLiteral("update jxc_ghsxx set ghs_forbid=1"));
    w.activate();
    child<QPushButton>(w, "btnAddOld")->click();
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(msgs.last(), QStringLiteral("请选择供货商！"));
    // 新商品添加(F9) without the goods dialog says so.
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_EQ(msgs.last(), QStringLiteral("本版本不提供新商品添加功能！"));
}

TEST_F(CgjhWindow, PendingTabAndUnauditFollowTheAuditRight)
{
    // Changes role 100001's cggl value so that checkRight("cggl", 2) is false, as the ASSERT
    // confirms.
    execSql(QStringLiteral("update jxc_role set cggl='1000000000' where r_sn='100001'"));
    TF_Cgjh w;
    w.activate();
    ASSERT_FALSE(checkRight(QStringLiteral("cggl"), 2));
    // Without that right the pending tab is hidden and un-audit is disabled.
    EXPECT_FALSE(w.tabs()->isTabVisible(1));
    EXPECT_FALSE(child<QPushButton>(w, "btn_UnChk")->isEnabled());
}

TEST_F(CgjhWindow, RegistersTheWindow)
{
    QStringList names;
    // Each registered factory is built once with no parent and destroyed at scope end. The
    // dialog's objectName must equal the registered name, and names must arrive in exactly the
    // listed order.
    registerInboundWindows([&](const QString &name, InboundWindowFactory f) {
        names << name;
        std::unique_ptr<QDialog> d(f(nullptr));
        EXPECT_EQ(d->objectName(), name);
    });
    EXPECT_EQ(names, (QStringList{QStringLiteral("TF_Cgjh"), QStringLiteral("TF_Cgth"), QStringLiteral("TF_Scrk"), QStringLiteral("TF_Sctk")}));
}

// Saves one pending receipt, then adds, changes, views and deletes its lines on tab 2, checking
// the stored lines and header after each step. The payable is the sum of the line totals and the
// paid amount stays 30 throughout.
TEST_F(CgjhWindow, PendingLinesAddedChangedViewedAndDeletedOnTab2)
{
    addGoods(QStringLiteral("10010003"), QStringLiteral("垫片"), 0, 0, 1);
    TF_Cgjh w;
    w.show();
    chooseSupplier(w, QStringLiteral("100002"));
    lines = {{QStringLiteral("10010001"), 5, 4}, {QStringLiteral("10010002"), 10, 2}};
    QTest::keyClick(&w, Qt::Key_F2);
    child<NumberEdit>(w, "tsfje")->setValue(30);
    QTest::keyClick(&w, Qt::Key_F5);
    const QString number = w.savedNumber();
    // head gives payable|paid|status and stored gives code|price|qty|total per line in id order;
    // both query by the saved number.
    const auto head = [&] {
        return rowsText(QStringLiteral("select j_yfje,j_sfje,j_status from jxc_jhd where gl_djh='%1'").arg(number));
    };
    const auto stored = [&] {
        return rowsText(QStringLiteral("select g_sn,jh_dj,jh_sl,jh_zje from jxc_jhsp where gl_djh='%1' order by id").arg(number));
    };
    // 5×4 + 10×2 = 40 payable, and 30 was typed as paid.
    ASSERT_EQ(head(), QStringLiteral("40|30|0"));

    w.tabs()->setCurrentIndex(1);
    QWidget &page = *w.tabs()->widget(1); // the add-goods window has a "btnAdd" of its own
    auto *pending = child<DataGrid>(w, "cxGrid2View");
    auto *pendingLines = child<DataGrid>(w, "cxGrid3View");
    ASSERT_EQ(pending->rowCount(), 1);
    // All three line buttons start enabled while a pending document is selected; they are checked
    // again after the document is gone.
    for (const char *b : {"btnAdd", "btnTab2Modi", "btnDele"})
        EXPECT_TRUE(child<QPushButton>(page, b)->isEnabled()) << b;

    // 新增商品: the add window's lines go onto the pending document; its payable follows
    // the lines, its paid amount stays.
    lines = {{QStringLiteral("10010003"), 3, 5}};
    child<QPushButton>(page, "btnAdd")->click();
    EXPECT_EQ(stored(), QStringLiteral("10010001|4|5|20\n10010002|2|10|20\n10010003|5|3|15"));
    EXPECT_EQ(head(), QStringLiteral("55|30|0"));
    EXPECT_EQ(pending->currentText(QStringLiteral("gl_djh")), number);
    EXPECT_EQ(pending->currentText(QStringLiteral("j_yfje")), QStringLiteral("55"));
    EXPECT_EQ(pending->currentText(QStringLiteral("wfje")), QStringLiteral("25"));
    EXPECT_EQ(pendingLines->rowCount(), 3);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("0"));
    // Adding on this tab leaves nothing in the temp table or under the entry tab's key.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_jhsp where gl_djh=?"), {w.entryKey()}), QStringLiteral("0"));

    // 修改商品: the line dialog starts from the stored line and writes back to it.
    ASSERT_TRUE(selectRow(pendingLines, QStringLiteral("g_sn"), QStringLiteral("10010001")));
    next = {QStringLiteral("10010001"), 6, 3.5};
    child<QPushButton>(w, "btnTab2Modi")->click();
    // The dialog opened on the stored line (price 4, quantity 5) before next overwrote it with 6
    // at 3.5.
    EXPECT_DOUBLE_EQ(seenPrice, 4);
    EXPECT_DOUBLE_EQ(seenQty, 5);
    // 6 × 3.5 = 21 replaces 20, so the payable is 21 + 20 + 15 = 56.
    EXPECT_EQ(stored(), QStringLiteral("10010001|3.5|6|21\n10010002|2|10|20\n10010003|5|3|15"));
    EXPECT_EQ(head(), QStringLiteral("56|30|0"));
    EXPECT_EQ(pending->currentText(QStringLiteral("j_yfje")), QStringLiteral("56"));

    // 查看单据: the stored document as it now is, through the shipped template.
    child<QPushButton>(w, "btn_ChaKan")->click();
    // Fails if any recorded message mentions the print template, showing the last message.
    EXPECT_TRUE(msgs.messages.filter(QStringLiteral("打印模板")).isEmpty()) << msgs.last().toStdString();
    EXPECT_TRUE(printErrors.isEmpty()) << printErrors.join(u';').toStdString();
    EXPECT_EQ(printed.value(QStringLiteral("ghsName")), QStringLiteral("'宏达五金'"));
    EXPECT_EQ(printed.value(QStringLiteral("yf")), Report::quoted(getDxJe(QStringLiteral("56"))));
    EXPECT_EQ(printed.value(QStringLiteral("sf")), Report::quoted(getDxJe(QStringLiteral("30"))));
    // The document number and two goods names must all appear in the page text.
    for (const QString &part : {number, QStringLiteral("垫片"), QStringLiteral("螺母")})
        EXPECT_TRUE(printedText.contains(part)) << part.toStdString();

    // 删除商品: No keeps the line; Del answered Yes deletes it and the payable follows.
    ASSERT_TRUE(selectRow(pendingLines, QStringLiteral("g_sn"), QStringLiteral("10010002")));
    msgs.answers = {MsgAnswer::No};
    // The No in answers is consumed by this confirmation, so the line count stays 3.
    child<QPushButton>(w, "btnDele")->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("您确定要删除当前选中的商品吗！"));
    EXPECT_EQ(pendingLines->rowCount(), 3);
    QTest::keyClick(&w, Qt::Key_Delete);
    EXPECT_EQ(stored(), QStringLiteral("10010001|3.5|6|21\n10010003|5|3|15"));
    // Removing 10010002's 20 leaves 21 + 15 = 36.
    EXPECT_EQ(head(), QStringLiteral("36|30|0"));
    EXPECT_EQ(pendingLines->rowCount(), 2);

    // The last line takes the document with it; the tab's line buttons go grey.
    for (int i = 0; i < 2; ++i) {
        pendingLines->selectViewRow(0);
        child<QPushButton>(w, "btnDele")->click();
    }
    EXPECT_EQ(stored(), QString());
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("0"));
    EXPECT_EQ(pending->rowCount(), 0);
    EXPECT_EQ(pendingLines->rowCount(), 0);
    for (const char *b : {"btnAdd", "btnTab2Modi", "btnDele"})
        EXPECT_FALSE(child<QPushButton>(page, b)->isEnabled()) << b;
    // Pending changes never reach stock, ledgers or the supplier.
    EXPECT_EQ(goods(QStringLiteral("10010001")), QStringLiteral("0|0"));
    // No stock ledger rows exist and the supplier balance is untouched, because only audits move
    // them.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist")), QStringLiteral("0"));
    EXPECT_EQ(balance(), QStringLiteral("0"));
}

// Prints and exports the pending list and each query view, checking preview text, variables and
// the exported CSV and XLSX files.
TEST_F(CgjhWindow, PendingAndQueryTabsPrintAndExport)
{
    QStringList suggested;
    QString file;
    // The exporter asks this hook for a path. The suggested name is recorded and the path in file,
    // set by exportTo just before the click, is returned.
    GridExporter::setFileNameProvider([&](QWidget *, const QString &name) {
        suggested << name;
        return file;
    });
    const QString dir = m_settings.programFolder + QStringLiteral("/");
    const auto exportTo = [&](QPushButton *button, const QString &name) {
        file = dir + name;
        button->click();
        return file;
    };
    TF_Cgjh w;
    w.show();

    // Empty lists print and export nothing.
    w.tabs()->setCurrentIndex(1);
    // With empty lists the exporter never asks for a file name and no preview runs, which the next
    // three checks confirm.
    exportTo(child<QPushButton>(w, "btn_Export"), QStringLiteral("empty.csv"));
    child<QPushButton>(w, "btn_Prin")->click();
    EXPECT_TRUE(suggested.isEmpty());
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("empty.csv")));
    EXPECT_EQ(prints, 0);

    // Two pending receipts: 宏达五金 40 (30 paid), the default supplier 4.
    w.tabs()->setCurrentIndex(0);
    chooseSupplier(w, QStringLiteral("100002"));
    lines = {{QStringLiteral("10010001"), 5, 4}, {QStringLiteral("10010002"), 10, 2}};
    QTest::keyClick(&w, Qt::Key_F2);
    child<NumberEdit>(w, "tsfje")->setValue(30);
    child<QLineEdit>(w, "tnote")->setText(QStringLiteral("首批"));
    QTest::keyClick(&w, Qt::Key_F5);
    const QString first = w.savedNumber();
    // This second receipt is saved without choosing a supplier: 1 × 4 = 4.
    lines = {{QStringLiteral("10010001"), 1, 4}};
    QTest::keyClick(&w, Qt::Key_F2);
    QTest::keyClick(&w, Qt::Key_F5);
    const QString second = w.savedNumber();
    ASSERT_EQ(value(QStringLiteral("select count(*) from jxc_jhd where j_status=0")), QStringLiteral("2"));

    // Tab 2: the pending list printed and exported, newest first.
    w.tabs()->setCurrentIndex(1);
    child<QPushButton>(w, "btn_Prin")->click();
    ASSERT_EQ(prints, 1);
    EXPECT_TRUE(printErrors.isEmpty()) << printErrors.join(u';').toStdString();
    EXPECT_EQ(printedPages, 1);
    for (const QString &part : {QStringLiteral("采购审核单据清单"), first, second, QStringLiteral("宏达五金"), getDefaultGhsName()})
        EXPECT_TRUE(printedText.contains(part)) << part.toStdString();
    exportTo(child<QPushButton>(w, "btn_Export"), QStringLiteral("pending.csv"));
    EXPECT_EQ(suggested.last(), QStringLiteral("待审核采购单"));
    // Rows come back newest first, so rows[1] is the first receipt, with unpaid 40 − 30 = 10.
    auto rows = test::csvRows(file);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("单据号")), second);
    EXPECT_EQ(rows[1].value(QStringLiteral("单据号")), first);
    EXPECT_EQ(rows[1].value(QStringLiteral("供货商")), QStringLiteral("宏达五金"));
    EXPECT_EQ(rows[1].value(QStringLiteral("应付金额")), QStringLiteral("40"));
    EXPECT_EQ(rows[1].value(QStringLiteral("未付金额")), QStringLiteral("10"));
    EXPECT_EQ(rows[1].value(QStringLiteral("备注")), QStringLiteral("首批"));
    EXPECT_TRUE(test::isWorkbook(exportTo(child<QPushButton>(w, "btn_Export"), QStringLiteral("pending.xlsx"))));

    // The first receipt audited (mode 1: 30 paid, 10 to payables); tab 3 lists it.
    ASSERT_TRUE(selectRow(child<DataGrid>(w, "cxGrid2View"), QStringLiteral("gl_djh"), first));
    // Settlement index 1 with 30 paid puts the remaining 10 on supplier 100002's balance.
    auditPaid = 30;
    auditMode = 1;
    w.auditSelected();
    ASSERT_EQ(value(QStringLiteral("select j_status from jxc_jhd where gl_djh=?"), {first}), QStringLiteral("1"));
    EXPECT_EQ(balance(), QStringLiteral("10"));
    w.tabs()->setCurrentIndex(2);
    child<QPushButton>(w, "btnSearch3")->click();
    ASSERT_EQ(child<DataGrid>(w, "cxGridDjView")->rowCount(), 1);

    // 查看单据 of the audited receipt, written to a PDF.
    pdfPath = dir + QStringLiteral("stored.pdf");
    child<QPushButton>(w, "btn_Chakan3")->click();
    pdfPath.clear();
    EXPECT_TRUE(printErrors.isEmpty()) << printErrors.join(u';').toStdString();
    QFile pdf(dir + QStringLiteral("stored.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    pdf.close();
    // The PDF's text is checked only where the text-extraction tool is available; the %PDF- header
    // check always runs.
    if (test::havePdfToText()) {
        const QString text = test::pdfText(pdf.fileName());
        ASSERT_FALSE(text.isEmpty());
        for (const QString &part : {first, QStringLiteral("宏达五金"), QStringLiteral("螺丝"), QStringLiteral("首批"),
                                    QStringLiteral("40.00")})
            EXPECT_TRUE(text.contains(part)) << part.toStdString();
    }

    // Each view printed with its list and exported with its own grid; the CSV carries the rows.
    const QString from = child<QDateEdit>(w, "tdate1")->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = child<QDateEdit>(w, "tdate2")->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Each entry gives the radio button, the title printed, the CSV column and value that pick a
    // row, and the cells that row must hold. An empty keyValue stands for the first receipt's
    // number, which is known only at run time.
    const struct {
        const char *radio;
        QString title;
        const char *key, *keyValue;
        QList<QPair<QString, QString>> cells;
    } views[] = {
        {"rDjb", QStringLiteral("供货商采购业务单据表"), "单据号", "",
         {{QStringLiteral("供货商名称"), QStringLiteral("宏达五金")}, {QStringLiteral("应付金额"), QStringLiteral("40")},
          {QStringLiteral("实付金额"), QStringLiteral("30")}, {QStringLiteral("欠款金额"), QStringLiteral("10")},
          {QStringLiteral("审核人"), QStringLiteral("admin")}}},
        {"rHzb", QStringLiteral("商品采购进货汇总表"), "商品编号", "10010002",
         {{QStringLiteral("商品名称"), QStringLiteral("螺母")}, {QStringLiteral("数量"), QStringLiteral("10")},
          {QStringLiteral("总金额"), QStringLiteral("20")}, {QStringLiteral("库存数量"), QStringLiteral("10")}}},
        {"rMxb", QStringLiteral("商品采购进货明细表"), "商品编号", "10010001",
         {{QStringLiteral("单据号"), first}, {QStringLiteral("单价"), QStringLiteral("4")},
          {QStringLiteral("数量"), QStringLiteral("5")}, {QStringLiteral("供货商名称"), QStringLiteral("宏达五金")}}},
    };
    for (const auto &v : views) {
        SCOPED_TRACE(v.radio);
        child<QRadioButton>(w, v.radio)->click();
        const int before = prints;
        child<QPushButton>(w, "btn_Prin3")->click();
        // Each print must produce exactly one preview.
        ASSERT_EQ(prints, before + 1);
        EXPECT_TRUE(printErrors.isEmpty()) << printErrors.join(u';').toStdString();
        EXPECT_TRUE(printedText.contains(v.title)) << printedText.toStdString();
        EXPECT_EQ(printed.value(QStringLiteral("date1")), Report::quoted(from));
        EXPECT_EQ(printed.value(QStringLiteral("date2")), Report::quoted(to));
        // The summary view lists goods rather than documents, so it is checked for a goods name
        // instead of the document number.
        EXPECT_TRUE(printedText.contains(v.radio == std::string_view("rHzb") ? QStringLiteral("螺母") : first));

        rows = test::csvRows(exportTo(child<QPushButton>(w, "btn_Export3"), QString::fromLatin1(v.radio) + QStringLiteral(".csv")));
        EXPECT_EQ(suggested.last(), QStringLiteral("采购入库查询"));
        const QString key = QString::fromUtf8(v.key);
        const QString keyValue = *v.keyValue ? QString::fromLatin1(v.keyValue) : first;
        // Picks the exported row whose key column holds the key value; a missing row stops this
        // view's checks.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.value(key) == keyValue; });
        ASSERT_NE(row, rows.end()) << keyValue.toStdString();
        for (const auto &[caption, expected] : v.cells)
            EXPECT_EQ(row->value(caption), expected) << caption.toStdString();
        EXPECT_TRUE(test::isWorkbook(exportTo(child<QPushButton>(w, "btn_Export3"), QString::fromLatin1(v.radio) + QStringLiteral(".xlsx"))));
    }
}

} // namespace
