// The movement detail and summary windows as a user works them: the range typed or taken
// from the quick dates, a class chosen in the panel, F2, the totals read from the footer,
// the list printed and the grid exported; each window looked at on a 1366×768 screen.
#include "movement_fixture.h"

#include "support/engine_gate.h"
#include "support/look_checks.h"
#include "support/wait_for.h"
#include "support/widget_lookup.h"

#include "stats/ui/movement_band_bar.h"
#include "stats/ui/movement_window.h"
#include "stats/ui/movement_windows.h"
#include "db/database.h"
#include "ui/background_query.h"
#include "ui/data_grid.h"
#include "ui/query_progress.h"
#include "ui/record_table_model.h"
#include "ui/date_preset_menu.h"
#include "ui/date_range_edit.h"
#include "ui/goods_class_tree.h"
#include "ui/grid_exporter.h"
#include "ui/message_service.h"
#include "ui/report.h"
#include "db/spreadsheet.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <memory>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace jxc;
using jxc::test::child;

namespace {

class MovementWindows : public test::MovementBooks
{
protected:
    void SetUp() override
    {
        MovementBooks::SetUp();
        MessageService::setInstance(&m_msgs);
        Report::setPreviewHandler([this](const Report &r) {
            QStringList texts;
            for (int page = 0; page < r.pageCount(); ++page)
                texts << r.pageTexts(page);
            m_printed = texts.join(u'\n');
            m_printErrors = r.errors();
        });
        GridExporter::setFileNameProvider([this](QWidget *, const QString &suggested) {
            m_suggested = suggested;
            return m_exportPath;
        });
    }
    void TearDown() override
    {
        GridExporter::setFileNameProvider({});
        Report::setPreviewHandler({});
        MessageService::setInstance(nullptr);
        MovementBooks::TearDown();
    }

    static void setRange(MovementWindow &w, const QDate &from, const QDate &to)
    {
        w.range()->fromEdit()->setDate(from);
        w.range()->toEdit()->setDate(to);
    }
    static void march(MovementWindow &w)
    {
        setRange(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QTest::keyClick(&w, Qt::Key_F2);
    }
    static QString column(const DataGrid *g, const char *field)
    {
        QStringList out;
        const int c = g->model()->visibleColumnOf(QString::fromLatin1(field));
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->model()->displayText(r, c);
        return out.join(u'|');
    }
    static QString footer(const DataGrid *g, const char *field)
    {
        return g->footerText(g->model()->visibleColumnOf(QString::fromLatin1(field)));
    }
    // Chooses the class in the panel as the user does: a click on the box, the node, 确定.
    static void chooseClass(MovementWindow &w, const QString &name)
    {
        QTest::mouseClick(child<QLineEdit>(w, "tsplb"), Qt::LeftButton);
        ASSERT_TRUE(w.classPanel()->isVisible());
        const QList<QTreeWidgetItem *> found = w.classTree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        w.classTree()->setCurrentItem(found.first());
        child<QPushButton>(w, "btnClassOK")->click();
        EXPECT_FALSE(w.classPanel()->isVisible());
    }
    // A CSV export read back: the header line and the rows, cells joined by "|".
    QStringList exported(MovementWindow &w)
    {
        m_exportPath = m_dir.filePath(w.objectName() + QStringLiteral(".csv"));
        child<QPushButton>(w, "btnExport")->click();
        QFile f(m_exportPath);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (QString &l : lines)
            l.replace(u',', u'|');
        return lines;
    }
    // The window at 1366×768, rendered: nothing cut off, every band caption whole. The
    // picture lands under artefacts/look for a look by eye.
    static void look(MovementWindow &w)
    {
        w.resize(1366, 768);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(test::faultText(test::clippedTexts(&w)), QString());
        EXPECT_EQ(test::faultText(test::lowContrastTexts(&w)), QString());
        const MovementBandBar *bands = w.bandBar();
        for (int b = 0; b < bands->bands().size(); ++b)
            EXPECT_TRUE(bands->captionFits(b)) << bands->bands()[b].caption.toStdString();
        EXPECT_TRUE(w.grid()->footer()->isVisible());
        // Figures whole in their cells: "￥40…" would read as another amount.
        const QFontMetrics fm(w.grid()->view()->font());
        const RecordTableModel *m = w.grid()->model();
        for (int c = 0; c < m->visibleColumnCount(); ++c)
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->kindOf(c) == ColumnKind::Amount || m->kindOf(c) == ColumnKind::Quantity)
                    EXPECT_LE(fm.horizontalAdvance(m->displayText(r, c)) + 8, w.grid()->view()->columnWidth(c))
                        << m->visibleColumn(c).field.toStdString() << " " << m->displayText(r, c).toStdString();
        QDir().mkpath(QStringLiteral(JXC_LOOK_ARTEFACTS));
        w.grab().save(QStringLiteral(JXC_LOOK_ARTEFACTS "/%1.png").arg(w.objectName()));
        // The class panel open over the grid.
        w.showClassPanel();
        QCoreApplication::processEvents();
        EXPECT_EQ(test::faultText(test::clippedTexts(&w)), QString());
        w.grab().save(QStringLiteral(JXC_LOOK_ARTEFACTS "/%1_classes.png").arg(w.objectName()));
        w.classPanel()->hide();
    }

    RecordingMessageService m_msgs;
    QString m_printed;
    QStringList m_printErrors;
    QString m_exportPath;
    QString m_suggested;
};

TEST_F(MovementWindows, SummaryFromOpeningToExport)
{
    TF_Jxchz w;
    w.show();
    // Opened on this month over every class: each goods once, moved or not.
    EXPECT_EQ(w.range()->fromText(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-01")));
    EXPECT_EQ(child<QLineEdit>(w, "tsplb")->text(), QString());
    EXPECT_EQ(column(w.grid(), "g_sn"), QStringLiteral("10010001|10010002|10020001|10020002"));
    EXPECT_EQ(column(w.grid(), "glkc"), QStringLiteral("23|0|8|3"));

    march(w);
    EXPECT_EQ(column(w.grid(), "gl_kc"), QStringLiteral("16|0|7|0"));
    EXPECT_EQ(column(w.grid(), "rkzje"), QStringLiteral("￥60.75|￥50.00|￥1.50|￥0.00"));
    EXPECT_EQ(column(w.grid(), "cksl"), QStringLiteral("5|5|0|0"));
    EXPECT_EQ(column(w.grid(), "glkczje"), QStringLiteral("￥91.00|￥0.00|￥12.00|￥0.00"));
    // The totals: 23 + 23 - 10 = 36.
    const QStringList totals = {footer(w.grid(), "g_sn"), footer(w.grid(), "gl_kc"), footer(w.grid(), "gl_kczje"),
                                footer(w.grid(), "rksl"), footer(w.grid(), "rkzje"), footer(w.grid(), "cksl"),
                                footer(w.grid(), "ckzje"), footer(w.grid(), "glkc"), footer(w.grid(), "glkczje")};
    EXPECT_EQ(totals.join(u'|'), QStringLiteral("记录数：4|23|62.50|23|112.25|10|84.50|36|103.00"));

    // The class panel: 五金 takes its sub-class 螺丝类.
    chooseClass(w, QStringLiteral("五金"));
    EXPECT_EQ(child<QLineEdit>(w, "tsplb")->text(), QStringLiteral("五金"));
    EXPECT_EQ(column(w.grid(), "gc_name"), QStringLiteral("螺丝类|五金"));
    // Esc closes the open panel first, without closing the window.
    QTest::mouseClick(child<QLineEdit>(w, "tsplb"), Qt::LeftButton);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.classPanel()->isVisible());
    EXPECT_TRUE(w.isVisible());

    child<QPushButton>(w, "btnPrin")->click();
    EXPECT_TRUE(m_printErrors.isEmpty()) << m_printErrors.join(u'\n').toStdString();
    for (const char *seen : {"进销存汇总表", "2024-03-01", "上期结存数量", "期末存量金额", "螺母", "60.75"})
        EXPECT_TRUE(m_printed.contains(QString::fromUtf8(seen))) << seen << "\n" << m_printed.toStdString();

    const QStringList csv = exported(w);
    EXPECT_EQ(m_suggested, QStringLiteral("进销存汇总表.xlsx"));
    ASSERT_EQ(csv.size(), 3);
    EXPECT_EQ(csv[0], QStringLiteral("商品信息/商品编号|商品信息/商品名称|商品信息/单位|商品信息/规格型号|商品信息/颜色|"
                                     "商品信息/类别名称|上期结存/数量|上期结存/金额|本期入库/数量|本期入库/金额|"
                                     "本期出库/数量|本期出库/金额|期末存量/数量|期末存量/金额"));
    EXPECT_EQ(csv[1], QStringLiteral("10010001|螺丝|个|M4|黑|螺丝类|16|52|17|60.75|5|24.5|28|91"));

    // A quick date sets the range and runs the query: the month before 2024-03-15.
    w.range()->presetMenu()->setToday([] { return QDate(2024, 3, 15); });
    w.range()->presetMenu()->apply(DatePreset::PreviousMonth);
    EXPECT_EQ(w.range()->fromText() + u'~' + w.range()->toText(), QStringLiteral("2024-02-01~2024-02-29"));
    EXPECT_EQ(column(w.grid(), "gl_kc") + u'/' + column(w.grid(), "glkc"), QStringLiteral("10|0/16|0"));
    look(w);
}

TEST_F(MovementWindows, DetailFromQueryToExport)
{
    TF_Jxcmx w;
    w.show();
    march(w);
    EXPECT_EQ(column(w.grid(), "gl_djh").count(u'|'), 7);
    EXPECT_EQ(column(w.grid(), "dnote"), QStringLiteral("采购入库单|库存盘点单|商品销售单|顾客退货单|采购入库单|库存盘点单|部门领用单|商品销售单"));
    // The loss of 03-20 under 入库 as -1; the customer return under 入库, positive.
    EXPECT_EQ(column(w.grid(), "rksl"), QStringLiteral("16|1|0|2|5|-1|0|0"));
    EXPECT_EQ(column(w.grid(), "cksl"), QStringLiteral("0|0|3|0|0|0|2|5"));
    EXPECT_EQ(column(w.grid(), "gl_kc"), QStringLiteral("32|8|29|31|5|30|28|0"));
    EXPECT_EQ(column(w.grid(), "rkdj").section(u'|', 5, 5), QStringLiteral("￥3.25"));
    EXPECT_EQ(footer(w.grid(), "gl_djh") + u'|' + footer(w.grid(), "rksl") + u'|' + footer(w.grid(), "rkje") + u'|'
                  + footer(w.grid(), "cksl") + u'|' + footer(w.grid(), "ckje"),
              QStringLiteral("记录数：8|23|112.25|10|84.50"));

    chooseClass(w, QStringLiteral("电器"));
    EXPECT_EQ(column(w.grid(), "gl_djh"), QStringLiteral("PD240308010001"));
    child<QLineEdit>(w, "tkey")->setText(QStringLiteral("螺丝"));
    chooseClass(w, QStringLiteral("所有类别"));
    EXPECT_EQ(child<QLineEdit>(w, "tsplb")->text(), QString());
    EXPECT_EQ(column(w.grid(), "gl_kczje"), QStringLiteral("￥104.00|￥94.25|￥100.75|￥97.50|￥91.00"));

    child<QPushButton>(w, "btnPrin")->click();
    EXPECT_TRUE(m_printErrors.isEmpty()) << m_printErrors.join(u'\n').toStdString();
    for (const char *seen : {"进销存明细表", "XT240312010001", "顾客退货单", "结存数量", "100.75"})
        EXPECT_TRUE(m_printed.contains(QString::fromUtf8(seen))) << seen << "\n" << m_printed.toStdString();

    const QStringList csv = exported(w);
    ASSERT_EQ(csv.size(), 6);
    EXPECT_TRUE(csv[0].contains(QStringLiteral("|入库/数量|入库/单价|入库/金额|出库/数量|出库/单价|出库/金额|结存/数量|")))
        << csv[0].toStdString();
    EXPECT_TRUE(csv[4].startsWith(QStringLiteral("PD240320010001|2024-03-20||10010001|螺丝|螺丝类|个|M4|库存盘点单|-1|3.25|-3.25|0|0|0|30|3.25|97.5|")))
        << csv[4].toStdString();
    look(w);
}

// A range whose start lies after its end is refused with a message; the rows of the last
// query stay. A key is taken as typed: "_" is no wildcard.
TEST_F(MovementWindows, ReversedRangeIsRefusedAndKeysMatchAsTyped)
{
    TF_Jxchz hz;
    TF_Jxcmx mx;
    for (MovementWindow *w : {static_cast<MovementWindow *>(&hz), static_cast<MovementWindow *>(&mx)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        march(*w);
        const QString before = column(w->grid(), "g_sn");
        m_msgs.messages.clear();
        setRange(*w, QDate(2024, 3, 31), QDate(2024, 3, 1));
        QTest::keyClick(w, Qt::Key_F2);
        EXPECT_EQ(m_msgs.messages, QStringList{QStringLiteral("开始日期不能晚于结束日期！")});
        EXPECT_EQ(column(w->grid(), "g_sn"), before);

        setRange(*w, QDate(2024, 3, 1), QDate(2024, 3, 31));
        child<QLineEdit>(*w, "tkey")->setText(QStringLiteral("1001_001"));
        QTest::keyClick(w, Qt::Key_F2);
        EXPECT_EQ(w->grid()->rowCount(), 0);
        child<QLineEdit>(*w, "tkey")->setText(QStringLiteral("m4"));
        QTest::keyClick(w, Qt::Key_F2);
        QStringList goods = column(w->grid(), "g_sn").split(u'|');
        goods.removeDuplicates();
        EXPECT_EQ(goods, QStringList{QStringLiteral("10010001")}); // the model M4 of 螺丝, case ignored
        EXPECT_EQ(m_msgs.messages.size(), 1);
    }
}

// A query still running after half a second shows the notice with 取消; 取消 stops the
// statement in the engine (it ends as interrupted, not by running out), the window handles
// its events meanwhile and answers the next query whole.
TEST_F(MovementWindows, LongQueryIsCancelledAndTheWindowStaysUsable)
{
    test::EngineGate gate;
    BackgroundQuery::setConnectionHook([&gate](Database &db) { gate.watch(db); });
    {
        TF_Jxcmx w;
        w.show();
        march(w);
        ASSERT_EQ(footer(w.grid(), "gl_djh"), QStringLiteral("记录数：8"));

        w.resize(1366, 768);
        gate.arm();
        bool sawNotice = false;
        QObject::connect(w.progress(), &QueryProgress::appeared, &w, [&] {
            // The window's own timer brought the notice while the statement is held in the
            // worker: the window was not waiting for it.
            test::waitFor([&] { return gate.hasEntered(); });
            sawNotice = w.progress()->isVisible() && w.backgroundQuery()->isBusy();
            EXPECT_EQ(w.progress()->cancelButton()->text(), QStringLiteral("取消"));
            // The notice whole over the window at 1366×768, kept for a look by eye.
            EXPECT_EQ(test::faultText(test::clippedTexts(&w)), QString());
            QDir().mkpath(QStringLiteral(JXC_LOOK_ARTEFACTS));
            w.grab().save(QStringLiteral(JXC_LOOK_ARTEFACTS "/TF_Jxcmx_querying.png"));
            QTest::mouseClick(w.progress()->cancelButton(), Qt::LeftButton);
            gate.release();
        });
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_TRUE(sawNotice);
        EXPECT_EQ(w.backgroundQuery()->outcome(), BackgroundQuery::Outcome::Cancelled);
        // Stopped by the engine where it stood: not one step more once let go (run on, the
        // statement would have gone through the progress handler again).
        EXPECT_EQ(gate.steps(), 0);
        EXPECT_FALSE(w.progress()->isVisible());
        EXPECT_EQ(w.grid()->rowCount(), 0);
        EXPECT_EQ(footer(w.grid(), "gl_djh"), QStringLiteral("记录数：0"));

        // Usable: the next query runs whole.
        child<QLineEdit>(w, "tkey")->setText(QStringLiteral("螺母"));
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_EQ(w.backgroundQuery()->outcome(), BackgroundQuery::Outcome::Finished);
        EXPECT_EQ(column(w.grid(), "gl_djh"), QStringLiteral("CJ240315010001|XS240325010001"));
        EXPECT_EQ(footer(w.grid(), "rksl") + u'|' + footer(w.grid(), "cksl"), QStringLiteral("5|5"));
    }
    BackgroundQuery::setConnectionHook({});
}

// The grid reads a few rows at a time as it scrolls; the count and sums under it are the
// engine's over every row of the range from the first look (the same figures as above,
// worked by hand from the ledger).
TEST_F(MovementWindows, FootersAreTheWholeRangesWhileOnlyAFewRowsAreRead)
{
    struct Case {
        std::function<MovementWindow *()> make;
        int step;
        QStringList footerFields;
        QString footers;
        const char *lastField;
        QString lastColumn;
    };
    const Case cases[] = {
        {[] { return new TF_Jxcmx; }, 3, {"gl_djh", "rksl", "rkje", "cksl", "ckje"}, QStringLiteral("记录数：8|23|112.25|10|84.50"),
         "rksl", QStringLiteral("16|1|0|2|5|-1|0|0")},
        {[] { return new TF_Jxchz; }, 2, {"g_sn", "gl_kc", "gl_kczje", "rksl", "rkzje", "cksl", "ckzje", "glkc", "glkczje"},
         QStringLiteral("记录数：4|23|62.50|23|112.25|10|84.50|36|103.00"), "glkc", QStringLiteral("28|0|8|0")},
    };
    for (const Case &c : cases) {
        std::unique_ptr<MovementWindow> w(c.make());
        SCOPED_TRACE(w->objectName().toStdString());
        w->grid()->model()->setFetchStep(c.step);
        w->show();
        march(*w);
        const auto footers = [&] {
            QStringList out;
            for (const QString &f : c.footerFields)
                out << footer(w->grid(), f.toLatin1().constData());
            return out.join(u'|');
        };
        RecordTableModel *m = w->grid()->model();
        EXPECT_EQ(m->rowCount(), c.step);
        EXPECT_EQ(w->backgroundQuery()->rows()->recordCount(), c.step); // no more read from the engine
        EXPECT_EQ(footers(), c.footers);

        // Scrolled to the end, step by step.
        while (m->canFetchMore({})) {
            const int before = m->rowCount();
            m->fetchMore({});
            test::waitFor([&] { return m->rowCount() > before || !m->canFetchMore({}); });
        }
        EXPECT_EQ(column(w->grid(), c.lastField), c.lastColumn);
        EXPECT_EQ(footers(), c.footers);
    }
}

// 导出 runs the window's statement again on a connection of its own and writes each row as
// the engine yields it: the file holds every row of the range under the band-qualified
// captions, as the grid shows them, while the grid still holds only the first step it read.
// March of the hand-made ledger, per goods: opening stock, receipts, issues, closing stock.
TEST_F(MovementWindows, ExportStreamsTheRangeWhileTheGridHoldsItsFirstStep)
{
    TF_Jxchz w;
    w.grid()->model()->setFetchStep(2);
    // Not shown: a view on the screen reads further steps to fill itself.
    setRange(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
    w.search();
    ASSERT_EQ(w.backgroundQuery()->rows()->recordCount(), 2);

    const QStringList csv = exported(w);
    EXPECT_EQ(csv.join(u'\n'),
              QStringLiteral("商品信息/商品编号|商品信息/商品名称|商品信息/单位|商品信息/规格型号|商品信息/颜色|"
                             "商品信息/类别名称|上期结存/数量|上期结存/金额|本期入库/数量|本期入库/金额|"
                             "本期出库/数量|本期出库/金额|期末存量/数量|期末存量/金额\n"
                             "10010001|螺丝|个|M4|黑|螺丝类|16|52|17|60.75|5|24.5|28|91\n"
                             "10010002|螺母|个|M6|黑|五金|0|0|5|50|5|60|0|0\n"
                             "10020001|开关|个|86型|黑|电器|7|10.5|1|1.5|0|0|8|12\n"
                             "10020002|插座|个|五孔|黑|电器|0|0|0|0|0|0|0|0"));
    // The grid read nothing further: the export did not go through it.
    EXPECT_EQ(w.backgroundQuery()->rows()->recordCount(), 2);
    EXPECT_EQ(w.grid()->model()->rowCount(), 2);
    EXPECT_FALSE(QFile::exists(GridExporter::partName(m_exportPath)));

    // The rows are the grid's own, byte for byte, once it has read them all.
    w.backgroundQuery()->readAll();
    const QString fromGrid = m_dir.filePath(QStringLiteral("grid.csv"));
    ASSERT_TRUE(GridExporter::write(*w.grid()->model(), fromGrid));
    QFile streamed(m_exportPath), held(fromGrid);
    ASSERT_TRUE(streamed.open(QIODevice::ReadOnly) && held.open(QIODevice::ReadOnly));
    const auto rowsOf = [](QFile &f) { return f.readAll().split('\n').mid(1); };
    EXPECT_EQ(rowsOf(streamed), rowsOf(held));

    // The workbook: the same cells, figures as numbers.
    m_exportPath = m_dir.filePath(QStringLiteral("进销存汇总表.xlsx"));
    child<QPushButton>(w, "btnExport")->click();
    const SheetData sheet = SpreadsheetFile::open(m_exportPath).sheet(QStringLiteral("Sheet1"));
    EXPECT_EQ(sheet.columns.size(), 14);
    ASSERT_EQ(sheet.rows.size(), 4);
    EXPECT_EQ(sheet.rows[2][5], QVariant(QStringLiteral("电器")));
    EXPECT_EQ(sheet.rows[2][7], QVariant(10.5));
    EXPECT_EQ(sheet.rows[2][13], QVariant(qlonglong(12)));
    EXPECT_EQ(w.backgroundQuery()->rows()->recordCount(), 4);
    EXPECT_TRUE(m_msgs.messages.isEmpty()) << m_msgs.messages.join(u'\n').toStdString();
}

// While the engine works out a row, every row before it is already in the file: the export
// holds no row once the next is read. Each row is a text wider than the file's write buffer,
// worked out by the engine through a function of the test's (in place of upper()), which
// looks at the file on disk as it is called. 15 × 15 rows of 20000 characters under "长文本": 3 bytes of
// byte-order mark and 11 of header, then 20002 bytes a row.
TEST_F(MovementWindows, ExportHoldsNoRowOnceTheNextIsRead)
{
    struct Probe {
        QString part;
        QByteArray text = QByteArray(20000, 'x');
        qint64 computed = 0;
        qint64 mostHeld = -1;  // rows yielded before, less the rows in the file
        qint64 lastSize = -1; // the file on disk as the last row was worked out
        static void call(sqlite3_context *ctx, int, sqlite3_value **)
        {
            auto *p = static_cast<Probe *>(sqlite3_user_data(ctx));
            p->lastSize = QFileInfo(p->part).size();
            const qint64 inFile = std::max<qint64>(0, (p->lastSize - 14) / 20002);
            p->mostHeld = std::max(p->mostHeld, p->computed - inFile);
            ++p->computed;
            sqlite3_result_text(ctx, p->text.constData(), int(p->text.size()), SQLITE_STATIC);
        }
    } probe;
    const QString path = m_dir.filePath(QStringLiteral("wide.csv"));
    probe.part = GridExporter::partName(path);
    BackgroundQuery::setConnectionHook([&probe](Database &db) {
        sqlite3_create_function(db.handle(), "upper", 1, SQLITE_UTF8, &probe, &Probe::call, nullptr, nullptr);
    });
    BackgroundQuery runner;
    QString error;
    const bool written = GridExporter::writeQuery(runner, QStringLiteral("select ucase(a.g_sn) as t from jxc_goodslist a, jxc_goodslist b"),
                                                  {}, {GridColumn::text(QStringLiteral("t"), QStringLiteral("长文本"))}, path,
                                                  &error);
    BackgroundQuery::setConnectionHook({});
    ASSERT_TRUE(written) << error.toStdString();
    EXPECT_EQ(probe.computed, 225);
    EXPECT_EQ(probe.mostHeld, 0);
    EXPECT_EQ(probe.lastSize, 4480462); // 14 + 224 × 20002: all but the row being worked out
    EXPECT_EQ(QFileInfo(path).size(), 4500464);
}

// 取消 on the notice stops the export's statement in the engine: nothing is left under the
// chosen name nor beside it (a file already there stays as it was), no message, the window's
// rows stay, and the next export runs and replaces the file.
TEST_F(MovementWindows, CancelledExportLeavesNoFile)
{
    // Armed again for each export: it holds the next statement.
    test::EngineGate gate;
    BackgroundQuery::setConnectionHook([&gate](Database &db) { gate.watch(db); });
    struct Case {
        const char *file;
        QByteArray before; // the file under the name before the export; empty: none
    };
    const Case cases[] = {{"cancelled.xlsx", {}}, {"earlier.xlsx", "earlier"}};
    {
        TF_Jxchz w;
        w.show();
        march(w);
        w.resize(1366, 768);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.file);
            const QString path = m_dir.filePath(QString::fromLatin1(c.file));
            if (!c.before.isEmpty()) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(c.before);
            }
                bool sawNotice = false;
            GridExporter::setFileNameProvider([&](QWidget *, const QString &) {
                gate.arm(); // the export's connection, its own, is held in the engine
                QTimer::singleShot(0, &w, [&] {
                    test::waitFor([&] { return gate.hasEntered(); });
                    auto *notice = w.findChild<QueryProgress *>(QStringLiteral("exportProgress"));
                    ASSERT_NE(notice, nullptr);
                    test::waitFor([&] { return notice->isVisible(); });
                    sawNotice = true;
                    EXPECT_EQ(notice->findChild<QLabel *>()->text(), QStringLiteral("正在导出，请稍候…"));
                    EXPECT_EQ(notice->cancelButton()->text(), QStringLiteral("取消"));
                    EXPECT_EQ(test::faultText(test::clippedTexts(&w)), QString());
                    QDir().mkpath(QStringLiteral(JXC_LOOK_ARTEFACTS));
                    w.grab().save(QStringLiteral(JXC_LOOK_ARTEFACTS "/TF_Jxchz_exporting.png"));
                    QTest::mouseClick(notice->cancelButton(), Qt::LeftButton);
                    gate.release();
                });
                return path;
            });
            child<QPushButton>(w, "btnExport")->click();
            EXPECT_TRUE(sawNotice);
            QFile left(path);
            EXPECT_EQ(left.open(QIODevice::ReadOnly) ? left.readAll() : QByteArray(), c.before);
            EXPECT_FALSE(QFile::exists(GridExporter::partName(path)));
            EXPECT_EQ(w.findChild<QueryProgress *>(QStringLiteral("exportProgress")), nullptr);
            EXPECT_TRUE(m_msgs.messages.isEmpty()) << m_msgs.messages.join(u'\n').toStdString();
            EXPECT_EQ(column(w.grid(), "g_sn"), QStringLiteral("10010001|10010002|10020001|10020002"));

            GridExporter::setFileNameProvider([&](QWidget *, const QString &) { return path; });
            child<QPushButton>(w, "btnExport")->click();
            EXPECT_EQ(SpreadsheetFile::open(path).sheet(QStringLiteral("Sheet1")).rows.size(), 4);
        }
    }
    BackgroundQuery::setConnectionHook({});
}

// The main window's table opens both by these names.
TEST_F(MovementWindows, RegisteredUnderTheirNames)
{
    QStringList names;
    registerMovementWindows([&](const QString &name, MovementWindowFactory make) {
        std::unique_ptr<QDialog> w(make(nullptr));
        names << name + u'=' + w->objectName() + u'=' + w->windowTitle();
    });
    EXPECT_EQ(names.join(u','), QStringLiteral("TF_Jxcmx=TF_Jxcmx=进销存明细表,TF_Jxchz=TF_Jxchz=进销存汇总表"));
}

} // namespace
