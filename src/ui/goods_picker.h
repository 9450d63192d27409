#pragma once

#include "ui/grid_column.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTabWidget;

namespace jxc {

class DataGrid;
class GoodsClassTree;
class Recordset;

// The goods lists of the add-goods windows: a search box (tkey) and two pages, 商品清单
// (all goods, listGrid) and 商品列表 (the class tree and the goods of the chosen class,
// classGrid). The search box filters both lists in memory on name, short code, code and
// model (规格). Which goods each list holds is the window's statement: it opens its
// queries, binds them to the grids and reopens them on pageChanged and classChosen.
class GoodsPicker : public QWidget
{
    Q_OBJECT
public:
    explicit GoodsPicker(QWidget *parent = nullptr);

    QLineEdit *searchEdit() const { return m_search; }
    QLabel *searchLabel() const { return m_label; }
    QTabWidget *pages() const { return m_pages; }
    DataGrid *listGrid() const { return m_list; }
    DataGrid *classGrid() const { return m_classGoods; }
    GoodsClassTree *classTree() const { return m_tree; }

    void setGoodsColumns(const GridColumns &columns);
    static GridColumns defaultColumns();

    int currentPage() const;
    void setCurrentPage(int page);
    DataGrid *currentGrid() const;
    QString currentGoodsSn() const; // "" when the current list is empty

signals:
    void pageChanged(int page);
    void classChosen(const QString &classSn, const QString &className);
    void goodsChosen(const QString &goodsSn); // double click on a goods row

private:
    QLabel *m_label;
    QLineEdit *m_search;
    QTabWidget *m_pages;
    DataGrid *m_list;
    GoodsClassTree *m_tree;
    DataGrid *m_classGoods;
};

} // namespace jxc
