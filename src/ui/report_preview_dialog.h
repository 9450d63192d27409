#pragma once

#include <QPrintPreviewDialog>

namespace jxc {

class Report;

// The modal print preview of a report: page through, zoom, print, page setup, and
// "导出PDF" for a PDF file of the report.
class ReportPreviewDialog : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    explicit ReportPreviewDialog(const Report &report, QWidget *parent = nullptr);
    // "打印预览 - " + the caption of the window printed from (the template name without one).
    static QString title(const QString &templateName, const QWidget *parent);

private:
    void exportPdf();

    const Report &m_report;
};

} // namespace jxc
