// The list grid: captions, hidden columns, filter, footer, sort, steps, rules, check boxes.
#include "grid_fixture.h"
#include "ui/data_grid.h"
#include "ui/grid_footer.h"
#include "ui/record_table_model.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace jxc;
using jxc::test::DecimalsGuard;

namespace {

// Every test here starts from the fixture loaded under the full column list, with gl_djh, g_name
// and g_jm as filter fields and with no sort or filter, so view row n is fixture row n.
class GridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.setColumns(jxc::test::gridFixtureColumns());
        grid.setFilterFields({"gl_djh", "g_name", "g_jm"});
        grid.setRecordset(jxc::test::gridFixture());
    }

    // Reads column 0 (gl_djh) of each row the grid shows, in view order, so the result reflects
    // both the filter and the sort.
    QStringList shownNumbers() const
    {
        QStringList out;
        for (int r = 0; r < grid.rowCount(); ++r)
            out << grid.model()->displayText(r, 0);
        return out;
    }

    // Declared before grid, so the decimals are set before the grid reads its formats and are
    // restored after the grid is gone.
    DecimalsGuard decimals{2, 0};
    DataGrid grid;
};

TEST_F(GridTest, ShowsCaptionsAndLeavesHiddenColumnsOut)
{
    const RecordTableModel *m = grid.model();
    QStringList captions;
    for (int c = 0; c < m->columnCount(); ++c)
        captions << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // Nine fields give eight captions, because note is a hidden column and never reaches the
    // model.
    EXPECT_EQ(captions, (QStringList{"单据号", "商品名称", "简码", "状态", "开单日期", "数量", "总金额", "默认"}));
    grid.setColumnVisible("g_jm", false);
    // Hiding g_jm takes it out of the model altogether and shifts the later columns left, so index
    // 2 now holds 状态.
    EXPECT_EQ(m->columnCount(), 7);
    EXPECT_EQ(m->visibleColumnOf("g_jm"), -1);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "状态");
}

TEST_F(GridTest, FilterIsContainsOverTheChosenFieldsIgnoringCase)
{
    struct Case {
        const char *key;
        QStringList rows;
    };
    // Matching is a contains test on one field at a time. "sd" hits LSD and SD, and "0522" hits a
    // document number. "0001螺" would need the end of gl_djh joined to g_name, so it matches
    // nothing.
    const Case cases[] = {
        {"", {"CJ130521010001", "CJ130521010002", "XS130521010001", "XS130522010001"}},
        {"cj", {"CJ130521010001", "CJ130521010002"}},
        {"sd", {"CJ130521010001", "CJ130521010002"}}, // "LSD" and "SD"
        {"SCREW", {"CJ130521010002"}},
        {"扳", {"XS130521010001"}},
        {" ABC ", {"XS130522010001"}}, // trimmed
        {"0522", {"XS130522010001"}},
        {"未审核", {}},  // the status is not a filter field
        {"0001螺", {}},  // never across two fields
        {"zzz", {}},
    };
    for (const Case &c : cases) {
        grid.setFilterText(QString::fromUtf8(c.key));
        EXPECT_EQ(shownNumbers(), c.rows) << c.key;
        // countText reports the filtered count, not the recordset's four rows.
        EXPECT_EQ(grid.countText(), QStringLiteral("记录数：%1").arg(c.rows.size())) << c.key;
    }
}

TEST_F(GridTest, FooterCountsAndSumsTheFilteredRowsInTheSettingsDecimals)
{
    struct Case {
        int xsws, cbjs;
        const char *key;
        const char *count, *qty, *amount;
    };
    // Over all rows, sl 5 + 2.5 + 1 + 10 = 18.5 and zje 100.5 + 20 + 3.3333 + 1000 = 1123.8333,
    // shown as 1123.83 with two money decimals. The "cj" rows give 7.5 and 120.50, the "xs" rows
    // give 11 and 1003.33, and with no rows the sums are 0 and 0.00.
    const Case cases[] = {
        // Without a quantity setting the total shows the decimals its rows show.
        {2, 0, "", "记录数：4", "18.5", "1123.83"},
        {2, 0, "cj", "记录数：2", "7.5", "120.50"},
        {2, 0, "xs", "记录数：2", "11", "1003.33"}, // whole numbers stay whole
        {4, 3, "", "记录数：4", "18.500", "1123.8333"},
        {3, 5, "xs", "记录数：2", "11.00000", "1003.333"},
        {2, 0, "zzz", "记录数：0", "0", "0.00"},
    };
    for (const Case &c : cases) {
        DecimalsGuard guard(c.xsws, c.cbjs);
        grid.refresh(); // the formats are read when the rows are
        grid.setFilterText(QString::fromUtf8(c.key));
        const RecordTableModel *m = grid.model();
        const int sl = m->visibleColumnOf("sl"), zje = m->visibleColumnOf("zje");
        EXPECT_EQ(grid.footerText(0), QString::fromUtf8(c.count)) << c.key;
        EXPECT_EQ(grid.footerText(sl), QString::fromUtf8(c.qty)) << c.xsws << c.key;
        EXPECT_EQ(grid.footerText(zje), QString::fromUtf8(c.amount)) << c.xsws << c.key;
        // sumText gives the same text as the footer cell of that field.
        EXPECT_EQ(grid.sumText("zje"), QString::fromUtf8(c.amount));
        EXPECT_EQ(grid.footerText(1), QString()); // nothing under plain columns
        // Clearing the filter keeps this case's filter out of the next case's refresh.
        grid.setFilterText(QString());
    }
}

// The first rows decide the widths: document numbers whole, totals and the count readable
// in the footer; widths the user set later stay when the rows are read again.
TEST(GridFitTest, ColumnsFitTheirContentsAndWidenForLongerValuesLater)
{
    DecimalsGuard decimals(2, 0);
    std::vector<FieldInfo> fields{{"gl_djh", "t", "gl_djh", ColumnType::Text}, {"zje", "t", "zje", ColumnType::Money},
                                  {"flag", "t", "flag", ColumnType::Bit}};
    const auto rows = [&](double amount) {
        std::vector<std::vector<QVariant>> out;
        for (int i = 0; i < 3; ++i)
            out.push_back({QStringLiteral("CJ26121301000%1").arg(i), amount, false});
        return Recordset(nullptr, fields, std::move(out));
    };
    DataGrid grid;
    grid.resize(400, 300);
    // The check column is placed first, so neither the number column nor the amount column sits at
    // index 0.
    grid.setColumns({GridColumn::check("flag", "选"), GridColumn::text("gl_djh", "单据号"),
                     GridColumn::amount("zje", "金额", true)});
    grid.show();
    const QFontMetrics fm(grid.view()->font());
    const int numberWidth = fm.horizontalAdvance("CJ261213010002");
    // Three rows of 123456789.5 sum to 370370368.5, which the footer shows as 370370368.50; the
    // amount column must also fit the currency form ￥123,456,789.50.
    grid.setRecordset(rows(123456789.5));
    const RecordTableModel *m = grid.model();
    const int djh = m->visibleColumnOf("gl_djh"), zje = m->visibleColumnOf("zje");
    EXPECT_GT(grid.view()->columnWidth(djh), numberWidth) << "document numbers whole";
    EXPECT_GE(grid.view()->columnWidth(zje), fm.horizontalAdvance("￥123,456,789.50"));
    EXPECT_EQ(grid.footerText(zje), "370370368.50");
    // textFits is checked for every shown column, including the count under column 0.
    for (int c = 0; c < m->visibleColumnCount(); ++c)
        EXPECT_TRUE(grid.footer()->textFits(c)) << grid.footerText(c).toStdString();

    // A width set after the first load counts as the user's choice and survives a reload with
    // shorter rows.
    grid.view()->setColumnWidth(djh, 60); // the user's choice
    grid.setRecordset(rows(1));
    EXPECT_EQ(grid.view()->columnWidth(djh), 60);

    // A longer value loaded later widens its column rather than being cut.
    grid.setRecordset(Recordset(nullptr, fields, {{QStringLiteral("CJ261213010001 退货 补录"), 1.0, false}}));
    EXPECT_GE(grid.view()->columnWidth(djh), fm.horizontalAdvance(QStringLiteral("CJ261213010001 退货 补录")));
}

TEST_F(GridTest, CellsShowAmountsInTheCurrencyPatternAndChecksAsCheckBoxes)
{
    const RecordTableModel *m = grid.model();
    const int zje = m->visibleColumnOf("zje"), sl = m->visibleColumnOf("sl"), flag = m->visibleColumnOf("flag");
    // Amount cells use the grouped currency pattern (￥1,000.00), while the quantity 2.5 shows as
    // written.
    EXPECT_EQ(m->displayText(0, zje), "￥100.50");
    EXPECT_EQ(m->displayText(3, zje), "￥1,000.00");
    EXPECT_EQ(m->displayText(1, sl), "2.5");
    EXPECT_EQ(m->data(m->index(0, flag), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m->data(m->index(1, flag), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // A check column answers through the check state role only and gives no display text.
    EXPECT_FALSE(m->data(m->index(0, flag), Qt::DisplayRole).isValid());
    EXPECT_EQ(m->data(m->index(0, zje), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    {
        DecimalsGuard guard(4, 0);
        // refresh reads the formats again, so the same cell now shows four decimals.
        grid.refresh();
        EXPECT_EQ(m->displayText(0, zje), "￥100.5000");
    }
}

TEST_F(GridTest, CheckBoxesAreToggledOnlyWhenEditable)
{
    RecordTableModel *m = grid.model();
    const QModelIndex cell = m->index(1, m->visibleColumnOf("flag"));
    QSignalSpy toggled(&grid, &DataGrid::checkToggled);
    // Before setCheckEditable the cell is not user-checkable, and setData is refused without
    // emitting a signal.
    EXPECT_FALSE(m->flags(cell) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m->setData(cell, Qt::Checked, Qt::CheckStateRole));
    grid.setCheckEditable(true);
    EXPECT_TRUE(m->flags(cell) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(m->setData(cell, Qt::Checked, Qt::CheckStateRole));
    ASSERT_EQ(toggled.count(), 1);
    // checkToggled carries the source row, the field name and the new state.
    EXPECT_EQ(toggled[0][0].toInt(), 1);
    EXPECT_EQ(toggled[0][1].toString(), "flag");
    EXPECT_TRUE(toggled[0][2].toBool());
}

TEST_F(GridTest, CellRuleDrawsPendingInRed)
{
    // textColorRule colors each cell whose text equals the given text. Row 0 of zt holds 未审核, row
    // 1 holds 已审核, and column 0 holds no such text.
    grid.setCellRule(textColorRule(QStringLiteral("未审核"), Qt::red));
    const RecordTableModel *m = grid.model();
    const int zt = m->visibleColumnOf("zt");
    EXPECT_EQ(m->data(m->index(0, zt), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m->data(m->index(1, zt), Qt::ForegroundRole).isValid());
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::ForegroundRole).isValid());
    // A rule sees the record too.
    grid.setCellRule([](const CellInfo &cell, CellStyle &style) {
        // Only row 3 has sl 10, so only its zje cell gets the yellow background and the bold font;
        // row 2, with sl 1, gets neither.
        if (cell.field == "zje" && cell.rs.cellText(cell.sourceRow, cell.rs.fieldIndex("sl")) == "10") {
            style.background = Qt::yellow;
            style.bold = true;
        }
    });
    const int zje = m->visibleColumnOf("zje");
    EXPECT_EQ(m->data(m->index(3, zje), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_TRUE(m->data(m->index(3, zje), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m->data(m->index(2, zje), Qt::BackgroundRole).isValid());
}

TEST_F(GridTest, SortsByNumbersAndTextsAndKeepsTheFilter)
{
    RecordTableModel *m = grid.model();
    // Descending by value gives 1000, 100.5, 20, 3.3333. Compared as texts, "3.3333" would come
    // first, so this order shows a numeric sort.
    m->sort(m->visibleColumnOf("zje"), Qt::DescendingOrder);
    EXPECT_EQ(shownNumbers(), (QStringList{"XS130522010001", "CJ130521010001", "CJ130521010002", "XS130521010001"}));
    // The filter applies on top of the current sort instead of resetting it.
    grid.setFilterText("xs");
    EXPECT_EQ(shownNumbers(), (QStringList{"XS130522010001", "XS130521010001"}));
    grid.setFilterText("");
    // g_jm ascending runs BS, CZ, LSD, SD.
    m->sort(m->visibleColumnOf("g_jm"), Qt::AscendingOrder);
    EXPECT_EQ(shownNumbers(), (QStringList{"XS130521010001", "XS130522010001", "CJ130521010001", "CJ130521010002"}));
    // Column -1 drops the sort and restores the recordset's own order.
    m->sort(-1, Qt::AscendingOrder); // back to the query's order
    EXPECT_EQ(shownNumbers().first(), "CJ130521010001");
}

TEST_F(GridTest, SelectionMovesTheRecordsetAndReportsTheSourceRow)
{
    grid.model()->sort(grid.model()->visibleColumnOf("zje"), Qt::DescendingOrder);
    QSignalSpy changed(&grid, &DataGrid::currentRowChanged);
    // After the descending sort, view row 1 is CJ130521010001, which is row 0 of the Recordset, so
    // view and source rows differ here.
    grid.selectViewRow(1); // CJ130521010001, row 0 of the Recordset
    EXPECT_EQ(grid.currentSourceRow(), 0);
    EXPECT_EQ(grid.model()->recordset()->row(), 0);
    EXPECT_EQ(grid.model()->recordset()->text("gl_djh"), "CJ130521010001");
    // currentText returns the raw field text, not the currency form the cell shows.
    EXPECT_EQ(grid.currentText("zje"), "100.5");
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last()[0].toInt(), 0);
    // A new filter starts at its first row, as a reopened dataset does.
    grid.setFilterText("扳");
    // 扳 matches only source row 2, which becomes current at once; a filter that matches no rows
    // leaves no current row (-1).
    EXPECT_EQ(grid.currentSourceRow(), 2);
    EXPECT_EQ(grid.model()->recordset()->row(), 2);
    grid.setFilterText("none of these");
    EXPECT_EQ(grid.currentSourceRow(), -1);
    EXPECT_TRUE(grid.isEmpty());
}

TEST_F(GridTest, DoubleClickAndRightButtonReportTheRowUnderTheMouse)
{
    grid.resize(800, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy doubled(&grid, &DataGrid::rowDoubleClicked);
    QSignalSpy menu(&grid, &DataGrid::contextMenuRequested);
    QTableView *view = grid.view();
    const QPoint row2 = view->visualRect(grid.model()->index(2, 1)).center();
    // The single click comes before the double click; the double click then reports source row 2,
    // which equals the view row because nothing is sorted.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row2);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row2);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled[0][0].toInt(), 2);
    const QPoint row3 = view->visualRect(grid.model()->index(3, 1)).center();
    // The signal is emitted with the centre point of row 3; the grid reports that row and makes it
    // current.
    emit view->customContextMenuRequested(row3);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu[0][0].toInt(), 3);
    EXPECT_EQ(grid.currentSourceRow(), 3);
}

TEST_F(GridTest, TypingInTheSearchBoxFilters)
{
    QLineEdit box;
    // The attached box drives the filter as the user types; clearing the box shows all four rows
    // again.
    grid.attachFilterEdit(&box);
    QTest::keyClicks(&box, "Screw");
    EXPECT_EQ(shownNumbers(), QStringList{"CJ130521010002"});
    box.clear();
    EXPECT_EQ(grid.rowCount(), 4);
}

TEST(GridStepsTest, HandsRowsToTheViewInStepsButCountsAndSumsAll)
{
    std::vector<FieldInfo> fields{{"n", "t", "n", ColumnType::Integer}, {"txt", "t", "txt", ColumnType::Text}};
    std::vector<std::vector<QVariant>> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back({qlonglong(i), QStringLiteral("row %1").arg(i)});
    DataGrid grid;
    grid.setColumns({GridColumn::quantity("n", "n", true), GridColumn::text("txt", "text")});
    // The step is set before the recordset is loaded, so the first batch handed to the view is 100
    // rows.
    grid.model()->setFetchStep(100);
    grid.setRecordset(Recordset(nullptr, fields, std::move(rows)));
    RecordTableModel *m = grid.model();
    // The model hands the view 100 rows, and fetchMore adds the next 100. Meanwhile the grid's
    // rowCount, countText and sumText cover all 1000 rows: 0 + 1 + … + 999 = 499500.
    EXPECT_EQ(m->rowCount(), 100);
    EXPECT_TRUE(m->canFetchMore({}));
    m->fetchMore({});
    EXPECT_EQ(m->rowCount(), 200);
    EXPECT_EQ(grid.rowCount(), 1000);
    EXPECT_EQ(grid.countText(), "记录数：1000");
    EXPECT_EQ(grid.sumText("n"), "499500"); // whole numbers in the rows, a whole total
    // Selecting a source row past the fetched ones fetches steps until that row is reached.
    grid.selectSourceRow(950); // fetches up to it
    EXPECT_GE(m->rowCount(), 951);
    EXPECT_EQ(grid.currentText("txt"), "row 950");
    grid.setFilterText("row 99");
    // Under contains matching, "row 99" hits row 99 and rows 990 to 999, eleven in all, which is
    // fewer than one step, so nothing is left to fetch.
    EXPECT_EQ(grid.rowCount(), 11); // 99, 990..999
    EXPECT_FALSE(m->canFetchMore({}));
}

// Only the rows handed to the view are measured; a longer value in a later step widens its
// column when that step comes, instead of being cut.
TEST(GridFitTest, ColumnsWidenForLongerValuesInLaterSteps)
{
    std::vector<FieldInfo> fields{{"txt", "t", "txt", ColumnType::Text}};
    std::vector<std::vector<QVariant>> rows;
    const QString longer = QStringLiteral("第一百五十行的备注写得比前面的都长得多");
    for (int i = 0; i < 200; ++i)
        rows.push_back({i == 150 ? longer : QStringLiteral("行%1").arg(i)});
    DataGrid grid;
    grid.resize(600, 300);
    grid.setColumns({GridColumn::text("txt", "备注")});
    grid.model()->setFetchStep(100);
    grid.show();
    grid.setRecordset(Recordset(nullptr, fields, std::move(rows)));
    const QFontMetrics fm(grid.view()->font());
    EXPECT_LT(grid.view()->columnWidth(0), fm.horizontalAdvance(longer)) << "the row not fetched is not measured";
    grid.model()->fetchMore({});
    EXPECT_EQ(grid.model()->rowCount(), 200);
    // Fetching the second step measures its rows and widens the column to fit row 150.
    EXPECT_GE(grid.view()->columnWidth(0), fm.horizontalAdvance(longer));
}

TEST(GridColumnsTest, WithoutColumnsShowsEveryFieldByItsKind)
{
    DataGrid grid;
    grid.setRecordset(jxc::test::gridFixture());
    const RecordTableModel *m = grid.model();
    // Without setColumns every field becomes a column, note included, with the field name as its
    // caption.
    EXPECT_EQ(m->columnCount(), 9);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "gl_djh");
    // The kind follows the field type: Money gives Number, Bit gives Check and Unknown gives Text.
    EXPECT_EQ(m->kindOf(m->visibleColumnOf("zje")), ColumnKind::Number);
    EXPECT_EQ(m->kindOf(m->visibleColumnOf("flag")), ColumnKind::Check);
    EXPECT_EQ(m->kindOf(m->visibleColumnOf("zt")), ColumnKind::Text);
    // Without filter fields the filter looks at every shown column.
    grid.setFilterText("已审核");
    // 已审核 is in zt for rows 1 and 3, so zt is searched when no filter fields are set.
    EXPECT_EQ(grid.rowCount(), 2);
}

} // namespace
