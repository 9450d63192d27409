#pragma once

#include <QDialog>

class QLineEdit;
class QToolButton;
class QWidget;

namespace jxc {

class BackgroundQuery;
class BackgroundSearch;
class DataGrid;
class DateRangeEdit;
class GoodsClassPanel;
class GoodsClassTree;
class QueryProgress;

// 库存查询: the goods with their current stock by class and text; goods below their
// minimum stock drawn red.
class TF_Kccx : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Kccx(QWidget *parent = nullptr);
    DataGrid *grid() const { return m_grid; }
    GoodsClassTree *classTree() const { return m_tree; }

public slots:
    void search();      // 查询(F2)
    void chooseClass(); // 确定 of the class panel
    void showDetail();  // 查看明细
    void print();
    void exportGrid();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_class;
    QLineEdit *m_key;
    GoodsClassPanel *m_classPanel;
    GoodsClassTree *m_tree;
    DataGrid *m_grid;
    QString m_classSn;
};

// 商品库存明细表: the ledger movements of one goods in a date range, by kind. Over every
// date a goods of many years has many rows: the statement runs beside the window, the rows
// are read as the grid scrolls and 取消 stops it.
class TF_Kccx_Mx : public QDialog
{
    Q_OBJECT
public:
    TF_Kccx_Mx(const QString &goods, const QString &goodsName, QWidget *parent = nullptr);
    DataGrid *grid() const { return m_grid; }
    DateRangeEdit *range() const { return m_range; }
    BackgroundQuery *backgroundQuery() const;
    QueryProgress *progress() const;
    // 单据过滤: a gl_flag, "" for 所有单据.
    void setKind(const QString &kind);

public slots:
    void search();
    void exportGrid();

private:
    void setColumnsFor(const QString &kind);
    QString m_goods;
    QString m_kind;
    DateRangeEdit *m_range;
    QToolButton *m_filter;
    DataGrid *m_grid;
    BackgroundSearch *m_search;
};

// 库存报警: the goods whose stock is below their minimum.
class TF_Kcbj : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Kcbj(QWidget *parent = nullptr);
    DataGrid *grid() const { return m_grid; }

public slots:
    void search();
    void print();
    void exportGrid();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_key;
    DataGrid *m_grid;
};

} // namespace jxc
