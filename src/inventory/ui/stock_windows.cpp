/*
 * Three dialogs over the stock views. TF_Kccx lists goods with their stock by class and text, and
 * opens TF_Kccx_Mx for the movements of the current row. TF_Kcbj lists goods below their minimum.
 * TF_Kccx and TF_Kcbj load synchronously through stockviews when shown and on 查询. TF_Kccx_Mx hands
 * movementsSql to a BackgroundSearch that fills its grid. A shared cell rule draws a row red when
 * belowMinimum holds.
 */
#include "inventory/ui/stock_windows.h"

#include "common/services.h"
#include "db/datamodule.h"
#include "docflow/ui/doc_columns.h"
#include "docflow/ui/doc_lists.h"
#include "inventory/stock_views.h"
#include "ui/background_query.h"
#include "ui/background_search.h"
#include "ui/data_grid.h"
#include "ui/date_range_edit.h"
#include "ui/goods_class_panel.h"
#include "ui/goods_class_tree.h"
#include "ui/grid_exporter.h"
#include "ui/list_layout.h"
#include "ui/report.h"
#include "ui/report_files.h"
#include "ui/typed_char_filter.h"
#include "ui/query_kit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc {

using namespace doccols;

namespace {
// Every cell of a goods below its minimum stock is red.
CellRule belowMinimumRule(const char *stockField)
{
    // The field name is copied into a QString, so the rule keeps its own copy rather than the char
    // pointer.
    const QString stock = QString::fromLatin1(stockField);
    return [stock](const CellInfo &cell, CellStyle &style) {
        // Both indices are looked up by name for each cell, so a recordset lacking either column
        // simply draws no colour.
        const int s = cell.rs.fieldIndex(stock), m = cell.rs.fieldIndex(QStringLiteral("g_zdkc"));
        if (s >= 0 && m >= 0
            && stockviews::belowMinimum(cell.rs.cell(cell.sourceRow, s).toDouble(), cell.rs.cell(cell.sourceRow, m).toDouble()))
            style.foreground = Qt::red;
    };
}
} // namespace

// ---------------------------------------------------------------- TF_Kccx

TF_Kccx::TF_Kccx(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kccx"));
    setWindowTitle(QStringLiteral("库存查询"));
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_class = new QLineEdit(this);
    m_class->setObjectName(QStringLiteral("tClass"));
    // Read-only: the class is set only from the class panel, through chooseClass.
    m_class->setReadOnly(true);
    auto *pick = new QToolButton(this);
    pick->setObjectName(QStringLiteral("btnClass"));
    pick->setText(QStringLiteral("…"));
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("tKey"));
    TypedCharFilter::install(m_key);
    auto *search = kitButton("btnSearch", "查询(F2)", this);
    top->addWidget(new QLabel(QStringLiteral("商品类别："), this));
    top->addWidget(m_class, 1);
    top->addWidget(pick);
    top->addWidget(new QLabel(QStringLiteral("商品相关信息："), this));
    top->addWidget(m_key, 2);
    top->addWidget(search);
    lay->addLayout(top);

    m_classPanel = new GoodsClassPanel(this);
    m_classPanel->setObjectName(QStringLiteral("RzPanelClass"));
    m_tree = m_classPanel->tree();
    // The panel starts hidden. The … button shows it, and chooseClass hides it again.
    m_classPanel->hide();
    lay->addWidget(m_classPanel, 1);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridView"));
    m_grid->setColumns({text("g_sn", "商品编号"),       text("g_name", "商品名称"),     text("hj_name", "所在货架"),
                        text("gc_name", "商品类别"),    text("dw_name", "单位"),        text("gg_name", "产品规格"),
                        text("color_name", "颜色"),     quantity("g_zdkc", "最低库存"), quantity("g_kc", "当前库存", true),
                        GridColumn{QStringLiteral("g_jy"), QStringLiteral("禁用"), ColumnKind::Check},
                        amount("g_jj", "预设进价"),     amount("g_pjjj", "平均进价"),   amount("g_sj", "预设售价"),
                        text("g_jm", "名称简码"),       text("g_sccs", "产品产地"),     text("g_bz", "备注")});
    // The local typing filter also searches g_bz, which the SQL of 查询 does not, so a remark can
    // match while typing and then not after 查询.
    m_grid->setFilterFields({QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn"), QStringLiteral("gg_name"),
                             QStringLiteral("dw_name"), QStringLiteral("color_name"), QStringLiteral("g_bz")});
    // g_kc is compared with g_zdkc for each cell to decide the red colour.
    m_grid->setCellRule(belowMinimumRule("g_kc"));
    lay->addWidget(m_grid, 3);

    auto *detail = kitButton("btnDetail", "查看明细", this);
    const ListButtons foot = addListButtons(this, lay, {detail});

    connect(pick, &QToolButton::clicked, m_classPanel, &QWidget::show);
    connect(m_classPanel, &GoodsClassPanel::chosen, this, &TF_Kccx::chooseClass);
    connect(search, &QPushButton::clicked, this, &TF_Kccx::search);
    // Typing filters the rows loaded; 查询 reloads them.
    connect(m_key, &QLineEdit::textChanged, this, [this](const QString &t) { m_grid->setFilterText(t.trimmed()); });
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &TF_Kccx::showDetail);
    connect(detail, &QPushButton::clicked, this, &TF_Kccx::showDetail);
    connect(foot.print, &QPushButton::clicked, this, &TF_Kccx::print);
    connect(foot.exportGrid, &QPushButton::clicked, this, &TF_Kccx::exportGrid);
    resize(1100, 620); // room for 当前库存 and the prices
}

void TF_Kccx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restore. Returning here
    // keeps the current class, text and rows, so only an application-driven show resets and
    // reloads.
    if (event->spontaneous())
        return;
    m_class->clear();
    m_key->clear();
    // An empty class code means the root of the tree: every goods that has a class.
    m_classSn.clear();
    m_classPanel->reload();
    // Reloading after the reset makes each opening show current stock.
    search();
}

void TF_Kccx::chooseClass()
{
    // The code and caption are taken from the tree's current item when the panel reports a choice,
    // and the list is reloaded at once.
    m_classSn = m_tree->currentClassSn();
    m_class->setText(m_tree->currentClassName());
    m_classPanel->hide();
    search();
}

void TF_Kccx::search()
{
    // The typed text goes into the SQL here, so the local filter is cleared rather than applied
    // again to rows already matched by the server.
    m_grid->setFilterText({});
    m_grid->setRecordset(stockviews::stock(m_classSn, m_key->text().trimmed()));
}

void TF_Kccx::showDetail()
{
    // An empty grid has no current row to read a goods from.
    if (m_grid->isEmpty())
        return;
    // Code and name come from the current row. The dialog runs modally and is destroyed when exec
    // returns.
    TF_Kccx_Mx mx(m_grid->currentText(QStringLiteral("g_sn")), m_grid->currentText(QStringLiteral("g_name")), this);
    mx.exec();
}

void TF_Kccx::print()
{
    // When gridList yields no report, nothing is previewed.
    std::optional<Report> r = ReportFiles::gridList(builtinlists::goodsList(), *m_grid);
    if (!r)
        return;
    // The report's goodsclass variable gets the class caption, which is empty at the root.
    r->setTextVariable(QStringLiteral("goodsclass"), m_class->text());
    r->preview(this);
}

void TF_Kccx::exportGrid()
{
    if (!m_grid->isEmpty())
        GridExporter::exportGrid(m_grid, this, windowTitle());
}

void TF_Kccx::keyPressEvent(QKeyEvent *event)
{
    // A key consumed by takeQueryKey runs search and stops there. Any other key goes to QDialog's
    // own handling.
    if (takeQueryKey(event, [this] { search(); }))
        return;
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- TF_Kccx_Mx

TF_Kccx_Mx::TF_Kccx_Mx(const QString &goods, const QString &goodsName, QWidget *parent)
    : QDialog(parent)
    , m_goods(goods)
{
    setObjectName(QStringLiteral("TF_Kccx_Mx"));
    setWindowTitle(QStringLiteral("商品库存明细表(%1)").arg(goodsName));
    resize(1000, 600);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_range = new DateRangeEdit(this);
    // The window opens on the current month.
    m_range->setThisMonth();
    m_filter = new QToolButton(this);
    m_filter->setObjectName(QStringLiteral("btnFilter"));
    m_filter->setText(QStringLiteral("单据过滤"));
    // InstantPopup: a click opens the menu at once instead of firing an action.
    m_filter->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_filter);
    // Each caption pairs with a gl_flag. The last entry, with an empty flag, lifts the filter.
    const std::pair<const char *, const char *> kinds[] = {
        {"进货入库单(&R)", "cj"}, {"退货出库单(&S)", "ct"}, {"商品销售单(&T)", "xs"}, {"顾客退货单(&U)", "xt"},
        {"生产入库单(&V)", "sc"}, {"次品返工单(&W)", "st"}, {"部门领用单(&X)", "ly"}, {"部门退回单(&Y)", "lt"},
        {"所有单据(&Z)", ""}};
    for (const auto &[caption, flag] : kinds) {
        // kind is captured by value, so each action keeps its own flag after the loop ends.
        const QString kind = QString::fromLatin1(flag);
        menu->addAction(QString::fromUtf8(caption), this, [this, kind] { setKind(kind); });
    }
    m_filter->setMenu(menu);
    auto *find = kitButton("btnSearch", "查询", this);
    auto *exp = kitButton("btnExport", "导出", this);
    auto *exit = kitButton("btnExit", "退出", this);
    top->addWidget(m_range);
    top->addWidget(m_filter);
    top->addWidget(find);
    top->addStretch();
    top->addWidget(exp);
    top->addWidget(exit);
    lay->addLayout(top);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridView"));
    // The initial columns match the empty m_kind, so 数量 is not summed.
    setColumnsFor(QString());
    lay->addWidget(m_grid, 1);
    // The background search runs the statement and feeds m_grid. busy, export, query and progress
    // all go through it.
    m_search = new BackgroundSearch(m_grid, this);
    connect(m_range, &DateRangeEdit::presetChosen, this, &TF_Kccx_Mx::search);
    connect(find, &QPushButton::clicked, this, &TF_Kccx_Mx::search);
    connect(exp, &QPushButton::clicked, this, &TF_Kccx_Mx::exportGrid);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // The first search starts in the constructor, so the window opens already loading the current
    // month.
    search();
}

void TF_Kccx_Mx::setColumnsFor(const QString &kind)
{
    // Receipts and issues are stored with the signs of their documents, so a sum over every
    // kind reads as neither the stock moved nor the goods handled: 数量 is summed only
    // under one kind of document.
    m_grid->setColumns({docNumber("gl_djh", "单据号"), date("gl_kdrq", "开单日期"), text("g_sn", "商品编号"),
                        text("g_name", "商品名称"), text("dw_name", "单位"), text("gg_name", "规格型号"),
                        text("color_name", "颜色"), quantity("gl_sl", "数量", !kind.isEmpty()),
                        text("ghs_name", "相关单位")});
}

BackgroundQuery *TF_Kccx_Mx::backgroundQuery() const
{
    return m_search->query();
}

QueryProgress *TF_Kccx_Mx::progress() const
{
    return m_search->progress();
}

void TF_Kccx_Mx::setKind(const QString &kind)
{
    // While a search runs the kind is left as it is, so the columns and the rows still arriving
    // agree.
    if (m_search->isBusy())
        return;
    // 所有单据 lifts the filter: every kind shows, stock-takings and opening rows too.
    m_kind = kind;
    // Columns are set before searching, so the summed 数量 column matches the totals the search asks
    // for.
    setColumnsFor(kind);
    search();
}

void TF_Kccx_Mx::search()
{
    // Nothing starts while a search is running, or when the range fails checkOrder.
    if (m_search->isBusy() || !m_range->checkOrder())
        return;
    const BoundSql b = stockviews::movementsSql(m_goods, m_range->fromText(), m_range->toText(), m_kind);
    // The quantity's total under one kind, from the engine over every row of the range.
    m_search->run(b.sql, b.params, m_kind.isEmpty() ? QStringList() : QStringList{QStringLiteral("gl_sl")});
}

void TF_Kccx_Mx::exportGrid()
{
    // Export goes through the background search with this file name.
    m_search->exportRows(QStringLiteral("商品库存明细表.xlsx"));
}

// ---------------------------------------------------------------- TF_Kcbj

TF_Kcbj::TF_Kcbj(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kcbj"));
    setWindowTitle(QStringLiteral("库存报警"));
    resize(1000, 600);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("tKey"));
    TypedCharFilter::install(m_key);
    auto *search = kitButton("btnSearch", "查询(F2)", this);
    top->addWidget(new QLabel(QStringLiteral("商品相关信息："), this));
    top->addWidget(m_key, 1);
    top->addWidget(search);
    lay->addLayout(top);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridView"));
    // kc is the alias of g_kc given by alarmsSql.
    m_grid->setColumns({text("g_sn", "商品编号"),      text("g_name", "商品名称"),    text("dw_name", "单位"),
                        text("gg_name", "规格型号"),   text("color_name", "颜色"),    quantity("kc", "当前库存"),
                        quantity("g_zdkc", "最低库存")});
    // The g_sn footer shows a caption, and the g_name footer shows the row count.
    m_grid->setFooterText(QStringLiteral("g_sn"), QStringLiteral("单据合计："));
    m_grid->setFooterCountField(QStringLiteral("g_name"));
    lay->addWidget(m_grid, 1);
    // Only the standard list buttons here: no detail button.
    const ListButtons foot = addListButtons(this, lay);
    connect(search, &QPushButton::clicked, this, &TF_Kcbj::search);
    connect(foot.print, &QPushButton::clicked, this, &TF_Kcbj::print);
    connect(foot.exportGrid, &QPushButton::clicked, this, &TF_Kcbj::exportGrid);
}

void TF_Kcbj::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    m_key->clear();
    search();
}

void TF_Kcbj::search()
{
    // No cell rule is set in this window: every row returned is already below its minimum.
    m_grid->setRecordset(stockviews::alarms(m_key->text().trimmed()));
}

void TF_Kcbj::print()
{
    // The print layout has its own column list. It puts 最低库存, captioned 库存下限, before 当前库存, unlike
    // the grid.
    ListLayoutSpec spec = doclists::fromColumns(QStringLiteral("kcbj"), QStringLiteral("库存报警商品"),
                                                {text("g_sn", "商品编号"), text("g_name", "商品名称"), text("dw_name", "单位"),
                                                 text("gg_name", "规格型号"), text("color_name", "颜色"),
                                                 quantity("g_zdkc", "库存下限"), quantity("kc", "当前库存")},
                                                false);
    spec.printDateOnly = true;
    if (std::optional<Report> r = ReportFiles::gridList(spec, *m_grid))
        r->preview(this);
}

void TF_Kcbj::exportGrid()
{
    if (!m_grid->isEmpty())
        GridExporter::exportGrid(m_grid, this, windowTitle());
}

void TF_Kcbj::keyPressEvent(QKeyEvent *event)
{
    if (takeQueryKey(event, [this] { search(); }))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace jxc
