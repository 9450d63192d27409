/*
 * Presents a Recordset as a Qt table model with configured columns, a text filter held in memory,
 * a stable sort and footer sums. The source is a Query (used only while it is active), an external
 * Recordset, or a Recordset the model owns; each setter clears the other two. Every change runs
 * rebuild(), which recomputes m_order (source rows in sort order), m_matched (the rows that pass
 * the filter) and the sums. Views see only the first m_fetched matched rows, a number that
 * fetchMore() grows. In on-demand mode, m_more reads further rows, rowsAppended() takes them in,
 * sorting is refused, and the count and sums come from the totals given.
 */
#include "ui/record_table_model.h"

#include "db/datamodule.h"
#include "db/recordset.h"
#include "ui/display_formats.h"

#include <QFont>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace jxc {

namespace {
// Separates the fields of a row's filter text, so a key never matches across two fields.
constexpr QChar kFieldSeparator = QChar(0x1f);

bool isNumeric(const QVariant &v)
{
    // Only Int, LongLong and Double count. Other numeric types and strings give false.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool numericKind(ColumnKind k)
{
    // Check counts as numeric for sorting, so unchecked (0) rows come before checked ones in
    // ascending order.
    return k == ColumnKind::Number || k == ColumnKind::Amount || k == ColumnKind::Quantity || k == ColumnKind::Check;
}

double toNumber(const QVariant &v)
{
    // Null and invalid values give 0.
    if (v.isNull() || !v.isValid())
        return 0;
    // String values are trimmed and then parsed: " 12.5 " gives 12.5, and text that does not parse
    // gives 0.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toDouble();
    return v.toDouble();
}
} // namespace

RecordTableModel::RecordTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

RecordTableModel::~RecordTableModel() = default;

// ---------------------------------------------------------------- source

void RecordTableModel::setQuery(Query *query)
{
    // Emptying both callbacks leaves on-demand mode, which sort(), computeSums() and
    // canFetchMore() test through m_more.
    m_hasMore = {};
    m_more = {};
    m_query = query;
    // Only one source is kept; recordset() checks the query, then the external recordset, then the
    // owned one.
    m_external = nullptr;
    m_owned.reset();
    refresh();
}

void RecordTableModel::setRecordset(Recordset *rs)
{
    m_hasMore = {};
    m_more = {};
    m_query = nullptr;
    m_external = rs;
    m_owned.reset();
    refresh();
}

void RecordTableModel::setRecordset(Recordset &&rs)
{
    m_hasMore = {};
    m_more = {};
    m_query = nullptr;
    m_external = nullptr;
    // The model owns this recordset until the next source setter or clearSource().
    m_owned = std::make_unique<Recordset>(std::move(rs));
    refresh();
}

void RecordTableModel::clearSource()
{
    m_hasMore = {};
    m_more = {};
    m_query = nullptr;
    m_external = nullptr;
    m_owned.reset();
    refresh();
}

void RecordTableModel::setOnDemand(Recordset *rs, std::function<bool()> hasMore, std::function<void()> more,
                                   qint64 count, const QHash<QString, double> &sums)
{
    m_query = nullptr;
    m_external = rs;
    m_owned.reset();
    m_hasMore = std::move(hasMore);
    m_more = std::move(more);
    // No request is outstanding for the new source.
    m_asked = false;
    m_totalCount = count;
    m_totalSums = sums;
    // The sort column is dropped because on-demand rows cannot be sorted.
    m_sortColumn = -1;
    refresh();
}

void RecordTableModel::rowsAppended()
{
    const Recordset *rs = recordset();
    const int n = rs ? rs->recordCount() : 0;
    // m_asked is read and cleared first, so the next fetchMore() may ask again.
    const bool asked = m_asked;
    m_asked = false;
    // With a filter, the new rows need haystack text, so everything is rebuilt. The recordset
    // grew, so rebuild() also redoes m_order.
    if (!m_filterText.isEmpty()) {
        m_haystackValid = false;
        beginResetModel();
        rebuild(false);
        endResetModel();
        return;
    }
    // Without a filter, the new source indices are appended in order. This is valid because
    // on-demand mode keeps no sort. The rows reach views only through fetchUpTo().
    for (int r = int(m_order.size()); r < n; ++r) {
        m_order.push_back(r);
        m_matched.push_back(r);
    }
    // When the rows came from our own request, up to m_fetchStep of them are exposed at once.
    if (asked)
        fetchUpTo(m_fetched + m_fetchStep - 1);
}

Recordset *RecordTableModel::recordset() const
{
    // An inactive query yields no recordset, so every reader sees zero rows.
    if (m_query)
        return m_query->isActive() ? &m_query->rs() : nullptr;
    if (m_external)
        return m_external;
    return m_owned.get();
}

void RecordTableModel::refresh()
{
    beginResetModel();
    // The number patterns are read again on each refresh, so changed display formats take effect.
    m_amountCell = NumberPattern(amountCellPattern());
    m_amountSum = NumberPattern(amountSummaryPattern());
    m_quantitySum = NumberPattern(quantitySummaryPattern());
    resolveColumns();
    m_haystackValid = false;
    m_haystack.clear();
    m_haystackStart.clear();
    // A new source always gets a fresh sort order.
    rebuild(true);
    endResetModel();
    emit summariesChanged();
}

// ---------------------------------------------------------------- columns

void RecordTableModel::setColumns(const GridColumns &columns)
{
    beginResetModel();
    m_columns = columns;
    // An empty list means automatic columns, which resolveColumns() builds from the recordset's
    // fields on each call.
    m_autoColumns = columns.isEmpty();
    // The old sort column indexed the previous column list.
    m_sortColumn = -1;
    resolveColumns();
    m_haystackValid = false;
    rebuild(true);
    endResetModel();
    emit summariesChanged();
}

void RecordTableModel::setColumnVisible(const QString &field, bool visible)
{
    beginResetModel();
    for (GridColumn &c : m_columns) {
        // The match ignores case, and every column with that field changes.
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            c.visible = visible;
    }
    m_visible.clear();
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].visible)
            m_visible.push_back(i);
    }
    // When no filter fields are set, the haystack is built from the visible columns, so only then
    // does it go stale.
    if (m_filterFields.isEmpty())
        m_haystackValid = false;
    // rebuild(false) keeps the current sort order.
    rebuild(false);
    endResetModel();
    emit summariesChanged();
}

const GridColumn &RecordTableModel::visibleColumn(int column) const
{
    return m_columns[m_visible.at(column)];
}

int RecordTableModel::visibleColumnOf(const QString &field) const
{
    for (int i = 0; i < int(m_visible.size()); ++i) {
        if (m_columns[m_visible[i]].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

ColumnKind RecordTableModel::kindOf(int column) const
{
    return m_kinds[m_visible.at(column)];
}

void RecordTableModel::resolveColumns()
{
    const Recordset *rs = recordset();
    // Automatic columns use the field name as their caption.
    if (m_autoColumns) {
        m_columns.clear();
        if (rs) {
            for (const FieldInfo &f : rs->fields())
                m_columns.push_back({f.name, f.name});
        }
    }
    m_visible.clear();
    // The index stays -1 for a field the recordset lacks. Such a column shows empty cells, cannot
    // be sorted and gets no sum.
    m_fieldIndex.assign(m_columns.size(), -1);
    m_kinds.assign(m_columns.size(), ColumnKind::Text);
    for (int i = 0; i < m_columns.size(); ++i) {
        const GridColumn &c = m_columns[i];
        if (c.visible)
            m_visible.push_back(i);
        const int f = rs ? rs->fieldIndex(c.field) : -1;
        m_fieldIndex[i] = f;
        ColumnKind kind = c.kind;
        if (kind == ColumnKind::Auto) {
            kind = ColumnKind::Text;
            if (f >= 0) {
                switch (rs->field(f).type) {
                case ColumnType::Bit:
                    kind = ColumnKind::Check;
                    break;
                case ColumnType::Money:
                case ColumnType::Integer:
                case ColumnType::Real:
                case ColumnType::Counter:
                    kind = ColumnKind::Number;
                    break;
                case ColumnType::Text:
                    break;
                // Example: if row 0 is null and row 1 holds a double, the kind is Number. If all
                // of the first 50 rows are null, it stays Text.
                case ColumnType::Unknown:
                    // An expression: judge by the first values it gave.
                    for (int r = 0; r < std::min(rs->recordCount(), 50); ++r) {
                        const QVariant &v = rs->cell(r, f);
                        if (v.isNull())
                            continue;
                        kind = v.typeId() == QMetaType::Bool ? ColumnKind::Check
                               : isNumeric(v)                ? ColumnKind::Number
                                                             : ColumnKind::Text;
                        break;
                    }
                    break;
                }
            }
        }
        m_kinds[i] = kind;
    }
}

// ---------------------------------------------------------------- filter and sort

void RecordTableModel::setFilterFields(const QStringList &fields)
{
    m_filterFields = fields;
    m_haystackValid = false;
    // Without a filter the matched set cannot change, so no reset is needed.
    if (!m_filterText.isEmpty()) {
        beginResetModel();
        rebuild(false);
        endResetModel();
        emit summariesChanged();
    }
}

void RecordTableModel::setFilterText(const QString &text)
{
    // The key is trimmed and lower-cased, so "ABC " after "abc" changes nothing and causes no
    // reset.
    const QString key = text.trimmed().toLower();
    if (key == m_filterText)
        return;
    beginResetModel();
    m_filterText = key;
    rebuild(false);
    endResetModel();
    emit summariesChanged();
}

void RecordTableModel::buildHaystack()
{
    const Recordset *rs = recordset();
    std::vector<int> fields;
    if (rs) {
        // The named filter fields take precedence. Names missing from the recordset are skipped.
        if (m_filterFields.isEmpty()) {
            for (int c : m_visible) {
                if (m_fieldIndex[c] >= 0)
                    fields.push_back(m_fieldIndex[c]);
            }
        } else {
            for (const QString &name : m_filterFields) {
                const int f = rs->fieldIndex(name);
                if (f >= 0)
                    fields.push_back(f);
            }
        }
    }
    // All rows' texts in one buffer (no allocation per row), lower-cased in one pass.
    const int n = rs ? rs->recordCount() : 0;
    m_haystack.clear();
    m_haystack.reserve(qsizetype(n) * 32);
    // Row r occupies start[r] up to start[r+1]; the extra slot closes the last row.
    m_haystackStart.assign(n + 1, 0);
    for (int r = 0; r < n; ++r) {
        m_haystackStart[r] = m_haystack.size();
        for (int f : fields) {
            const QVariant &v = rs->cell(r, f);
            if (v.typeId() == QMetaType::QString)
                m_haystack += *static_cast<const QString *>(v.constData());
            else
                m_haystack += Recordset::valueText(v, ColumnType::Unknown);
            // The separator closes each field, so "ab" followed by "cd" does not match the key
            // "bc".
            m_haystack += kFieldSeparator;
        }
    }
    m_haystackStart[n] = m_haystack.size();
    // ASCII is lower-cased directly. QChar::toLower maps one unit to one unit, so the row offsets
    // stay valid.
    for (QChar &c : m_haystack) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            if (u >= u'A' && u <= u'Z')
                c = QChar(char16_t(u + 32));
        } else if (c.isUpper()) {
            c = c.toLower();
        }
    }
    m_haystackValid = true;
}

void RecordTableModel::sortOrder()
{
    const Recordset *rs = recordset();
    const int n = rs ? rs->recordCount() : 0;
    // With no usable sort column, the order is the recordset's own order.
    m_order.resize(n);
    std::iota(m_order.begin(), m_order.end(), 0);
    if (m_sortColumn < 0 || m_sortColumn >= m_columns.size() || m_fieldIndex[m_sortColumn] < 0)
        return;
    const int f = m_fieldIndex[m_sortColumn];
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    if (numericKind(m_kinds[m_sortColumn])) {
        std::vector<double> keys(n);
        for (int r = 0; r < n; ++r) {
            const QVariant &v = rs->cell(r, f);
            // Nulls become minus infinity, so they sort first in ascending order and last in
            // descending order.
            keys[r] = v.isNull() ? -std::numeric_limits<double>::infinity() : toNumber(v);
        }
        // A stable sort with swapped comparison keeps equal keys in recordset order in both
        // directions.
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            return descending ? keys[b] < keys[a] : keys[a] < keys[b];
        });
    } else {
        std::vector<QString> keys(n);
        // Text keys are the cells' texts, compared by QString's operator<.
        for (int r = 0; r < n; ++r)
            keys[r] = rs->cellText(r, f);
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            return descending ? keys[b] < keys[a] : keys[a] < keys[b];
        });
    }
}

void RecordTableModel::match()
{
    m_matched.clear();
    // An empty key passes every row in sort order.
    if (m_filterText.isEmpty()) {
        m_matched = m_order;
        return;
    }
    if (!m_haystackValid)
        buildHaystack();
    m_matched.reserve(m_order.size());
    const QStringView all(m_haystack);
    // Source rows beyond the rows the haystack covers never match.
    const int rows = int(m_haystackStart.size()) - 1;
    for (int r : m_order) {
        if (r < rows && all.sliced(m_haystackStart[r], m_haystackStart[r + 1] - m_haystackStart[r]).contains(m_filterText))
            m_matched.push_back(r);
    }
}

void RecordTableModel::computeSums()
{
    m_sums.assign(m_columns.size(), 0.0);
    // Columns without a sum keep the default quantity pattern and 0.
    m_sumPatterns.assign(m_columns.size(), m_quantitySum);
    const Recordset *rs = recordset();
    if (!rs)
        return;
    for (int i = 0; i < m_columns.size(); ++i) {
        const int f = m_fieldIndex[i];
        if (!m_columns[i].sum || f < 0)
            continue;
        double total = 0;
        int decimals = 0;
        const bool quantity = m_kinds[i] == ColumnKind::Quantity;
        // Only rows that pass the filter are summed.
        for (int r : m_matched) {
            const QVariant &v = rs->cell(r, f);
            total += toNumber(v);
            // For quantities, the largest decimals count among the non-null values sets the footer
            // pattern.
            if (quantity && !v.isNull())
                decimals = std::max(decimals, decimalsOf(v.typeId() == QMetaType::QString
                                                             ? v.toString()
                                                             : Recordset::valueText(v, ColumnType::Unknown)));
        }
        // In on-demand mode the given totals win, looked up by the lower-cased field. A missing
        // field gives 0.
        m_sums[i] = m_more ? m_totalSums.value(m_columns[i].field.toLower()) : total;
        if (quantity)
            m_sumPatterns[i] = NumberPattern(quantitySummaryPattern(decimals));
    }
}

void RecordTableModel::rebuild(bool resort)
{
    // The order is redone when asked, or when the recordset's row count no longer matches it.
    if (resort || m_order.size() != size_t(recordset() ? recordset()->recordCount() : 0))
        sortOrder();
    match();
    // Views start again with at most m_fetchStep rows.
    m_fetched = std::min(int(m_matched.size()), m_fetchStep);
    computeSums();
}

void RecordTableModel::sort(int column, Qt::SortOrder order)
{
    if (m_more)
        return; // the rows not read yet could not take their place
    beginResetModel();
    // The view column is mapped to its m_columns index; an out-of-range column turns sorting off.
    m_sortColumn = column >= 0 && column < int(m_visible.size()) ? m_visible[column] : -1;
    m_sortOrder = order;
    rebuild(true);
    endResetModel();
}

// ---------------------------------------------------------------- rows

int RecordTableModel::sourceRow(int viewRow) const
{
    if (viewRow < 0 || viewRow >= int(m_matched.size()))
        return -1;
    return m_matched[viewRow];
}

int RecordTableModel::viewRow(int sourceRow) const
{
    // This is a linear search over the matched rows.
    const auto it = std::find(m_matched.begin(), m_matched.end(), sourceRow);
    return it == m_matched.end() ? -1 : int(it - m_matched.begin());
}

void RecordTableModel::fetchUpTo(int viewRow)
{
    // Example: with 50 rows fetched and 120 matched, fetchUpTo(149) exposes rows 50 to 119.
    const int want = std::min(viewRow + 1, int(m_matched.size()));
    if (want <= m_fetched)
        return;
    beginInsertRows({}, m_fetched, want - 1);
    m_fetched = want;
    endInsertRows();
}

const QVariant *RecordTableModel::cell(int sourceRow, int column) const
{
    const Recordset *rs = recordset();
    if (!rs || column < 0 || column >= int(m_visible.size()))
        return nullptr;
    // column is a visible index, mapped through m_visible to its field.
    const int f = m_fieldIndex[m_visible[column]];
    // Guards against a source reopened with other rows before refresh() ran.
    if (f < 0 || f >= rs->fieldCount() || sourceRow < 0 || sourceRow >= rs->recordCount())
        return nullptr;
    return &rs->cell(sourceRow, f);
}

QVariant RecordTableModel::value(int viewRow, int column) const
{
    const QVariant *v = cell(sourceRow(viewRow), column);
    return v ? *v : QVariant();
}

QString RecordTableModel::cellText(int sourceRow, int column) const
{
    const QVariant *v = cell(sourceRow, column);
    if (!v || v->isNull())
        return QString();
    // Check cells have no text; amount cells use the amount cell pattern.
    switch (kindOf(column)) {
    case ColumnKind::Amount:
        return m_amountCell.format(toNumber(*v));
    case ColumnKind::Check:
        return QString();
    default:
        return v->typeId() == QMetaType::QString ? v->toString() : Recordset::valueText(*v, ColumnType::Unknown);
    }
}

QString RecordTableModel::displayText(int viewRow, int column) const
{
    return cellText(sourceRow(viewRow), column);
}

void RecordTableModel::rowChanged(int sourceRow)
{
    // The haystack and the sums are refreshed, but m_matched is not, so the row stays in or out of
    // the filter until the next rebuild.
    m_haystackValid = false;
    computeSums();
    const int row = viewRow(sourceRow);
    // Views hear about the row only if it has been fetched.
    if (row >= 0 && row < m_fetched)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit summariesChanged();
}

// ---------------------------------------------------------------- footer

bool RecordTableModel::hasSum(int column) const
{
    return column >= 0 && column < int(m_visible.size()) && m_columns[m_visible[column]].sum;
}

double RecordTableModel::sum(int column) const
{
    return hasSum(column) ? m_sums[m_visible[column]] : 0.0;
}

QString RecordTableModel::summaryText(int column) const
{
    if (!hasSum(column))
        return QString();
    // Quantity sums use the column's own decimals pattern; every other sum uses the amount summary
    // pattern.
    const NumberPattern &p = kindOf(column) == ColumnKind::Quantity ? m_sumPatterns[m_visible[column]] : m_amountSum;
    return p.format(sum(column));
}

QString RecordTableModel::countText() const
{
    return QStringLiteral("记录数：") + QString::number(totalRowCount());
}

qint64 RecordTableModel::totalRowCount() const
{
    // The given total counts rows not yet read, but only while nothing is filtered; otherwise the
    // matched rows are counted.
    return m_more && m_filterText.isEmpty() ? m_totalCount : qint64(m_matched.size());
}

// ---------------------------------------------------------------- model interface

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    // Views see only the fetched rows, not every matched row.
    return parent.isValid() ? 0 : m_fetched;
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

CellStyle RecordTableModel::styleOf(int sourceRow, int column) const
{
    CellStyle style;
    const Recordset *rs = recordset();
    if (m_rule && rs && sourceRow >= 0 && sourceRow < rs->recordCount()) {
        const QString text = cellText(sourceRow, column);
        // The rule runs once per style role, for each cell a view asks about.
        m_rule(CellInfo{*rs, sourceRow, visibleColumn(column).field, text}, style);
    }
    return style;
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_fetched)
        return {};
    const int src = sourceRow(index.row());
    const int column = index.column();
    const ColumnKind kind = kindOf(column);
    switch (role) {
    case Qt::DisplayRole:
        // Check cells show a check box through CheckStateRole instead of text.
        return kind == ColumnKind::Check ? QVariant() : QVariant(cellText(src, column));
    case Qt::CheckStateRole:
        if (kind != ColumnKind::Check)
            return {};
        {
            const QVariant *v = cell(src, column);
            // Any non-zero value is checked; a null value counts as 0.
            return (v && toNumber(*v) != 0) ? Qt::Checked : Qt::Unchecked;
        }
    case Qt::TextAlignmentRole:
        if (kind == ColumnKind::Check)
            return int(Qt::AlignCenter);
        if (kind == ColumnKind::Number || kind == ColumnKind::Amount || kind == ColumnKind::Quantity)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole: {
        const QColor c = styleOf(src, column).foreground;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::BackgroundRole: {
        const QColor c = styleOf(src, column).background;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::ToolTipRole: {
        const QString tip = styleOf(src, column).toolTip;
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::FontRole:
        if (styleOf(src, column).bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    // UserRole gives the raw cell value.
    case Qt::UserRole: {
        const QVariant *v = cell(src, column);
        return v ? *v : QVariant();
    }
    default:
        return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(m_visible.size()))
        return visibleColumn(section).caption;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (kindOf(index.column()) == ColumnKind::Check && m_checkEditable)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool RecordTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || !m_checkEditable
        || kindOf(index.column()) != ColumnKind::Check)
        return false;
    // Nothing is stored here. The toggle is only reported with its source row and field, yet the
    // call returns true.
    const bool checked = value.toInt() == Qt::Checked;
    emit checkToggled(sourceRow(index.row()), visibleColumn(index.column()).field, checked);
    return true;
}

bool RecordTableModel::canFetchMore(const QModelIndex &parent) const
{
    if (parent.isValid())
        return false;
    // More is available while fetched rows trail the matched rows, or while the on-demand source
    // says it has more.
    return m_fetched < int(m_matched.size()) || (m_more && m_hasMore && m_hasMore());
}

void RecordTableModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid())
        return;
    if (m_fetched < int(m_matched.size())) {
        fetchUpTo(m_fetched + m_fetchStep - 1);
    } else if (m_more && !m_asked && m_hasMore && m_hasMore()) {
        m_asked = true; // they come through rowsAppended()
        m_more();
    }
}

} // namespace jxc
