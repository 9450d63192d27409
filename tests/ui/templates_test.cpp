// The shipped print templates: one per voucher kind and the purchase lists, their
// variables and fields, the PDF of a purchase receipt, and the fallback when one is missing.
#include "common/services.h"
#include "db/datamodule.h"
#include "grid_fixture.h"
#include "support/books_fixture.h"
#include "ui/list_layout.h"
#include "ui/message_service.h"
#include "ui/report.h"
#include "ui/report_files.h"
#include "ui/report_text.h"
#include "ui/voucher_layout.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace jxc;

namespace {

// Folder of the shipped .jxr templates, set at build time through JXC_REPORT_SOURCE. Every test
// that reads or installs templates starts from it.
const QString kSource = QStringLiteral(JXC_REPORT_SOURCE);

// Serialises a template to JSON text. Two layouts then compare as whole strings, and a mismatch
// prints both in full.
std::string json(const ReportTemplate &t)
{
    return QJsonDocument(t.toJson()).toJson().toStdString();
}

// Variables and dataset fields the texts of a layout use.
void references(const ReportTemplate &t, QStringList *variables, QStringList *fields)
{
    // Each object's text is parsed on its own and appends its references. A name used by several
    // objects is therefore listed many times until the removals below.
    for (const ReportBand &b : t.bands) {
        for (const ReportObject &o : b.objects)
            ReportText::parse(o.text).references(variables, fields);
    }
    variables->removeDuplicates();
    fields->removeDuplicates();
}

// For each voucher kind, the shipped file must equal the layout built in code, compared as JSON.
// It must declare exactly the spec's variables, show every one of them and no other, read only
// line fields of the single dataset, and use portrait A4 with margins of 10 on every side.
TEST(ShippedTemplatesTest, VoucherFilesAreTheBuiltInLayoutsWithTheirVariablesAndFields)
{
    ASSERT_EQ(allVoucherKinds().size(), 9);
    for (VoucherKind kind : allVoucherKinds()) {
        const VoucherSpec &spec = voucherSpec(kind);
        const QString file = kSource + u'/' + spec.base + ReportFiles::kExtension;
        QString error;
        const auto shipped = ReportTemplate::load(file, &error);
        ASSERT_TRUE(shipped.has_value()) << error.toStdString();
        // A changed built-in layout must be written out again (ui_write_report_templates).
        EXPECT_EQ(json(*shipped), json(VoucherLayout::build(kind))) << spec.base.toStdString();

        // Declared names are compared as a list, so their order must match the spec as well as
        // their content.
        QStringList declared;
        for (const ReportVariableInfo &v : shipped->variables)
            declared << v.name;
        EXPECT_EQ(declared, spec.variables) << spec.base.toStdString();

        QStringList variables, fields;
        references(*shipped, &variables, &fields);
        // The check runs both ways: a shown variable missing from the spec fails, and so does a
        // spec variable the layout never shows.
        for (const QString &v : variables)
            EXPECT_TRUE(spec.variables.contains(v)) << spec.base.toStdString() << " uses " << v.toStdString();
        for (const QString &v : spec.variables)
            EXPECT_TRUE(variables.contains(v)) << spec.base.toStdString() << " never shows " << v.toStdString();
        const QStringList lineFields = voucherLineFields(spec);
        for (const QString &f : fields) {
            // Every field reference must carry the dataset prefix. mid(14) strips the 14
            // characters of "frxDBDataset1." to leave the bare column, which must be one of the
            // kind's line fields.
            ASSERT_TRUE(f.startsWith("frxDBDataset1.")) << f.toStdString();
            EXPECT_TRUE(lineFields.contains(f.mid(14))) << spec.base.toStdString() << " reads " << f.toStdString();
        }
        // The receipt number and operator columns must appear in every voucher layout.
        EXPECT_TRUE(fields.contains("frxDBDataset1.gl_djh"));
        EXPECT_TRUE(fields.contains("frxDBDataset1.a_name"));
        EXPECT_TRUE(shipped->pageSize.isEquivalentTo(QPageSize(QPageSize::A4)));
        EXPECT_EQ(shipped->orientation, QPageLayout::Portrait);
        EXPECT_EQ(shipped->margins, QMarginsF(10, 10, 10, 10));
    }
}

// Each built-in list layout must have an identical file under lists/. Every list spec, plus the
// price tags, must also be among the built-ins.
TEST(ShippedTemplatesTest, ListFilesAreTheBuiltInListLayouts)
{
    QStringList names;
    for (const ReportTemplate &layout : builtinlists::layouts()) {
        names << layout.name;
        const auto shipped = ReportTemplate::load(kSource + "/lists/" + layout.name + ReportFiles::kExtension);
        ASSERT_TRUE(shipped.has_value()) << layout.name.toStdString();
        EXPECT_EQ(json(*shipped), json(layout)) << layout.name.toStdString();
    }
    for (const ListLayoutSpec &spec : builtinlists::all())
        EXPECT_TRUE(names.contains(spec.name)) << spec.name.toStdString();
    EXPECT_TRUE(names.contains(builtinlists::kPriceTagsName));
}

// Lines of a purchase receipt as Q_GoodsPrin gives them.
Recordset purchaseLines()
{
    // Only the jh_ columns (price, quantity, amount) are typed as money; the others are text.
    std::vector<FieldInfo> fields;
    for (const char *f : {"gl_djh", "g_sn", "g_name", "dw_name", "gg_name", "color_name", "jh_dj", "jh_sl", "jh_zje",
                          "a_name"})
        fields.push_back({f, "jxc_jhsp", f, QByteArray(f).startsWith("jh_") ? ColumnType::Money : ColumnType::Text});
    // Each amount is price times quantity: 3.5 × 10 = 35, 8 × 2.5 = 20, 300 × 1 = 300. The sums
    // are therefore 13.5 in quantity and 355 in amount, the figures the PDF test looks for.
    const auto line = [](const char *sn, const char *name, double price, double qty) {
        return std::vector<QVariant>{"CJ130521010001", QString::fromUtf8(sn), QString::fromUtf8(name), "把",
                                     "十字", "红色", price, qty, price * qty, "管理员"};
    };
    // Three lines sharing one receipt number, as the lines of a single receipt.
    return Recordset(nullptr, fields,
                     {line("10001001", "螺丝刀", 3.5, 10), line("10001002", "扳手", 8, 2.5), line("10001003", "电钻", 300, 1)});
}

void setPurchaseVariables(Report &r)
{
    // Clearing first ensures a reused report keeps no variable from an earlier fill. yf gets the
    // 355 total in words and sf a different amount, both through getDxJe.
    r.clearVariables();
    r.setTextVariable("comName", "星光五金有限公司");
    r.setTextVariable("comTele", "0755-88886666");
    r.setTextVariable("comAddress", "深圳市福田区");
    r.setTextVariable("ghsName", "华为配件厂");
    r.setTextVariable("ghsLxr", "张三");
    r.setTextVariable("ghsTele", "13800001111");
    r.setTextVariable("ghsAddress", "深圳南山");
    r.setTextVariable("jhDate", "2013-05-21");
    r.setTextVariable("Note", "月底结清");
    r.setTextVariable("yf", getDxJe("355.00"));
    r.setTextVariable("sf", getDxJe("300.5"));
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    // -layout keeps columns roughly in place, and "-" sends the text to standard output. A failed
    // start, a 30-second timeout or a nonzero exit each return an empty string, which the caller's
    // ASSERT_FALSE catches.
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The fixture routes MessageService to a recorder so tests can count the warnings from loading
// templates. The instance is unset in TearDown before the base fixture tears down.
class VoucherPrintTest : public jxc::test::BooksFixture
{
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        MessageService::setInstance(&messages);
    }
    void TearDown() override
    {
        MessageService::setInstance(nullptr);
        BooksFixture::TearDown();
    }
    // Copies the top-level shipped .jxr files, not lists/, into the program folder's report
    // directory. After that, ReportFiles::voucher resolves to these files instead of falling back
    // with a message.
    void installShippedTemplates()
    {
        const QDir target(m_settings.programFolder + "/report");
        QDir().mkpath(target.path());
        for (const QString &f : QDir(kSource).entryList({"*.jxr"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(kSource + u'/' + f, target.filePath(f)));
    }

    RecordingMessageService messages;
    // Held for each test's lifetime; the two-place money texts expected in the PDF, such as 3.50
    // and 300.00, rely on it.
    jxc::test::DecimalsGuard decimals{2, 0};
};

TEST_F(VoucherPrintTest, PurchaseReceiptPdfCarriesTitleVariablesLinesSumsAndPage)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    installShippedTemplates();
    Report report = ReportFiles::voucher(VoucherKind::PurchaseReceipt);
    // An empty recorder and the matching file name show the shipped file was loaded rather than
    // the fallback.
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(report.fileName(), ReportFiles::voucherPath(VoucherKind::PurchaseReceipt));
    const Recordset lines = purchaseLines();
    report.setDataset(kVoucherDataset, &lines);
    setPurchaseVariables(report);
    const QString pdf = m_settings.programFolder + "/cgjh.pdf";
    QString error;
    ASSERT_TRUE(report.exportPdf(pdf, &error)) << error.toStdString();
    // An empty error list means every field and variable the template uses was found.
    EXPECT_TRUE(report.errors().isEmpty()) << report.errors().join("; ").toStdString();

    // pdftotext spaces the glyphs as it sees fit: compare without blanks.
    const QString text = pdfText(pdf).remove(QRegularExpression("\\s"));
    ASSERT_FALSE(text.isEmpty());
    for (const char *expected : {"采购入库单", "CJ130521010001", "2013-05-21", "星光五金有限公司", "0755-88886666",
                                 "深圳市福田区", "华为配件厂", "张三", "13800001111", "深圳南山", "月底结清",
                                 "螺丝刀", "扳手", "电钻", "10001002", "十字", "红色", "3.50", "8.00", "300.00",
                                 "35.00", "20.00", "13.5", "355.00", "合计", "管理员", "收货人", "第 1 页",
                                 "叁佰伍拾伍元整", "叁佰元伍角", "购货", "销货", "序号", "总金额"}) {
        // Blanks are stripped from the expected text too, so "第 1 页" still matches after the PDF
        // text lost its spacing.
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected).remove(u' '))) << "missing " << expected;
    }
}

TEST_F(VoucherPrintTest, MissingTemplateFallsBackToTheBuiltInLayoutAndSaysWhichFile)
{
    // No templates are installed here, so the return voucher's file is absent. Loading posts
    // exactly one message naming it and uses the built-in layout.
    Report report = ReportFiles::voucher(VoucherKind::PurchaseReturn);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.last().contains("cgth.jxr")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("不存在"));
    EXPECT_EQ(json(report.layout()), json(VoucherLayout::build(VoucherKind::PurchaseReturn)));
    const Recordset lines = purchaseLines(); // the return reads th_ fields: absent here, noted
    report.setDataset(kVoucherDataset, &lines);
    // With a negative amount, the page text is expected to show the sign in words before the
    // amount.
    report.setTextVariable("yf", getDxJe("-355"));
    const QStringList texts = report.pageTexts(0);
    EXPECT_TRUE(texts.contains("采购退货单"));
    EXPECT_TRUE(texts.contains("应退金额：负叁佰伍拾伍元整"));
    EXPECT_FALSE(report.errors().isEmpty());
}

// A file that exists but does not parse is also replaced by the built-in layout, with one message
// naming it. The layout name matching the built-in title shows which layout was used.
TEST_F(VoucherPrintTest, UnreadableTemplateFallsBackToo)
{
    QDir().mkpath(m_settings.programFolder + "/report");
    QFile bad(ReportFiles::voucherPath(VoucherKind::Sale));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a template");
    bad.close();
    Report report = ReportFiles::voucher(VoucherKind::Sale);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.last().contains("spxs.jxr"));
    EXPECT_TRUE(messages.last().contains("无法使用"));
    EXPECT_EQ(report.layout().name, "商品销售单");
}

// For every kind, two rows of its own line fields must fit on one page. The page must show the
// title, receipt number, page footer and each variable, set here to "值" plus its name so each one
// can be traced. All of it must load without a message.
TEST_F(VoucherPrintTest, EveryVoucherPrintsItsTitleAndVariablesOnOnePage)
{
    installShippedTemplates();
    for (VoucherKind kind : allVoucherKinds()) {
        const VoucherSpec &spec = voucherSpec(kind);
        Report report = ReportFiles::voucher(kind);
        std::vector<FieldInfo> fields;
        for (const QString &f : voucherLineFields(spec))
            fields.push_back({f, "t", f, ColumnType::Text});
        std::vector<QVariant> row;
        for (const QString &f : voucherLineFields(spec))
            row.push_back(f == "gl_djh" ? QVariant("XX130521010001") : QVariant(qlonglong(2)));
        const Recordset lines(nullptr, fields, {row, row});
        report.setDataset(kVoucherDataset, &lines);
        for (const QString &v : spec.variables)
            report.setTextVariable(v, "值" + v);
        const QStringList texts = report.pageTexts(0);
        const QString all = texts.join('\n');
        EXPECT_EQ(report.pageCount(), 1) << spec.base.toStdString();
        EXPECT_TRUE(texts.contains(spec.title)) << spec.base.toStdString();
        EXPECT_TRUE(all.contains("XX130521010001")) << spec.base.toStdString();
        EXPECT_TRUE(texts.contains("第 1 页 共 1 页")) << spec.base.toStdString();
        for (const QString &v : spec.variables)
            EXPECT_TRUE(all.contains("值" + v)) << spec.base.toStdString() << " " << v.toStdString();
        EXPECT_TRUE(report.errors().isEmpty()) << spec.base.toStdString() << ": " << report.errors().join("; ").toStdString();
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A file saved under lists/ replaces the built-in list of the same spec without any message. The
// changed layout name shows which of the two was loaded.
TEST_F(VoucherPrintTest, DesignedListCopyReplacesTheBuiltInList)
{
    const ListLayoutSpec spec = builtinlists::purchaseSummary();
    EXPECT_EQ(ReportFiles::list(spec).layout().name, spec.name);
    ReportTemplate designed = ListLayout::build(spec);
    designed.name = "改过的汇总表";
    QDir().mkpath(m_settings.programFolder + "/report/lists");
    // The file is saved under the spec's name while its layout name differs, so the lookup is by
    // spec name.
    ASSERT_TRUE(designed.save(ReportFiles::listPath(spec.name)));
    EXPECT_EQ(ReportFiles::list(spec).layout().name, "改过的汇总表");
    EXPECT_TRUE(messages.messages.isEmpty());
}

} // namespace
