/*
 * Gives the receipt-window tests one shared fixture, plus small readers for grids, CSV exports and
 * workbook files. SetUp installs process-wide hooks (the message service, the report preview
 * handler and the DocDialog runner) that write into this fixture's fields. TearDown clears each of
 * those hooks and the grid exporter's file-name provider, so a later test starts without them. A
 * test fills lines, next, auditPaid and auditMode before the key or click that opens a dialog.
 * After a preview it reads printed, printedText, printErrors and prints.
 */
#pragma once

// The purchase receipt window driven as an operator would: the dialogs it opens are
// answered through DocDialog's runner, message boxes through RecordingMessageService and
// print previews are read instead of shown. The shipped print templates are installed
// beside the books, as the program has them.
#include "support/pdf_text.h"
#include "support/widget_lookup.h"
#include "docflow/doc_fixture.h"

#include "common/services.h"
#include "db/recordset.h"
#include "docflow/ui/doc_dialogs.h"
#include "inbound/ui/tf_cgjh.h"
#include "ui/data_grid.h"
#include "ui/goods_picker.h"
#include "ui/grid_exporter.h"
#include "ui/message_service.h"
#include "ui/number_edit.h"
#include "ui/partner_panel.h"
#include "ui/record_table_model.h"
#include "ui/report.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

// googletest picks up this overload when a failed assertion has to show a QString, so the value
// appears as quoted UTF-8 text instead of raw bytes.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace jxc::test {

// Selects the row whose field has the value; false when there is none.
inline bool selectRow(DataGrid *grid, const QString &field, const QString &value)
{
    // A grid with no recordset gives f = -1 and a loop that never runs, so the result is false
    // rather than a crash.
    const Recordset *rs = grid->model()->recordset();
    const int f = rs ? rs->fieldIndex(field) : -1;
    for (int row = 0; rs && row < rs->recordCount(); ++row) {
        // Records are scanned in recordset order and the first match wins; its record index goes
        // to selectSourceRow, not a view row index.
        if (rs->cellText(row, f) == value) {
            grid->selectSourceRow(row);
            return true;
        }
    }
    return false;
}

// A CSV export read back: one map per row, caption -> text.
inline QList<QHash<QString, QString>> csvRows(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    // A missing three-byte marker is recorded as a failure naming the file, but parsing goes on,
    // and mid(3) drops the first three bytes either way.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << path.toStdString();
    // Lines are cut at CRLF with empty ones dropped, so a trailing line break adds no row.
    QStringList text = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QList<QHash<QString, QString>> rows;
    if (text.isEmpty())
        return rows;
    // The first line gives the captions. Every later line is cut at each comma and paired with
    // them by position.
    const QStringList captions = text.takeFirst().split(u',');
    for (const QString &line : text) {
        const QStringList cells = line.split(u',');
        QHash<QString, QString> row;
        // Cells and captions are paired only while both exist: 3 captions and 2 cells give a map
        // with 2 keys, and extra cells are ignored.
        for (int i = 0; i < captions.size() && i < cells.size(); ++i)
            row[captions[i]] = cells[i];
        rows << row;
    }
    return rows;
}

// An .xlsx workbook is a zip archive.
inline bool isWorkbook(const QString &path)
{
    QFile f(path);
    // The file must open, exceed 100 bytes and begin with the two letters PK; an empty or tiny
    // file counts as not a workbook.
    return f.open(QIODevice::ReadOnly) && f.size() > 100 && f.read(2) == "PK";
}

// One goods line as the operator enters it. The _Add branch looks the goods code up, and the _Sele
// branch types in the quantity and price.
struct Line {
    QString goods;
    double qty;
    double price;
};

class CgjhWindow : public DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        loadSessionParams();
        installShippedTemplates();
        MessageService::setInstance(&msgs);
        // Replaces showing a preview. printed is cleared first so it holds only the latest
        // report's variables, the page texts are joined with newlines, a PDF is written only while
        // pdfPath is set, and prints counts every preview.
        Report::setPreviewHandler([this](const Report &r) {
            printed.clear();
            for (const QString &name : r.variableNames())
                printed[name] = r.variable(name);
            printedPages = r.pageCount();
            QStringList texts;
            for (int page = 0; page < printedPages; ++page)
                texts << r.pageTexts(page);
            printedText = texts.join(u'\n');
            printErrors = r.errors();
            if (!pdfPath.isEmpty())
                EXPECT_TRUE(r.exportPdf(pdfPath)) << pdfPath.toStdString();
            ++prints;
        });
        // Operator's hands in the dialogs.
        DocDialog::setRunner([this](DocDialog *d) {
            // Every kind's dialogs: TF_<kind>_Add, _Sele, _Check.
            if (d->objectName().endsWith(u"_Add")) {
                // Each btnSele click opens a _Sele dialog that runs through this same runner. That
                // is why next is set before the click: the nested call reads its price and
                // quantity from it.
                auto *picker = d->findChild<GoodsPicker *>();
                for (const Line &l : lines) {
                    next = l;
                    EXPECT_TRUE(selectRow(picker->listGrid(), QStringLiteral("g_sn"), l.goods));
                    d->findChild<QPushButton *>(QStringLiteral("btnSele"))->click();
                }
                d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            } else if (d->objectName().endsWith(u"_Sele")) {
                // Line dialogs carry a price field under one of two names, so tgpjjj is tried
                // first and tgsj second.
                auto *price = d->findChild<NumberEdit *>(QStringLiteral("tgpjjj"));
                if (!price)
                    price = d->findChild<NumberEdit *>(QStringLiteral("tgsj"));
                auto *qty = d->findChild<NumberEdit *>(QStringLiteral("tsl"));
                // The values the dialog opened with are kept before being overwritten, so a test
                // can check that editing started from the stored line.
                seenPrice = price->value();
                seenQty = qty->value();
                price->setValue(next.price);
                qty->setValue(next.qty);
                d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            } else if (d->objectName().endsWith(u"_Check")) {
                // The audit dialog gets the paid amount and the settlement choice as a combo
                // index.
                d->findChild<NumberEdit *>(QStringLiteral("tsfje"))->setValue(auditPaid);
                d->findChild<QComboBox *>(QStringLiteral("comJsfs"))->setCurrentIndex(auditMode);
                d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            }
            // Dialogs with any other suffix are returned untouched, with whatever result they
            // already hold.
            return d->result();
        });
    }
    void TearDown() override
    {
        // The hooks are cleared before the base fixture tears down, because they capture this
        // fixture and its fields.
        DocDialog::setRunner({});
        Report::setPreviewHandler({});
        GridExporter::setFileNameProvider({});
        MessageService::setInstance(nullptr);
        DocFixture::TearDown();
    }

    // Copies every .jxr file from JXC_REPORT_SOURCE and its lists subfolder into the same layout
    // under programFolder/report. QFile::copy does not overwrite, so a file already there fails
    // the ASSERT, which leaves only this helper.
    void installShippedTemplates()
    {
        const QString source = QStringLiteral(JXC_REPORT_SOURCE);
        for (const QString &sub : {QString(), QStringLiteral("lists")}) {
            const QDir from(source + u'/' + sub);
            const QDir to(m_settings.programFolder + QStringLiteral("/report/") + sub);
            QDir().mkpath(to.path());
            for (const QString &f : from.entryList({QStringLiteral("*.jxr")}, QDir::Files))
                ASSERT_TRUE(QFile::copy(from.filePath(f), to.filePath(f))) << f.toStdString();
        }
    }


    void chooseSupplier(DocWindow &w, const QString &code) { choosePartner(w, "RzPanelGhs", "ghs_sn", code); }
    // Opens the named partner panel's chooser, selects the row whose codeField equals code, then
    // presses F5 on the window. If no row matches, the ASSERT returns before F5.
    void choosePartner(DocWindow &w, const char *panelName, const char *codeField, const QString &code)
    {
        auto *panel = child<PartnerPanel>(w, panelName);
        panel->showChooser();
        ASSERT_TRUE(selectRow(panel->grid(), QString::fromLatin1(codeField), code));
        QTest::keyClick(&w, Qt::Key_F5); // the open panel's 确定(F5)
    }

    // Returns the two named columns of one goods row joined by |, for example 0|0 before any
    // audit.
    QString goods(const QString &sn) { return rowsText(QStringLiteral("select g_kc,g_pjjj from jxc_goods where g_sn='%1'").arg(sn)); }
    // Always reads supplier 100002, the one the tests book on.
    QString balance() { return value(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100002'")); }
    // The newest log row, by highest id.
    QString lastLog() { return value(QStringLiteral("select log_note from jxc_log order by id desc")); }

    RecordingMessageService msgs;
    // the last print preview
    QHash<QString, QString> printed;
    QString printedText;
    int printedPages = 0;
    QStringList printErrors;
    QString pdfPath; // also written as a PDF when set
    int prints = 0;
    // the operator's entries
    std::vector<Line> lines;
    Line next;
    double seenPrice = 0, seenQty = 0; // what the line dialog showed on opening
    double auditPaid = 0;
    int auditMode = 0;
};

} // namespace jxc::test
