// The ledger-row windows and the business charts driven as a user would on the hand-made
// ledger: query a range, choose a partner or department and a class, filter by kind, preview
// the document behind a row, print the list, export; each rendered at 1366×768.
#include "cgjh_ui_fixture.h"
#include "stats/stats_fixture.h"
#include "support/engine_gate.h"
#include "support/look_checks.h"
#include "support/wait_for.h"

#include "stats/ui/charts_window.h"
#include "stats/ui/ledger_rows_window.h"
#include "stats/ui/ledger_rows_windows.h"
#include "ui/background_query.h"
#include "ui/date_range_edit.h"
#include "ui/goods_class_tree.h"
#include "ui/partner_picker.h"
#include "ui/query_progress.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QTemporaryDir>
#include <QToolButton>

using namespace jxc;
using namespace jxc::stats;
using jxc::test::child;

namespace {

class StatsWindows : public test::StatsBooksOn<test::CgjhWindow>
{
protected:
    void TearDown() override
    {
        TF_Jytb::setFileNameProvider({});
        StatsBooksOn::TearDown();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    static void march(DateRangeEdit *range) { range->setRange(QDate(2024, 3, 1), QDate(2024, 3, 31)); }

    // Picks a partner in the window's picker as the user does: opens it, selects, 确定(F5).
    static void pickPartner(LedgerRowsWindow &w, const QString &code)
    {
        child<QToolButton>(w, "btnGhsSele")->click();
        ASSERT_TRUE(w.picker()->isVisible());
        const QString field = w.config().customers ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn");
        ASSERT_TRUE(test::selectRow(w.picker()->grid(), field, code)) << code.toStdString();
        QTest::keyClick(&w, Qt::Key_F5);
    }

    // Chooses an entry of the 数据过滤 menu by its caption.
    static void filterBy(LedgerRowsWindow &w, const QString &caption)
    {
        for (QAction *a : child<QToolButton>(w, "btn_GuoLv")->menu()->actions())
            if (a->text() == caption)
                return a->trigger();
        ADD_FAILURE() << "no filter " << caption.toStdString();
    }

    void look(QWidget &w, const QString &name)
    {
        w.resize(1366, 768);
        settle();
        EXPECT_LE(w.width(), 1366);
        EXPECT_LE(w.height(), 768);
        QDir().mkpath(QStringLiteral(JXC_LOOK_ARTEFACTS));
        w.grab().save(QStringLiteral(JXC_LOOK_ARTEFACTS "/%1.png").arg(name));
        for (const test::LookFault &f : test::clippedTexts(&w))
            ADD_FAILURE() << name.toStdString() << ": " << f.where.toStdString() << ": " << f.what.toStdString();
    }

    QTemporaryDir out;
};

struct WindowCase {
    LedgerRows id;
    const char *caption; // the caption the main window gives, "" for the window's own
    int rows;
    const char *quantity, *amount; // footers over March
    const char *kindCaption;       // a 数据过滤 entry and the rows it keeps
    int kindRows;
    const char *partner; // a partner or department chosen, and its rows
    int partnerRows;
    const char *previewVariable, *previewValue; // of the newest row's document
};

// Each configuration: March's rows with their footers, a kind filter lifted by the next
// query, a department or partner chosen and then typed over, a preview, the list print and
// an export, and the window at 1366×768.
TEST_F(StatsWindows, EachConfigurationAsAUserWould)
{
    const WindowCase cases[] = {
        {LedgerRows::Rktj, "", 4, "45", "140.00", "采购入库单(&Y)", 3, "d100001", 1, "jhDate", "'2024-03-02'"},
        {LedgerRows::Rkthtj, "", 1, "2", "2.00", "次品返工单(&Z)", 0, "100002", 1, "jhDate", "'2024-03-15'"},
        {LedgerRows::Cktj, "", 3, "9", "44.00", "销售出库单(&Y)", 2, "d100002", 1, "deName", "'设备部'"},
        {LedgerRows::Cktktj, "", 1, "1", "10.00", "顾客退货单(&Y)", 1, "100002", 1, "jhDate", "'2024-03-12'"},
        {LedgerRows::Shdzd, "", 5, "43", "138.00", "采购退货单(&X)", 1, "100002", 4, "jhDate", "'2024-03-15'"},
        {LedgerRows::Fhdzd, "发货对帐单", 4, "8", "34.00", "部门领用单(&Y)", 1, "100002", 2, "deName", "'设备部'"},
        {LedgerRows::Fhdzd, "发货成本统计", 4, "8", "34.00", "顾客退货单(&X)", 1, "d100002", 1, "deName", "'设备部'"},
        {LedgerRows::Xsmltj, "", 3, "4", "30.00", "顾客退货单(&Z)", 1, "100002", 2, "khName", "'普通客户'"},
    };
    GridExporter::setFileNameProvider([this](QWidget *, const QString &) { return out.filePath(QStringLiteral("rows.csv")); });
    for (const WindowCase &c : cases) {
        const LedgerRowsConfig &cfg = ledgerRowsConfig(c.id);
        const QString caption = *c.caption ? QString::fromUtf8(c.caption) : cfg.caption;
        SCOPED_TRACE(caption.toStdString());
        LedgerRowsWindow w(c.id);
        EXPECT_EQ(w.objectName(), cfg.window);
        w.setWindowTitle(caption);
        w.show();
        march(w.range());
        child<QPushButton>(w, "btnSearch2")->click();
        DataGrid *grid = w.grid();
        ASSERT_EQ(grid->rowCount(), c.rows);
        EXPECT_EQ(grid->sumText(QStringLiteral("sl")), QString::fromLatin1(c.quantity));
        EXPECT_EQ(grid->sumText(QStringLiteral("zje")), QString::fromLatin1(c.amount));
        EXPECT_EQ(grid->footerText(0), QStringLiteral("记录数："));
        EXPECT_EQ(grid->footerText(1), QString::number(c.rows));

        filterBy(w, QString::fromUtf8(c.kindCaption));
        EXPECT_EQ(grid->rowCount(), c.kindRows);
        for (QAction *a : child<QToolButton>(w, "btn_GuoLv")->menu()->actions())
            EXPECT_EQ(a->isChecked(), a->text() == QString::fromUtf8(c.kindCaption)) << a->text().toStdString();
        QTest::keyClick(&w, Qt::Key_F2); // a new query shows every kind again
        EXPECT_EQ(grid->rowCount(), c.rows);

        // 查看单据 of the newest row: its document's voucher.
        const int before = prints;
        child<QPushButton>(w, "btn_ChaKan")->click();
        EXPECT_EQ(prints, before + 1);
        EXPECT_TRUE(printErrors.isEmpty()) << printErrors.join(u'\n').toStdString();
        EXPECT_EQ(printed.value(QString::fromLatin1(c.previewVariable)), QString::fromUtf8(c.previewValue));

        // 打印: every row of the query under the caption, with the range.
        filterBy(w, cfg.kinds.value(1).caption);
        child<QPushButton>(w, "btn_Prin")->click();
        EXPECT_TRUE(printErrors.isEmpty()) << printErrors.join(u'\n').toStdString();
        EXPECT_EQ(printed.value(QStringLiteral("date1")), QStringLiteral("'2024-03-01'"));
        EXPECT_EQ(printed.value(QStringLiteral("date2")), QStringLiteral("'2024-03-31'"));
        EXPECT_TRUE(printedText.contains(caption)) << printedText.toStdString();
        const QRegularExpression number(QStringLiteral("^[A-Z]{2}\\d{12}$"), QRegularExpression::MultilineOption);
        EXPECT_EQ(printedText.count(number), c.rows) << printedText.toStdString();

        // 导出: the rows shown, under the grid's captions.
        QTest::keyClick(&w, Qt::Key_F2);
        child<QPushButton>(w, "btn_Export")->click();
        const auto exported = test::csvRows(out.filePath(QStringLiteral("rows.csv")));
        ASSERT_EQ(exported.size(), c.rows);
        EXPECT_EQ(exported.first().value(QStringLiteral("单据号")), grid->currentText(QStringLiteral("gl_djh")));
        EXPECT_TRUE(exported.first().contains(cfg.columns.last().caption));

        // A partner chosen in the picker; a box typed over names none any more.
        pickPartner(w, QString::fromLatin1(c.partner));
        EXPECT_EQ(w.partnerCode(), QString::fromLatin1(c.partner));
        EXPECT_EQ(grid->rowCount(), c.partnerRows);
        w.picker()->hideChooser();
        QTest::keyClicks(w.partnerBox(), QStringLiteral("x"));
        EXPECT_EQ(w.partnerCode(), QString());
        EXPECT_TRUE(w.picker()->isVisible());
        if (c.id == LedgerRows::Rktj || c.id == LedgerRows::Xsmltj)
            look(w, cfg.window + QStringLiteral("_picker"));
        QTest::keyClick(&w, Qt::Key_Escape); // the picker the typing opened
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_EQ(grid->rowCount(), c.rows);

        look(w, cfg.window + (c.id == LedgerRows::Fhdzd ? QStringLiteral("_") + caption : QString()));
    }
}

// The grid reads a row at a time as it scrolls; with a kind chosen under 数据过滤 the count
// and sums under it are the engine's over every row of that kind (worked by hand from the
// ledger) from the first look. 导出 writes every row of the kind, 打印 every row of the query
// whatever the kind, as before.
TEST_F(StatsWindows, KindFootersOverEveryRowWhileOneIsRead)
{
    struct KindCase {
        LedgerRows id;
        const char *kindCaption;
        const char *footers; // count|quantity|amount[|cost|profit]
        QStringList numbers; // the kind's rows, newest posting first
        int queryRows;       // of the query without the kind
    };
    const KindCase cases[] = {
        {LedgerRows::Shdzd, "采购入库单(&W)", "3|40|130.00", {cj2, cj1, cj1}, 5},
        {LedgerRows::Fhdzd, "销售出库单(&W)", "2|5|40.00", {xs2, xs1}, 4},
        {LedgerRows::Cktktj, "顾客退货单(&Y)", "1|1|10.00", {xt}, 1},
        {LedgerRows::Xsmltj, "销售出库单(&Y)", "2|5|40.00|20.50|19.50", {xs2, xs1}, 3},
        {LedgerRows::Xsmltj, "顾客退货单(&Z)", "1|-1|-10.00|-5.50|-4.50", {xt}, 3},
    };
    GridExporter::setFileNameProvider([this](QWidget *, const QString &) { return out.filePath(QStringLiteral("kind.csv")); });
    const QRegularExpression number(QStringLiteral("^[A-Z]{2}\\d{12}$"), QRegularExpression::MultilineOption);
    for (const KindCase &c : cases) {
        LedgerRowsWindow w(c.id);
        SCOPED_TRACE((w.objectName() + u' ' + QString::fromUtf8(c.kindCaption)).toStdString());
        RecordTableModel *m = w.grid()->model();
        m->setFetchStep(1);
        w.show();
        march(w.range());
        QTest::keyClick(&w, Qt::Key_F2);
        filterBy(w, QString::fromUtf8(c.kindCaption));
        const auto footers = [&] {
            const DataGrid *g = w.grid();
            QStringList f{g->footerText(1), g->sumText(QStringLiteral("sl")), g->sumText(QStringLiteral("zje"))};
            if (w.config().grossProfit)
                f << g->sumText(QStringLiteral("glcbj")) << g->sumText(QStringLiteral("xslr"));
            return f.join(u'|');
        };
        EXPECT_EQ(m->rowCount(), 1);
        EXPECT_EQ(w.backgroundQuery()->rows()->recordCount(), 1); // no more read from the engine
        EXPECT_EQ(footers(), QString::fromUtf8(c.footers));
        EXPECT_EQ(w.filter().kind, w.kind());

        // 导出 before scrolling: every row of the kind.
        child<QPushButton>(w, "btn_Export")->click();
        QStringList exported;
        for (const auto &row : test::csvRows(out.filePath(QStringLiteral("kind.csv"))))
            exported << row.value(QStringLiteral("单据号"));
        EXPECT_EQ(exported, c.numbers);

        // Scrolled to the end: the same rows, the same footers.
        while (m->canFetchMore({})) {
            const int before = m->rowCount();
            m->fetchMore({});
            test::waitFor([&] { return m->rowCount() > before || !m->canFetchMore({}); });
        }
        QStringList shown;
        for (int r = 0; r < m->rowCount(); ++r)
            shown << m->displayText(r, m->visibleColumnOf(QStringLiteral("gl_djh")));
        EXPECT_EQ(shown, c.numbers);
        EXPECT_EQ(footers(), QString::fromUtf8(c.footers));

        // 打印 with the kind chosen and after a new query: the query's rows either way.
        child<QPushButton>(w, "btn_Prin")->click();
        EXPECT_EQ(printedText.count(number), c.queryRows) << printedText.toStdString();
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_EQ(w.kind(), QString());
        EXPECT_EQ(m->rowCount(), 1);
        child<QPushButton>(w, "btn_Prin")->click();
        EXPECT_EQ(printedText.count(number), c.queryRows) << printedText.toStdString();
        EXPECT_TRUE(printErrors.isEmpty()) << printErrors.join(u'\n').toStdString();
    }
}

// A query still running after half a second shows the notice with 取消 over the rows; 取消,
// or Esc, stops the statement in the engine; the window stays open and answers the next
// query whole. The long statement here is a kind chosen under 数据过滤.
TEST_F(StatsWindows, LongQueryIsCancelledAndTheWindowStaysUsable)
{
    test::EngineGate gate;
    BackgroundQuery::setConnectionHook([&gate](Database &db) { gate.watch(db); });
    {
        LedgerRowsWindow w(LedgerRows::Fhdzd);
        w.show();
        w.resize(1366, 768);
        march(w.range());
        QTest::keyClick(&w, Qt::Key_F2);
        ASSERT_EQ(w.grid()->rowCount(), 4);

        struct Way {
            const char *name;
            std::function<void()> stop;
        };
        const Way ways[] = {
            {"取消", [&] { QTest::mouseClick(w.progress()->cancelButton(), Qt::LeftButton); }},
            {"Esc", [&] { QTest::keyClick(&w, Qt::Key_Escape); }},
        };
        for (const Way &way : ways) {
            SCOPED_TRACE(way.name);
            gate.arm();
            bool sawNotice = false;
            const QMetaObject::Connection seen = QObject::connect(w.progress(), &QueryProgress::appeared, &w, [&] {
                // The window's own timer brought the notice while the statement is held in
                // the worker: the window was not waiting for it.
                test::waitFor([&] { return gate.hasEntered(); });
                sawNotice = w.progress()->isVisible() && w.backgroundQuery()->isBusy();
                EXPECT_EQ(w.progress()->cancelButton()->text(), QStringLiteral("取消"));
                if (way.name == ways[0].name) {
                    QDir().mkpath(QStringLiteral(JXC_LOOK_ARTEFACTS));
                    w.grab().save(QStringLiteral(JXC_LOOK_ARTEFACTS "/TF_Fhdzd_querying.png"));
                    for (const test::LookFault &f : test::clippedTexts(&w))
                        ADD_FAILURE() << f.where.toStdString() << ": " << f.what.toStdString();
                }
                way.stop();
                gate.release();
            });
            filterBy(w, QStringLiteral("部门领用单(&Y)"));
            QObject::disconnect(seen);
            EXPECT_TRUE(sawNotice);
            // Stopped, nothing of it shown (how the engine ends a statement it is told to
            // stop is the background query's own test).
            EXPECT_EQ(w.backgroundQuery()->outcome(), BackgroundQuery::Outcome::Cancelled);
            EXPECT_TRUE(w.isVisible());
            EXPECT_FALSE(w.progress()->isVisible());
            EXPECT_EQ(w.grid()->rowCount(), 0);
            EXPECT_EQ(w.grid()->footerText(1), QStringLiteral("0"));
        }

        // Usable: the kind asked again, then every kind.
        filterBy(w, QStringLiteral("部门领用单(&Y)"));
        EXPECT_EQ(w.backgroundQuery()->outcome(), BackgroundQuery::Outcome::Finished);
        EXPECT_EQ(w.grid()->currentText(QStringLiteral("gl_djh")), ly);
        EXPECT_EQ(w.grid()->sumText(QStringLiteral("zje")), QStringLiteral("4.00"));
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_EQ(w.grid()->rowCount(), 4);
        EXPECT_EQ(w.grid()->sumText(QStringLiteral("zje")), QStringLiteral("34.00"));
    }
    BackgroundQuery::setConnectionHook({});
}

// A window hidden stops the statement it holds open between steps and closes its connection:
// nothing keeps the books open behind a backup or a restore; shown again, it opens them anew.
TEST_F(StatsWindows, AHiddenWindowLetsGoOfTheBooks)
{
    int opened = 0;
    BackgroundQuery::setConnectionHook([&opened](Database &) { ++opened; });
    {
        LedgerRowsWindow w(LedgerRows::Shdzd);
        w.grid()->model()->setFetchStep(1);
        w.show();
        march(w.range());
        QTest::keyClick(&w, Qt::Key_F2);
        BackgroundQuery *q = w.backgroundQuery();
        ASSERT_FALSE(q->atEnd()); // four rows still to read: the statement waits, open
        w.hide();
        test::waitFor([&] { return q->atEnd(); });
        EXPECT_EQ(q->outcome(), BackgroundQuery::Outcome::Cancelled);
        EXPECT_EQ(opened, 1);
        w.show(); // this month's query, on a connection opened again
        EXPECT_EQ(opened, 2);
        EXPECT_EQ(w.grid()->rowCount(), 0);
    }
    BackgroundQuery::setConnectionHook({});
}

// The class panel: a class takes its sub-classes' goods along; the root shows all again.
TEST_F(StatsWindows, ClassPanelIncludesSubClasses)
{
    LedgerRowsWindow w(LedgerRows::Shdzd);
    w.show();
    march(w.range());
    child<QToolButton>(w, "btnClass")->click();
    ASSERT_TRUE(child<QWidget>(w, "RzPanel_GClass")->isVisible());
    w.classTree()->selectClass(QStringLiteral("1000"));
    look(w, QStringLiteral("TF_Shdzd_class"));
    child<QPushButton>(w, "btnClassOK")->click();
    EXPECT_EQ(child<QLineEdit>(w, "tsplb")->text(), QStringLiteral("五金工具"));
    EXPECT_EQ(w.grid()->rowCount(), 4); // 螺丝 and 螺母 of the sub-class 紧固件
    EXPECT_EQ(w.grid()->sumText(QStringLiteral("zje")), QStringLiteral("128.00"));
    child<QToolButton>(w, "btnClass")->click();
    w.classTree()->selectClass(QString());
    child<QPushButton>(w, "btnClassOK")->click();
    EXPECT_EQ(child<QLineEdit>(w, "tsplb")->text(), QString());
    EXPECT_EQ(w.grid()->rowCount(), 5);
    // Esc closes the open panel, not the window.
    child<QToolButton>(w, "btnClass")->click();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(child<QWidget>(w, "RzPanel_GClass")->isVisible());
    EXPECT_TRUE(w.isVisible());
    // Opening again starts over: this month, no partner, no class.
    w.hide();
    w.show();
    EXPECT_EQ(w.classSn(), QString());
    EXPECT_EQ(w.grid()->rowCount(), 0);
}

// Typing in the partner box filters the picker on name, short code or code; Enter takes the
// partner it shows and queries; a department is offered under its own code, as a department.
TEST_F(StatsWindows, PartnerTypedAndTakenWithEnter)
{
    LedgerRowsWindow w(LedgerRows::Fhdzd);
    w.show();
    march(w.range());
    QTest::keyClicks(w.partnerBox(), QStringLiteral("DFSC"));
    ASSERT_TRUE(w.picker()->isVisible());
    EXPECT_EQ(w.picker()->grid()->rowCount(), 1);
    QTest::keyClick(w.partnerBox(), Qt::Key_Return);
    EXPECT_FALSE(w.picker()->isVisible());
    EXPECT_EQ(w.partnerCode(), QStringLiteral("100002"));
    EXPECT_EQ(w.partnerBox()->text(), QStringLiteral("东方商场"));
    EXPECT_EQ(w.grid()->rowCount(), 2);

    // Chinese comes through the input method.
    const auto typeChinese = [&](const QString &text) {
        QInputMethodEvent e;
        e.setCommitString(text);
        QCoreApplication::sendEvent(w.partnerBox(), &e);
    };
    w.partnerBox()->clear();
    typeChinese(QStringLiteral("部"));
    EXPECT_EQ(w.picker()->grid()->rowCount(), 4); // the four departments
    // Shown by the codes and the word the user knows, not the "d" they are chosen by.
    const DataGrid *picked = w.picker()->grid();
    QStringList shown;
    for (int r = 0; r < picked->rowCount(); ++r)
        shown << picked->model()->displayText(r, picked->model()->visibleColumnOf(QStringLiteral("kh_code"))) + u' '
                     + picked->model()->displayText(r, picked->model()->visibleColumnOf(QStringLiteral("kh_kind")));
    EXPECT_EQ(shown.join(u'|'), QStringLiteral("100001 部门|100002 部门|100003 部门|100004 部门"));
    EXPECT_EQ(picked->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("编号"));
    w.partnerBox()->clear();
    typeChinese(QStringLiteral("设备"));
    QTest::keyClick(w.partnerBox(), Qt::Key_Return);
    EXPECT_EQ(w.partnerCode(), QStringLiteral("d100002"));
    EXPECT_EQ(w.partnerBox()->text(), QStringLiteral("设备部"));
    EXPECT_EQ(w.grid()->rowCount(), 1);
    // The gross profit lists customers only.
    LedgerRowsWindow profit(LedgerRows::Xsmltj);
    profit.show();
    child<QToolButton>(profit, "btnGhsSele")->click();
    EXPECT_EQ(profit.picker()->grid()->rowCount(), 2);
}

TEST_F(StatsWindows, RegistersTheWindows)
{
    QStringList names;
    registerLedgerRowWindows([&](const QString &name, std::function<QDialog *(QWidget *)> make) {
        names << name;
        std::unique_ptr<QDialog> d(make(nullptr));
        EXPECT_EQ(d->objectName(), name);
    });
    EXPECT_EQ(names, QStringList({"TF_Rktj", "TF_Rkthtj", "TF_Cktj", "TF_Cktktj", "TF_Shdzd", "TF_Fhdzd", "TF_Xsmltj", "TF_Jytb"}));
}

// How many pixels of the image have exactly this colour.
int pixelsOf(const QImage &image, const QColor &colour)
{
    int n = 0;
    const QRgb c = colour.rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) | 0xff000000u) == c;
    return n;
}

// The charts of March and April: totals equal to the gross-profit window's, every series
// drawn, the picture exported.
TEST_F(StatsWindows, ChartsAgreeWithTheGrossProfitAndDrawEverySeries)
{
    TF_Jytb w;
    w.show();
    w.range()->setRange(QDate(2024, 3, 1), QDate(2024, 4, 30));
    child<QPushButton>(w, "btnSearch")->click();

    LedgerRowsWindow profit(LedgerRows::Xsmltj);
    profit.show();
    profit.range()->setRange(QDate(2024, 3, 1), QDate(2024, 4, 30));
    profit.search();
    EXPECT_EQ(profit.grid()->sumText(QStringLiteral("zje")), QStringLiteral("45.00"));
    EXPECT_EQ(profit.grid()->sumText(QStringLiteral("xslr")), QStringLiteral("25.00"));
    EXPECT_EQ(w.totalsLabel()->text(), QStringLiteral("销售额合计：45.00    毛利合计：25.00    毛利率：55.6%"));

    look(w, QStringLiteral("TF_Jytb"));
    const auto *months = qobject_cast<QBarSeries *>(w.monthsView()->chart()->series().value(0));
    ASSERT_TRUE(months);
    ASSERT_EQ(months->barSets().size(), 2);
    const auto *goods = qobject_cast<QHorizontalBarSeries *>(w.goodsView()->chart()->series().value(0));
    ASSERT_TRUE(goods);
    const auto *pie = qobject_cast<QPieSeries *>(w.stockView()->chart()->series().value(0));
    ASSERT_TRUE(pie);
    EXPECT_EQ(months->barSets()[0]->count(), 2);
    EXPECT_EQ(goods->barSets()[0]->count(), 3);
    EXPECT_EQ(pie->count(), 2);
    // Each series shows on the screen in its own colour.
    const QImage monthsShot = w.monthsView()->grab().toImage();
    for (QBarSet *set : months->barSets())
        EXPECT_GT(pixelsOf(monthsShot, set->color()), 100) << set->label().toStdString();
    EXPECT_GT(pixelsOf(w.goodsView()->grab().toImage(), goods->barSets()[0]->color()), 100);
    const QImage pieShot = w.stockView()->grab().toImage();
    for (QPieSlice *slice : pie->slices())
        EXPECT_GT(pixelsOf(pieShot, slice->color()), 100) << slice->label().toStdString();

    TF_Jytb::setFileNameProvider([this](QWidget *) { return out.filePath(QStringLiteral("charts.png")); });
    EXPECT_EQ(w.exportPicture(), out.filePath(QStringLiteral("charts.png")));
    const QImage saved(out.filePath(QStringLiteral("charts.png")));
    EXPECT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), w.picture().size());
}

// A range whose start lies after its end is refused with a message in every statistics
// window and in the charts; what the last query showed stays.
TEST_F(StatsWindows, ReversedRangeIsRefused)
{
    const QString refusal = QStringLiteral("开始日期不能晚于结束日期！");
    for (LedgerRows id : {LedgerRows::Rktj, LedgerRows::Fhdzd, LedgerRows::Xsmltj}) {
        LedgerRowsWindow w(id);
        SCOPED_TRACE(w.objectName().toStdString());
        w.show();
        march(w.range());
        w.search();
        const int rows = w.grid()->rowCount();
        EXPECT_GT(rows, 0);
        msgs.messages.clear();
        w.range()->setRange(QDate(2024, 3, 31), QDate(2024, 3, 1));
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_EQ(msgs.messages, QStringList{refusal});
        EXPECT_EQ(w.grid()->rowCount(), rows);
    }
    TF_Jytb charts;
    charts.show();
    charts.range()->setRange(QDate(2024, 3, 1), QDate(2024, 4, 30));
    QTest::keyClick(&charts, Qt::Key_F2);
    msgs.messages.clear();
    charts.range()->setRange(QDate(2024, 4, 30), QDate(2024, 3, 1));
    QTest::keyClick(&charts, Qt::Key_F2);
    EXPECT_EQ(msgs.messages, QStringList{refusal});
    EXPECT_EQ(charts.totalsLabel()->text(), QStringLiteral("销售额合计：45.00    毛利合计：25.00    毛利率：55.6%"));
}

// A range without business: no months and goods, nothing fails.
TEST_F(StatsWindows, ChartsOfAnEmptyRange)
{
    TF_Jytb w;
    w.show();
    w.range()->setRange(QDate(2023, 1, 1), QDate(2023, 12, 31));
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(w.figures().months.empty());
    EXPECT_TRUE(w.figures().topGoods.empty());
    // The opening row has no date: its stock counts at any day.
    ASSERT_EQ(w.figures().stockByClass.size(), 1u);
    EXPECT_EQ(w.figures().stockByClass[0].name, QStringLiteral("电子元件"));
    EXPECT_DOUBLE_EQ(w.figures().stockByClass[0].value, 10);
    EXPECT_EQ(w.totalsLabel()->text(), QStringLiteral("销售额合计：0.00    毛利合计：0.00    毛利率：0.0%"));
    EXPECT_TRUE(msgs.messages.isEmpty());
}

} // namespace
