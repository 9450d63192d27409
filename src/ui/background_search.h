#pragma once

#include "ui/grid_column.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

class QWidget;

namespace jxc {

class BackgroundQuery;
class DataGrid;
class QueryProgress;

// What a window whose grid's statement may run long needs: the statement beside the window
// (BackgroundQuery), the grid reading its rows as it scrolls, the notice with 取消 over the
// grid, Esc stopping a running statement, and the connection let go when the window closes.
class BackgroundSearch : public QObject
{
    Q_OBJECT
public:
    BackgroundSearch(DataGrid *grid, QWidget *window);

    BackgroundQuery *query() const { return m_query; }
    QueryProgress *progress() const { return m_progress; }
    bool isBusy() const;

    // Starts the statement and handles events until its first rows and the totals of the
    // sum fields are in, or it stopped; an engine's refusal goes to the error box. True when
    // a result is shown.
    bool run(const QString &sql, const QVariantList &params, const QStringList &sumFields);
    // 导出 of the last statement run: its rows go to the file as the engine yields them (a
    // connection of its own, the grid keeps what it read), under the grid's shown columns
    // unless given. Returns the file written, "" when nothing was.
    QString exportRows(const QString &suggestedName, const GridColumns &columns = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataGrid *m_grid;
    QWidget *m_window;
    BackgroundQuery *m_query;
    QueryProgress *m_progress;
    QString m_sql; // the last statement run
    QVariantList m_params;
    bool m_exporting = false;
};

} // namespace jxc
