// Barcodes on paper: which symbol a code gets, and price tags whose PDF a barcode decoder
// (zbarimg of zbar-tools, on the page rendered by pdftoppm of poppler-utils) reads back.
#include "support/admin_session.h"
#include "support/books_fixture.h"

#include "common/session_context.h"
#include "db/datamodule.h"
#include "master/goods_catalog.h"
#include "master/goods_class.h"
#include "master/ui/goods_window.h"
#include "ui/message_service.h"
#include "ui/report.h"
#include "ui/report_barcode.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <ostream>

// Lets gtest print QString values in failed expectations as quoted UTF-8 text rather than as raw
// bytes.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace jxc;

namespace {

// EAN-13 requires thirteen digits and a matching check digit. For 690123456789, the odd positions
// sum to 26 and the even positions to 34, so 26 + 3×34 = 128 and the check digit is 10−8 = 2. That
// makes …892 EAN-13, while …891 falls back to Code 128 like every other non-empty code.
TEST(BarcodeSymbol, Ean13OnlyWithTheRightCheckDigit)
{
    const struct {
        const char *code;
        BarcodeSymbology symbol;
    } cases[] = {
        {"6901234567892", BarcodeSymbology::Ean13},
        {"4006381333931", BarcodeSymbology::Ean13},
        {"0000000000000", BarcodeSymbology::Ean13},
        {"6901234567891", BarcodeSymbology::Code128}, // wrong check digit: printed as it is, as Code 128
        {"690123456789", BarcodeSymbology::Code128},  // twelve digits
        {"69012345678920", BarcodeSymbology::Code128},
        {"690123456789X", BarcodeSymbology::Code128},
        {"JXC-0042", BarcodeSymbology::Code128},
        {"", BarcodeSymbology::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(barcodeSymbology(QString::fromLatin1(c.code)), c.symbol) << c.code;
    EXPECT_EQ(barcodeSymbologyName(BarcodeSymbology::Ean13), QStringLiteral("EAN-13"));
    EXPECT_EQ(barcodeSymbologyName(BarcodeSymbology::Code128), QStringLiteral("Code 128"));
}

// A code outside Latin-1 fails with an error, while an empty code counts as success with nothing
// drawn.
TEST(BarcodeSymbol, CodesOutsideLatin1AreReportedNotDrawn)
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QString error;
    EXPECT_FALSE(paintBarcode(painter, QRectF(0, 0, 400, 200), QStringLiteral("条码"), 4, QString(), &error));
    EXPECT_EQ(error, QStringLiteral("条码 条码 含有无法编码的字符"));
    EXPECT_TRUE(paintBarcode(painter, QRectF(0, 0, 400, 200), QString(), 4, QString(), &error)) << "nothing to draw";
    // The painter ends before the pixels are read.
    painter.end();
    // Pixel (200,50) still being white shows that neither call drew inside the rectangle.
    EXPECT_EQ(image.pixel(200, 50), QColor(Qt::white).rgb());
}

// The fixture signs in as admin and routes messages into msgs.
class PriceTagBarcodes : public test::BooksFixture
{
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        test::signInAsAdmin();
        MessageService::setInstance(&msgs);
    }
    void TearDown() override
    {
        // The preview handler captures test locals by reference, so it is cleared before they go
        // out of scope.
        Report::setPreviewHandler({});
        // The message service is also unset, so later tests never reach this fixture's recorder.
        MessageService::setInstance(nullptr);
        BooksFixture::TearDown();
    }

    // The tools are installed by scripts/setup.sh; without them this test cannot say anything.
    static QString tool(const char *name, const char *package)
    {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        // EXPECT rather than ASSERT, because this helper returns a value. A missing tool returns
        // an empty path, which makes decoded() return nothing and the final comparison fail as
        // well.
        EXPECT_FALSE(path.isEmpty()) << name << " is missing: install the Debian package " << package
                                     << " (scripts/setup.sh does)";
        return path;
    }

    // The symbols zbarimg finds on every page of the PDF, as "TYPE:data", sorted.
    QStringList decoded(const QString &pdf)
    {
        const QString pdftoppm = tool("pdftoppm", "poppler-utils");
        const QString zbarimg = tool("zbarimg", "zbar-tools");
        if (pdftoppm.isEmpty() || zbarimg.isEmpty())
            return {};
        // pdftoppm names each page image from this prefix plus its page number, which is what the
        // page*.png filter below collects in name order.
        const QString prefix = m_dir.filePath(QStringLiteral("page"));
        QProcess render;
        // The pages are rendered as 300 dpi grayscale PNGs, so zbarimg has bars sharp enough to
        // read.
        render.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"), pdf, prefix});
        EXPECT_TRUE(render.waitForFinished(120000) && render.exitCode() == 0) << render.readAllStandardError().toStdString();
        QStringList found;
        for (const QString &page : QDir(m_dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name)) {
            QProcess scan;
            scan.start(zbarimg, {QStringLiteral("--quiet"), m_dir.filePath(page)});
            EXPECT_TRUE(scan.waitForFinished(120000)) << page.toStdString();
            // With --quiet, zbarimg prints only one "TYPE:data" line per symbol, and empty lines
            // are dropped.
            found += QString::fromUtf8(scan.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        }
        // Sorting makes the result independent of page order and of where the tags sit on the
        // page.
        found.sort();
        return found;
    }

    RecordingMessageService msgs;
};

// The goods cover a valid EAN-13, a wrong check digit, a text code and no barcode, so three
// symbols are expected.
TEST_F(PriceTagBarcodes, TagsCarryAReadableSymbolOfEachBarcode)
{
    const MasterResult cls = createClass(1, QStringLiteral("工具"));
    ASSERT_TRUE(cls.ok);
    const struct {
        const char *sn, *name, *barcode;
    } goods[] = {
        {"30000001", "扳手", "6901234567892"},
        {"30000002", "钳子", "6901234567891"}, // a wrong check digit
        {"30000003", "锤子", "JXC-0042"},
        {"30000004", "锯子", ""},            // no barcode: a tag without a symbol
    };
    for (const auto &g : goods) {
        GoodsInput in;
        in.sn = QLatin1String(g.sn);
        in.name = QString::fromUtf8(g.name);
        in.classCid = cls.value.toInt();
        in.unit = QStringLiteral("把");
        in.salePrice = 12.5;
        in.barcode = QLatin1String(g.barcode);
        ASSERT_TRUE(GoodsCatalog::add(in).ok) << g.sn;
    }

    const QString pdf = m_dir.filePath(QStringLiteral("tags.pdf"));
    QStringList errors;
    int pages = 0;
    // When the window prints, this handler runs in place of the preview: it records the page count
    // and errors and exports the PDF.
    Report::setPreviewHandler([&](const Report &r) {
        pages = r.pageCount();
        errors = r.errors();
        EXPECT_TRUE(r.exportPdf(pdf));
    });
    GoodsWindow window;
    window.show();
    // All four tags are expected to fit on one page.
    window.printAllTags();
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
    ASSERT_GT(QFileInfo(pdf).size(), 0);
    // The expected list is sorted the same way decoded() sorts, so CODE-128 entries come first,
    // and the tag without a barcode adds nothing.
    EXPECT_EQ(decoded(pdf), (QStringList{QStringLiteral("CODE-128:6901234567891"), QStringLiteral("CODE-128:JXC-0042"),
                                         QStringLiteral("EAN-13:6901234567892")}));
}

} // namespace
