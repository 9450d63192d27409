#pragma once

#include "ui/cell_style.h"
#include "ui/grid_column.h"

#include <QHash>
#include <QWidget>

class QLineEdit;
class QMenu;
class QTableView;

namespace jxc {

class BackgroundQuery;
class GridFooter;
class Query;
class Recordset;
class RecordTableModel;

// The list grid of every window: a table over a shared query or a Recordset with captions,
// hidden columns, the in-memory "contains" filter, a footer with "记录数：" and the sums,
// cell rules, check boxes for yes/no fields, double click and a right-button menu.
// The grid follows the query's current row: selecting a line moves the Recordset there,
// so window code may read the selected record from the query as the designers did.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    QTableView *view() const { return m_view; }
    RecordTableModel *model() const { return m_model; }
    GridFooter *footer() const { return m_footer; }

    // Columns without a width of their own fit their captions, and their contents and
    // totals when the first rows come.
    void setColumns(const GridColumns &columns);
    void fitColumns();
    void setColumnVisible(const QString &field, bool visible);

    // The rows: after the query was (re)opened or the Recordset changed, call refresh().
    void setQuery(Query *query);
    void setRecordset(Recordset *rs);
    void setRecordset(Recordset &&rs);
    void refresh();
    // The rows of a statement run in the background, read as the view scrolls to them, the
    // footer from the engine's count and sums; follows each new result of the query.
    void setBackgroundQuery(BackgroundQuery *query);

    void setFilterFields(const QStringList &fields);
    void setFilterText(const QString &text);
    QString filterText() const;
    // Filters the grid as the user types in the box (trimmed text).
    void attachFilterEdit(QLineEdit *edit);

    void setCellRule(CellRule rule);
    void setCheckEditable(bool editable);
    void setContextMenu(QMenu *menu); // shown on the right button over the rows
    void setFooterVisible(bool visible);
    // Footer by field: a fixed text under a column, the bare row count under another
    // (instead of "记录数：" under the first column without a sum).
    void setFooterText(const QString &field, const QString &text);
    void setFooterCountField(const QString &field);

    int rowCount() const; // rows passing the filter
    bool isEmpty() const { return rowCount() == 0; }
    int currentSourceRow() const; // -1 when no row is selected
    void selectSourceRow(int sourceRow);
    void selectViewRow(int viewRow);
    QVariant currentValue(const QString &field) const;
    QString currentText(const QString &field) const;

    QString footerText(int column) const;       // by shown column
    QString sumText(const QString &field) const; // "" when the field has no sum
    QString countText() const;

signals:
    void currentRowChanged(int sourceRow);
    void rowClicked(int sourceRow);
    void rowDoubleClicked(int sourceRow);
    void contextMenuRequested(int sourceRow, const QPoint &globalPos);
    void checkToggled(int sourceRow, const QString &field, bool checked);

private:
    void afterReset();
    void fit(bool growOnly);
    void widenFor(int firstRow, int lastRow);
    int contentsWidth(int column, int firstRow, int lastRow) const;
    void showQueryResult();
    void syncCurrentRow();

    QTableView *m_view;
    RecordTableModel *m_model;
    GridFooter *m_footer;
    QMenu *m_menu = nullptr;
    BackgroundQuery *m_background = nullptr;
    bool m_inReset = false;
    bool m_fitted = false; // widths fitted to the first rows; later rows only widen
    QHash<QString, int> m_fittedWidth; // by field: the widest contents fitted so far
};

} // namespace jxc
