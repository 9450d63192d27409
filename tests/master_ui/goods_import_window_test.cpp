// The goods import wizard driven from the goods window's 导入 button through its four pages.
#include "support/admin_session.h"
#include "support/widget_lookup.h"
#include "support/books_fixture.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/spreadsheet.h"
#include "master/goods_class.h"
#include "master/goods_import.h"
#include "master/ui/class_tree.h"
#include "master/ui/goods_import_window.h"
#include "master/ui/goods_window.h"
#include "master/ui/modal_runner.h"
#include "ui/data_grid.h"
#include "ui/message_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <ostream>
#include <xlsxwriter.h>

// Prints QString values readably in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace jxc::test {
namespace {

// Books with admin signed in and messages recorded. TearDown clears the modal runner and file
// provider, whose lambdas capture a test's locals, so no later test reaches them.
class GoodsImportWindowTest : public BooksFixture
{
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        signInAsAdmin();
        MessageService::setInstance(&m_msg);
    }
    void TearDown() override
    {
        setModalRunner({});
        setOpenFileProvider({});
        MessageService::setInstance(nullptr);
        BooksFixture::TearDown();
    }


    // Returns the first row whose cell in that column has exactly that text, or -1 when none does
    // or the cell is null.
    static int rowOfText(QTableWidget *grid, int column, const QString &text)
    {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, column) && grid->item(r, column)->text() == text)
                return r;
        return -1;
    }

    RecordingMessageService m_msg;
};

TEST_F(GoodsImportWindowTest, WholeWizardFromTheGoodsWindow)
{
    // 五金 (with the sub-class 螺丝类) and 工具; the goods go to 工具.
    const int hardware = createClass(kRootClassId).value.toInt();
    const int screws = createClass(hardware).value.toInt();
    const int tools = createClass(kRootClassId).value.toInt();
    // tools gets class id 4, which is why its automatic goods codes begin 4000.
    ASSERT_EQ(tools, 4); // its automatic codes begin with 4
    renameClass(hardware, QStringLiteral("五金"));
    renameClass(screws, QStringLiteral("螺丝类"));
    renameClass(tools, QStringLiteral("工具"));

    const QString path = m_dir.path() + QStringLiteral("/工具清单.xlsx");
    {
        lxw_workbook *wb = workbook_new(path.toUtf8().constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, "工具清单");
        // A header row and four data rows; empty cells are left unwritten so they stay blank, and
        // the last row has no name.
        const char *const rows[][5] = {{"商品编号", "商品名称", "单位", "备注", "产地"},
                                       {"", "锤子", "把", "常用", "上海"},
                                       {"", "扳手", "", "", ""},
                                       {"", "钳子", "把", "", ""},
                                       {"", "", "把", "", ""}};
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                if (*rows[r][c])
                    worksheet_write_string(ws, r, c, rows[r][c], nullptr);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    // A file with a spreadsheet name but no workbook inside, handed out first.
    QFile bad(m_dir.path() + QStringLiteral("/坏文件.xls"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no workbook");
    bad.close();
    QStringList files{bad.fileName(), path};
    // Each open hands out the next file: the bad one, then the real list, checking the wizard asks
    // with the import filter.
    setOpenFileProvider([&](QWidget *, const QString &, const QString &filter) {
        EXPECT_EQ(filter, GoodsImport::kFileFilter);
        return files.takeFirst();
    });

    GoodsWindow goods;
    bool driven = false;
    // Stands in for running the dialog modally: the whole wizard is driven inside the import
    // button's click and its result returned.
    setModalRunner([&](QDialog *d) -> int {
        auto *w = qobject_cast<GoodsImportWindow *>(d);
        EXPECT_NE(w, nullptr);
        if (!w)
            return QDialog::Rejected;
        driven = true;
        EXPECT_EQ(w->objectName(), QStringLiteral("TF_Spxxgl_Import"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("导入商品信息"));
        auto *next = child<QPushButton>(w, "btnNext");
        auto *prev = child<QPushButton>(w, "btnPrev");
        auto *start = child<QPushButton>(w, "btnStart");
        auto *import = child<QPushButton>(w, "btnImport");

        // Instructions; the template link says when the program folder lacks the file.
        EXPECT_EQ(w->page(), GoodsImportWindow::Instructions);
        EXPECT_FALSE(start->isHidden());
        EXPECT_TRUE(next->isHidden());
        w->openTemplate();
        EXPECT_TRUE(m_msg.last().startsWith(QStringLiteral("没有找到模板文件："))) << m_msg.last().toStdString();

        // The class: the first class without sub-classes is offered; a class with
        // sub-classes cannot be chosen.
        start->click();
        EXPECT_EQ(w->page(), GoodsImportWindow::ClassPage);
        // The first class without sub-classes, 螺丝类, is offered; 五金 has a sub-class, so choosing it
        // disables 下一步.
        EXPECT_EQ(w->tree()->currentClassId(), screws);
        EXPECT_EQ(child<QLabel>(w, "lblClass")->text(), QStringLiteral("所选类别：螺丝类"));
        EXPECT_TRUE(next->isEnabled());
        w->tree()->selectClass(hardware);
        EXPECT_FALSE(next->isEnabled());
        w->tree()->selectClass(tools);
        EXPECT_TRUE(next->isEnabled());
        EXPECT_EQ(child<QLabel>(w, "lblClass")->text(), QStringLiteral("所选类别：工具"));

        // The columns: 下一步 waits for a file; a file that is no workbook is refused.
        next->click();
        EXPECT_EQ(w->page(), GoodsImportWindow::ColumnsPage);
        EXPECT_FALSE(next->isEnabled());
        EXPECT_TRUE(child<QCheckBox>(w, "chkAutoCode")->isChecked());
        auto *open = child<QPushButton>(w, "btnOpen");
        // The first open gets the bad file and reports kNotSpreadsheet; the second gets the real
        // list.
        open->click();
        EXPECT_EQ(m_msg.last(), GoodsImport::kNotSpreadsheet);
        EXPECT_FALSE(next->isEnabled());
        open->click();
        EXPECT_TRUE(next->isEnabled());
        EXPECT_EQ(child<QLabel>(w, "lblColumns")->text(), QStringLiteral("请选择要导入的字段（共5个字段）"));
        QTableWidget *cols = w->columnGrid();
        EXPECT_EQ(cols->rowCount(), 5);
        const int origin = rowOfText(cols, 2, QStringLiteral("产地"));
        // Each sheet column's goods-column combo sits in grid column 3; a missing combo ends the
        // runner early instead of dereferencing null.
        auto *originBox = origin < 0 ? nullptr : qobject_cast<QComboBox *>(cols->cellWidget(origin, 3));
        EXPECT_NE(originBox, nullptr);
        if (!originBox)
            return int(QDialog::Rejected);
        EXPECT_FALSE(originBox->isEnabled()) << "no goods column unless checked";
        cols->item(origin, 0)->setCheckState(Qt::Checked);
        EXPECT_TRUE(originBox->isEnabled());
        originBox->setCurrentIndex(originBox->findData(QStringLiteral("g_sccs")));
        EXPECT_EQ(originBox->currentText(), QStringLiteral("生产厂商"));
        const int note = rowOfText(cols, 2, QStringLiteral("备注"));
        auto *noteBox = qobject_cast<QComboBox *>(cols->cellWidget(note, 3));
        EXPECT_EQ(noteBox->currentData().toString(), QStringLiteral("g_bz"));
        // Unchecking a column resets its combo to index 0 and disables it; checking again and
        // choosing g_bz restores the mapping.
        cols->item(note, 0)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(noteBox->currentIndex(), 0);
        EXPECT_FALSE(noteBox->isEnabled());
        cols->item(note, 0)->setCheckState(Qt::Checked);
        noteBox->setCurrentIndex(noteBox->findData(QStringLiteral("g_bz")));

        // The rows: automatic codes count every sheet row; the row without a name is left out.
        next->click();
        EXPECT_EQ(w->page(), GoodsImportWindow::RowsPage);
        // Four data rows but three records, as the nameless row is dropped; codes count every
        // sheet row, so 锤子 gets 40000001.
        EXPECT_EQ(child<QLabel>(w, "lblRows")->text(), QStringLiteral("选择要导入的 商品资料（共3条记录）"));
        QTableWidget *rows = w->rowGrid();
        EXPECT_EQ(rows->rowCount(), 3);
        EXPECT_EQ(rows->item(0, 2)->text(), QStringLiteral("[40000001]锤子"));
        EXPECT_TRUE(import->isEnabled());
        auto *all = child<QCheckBox>(w, "chkSelectAll");
        // With nothing checked, 导入 is disabled; checking one row enables it again.
        all->setChecked(false);
        EXPECT_FALSE(import->isEnabled());
        EXPECT_EQ(rows->item(1, 0)->checkState(), Qt::Unchecked);
        rows->item(1, 0)->setCheckState(Qt::Checked);
        EXPECT_TRUE(import->isEnabled());
        all->setChecked(true);
        // Rows 0 and 1 are imported and row 2 not: 锤子 succeeds, 扳手 fails on its empty unit, 钳子
        // stays waiting, giving 1, 1 and 1 of 3.
        rows->item(2, 0)->setCheckState(Qt::Unchecked);

        import->click();
        EXPECT_EQ(m_msg.last(), QStringLiteral("导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入1条\r\n\r\n失败1条\r\n\r\n取消导入1条"));
        EXPECT_EQ(rows->item(0, 1)->data(GoodsImportWindow::kImageRole).toInt(), int(GoodsImport::Imported));
        EXPECT_EQ(rows->item(0, 3)->text(), GoodsImport::kImportedText);
        EXPECT_EQ(rows->item(1, 1)->data(GoodsImportWindow::kImageRole).toInt(), int(GoodsImport::Failed));
        EXPECT_EQ(rows->item(1, 3)->text(), GoodsImport::kUnitEmpty);
        EXPECT_EQ(rows->item(2, 1)->data(GoodsImportWindow::kImageRole).toInt(), int(GoodsImport::Waiting));

        // 上一步 walks back with what was chosen.
        prev->click();
        EXPECT_EQ(w->page(), GoodsImportWindow::ColumnsPage);
        // Going back keeps the opened file, so 下一步 stays enabled on the columns page.
        EXPECT_TRUE(next->isEnabled());
        prev->click();
        EXPECT_EQ(w->page(), GoodsImportWindow::ClassPage);
        prev->click();
        EXPECT_EQ(w->page(), GoodsImportWindow::Instructions);
        child<QPushButton>(w, "btnCancel")->click();
        EXPECT_EQ(w->result(), int(QDialog::Rejected));
        // Cancelling closes the Q_ImportData query.
        EXPECT_FALSE(F_DataModule->query(QStringLiteral("Q_ImportData")).isActive());
        return w->result();
    });
    child<QPushButton>(&goods, "btnImport")->click();
    ASSERT_TRUE(driven);

    // Only 锤子 is in the class, with the note and origin mapped to g_bz and g_sccs and class code
    // 1001.
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,g_name,dw_name,g_bz,g_sccs,gc_sn from jxc_goods where gc_cid=4")),
              QStringLiteral("40000001|锤子|把|常用|上海|1001"));
    // The goods window reloaded after the wizard closed.
    DataGrid *grid = goods.grid();
    bool listed = false;
    // currentText reads the selected row, so each view row is selected in turn to find the new
    // goods.
    for (int v = 0; v < grid->rowCount(); ++v) {
        grid->selectViewRow(v);
        listed = listed || grid->currentText(QStringLiteral("g_sn")) == QStringLiteral("40000001");
    }
    EXPECT_TRUE(listed);
}

// A long import shows its progress; ending it there keeps the rows imported so far and
// leaves the rest waiting.
TEST_F(GoodsImportWindowTest, ImportEndedFromItsProgressDialog)
{
    const int cls = createClass(kRootClassId).value.toInt();
    const QString path = m_dir.path() + QStringLiteral("/长清单.xlsx");
    {
        lxw_workbook *wb = workbook_new(path.toUtf8().constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, "长清单");
        worksheet_write_string(ws, 0, 0, "商品名称", nullptr);
        worksheet_write_string(ws, 0, 1, "单位", nullptr);
        for (int r = 1; r <= 6; ++r) {
            worksheet_write_string(ws, r, 0, QStringLiteral("商品%1").arg(r).toUtf8().constData(), nullptr);
            worksheet_write_string(ws, r, 1, "个", nullptr);
        }
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    setOpenFileProvider([&](QWidget *, const QString &, const QString &) { return path; });

    GoodsImportWindow w;
    // A zero delay shows the progress dialog at once.
    w.setProgressDelay(0);
    w.show();
    // The wizard is walked by direct calls with no modal runner: start, class, next, open the
    // file, next.
    w.start();
    w.tree()->selectClass(cls);
    w.next();
    w.openFile();
    w.next();
    ASSERT_EQ(w.page(), GoodsImportWindow::RowsPage);
    ASSERT_EQ(w.rowGrid()->rowCount(), 6);

    // The user presses 中止导入 once the second row is under way.
    QTimer stopper;
    int seenMaximum = 0;
    // A zero-interval timer runs while the import processes events; once the dialog shows a value
    // of at least 1, it records the maximum, cancels and stops itself.
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        auto *p = w.findChild<QProgressDialog *>(QStringLiteral("dlgProgress"));
        if (p && p->isVisible() && p->value() >= 1) {
            seenMaximum = p->maximum();
            p->cancel();
            stopper.stop();
        }
    });
    stopper.start(0);
    child<QPushButton>(&w, "btnImport")->click();

    // The maximum is the six rows; at least one but not all six rows were imported.
    EXPECT_EQ(seenMaximum, 6);
    EXPECT_TRUE(m_msg.last().startsWith(QStringLiteral("导入已中止，其余记录没有导入\r\n\r\n"))) << m_msg.last().toStdString();
    const int imported = getSqlValue(QStringLiteral("select count(*) from jxc_goods where gc_cid=? and g_name like '商品%'"), {cls}).toInt();
    EXPECT_GE(imported, 1);
    EXPECT_LT(imported, 6);
    int waiting = 0;
    for (int r = 0; r < w.rowGrid()->rowCount(); ++r)
        waiting += w.rowGrid()->item(r, 1)->data(GoodsImportWindow::kImageRole).toInt() == int(GoodsImport::Waiting);
    // Every row not imported is still waiting, so waiting plus imported is 6.
    EXPECT_EQ(waiting, 6 - imported);
}

// The template written at build time carries jxc_import's titles, then 商品条码, in a sheet
// the import reads, every column mapped.
TEST_F(GoodsImportWindowTest, BuiltTemplateHoldsTheMappedTitles)
{
    // The template is looked up beside the test executable.
    const QString path = QCoreApplication::applicationDirPath() + u'/' + GoodsImport::kTemplatePath;
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    const SheetData sheet = SpreadsheetFile::open(path).sheet(QStringLiteral("商品信息模板"));
    QStringList expected;
    // Expected titles are jxc_import's i_fieldname values for jxc_goods in id order, followed by
    // 商品条码.
    for (const QString &row : rowsText(QStringLiteral("select i_fieldname from jxc_import where i_tablename='jxc_goods' order by id"))
                                  .split(u'\n'))
        expected << row;
    expected << QStringLiteral("商品条码");
    EXPECT_EQ(sheet.columns, expected);
    EXPECT_TRUE(sheet.rows.isEmpty());

    GoodsImport work;
    const MasterResult r = work.openFile(path);
    ASSERT_TRUE(r.ok);
    // After opening the template, every column is used and mapped to a goods field.
    for (const ImportColumn &c : GoodsImport::columns())
        EXPECT_TRUE(c.used && !c.fieldId.isEmpty()) << c.excelField.toStdString();
}

} // namespace
} // namespace jxc::test
