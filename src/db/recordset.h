#pragma once

#include "db/schema_info.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace jxc {

class Database;

struct FieldInfo {
    QString name;        // result column name
    QString table;       // table the column comes from, empty for expressions
    QString origin;      // column name in that table
    ColumnType type = ColumnType::Unknown;
};

// A result set read into memory (a static snapshot), with a current row, that can be
// edited in place: append / edit, set fields, post; or remove. Changes are written back
// to the table each changed column comes from, by that table's id.
class Recordset
{
public:
    Recordset() = default;
    Recordset(Database *db, std::vector<FieldInfo> fields, std::vector<std::vector<QVariant>> rows);

    // ---- shape
    int fieldCount() const { return int(m_fields.size()); }
    const FieldInfo &field(int i) const { return m_fields[i]; }
    const std::vector<FieldInfo> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // -1 when absent
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // ---- navigation
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int row() const { return m_row; }
    bool eof() const { return m_row >= int(m_rows.size()); }
    bool bof() const { return m_row < 0 || m_rows.empty(); }
    void first() { m_row = 0; }
    void last() { m_row = int(m_rows.size()) - 1; }
    void next() { if (m_row < int(m_rows.size())) ++m_row; }
    void prior() { if (m_row >= 0) --m_row; }
    void moveTo(int row) { m_row = row; }
    // Moves to the first row whose field equals the value (text comparison ignores case).
    bool locate(const QString &fieldName, const QVariant &value);

    // ---- values of the current row (the edit buffer while editing)
    QVariant value(const QString &name) const;
    QVariant value(int col) const;
    QString text(const QString &name) const;  // "" for null, numbers as numberText, bits "True"/"False"
    double number(const QString &name) const; // 0 for null or text that is no number
    qint64 integer(const QString &name) const;
    bool isNull(const QString &name) const { return value(name).isNull(); }

    // Any row, for grids.
    const QVariant &cell(int row, int col) const { return m_rows[row][col]; }
    QString cellText(int row, int col) const;
    static QString valueText(const QVariant &v, ColumnType type);

    // Rows read later from the same statement, added at the end (grids that read on demand).
    void appendRow(std::vector<QVariant> &&row) { m_rows.push_back(std::move(row)); }

    // ---- editing
    void append();
    void edit();
    void setValue(const QString &name, const QVariant &value);
    void post();
    void cancel();
    void remove();
    bool isEditing() const { return m_state != State::Browse; }

private:
    enum class State { Browse, Edit, Insert };
    int requireField(const QString &name) const;
    void requireRow() const;
    QString idField(const QString &table) const; // field holding that table's id

    Database *m_db = nullptr;
    std::vector<FieldInfo> m_fields;
    QHash<QString, int> m_index;
    std::vector<std::vector<QVariant>> m_rows;
    int m_row = 0;
    State m_state = State::Browse;
    std::vector<QVariant> m_buffer;
    std::vector<bool> m_changed;
};

} // namespace jxc
