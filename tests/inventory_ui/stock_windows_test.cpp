// The production, department and stock-taking windows driven as an operator would: choose
// the department, pick goods, save, audit on the pending tab, find the document in the query
// tab and print it, un-audit.
#include "cgjh_ui_fixture.h"
#include "support/engine_gate.h"
#include "support/look_checks.h"
#include "support/wait_for.h"

#include "inbound/purchase_receipt.h"
#include "inventory/stock_taking.h"
#include "inbound/ui/tf_scrk.h"
#include "inventory/ui/inventory_windows.h"
#include "inventory/ui/stock_windows.h"
#include "inventory/ui/tf_kcpd.h"
#include "outbound/ui/bmly.h"

#include "ui/background_query.h"
#include "ui/date_range_edit.h"
#include "ui/query_progress.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace jxc;
using jxc::test::CgjhWindow;
using jxc::test::child;

namespace {

// 10 of 10010001 at 4.00 received on 2024-03-01; its preset purchase price is 3.50.
class StockWindows : public CgjhWindow
{
protected:
    void SetUp() override
    {
        CgjhWindow::SetUp();
        PurchaseReceipt receipt;
        const QString r = receipt.newNumber(QStringLiteral("2024-03-01"));
        receipt.putLine(LineTarget::NewLine, r, 0, QStringLiteral("10010001"), {4, 10, 1});
        receipt.save({r, QStringLiteral("100002"), QStringLiteral("2024-03-01"), QStringLiteral("40"), QString(), 0});
        receipt.checkDj(r);
        execSql(QStringLiteral("update jxc_goods set g_jj=3.5 where g_sn='10010001'"));
    }

    QString stock() { return value(QStringLiteral("select g_kc&'|'&g_pjjj from jxc_goods where g_sn='10010001'")); }

    // The department chosen on the entry tab's list, as a click in its open list does.
    void chooseDept(DocWindow &w, const QString &code)
    {
        auto *list = child<QComboBox>(w, "comDept");
        const int i = list->findData(code);
        ASSERT_GE(i, 0) << code.toStdString();
        emit list->activated(i);
        EXPECT_EQ(w.partnerSn(), code);
    }

    // Picks the lines, saves; returns the saved number.
    QString enterAndSave(DocWindow &w, const std::vector<test::Line> &picked)
    {
        const QString shown = w.shownNumber();
        lines = picked;
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_EQ(w.flow().lineCount(w.entryKey()), int(picked.size()));
        child<QPushButton>(w, "btnPrin")->click();
        EXPECT_TRUE(printErrors.isEmpty()) << printErrors.join(u'\n').toStdString();
        QTest::keyClick(&w, Qt::Key_F5);
        const QString number = w.savedNumber();
        EXPECT_EQ(number, shown);
        EXPECT_NE(w.shownNumber(), number);
        EXPECT_EQ(w.flow().status(number), 0);
        EXPECT_EQ(w.flow().lineCount(number), int(picked.size()));
        return number;
    }

    // Pending tab: 审核 of the selected document; query tab: the document found and viewed.
    void auditAndView(DocWindow &w, const QString &number)
    {
        ASSERT_TRUE(w.tabs()->isTabVisible(1));
        w.tabs()->setCurrentIndex(1);
        auto *pending = child<DataGrid>(w, "cxGrid2View");
        ASSERT_EQ(pending->rowCount(), 1);
        EXPECT_EQ(pending->currentText(QStringLiteral("gl_djh")), number);
        w.auditSelected();
        EXPECT_EQ(w.flow().status(number), 1) << msgs.last().toStdString();
        EXPECT_EQ(pending->rowCount(), 0);
        w.tabs()->setCurrentIndex(2);
        child<QPushButton>(w, "btnSearch3")->click();
        auto *docs = child<DataGrid>(w, "cxGridDjView");
        ASSERT_EQ(docs->rowCount(), 1);
        EXPECT_EQ(docs->currentText(QStringLiteral("djh")), number);
        child<QPushButton>(w, "btn_Chakan3")->click();
        EXPECT_TRUE(printErrors.isEmpty()) << printErrors.join(u'\n').toStdString();
    }

    void unaudit(DocWindow &w, const QString &number)
    {
        child<QPushButton>(w, "btn_UnChk")->click();
        EXPECT_EQ(w.flow().status(number), 0) << msgs.last().toStdString();
    }
};

TEST_F(StockWindows, ProductionReceiptAndReworkFromEntryToUnaudit)
{
    TF_Scrk sc;
    sc.show();
    QTest::keyClick(&sc, Qt::Key_F5);
    EXPECT_EQ(msgs.last(), QStringLiteral("单据中没有业务发生，不能保存！"));
    chooseDept(sc, QStringLiteral("100001"));
    const QString n = enterAndSave(sc, {{QStringLiteral("10010001"), 5, 6}});
    EXPECT_EQ(seenPrice, 4); // the cost starts at the average
    EXPECT_EQ(printed.value(QStringLiteral("deName")), QStringLiteral("'生产部'"));
    EXPECT_TRUE(n.startsWith(QStringLiteral("SC")));
    EXPECT_EQ(rowsText(QStringLiteral("select de_sn,sc_yfje,sc_sfje,sc_flag from jxc_scrkd where gl_djh='%1'").arg(n)),
              QStringLiteral("100001|30|30|1"));
    EXPECT_EQ(lastLog(), QStringLiteral("增加未审核生产入库单%1，共1种商品").arg(n));
    auditAndView(sc, n);
    EXPECT_EQ(stock(), QStringLiteral("15|4")); // in at the average, which stays
    EXPECT_EQ(printed.value(QStringLiteral("deName")), QStringLiteral("'生产部'"));

    TF_Sctk st;
    st.show();
    chooseDept(st, QStringLiteral("100001"));
    const QString m = enterAndSave(st, {{QStringLiteral("10010001"), 2, 4}});
    EXPECT_TRUE(m.startsWith(QStringLiteral("ST")));
    EXPECT_EQ(rowsText(QStringLiteral("select sc_yfje,sc_sfje,sc_flag from jxc_scrkd where gl_djh='%1'").arg(m)), QStringLiteral("-8|-8|-1"));
    // The rework's pending tab lists reworks only.
    auditAndView(st, m);
    EXPECT_EQ(stock(), QStringLiteral("13|4"));
    unaudit(st, m);
    EXPECT_EQ(stock(), QStringLiteral("15|4"));
    EXPECT_EQ(lastLog(), QStringLiteral("取消审核次品返工单：%1").arg(m));
    unaudit(sc, n);
    EXPECT_EQ(stock(), QStringLiteral("10|4"));
}

TEST_F(StockWindows, DepartmentRequisitionAndReturnFromEntryToUnaudit)
{
    TF_Bmly ly;
    ly.show();
    chooseDept(ly, QStringLiteral("100002"));
    // More than the 10 in stock is refused by the line dialog.
    session().cs_kc = QStringLiteral("0");
    lines = {{QStringLiteral("10010001"), 11, 3.5}};
    QTest::keyClick(&ly, Qt::Key_F2);
    EXPECT_TRUE(msgs.messages.contains(QStringLiteral("领用数量不能大于库存数量，重新输入！")));
    EXPECT_EQ(ly.flow().lineCount(ly.entryKey()), 0);

    const QString n = enterAndSave(ly, {{QStringLiteral("10010001"), 4, 3.5}});
    EXPECT_EQ(seenPrice, 3.5); // valued at the preset purchase price
    EXPECT_EQ(rowsText(QStringLiteral("select de_sn,ly_zje from jxc_bmlyd where gl_djh='%1'").arg(n)), QStringLiteral("100002|14"));
    auditAndView(ly, n);
    EXPECT_EQ(stock(), QStringLiteral("6|4"));
    EXPECT_EQ(printed.value(QStringLiteral("deName")), QStringLiteral("'设备部'"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_ysyfk")), QStringLiteral("1")); // only the receipt's

    // A return above the stock on hand is taken.
    TF_Bmth lt;
    lt.show();
    chooseDept(lt, QStringLiteral("100002"));
    const QString m = enterAndSave(lt, {{QStringLiteral("10010001"), 8, 3.5}});
    EXPECT_TRUE(m.startsWith(QStringLiteral("LT")));
    EXPECT_EQ(rowsText(QStringLiteral("select ly_zje,ly_status from jxc_bmlyd where gl_djh='%1'").arg(m)), QStringLiteral("-28|0"));
    auditAndView(lt, m);
    EXPECT_EQ(stock(), QStringLiteral("14|4"));
    unaudit(lt, m);
    unaudit(ly, n);
    EXPECT_EQ(stock(), QStringLiteral("10|4"));
    EXPECT_EQ(lastLog(), QStringLiteral("取消审核部门领用单：%1").arg(n));
}

TEST_F(StockWindows, StockTakingFromEntryToUnaudit)
{
    TF_Kcpd w;
    w.show();
    // The count proposes the books' 10; the operator counts 7.
    const QString n = enterAndSave(w, {{QStringLiteral("10010001"), 7, 0}});
    EXPECT_EQ(seenQty, 10);
    EXPECT_TRUE(n.startsWith(QStringLiteral("PD")));
    EXPECT_EQ(n.size(), 14);
    EXPECT_EQ(rowsText(QStringLiteral("select pd_sl,kc_sl from jxc_kcpd where gl_djh='%1'").arg(n)), QStringLiteral("7|10"));
    auditAndView(w, n);
    EXPECT_EQ(stock(), QStringLiteral("7|4"));
    EXPECT_EQ(value(QStringLiteral("select gl_sl&'|'&gl_zje from jxc_goodslist where gl_djh=?"), {n}), QStringLiteral("-3|-12"));
    unaudit(w, n);
    EXPECT_EQ(stock(), QStringLiteral("10|4"));
}

// The department lists: the first department proposed, the arrow keys of the closed list
// stopping before 添加新部门..., which opens the departments window and takes its choice back
// (none: nothing chosen, and saving asks for one); the query tab's list narrows each view.
TEST_F(StockWindows, DepartmentListsChooseAddAndFilter)
{
    QString opened;
    QString handBack = QStringLiteral("研发部");
    DocWindow::setPartnerEditor([&](QWidget *parent, const QString &codeField, const QString &) {
        opened = parent->objectName() + u'/' + codeField;
        execSql(QStringLiteral("insert into jxc_dept (de_sn,de_name) values ('100005','研发部')"));
        return handBack;
    });
    TF_Bmly ly;
    ly.show();
    auto *list = child<QComboBox>(ly, "comDept");
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("生产部"), QStringLiteral("设备部"), QStringLiteral("工程部"), QStringLiteral("其他部门"),
                                  QStringLiteral("添加新部门...")}));
    EXPECT_EQ(ly.partnerSn(), QStringLiteral("100001"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(ly.partnerSn(), QStringLiteral("100002"));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->currentText(), QStringLiteral("其他部门"));
    EXPECT_EQ(ly.partnerSn(), QStringLiteral("100004"));
    EXPECT_TRUE(opened.isEmpty());

    emit list->activated(list->count() - 1); // 添加新部门... in the open list
    EXPECT_EQ(opened, QStringLiteral("TF_Bmly/de_sn"));
    EXPECT_EQ(list->currentText(), QStringLiteral("研发部"));
    EXPECT_EQ(ly.partnerSn(), QStringLiteral("100005"));
    EXPECT_EQ(list->itemText(list->count() - 1), QStringLiteral("添加新部门..."));
    handBack.clear(); // 退出 of the departments window
    emit list->activated(list->count() - 1);
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_TRUE(ly.partnerSn().isEmpty());
    lines = {{QStringLiteral("10010001"), 1, 3.5}};
    QTest::keyClick(&ly, Qt::Key_F2);
    QTest::keyClick(&ly, Qt::Key_F5);
    EXPECT_EQ(msgs.last(), QStringLiteral("请选择领用部门！"));
    DocWindow::setPartnerEditor({});

    // Two requisitions of two departments, audited.
    chooseDept(ly, QStringLiteral("100001"));
    QTest::keyClick(&ly, Qt::Key_F5);
    const QString a = ly.savedNumber();
    chooseDept(ly, QStringLiteral("100003"));
    const QString b = enterAndSave(ly, {{QStringLiteral("10010001"), 2, 3.5}});
    ly.flow().checkAll({a, b});
    ly.tabs()->setCurrentIndex(2);
    auto *depts = child<QComboBox>(ly, "comDeptcx");
    EXPECT_EQ(depts->itemText(0), QStringLiteral("所有部门"));
    auto *caption = child<QLabel>(ly, "lDisp");
    const struct {
        const char *view, *grid, *caption;
    } views[] = {{"rDjb", "cxGridDjView", "单据编号信息："}, {"rHzb", "cxGridHzView", "商品名称编号："}, {"rMxb", "cxGridMxView", "商品名称编号："}};
    for (const auto &v : views) {
        SCOPED_TRACE(v.view);
        depts->setCurrentIndex(0);
        child<QRadioButton>(ly, v.view)->click();
        EXPECT_EQ(caption->text(), QString::fromUtf8(v.caption));
        EXPECT_EQ(child<DataGrid>(ly, v.grid)->rowCount(), 2);
        depts->setCurrentIndex(depts->findText(QStringLiteral("工程部")));
        child<QPushButton>(ly, "btnSearch3")->click();
        ASSERT_EQ(child<DataGrid>(ly, v.grid)->rowCount(), 1);
    }
    // The summary's row lists its own department's lines only.
    depts->setCurrentIndex(0);
    child<QRadioButton>(ly, "rHzb")->click();
    auto *summary = child<DataGrid>(ly, "cxGridHzView");
    ASSERT_TRUE(test::selectRow(summary, QStringLiteral("de_sn"), QStringLiteral("100003")));
    auto *lines3 = child<DataGrid>(ly, "cxGridHzMxView");
    ASSERT_EQ(lines3->rowCount(), 1);
    EXPECT_EQ(lines3->currentText(QStringLiteral("gl_djh")), b);
}

// A count overtaken by a later movement stays pending; the batch audit says why.
TEST_F(StockWindows, AnOvertakenCountIsReportedAndStaysPending)
{
    TF_Kcpd w;
    w.show();
    const QString n = enterAndSave(w, {{QStringLiteral("10010001"), 9, 0}});
    w.tabs()->setCurrentIndex(1);
    auto *pending = child<DataGrid>(w, "cxGrid2View");
    const auto cell = [pending](const char *field, int role) {
        const int column = pending->model()->visibleColumnOf(QString::fromLatin1(field));
        return pending->model()->index(0, column).data(role);
    };
    // Dated today, after every movement: it may be audited and looks like any other.
    EXPECT_EQ(pending->currentText(QStringLiteral("djzt")), QStringLiteral("待审核"));
    EXPECT_FALSE(cell("gl_djh", Qt::ToolTipRole).isValid());

    execSql(QStringLiteral("update jxc_kcpd set pd_rq='2024-02-01' where gl_djh=?"), {n});
    child<QPushButton>(w, "btnSearch2")->click();
    const QString why = QStringLiteral("在【2024-02-01】日期之后已发生业务，不能盘点，该盘点单 %1 不能审核！").arg(n);
    EXPECT_EQ(pending->currentText(QStringLiteral("djzt")), QStringLiteral("不能审核"));
    for (const auto &[field, colour] : {std::pair{"gl_djh", Qt::gray}, std::pair{"djzt", Qt::red}, std::pair{"pd_note", Qt::gray}}) {
        EXPECT_EQ(cell(field, Qt::ToolTipRole).toString(), why) << field;
        EXPECT_EQ(cell(field, Qt::ForegroundRole).value<QColor>(), QColor(colour)) << field;
    }
    w.resize(1366, 768);
    pending->view()->clearSelection();
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(JXC_LOOK_ARTEFACTS));
    w.grab().save(QStringLiteral(JXC_LOOK_ARTEFACTS "/kcpd_tab2_overtaken.png"));
    msgs.messages.clear();
    child<QPushButton>(w, "btn_Check")->click();
    EXPECT_EQ(msgs.last(), why);
    EXPECT_EQ(w.flow().status(n), 0);
    EXPECT_EQ(pending->rowCount(), 1);
    EXPECT_EQ(pending->currentText(QStringLiteral("djzt")), QStringLiteral("不能审核"));
}

// Each window at 1366×768, every tab with a document on it: nothing cut off. The pictures
// land under artefacts/look for a look by eye.
TEST_F(StockWindows, EveryWindowFitsTheScreen)
{
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    const auto look = [&](DocWindow &w, const char *name, bool department, const test::Line &line) {
        SCOPED_TRACE(name);
        w.resize(1366, 768);
        w.show();
        if (department)
            chooseDept(w, QStringLiteral("100001"));
        enterAndSave(w, {line});
        lines = {line};
        QTest::keyClick(&w, Qt::Key_F2); // lines on the entry tab too
        const char *searches[] = {nullptr, "btnSearch2", "btnSearch3"};
        QDir().mkpath(QStringLiteral(JXC_LOOK_ARTEFACTS));
        for (int i = 0; i < 3; ++i) {
            w.tabs()->setCurrentIndex(i);
            if (searches[i])
                child<QPushButton>(w, searches[i])->click();
            settle();
            EXPECT_LE(w.width(), 1366);
            EXPECT_LE(w.height(), 768);
            w.grab().save(QStringLiteral(JXC_LOOK_ARTEFACTS "/%1_tab%2.png").arg(QLatin1String(name)).arg(i + 1));
            for (const test::LookFault &f : test::clippedTexts(&w))
                ADD_FAILURE() << name << " tab " << i + 1 << ": " << f.where.toStdString() << ": " << f.what.toStdString();
        }
        w.flow().discardLines(w.entryKey());
    };
    TF_Scrk sc;
    look(sc, "scrk", true, {QStringLiteral("10010001"), 1234.5, 12.3456});
    TF_Sctk st;
    look(st, "sctk", true, {QStringLiteral("10010001"), 2, 4});
    TF_Bmly ly;
    look(ly, "bmly", true, {QStringLiteral("10010001"), 3, 3.5});
    TF_Bmth lt;
    look(lt, "bmth", true, {QStringLiteral("10010001"), 3, 3.5});
    TF_Kcpd pd;
    look(pd, "kcpd", false, {QStringLiteral("10010001"), 9, 0});
}

TEST_F(StockWindows, RegistersTheInventoryWindows)
{
    QStringList names;
    registerInventoryWindows([&](const QString &name, InventoryWindowFactory f) {
        names << name;
        std::unique_ptr<QDialog> d(f(nullptr));
        EXPECT_EQ(d->objectName(), name);
    });
    EXPECT_EQ(names, (QStringList{QStringLiteral("TF_Kcpd"), QStringLiteral("TF_Kccx"), QStringLiteral("TF_Kcbj")}));
}

// The stock query draws a goods below its minimum red and opens its movements; the detail's
// 所有单据 lifts its kind filter; the alarm lists the goods. Each at 1366×768, nothing cut off.
TEST_F(StockWindows, StockQueryDetailAndAlarm)
{
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_sn,gc_pid,gc_cid) values ('紧固件','1000',1,2)"));
    execSql(QStringLiteral("update jxc_goods set g_zdkc=11 where g_sn='10010001'")); // 10 in stock
    StockTaking pd;
    const QString n = pd.newNumber(QStringLiteral("2024-03-05"));
    pd.putLine(LineTarget::NewLine, n, 0, QStringLiteral("10010001"), {0, 10, 1});
    pd.save({n, QString(), QStringLiteral("2024-03-05"), QString(), QString(), 0});
    pd.checkDj(n);
    const auto shot = [](QWidget &w, const char *name) {
        w.resize(1366, 768);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QDir().mkpath(QStringLiteral(JXC_LOOK_ARTEFACTS));
        w.grab().save(QStringLiteral(JXC_LOOK_ARTEFACTS "/%1.png").arg(QLatin1String(name)));
        for (const test::LookFault &f : test::clippedTexts(&w))
            ADD_FAILURE() << name << ": " << f.where.toStdString() << ": " << f.what.toStdString();
    };

    TF_Kccx query;
    query.show();
    shot(query, "kccx");
    DataGrid *grid = query.grid();
    ASSERT_TRUE(test::selectRow(grid, QStringLiteral("g_sn"), QStringLiteral("10010001")));
    const QModelIndex cell = grid->view()->currentIndex();
    EXPECT_EQ(grid->view()->model()->data(cell.siblingAtColumn(1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    ASSERT_TRUE(test::selectRow(grid, QStringLiteral("g_sn"), QStringLiteral("10010002")));
    EXPECT_NE(grid->view()->model()->data(grid->view()->currentIndex(), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    TF_Kccx_Mx detail(QStringLiteral("10010001"), QStringLiteral("螺丝"), nullptr);
    detail.range()->setRange(QDate(2024, 3, 1), QDate(2024, 3, 31));
    const auto quantityTotal = [&] {
        return detail.grid()->footerText(detail.grid()->model()->visibleColumnOf(QStringLiteral("gl_sl")));
    };
    detail.setKind(QStringLiteral("cj"));
    EXPECT_EQ(detail.grid()->rowCount(), 1);
    EXPECT_EQ(quantityTotal(), QStringLiteral("10")); // one kind: the goods it brought
    detail.setKind(QString());
    EXPECT_EQ(detail.grid()->rowCount(), 2); // the receipt and the count
    // Receipts and issues together, stored with their documents' signs, add up to nothing
    // a user could read: no total under 数量.
    EXPECT_EQ(quantityTotal(), QString());
    // A range whose start lies after its end is refused; the rows shown stay.
    msgs.messages.clear();
    detail.range()->setRange(QDate(2024, 3, 31), QDate(2024, 3, 1));
    detail.search();
    EXPECT_EQ(msgs.messages, QStringList{QStringLiteral("开始日期不能晚于结束日期！")});
    EXPECT_EQ(detail.grid()->rowCount(), 2);
    detail.range()->setRange(QDate(2024, 3, 1), QDate(2024, 3, 31));
    detail.show();
    shot(detail, "kccx_mx");

    TF_Kcbj alarm;
    alarm.show();
    ASSERT_EQ(alarm.grid()->rowCount(), 1);
    EXPECT_EQ(alarm.grid()->currentText(QStringLiteral("g_sn")), QStringLiteral("10010001"));
    shot(alarm, "kcbj");
}

// 商品库存明细表 of a goods with four receipts in March (the fixture's 10 and 2, 3, 5 more):
// one row read for the first look, the quantity's total the engine's over every row of the
// kind; 导出 reads and writes every row.
TEST_F(StockWindows, StockDetailTotalsEveryRowWhileOneIsRead)
{
    QStringList numbers; // newest posting first
    for (const auto &[day, qty] : {std::pair{"2024-03-02", 2}, {"2024-03-03", 3}, {"2024-03-04", 5}}) {
        PurchaseReceipt receipt;
        const QString r = receipt.newNumber(QString::fromLatin1(day));
        receipt.putLine(LineTarget::NewLine, r, 0, QStringLiteral("10010001"), {4, double(qty), 1});
        receipt.save({r, QStringLiteral("100002"), QString::fromLatin1(day), QString::number(4 * qty), QString(), 0});
        receipt.checkDj(r);
        numbers.prepend(r);
    }
    numbers << value(QStringLiteral("select gl_djh from jxc_goodslist where gl_kdrq='2024-03-01'"));

    TF_Kccx_Mx detail(QStringLiteral("10010001"), QStringLiteral("螺丝"), nullptr);
    RecordTableModel *m = detail.grid()->model();
    m->setFetchStep(1);
    detail.range()->setRange(QDate(2024, 3, 1), QDate(2024, 3, 31));
    detail.setKind(QStringLiteral("cj"));
    const auto quantityTotal = [&] { return detail.grid()->footerText(m->visibleColumnOf(QStringLiteral("gl_sl"))); };
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_EQ(detail.backgroundQuery()->rows()->recordCount(), 1); // no more read from the engine
    EXPECT_EQ(quantityTotal(), QStringLiteral("20"));

    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("kccx_mx.csv"));
    GridExporter::setFileNameProvider([&file](QWidget *, const QString &) { return file; });
    child<QPushButton>(detail, "btnExport")->click();
    GridExporter::setFileNameProvider({});
    QStringList exported;
    for (const auto &row : test::csvRows(file))
        exported << row.value(QStringLiteral("单据号"));
    EXPECT_EQ(exported, numbers);
    EXPECT_EQ(detail.grid()->rowCount(), 1); // the file's rows came from the statement, not the grid
    EXPECT_EQ(quantityTotal(), QStringLiteral("20"));
}

// A detail query still running after half a second shows the notice; 取消 stops it and the
// window answers the next query whole.
TEST_F(StockWindows, LongStockDetailQueryIsCancelled)
{
    test::EngineGate gate;
    BackgroundQuery::setConnectionHook([&gate](Database &db) { gate.watch(db); });
    {
        TF_Kccx_Mx detail(QStringLiteral("10010001"), QStringLiteral("螺丝"), nullptr);
        detail.show();
        detail.resize(1366, 768);
        detail.range()->setRange(QDate(2024, 3, 1), QDate(2024, 3, 31));
        gate.arm();
        bool sawNotice = false;
        QObject::connect(detail.progress(), &QueryProgress::appeared, &detail, [&] {
            test::waitFor([&] { return gate.hasEntered(); });
            sawNotice = detail.progress()->isVisible() && detail.backgroundQuery()->isBusy();
            for (const test::LookFault &f : test::clippedTexts(&detail))
                ADD_FAILURE() << f.where.toStdString() << ": " << f.what.toStdString();
            QDir().mkpath(QStringLiteral(JXC_LOOK_ARTEFACTS));
            detail.grab().save(QStringLiteral(JXC_LOOK_ARTEFACTS "/kccx_mx_querying.png"));
            QTest::mouseClick(detail.progress()->cancelButton(), Qt::LeftButton);
            gate.release();
        });
        detail.setKind(QStringLiteral("cj"));
        EXPECT_TRUE(sawNotice);
        EXPECT_EQ(detail.backgroundQuery()->outcome(), BackgroundQuery::Outcome::Cancelled);
        EXPECT_FALSE(detail.progress()->isVisible());
        EXPECT_EQ(detail.grid()->rowCount(), 0);
        EXPECT_TRUE(detail.isVisible());

        child<QPushButton>(detail, "btnSearch")->click();
        EXPECT_EQ(detail.backgroundQuery()->outcome(), BackgroundQuery::Outcome::Finished);
        EXPECT_EQ(detail.grid()->rowCount(), 1);
        EXPECT_EQ(detail.grid()->footerText(detail.grid()->model()->visibleColumnOf(QStringLiteral("gl_sl"))),
                  QStringLiteral("10"));
    }
    BackgroundQuery::setConnectionHook({});
}

} // namespace
