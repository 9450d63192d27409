// 导出: the grid's shown columns and filtered rows to .xlsx (read back) and .csv.
#include "db/spreadsheet.h"
#include "grid_fixture.h"
#include "ui/data_grid.h"
#include "ui/grid_exporter.h"
#include "ui/message_service.h"
#include "ui/record_table_model.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace jxc;

namespace {

// Each test starts from the same grid: the fixture's rows, with g_jm hidden and note hidden by its
// column definition, sorted by zje descending and filtered on "cj". The exporter therefore sees
// seven shown columns and two rows, CJ130521010001 (100.5) before CJ130521010002 (20).
class ExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        grid.setColumns(jxc::test::gridFixtureColumns());
        grid.setFilterFields({"gl_djh", "g_name"});
        grid.setRecordset(jxc::test::gridFixture());
        grid.setColumnVisible("g_jm", false);
        grid.model()->sort(grid.model()->visibleColumnOf("zje"), Qt::DescendingOrder);
        grid.setFilterText("cj"); // rows 2 and 1 of the fixture, the larger amount first
    }
    void TearDown() override
    {
        // The file name provider and the message service are set through static setters, so they
        // are reset here; otherwise one test's dialog answer or recorder would reach the next
        // test.
        GridExporter::setFileNameProvider({});
        MessageService::setInstance(nullptr);
    }
    // The names passed in are UTF-8 literals with Chinese characters, hence fromUtf8; each file
    // lands in the test's temporary directory.
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Declared before grid, so the settings are in place when the grid is built and are restored
    // only after the grid is destroyed, because members are destroyed in reverse order.
    jxc::test::DecimalsGuard decimals{2, 0};
    QTemporaryDir dir;
    DataGrid grid;
};

TEST_F(ExportTest, XlsxReadsBackWithTheSameCells)
{
    const QString file = path("导出.xlsx");
    QString error;
    ASSERT_TRUE(GridExporter::writeXlsx(*grid.model(), file, &error)) << error.toStdString();
    const SpreadsheetFile book = SpreadsheetFile::open(file);
    ASSERT_EQ(book.sheetNames(), QStringList{"Sheet1"});
    const SheetData sheet = book.sheet("Sheet1");
    // The header follows the shown columns, with g_jm and note left out.
    EXPECT_EQ(sheet.columns, (QStringList{"单据号", "商品名称", "状态", "开单日期", "数量", "总金额", "默认"}));
    ASSERT_EQ(sheet.rows.size(), 2);
    const auto &first = sheet.rows[0];
    EXPECT_EQ(first[0].toString(), "CJ130521010001");
    EXPECT_EQ(first[1].toString(), "螺丝刀");
    EXPECT_EQ(first[2].toString(), "未审核");
    EXPECT_EQ(first[3].typeId(), QMetaType::QString); // dates stay text
    EXPECT_EQ(first[3].toString(), "2013-05-21");
    EXPECT_EQ(first[4].toDouble(), 5);
    EXPECT_NE(first[4].typeId(), QMetaType::QString); // numbers stay numbers
    EXPECT_DOUBLE_EQ(first[5].toDouble(), 100.5);
    EXPECT_EQ(first[6].toLongLong(), 1); // the yes/no field as a boolean
    const auto &second = sheet.rows[1];
    EXPECT_EQ(second[0].toString(), "CJ130521010002");
    EXPECT_EQ(second[1].toString(), "Screw Driver");
    EXPECT_DOUBLE_EQ(second[4].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(second[5].toDouble(), 20);
    EXPECT_EQ(second[6].toLongLong(), 0);
}

TEST_F(ExportTest, CsvIsUtf8WithByteOrderMarkAndQuotedFields)
{
    // Showing note brings in the one field with a comma and quotes. The CSV wraps that field in
    // quotes and doubles each inner quote, and the second row's empty note ends its line with a
    // bare comma.
    grid.setColumnVisible("note", true);
    const QString file = path("导出.csv");
    ASSERT_TRUE(GridExporter::write(*grid.model(), file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // These three bytes are the UTF-8 byte order mark; the text is compared after them.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    EXPECT_EQ(text, "单据号,商品名称,状态,开单日期,数量,总金额,默认,note\r\n"
                    "CJ130521010001,螺丝刀,未审核,2013-05-21,5,100.5,True,\"第一, \"\"急\"\"\"\r\n"
                    "CJ130521010002,Screw Driver,已审核,2013-05-21,2.5,20,False,\r\n");
}

// Rows past the last a sheet holds go on in the next sheet under the same header, none lost;
// the workbook is written under a part name and takes the chosen one when whole.
TEST_F(ExportTest, RowsPastASheetsLastGoOnInTheNext)
{
    // One row per sheet splits the two filtered rows into two sheets.
    GridExporter::setSheetRows(1);
    const QString file = path("两页.xlsx");
    QString error;
    const bool written = GridExporter::writeXlsx(*grid.model(), file, &error);
    // Reset before any assertion can leave the test early, so a failed write does not carry the
    // one-row limit into later tests.
    GridExporter::setSheetRows(0);
    ASSERT_TRUE(written) << error.toStdString();
    // The part name is the file the workbook is written under first; after a successful write it
    // must no longer exist.
    EXPECT_FALSE(QFile::exists(GridExporter::partName(file)));
    const SpreadsheetFile book = SpreadsheetFile::open(file);
    ASSERT_EQ(book.sheetNames(), (QStringList{"Sheet1", "Sheet2"}));
    QStringList firstCells;
    for (const QString &name : book.sheetNames()) {
        const SheetData sheet = book.sheet(name);
        EXPECT_EQ(sheet.columns.first(), "单据号");
        ASSERT_EQ(sheet.rows.size(), 1);
        firstCells << sheet.rows[0][0].toString();
    }
    EXPECT_EQ(firstCells, (QStringList{"CJ130521010001", "CJ130521010002"}));
}

TEST_F(ExportTest, SaveDialogChoiceDecidesTheFileAndFailuresAreShown)
{
    RecordingMessageService messages;
    MessageService::setInstance(&messages);
    QString proposed;
    QString answer = path("list.xlsx");
    // The provider is asked instead of a save dialog. It records the suggested name and returns
    // whatever answer holds, and an empty answer means cancelled.
    GridExporter::setFileNameProvider([&](QWidget *, const QString &suggested) {
        proposed = suggested;
        return answer;
    });
    EXPECT_EQ(GridExporter::exportGrid(&grid, nullptr), answer);
    EXPECT_TRUE(proposed.endsWith(".xlsx"));
    EXPECT_EQ(SpreadsheetFile::open(answer).sheet("Sheet1").rows.size(), 2);

    answer.clear(); // cancelled
    EXPECT_EQ(GridExporter::exportGrid(&grid, nullptr), QString());
    EXPECT_TRUE(messages.messages.isEmpty());

    // A folder that does not exist makes the write fail. The failure returns an empty result and
    // produces exactly one message, which names the file.
    answer = path("no/such/folder/list.csv");
    EXPECT_EQ(GridExporter::exportGrid(&grid, nullptr), QString());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.last().contains("list.csv"));
}

} // namespace
