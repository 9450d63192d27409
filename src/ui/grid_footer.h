#pragma once

#include <QHash>
#include <QWidget>

class QTableView;

namespace jxc {

class RecordTableModel;

// The summary line under a DataGrid: "记录数：" + the row count under the first column
// without a sum, and each summed column's total right under that column. A window may
// instead put the bare count under a column of its choice and fixed texts under others
// (the goods list: "商品合计:" under the code, the count under the name).
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    GridFooter(QTableView *view, RecordTableModel *model, QWidget *parent = nullptr);

    static constexpr int kTextMargin = 12; // room a total needs beside its text

    QString text(int column) const; // what is shown under a visible column
    // Where that text is drawn (a count runs on over neighbours that show nothing), and
    // whether it fits there whole (wide and high enough).
    QRect textRect(int column) const;
    bool textFits(int column) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Both by field; an empty text or field restores the default.
    void setFixedText(const QString &field, const QString &text);
    void setCountField(const QString &field);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString fieldOf(int column) const;

    QTableView *m_view;
    RecordTableModel *m_model;
    QHash<QString, QString> m_fixed; // field -> text
    QString m_countField;
};

} // namespace jxc
