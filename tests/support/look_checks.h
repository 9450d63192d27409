#pragma once

// What a user sees of a window, checked from its widgets and from its rendered pixels:
// text that does not stand out from its background, captions and totals cut off, document
// numbers truncated in grids. Header only: the window tests that use it link the widgets.
#include "ui/data_grid.h"
#include "ui/grid_footer.h"
#include "ui/record_table_model.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QStyle>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>
#include <QTableView>
#include <QTextBrowser>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace jxc::test {

// Contrast ratio of two colours as the web content guidelines define it (1 to 21).
inline double contrastRatio(const QColor &a, const QColor &b)
{
    const auto channel = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const QColor &c) {
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text drawn in a rectangle of a rendered window: the background is the
// commonest colour there, the text the colour that stands out most from it (the third best
// pixel, so that a stray pixel decides nothing while the few full-colour pixels of an
// ellipsis still count). 0 when nothing is drawn on the background.
inline double textContrast(const QImage &image, QRect area, int rank = 3)
{
    area = area.intersected(image.rect());
    if (area.width() < 2 || area.height() < 2)
        return 0;
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    std::vector<double> ratios;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.key() == background)
            continue;
        const double r = contrastRatio(QColor(it.key()), QColor(background));
        for (int n = 0; n < it.value() && n < rank; ++n)
            ratios.push_back(r);
    }
    if (ratios.empty())
        return 0;
    std::sort(ratios.begin(), ratios.end(), std::greater<>());
    return ratios[std::min<size_t>(rank - 1, ratios.size() - 1)];
}

struct LookFault {
    QString where; // class and object name of the widget, and its text
    QString what;
};

inline QString describe(const QWidget *w, const QString &text)
{
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                              text.left(30));
}

// The rectangle inside a widget where it draws its text, in window coordinates.
inline QRect textArea(const QWidget *window, const QWidget *w)
{
    const QWidget *painted = w;
    if (auto *area = qobject_cast<const QAbstractScrollArea *>(w))
        painted = area->viewport();
    const QRect r(painted->mapTo(window, QPoint(0, 0)), painted->size());
    if (qobject_cast<const QLabel *>(w))
        return r; // no frame: a narrow label's glyph must not be cut
    return r.adjusted(3, 3, -3, -3); // frames and focus rings are no text
}

// Every shown, enabled widget with text whose text stands out less than minimum (3:1 is
// the guidelines' floor for large text and controls) from its background.
inline QList<LookFault> lowContrastTexts(QWidget *window, double minimum = 3.0)
{
    QList<LookFault> faults;
    const QImage image = window->grab().toImage();
    const auto check = [&](const QWidget *w, const QString &text, const QRect &area) {
        if (text.trimmed().isEmpty())
            return;
        // An ellipsis or a lone sign is too thin to reach its full colour on the screen:
        // its colours are taken from the widget's palette instead.
        const bool signsOnly = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
        const double ratio = signsOnly ? contrastRatio(w->palette().color(w->foregroundRole()),
                                                       w->palette().color(w->backgroundRole()))
                                       : textContrast(image, area, text.trimmed().size() <= 2 ? 1 : 3);
        if (ratio < minimum)
            faults << LookFault{describe(w, text), QStringLiteral("contrast %1").arg(ratio, 0, 'f', 2)};
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || w->window() != window)
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->pixmap().isNull())
                check(w, label->text().remove(QRegularExpression(QStringLiteral("<[^>]*>"))), textArea(window, w));
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->icon().isNull())
                check(w, button->text(), textArea(window, w));
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (!qobject_cast<QComboBox *>(w->parentWidget()))
                check(w, edit->text(), textArea(window, w));
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            check(w, combo->currentText(), textArea(window, w).adjusted(0, 0, -20, 0)); // not the arrow
        } else if (auto *browser = qobject_cast<QTextBrowser *>(w)) {
            check(w, browser->toPlainText(), textArea(window, w));
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    check(w, tabs->tabText(i),
                          QRect(tabs->mapTo(window, tabs->tabRect(i).topLeft()), tabs->tabRect(i).size()).adjusted(3, 3, -3, -3));
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            if (header->orientation() == Qt::Horizontal && header->count() > 0) {
                const int first = header->logicalIndex(0);
                const QRect r(header->mapTo(window, QPoint(header->sectionViewportPosition(first), 0)),
                              QSize(header->sectionSize(first), header->height()));
                check(w, header->model()->headerData(first, Qt::Horizontal).toString(), r.adjusted(3, 3, -3, -3));
            }
        } else if (auto *grid = qobject_cast<DataGrid *>(w)) {
            // The second row: the first is the current one, drawn highlighted.
            QTableView *view = grid->view();
            if (grid->model()->rowCount() > 1) {
                const int y = view->rowViewportPosition(1);
                const QRect r(view->viewport()->mapTo(window, QPoint(0, y)), QSize(view->viewport()->width(), view->rowHeight(1)));
                check(view, grid->model()->displayText(1, 0), r.adjusted(2, 1, -2, -1));
            }
        }
    }
    return faults;
}

// Texts cut off at the default size: labels and buttons narrower than their text, a choice
// list narrower than its longest entry, grid totals wider than their room, and document
// numbers (fields ending in "djh") wider than their column.
inline QList<LookFault> clippedTexts(QWidget *window)
{
    QList<LookFault> faults;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (!label->wordWrap() && label->pixmap().isNull() && !label->text().isEmpty()
                && label->sizeHint().width() > label->width() + 1)
                faults << LookFault{describe(w, label->text()),
                                    QStringLiteral("needs %1 px, has %2").arg(label->sizeHint().width()).arg(label->width())};
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            const int text = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&'));
            auto *tool = qobject_cast<QToolButton *>(button);
            const bool iconOnly = tool && !tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonIconOnly;
            if (!iconOnly && !button->text().isEmpty() && text > button->width() - 4)
                faults << LookFault{describe(w, button->text()),
                                    QStringLiteral("needs %1 px, has %2").arg(text).arg(button->width())};
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            int longest = 0;
            for (int i = 0; i < combo->count(); ++i)
                longest = std::max(longest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
            // The arrow and the frame take about 28 pixels.
            if (longest + 28 > combo->width())
                faults << LookFault{describe(w, combo->currentText()),
                                    QStringLiteral("needs %1 px, has %2").arg(longest + 28).arg(combo->width())};
        } else if (auto *grid = qobject_cast<DataGrid *>(w)) {
            const RecordTableModel *m = grid->model();
            if (grid->footer()->isVisibleTo(window)) {
                const GridFooter *footer = grid->footer();
                if (footer->height() < footer->fontMetrics().height())
                    faults << LookFault{describe(grid, footer->text(0)),
                                        QStringLiteral("footer %1 px high, its text needs %2")
                                            .arg(footer->height())
                                            .arg(footer->fontMetrics().height())};
                for (int c = 0; c < m->visibleColumnCount(); ++c)
                    if (!grid->footer()->textFits(c))
                        faults << LookFault{describe(grid, grid->footer()->text(c)), QStringLiteral("footer cut off")};
            }
            const QFontMetrics fm(grid->view()->font());
            for (int c = 0; c < m->visibleColumnCount(); ++c) {
                if (!m->visibleColumn(c).field.endsWith(QLatin1String("djh"), Qt::CaseInsensitive))
                    continue;
                for (int r = 0; r < std::min(m->rowCount(), 50); ++r) {
                    const QString t = m->displayText(r, c);
                    if (fm.horizontalAdvance(t) + 8 > grid->view()->columnWidth(c)) {
                        faults << LookFault{describe(grid, t), QStringLiteral("document number cut off")};
                        break;
                    }
                }
            }
        }
    }
    return faults;
}

// Labels cut at the bottom (a row squeezed by its layout) and group titles cut at the side.
inline QList<LookFault> squeezedTexts(QWidget *window)
{
    QList<LookFault> faults;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->pixmap().isNull() && !label->text().trimmed().isEmpty()
                && label->contentsRect().height() < label->fontMetrics().height())
                faults << LookFault{describe(w, label->text()), QStringLiteral("%1 px high, the text needs %2")
                                                                    .arg(label->contentsRect().height())
                                                                    .arg(label->fontMetrics().height())};
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            const int text = box->fontMetrics().horizontalAdvance(box->title()) + 16;
            if (!box->title().isEmpty() && text > box->width())
                faults << LookFault{describe(w, box->title()),
                                    QStringLiteral("needs %1 px, has %2").arg(text).arg(box->width())};
        }
    }
    return faults;
}

// A caption that is a field name ("g_name", "ts_zje", "id") tells a user nothing.
inline bool isRawColumnName(const QString &caption)
{
    static const QRegularExpression raw(QStringLiteral("^(id|[A-Za-z][A-Za-z0-9]*_[A-Za-z0-9_]*)$"));
    return raw.match(caption.trimmed()).hasMatch();
}

// Column headers of the window's grids and tables: none a field name, none elided.
inline QList<LookFault> headerFaults(QWidget *window)
{
    QList<LookFault> faults;
    for (QHeaderView *h : window->findChildren<QHeaderView *>()) {
        if (h->orientation() != Qt::Horizontal || !h->isVisibleTo(window) || h->window() != window || !h->model())
            continue;
        const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int s = 0; s < h->count(); ++s) {
            if (h->isSectionHidden(s))
                continue;
            const QString caption = h->model()->headerData(s, Qt::Horizontal).toString();
            if (isRawColumnName(caption))
                faults << LookFault{describe(h, caption), QStringLiteral("a field name as column header")};
            int need = h->fontMetrics().horizontalAdvance(caption) + margin;
            if (h->isSortIndicatorShown() && h->sortIndicatorSection() == s)
                need += h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
            if (!caption.isEmpty() && need > h->sectionSize(s))
                faults << LookFault{describe(h, caption),
                                    QStringLiteral("column header cut: needs %1 px, has %2").arg(need).arg(h->sectionSize(s))};
        }
    }
    return faults;
}

// The summed columns are what a window is opened for: each whole inside its grid, without
// scrolling sideways.
inline QList<LookFault> hiddenSummedColumns(QWidget *window)
{
    QList<LookFault> faults;
    for (DataGrid *grid : window->findChildren<DataGrid *>()) {
        if (!grid->isVisibleTo(window) || grid->window() != window)
            continue;
        const RecordTableModel *m = grid->model();
        QTableView *view = grid->view();
        for (int c = 0; c < m->visibleColumnCount(); ++c) {
            if (!m->hasSum(c) || view->isColumnHidden(c))
                continue;
            const int right = view->horizontalHeader()->sectionPosition(c) + view->columnWidth(c);
            if (right > view->viewport()->width())
                faults << LookFault{describe(grid, m->visibleColumn(c).caption),
                                    QStringLiteral("summed column beyond the grid's right edge (%1 > %2)")
                                        .arg(right)
                                        .arg(view->viewport()->width())};
        }
    }
    return faults;
}

// Texts of a drawn chart (axis labels) that the chart shortened to "…" for want of room.
inline QList<LookFault> elidedChartTexts(QWidget *window)
{
    QList<LookFault> faults;
    for (QGraphicsView *view : window->findChildren<QGraphicsView *>()) {
        if (!view->isVisibleTo(window) || view->window() != window || !view->scene())
            continue;
        for (QGraphicsItem *item : view->scene()->items()) {
            auto *text = dynamic_cast<QGraphicsTextItem *>(item);
            if (text && text->isVisible()
                && (text->toPlainText().contains(QChar(0x2026)) || text->toPlainText().endsWith(QLatin1String("..."))))
                faults << LookFault{describe(view, text->toPlainText()), QStringLiteral("chart label cut to \u2026")};
        }
    }
    return faults;
}

// Figures cut in their cells (the first rows of each grid): "￥40…" reads as another amount.
inline QList<LookFault> cutFigures(QWidget *window)
{
    QList<LookFault> faults;
    for (DataGrid *grid : window->findChildren<DataGrid *>()) {
        if (!grid->isVisibleTo(window) || grid->window() != window)
            continue;
        const RecordTableModel *m = grid->model();
        const QFontMetrics fm(grid->view()->font());
        for (int c = 0; c < m->visibleColumnCount(); ++c) {
            if ((m->kindOf(c) != ColumnKind::Amount && m->kindOf(c) != ColumnKind::Quantity) || grid->view()->isColumnHidden(c))
                continue;
            for (int r = 0; r < std::min(m->rowCount(), 50); ++r) {
                const QString t = m->displayText(r, c);
                if (fm.horizontalAdvance(t) + 8 > grid->view()->columnWidth(c)) {
                    faults << LookFault{describe(grid, t), QStringLiteral("figure cut off under ") + m->visibleColumn(c).caption};
                    break;
                }
            }
        }
    }
    return faults;
}

// Tab captions shortened for want of room, and band captions over grouped columns (any
// widget offering bandCount() / captionFits(int) / bandCaption(int)) drawn cut.
inline QList<LookFault> cutCaptions(QWidget *window)
{
    QList<LookFault> faults;
    for (QTabBar *bar : window->findChildren<QTabBar *>()) {
        if (!bar->isVisibleTo(window) || bar->window() != window)
            continue;
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString text = QString(bar->tabText(i)).remove(u'&');
            const int need = bar->fontMetrics().horizontalAdvance(text) + 8;
            if (!text.isEmpty() && bar->tabRect(i).width() < need)
                faults << LookFault{describe(bar, text),
                                    QStringLiteral("tab caption cut: needs %1 px, has %2").arg(need).arg(bar->tabRect(i).width())};
        }
    }
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->window() != window || w->metaObject()->indexOfMethod("captionFits(int)") < 0)
            continue;
        int bands = 0;
        QMetaObject::invokeMethod(w, "bandCount", Q_RETURN_ARG(int, bands));
        for (int b = 0; b < bands; ++b) {
            bool fits = true;
            QString caption;
            QMetaObject::invokeMethod(w, "captionFits", Q_RETURN_ARG(bool, fits), Q_ARG(int, b));
            QMetaObject::invokeMethod(w, "bandCaption", Q_RETURN_ARG(QString, caption), Q_ARG(int, b));
            if (!fits)
                faults << LookFault{describe(w, caption), QStringLiteral("band caption cut off")};
        }
    }
    return faults;
}

// Everything above that a window can show wrong, for the sweep over every window.
inline QList<LookFault> wholeLookFaults(QWidget *window)
{
    return clippedTexts(window) + squeezedTexts(window) + headerFaults(window) + hiddenSummedColumns(window)
           + elidedChartTexts(window) + cutCaptions(window) + cutFigures(window);
}

inline QString faultText(const QList<LookFault> &faults)
{
    QStringList out;
    for (const LookFault &f : faults)
        out << f.where + QStringLiteral(": ") + f.what;
    return out.join(u'\n');
}

} // namespace jxc::test
