#pragma once

#include "ui/report_dataset.h"
#include "ui/report_template.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

namespace jxc {

class Recordset;

// The report component of a window: a layout (loaded from a template file or built in),
// named variables and the datasets it prints from. Variables are report expressions:
// texts are handed over quoted, setVariable("comName", Report::quoted(name)).
class Report
{
public:
    Report();
    explicit Report(ReportTemplate layout);

    // Replaces the layout by the file's; false (layout unchanged) when the file is
    // missing or no template.
    bool loadFromFile(const QString &path, QString *error = nullptr);
    const ReportTemplate &layout() const { return m_layout; }
    ReportTemplate &layout() { return m_layout; }
    void setLayout(ReportTemplate layout) { m_layout = std::move(layout); }
    const QString &fileName() const { return m_fileName; }

    void setVariable(const QString &name, const QString &expression);
    void setTextVariable(const QString &name, const QString &text) { setVariable(name, quoted(text)); }
    QString variable(const QString &name) const; // the expression as set
    bool hasVariable(const QString &name) const;
    QStringList variableNames() const;
    void clearVariables();
    static QString quoted(const QString &text); // 'text' as a report string

    // The Recordset must stay open until the report was shown.
    void setDataset(const QString &name, const Recordset *rs);
    void setDataset(const QString &name, const Recordset *rs, std::vector<int> rows);
    void clearDatasets();

    int pageCount() const; // on the layout's paper
    QStringList pageTexts(int page) const;
    bool exportPdf(const QString &path, QString *error = nullptr) const;
    void print(QPrinter &printer) const;
    // Modal print preview from which the user prints, sets up the page and exports a PDF.
    void preview(QWidget *parent = nullptr) const;
    QStringList errors() const; // expression and data problems of the last drawing

    // Replaces the preview (tests of windows read the report instead); empty restores it.
    using PreviewHandler = std::function<void(const Report &)>;
    static void setPreviewHandler(PreviewHandler handler);

private:
    QHash<QString, QString> variableMap() const;

    ReportTemplate m_layout;
    QString m_fileName;
    QStringList m_variableOrder;
    QHash<QString, QString> m_variables; // lower-case name -> expression
    QHash<QString, ReportDataset> m_datasets;
    mutable QStringList m_errors;
};

} // namespace jxc
