/*
 * Wraps QPrintPreviewDialog around a Report. The constructor configures the dialog's printer from
 * the layout's page size and orientation, and every paintRequested redraw calls Report::print on
 * that printer. An added toolbar action exports the same report to PDF. The dialog keeps only a
 * reference to the report, so the report must outlive it.
 */
#include "ui/report_preview_dialog.h"

#include "ui/message_service.h"
#include "ui/report.h"

#include <QAction>
#include <QFileDialog>
#include <QPrinter>
#include <QToolBar>

namespace jxc {

ReportPreviewDialog::ReportPreviewDialog(const Report &report, QWidget *parent)
    : QPrintPreviewDialog(parent)
    , m_report(report)
{
    // The dialog's own printer: full paper, the layout draws its own margins.
    const ReportTemplate &layout = report.layout();
    printer()->setResolution(600);
    // Full-page mode with zero margins leaves the whole sheet to the layout, whose own margins
    // place the bands.
    printer()->setFullPage(true);
    printer()->setPageLayout(QPageLayout(layout.pageSize, layout.orientation, QMarginsF(0, 0, 0, 0)));
    printer()->setDocName(layout.name);
    setWindowTitle(title(layout.name, parent));
    resize(900, 700);
    // Qt emits paintRequested whenever the preview must be regenerated, so the report is redrawn
    // from scratch each time.
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *printer) { m_report.print(*printer); });
    // The export action is added only if the dialog's internal toolbar is found.
    if (QToolBar *bar = findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *pdf = bar->addAction(QStringLiteral("导出PDF"));
        pdf->setObjectName(QStringLiteral("actionExportPdf"));
        connect(pdf, &QAction::triggered, this, &ReportPreviewDialog::exportPdf);
    }
}

QString ReportPreviewDialog::title(const QString &templateName, const QWidget *parent)
{
    // The user knows the window he printed from, not the template's file name.
    const QString caption = parent && parent->window() ? parent->window()->windowTitle() : QString();
    return QStringLiteral("打印预览 - ") + (caption.isEmpty() ? templateName : caption);
}

void ReportPreviewDialog::exportPdf()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), m_report.layout().name + QStringLiteral(".pdf"),
                                                QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // A name typed without an extension gets .pdf; the case-insensitive check leaves "file.PDF"
    // unchanged.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QString error;
    if (!m_report.exportPdf(path, &error))
        showMsg(error, this);
}

} // namespace jxc
