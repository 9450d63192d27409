/*
 * Holds a report's layout, its case-insensitive variables and its named datasets, and gives all
 * three to a new ReportRenderer on every call to pageCount, pageTexts, exportPdf or print. Each of
 * these lays the whole report out again and then stores that renderer's errors in the mutable
 * m_errors, so errors() describes only the latest drawing. preview() either passes the report to a
 * handler shared by the whole process or opens a modal dialog over it.
 */
#include "ui/report.h"

#include "db/recordset.h"
#include "ui/report_preview_dialog.h"
#include "ui/report_renderer.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace jxc {

namespace {
// One handler shared by every Report. While it is set, preview() gives the report to it and opens
// no dialog.
Report::PreviewHandler g_previewHandler;
}

Report::Report() = default;

Report::Report(ReportTemplate layout)
    : m_layout(std::move(layout))
{
}

bool Report::loadFromFile(const QString &path, QString *error)
{
    auto loaded = ReportTemplate::load(path, error);
    if (!loaded)
        return false;
    m_layout = std::move(*loaded);
    m_fileName = path;
    return true;
}

void Report::setVariable(const QString &name, const QString &expression)
{
    // Names match ignoring case, and m_variableOrder keeps the first spelling used: setting "Name"
    // and then "NAME" replaces the expression but still lists "Name".
    const QString key = name.toLower();
    if (!m_variables.contains(key))
        m_variableOrder << name;
    m_variables.insert(key, expression);
}

QString Report::variable(const QString &name) const
{
    return m_variables.value(name.toLower());
}

bool Report::hasVariable(const QString &name) const
{
    return m_variables.contains(name.toLower());
}

QStringList Report::variableNames() const
{
    return m_variableOrder;
}

void Report::clearVariables()
{
    m_variables.clear();
    m_variableOrder.clear();
}

QString Report::quoted(const QString &text)
{
    // Each single quote is doubled, so it's becomes 'it''s', which the expression parser's string
    // literal reads back as it's.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

void Report::setDataset(const QString &name, const Recordset *rs)
{
    // A null Recordset gives a dataset with no rows.
    m_datasets.insert(name, ReportDataset::allRows(rs, rs ? rs->recordCount() : 0));
}

void Report::setDataset(const QString &name, const Recordset *rs, std::vector<int> rows)
{
    m_datasets.insert(name, ReportDataset{rs, std::move(rows)});
}

void Report::clearDatasets()
{
    m_datasets.clear();
}

QHash<QString, QString> Report::variableMap() const
{
    return m_variables;
}

int Report::pageCount() const
{
    // Nothing is cached: each call builds a renderer and lays out every page again.
    ReportRenderer r(m_layout, variableMap(), m_datasets);
    r.layout(m_layout.paperSize());
    m_errors = r.errors();
    return r.pageCount();
}

QStringList Report::pageTexts(int page) const
{
    ReportRenderer r(m_layout, variableMap(), m_datasets);
    r.layout(m_layout.paperSize());
    QStringList texts = r.pageTexts(page);
    m_errors = r.errors();
    return texts;
}

bool Report::exportPdf(const QString &path, QString *error) const
{
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("jxc"));
    writer.setTitle(m_layout.name);
    // The margins are zero so the template's coordinates cover the whole page.
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(m_layout.pageSize, m_layout.orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1").arg(path);
        return false;
    }
    ReportRenderer r(m_layout, variableMap(), m_datasets);
    r.render(painter, writer);
    m_errors = r.errors();
    // A failure when the painter finishes is reported with the same message as a failed start.
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1").arg(path);
        return false;
    }
    return true;
}

void Report::print(QPrinter &printer) const
{
    // With the full page, the printer's margins do not shift what the renderer places. If the
    // painter cannot start, nothing is printed and errors() is left as it was.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    ReportRenderer r(m_layout, variableMap(), m_datasets);
    r.render(painter, printer);
    m_errors = r.errors();
    painter.end();
}

void Report::preview(QWidget *parent) const
{
    if (g_previewHandler) {
        g_previewHandler(*this);
        return;
    }
    ReportPreviewDialog dialog(*this, parent);
    dialog.exec();
}

QStringList Report::errors() const
{
    return m_errors;
}

void Report::setPreviewHandler(PreviewHandler handler)
{
    g_previewHandler = std::move(handler);
}

} // namespace jxc
