#pragma once

#include <QWidget>

class QTableView;

namespace jxc {

class RecordTableModel;

// The summary line under a DataGrid: "记录数：" + the row count under the first column
// without a sum, and each summed column's total right under that column.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    GridFooter(QTableView *view, RecordTableModel *model, QWidget *parent = nullptr);

    QString text(int column) const; // what is shown under a visible column
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_view;
    RecordTableModel *m_model;
};

} // namespace jxc
