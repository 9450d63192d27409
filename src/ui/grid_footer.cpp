/*
 * Draws a one-line footer under a QTableView, placing each column's text under that column's
 * header section. text decides what each column shows from fixed texts, the model's sums and the
 * count settings. textRect turns a column into a rectangle in footer coordinates, and paintEvent
 * draws the texts there. Changed sums, a model reset, a resized or moved section and horizontal
 * scrolling each trigger a repaint.
 */
#include "ui/grid_footer.h"

#include "ui/record_table_model.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace jxc {

GridFooter::GridFooter(QTableView *view, RecordTableModel *model, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_model(model)
{
    setObjectName(QStringLiteral("footer"));
    // Its one line whole: a short grid gives up rows, never the totals' lower half.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const auto repaint = [this] { update(); };
    connect(model, &RecordTableModel::summariesChanged, this, repaint);
    connect(model, &QAbstractItemModel::modelReset, this, repaint);
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(view->horizontalHeader(), &QHeaderView::sectionMoved, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

QString GridFooter::fieldOf(int column) const
{
    return column >= 0 && column < m_model->visibleColumnCount() ? m_model->visibleColumn(column).field : QString();
}

void GridFooter::setFixedText(const QString &field, const QString &text)
{
    if (text.isEmpty())
        m_fixed.remove(field);
    else
        m_fixed.insert(field, text);
    update();
}

void GridFooter::setCountField(const QString &field)
{
    m_countField = field;
    update();
}

QString GridFooter::text(int column) const
{
    const QString field = fieldOf(column);
    // Order of choice: the field's fixed text, then the column's sum, then the chosen count field.
    // With no count field set, the count goes under the first column that has neither a sum nor a
    // fixed text. For example, with "商品合计:" fixed under code and a sum under quantity, the name
    // column gets countText.
    if (const auto fixed = m_fixed.constFind(field); !field.isEmpty() && fixed != m_fixed.cend())
        return *fixed;
    if (m_model->hasSum(column))
        return m_model->summaryText(column);
    if (!m_countField.isEmpty())
        return field == m_countField ? QString::number(m_model->totalRowCount()) : QString();
    for (int c = 0; c < m_model->visibleColumnCount(); ++c) {
        if (!m_model->hasSum(c) && !m_fixed.contains(fieldOf(c)))
            return c == column ? m_model->countText() : QString();
    }
    return QString();
}

QSize GridFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 8};
}

QSize GridFooter::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

QRect GridFooter::textRect(int column) const
{
    const QHeaderView *header = m_view->horizontalHeader();
    if (column < 0 || column >= m_model->visibleColumnCount() || header->isSectionHidden(column))
        return {};
    // The viewport starts after the frame (and a vertical header when shown).
    const int offset = m_view->viewport()->geometry().x() + m_view->geometry().x() - geometry().x();
    const int x = offset + header->sectionViewportPosition(column);
    const int w = header->sectionSize(column);
    // A total stays inside its own section, inset 2 pixels on the left and 4 on the right, so that
    // right alignment keeps it off the next column.
    if (m_model->hasSum(column))
        return QRect(x + 2, 0, w - 6, height());
    // The count may run on over neighbours that show nothing.
    int end = x + w;
    const int n = m_model->visibleColumnCount();
    // Walks right in visual order, adding the width of each following section until one that shows
    // text.
    for (int k = header->visualIndex(column) + 1; k < n; ++k) {
        const int logical = header->logicalIndex(k);
        if (!text(logical).isEmpty())
            break;
        end += header->sectionSize(logical);
    }
    return QRect(x + 4, 0, end - x - 6, height());
}

bool GridFooter::textFits(int column) const
{
    const QString t = text(column);
    // An empty text counts as fitting, so textFits reports only texts that are actually cut.
    if (t.isEmpty())
        return true;
    const QRect r = textRect(column);
    return fontMetrics().horizontalAdvance(t) <= r.width() && fontMetrics().height() <= r.height();
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // A line in the palette's mid colour across the top separates the footer from the last grid
    // row.
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    p.setPen(palette().color(QPalette::WindowText));
    const QHeaderView *header = m_view->horizontalHeader();
    for (int c = 0; c < m_model->visibleColumnCount(); ++c) {
        const QString t = text(c);
        if (t.isEmpty() || header->isSectionHidden(c))
            continue;
        const Qt::Alignment align = m_model->hasSum(c) ? Qt::AlignRight : Qt::AlignLeft;
        p.drawText(textRect(c), align | Qt::AlignVCenter, t);
    }
}

} // namespace jxc
