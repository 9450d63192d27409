/*
 * Builds the movement dialog shared by the detail and summary windows from a MovementWindowConfig:
 * the date, class and key filters, a class panel, the banded grid and the print and export
 * buttons. search turns the widgets into a MovementFilter, asks the config's statement function
 * for the SQL and hands it with the summed fields to BackgroundSearch, which fills the grid as
 * rows arrive; growFigureColumns then widens the figure columns. showEvent resets the filters and
 * runs the first query whenever the program shows the window. print and exportGrid rebuild columns
 * from the same config, adding band names so the repeated captions stay apart.
 */
#include "stats/ui/movement_window.h"

#include "db/datamodule.h"
#include "docflow/ui/doc_lists.h"
#include "stats/ui/movement_band_bar.h"
#include "ui/background_query.h"
#include "ui/background_search.h"
#include "ui/data_grid.h"
#include "ui/query_progress.h"
#include "ui/date_range_edit.h"
#include "ui/goods_class_tree.h"
#include "ui/grid_footer.h"
#include "ui/grid_exporter.h"
#include "ui/list_layout.h"
#include "ui/message_service.h"
#include "ui/record_table_model.h"
#include "ui/report.h"
#include "ui/report_files.h"
#include "ui/typed_char_filter.h"
#include "ui/query_kit.h"

#include <QApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace jxc {

namespace {

using stats::MovementColumn;

// Prices are money as well: "￥" with the amount decimals.
GridColumn gridColumn(const MovementColumn &c, const QString &caption)
{
    switch (c.kind) {
    case MovementColumn::Quantity:
        return GridColumn::quantity(c.field, caption, c.sum);
    case MovementColumn::Price:
    case MovementColumn::Amount:
        // Price and Amount share the money format and the column's sum flag.
        return GridColumn::amount(c.field, caption, c.sum);
    case MovementColumn::Date:
        return GridColumn::date(c.field, caption);
    case MovementColumn::DocNumber: {
        // Whole numbers even when the window opens on an empty range.
        GridColumn n = GridColumn::text(c.field, caption);
        // The width comes from a sample number in the application font plus 20 pixels, not from
        // the data, so it holds before any row is read.
        n.width = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("CJ000000000000")) + 20;
        return n;
    }
    case MovementColumn::Text:
        break;
    }
    // Text, and any kind the switch does not name, becomes a plain text column.
    return GridColumn::text(c.field, caption);
}

GridColumns gridColumns(const QVector<MovementColumn> &columns, bool qualified)
{
    GridColumns out;
    // qualified picks each column's qualifiedCaption, which export uses; the screen uses the bare
    // caption under the band bar.
    for (const MovementColumn &c : columns)
        out << gridColumn(c, qualified ? c.qualifiedCaption() : c.caption);
    return out;
}

// print keeps the bare caption for columns of this band and puts the band name before the caption
// for all others.
const QString kGoodsBand = QStringLiteral("商品信息");

} // namespace

MovementWindow::MovementWindow(MovementWindowConfig config, QWidget *parent)
    : QDialog(parent)
    , m_cfg(std::move(config))
{
    setObjectName(m_cfg.name);
    setWindowTitle(m_cfg.title);
    resize(1300, 680); // the last band whole
    auto *lay = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    m_range = new DateRangeEdit(this, QStringLiteral("查询日期："));
    m_class = new QLineEdit(this);
    m_class->setObjectName(QStringLiteral("tsplb"));
    m_class->setReadOnly(true);
    m_class->setPlaceholderText(QStringLiteral("所有类别"));
    // The box is read-only; a mouse press on it, caught in eventFilter, opens the class panel
    // instead of editing.
    m_class->installEventFilter(this);
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("tkey"));
    TypedCharFilter::install(m_key);
    auto *search = kitButton("btnSearch1", "查询(F2)", this);
    top->addWidget(m_range);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("商品类别："), this));
    top->addWidget(m_class, 1);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("商品相关信息："), this));
    top->addWidget(m_key, 2);
    top->addWidget(search);
    lay->addLayout(top);

    // The class panel opens over the grid's place and closes again when a class is chosen.
    m_classPanel = new GoodsClassPanel(this);
    m_classPanel->setObjectName(QStringLiteral("RzPanel_GClass"));
    m_classPanel->tree()->setObjectName(QStringLiteral("DBTreeView"));
    m_classPanel->hide();
    lay->addWidget(m_classPanel, 1);

    auto *gridBox = new QVBoxLayout;
    gridBox->setSpacing(0);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1View"));
    m_grid->setColumns(gridColumns(m_cfg.columns, false));
    // The band names are taken in the same order as the grid columns, so band column c is grid
    // column c.
    m_bands = new MovementBandBar(m_grid->view(), this);
    QStringList bandOfColumn;
    for (const MovementColumn &c : m_cfg.columns)
        bandOfColumn << c.band;
    m_bands->setColumnBands(bandOfColumn);
    gridBox->addWidget(m_bands);
    gridBox->addWidget(m_grid, 1);
    lay->addLayout(gridBox, 3);
    // A year of the ledger takes the engine a while: it runs beside the window, which shows
    // the rows as they are read and may stop it.
    m_search = new BackgroundSearch(m_grid, this);
    // Kept for isBusy and readAll; backgroundQuery() asks m_search for it again.
    m_query = m_search->query();

    const ListButtons foot = addListButtons(this, lay);

    // Picking a quick date runs the query at once, as the search button does.
    connect(m_range, &DateRangeEdit::presetChosen, this, &MovementWindow::search);
    connect(search, &QPushButton::clicked, this, &MovementWindow::search);
    connect(m_classPanel, &GoodsClassPanel::chosen, this, &MovementWindow::chooseClass);
    connect(foot.print, &QPushButton::clicked, this, &MovementWindow::print);
    connect(foot.exportGrid, &QPushButton::clicked, this, &MovementWindow::exportGrid);
}

void MovementWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows sent by the window system, such as restoring a minimised window, keep the filters and
    // the rows; only a show by the program resets them and queries again.
    if (event->spontaneous())
        return;
    m_class->clear();
    m_key->clear();
    m_classSn.clear();
    m_classPanel->hide();
    // With m_classSn empty, filter() has no class, so the query below covers all goods whatever
    // the tree shows.
    m_range->setThisMonth();
    // The first leaf is opened to show the tree's depth; the root is chosen, so the first
    // query covers every class.
    m_classPanel->reload();
    GoodsClassTree *tree = m_classPanel->tree();
    tree->selectFirstLeaf();
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
    search();
}

BackgroundQuery *MovementWindow::backgroundQuery() const
{
    return m_search->query();
}

QueryProgress *MovementWindow::progress() const
{
    return m_search->progress();
}

stats::MovementFilter MovementWindow::filter() const
{
    return {m_range->fromText(), m_range->toText(), m_classSn, m_key->text().trimmed()};
}

void MovementWindow::search()
{
    // A query still waiting for its first rows is left to run, and nothing starts when the range
    // check fails.
    if (m_query->isBusy() || !m_range->checkOrder())
        return;
    QStringList sums;
    // Only the fields marked sum reach the totals statement, in column order.
    for (const MovementColumn &c : m_cfg.columns)
        if (c.sum)
            sums << c.field;
    const stats::MovementStatement st = m_cfg.statement(filter());
    m_search->run(st.sql, st.params, sums);
    // Runs on whatever rows and footer texts the grid holds when run returns.
    growFigureColumns();
}

void MovementWindow::growFigureColumns()
{
    // The widths were fitted to the first rows; a later range may bring greater figures,
    // which must not be cut ("￥40…" reads as another amount). Columns only grow, so what
    // the user widened stays.
    QTableView *view = m_grid->view();
    const QFontMetrics fm(m_grid->footer()->font());
    const QFontMetrics cells(view->font());
    const RecordTableModel *model = m_grid->model();
    // The floor is the width of "￥0,000.00" in the footer font plus the footer's margin, so even
    // an empty range leaves room for a four-figure amount.
    const int least = fm.horizontalAdvance(QStringLiteral("￥0,000.00")) + GridFooter::kTextMargin;
    // At most 1000 rows are measured, whatever the model holds.
    const int rows = std::min(model->rowCount(), 1000); // the rows fetched, not all there are
    for (int c = 0; c < m_cfg.columns.size(); ++c) {
        // Kinds that come before Quantity in MovementColumn's enum are left at their width; only
        // Quantity and the kinds after it are measured.
        if (m_cfg.columns[c].kind < MovementColumn::Quantity)
            continue;
        // The footer total counts as well: it is often wider than any single row.
        int needed = std::max(least, fm.horizontalAdvance(m_grid->footerText(c)) + GridFooter::kTextMargin);
        for (int r = 0; r < rows; ++r)
            needed = std::max(needed, cells.horizontalAdvance(model->displayText(r, c)) + GridFooter::kTextMargin);
        if (view->columnWidth(c) < needed)
            view->setColumnWidth(c, needed);
    }
}

void MovementWindow::showClassPanel()
{
    m_classPanel->show();
    // Focus goes to the tree so a class can be chosen with the keyboard.
    m_classPanel->tree()->setFocus();
}

void MovementWindow::chooseClass(const QString &classSn, const QString &className)
{
    m_classSn = classSn;
    // The root stands for every class: the box stays empty.
    m_class->setText(classSn.isEmpty() ? QString() : className);
    search();
}

void MovementWindow::print()
{
    GridColumns columns;
    // Columns keep the order of m_cfg.columns; a print field that no column has is never printed.
    for (const MovementColumn &c : m_cfg.columns)
        if (m_cfg.printFields.contains(c.field))
            columns << gridColumn(c, c.band == kGoodsBand ? c.caption : c.band + c.caption);
    ListLayoutSpec spec = doclists::fromColumns(m_cfg.printName, m_cfg.title, columns, true);
    spec.landscape = true;
    // Blocks in a local event loop until the worker has sent the last row, so the report is built
    // from the whole result.
    m_query->readAll(); // the list prints every row, not those read so far
    std::optional<Report> r = ReportFiles::gridList(spec, *m_grid);
    // When no report can be made from the layout, print stops without a message of its own.
    if (!r)
        return;
    // The report shows the range through the text variables date1 and date2.
    r->setTextVariable(QStringLiteral("date1"), m_range->fromText());
    r->setTextVariable(QStringLiteral("date2"), m_range->toText());
    r->preview(this);
}

void MovementWindow::exportGrid()
{
    // Each column is named with its band: four columns read "数量" on the screen.
    m_search->exportRows(windowTitle() + QStringLiteral(".xlsx"), gridColumns(m_cfg.columns, true));
}

bool MovementWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The press still goes on to the base filter, whose result is returned, so it is not consumed
    // here.
    if (watched == m_class && event->type() == QEvent::MouseButtonPress)
        showClassPanel();
    return QDialog::eventFilter(watched, event);
}

void MovementWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape with the class panel open hides only the panel; the dialog stays.
    if (event->key() == Qt::Key_Escape && m_classPanel->isVisible())
        return m_classPanel->hide();
    // Keys that takeQueryKey claims run the query and go no further.
    if (takeQueryKey(event, [this] { search(); }))
        return;
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- the two windows

TF_Jxcmx::TF_Jxcmx(QWidget *parent)
    : MovementWindow({QStringLiteral("TF_Jxcmx"), QStringLiteral("进销存明细表"), QStringLiteral("jxcmx"),
                      stats::movementDetailColumns(),
                      {QStringLiteral("gl_djh"), QStringLiteral("gl_kdrq"), QStringLiteral("g_name"), QStringLiteral("dnote"),
                       QStringLiteral("rksl"), QStringLiteral("rkje"), QStringLiteral("cksl"), QStringLiteral("ckje"),
                       QStringLiteral("gl_kc"), QStringLiteral("gl_kczje")},
                      &stats::movementDetailStatement},
                     parent)
{
}

// The summary prints eleven fields; print skips any of them that the summary columns do not
// contain.
TF_Jxchz::TF_Jxchz(QWidget *parent)
    : MovementWindow({QStringLiteral("TF_Jxchz"), QStringLiteral("进销存汇总表"), QStringLiteral("jxchz"),
                      stats::movementSummaryColumns(),
                      {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("gg_name"), QStringLiteral("gl_kc"),
                       QStringLiteral("gl_kczje"), QStringLiteral("rksl"), QStringLiteral("rkzje"), QStringLiteral("cksl"),
                       QStringLiteral("ckzje"), QStringLiteral("glkc"), QStringLiteral("glkczje")},
                      &stats::movementSummaryStatement},
                     parent)
{
}

} // namespace jxc
