#pragma once

#include "ui/cell_style.h"
#include "ui/grid_column.h"
#include "ui/number_pattern.h"

#include <QAbstractTableModel>
#include <QHash>
#include <functional>
#include <QStringList>
#include <memory>
#include <vector>

namespace jxc {

class Query;
class Recordset;

// A read-only table model over the rows of a Recordset, or of a shared query's open rows.
// It never copies the rows: it keeps a vector of row numbers that pass the "contains"
// filter, in the current sort order, and hands them to the view in steps (fetchMore), so
// 100,000 rows open, filter and sort quickly. Filtering compares with one lower-case text
// per row, built on first use from the filter fields.
class RecordTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RecordTableModel(QObject *parent = nullptr);
    ~RecordTableModel() override;

    // ---- the rows shown; call refresh() after the source was reopened
    void setQuery(Query *query);          // a shared query; closed means no rows
    void setRecordset(Recordset *rs);     // not owned; must outlive the model or be replaced
    void setRecordset(Recordset &&rs);    // owned
    void clearSource();
    // Rows read on demand: the Recordset grows at its end (rowsAppended) after more() was
    // asked for them, while hasMore() holds. The count and sums shown are the engine's,
    // over every row of the statement, not over the rows read. No sort: the statement's
    // order stands.
    void setOnDemand(Recordset *rs, std::function<bool()> hasMore, std::function<void()> more, qint64 count,
                     const QHash<QString, double> &sums);
    bool isOnDemand() const { return bool(m_more); }
    void rowsAppended();
    Recordset *recordset() const;         // nullptr when there are no rows to show
    void refresh();

    // ---- columns; with none set every field is shown under its own name
    void setColumns(const GridColumns &columns);
    const GridColumns &columns() const { return m_columns; }
    void setColumnVisible(const QString &field, bool visible);
    int visibleColumnCount() const { return int(m_visible.size()); }
    const GridColumn &visibleColumn(int column) const;
    int visibleColumnOf(const QString &field) const; // -1 when not shown
    ColumnKind kindOf(int column) const;               // never Auto

    // ---- in-memory filter: rows whose text contains the key in any filter field
    // (no filter fields: the shown columns). Case is ignored; an empty key shows all.
    void setFilterFields(const QStringList &fields);
    const QStringList &filterFields() const { return m_filterFields; }
    void setFilterText(const QString &text);
    const QString &filterText() const { return m_filterText; }

    void setCellRule(CellRule rule) { m_rule = std::move(rule); }
    void setCheckEditable(bool editable) { m_checkEditable = editable; }
    void setFetchStep(int rows) { m_fetchStep = rows > 0 ? rows : 1; }
    int fetchStep() const { return m_fetchStep; }

    // ---- rows passing the filter (fetched by the view or not)
    int matchedRowCount() const { return int(m_matched.size()); }
    const std::vector<int> &matchedSourceRows() const { return m_matched; }
    int sourceRow(int viewRow) const; // -1 when out of range
    int viewRow(int sourceRow) const; // -1 when filtered out
    void fetchUpTo(int viewRow);      // makes the view know rows up to this one

    QVariant value(int viewRow, int column) const; // raw field value
    QString displayText(int viewRow, int column) const;
    QString cellText(int sourceRow, int column) const;
    void rowChanged(int sourceRow); // repaints a row after the window edited its record

    // ---- footer
    bool hasSum(int column) const;
    double sum(int column) const;            // over the matched rows
    QString summaryText(int column) const;   // formatted sum, "" for columns without one
    QString countText() const;               // "记录数：" + totalRowCount()
    // Rows the footer counts: those matched, or the statement's whole count when read on demand.
    qint64 totalRowCount() const;

    // ---- QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    void sort(int column, Qt::SortOrder order) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    void summariesChanged();
    void checkToggled(int sourceRow, const QString &field, bool checked);

private:
    const QVariant *cell(int sourceRow, int column) const;
    void resolveColumns();
    void buildHaystack();
    void sortOrder();
    void match();
    void computeSums();
    void rebuild(bool resort);
    CellStyle styleOf(int sourceRow, int column) const;

    Query *m_query = nullptr;
    Recordset *m_external = nullptr;
    std::unique_ptr<Recordset> m_owned;

    GridColumns m_columns;
    bool m_autoColumns = true;
    std::vector<int> m_visible;     // index into m_columns per shown column
    std::vector<int> m_fieldIndex;  // Recordset field per entry of m_columns, -1 missing
    std::vector<ColumnKind> m_kinds; // resolved kind per entry of m_columns

    QStringList m_filterFields;
    QString m_filterText; // lower case, trimmed
    QString m_haystack;                    // every row's filter text, one after the other
    std::vector<qsizetype> m_haystackStart; // where each row's text starts; one more at the end
    bool m_haystackValid = false;

    std::vector<int> m_order;   // every source row in sort order
    std::vector<int> m_matched; // the rows of m_order passing the filter
    int m_fetched = 0;
    int m_fetchStep = 256;
    int m_sortColumn = -1;      // index into m_columns
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;

    std::function<bool()> m_hasMore; // rows read on demand
    std::function<void()> m_more;
    bool m_asked = false; // more rows asked for, not yet come
    qint64 m_totalCount = 0;
    QHash<QString, double> m_totalSums; // by lower-case field

    std::vector<double> m_sums; // per entry of m_columns
    std::vector<NumberPattern> m_sumPatterns; // quantity footers: the decimals their rows show
    CellRule m_rule;
    bool m_checkEditable = false;
    NumberPattern m_amountCell, m_amountSum, m_quantitySum;
};

} // namespace jxc
