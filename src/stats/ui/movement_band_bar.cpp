/*
 * Draws a strip of band captions above a QTableView, each band spanning a run of adjacent columns.
 * setColumnBands folds a per-column list of band names into runs of first and last column.
 * spanRect turns a run into a rectangle from the header's current section positions and sizes, so
 * paintEvent, bandRect and captionFits all follow column widths and horizontal scrolling without
 * caching any geometry. The constructor connects header and scroll bar changes to update(), which
 * is what keeps the strip in step with the grid.
 */
#include "stats/ui/movement_band_bar.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

namespace jxc {

MovementBandBar::MovementBandBar(QTableView *view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
{
    setObjectName(QStringLiteral("bands"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Nothing is stored on these signals: the repaint recomputes every span from the header, so a
    // resize, move or scroll only needs a redraw.
    const auto repaint = [this] { update(); };
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(view->horizontalHeader(), &QHeaderView::sectionMoved, this, repaint);
    connect(view->horizontalHeader(), &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void MovementBandBar::setColumnBands(const QStringList &bandOfColumn)
{
    m_bands.clear();
    for (int c = 0; c < bandOfColumn.size(); ++c) {
        // Only neighbouring equal names merge: ["商品信息","入库","入库","商品信息"] gives three bands,
        // columns 0–0, 1–2 and 3–3.
        if (!m_bands.isEmpty() && m_bands.last().caption == bandOfColumn[c])
            m_bands.last().lastColumn = c;
        else
            m_bands.push_back({bandOfColumn[c], c, c});
    }
    update();
}

QSize MovementBandBar::sizeHint() const
{
    // One text line plus 10 pixels high, fixed by the size policy; the width of 100 is only a
    // hint, the layout stretches it.
    return {100, fontMetrics().height() + 10};
}

QRect MovementBandBar::spanRect(const Band &b) const
{
    const QHeaderView *header = m_view->horizontalHeader();
    // The grid's cells start after its frame; the bar and the grid share their left edge.
    const int offset = m_view->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    // sectionViewportPosition already subtracts the horizontal scroll, so a band scrolled off to
    // the left gets a negative left edge.
    const int left = header->sectionViewportPosition(b.firstColumn);
    const int right = header->sectionViewportPosition(b.lastColumn) + header->sectionSize(b.lastColumn);
    return QRect(offset + left, 0, right - left, height());
}

QRect MovementBandBar::bandRect(int band) const
{
    // An index outside the bands gives an empty rectangle.
    if (band < 0 || band >= m_bands.size())
        return {};
    const int offset = m_view->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    const QRect visible(offset, 0, m_view->viewport()->width(), height());
    // The full span is cut to the viewport's width, so a band partly scrolled away reports only
    // its shown part.
    return spanRect(m_bands[band]).intersected(visible);
}

bool MovementBandBar::captionFits(int band) const
{
    // The span of a default Band is taken before the range check; the check that follows makes the
    // result false for any index outside the bands. A caption needs its text width plus 8 pixels:
    // 40 pixels of text fit a span of 48 or more.
    const QRect r = spanRect(m_bands.value(band));
    return band >= 0 && band < m_bands.size() && fontMetrics().horizontalAdvance(m_bands[band].caption) + 8 <= r.width();
}

void MovementBandBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int offset = m_view->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    // Spans that reach left of the cells or past the viewport's width are cut here, so they are
    // not drawn over the grid's frame.
    p.setClipRect(QRect(offset, 0, m_view->viewport()->width(), height()));
    // Drawn as header sections, so the bands look like the captions under them.
    for (const Band &b : m_bands) {
        QStyleOptionHeader opt;
        // Starting from the header's own state gives the bands its palette, font and enabled look.
        opt.initFrom(m_view->horizontalHeader());
        opt.rect = spanRect(b);
        opt.text = b.caption;
        opt.textAlignment = Qt::AlignCenter;
        // Every band is drawn as a middle section, the same way whatever its place in the row.
        opt.position = QStyleOptionHeader::Middle;
        opt.orientation = Qt::Horizontal;
        style()->drawControl(QStyle::CE_Header, &opt, &p, m_view->horizontalHeader());
    }
}

} // namespace jxc
