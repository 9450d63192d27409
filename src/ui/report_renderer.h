#pragma once

#include "ui/report_dataset.h"
#include "ui/report_expression.h"
#include "ui/report_template.h"
#include "ui/report_text.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QStringList>
#include <unordered_map>

class QPainter;
class QPagedPaintDevice;

namespace jxc {

// Lays a template out on pages and draws them. Bands, in the order they print:
// the page header on every page; the report title once, on the first page; the column
// header under them on every page; the master data band once per row of its dataset;
// the column footer after the last row of every page (sums: that page's rows); the
// summary once after all rows (sums: all rows); the page footer at the bottom of every
// page. Non-data bands read fields from the row printed last (the first before any).
// A master band with several columns puts its rows side by side, left to right, and
// starts a new line (and, when that does not fit, a new page) after the last column.
class ReportRenderer
{
public:
    // Where a band landed: its top-left corner on the paper in mm, and the master row.
    struct BandPlacement {
        QString band;
        QPointF origin;
        int row = 0;
    };

    ReportRenderer(const ReportTemplate &layout, const QHash<QString, QString> &variables,
                   const QHash<QString, ReportDataset> &datasets);
    ~ReportRenderer();

    void layout(const QSizeF &paperMm);
    int pageCount() const { return int(m_pages.size()); }
    void paintPage(QPainter &painter, int page, double dotsPerMm) const;
    // Lays out on the device's paper and draws every page (the painter is active on it).
    void render(QPainter &painter, QPagedPaintDevice &device);

    // The texts of a page as drawn, top to bottom (tests, designers).
    QStringList pageTexts(int page) const;
    std::vector<BandPlacement> placements(int page) const;
    QStringList errors() const { return m_errors; }

    // One object drawn into r (device units, dotsPerMm of them to the mm); the designer
    // draws its objects with these too. base: the template's font.
    static void paintText(QPainter &painter, const ReportObject &o, const QRectF &r, double dotsPerMm,
                          const ReportFont &base, const QString &text);
    static void paintPicture(QPainter &painter, const ReportObject &o, const QRectF &r, double dotsPerMm,
                             const QImage &image);
    // A picture's file: a relative path is taken from the program folder.
    static QString pictureFile(const QString &path);

private:
    class Scope;
    struct Placed {
        const ReportBand *band = nullptr;
        double y = 0;
        double x = 0;    // from the left margin (columns of the master band)
        int row = 0;     // index into the master dataset's rows
        int sumFrom = 0; // rows summed by SUM on this band
        int sumTo = 0;
    };
    struct Page {
        std::vector<Placed> bands;
    };

    const ReportDataset *dataset(const QString &name) const;
    QVariant variableValue(const QString &name, const Scope &scope) const;
    QString textOf(const ReportObject &o, const Scope &scope) const;
    void note(const QString &error) const;

    const ReportTemplate &m_layout;
    QHash<QString, QString> m_variables; // lower-case name -> expression
    QHash<QString, ReportDataset> m_datasets;
    QString m_masterName;
    std::unordered_map<const ReportObject *, ReportText> m_texts;
    mutable QHash<QString, ReportExpression> m_variableExpressions;
    mutable QHash<QString, double> m_sums;
    mutable QHash<QString, QImage> m_images; // by file
    std::vector<Page> m_pages;
    QDateTime m_now;
    mutable QStringList m_errors;
    mutable int m_depth = 0;
};

} // namespace jxc
