#pragma once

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DataGrid *m_grid;
    QWidget *m_window;
    BackgroundQuery *m_query;
    QueryProgress *m_progress;
};

} // namespace jxc
