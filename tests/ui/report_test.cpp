// The report engine: expressions, texts, template files, page layout and variables.
#include "db/recordset.h"
#include "ui/list_layout.h"
#include "ui/number_pattern.h"
#include "ui/report.h"
#include "ui/report_expression.h"
#include "ui/report_preview_dialog.h"
#include "ui/report_renderer.h"
#include "ui/report_template.h"
#include "ui/report_text.h"
#include "ui/voucher_layout.h"
#include "grid_fixture.h"

#include <QAction>
#include <QJsonDocument>
#include <QPrinter>
#include <QTest>
#include <QToolBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

using namespace jxc;

namespace {

// A scope with fixed answers, to test expressions apart from any layout.
class FixedScope : public ReportScope
{
public:
    // Any variable other than the two known ones yields an empty string, which is why
    // unknownVariable evaluates to "" and not to an invalid value.
    QVariant variable(const QString &name) const override
    {
        if (name == "comName")
            return QStringLiteral("华为");
        if (name == "n")
            return 12.5;
        return QString();
    }
    QVariant field(const QString &dataset, const QString &field) const override
    {
        // jh_sl answers for any dataset, while g_name answers only for frxDBDataset1.
        return dataset == "frxDBDataset1" && field == "g_name" ? QVariant(QStringLiteral("螺丝刀"))
               : field == "jh_sl"                                ? QVariant(qlonglong(5))
                                                                 : QVariant();
    }
    // The dataset argument is ignored: jh_sl sums to 7.5 and every other field to 0.
    QVariant sum(const QString &, const QString &field) const override { return field == "jh_sl" ? 7.5 : 0.0; }
    QVariant count() const override { return qlonglong(3); }
    QVariant builtin(Builtin which) const override
    {
        switch (which) {
        case Builtin::Line:
            return qlonglong(2);
        case Builtin::Page:
            return qlonglong(1);
        case Builtin::TotalPages:
            return qlonglong(4);
        case Builtin::Date:
            return QStringLiteral("2013-05-21");
        case Builtin::Time:
            return QStringLiteral("10:11:12");
        }
        return {};
    }
};

TEST(ReportExpressionTest, EvaluatesTheForms)
{
    struct Case {
        const char *expression;
        QVariant expected;
    };
    const Case cases[] = {
        {"'abc'", "abc"},
        {"'It''s'", "It's"},
        {"comName", "华为"},
        {"frxDBDataset1.\"g_name\"", "螺丝刀"},
        {"<frxDBDataset1.\"g_name\">", "螺丝刀"},
        {"frxDBDataset1.jh_sl", qlonglong(5)},
        {"SUM(<frxDBDataset1.\"jh_sl\">,MasterData1)", 7.5},
        {"sum(frxDBDataset1.\"jh_sl\")", 7.5},
        {"COUNT(MasterData1)", qlonglong(3)},
        {"Line#", qlonglong(2)},
        {"[Page#]", QVariant()}, // brackets belong to the text, not the expression
        {"Page#", qlonglong(1)},
        {"TotalPages#", qlonglong(4)},
        {"Date", "2013-05-21"},
        {"Time", "10:11:12"},
        {"'公司：' + comName", "公司：华为"},
        {"n + 1", 13.5},
        {"2 * (3 + 1) - 1", 7.0},
        {"n / 0", QVariant()},
        {"unknownVariable", ""},
    };
    FixedScope scope;
    for (const Case &c : cases) {
        const ReportExpression e = ReportExpression::parse(QString::fromUtf8(c.expression));
        // A case expecting an invalid value passes when parsing fails. If the text does parse, as
        // n / 0 does, evaluation must then return an invalid QVariant.
        if (!c.expected.isValid()) {
            if (!e.isValid())
                continue;
        } else {
            ASSERT_TRUE(e.isValid()) << c.expression << ": " << e.error().toStdString();
        }
        const QVariant v = e.evaluate(scope);
        // Numbers are compared as doubles, so an integer result and a floating result of equal
        // value both pass. For example, 2 * (3 + 1) - 1 gives 7.
        if (c.expected.typeId() == QMetaType::Double || c.expected.typeId() == QMetaType::LongLong)
            EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble()) << c.expression;
        else if (!c.expected.isValid())
            EXPECT_FALSE(v.isValid()) << c.expression;
        else
            EXPECT_EQ(v.toString(), c.expected.toString()) << c.expression;
    }
}

TEST(ReportExpressionTest, RefusesMalformedExpressions)
{
    // The cases cover SUM over a variable instead of a field, unclosed quotes and angle brackets,
    // an unknown builtin ending in #, a missing operand, an unclosed parenthesis, an unknown
    // function and two operands with no operator between them.
    for (const char *bad : {"SUM(comName)", "frxDBDataset1.\"g_name", "Foo#", "1 +", "'open", "(1", "MAX(1)",
                            "<frxDBDataset1.\"g\"", "1 2"}) {
        const ReportExpression e = ReportExpression::parse(QString::fromUtf8(bad));
        EXPECT_FALSE(e.isValid()) << bad;
        EXPECT_FALSE(e.error().isEmpty()) << bad;
    }
}

TEST(ReportExpressionTest, NamesWhatItRefersTo)
{
    QStringList vars, fields;
    // Builtins such as Page# appear in neither list. Fields are named as dataset.field with their
    // quotes and angle brackets removed.
    ReportExpression::parse("comName + frxDBDataset1.\"g_name\" + SUM(<frxDBDataset1.\"jh_sl\">) + Page#")
        .references(&vars, &fields);
    EXPECT_EQ(vars, QStringList{"comName"});
    EXPECT_EQ(fields, (QStringList{"frxDBDataset1.g_name", "frxDBDataset1.jh_sl"}));
}

TEST(ReportTextTest, MixesLiteralTextAndExpressions)
{
    FixedScope scope;
    struct Case {
        const char *text;
        const char *pattern;
        const char *expected;
    };
    // Square brackets hold expressions and the rest is literal. The number pattern applies only to
    // numeric results, so 7.5 with 0.00 gives 7.50 and text ignores it. An unmatched [ stays
    // literal, and an expression that fails to parse renders as nothing.
    const Case cases[] = {
        {"单号：[frxDBDataset1.\"g_name\"]　日期：[Date]", nullptr, "单号：螺丝刀　日期：2013-05-21"},
        {"第 [Page#] 页 共 [TotalPages#] 页", nullptr, "第 1 页 共 4 页"},
        {"合计 [SUM(<frxDBDataset1.\"jh_sl\">,MasterData1)]", "0.00", "合计 7.50"},
        {"[n]", nullptr, "12.5"},
        {"[n] 件", "0.000", "12.500 件"},
        {"[comName]", "0.00", "华为"}, // texts are not numbers
        {"没有括号 [ 的文字", nullptr, "没有括号 [ 的文字"},
        {"[Foo#]", nullptr, ""},
        {"", nullptr, ""},
    };
    for (const Case &c : cases) {
        const ReportText t = ReportText::parse(QString::fromUtf8(c.text));
        const NumberPattern p(c.pattern ? QString::fromUtf8(c.pattern) : QString());
        EXPECT_EQ(t.render(scope, c.pattern ? &p : nullptr), QString::fromUtf8(c.expected)) << c.text;
    }
    // Each bracket that fails to parse adds its own error, so the two bad brackets count as two.
    EXPECT_EQ(ReportText::parse("[Foo#] and [1 +]").errors().size(), 2);
}

TEST(ReportTemplateTest, JsonRoundTripKeepsTheLayout)
{
    // A built voucher layout is changed in page size, orientation and margins. Extra line, frame
    // and text objects are added, so that non-default values of every kind must survive the round
    // trip.
    ReportTemplate t = VoucherLayout::build(VoucherKind::Sale);
    t.pageSize = QPageSize(QSizeF(241, 140), QPageSize::Millimeter);
    t.orientation = QPageLayout::Landscape;
    t.margins = QMarginsF(5, 6, 7, 8);
    ReportBand &extra = t.addBand(BandType::PageHeader, 12);
    ReportObject line;
    line.kind = ReportObject::Kind::Line;
    line.rect = QRectF(0, 10, 190, 0);
    line.lineWidth = 0.5;
    extra.objects.push_back(line);
    ReportObject frame;
    frame.kind = ReportObject::Kind::Frame;
    frame.rect = QRectF(1, 2, 3, 4);
    extra.objects.push_back(frame);
    ReportObject partial;
    partial.text = "x";
    partial.frame = FrameTop | FrameBottom;
    partial.align = Qt::AlignRight | Qt::AlignBottom;
    partial.wordWrap = true;
    partial.font = {"Serif", 11, false, true, true};
    extra.objects.push_back(partial);
    // A column count of 3 on the master band checks that the column setting is written and read
    // back.
    for (ReportBand &b : t.bands)
        if (b.type == BandType::MasterData)
            b.columns = 3;

    const auto back = ReportTemplate::fromJson(t.toJson());
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == t);
    // Equality alone is not enough: writing the JSON again must give byte-identical text.
    EXPECT_EQ(QJsonDocument(back->toJson()).toJson(), QJsonDocument(t.toJson()).toJson());

    QTemporaryDir dir;
    const QString file = dir.filePath("sale.jxr");
    ASSERT_TRUE(t.save(file));
    QString error;
    const auto loaded = ReportTemplate::load(file, &error);
    ASSERT_TRUE(loaded.has_value()) << error.toStdString();
    EXPECT_TRUE(*loaded == t);
}

TEST(ReportTemplateTest, RefusesWhatIsNoTemplate)
{
    struct Case {
        const char *json;
        const char *error;
    };
    // Each refused case must give an error message naming the problem: a foreign format, an
    // unsupported version, an unknown band type, an unknown object type or an unknown page size.
    const Case cases[] = {
        {R"({"format":"other"})", "不是报表模板文件"},
        {R"({"format":"jxc-report","version":99})", "版本"},
        {R"({"format":"jxc-report","version":1,"bands":[{"type":"groupHeader"}]})", "groupHeader"},
        {R"({"format":"jxc-report","version":1,"bands":[{"type":"summary","objects":[{"type":"chart"}]}]})", "chart"},
        {R"({"format":"jxc-report","version":1,"page":{"size":"Z9"}})", "Z9"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(ReportTemplate::fromJson(QJsonDocument::fromJson(c.json).object(), &error).has_value()) << c.json;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(ReportTemplate::load("/no/such/file.jxr", &error).has_value());
    EXPECT_TRUE(error.contains("/no/such/file.jxr"));
}

// A list of n numbered rows with a quantity.
Recordset numberedRows(int n)
{
    std::vector<FieldInfo> fields{{"code", "t", "code", ColumnType::Text}, {"qty", "t", "qty", ColumnType::Money}};
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({QStringLiteral("R%1").arg(i, 3, 10, QChar(u'0')), qlonglong(i)});
    return Recordset(nullptr, fields, std::move(rows));
}

ListLayoutSpec numberedList()
{
    ListLayoutSpec s;
    s.name = "numbered";
    s.title = "编号清单";
    s.rowCount = true;
    s.columns = {{"编号", "code", 40}, {"数量", "qty", 30, "0.00", true}};
    // The total's own pattern 0.0 is used in place of the column's 0.00, which is why both 5050.00
    // and 数量合计：5050.0 appear on the last page.
    s.totals = {{"数量合计：", "qty", "0.0"}};
    return s;
}

TEST(ReportLayoutTest, RowsRunOverPagesWithHeadersFootersAndTotals)
{
    jxc::test::DecimalsGuard decimals(2, 0);
    const Recordset rows = numberedRows(100);
    Report report(ListLayout::build(numberedList()));
    report.setDataset("frxDBDataset1", &rows);
    const int pages = report.pageCount();
    ASSERT_GE(pages, 3);
    QStringList all;
    // The title appears only on the first page, while the page count and column header repeat on
    // every page.
    for (int p = 0; p < pages; ++p) {
        const QStringList texts = report.pageTexts(p);
        EXPECT_TRUE(texts.contains(QStringLiteral("第 %1 页 共 %2 页").arg(p + 1).arg(pages))) << p;
        EXPECT_TRUE(texts.contains("编号")) << "column header on page " << p;
        EXPECT_EQ(texts.contains("编号清单"), p == 0) << "title only on the first page";
        all += texts;
    }
    // Each code appearing exactly once across all pages shows that page breaks neither drop nor
    // repeat a row.
    for (int i = 1; i <= 100; ++i)
        EXPECT_EQ(all.count(QStringLiteral("R%1").arg(i, 3, 10, QChar(u'0'))), 1) << i;
    const QStringList last = report.pageTexts(pages - 1);
    EXPECT_TRUE(last.contains("5050.00"));
    EXPECT_TRUE(last.contains("记录数：100"));
    EXPECT_TRUE(last.contains("数量合计：5050.0"));
    EXPECT_TRUE(report.errors().isEmpty()) << report.errors().join("; ").toStdString();
}

TEST(ReportLayoutTest, PrintsOnlyTheRowsHandedOverInTheirOrder)
{
    const Recordset rows = numberedRows(10);
    Report report(ListLayout::build(numberedList()));
    // The row indices count from 0, so {7, 2, 4} prints R008, R003 and R005 in that order. Count
    // and sum cover only those three rows.
    report.setDataset("frxDBDataset1", &rows, {7, 2, 4});
    const QStringList texts = report.pageTexts(0);
    const int r8 = texts.indexOf("R008"), r3 = texts.indexOf("R003"), r5 = texts.indexOf("R005");
    ASSERT_GE(r8, 0);
    EXPECT_LT(r8, r3);
    EXPECT_LT(r3, r5);
    EXPECT_FALSE(texts.contains("R001"));
    EXPECT_TRUE(texts.contains("16.00")); // 8 + 3 + 5
    EXPECT_TRUE(texts.contains("记录数：3"));
}

TEST(ReportLayoutTest, ColumnFooterSumsEachPageAndLineNumbersRunOn)
{
    ReportTemplate t;
    t.name = "pages";
    // The column header's single object is default-constructed; only the band's 10 mm height is
    // used here.
    t.addBand(BandType::ColumnHeader, 10).objects.push_back({});
    ReportBand &master = t.addBand(BandType::MasterData, 50, "ds");
    ReportObject line;
    line.rect = QRectF(0, 0, 100, 10);
    line.text = "[Line#]:[ds.\"code\"]";
    master.objects.push_back(line);
    ReportObject pageSum;
    pageSum.rect = QRectF(0, 0, 100, 10);
    pageSum.text = "本页 [SUM(<ds.\"qty\">)]";
    t.addBand(BandType::ColumnFooter, 10).objects.push_back(pageSum);
    ReportObject total = pageSum;
    total.text = "总计 [SUM(<ds.\"qty\">)]";
    t.addBand(BandType::Summary, 10).objects.push_back(total);
    const Recordset rows = numberedRows(12);
    Report report(t);
    report.setDataset("DS", &rows); // dataset names ignore case
    // A4 height 297 - 20 margins - 10 header - 10 footer: five rows of 50 mm a page.
    ASSERT_EQ(report.pageCount(), 3);
    EXPECT_TRUE(report.pageTexts(0).contains("1:R001"));
    // The twelve rows split 5, 5 and 2 over the three pages. The column footer sums each page
    // (1..5 = 15, 6..10 = 40, 11+12 = 23), and the summary sums all twelve rows (78). Line# keeps
    // counting across pages, starting at 6 on page two.
    EXPECT_TRUE(report.pageTexts(0).contains("本页 15"));
    EXPECT_TRUE(report.pageTexts(1).contains("6:R006"));
    EXPECT_TRUE(report.pageTexts(1).contains("本页 40"));
    EXPECT_TRUE(report.pageTexts(2).contains("本页 23"));
    EXPECT_TRUE(report.pageTexts(2).contains("总计 78"));
}

// A master band of two columns: rows run left to right a line at a time; a page ends only
// before a line; the other bands keep the full width and follow the last line.
TEST(ReportLayoutTest, MasterColumnsPutRowsSideBySide)
{
    ReportTemplate t;
    t.name = "tags";
    ReportBand &master = t.addBand(BandType::MasterData, 60, "ds");
    master.columns = 2;
    ReportObject code;
    code.rect = QRectF(0, 0, 90, 10);
    code.text = "[ds.\"code\"]";
    master.objects.push_back(code);
    ReportObject count = code;
    count.text = "共 [COUNT(MasterData1)] 个";
    t.addBand(BandType::Summary, 10).objects.push_back(count);
    ReportObject page = code;
    page.text = "[Page#]/[TotalPages#]";
    t.addBand(BandType::PageFooter, 10).objects.push_back(page);
    // The column count must survive JSON before the layout depends on it.
    ASSERT_EQ(ReportTemplate::fromJson(t.toJson())->bands.front().columns, 2);

    const Recordset rows = numberedRows(9);
    // The renderer is built directly with no variables and one dataset covering every row. This
    // exposes band placements that Report does not.
    ReportRenderer r(t, {}, {{"ds", ReportDataset::allRows(&rows, rows.recordCount())}});
    r.layout(t.paperSize());
    // A4 has 277 mm inside the margins, 10 of them for the page footer: four lines of
    // 60 mm, eight rows a page; columns are 190 / 2 = 95 mm wide.
    ASSERT_EQ(r.pageCount(), 2);
    std::vector<std::tuple<int, int, double, double>> masters; // page, row, x, y
    for (int p = 0; p < r.pageCount(); ++p)
        for (const ReportRenderer::BandPlacement &b : r.placements(p))
            if (b.band == "MasterData1")
                masters.emplace_back(p, b.row, b.origin.x(), b.origin.y());
    ASSERT_EQ(masters.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        const int onPage = i % 8;
        // Row i lands at left margin 10 plus its column times 95, and top margin 10 plus its line
        // times 60. With eight rows a page, the ninth row starts page two at the first left slot.
        EXPECT_EQ(masters[i], std::make_tuple(i / 8, i, 10 + (onPage % 2) * 95.0, 10 + (onPage / 2) * 60.0)) << i;
    }
    const std::vector<ReportRenderer::BandPlacement> last = r.placements(1);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[1].band, "Summary1");
    // The summary follows the last master line directly: 10 + one 60 mm line gives 70, even though
    // that line fills only its left column.
    EXPECT_EQ(last[1].origin, QPointF(10, 70));
    EXPECT_EQ(last[2].band, "PageFooter1");
    // The page footer sits at the bottom of the page area: 297 minus the 10 mm bottom margin minus
    // its own 10 mm height gives 277.
    EXPECT_EQ(last[2].origin, QPointF(10, 277));
    EXPECT_EQ(r.pageTexts(0).mid(0, 3), (QStringList{"R001", "R002", "R003"}));
    EXPECT_EQ(r.pageTexts(1), (QStringList{"R009", "共 9 个", "2/2"}));

    // And it draws.
    QTemporaryDir dir;
    Report report(t);
    report.setDataset("ds", &rows);
    // Exporting through Report runs real drawing on top of the layout, and it must finish without
    // recording errors.
    ASSERT_TRUE(report.exportPdf(dir.filePath("tags.pdf")));
    EXPECT_TRUE(report.errors().isEmpty()) << report.errors().join("; ").toStdString();
}

TEST(ReportVariablesTest, VariablesAreExpressionsAndTextsAreQuoted)
{
    ReportTemplate t;
    ReportObject o;
    o.rect = QRectF(0, 0, 100, 10);
    o.text = "[a]|[b]|[c]|[d]|[missing]";
    t.addBand(BandType::ReportTitle, 10).objects.push_back(o);
    Report report(t);
    // quoted wraps text in single quotes so it is read as a string literal. The apostrophe inside
    // comes back unchanged when rendered.
    report.setVariable("a", Report::quoted("O'Brien 公司"));
    report.setTextVariable("B", "文本");
    report.setVariable("c", "a + '!'");
    report.setVariable("d", "not an expression at all");
    EXPECT_EQ(Report::quoted("x"), "'x'");
    // Variable names keep the case and order they were given in, but lookup ignores case, as
    // variable("b") finding B shows.
    EXPECT_EQ(report.variableNames(), (QStringList{"a", "B", "c", "d"}));
    EXPECT_EQ(report.variable("b"), "'文本'");
    // Variable c refers to a, so variables can use one another. Variable d does not parse, so it
    // prints as its raw text and adds the only error. A missing variable prints as nothing.
    EXPECT_EQ(report.pageTexts(0), QStringList{"O'Brien 公司|文本|O'Brien 公司!|not an expression at all|"});
    EXPECT_EQ(report.errors().size(), 1); // d
    report.clearVariables();
    EXPECT_FALSE(report.hasVariable("a"));
    EXPECT_EQ(report.pageTexts(0), QStringList{"||||"});
}

TEST(ReportVariablesTest, PreviewCanBeTakenOverByTests)
{
    QStringList seen;
    // The handler replaces the preview dialog, and it is reset to an empty function so later tests
    // get the real preview again.
    Report::setPreviewHandler([&](const Report &r) { seen << r.layout().name; });
    Report report(VoucherLayout::build(VoucherKind::StockTaking));
    report.preview();
    Report::setPreviewHandler({});
    EXPECT_EQ(seen, QStringList{"库存盘点单"});
}

TEST(ReportPreviewTest, PreviewDrawsThroughItsPrinterAndOffersPdf)
{
    const Recordset rows = numberedRows(60);
    Report report(ListLayout::build(numberedList()));
    report.setDataset("frxDBDataset1", &rows);
    ReportPreviewDialog dialog(report);
    int painted = 0;
    // Every paint request must hand over a printer set to full page. Painting happens only once
    // the dialog is exposed, so the count is checked after the wait.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter *printer) {
        ++painted;
        EXPECT_TRUE(printer->fullPage());
    });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_GE(painted, 1);
    EXPECT_NE(dialog.findChild<QAction *>("actionExportPdf"), nullptr);
    // With no window to name, the title falls back to the layout's name.
    EXPECT_EQ(dialog.windowTitle(), "打印预览 - numbered");
    EXPECT_TRUE(report.errors().isEmpty());
    dialog.close();
}

} // namespace

// The preview is named after the window printed from, not the template file.
TEST(ReportPreviewTest, TitleNamesTheWindow)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("库存查询"));
    QWidget button(&window);
    // The title uses the window title of the widget's top-level window. With no widget, it falls
    // back to the name passed in.
    EXPECT_EQ(ReportPreviewDialog::title(QStringLiteral("kcbj"), &button), QStringLiteral("打印预览 - 库存查询"));
    EXPECT_EQ(ReportPreviewDialog::title(QStringLiteral("kcbj"), nullptr), QStringLiteral("打印预览 - kcbj"));
}
