/*
 * Widens dialogs whose grids have summed columns beyond the visible table. An application-wide
 * WindowFitter watches Show events. The first time each dialog is shown, it queues
 * fitToSummedColumns. That function measures every visible DataGrid with missingWidth and grows
 * the window by the largest shortfall, within the screen and the window's maximum width.
 */
#include "ui/window_fit.h"

#include "ui/data_grid.h"
#include "ui/record_table_model.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace jxc {

namespace {

// The width a grid lacks to show its summed columns whole.
int missingWidth(const DataGrid *grid)
{
    const QTableView *view = grid->view();
    const RecordTableModel *m = grid->model();
    const QHeaderView *header = view->horizontalHeader();
    // right becomes the right edge of the rightmost visible summed column; with no such column
    // nothing is missing.
    int right = 0;
    for (int c = 0; c < m->visibleColumnCount(); ++c)
        if (m->hasSum(c) && !view->isColumnHidden(c))
            right = std::max(right, header->sectionPosition(c) + header->sectionSize(c));
    if (right == 0)
        return 0;
    // A hidden window's viewport has not been laid out yet: its room is the view less its
    // frame and a vertical scroll bar.
    const int room = view->width() - 2 * view->frameWidth() - view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The 2 leaves a margin, and a negative result means the columns fit. For example, right 700,
    // view 650, frame 1 and scroll bar 16 give room 632 and 70 missing.
    return right + 2 - room;
}

class WindowFitter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            // Acts only on dialogs other than message boxes, and only once each. The dynamic
            // property marks a fitted dialog so later shows do not resize it again.
            if (w->isWindow() && qobject_cast<QDialog *>(w) && !qobject_cast<QMessageBox *>(w)
                && !w->property(kFitted).toBool()) {
                w->setProperty(kFitted, true);
                // After the window's own showing, which may load the rows.
                QPointer<QWidget> p(w);
                // Queued so it runs after the current Show is handled; the QPointer skips the call
                // if the dialog is deleted first.
                QMetaObject::invokeMethod(
                    w, [p] { if (p) fitToSummedColumns(p); }, Qt::QueuedConnection);
            }
        }
        // Returning false lets every event reach its target unchanged.
        return false;
    }

private:
    static constexpr const char *kFitted = "jxcFitted";
};

} // namespace

void fitToSummedColumns(QWidget *window)
{
    // Activating the layout first gives the child widgets their current sizes before measuring.
    if (window->layout())
        window->layout()->activate();
    int extra = 0;
    for (const DataGrid *grid : window->findChildren<DataGrid *>())
        if (grid->isVisibleTo(window))
            extra = std::max(extra, missingWidth(grid));
    if (extra <= 0)
        return;
    // The window only grows. Its width is capped by the screen's available width less 16 and by
    // maximumWidth, and it is left alone when the cap leaves it no wider.
    int width = window->width() + extra;
    if (const QScreen *screen = window->screen())
        width = std::min(width, screen->availableGeometry().width() - 16); // the frame
    width = std::min(width, window->maximumWidth());
    if (width > window->width())
        window->resize(width, window->height());
}

void installWindowFitting(QApplication &app)
{
    // The static pointer installs a single filter however often this is called; parented to app,
    // the filter is deleted with it.
    static WindowFitter *fitter = nullptr;
    if (!fitter) {
        fitter = new WindowFitter(&app);
        app.installEventFilter(fitter);
    }
}

} // namespace jxc
