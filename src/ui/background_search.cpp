#include "ui/background_search.h"

#include "ui/background_query.h"
#include "ui/data_grid.h"
#include "ui/grid_exporter.h"
#include "ui/message_service.h"
#include "ui/query_progress.h"
#include "ui/record_table_model.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QWidget>

namespace jxc {

BackgroundSearch::BackgroundSearch(DataGrid *grid, QWidget *window)
    : QObject(window)
    , m_grid(grid)
    , m_window(window)
    , m_query(new BackgroundQuery(this))
{
    m_grid->setBackgroundQuery(m_query);
    m_progress = new QueryProgress(m_query, m_grid);
    window->installEventFilter(this);
}

bool BackgroundSearch::isBusy() const
{
    return m_query->isBusy();
}

bool BackgroundSearch::run(const QString &sql, const QVariantList &params, const QStringList &sumFields)
{
    m_sql = sql;
    m_params = params;
    m_query->start(sql, params, sumFields, m_grid->model()->fetchStep());
    const bool shown = m_query->waitFirst();
    if (m_query->outcome() == BackgroundQuery::Outcome::Failed)
        showMsg(m_query->error(), m_window);
    return shown;
}

QString BackgroundSearch::exportRows(const QString &suggestedName, const GridColumns &columns)
{
    if (m_exporting || m_query->isBusy() || !m_query->rows() || m_grid->isEmpty())
        return QString();
    const QScopedValueRollback exporting(m_exporting, true); // one export at a time
    return GridExporter::exportQuery(m_grid, m_sql, m_params, m_window, suggestedName, columns);
}

bool BackgroundSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        // Esc stops the statement still running rather than closing the window.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && m_query->isBusy()) {
            m_query->cancel();
            return true;
        }
        // A statement running or paused between steps stops with the window and its
        // connection closes: nothing holds the books open behind a backup or a restore.
        if (event->type() == QEvent::Hide && !event->spontaneous())
            m_query->release();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace jxc
