/*
 * Assembles a goods search: a key box above two pages, one a flat goods grid and the other a class
 * tree beside a second goods grid. Both grids share the same columns and filter fields and are
 * filtered from the same key box. A double-click on a row of either grid reports that row's goods
 * serial. Page changes and tree clicks are relayed, and currentGrid and currentGoodsSn follow
 * whichever page is shown.
 */
#include "ui/goods_picker.h"

#include "ui/data_grid.h"
#include "ui/goods_class_tree.h"
#include "ui/typed_char_filter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

GoodsPicker::GoodsPicker(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(QStringLiteral("输入商品编号或名称查询："), this))
    , m_search(new QLineEdit(this))
    , m_pages(new QTabWidget(this))
    , m_list(new DataGrid)
    , m_tree(new GoodsClassTree)
    , m_classGoods(new DataGrid)
{
    m_search->setObjectName(QStringLiteral("tkey"));
    m_search->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    // Installed on the one key box that both grids filter from.
    TypedCharFilter::install(m_search);
    m_pages->setObjectName(QStringLiteral("cxPage"));
    m_list->setObjectName(QStringLiteral("cxGridGoods1"));
    m_tree->setObjectName(QStringLiteral("tvClass"));
    m_classGoods->setObjectName(QStringLiteral("cxGridGoods2"));

    auto *treeTabs = new QTabWidget;
    treeTabs->addTab(m_tree, QStringLiteral("分类列表"));
    auto *split = new QSplitter;
    split->addWidget(treeTabs);
    split->addWidget(m_classGoods);
    // Index 1 is the class goods grid, so it takes three shares of extra width to the tree's one.
    split->setStretchFactor(1, 3);
    m_pages->addTab(m_list, QStringLiteral("商品清单"));
    m_pages->addTab(split, QStringLiteral("商品列表"));
    // Page 0 is the plain list and page 1 is the splitter; currentGrid depends on this order.
    m_pages->widget(0)->setObjectName(QStringLiteral("cxTab1"));
    m_pages->widget(1)->setObjectName(QStringLiteral("cxTab2"));

    auto *top = new QHBoxLayout;
    top->addWidget(m_label);
    top->addWidget(m_search, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);

    // The key box filters on these four fields in both grids.
    const QStringList filterFields{QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                                   QStringLiteral("gg_name")};
    for (DataGrid *g : {m_list, m_classGoods}) {
        g->setFilterFields(filterFields);
        g->attachFilterEdit(m_search);
        connect(g, &DataGrid::rowDoubleClicked, this, [this, g](int row) {
            // A double-click that lands on no row gives a negative row and is ignored.
            if (row >= 0)
                emit goodsChosen(g->currentText(QStringLiteral("g_sn")));
        });
    }
    // Both grids start with the default columns; setGoodsColumns later replaces the columns of
    // both together.
    setGoodsColumns(defaultColumns());
    // Connected to this widget's own pageChanged and classChosen, so tab switches and tree clicks
    // pass straight out with their arguments.
    connect(m_pages, &QTabWidget::currentChanged, this, &GoodsPicker::pageChanged);
    connect(m_tree, &GoodsClassTree::classChosen, this, &GoodsPicker::classChosen);
}

GridColumns GoodsPicker::defaultColumns()
{
    return {
        GridColumn::text(QStringLiteral("g_sn"), QStringLiteral("商品编号")),
        GridColumn::text(QStringLiteral("g_name"), QStringLiteral("商品名称")),
        GridColumn::text(QStringLiteral("dw_name"), QStringLiteral("单位")),
        GridColumn::text(QStringLiteral("gg_name"), QStringLiteral("规格型号")),
        GridColumn::text(QStringLiteral("color_name"), QStringLiteral("颜色")),
        GridColumn::quantity(QStringLiteral("kc_sl"), QStringLiteral("库存数量")),
        GridColumn::amount(QStringLiteral("g_jj"), QStringLiteral("参考进价")),
    };
}

void GoodsPicker::setGoodsColumns(const GridColumns &columns)
{
    m_list->setColumns(columns);
    m_classGoods->setColumns(columns);
}

int GoodsPicker::currentPage() const
{
    return m_pages->currentIndex();
}

void GoodsPicker::setCurrentPage(int page)
{
    m_pages->setCurrentIndex(page);
}

DataGrid *GoodsPicker::currentGrid() const
{
    // Any page other than 0 counts as the class page.
    return currentPage() == 0 ? m_list : m_classGoods;
}

QString GoodsPicker::currentGoodsSn() const
{
    // Reads g_sn from the current row of the grid on the visible page.
    return currentGrid()->currentText(QStringLiteral("g_sn"));
}

} // namespace jxc
