/*
 * Tests of GoodsImport run against the master fixture's database and real spreadsheet files: each
 * test writes an .xlsx with libxlsxwriter (one with libzip by hand), opens it, builds the list of
 * lines and imports into jxc_goods. The calls must come in a fixed order: setClass, openFile
 * (which fills jxc_importchk with one row per title cell), setAutoCode or setUniqueNames,
 * buildList, then run. Lines and columns are read through static GoodsImport members, so each
 * check sees the list the last buildList or run left. run returns a summary text and rewrites each
 * line's status.
 */
#include "master_fixture.h"

#include "common/services.h"
#include "db/sql_error.h"
#include "master/goods_catalog.h"
#include "master/goods_class.h"
#include "master/goods_import.h"

#include <QFile>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace jxc;

namespace {

// Ten title cells that openFile maps, in this order, to g_sn, g_name, dw_name, gg_name,
// color_name, g_jj, g_sj, g_zdkc, g_sccs and g_bz. Data rows below them are written in the same
// order, so a row's tenth cell feeds the note.
const QVariantList kTitles{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                           QStringLiteral("规格型号"), QStringLiteral("颜色"),     QStringLiteral("预设进价"),
                           QStringLiteral("预设售价"), QStringLiteral("最低库存"), QStringLiteral("生产厂商"),
                           QStringLiteral("备注")};

// Each test starts from the fixture's database plus four new classes; classId names the one goods
// are imported into.
class GoodsImportTest : public test::MasterFixture
{
protected:
    void SetUp() override
    {
        MasterFixture::SetUp();
        // Four classes under the root: the last has id 5, so its codes begin with 5.
        for (int i = 0; i < 4; ++i)
            classId = createClass(kRootClassId).value.toInt();
        // Later expectations rely on this id: gc_cid=5, class code 1003 and goods codes 50000001
        // and up. The ASSERT ends the test at once if the creation order yields another id.
        ASSERT_EQ(classId, 5);
    }

    // An .xlsx with one sheet; a cell left invalid (QVariant()) stays empty.
    QString book(const QString &fileName, const QString &sheet, const QList<QVariantList> &rows)
    {
        const QString path = m_dir.path() + u'/' + fileName;
        // libxlsxwriter only writes the file when workbook_close runs, so the path holds nothing
        // readable before the end of this method.
        lxw_workbook *wb = workbook_new(path.toUtf8().constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, sheet.toUtf8().constData());
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows[r].size(); ++c) {
                const QVariant &v = rows[r][c];
                // Skipping the cell leaves it absent in the sheet, which is how the tests model a
                // missing code, name or unit.
                if (!v.isValid())
                    continue;
                if (v.typeId() == QMetaType::QString)
                    worksheet_write_string(ws, r, c, v.toString().toUtf8().constData(), nullptr);
                else
                    worksheet_write_number(ws, r, c, v.toDouble(), nullptr);
            }
        }
        // An EXPECT is used because ASSERT macros can only stand in functions returning void; a
        // failed close is still reported.
        EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
        return path;
    }

    // Class 5, the file opened and the list built.
    void prepare(GoodsImport &work, const QList<QVariantList> &rows, bool autoCode)
    {
        // A fatal ASSERT here only leaves this helper, so the test goes on afterwards and fails on
        // its own later checks.
        ASSERT_TRUE(work.setClass(classId));
        // File and sheet share one stem, because openFile refuses a workbook without a sheet named
        // like the file.
        const QString path = book(QStringLiteral("商品信息模板.xlsx"), QStringLiteral("商品信息模板"), rows);
        const MasterResult opened = work.openFile(path);
        ASSERT_TRUE(opened.ok) << opened.message.toStdString();
        // Auto-code must be set before buildList, since the listed lines already carry their
        // codes.
        work.setAutoCode(autoCode);
        const MasterResult listed = work.buildList();
        ASSERT_TRUE(listed.ok) << listed.message.toStdString();
    }

    // Formats each line as "text|image|status". In these tests image 1 marks a waiting or
    // cancelled line, 2 an imported one and 3 a failed one.
    static QStringList lineTexts()
    {
        QStringList out;
        for (const ImportLine &l : GoodsImport::lines())
            out << QStringLiteral("%1|%2|%3").arg(l.text).arg(l.image).arg(l.status);
        return out;
    }

    // Builds the text run returns after a finished import; summary(3, 2, 1, 0) reads 共3条记录,
    // 成功导入2条, 失败1条, 取消导入0条, the parts joined by \r\n\r\n.
    static QString summary(int total, int imported, int failed, int cancelled)
    {
        return QStringLiteral("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条\r\n\r\n取消导入%4条")
            .arg(total)
            .arg(imported)
            .arg(failed)
            .arg(cancelled);
    }

    // One import for the tests that open their own workbook.
    GoodsImport &work() { return m_work; }

    // Set to 5 by SetUp and used by setClass in every test.
    int classId = 0;
    // Used by the tests that write their own workbook instead of calling prepare.
    GoodsImport m_work;
};

TEST_F(GoodsImportTest, OpensOnlyASheetNamedLikeTheFile)
{
    GoodsImport work;
    // A plain text file under an .xls name, to show that an extension alone does not make a
    // spreadsheet.
    QFile text(m_dir.path() + QStringLiteral("/坏文件.xls"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no workbook");
    text.close();
    // Refused in turn: a right file name with a wrong sheet name, a name holding ']' whose sheet
    // lacks it, the text file, a path that does not exist, and an empty path.
    const QStringList refused{
        book(QStringLiteral("商品信息模板.xlsx"), QStringLiteral("Sheet1"), {kTitles}),
        book(QStringLiteral("a]b.xlsx"), QStringLiteral("ab"), {kTitles}),
        text.fileName(),
        m_dir.path() + QStringLiteral("/没有的文件.xlsx"),
        QString(),
    };
    for (const QString &path : refused) {
        const MasterResult r = work.openFile(path);
        EXPECT_FALSE(r.ok) << path.toStdString();
        EXPECT_EQ(r.message, GoodsImport::kNotSpreadsheet) << path.toStdString();
        // Even a refused open must leave the spreadsheet connection closed.
        EXPECT_FALSE(F_DataModule->xlsConnected());
    }
    EXPECT_FALSE(work.hasFile());
    // Nothing is written to jxc_importchk unless a file opens.
    EXPECT_EQ(count(QStringLiteral("jxc_importchk")), 0);

    // A workbook under an .xls name is read through the sheet named like it without ".xls";
    // the titles jxc_import knows are mapped and used, others are offered unused.
    QVariantList titles = kTitles;
    // An unknown title inserted third, to show it is kept in place but left unmapped.
    titles.insert(2, QStringLiteral("条码"));
    const MasterResult r = work.openFile(book(QStringLiteral("旧模板.xls"), QStringLiteral("旧模板"), {titles}));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The open reports the count of title cells, 10 known plus the inserted one.
    EXPECT_EQ(r.value, QStringLiteral("11"));
    EXPECT_EQ(work.sheet(), QStringLiteral("旧模板"));
    EXPECT_EQ(GoodsImport::fieldsTitle(11), QStringLiteral("请选择要导入的字段（共11个字段）"));
    // Columns keep the sheet order; mapped ones are selected (True), the unknown one has no field
    // and is not.
    EXPECT_EQ(rowsText(QStringLiteral("select i_excelfield,i_fieldid,i_sele,i_image from jxc_importchk order by id")),
              QStringLiteral("商品编号|g_sn|True|0\n商品名称|g_name|True|0\n条码||False|0\n单位|dw_name|True|0\n"
                             "规格型号|gg_name|True|0\n颜色|color_name|True|0\n预设进价|g_jj|True|0\n"
                             "预设售价|g_sj|True|0\n最低库存|g_zdkc|True|0\n生产厂商|g_sccs|True|0\n备注|g_bz|True|0"));
    EXPECT_FALSE(F_DataModule->xlsConnected());

    // Opening another file replaces the columns.
    ASSERT_TRUE(work.openFile(book(QStringLiteral("小表.xlsx"), QStringLiteral("小表"),
                                   {{QStringLiteral("商品名称"), QStringLiteral("单位")}}))
                    .ok);
    // The two titles of the new file replace the eleven rows of the previous one.
    EXPECT_EQ(count(QStringLiteral("jxc_importchk")), 2);
}

TEST_F(GoodsImportTest, TitlesAreLookedUpAsValues)
{
    EXPECT_EQ(getImportFieldId(QStringLiteral("商品名称"), QStringLiteral("jxc_goods")), QStringLiteral("g_name"));
    EXPECT_EQ(getImportFieldId(QStringLiteral("商品名称"), QStringLiteral("jxc_other")), QString());
    // A title carrying quotes and an always-true comparison finds nothing, so the title is matched
    // as a value and not as SQL text.
    EXPECT_EQ(getImportFieldId(QStringLiteral("x' or '1'='1"), QStringLiteral("jxc_goods")), QString());
}

TEST_F(GoodsImportTest, ColumnMapDecidesWhatIsRead)
{
    GoodsImport work;
    prepare(work,
            {{QStringLiteral("编号"), QStringLiteral("品名"), QStringLiteral("单位")},
             {QStringLiteral("B1"), QStringLiteral("锤子"), QStringLiteral("把")}},
            false);
    // 编号 and 品名 are not titles jxc_import knows, so no column feeds g_sn or g_name and buildList
    // makes no line.
    EXPECT_TRUE(GoodsImport::lines().isEmpty()) << "neither code nor name is mapped";

    // The ten columns of jxc_import, then the barcode.
    const ComboItems choices = GoodsImport::fieldChoices();
    ASSERT_EQ(choices.size(), 11);
    EXPECT_EQ(choices.first().text, QStringLiteral("商品编号"));
    EXPECT_EQ(choices.first().value, QStringLiteral("g_sn"));
    EXPECT_EQ(choices[9].value, QStringLiteral("g_bz"));
    // The barcode choice comes after the ten jxc_import fields, as index 10.
    EXPECT_EQ(choices.last().value, QStringLiteral("g_sptm"));

    QVector<ImportColumn> cols = GoodsImport::columns();
    ASSERT_EQ(cols.size(), 3);
    EXPECT_FALSE(cols[0].used);
    // setColumn takes the column id, whether it is used and the field; mapping the first two by
    // hand is enough for buildList to make a line.
    GoodsImport::setColumn(cols[0].id, true, QStringLiteral("g_sn"));
    GoodsImport::setColumn(cols[1].id, true, QStringLiteral("g_name"));
    ASSERT_TRUE(work.buildList().ok);
    // A line's text is the code in brackets followed by the name.
    EXPECT_EQ(lineTexts(), QStringList{QStringLiteral("[B1]锤子|1|")});

    // A column whose check box is cleared feeds nothing, whatever was chosen for it.
    GoodsImport::setColumn(cols[1].id, false, QStringLiteral("g_name"));
    cols = GoodsImport::columns();
    EXPECT_FALSE(cols[1].used);
    // Clearing the check box also clears the chosen field, so re-checking it later needs a field
    // again.
    EXPECT_EQ(cols[1].fieldId, QString());
    ASSERT_TRUE(work.buildList().ok);
    EXPECT_TRUE(GoodsImport::lines().isEmpty());
}

// Codes run from newGoodsCode of the class in the order of the inserts; the list counted
// every sheet row. A row with a name but no code cell is imported with its automatic code.
TEST_F(GoodsImportTest, AutomaticCodesFollowTheSuccessfulInserts)
{
    GoodsImport work;
    prepare(work,
            {kTitles,
             {QVariant(), QStringLiteral("螺丝"), QStringLiteral("个")},
             {QStringLiteral("X1"), QStringLiteral("扳手")},
             {QStringLiteral("X2"), QVariant(), QStringLiteral("个")},
             {QStringLiteral("X3"), QStringLiteral("钳子"), QStringLiteral("把")}},
            true);
    // The listed codes follow the sheet rows: rows 1, 2 and 4 get 50000001, 50000002 and 50000004,
    // and row 3, with no name, takes 50000003 without being listed.
    EXPECT_EQ(lineTexts(), (QStringList{QStringLiteral("[50000001]螺丝|1|"), QStringLiteral("[50000002]扳手|1|"),
                                        QStringLiteral("[50000004]钳子|1|")}));

    const MasterResult r = work.run();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Three lines counted, not four rows: 扳手 has no unit and fails.
    EXPECT_EQ(r.value, summary(3, 2, 1, 0));
    // Each line keeps the code it was listed with, whether it failed or not.
    EXPECT_EQ(lineTexts(), (QStringList{QStringLiteral("[50000001]螺丝|2|导入成功"),
                                        QStringLiteral("[50000002]扳手|3|") + GoodsImport::kUnitEmpty,
                                        QStringLiteral("[50000004]钳子|2|导入成功")}));
    // The stored codes are handed out anew in order of the successful inserts, so 钳子 is stored as
    // 50000002 although its line shows 50000004.
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,g_name,gc_cid,gc_sn from jxc_goods where gc_cid=5 order by id")),
              QStringLiteral("50000001|螺丝|5|1003\n50000002|钳子|5|1003"));

    // A later import goes on after the codes already taken.
    GoodsImport more;
    // A second import of the same class starts at the next free code, 50000003.
    prepare(more, {{QStringLiteral("商品名称"), QStringLiteral("单位")}, {QStringLiteral("锯子"), QStringLiteral("把")}},
            true);
    ASSERT_TRUE(more.run().ok);
    EXPECT_EQ(value(QStringLiteral("select g_sn from jxc_goods where g_name=?"), {QStringLiteral("锯子")}),
              QStringLiteral("50000003"));
}

TEST_F(GoodsImportTest, CodeColumnIsOnlyNeededWithoutAutomaticCodes)
{
    const QList<QVariantList> rows{{QStringLiteral("商品名称"), QStringLiteral("单位")},
                                   {QStringLiteral("锤子"), QStringLiteral("把")}};
    GoodsImport manual;
    prepare(manual, rows, false);
    // Without auto-codes and without a code column no line can be built.
    EXPECT_TRUE(GoodsImport::lines().isEmpty());
    const MasterResult refused = manual.run();
    EXPECT_FALSE(refused.ok);
    // run refuses an empty list with kNoData and inserts nothing.
    EXPECT_EQ(refused.message, GoodsImport::kNoData);
    EXPECT_EQ(count(QStringLiteral("jxc_goods"), QStringLiteral("gc_cid=5")), 0);

    GoodsImport automatic;
    prepare(automatic, rows, true);
    ASSERT_TRUE(automatic.run().ok);
    // The same rows with auto-codes give the class's first code.
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,g_name from jxc_goods where gc_cid=5")), QStringLiteral("50000001|锤子"));
}

// Without automatic codes: a known code fails and the others go on; a row without a name
// is neither listed nor counted; a cleared line is counted as cancelled; values stay literal.
TEST_F(GoodsImportTest, ManualCodesWithFailuresAndCancelledRows)
{
    // An existing goods with code A001 so that a listed A001 fails as a known code.
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_cid,gc_sn,dw_name) values ('A001','旧的',5,'1003','台')"));
    GoodsImport work;
    prepare(work,
            {kTitles,
             {QStringLiteral("A001"), QStringLiteral("重复的"), QStringLiteral("台")},
             {QStringLiteral(" A002 "), QStringLiteral(" 新'螺丝\" "), QStringLiteral("盒 "), QStringLiteral("M'6"),
              QStringLiteral("紫色"), 1.5, QVariant(), 7.0, QStringLiteral(" 上海 "), QStringLiteral("it's")},
             {QStringLiteral("A004"), QVariant(), QStringLiteral("台")},
             {QVariant(), QStringLiteral("没编号"), QStringLiteral("台")},
             {QStringLiteral("A005"), QStringLiteral("取消的"), QStringLiteral("台")},
             {QStringLiteral("   "), QStringLiteral("空编号"), QStringLiteral("台")}},
            false);
    // Four lines: A001, A002, A005 and the code of spaces; the rows lacking a name or a code are
    // left out.
    const QVector<ImportLine> lines = GoodsImport::lines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(GoodsImport::listTitle(lines.size()), QStringLiteral("选择要导入的 商品资料（共4条记录）"));
    // lines[2] is A005; cleared, it is counted as cancelled and keeps image 1 with no status.
    GoodsImport::setLineSelected(lines[2].id, false);

    const MasterResult r = work.run();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Four lines: one imported (A002), two failed (A001 known, blank code), one cancelled.
    EXPECT_EQ(r.value, summary(4, 1, 2, 1));
    // Line texts keep the cells untrimmed, quotes included.
    EXPECT_EQ(lineTexts(), (QStringList{QStringLiteral("[A001]重复的|3|") + GoodsImport::kCodeExists,
                                        QStringLiteral("[ A002 ] 新'螺丝\" |2|导入成功"),
                                        QStringLiteral("[A005]取消的|1|"),
                                        QStringLiteral("[   ]空编号|3|") + GoodsImport::kCodeEmpty}));
    // The stored A002 row: code and name are trimmed, the price 1.5 also fills g_scjj, g_cbj and
    // g_pjjj, the mapped but empty sale price becomes 0, the manufacturer is trimmed, while the
    // unit "盒 " and the note keep their text as given.
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,g_name,g_jj,g_scjj,g_cbj,g_pjjj,g_sj,g_zdkc,g_sccs,g_bz,dw_name,"
                                      "gg_name,color_name from jxc_goods where gc_cid=5 order by id")),
              QStringLiteral("A001|旧的|||||||||台||\n"
                             "A002|新'螺丝\"|1.5|1.5|1.5|1.5|0|7|上海|it's|盒 |M'6|紫色"));
    // The short code g_jm is computed from the trimmed name.
    EXPECT_EQ(value(QStringLiteral("select g_jm from jxc_goods where g_sn='A002'")), getPyJm(QStringLiteral("新'螺丝\"")));

    // The unit, model and colour the dictionaries lacked were added with new codes.
    EXPECT_EQ(value(QStringLiteral("select dw_sn from jxc_dw where dw_name=?"), {QStringLiteral("盒 ")}), QStringLiteral("100003"));
    EXPECT_EQ(value(QStringLiteral("select gg_sn from jxc_ggxh where gg_name=?"), {QStringLiteral("M'6")}), QStringLiteral("100003"));
    EXPECT_EQ(value(QStringLiteral("select color_sn from jxc_color where color_name=?"), {QStringLiteral("紫色")}),
              QStringLiteral("100003"));
    // Three units in all, so exactly one was added.
    EXPECT_EQ(count(QStringLiteral("jxc_dw")), 3);
    // The goods dialogs offer it (their list shows names trimmed).
    const ComboItems units = GoodsCatalog::unitChoices();
    // The unit added by the import reaches the catalogue's choices; it is compared trimmed because
    // the stored name keeps its trailing space.
    EXPECT_TRUE(std::any_of(units.begin(), units.end(), [](const ComboItem &i) { return i.text.trimmed() == QStringLiteral("盒"); }));
}

TEST_F(GoodsImportTest, ValuesOfAnImportedGoods)
{
    GoodsImport work;
    // Only name and unit mapped: every other mapped-only value stays null.
    prepare(work, {{QStringLiteral("商品名称"), QStringLiteral("单位")}, {QStringLiteral("卷尺"), QStringLiteral("台")}}, true);
    ASSERT_TRUE(work.run().ok);
    // Only name and unit are mapped, so the prices, stock limits, texts, model and colour stay
    // null, unlike the 0 a mapped empty price gets; the remaining fields take fixed values, the
    // supplier is 100001 and the class 5 with code 1003.
    const QStringList holds{
        "g_jj is null", "g_scjj is null", "g_cbj is null", "g_pjjj is null", "g_sj is null", "g_zdkc is null",
        "g_sccs is null", "g_bz is null", "gg_name is null", "color_name is null", "g_tcje is null",
        "g_jgpl is null", "g_plpl is null", "g_sptm=''", "g_tym=''", "g_dzll=1", "hj_name='默认货架'",
        "ghs_sn='100001'", "gc_cid=5", "gc_sn='1003'", "dw_name='台'", "g_jm='JC'", "g_kc=0", "g_tjsp=0",
        "g_cgpl=0", "g_xspl=0", "g_jy=0", "g_clxs=0", "g_tjqx=0", "g_dxdz=0", "g_tj=0", "g_hyj=0",
        "g_yjlx='0'", "g_tssp=0"};
    for (const QString &condition : holds)
        EXPECT_EQ(count(QStringLiteral("jxc_goods"), QStringLiteral("g_sn='50000001' and ") + condition), 1)
            << condition.toStdString();
    // An import writes no row to jxc_goodslist for the new goods.
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("g_sn='50000001'")), 0) << "no opening row";
}

TEST_F(GoodsImportTest, UniqueNamesAndASecondRun)
{
    // An existing 螺丝刀 so that the first line fails once names must be unique.
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_cid,gc_sn,dw_name) values ('A001','螺丝刀',5,'1003','台')"));
    GoodsImport work;
    const QList<QVariantList> rows{{QStringLiteral("商品名称"), QStringLiteral("单位")},
                                   {QStringLiteral("螺丝刀"), QStringLiteral("台")},
                                   {QStringLiteral("扳手"), QStringLiteral("台")},
                                   {QStringLiteral(" 扳手"), QStringLiteral("台")}};
    prepare(work, rows, true);
    // Set after buildList; it only acts during run.
    work.setUniqueNames(true);
    MasterResult r = work.run();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.value, summary(3, 1, 2, 0));
    // " 扳手" fails against the 扳手 imported a line earlier, so names are compared trimmed and
    // include goods added in the same run.
    EXPECT_EQ(lineTexts(), (QStringList{QStringLiteral("[50000001]螺丝刀|3|") + GoodsImport::kNameExists,
                                        QStringLiteral("[50000002]扳手|2|导入成功"),
                                        QStringLiteral("[50000003] 扳手|3|") + GoodsImport::kNameExists}));

    // Pressed again, the imported line is left alone and the failed ones are tried again.
    r = work.run();
    // The second run counts only the two failed lines; the imported one is neither retried nor
    // counted.
    EXPECT_EQ(r.value, summary(2, 0, 2, 0));
    EXPECT_EQ(count(QStringLiteral("jxc_goods"), QStringLiteral("g_name='扳手'")), 1);

    // Names may repeat without the option.
    work.setUniqueNames(false);
    r = work.run();
    EXPECT_EQ(r.value, summary(2, 2, 0, 0));
    // With the option off both failed lines go in, so 螺丝刀 now exists twice.
    EXPECT_EQ(count(QStringLiteral("jxc_goods"), QStringLiteral("g_name='螺丝刀'")), 2);
}

TEST_F(GoodsImportTest, SelectionOfTheList)
{
    GoodsImport work;
    // Set before buildList, so the built lines start unselected.
    work.setSelectAll(false);
    prepare(work,
            {{QStringLiteral("商品名称"), QStringLiteral("单位")},
             {QStringLiteral("甲"), QStringLiteral("台")},
             {QStringLiteral("乙"), QStringLiteral("台")}},
            true);
    EXPECT_FALSE(GoodsImport::anyLineSelected());
    GoodsImport::selectAllLines(true);
    EXPECT_TRUE(GoodsImport::anyLineSelected());
    GoodsImport::selectAllLines(false);
    // No selected line: both are counted as cancelled and nothing is inserted.
    EXPECT_EQ(work.run().value, summary(2, 0, 0, 2));
    EXPECT_EQ(count(QStringLiteral("jxc_goods"), QStringLiteral("gc_cid=5")), 0);
}

// A price or minimum stock that is no number fails its row with the reason; the rows
// around it are imported and the closing counts come as always.
TEST_F(GoodsImportTest, ACellThatIsNoNumberFailsItsRowOnly)
{
    GoodsImport work;
    prepare(work,
            {{QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("预设进价"), QStringLiteral("最低库存")},
             {QStringLiteral("甲"), QStringLiteral("台"), 2.0, 1.0},
             {QStringLiteral("乙"), QStringLiteral("新单位"), QStringLiteral("两元"), 1.0},
             {QStringLiteral("丙"), QStringLiteral("台"), 3.0, QStringLiteral("少量")},
             {QStringLiteral("丁"), QStringLiteral("台"), QStringLiteral(" 4.5 "), QVariant()}},
            true);
    // Failed rows do not make run fail; it still returns ok with the summary.
    const MasterResult r = work.run();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.value, summary(4, 2, 2, 0));
    // No transaction is left open after rows failed midway.
    EXPECT_FALSE(F_DataModule->ADOConn.inTransaction());
    // 乙's price text and 丙's minimum stock fail with the title of the offending column; " 4.5 " is
    // trimmed and read as 4.5.
    EXPECT_EQ(lineTexts(), (QStringList{QStringLiteral("[50000001]甲|2|导入成功"),
                                        QStringLiteral("[50000002]乙|3|导入失败,“预设进价”不是数字!"),
                                        QStringLiteral("[50000003]丙|3|导入失败,“最低库存”不是数字!"),
                                        QStringLiteral("[50000004]丁|2|导入成功")}));
    // 丁 is stored with the second code, and its empty minimum stock becomes 0.
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,g_name,g_jj,g_zdkc from jxc_goods where gc_cid=5 order by id")),
              QStringLiteral("50000001|甲|2|1\n50000002|丁|4.5|0"));
    // The unit 新单位 of the failed row was not added, so a row's dictionary inserts go back with it.
    EXPECT_EQ(count(QStringLiteral("jxc_dw"), QStringLiteral("dw_name='新单位'")), 0) << "nothing of a failed row";
}

// The supplier of the new goods is the default one that is not disabled, else the first
// one that is not.
TEST_F(GoodsImportTest, DefaultSupplierThatIsNotDisabled)
{
    // The default supplier is disabled so that the import must pick another.
    execSql(QStringLiteral("update jxc_ghsxx set ghs_forbid=1 where ghs_sn='100001'")); // the default, disabled
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_default,ghs_forbid) values ('100002','乙供货商',0,0)"));
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_default,ghs_forbid) values ('100003','丙供货商',0,0)"));
    const QList<QVariantList> rows{{QStringLiteral("商品名称"), QStringLiteral("单位")}, {QStringLiteral("锤子"), QStringLiteral("把")}};
    GoodsImport work;
    prepare(work, rows, true);
    ASSERT_TRUE(work.run().ok);
    // With no usable default, 100002 is taken over 100003.
    EXPECT_EQ(value(QStringLiteral("select ghs_sn from jxc_goods where g_name='锤子'")), QStringLiteral("100002"));

    // 100003 becomes a default that is not disabled, next to the disabled default 100001.
    execSql(QStringLiteral("update jxc_ghsxx set ghs_default=1 where ghs_sn='100003'"));
    // Renamed so the next query finds only the goods imported below.
    execSql(QStringLiteral("update jxc_goods set g_name='旧锤子' where g_name='锤子'"));
    GoodsImport again;
    prepare(again, rows, true);
    ASSERT_TRUE(again.run().ok);
    EXPECT_EQ(value(QStringLiteral("select ghs_sn from jxc_goods where g_name='锤子'")), QStringLiteral("100003"));
}

// A mapped formula cell is read by the value the file holds for it; one without a value
// fails its row with the reason, never read as empty or 0.
TEST_F(GoodsImportTest, FormulaCellsAreReadByTheirValue)
{
    // No setAutoCode call is made here, and the lines below still come out with automatic codes.
    ASSERT_TRUE(work().setClass(classId));
    const QString path = m_dir.path() + QStringLiteral("/公式.xlsx");
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "公式");
    const char *titles[] = {"商品名称", "单位", "预设进价"};
    for (int c = 0; c < 3; ++c)
        worksheet_write_string(ws, 0, c, titles[c], nullptr);
    worksheet_write_string(ws, 1, 0, "有值", nullptr);
    // A string formula written with its result 台 stored in the file.
    worksheet_write_formula_str(ws, 1, 1, "=\"台\"", nullptr, "台");
    // A numeric formula stored with the result 6.
    worksheet_write_formula_num(ws, 1, 2, "=2*3", nullptr, 6);
    worksheet_write_string(ws, 2, 0, "单位没有值", nullptr);
    // This row's unit formula has no stored result.
    worksheet_write_formula(ws, 2, 1, "=A1", nullptr); // the writer leaves the result to Excel
    // Here the name cell itself is a formula without a stored result.
    worksheet_write_formula(ws, 3, 0, "=\"名称\"", nullptr);
    worksheet_write_string(ws, 3, 1, "台", nullptr);
    worksheet_write_string(ws, 4, 0, "进价没有值", nullptr);
    worksheet_write_string(ws, 4, 1, "台", nullptr);
    // The purchase price formula in this row has no stored result.
    worksheet_write_formula(ws, 4, 2, "=1+1", nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    GoodsImport &w = work();
    ASSERT_TRUE(w.openFile(path).ok);
    ASSERT_TRUE(w.buildList().ok);
    const MasterResult r = w.run();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Four lines, only the first imported; each formula without a stored result fails its own row.
    EXPECT_EQ(r.value, summary(4, 1, 3, 0));
    // The third line shows an empty name because its name cell had no value to read.
    EXPECT_EQ(lineTexts(), (QStringList{QStringLiteral("[50000001]有值|2|导入成功"),
                                        QStringLiteral("[50000002]单位没有值|3|导入失败,“单位”是公式，文件中没有它的计算结果!"),
                                        QStringLiteral("[50000003]|3|导入失败,“商品名称”是公式，文件中没有它的计算结果!"),
                                        QStringLiteral("[50000004]进价没有值|3|导入失败,“预设进价”是公式，文件中没有它的计算结果!")}));
    // Only the first row is stored, with the formula results 台 and 6.
    EXPECT_EQ(rowsText(QStringLiteral("select g_name,dw_name,g_jj from jxc_goods where gc_cid=5")), QStringLiteral("有值|台|6"));
}

// A text longer than its goods column fails its row; one that fits is kept whole.
TEST_F(GoodsImportTest, TextsLongerThanTheirColumnFailTheirRow)
{
    // Exactly 64 characters, the most a name may hold.
    const QString name64(64, u'名');
    GoodsImport work;
    prepare(work,
            {kTitles,
             {QString(32, u'A'), name64, QString(64, u'单')},
             {QString(33, u'B'), QStringLiteral("长编号"), QStringLiteral("台")},
             {QStringLiteral("C1"), name64 + u'名', QStringLiteral("台")},
             {QStringLiteral("C2"), QStringLiteral("长单位"), QString(65, u'单')},
             {QStringLiteral("C3"), QStringLiteral("长备注"), QStringLiteral("台"), QVariant(), QVariant(), QVariant(),
              QVariant(), QVariant(), QVariant(), QString(65, u'注')},
             {QStringLiteral("C4"), QStringLiteral("空白不算"), QStringLiteral("台"), QVariant(), QVariant(), QVariant(),
              QVariant(), QVariant(), QStringLiteral("  ") + QString(64, u'厂') + QStringLiteral("  ")}},
            false);
    // Codes are checked against 32 characters and name, unit and note against 64.
    const MasterResult r = work.run();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.value, summary(6, 2, 4, 0));
    const QVector<ImportLine> lines = GoodsImport::lines();
    ASSERT_EQ(lines.size(), 6);
    // One status per line, in sheet order, to compare with the expected texts in a single check.
    const QStringList statuses{lines[0].status, lines[1].status, lines[2].status,
                               lines[3].status, lines[4].status, lines[5].status};
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("导入成功"), QStringLiteral("导入失败,“商品编号”超过32个字符!"),
                                     QStringLiteral("导入失败,“商品名称”超过64个字符!"),
                                     QStringLiteral("导入失败,“单位”超过64个字符!"),
                                     QStringLiteral("导入失败,“备注”超过64个字符!"), QStringLiteral("导入成功")}));
    // The 32-character code and 64-character name are stored whole.
    EXPECT_EQ(value(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {QString(32, u'A')}), name64);
    // The surrounding spaces are trimmed before the length check, so 64 characters of 厂 pass and
    // are stored trimmed.
    EXPECT_EQ(value(QStringLiteral("select g_sccs from jxc_goods where g_sn='C4'")), QString(64, u'厂'));
}

// Only the sheet named like the file is read: another sheet that cannot be read does not
// reject the file.
TEST_F(GoodsImportTest, OnlyTheNamedSheetIsRead)
{
    // Builds the parts of a minimal xlsx package: the root relationships, a workbook listing the
    // sheets given, its relationships, and one worksheet with a title row and one data row as
    // inline strings.
    const auto part = [](const char *sheets, const char *rels) {
        return std::vector<std::pair<std::string, std::string>>{
            {"_rels/.rels",
             R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
            {"xl/workbook.xml",
             std::string(R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)")
                 + sheets + "</sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             std::string(R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)")
                 + rels + "</Relationships>"},
            {"xl/worksheets/sheet1.xml",
             R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
             R"(<row r="1"><c r="A1" t="inlineStr"><is><t>商品名称</t></is></c><c r="B1" t="inlineStr"><is><t>单位</t></is></c></row>)"
             R"(<row r="2"><c r="A2" t="inlineStr"><is><t>扳手</t></is></c><c r="B2" t="inlineStr"><is><t>把</t></is></c></row>)"
             R"(</sheetData></worksheet>)"},
            // sheet2.xml is missing: that sheet cannot be read
        };
    };
    const char *worksheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
    // rId1 points at sheet1.xml, which exists, and rId2 at sheet2.xml, which does not.
    const std::string rels = std::string(R"(<Relationship Id="rId1" Type=")") + worksheet
        + R"(" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type=")" + worksheet
        + R"(" Target="worksheets/sheet2.xml"/>)";
    const QString path = m_dir.path() + QStringLiteral("/两个表.xlsx");
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    // 说明 is listed first and points at the missing part; 两个表 matches the file name and points at
    // sheet1.
    const auto parts = part(R"(<sheet name="说明" sheetId="2" r:id="rId2"/><sheet name="两个表" sheetId="1" r:id="rId1"/>)",
                            rels.c_str());
    // zip_source_buffer is given 0 for freeing, so libzip reads each buffer only at zip_close;
    // parts must therefore live until then, which it does.
    for (const auto &[name, data] : parts)
        zip_file_add(z, name.c_str(), zip_source_buffer(z, data.data(), data.size(), 0), ZIP_FL_ENC_UTF_8);
    ASSERT_EQ(zip_close(z), 0);

    GoodsImport &w = work();
    ASSERT_TRUE(w.setClass(classId));
    const MasterResult opened = w.openFile(path);
    ASSERT_TRUE(opened.ok) << opened.message.toStdString();
    // Two columns were read, from the sheet named like the file only.
    EXPECT_EQ(opened.value, QStringLiteral("2"));
    ASSERT_TRUE(w.buildList().ok);
    EXPECT_EQ(w.run().value, summary(1, 1, 0, 0));
    EXPECT_EQ(rowsText(QStringLiteral("select g_name,dw_name from jxc_goods where gc_cid=5")), QStringLiteral("扳手|把"));
}

// A long import is told of each row and can be ended between rows: what is imported stays,
// the rest waits, and another run goes on with it.
TEST_F(GoodsImportTest, ImportCanBeEndedBetweenRows)
{
    GoodsImport work;
    QList<QVariantList> rows{{QStringLiteral("商品名称"), QStringLiteral("单位")}};
    for (const char *name : {"一", "二", "三", "四", "五"})
        rows.append({QString::fromUtf8(name), QStringLiteral("台")});
    prepare(work, rows, true);

    QList<QPair<int, int>> told;
    // The callback is told how many rows are done and the total before each row; returning false
    // ends the import there.
    MasterResult r = work.run([&told](int done, int total) {
        told.append({done, total});
        return done < 2;
    });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // It is called at 0 and 1, returning true, then at 2, returning false, so exactly two rows are
    // imported.
    EXPECT_EQ(told, (QList<QPair<int, int>>{{0, 5}, {1, 5}, {2, 5}}));
    // An ended import gives its own heading, and its counts cover only the lines handled, not all
    // five.
    EXPECT_EQ(r.value, QStringLiteral("导入已中止，其余记录没有导入\r\n\r\n共2条记录\r\n\r\n成功导入2条\r\n\r\n失败0条\r\n\r\n取消导入0条"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_name from jxc_goods where gc_cid=5 order by id")), QStringLiteral("一\n二"));
    // The rows not reached keep image 1 and no status.
    EXPECT_EQ(lineTexts(), (QStringList{QStringLiteral("[50000001]一|2|导入成功"), QStringLiteral("[50000002]二|2|导入成功"),
                                        QStringLiteral("[50000003]三|1|"), QStringLiteral("[50000004]四|1|"),
                                        QStringLiteral("[50000005]五|1|")}));

    // The next run takes the three waiting lines only.
    r = work.run();
    EXPECT_EQ(r.value, summary(3, 3, 0, 0));
    EXPECT_EQ(count(QStringLiteral("jxc_goods"), QStringLiteral("gc_cid=5")), 5);
}

TEST_F(GoodsImportTest, OnlyAClassWithoutSubClassesTakesGoods)
{
    // A sub-class under class 5, so class 5 no longer takes goods.
    const int child = createClass(classId).value.toInt();
    GoodsImport work;
    EXPECT_FALSE(GoodsImport::canImportInto(kRootClassId));
    EXPECT_FALSE(GoodsImport::canImportInto(classId)) << "it has a sub-class now";
    // An id with no class is refused as well.
    EXPECT_FALSE(GoodsImport::canImportInto(999));
    EXPECT_FALSE(work.setClass(classId));
    // A refused setClass leaves the class unset, with classCid 0.
    EXPECT_EQ(work.classCid(), 0);
    ASSERT_TRUE(work.setClass(child));
    // The child's code extends its parent's 1003.
    EXPECT_EQ(work.classSn(), QStringLiteral("1003100"));
    EXPECT_EQ(work.className(), QStringLiteral("新类别"));
}

} // namespace

namespace {

// A 商品条码 column feeds g_sptm, also in books whose jxc_import lacks it. Barcodes stay unique:
// a row whose barcode another goods (one imported earlier in the same run too) holds fails.
TEST_F(GoodsImportTest, BarcodeColumnIsImportedAndKeptUnique)
{
    // An existing goods holding barcode ABC-7, built by an immediately called lambda.
    GoodsCatalog::add([&] {
        GoodsInput in;
        in.sn = QStringLiteral("10000001");
        in.name = QStringLiteral("旧货");
        in.classCid = classId;
        in.unit = QStringLiteral("个");
        in.barcode = QStringLiteral("ABC-7");
        return in;
    }());
    const QString barcodeTitle = QStringLiteral("商品条码");
    const ComboItems choices = GoodsImport::fieldChoices();
    EXPECT_TRUE(std::any_of(choices.begin(), choices.end(),
                            [&](const ComboItem &c) { return c.text == barcodeTitle && c.value == u"g_sptm"; }));

    GoodsImport work;
    const QVariantList titles{QStringLiteral("商品名称"), QStringLiteral("单位"), barcodeTitle};
    // Five rows: a barcode as a number, the same digits as text, ABC-7 in other case with spaces,
    // a barcode with non-ASCII characters, and no barcode.
    prepare(work,
            {titles,
             {QStringLiteral("甲"), QStringLiteral("个"), 6901234567892.0}, // a number cell, as spreadsheets keep digits
             {QStringLiteral("乙"), QStringLiteral("个"), QStringLiteral("6901234567892")},
             {QStringLiteral("丙"), QStringLiteral("个"), QStringLiteral(" abc-7 ")},
             {QStringLiteral("丁"), QStringLiteral("个"), QStringLiteral("条码1")},
             {QStringLiteral("戊"), QStringLiteral("个")}},
            true);
    // The 商品条码 title is mapped to g_sptm like the titles of jxc_import.
    EXPECT_EQ(rowsText(QStringLiteral("select i_excelfield,i_fieldid from jxc_importchk order by id")),
              QStringLiteral("商品名称|g_name\n单位|dw_name\n商品条码|g_sptm"));
    ASSERT_TRUE(work.run().ok);
    // The number cell is read as its digits, so 乙 clashes with 甲 imported just before; 丙 clashes
    // with 旧货 once spaces and letter case are ignored; a row without a barcode is accepted.
    EXPECT_EQ(lineTexts(), (QStringList{
                               QStringLiteral("[50000001]甲|2|导入成功"),
                               QStringLiteral("[50000002]乙|3|导入失败,商品条码已被商品“甲”（50000001）使用!"),
                               QStringLiteral("[50000003]丙|3|导入失败,商品条码已被商品“旧货”（10000001）使用!"),
                               QStringLiteral("[50000004]丁|3|导入失败,商品条码只能由字母、数字和符号组成!"),
                               QStringLiteral("[50000005]戊|2|导入成功"),
                           }));
    // Only the two imported goods remain, taking the first two codes; 戊's barcode is stored empty.
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,g_name,g_sptm from jxc_goods where g_sn like '5%' order by g_sn")),
              QStringLiteral("50000001|甲|6901234567892\n50000002|戊|"));
}

} // namespace
