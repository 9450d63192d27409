/*
 * Lays out a report template's bands onto pages and paints them. layout() walks the master
 * dataset's rows and records each placed band with its position, its row and the row range its
 * sums and counts cover. paintPage() then evaluates each object's text through a Scope built for
 * that placed band and draws it in device units. Variable and dataset names match
 * case-insensitively, each distinct error is kept once through note(), and sums, parsed variable
 * expressions and loaded images are cached across calls. layout() must run, as render() does,
 * before paintPage, pageTexts or placements see any pages.
 */
#include "ui/report_renderer.h"

#include "db/recordset.h"
#include "ui/display_formats.h"
#include "ui/number_pattern.h"
#include "ui/report_barcode.h"
#include "ui/report_files.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>

namespace jxc {

namespace {
constexpr double kTextPadding = 0.8; // mm between a text and its frame
// A tolerance in millimetres, so a band that exactly fills the space down to the limit is not
// pushed to the next page by rounding.
constexpr double kFit = 1e-6;

// "amount" and "quantity", in any case, map to the application's print patterns; any other string
// is used as a pattern itself.
NumberPattern patternFor(const QString &format)
{
    if (format.compare(QLatin1String("amount"), Qt::CaseInsensitive) == 0)
        return NumberPattern(amountPrintPattern());
    if (format.compare(QLatin1String("quantity"), Qt::CaseInsensitive) == 0)
        return NumberPattern(quantityPrintPattern());
    return NumberPattern(format);
}

QPen linePen(double widthMm, double dpmm)
{
    QPen p(Qt::black);
    // The width is converted from millimetres to device units and is never thinner than one unit,
    // so hairlines still print.
    p.setWidthF(std::max(1.0, widthMm * dpmm));
    return p;
}

// frame is a bit mask of sides; each set bit draws that edge of r with the object's line width.
void paintFrameSides(QPainter &painter, const ReportObject &o, const QRectF &r, double dpmm)
{
    if (!o.frame)
        return;
    painter.setPen(linePen(o.lineWidth, dpmm));
    if (o.frame & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (o.frame & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (o.frame & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (o.frame & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}
} // namespace

// What the expressions of one placed band see.
class ReportRenderer::Scope : public ReportScope
{
public:
    // Holds references to the renderer and the placed band, so it must not outlive either; page is
    // zero-based.
    Scope(const ReportRenderer &r, const Placed &placed, int page)
        : m_r(r)
        , m_placed(placed)
        , m_page(page)
    {
    }

    QVariant variable(const QString &name) const override { return m_r.variableValue(name, *this); }

    QVariant field(const QString &datasetName, const QString &fieldName) const override
    {
        // A missing dataset or recordset and an unknown field are noted as errors, while an empty
        // row list just yields null.
        const ReportDataset *ds = m_r.dataset(datasetName);
        if (!ds || !ds->rs) {
            m_r.note(QStringLiteral("数据集 %1 没有数据").arg(datasetName));
            return {};
        }
        const int f = ds->rs->fieldIndex(fieldName);
        if (f < 0) {
            m_r.note(QStringLiteral("数据集 %1 没有字段 %2").arg(datasetName, fieldName));
            return {};
        }
        if (ds->rows.empty())
            return {};
        // Only the master dataset follows the band's row; any other dataset always reads its first
        // listed row. The clamp keeps the index inside the list, so row 12 over 10 rows reads
        // index 9.
        const bool master = datasetName.compare(m_r.m_masterName, Qt::CaseInsensitive) == 0;
        const int index = master ? std::clamp(m_placed.row, 0, ds->count() - 1) : 0;
        const int row = ds->rows[index];
        // rows maps positions to recordset rows; an entry outside the recordset's range yields
        // null.
        if (row < 0 || row >= ds->rs->recordCount())
            return {};
        return ds->rs->cell(row, f);
    }

    QVariant sum(const QString &datasetName, const QString &fieldName) const override
    {
        const ReportDataset *ds = m_r.dataset(datasetName);
        if (!ds || !ds->rs)
            return 0.0;
        const int f = ds->rs->fieldIndex(fieldName);
        if (f < 0) {
            m_r.note(QStringLiteral("数据集 %1 没有字段 %2").arg(datasetName, fieldName));
            return 0.0;
        }
        const bool master = datasetName.compare(m_r.m_masterName, Qt::CaseInsensitive) == 0;
        // For the master dataset the band's range applies: a column footer closing a page after
        // rows 0 to 24 sums only those rows, while the summary covers every row. Other datasets
        // sum all their listed rows.
        const int from = master ? m_placed.sumFrom : 0;
        const int to = std::min(master ? m_placed.sumTo : ds->count(), ds->count());
        // The key joins the lowercased names and the range with unit separators. layout() clears
        // m_sums, so totals are reused only within one layout.
        const QString key = datasetName.toLower() + u'\x1f' + fieldName.toLower() + u'\x1f' + QString::number(from)
                            + u'\x1f' + QString::number(to);
        const auto cached = m_r.m_sums.constFind(key);
        if (cached != m_r.m_sums.cend())
            return *cached;
        double total = 0;
        for (int i = from; i < to; ++i) {
            const int row = ds->rows[i];
            if (row < 0 || row >= ds->rs->recordCount())
                continue;
            const QVariant &v = ds->rs->cell(row, f);
            // String cells are parsed as numbers; text that does not parse adds 0.
            total += v.typeId() == QMetaType::QString ? v.toString().toDouble() : v.toDouble();
        }
        m_r.m_sums.insert(key, total);
        return total;
    }

    // Counts the rows of the band's sum range, not the dataset size, so a page footer's count is
    // the number of rows on that page.
    QVariant count() const override { return qlonglong(m_placed.sumTo - m_placed.sumFrom); }

    QVariant builtin(Builtin which) const override
    {
        switch (which) {
        case Builtin::Line:
            // Line and page are one-based for display: row 0 shows as 1 and page index 0 as 1.
            return qlonglong(m_placed.row + 1);
        case Builtin::Page:
            return qlonglong(m_page + 1);
        case Builtin::TotalPages:
            return qlonglong(m_r.pageCount());
        // m_now is fixed at construction, so every page of one render shows the same date and
        // time.
        case Builtin::Date:
            return m_r.m_now.date().toString(QStringLiteral("yyyy-MM-dd"));
        case Builtin::Time:
            return m_r.m_now.time().toString(QStringLiteral("HH:mm:ss"));
        }
        return {};
    }

private:
    const ReportRenderer &m_r;
    const Placed &m_placed;
    int m_page;
};

// Keys are lowercased here so that lookups in any case match. The text of every Text, Picture and
// Barcode object is parsed once up front, keyed by the object's address in layout, and parse
// errors are noted immediately.
ReportRenderer::ReportRenderer(const ReportTemplate &layout, const QHash<QString, QString> &variables,
                               const QHash<QString, ReportDataset> &datasets)
    : m_layout(layout)
    , m_now(QDateTime::currentDateTime())
{
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        m_variables.insert(it.key().toLower(), it.value());
    for (auto it = datasets.cbegin(); it != datasets.cend(); ++it)
        m_datasets.insert(it.key().toLower(), it.value());
    if (const ReportBand *master = layout.band(BandType::MasterData))
        m_masterName = master->dataset;
    for (const ReportBand &b : layout.bands) {
        for (const ReportObject &o : b.objects) {
            if (o.kind != ReportObject::Kind::Text && o.kind != ReportObject::Kind::Picture
                && o.kind != ReportObject::Kind::Barcode)
                continue;
            // Picture objects carry their file name expression in picture; Text and Barcode
            // objects carry it in text.
            ReportText t = ReportText::parse(o.kind == ReportObject::Kind::Picture ? o.picture : o.text);
            for (const QString &e : t.errors())
                note(e);
            m_texts.emplace(&o, std::move(t));
        }
    }
}

ReportRenderer::~ReportRenderer() = default;

const ReportDataset *ReportRenderer::dataset(const QString &name) const
{
    const auto it = m_datasets.constFind(name.toLower());
    return it == m_datasets.cend() ? nullptr : &*it;
}

void ReportRenderer::note(const QString &error) const
{
    // Duplicates are dropped, so an error raised on every row is listed once.
    if (!m_errors.contains(error))
        m_errors << error;
}

// A variable's value is itself an expression, parsed on first use and cached under its lowercased
// name. An unknown name gives an empty string, and a value that does not parse is returned as its
// raw text. m_depth counts nested evaluations, so a variable that refers to itself, directly or
// through others, stops beyond 16 levels with an empty string.
QVariant ReportRenderer::variableValue(const QString &name, const Scope &scope) const
{
    const QString key = name.toLower();
    const auto it = m_variables.constFind(key);
    if (it == m_variables.cend())
        return QString();
    auto cached = m_variableExpressions.constFind(key);
    if (cached == m_variableExpressions.cend())
        cached = m_variableExpressions.insert(key, ReportExpression::parse(*it));
    if (!cached->isValid()) {
        // Not an expression: shown as it was given.
        note(QStringLiteral("变量 %1 的值不是表达式：%2").arg(name, *it));
        return *it;
    }
    if (m_depth > 16) {
        note(QStringLiteral("变量 %1 引用自身").arg(name));
        return QString();
    }
    ++m_depth;
    const QVariant v = cached->evaluate(scope);
    --m_depth;
    return v;
}

// Paginates in millimetres of the given paper. Each page opens with the page header, the report
// title on the first page only, and the column header. Master rows follow until the next line of
// rows plus the column footer would pass the top of the page footer; the column footer and page
// footer then close the page. The summary follows the last column footer.
void ReportRenderer::layout(const QSizeF &paper)
{
    m_pages.clear();
    // Sums depend on the row ranges set here, so totals cached by an earlier layout are dropped.
    m_sums.clear();
    const QMarginsF &m = m_layout.margins;
    const double top = m.top();
    const double bottom = paper.height() - m.bottom();
    const ReportBand *pageHeader = m_layout.band(BandType::PageHeader);
    const ReportBand *title = m_layout.band(BandType::ReportTitle);
    const ReportBand *columnHeader = m_layout.band(BandType::ColumnHeader);
    const ReportBand *master = m_layout.band(BandType::MasterData);
    const ReportBand *columnFooter = m_layout.band(BandType::ColumnFooter);
    const ReportBand *summary = m_layout.band(BandType::Summary);
    const ReportBand *pageFooter = m_layout.band(BandType::PageFooter);
    const ReportDataset *data = master ? dataset(master->dataset) : nullptr;
    if (master && !data)
        note(QStringLiteral("数据集 %1 没有数据").arg(master->dataset));
    const int rows = data ? data->count() : 0;
    // limit is where the page footer begins; other bands must end above it.
    const double limit = bottom - (pageFooter ? pageFooter->height : 0);
    const double footerHeight = columnFooter ? columnFooter->height : 0;

    double y = top;
    int current = 0;
    int pageFirst = 0;
    int rowsOnPage = 0;
    const auto place = [&](const ReportBand *b, int row, int from, int to) {
        if (!b)
            return;
        // The fields are band, top y, x offset within the printable width, current row, and sum
        // range; placing advances y by the band's height.
        m_pages.back().bands.push_back({b, y, 0, row, from, to});
        y += b->height;
    };
    const auto startPage = [&](bool first) {
        m_pages.emplace_back();
        y = top;
        // Header bands take the current row and the full range, so their sums and counts cover all
        // rows.
        place(pageHeader, current, 0, rows);
        if (first)
            place(title, current, 0, rows);
        place(columnHeader, current, 0, rows);
        rowsOnPage = 0;
    };
    // The page footer sits flush against the bottom margin rather than after the last band, and it
    // sums from the page's first row up to to.
    const auto finishPage = [&](int to) {
        if (pageFooter)
            m_pages.back().bands.push_back({pageFooter, bottom - pageFooter->height, 0, current, pageFirst, to});
    };

    startPage(true);
    // A columns value of 0 or less still prints as one column. For example, 3 columns over 180 mm
    // of printable width place rows at x 0, 60 and 120.
    const int columns = master ? std::max(1, master->columns) : 1;
    const double columnWidth = m_layout.printableWidth() / columns;
    int column = 0; // where the next row goes on the current line
    for (int i = 0; i < rows; ++i) {
        // A break is tested only at the start of a line and only once a row is on the page, so
        // every page gets at least one row. With limit 280, a master height of 8 and a footer of
        // 6, a line at y 266 fits exactly (280), while one at y 268 breaks (282).
        if (column == 0 && rowsOnPage > 0 && y + master->height + footerHeight > limit + kFit) {
            place(columnFooter, current, pageFirst, i);
            finishPage(i);
            pageFirst = i;
            startPage(false);
        }
        current = i;
        // Later columns reuse the line's top, y minus the band height, because place already
        // advanced y for the first column.
        if (column == 0) {
            // Each row's band sums only its own row, so SUM inside the master band reads that
            // row's value.
            place(master, i, 0, i + 1);
        } else {
            // Beside the row before it, on the line already placed.
            m_pages.back().bands.push_back({master, y - master->height, column * columnWidth, i, 0, i + 1});
        }
        column = (column + 1) % columns;
        ++rowsOnPage;
    }
    // The last column footer sums the rows since the last page break.
    place(columnFooter, current, pageFirst, rows);
    if (summary) {
        // The summary moves only if the page holds more than one band, because a page with a
        // single band would have no more room after a break.
        if (y + summary->height > limit + kFit && m_pages.back().bands.size() > 1) {
            finishPage(rows);
            pageFirst = rows;
            startPage(false);
        }
        // The summary's range is all rows, which gives report totals.
        place(summary, current, 0, rows);
    }
    finishPage(rows);
}

QString ReportRenderer::textOf(const ReportObject &o, const Scope &scope) const
{
    // Objects not parsed in the constructor, such as lines and frames, give empty text.
    const auto it = m_texts.find(&o);
    if (it == m_texts.end())
        return QString();
    if (o.format.isEmpty())
        return it->second.render(scope, nullptr);
    const NumberPattern pattern = patternFor(o.format);
    return it->second.render(scope, &pattern);
}

// Band origins are in millimetres and offset by the left margin and the column's x; each object's
// rectangle is converted to device units with dpmm. An out-of-range page draws nothing, and the
// painter's state is saved and restored around the page.
void ReportRenderer::paintPage(QPainter &painter, int page, double dpmm) const
{
    if (page < 0 || page >= pageCount())
        return;
    const auto dev = [dpmm](const QPointF &mm) { return QPointF(mm.x() * dpmm, mm.y() * dpmm); };
    const auto pen = [dpmm](double widthMm) { return linePen(widthMm, dpmm); };
    painter.save();
    for (const Placed &placed : m_pages[page].bands) {
        // A fresh scope for each band, so SUM, COUNT and Line# see that band's row and range.
        const Scope scope(*this, placed, page);
        const QPointF origin(m_layout.margins.left() + placed.x, placed.y);
        for (const ReportObject &o : placed.band->objects) {
            const QRectF r(dev(origin + o.rect.topLeft()), dev(origin + o.rect.bottomRight()));
            switch (o.kind) {
            case ReportObject::Kind::Line:
                painter.setPen(pen(o.lineWidth));
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            case ReportObject::Kind::Frame:
                painter.setPen(pen(o.lineWidth));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
                break;
            case ReportObject::Kind::Barcode: {
                QString error;
                // A barcode without its own font family uses the layout's.
                if (!paintBarcode(painter, r, textOf(o, scope), dpmm,
                                  o.font.family.isEmpty() ? m_layout.font.family : o.font.family, &error))
                    note(error);
                break;
            }
            case ReportObject::Kind::Text:
                paintText(painter, o, r, dpmm, m_layout.font, textOf(o, scope));
                break;
            case ReportObject::Kind::Picture: {
                const QString file = pictureFile(textOf(o, scope));
                // Images are cached by resolved file name, failed loads included as null images,
                // so an unreadable file is tried and noted only once.
                auto image = m_images.constFind(file);
                if (image == m_images.cend()) {
                    QImage loaded(file);
                    if (loaded.isNull() && !file.isEmpty())
                        note(QStringLiteral("无法读取图片 %1").arg(QDir::toNativeSeparators(file)));
                    image = m_images.insert(file, loaded);
                }
                paintPicture(painter, o, r, dpmm, *image);
                break;
            }
            }
        }
    }
    painter.restore();
}

void ReportRenderer::paintText(QPainter &painter, const ReportObject &o, const QRectF &r, double dpmm,
                               const ReportFont &base, const QString &text)
{
    QFont f(o.font.family.isEmpty() ? base.family : o.font.family);
    // The size falls back to the layout's size and then to 9 points when either is zero or less.
    // Bold from the layout applies to all text, but italic and underline come only from the
    // object.
    f.setPointSizeF(o.font.size > 0 ? o.font.size : (base.size > 0 ? base.size : 9));
    f.setBold(o.font.bold || base.bold);
    f.setItalic(o.font.italic);
    f.setUnderline(o.font.underline);
    painter.setFont(f);
    painter.setPen(Qt::black);
    // The padding narrows the box horizontally only.
    const double pad = kTextPadding * dpmm;
    // A line break typed into a value prints even where the box holds one line.
    const int flags = int(o.align) | (o.wordWrap ? Qt::TextWordWrap : 0) | (text.contains(u'\n') ? Qt::TextDontClip : 0);
    painter.drawText(r.adjusted(pad, 0, -pad, 0), flags, text);
    paintFrameSides(painter, o, r, dpmm);
}

void ReportRenderer::paintPicture(QPainter &painter, const ReportObject &o, const QRectF &r, double dpmm,
                                  const QImage &image)
{
    if (!image.isNull()) {
        // Kept in proportion, placed in the rectangle by the alignment.
        const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        double x = r.left(), y = r.top();
        if (o.align & Qt::AlignHCenter)
            x += (r.width() - size.width()) / 2;
        else if (o.align & Qt::AlignRight)
            x = r.right() - size.width();
        if (o.align & Qt::AlignVCenter)
            y += (r.height() - size.height()) / 2;
        else if (o.align & Qt::AlignBottom)
            y = r.bottom() - size.height();
        painter.drawImage(QRectF(QPointF(x, y), size), image);
    }
    paintFrameSides(painter, o, r, dpmm);
}

// Relative paths resolve against the program folder, the report folder's parent; empty and
// absolute paths pass through unchanged.
QString ReportRenderer::pictureFile(const QString &path)
{
    if (path.isEmpty() || QFileInfo(path).isAbsolute())
        return path;
    return QDir(QFileInfo(ReportFiles::folder()).path()).filePath(path);
}

// Layout uses the device's full paper in millimetres because the template supplies the margins.
// dpmm is the logical DPI over 25.4, so 600 dpi gives about 23.6 device units per millimetre.
// Every page after the first needs newPage before it is painted.
void ReportRenderer::render(QPainter &painter, QPagedPaintDevice &device)
{
    layout(device.pageLayout().fullRect(QPageLayout::Millimeter).size());
    const double dpmm = device.logicalDpiX() / 25.4;
    for (int p = 0; p < pageCount(); ++p) {
        if (p > 0)
            device.newPage();
        paintPage(painter, p, dpmm);
    }
}

// Returns the rendered strings of a page's Text objects in band order, leaving out pictures and
// barcodes; it needs layout() to have run.
QStringList ReportRenderer::pageTexts(int page) const
{
    QStringList out;
    if (page < 0 || page >= pageCount())
        return out;
    for (const Placed &placed : m_pages[page].bands) {
        const Scope scope(*this, placed, page);
        for (const ReportObject &o : placed.band->objects) {
            if (o.kind == ReportObject::Kind::Text)
                out << textOf(o, scope);
        }
    }
    return out;
}

// Returns each placed band's name, its top-left corner in millimetres with the left margin
// included, and its row.
std::vector<ReportRenderer::BandPlacement> ReportRenderer::placements(int page) const
{
    std::vector<BandPlacement> out;
    if (page < 0 || page >= pageCount())
        return out;
    for (const Placed &placed : m_pages[page].bands)
        out.push_back({placed.band->name, QPointF(m_layout.margins.left() + placed.x, placed.y), placed.row});
    return out;
}

} // namespace jxc
