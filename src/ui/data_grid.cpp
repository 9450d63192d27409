/*
 * DataGrid puts a QTableView over a RecordTableModel, with a GridFooter below it. It turns the
 * view's clicks, double clicks and menu requests into signals that carry Recordset rows. Column
 * widths are fitted to captions, contents and footer texts by fit() and widenFor(), which share
 * m_fitted and m_fittedWidth. Each model reset runs afterReset(), which fits the widths, makes the
 * first row current and emits currentRowChanged once. Selection changes move the Recordset's
 * position through syncCurrentRow(). With a BackgroundQuery attached, each new or stopped result
 * is handed to the model as on-demand rows with the engine's count and sums.
 */
#include "ui/data_grid.h"

#include "db/recordset.h"
#include "ui/background_query.h"
#include "ui/grid_footer.h"
#include "ui/record_table_model.h"

#include <QHeaderView>
#include <QStyle>
#include <QFontMetrics>
#include <algorithm>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
    , m_view(new QTableView(this))
    , m_model(new RecordTableModel(this))
{
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->hide();
    // Each row is the font's line height plus 8 pixels, so a font change at construction sets the
    // row height.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->horizontalHeader()->setHighlightSections(false);
    // No sort until the user asks for one: the query's own order stands.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->setSortingEnabled(true);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);

    m_footer = new GridFooter(m_view, m_model, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    // afterReset does the first-rows fitting and picks the current row after every reset, whatever
    // source the rows came from.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::afterReset);
    // Rows fetched later (scrolling) may hold longer values than those fitted first.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { widenFor(first, last); });
    connect(m_model, &RecordTableModel::checkToggled, this, &DataGrid::checkToggled);
    // While afterReset is choosing row 0, m_inReset keeps this from emitting; afterReset then
    // emits once itself, even when there are no rows.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        syncCurrentRow();
        if (!m_inReset)
            emit currentRowChanged(currentSourceRow());
    });
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // The index is a view row; the model turns it into a Recordset row, since filtering and
        // sorting can make the two differ.
        emit rowClicked(m_model->sourceRow(index.row()));
    });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        emit rowDoubleClicked(m_model->sourceRow(index.row()));
    });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A right click over a row makes that row current first, so the signal and the menu refer
        // to it; over empty space the current row is kept.
        const QModelIndex index = m_view->indexAt(pos);
        if (index.isValid())
            m_view->setCurrentIndex(index);
        const QPoint global = m_view->viewport()->mapToGlobal(pos);
        emit contextMenuRequested(currentSourceRow(), global);
        // The signal goes out whether or not a menu was set with setContextMenu.
        if (m_menu)
            m_menu->popup(global);
    });
}

void DataGrid::setColumns(const GridColumns &columns)
{
    m_model->setColumns(columns);
    // Clearing the fitted state means the next reset that brings rows does a full fit rather than
    // a grow-only one.
    m_fitted = false;
    m_fittedWidth.clear();
    for (int c = 0; c < m_model->visibleColumnCount(); ++c) {
        if (m_model->visibleColumn(c).width > 0)
            m_view->setColumnWidth(c, m_model->visibleColumn(c).width);
    }
    fitColumns(); // the captions, until rows come
}

void DataGrid::fitColumns()
{
    fit(false);
}

// growOnly keeps a user's width unless the values got longer. For example, a field fitted at 100
// that now measures 90 keeps its current width, while one measuring 120 records 120 and takes the
// larger of 120 and its current width. Columns with a configured width or hidden ones are skipped.
void DataGrid::fit(bool growOnly)
{
    // Whole captions, cells and totals: a document number cut to "CJ261213010…" or a
    // total cut in the footer reads as another number.
    constexpr int kMaxWidth = 360; // long notes stay within reach of the other columns
    // The footer's font measures the footer texts; cell contents are measured with the view's font
    // in contentsWidth.
    const QFontMetrics fm(m_footer->font());
    for (int c = 0; c < m_model->visibleColumnCount(); ++c) {
        if (m_model->visibleColumn(c).width > 0 || m_view->isColumnHidden(c))
            continue;
        const int before = m_view->columnWidth(c);
        m_view->resizeColumnToContents(c);
        // The view measures the rows in sight; the rows fetched below them count as well.
        int w = std::max(m_view->columnWidth(c), contentsWidth(c, 0, m_model->rowCount() - 1));
        // A summed column must also show its whole total, plus the footer's text margin.
        if (m_model->hasSum(c))
            w = std::max(w, fm.horizontalAdvance(m_footer->text(c)) + GridFooter::kTextMargin);
        w = std::min(w, kMaxWidth);
        // Later rows widen a column only for values longer than any it was fitted to, so a
        // width the user chose stays while the values are the same.
        const QString field = m_model->visibleColumn(c).field;
        if (growOnly && w <= m_fittedWidth.value(field))
            w = before;
        else
            m_fittedWidth.insert(field, w);
        // In grow-only mode a column never ends narrower than it was.
        m_view->setColumnWidth(c, growOnly ? std::max(w, before) : w);
    }
    // The count and fixed footer texts run on over their empty neighbours; where even that
    // room is short, their own column grows.
    for (int c = 0; c < m_model->visibleColumnCount(); ++c) {
        if (m_model->hasSum(c) || m_footer->text(c).isEmpty())
            continue;
        // textRect may already span empty neighbouring columns. For example, an 80-pixel count
        // text in a 60-pixel rect widens its own column by 20 + 2.
        const int missing = fm.horizontalAdvance(m_footer->text(c)) - m_footer->textRect(c).width();
        if (missing > 0)
            m_view->setColumnWidth(c, m_view->columnWidth(c) + missing + 2);
    }
}

int DataGrid::contentsWidth(int column, int firstRow, int lastRow) const
{
    // A check column draws a box rather than text, so its values never widen it.
    if (m_model->kindOf(column) == ColumnKind::Check)
        return 0;
    const QFontMetrics fm(m_view->font());
    int widest = 0;
    // With an empty model lastRow is -1, the loop does not run, and the width returned is 0.
    for (int r = firstRow; r <= lastRow; ++r)
        widest = std::max(widest, fm.horizontalAdvance(m_model->displayText(r, column)));
    // The cell's margins and grid line, as the view's own fitting leaves them.
    return widest > 0 ? widest + 2 * m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 8 : 0;
}

// Runs only over newly inserted rows and only ever widens. The new width is recorded in
// m_fittedWidth, so a later grow-only fit compares against it and does not count the same values
// as new.
void DataGrid::widenFor(int firstRow, int lastRow)
{
    constexpr int kMaxWidth = 360;
    for (int c = 0; c < m_model->visibleColumnCount(); ++c) {
        if (m_model->visibleColumn(c).width > 0 || m_view->isColumnHidden(c))
            continue;
        const int w = std::min(contentsWidth(c, firstRow, lastRow), kMaxWidth);
        if (w > m_view->columnWidth(c)) {
            m_view->setColumnWidth(c, w);
            m_fittedWidth.insert(m_model->visibleColumn(c).field, w);
        }
    }
}

// Setting the same query twice does nothing; a null query just drops the old connections and
// leaves the model's rows as they are.
void DataGrid::setBackgroundQuery(BackgroundQuery *query)
{
    if (m_background == query)
        return;
    if (m_background)
        disconnect(m_background, nullptr, this, nullptr);
    m_background = query;
    if (!query)
        return;
    connect(query, &BackgroundQuery::firstReady, this, &DataGrid::showQueryResult);
    connect(query, &BackgroundQuery::stopped, this, &DataGrid::showQueryResult);
    connect(query, &BackgroundQuery::rowsAdded, m_model, &RecordTableModel::rowsAppended);
    // The query's current result, even an empty one, is shown at once instead of waiting for the
    // next signal.
    showQueryResult();
}

void DataGrid::showQueryResult()
{
    BackgroundQuery *q = m_background;
    // Header sorting is switched off for a background result and is not switched back on here.
    m_view->setSortingEnabled(false);
    // rows() is null before the first result. The two lambdas read the query each time they run,
    // so "more to fetch" follows atEnd() and each fetch asks for fetchStep() more rows. The footer
    // gets the count and sums from the totals statement, not from the rows read so far.
    m_model->setOnDemand(
        q->rows(), [q] { return !q->atEnd(); }, [q, this] { q->fetchMore(m_model->fetchStep()); }, q->count(),
        q->sums());
}

void DataGrid::setColumnVisible(const QString &field, bool visible)
{
    m_model->setColumnVisible(field, visible);
}

void DataGrid::setQuery(Query *query)
{
    m_model->setQuery(query);
}

void DataGrid::setRecordset(Recordset *rs)
{
    m_model->setRecordset(rs);
}

void DataGrid::setRecordset(Recordset &&rs)
{
    m_model->setRecordset(std::move(rs));
}

void DataGrid::refresh()
{
    m_model->refresh();
}

void DataGrid::setFilterFields(const QStringList &fields)
{
    m_model->setFilterFields(fields);
}

void DataGrid::setFilterText(const QString &text)
{
    m_model->setFilterText(text);
}

QString DataGrid::filterText() const
{
    return m_model->filterText();
}

void DataGrid::attachFilterEdit(QLineEdit *edit)
{
    connect(edit, &QLineEdit::textChanged, this, &DataGrid::setFilterText);
}

void DataGrid::setCellRule(CellRule rule)
{
    m_model->setCellRule(std::move(rule));
    m_view->viewport()->update();
}

void DataGrid::setCheckEditable(bool editable)
{
    m_model->setCheckEditable(editable);
}

void DataGrid::setContextMenu(QMenu *menu)
{
    m_menu = menu;
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

void DataGrid::setFooterText(const QString &field, const QString &text)
{
    m_footer->setFixedText(field, text);
}

void DataGrid::setFooterCountField(const QString &field)
{
    m_footer->setCountField(field);
}

int DataGrid::rowCount() const
{
    // Counts rows passing the filter, not the rows of the Recordset.
    return m_model->matchedRowCount();
}

int DataGrid::currentSourceRow() const
{
    const QModelIndex index = m_view->currentIndex();
    return index.isValid() ? m_model->sourceRow(index.row()) : -1;
}

void DataGrid::selectViewRow(int viewRow)
{
    // Out-of-range rows, including the -1 of a row the filter hides, are ignored. fetchUpTo reads
    // on-demand rows as far as the target before it is selected.
    if (viewRow < 0 || viewRow >= m_model->matchedRowCount())
        return;
    m_model->fetchUpTo(viewRow);
    m_view->setCurrentIndex(m_model->index(viewRow, 0));
}

void DataGrid::selectSourceRow(int sourceRow)
{
    selectViewRow(m_model->viewRow(sourceRow));
}

QVariant DataGrid::currentValue(const QString &field) const
{
    const Recordset *rs = m_model->recordset();
    const int row = currentSourceRow();
    const int f = rs ? rs->fieldIndex(field) : -1;
    // rs is dereferenced only when f >= 0, and f is -1 whenever rs is null, so no selection, an
    // unknown field or no Recordset all give an invalid QVariant.
    if (row < 0 || f < 0 || row >= rs->recordCount())
        return {};
    return rs->cell(row, f);
}

QString DataGrid::currentText(const QString &field) const
{
    const Recordset *rs = m_model->recordset();
    const int row = currentSourceRow();
    const int f = rs ? rs->fieldIndex(field) : -1;
    if (row < 0 || f < 0 || row >= rs->recordCount())
        return {};
    return rs->cellText(row, f);
}

QString DataGrid::footerText(int column) const
{
    return m_footer->text(column);
}

QString DataGrid::sumText(const QString &field) const
{
    // A field not shown is passed on as whatever visibleColumnOf returns for it; the model's
    // summaryText decides what that yields.
    return m_model->summaryText(m_model->visibleColumnOf(field));
}

QString DataGrid::countText() const
{
    return m_model->countText();
}

void DataGrid::afterReset()
{
    // The first rows decide the widths; later fills only widen a column whose new values
    // would be cut, so what the user set otherwise stays.
    if (m_model->rowCount() > 0) {
        // A reset with no rows leaves m_fitted alone, so the first reset that brings rows still
        // gets the full fit.
        fit(m_fitted);
        m_fitted = true;
    }
    // As a freshly opened dataset: the first row is the current one.
    m_inReset = true;
    if (m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(0, 0));
    m_inReset = false;
    syncCurrentRow();
    emit currentRowChanged(currentSourceRow());
}

void DataGrid::syncCurrentRow()
{
    Recordset *rs = m_model->recordset();
    const int row = currentSourceRow();
    // While the Recordset is editing, its position is not moved, so the record being edited stays
    // current.
    if (rs && row >= 0 && row < rs->recordCount() && !rs->isEditing())
        rs->moveTo(row);
}

} // namespace jxc
