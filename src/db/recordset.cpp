/*
 * Implements an in-memory result set with a current row and a separate edit buffer. Reads go
 * through value(), which answers from the buffer while in Edit or Insert state and from the stored
 * row otherwise; text, number and integer all build on it. append or edit fill the buffer,
 * setValue marks columns as changed, and post writes them back through the Database with one
 * statement per source table. After writing, post copies what the table now holds into the row.
 * cancel drops the buffer, and remove deletes the current row by its id.
 */
#include "db/recordset.h"

#include "db/database.h"
#include "db/number_text.h"

#include <QSet>

namespace jxc {

Recordset::Recordset(Database *db, std::vector<FieldInfo> fields, std::vector<std::vector<QVariant>> rows)
    : m_db(db)
    , m_fields(std::move(fields))
    , m_rows(std::move(rows))
{
    // Keys are lower-cased here and in fieldIndex, so every lookup by name ignores case.
    for (int i = int(m_fields.size()) - 1; i >= 0; --i)
        m_index.insert(m_fields[i].name.toLower(), i); // the first of equal names wins
}

int Recordset::fieldIndex(const QString &name) const
{
    return m_index.value(name.toLower(), -1);
}

int Recordset::requireField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw SqlError(QStringLiteral("没有找到字段 %1").arg(name));
    return i;
}

void Recordset::requireRow() const
{
    if (m_row < 0 || m_row >= int(m_rows.size()))
        throw SqlError(QStringLiteral("没有当前记录"));
}

bool Recordset::locate(const QString &fieldName, const QVariant &value)
{
    const int c = requireField(fieldName);
    // Both sides go through valueText, so a cell matches when its text form equals the wanted one
    // ignoring case, whatever the variant types; on no match the current row stays where it was.
    const QString want = valueText(value, ColumnType::Unknown);
    for (int r = 0; r < int(m_rows.size()); ++r) {
        if (valueText(m_rows[r][c], m_fields[c].type).compare(want, Qt::CaseInsensitive) == 0) {
            m_row = r;
            return true;
        }
    }
    return false;
}

QVariant Recordset::value(int col) const
{
    // While editing or inserting the buffer answers, so callers see values set but not yet posted;
    // a current row before the first or past the last gives a null variant.
    if (m_state != State::Browse)
        return m_buffer[col];
    if (m_row < 0 || m_row >= int(m_rows.size()))
        return {};
    return m_rows[m_row][col];
}

QVariant Recordset::value(const QString &name) const
{
    return value(requireField(name));
}

// Null and invalid values give empty text, integers and doubles go through numberText, bools
// become True/False, and anything else uses toString.
QString Recordset::valueText(const QVariant &v, ColumnType)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::LongLong:
    case QMetaType::Int:
        return numberText(qint64(v.toLongLong()));
    case QMetaType::Double:
        return numberText(v.toDouble());
    default:
        return v.toString();
    }
}

QString Recordset::text(const QString &name) const
{
    const int c = requireField(name);
    return valueText(value(c), m_fields[c].type);
}

QString Recordset::cellText(int row, int col) const
{
    return valueText(m_rows[row][col], m_fields[col].type);
}

double Recordset::number(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return 0;
    // Text is trimmed and parsed; text that is no number parses to 0.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toDouble();
    return v.toDouble();
}

qint64 Recordset::integer(const QString &name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return 0;
    // Only qint64 and bool convert directly; everything else goes through number and is rounded
    // half-even, so 2.5 gives 2 and 3.5 gives 4.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool)
        return v.toLongLong();
    return qint64(roundDecimal(number(name), 0, RoundMode::HalfEven));
}

void Recordset::append()
{
    // An unfinished edit or insert is posted first, so its changes are written before the buffer
    // is reset.
    if (m_state != State::Browse)
        post();
    m_state = State::Insert;
    m_buffer.assign(m_fields.size(), QVariant());
    m_changed.assign(m_fields.size(), false);
}

void Recordset::edit()
{
    // A second edit keeps the current buffer and its change marks.
    if (m_state != State::Browse)
        return;
    requireRow();
    m_state = State::Edit;
    m_buffer = m_rows[m_row];
    m_changed.assign(m_fields.size(), false);
}

void Recordset::setValue(const QString &name, const QVariant &value)
{
    const int c = requireField(name);
    // Setting a field while browsing starts an edit, which throws when there is no current row.
    if (m_state == State::Browse)
        edit();
    m_buffer[c] = value;
    m_changed[c] = true;
}

void Recordset::cancel()
{
    m_state = State::Browse;
    m_buffer.clear();
    m_changed.clear();
}

QString Recordset::idField(const QString &table) const
{
    for (const FieldInfo &f : m_fields)
        if (f.table.compare(table, Qt::CaseInsensitive) == 0 && f.origin.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            return f.name;
    return {};
}

static QString bracket(const QString &n)
{
    return u'[' + n + u']';
}

void Recordset::post()
{
    if (m_state == State::Browse)
        return;
    if (!m_db)
        throw SqlError(QStringLiteral("记录集不能修改"));

    // Group the changed columns by the table they come from.
    QStringList tables;
    for (size_t c = 0; c < m_fields.size(); ++c) {
        if (!m_changed[c])
            continue;
        // Columns with no source table are expressions and cannot be written back.
        if (m_fields[c].table.isEmpty())
            throw SqlError(QStringLiteral("字段 %1 是计算出来的, 不能修改").arg(m_fields[c].name));
        if (!tables.contains(m_fields[c].table, Qt::CaseInsensitive))
            tables << m_fields[c].table;
    }
    // An insert with nothing changed still goes to the table of the first table-backed column,
    // adding a row of defaults.
    if (m_state == State::Insert && tables.isEmpty()) {
        for (const FieldInfo &f : m_fields)
            if (!f.table.isEmpty()) {
                tables << f.table;
                break;
            }
    }
    // An insert needs exactly one target table, while an edit updates each source table
    // separately.
    if (m_state == State::Insert && tables.size() > 1)
        throw SqlError(QStringLiteral("新记录的字段来自多个表, 不能保存"));

    for (const QString &table : std::as_const(tables)) {
        QStringList cols;
        QVariantList params;
        for (size_t c = 0; c < m_fields.size(); ++c) {
            if (m_changed[c] && m_fields[c].table.compare(table, Qt::CaseInsensitive) == 0) {
                cols << m_fields[c].origin;
                params << m_buffer[c];
            }
        }
        Recordset stored;
        if (m_state == State::Insert) {
            stored = m_db->insertRow(table, cols, params);
        } else {
            const QString idName = idField(table);
            if (idName.isEmpty())
                throw SqlError(QStringLiteral("表 %1 的记录没有 id 字段, 不能修改").arg(table));
            // The id is read from the buffer, so the select must include that table's id column.
            const qint64 id = m_buffer[fieldIndex(idName)].toLongLong();
            QStringList sets;
            for (const QString &c : cols)
                sets << bracket(c) + QStringLiteral("=?");
            params << id;
            m_db->execute(QStringLiteral("update ") + bracket(table) + QStringLiteral(" set ") + sets.join(u',')
                              + QStringLiteral(" where [id]=?"),
                          params);
            // Read back what the table holds now (four-decimal money, yes/no).
            stored = m_db->query(QStringLiteral("select * from ") + bracket(table) + QStringLiteral(" where [id]=?"), {id});
        }
        // Stored values are matched by origin name, so the table's own forms of the values replace
        // the ones that were set.
        if (!stored.isEmpty()) {
            for (size_t c = 0; c < m_fields.size(); ++c) {
                if (m_fields[c].table.compare(table, Qt::CaseInsensitive) != 0)
                    continue;
                const int sc = stored.fieldIndex(m_fields[c].origin);
                if (sc >= 0)
                    m_buffer[c] = stored.cell(0, sc);
            }
        }
    }
    // A new row is appended and becomes current; an edited row is replaced in place; cancel then
    // returns to browsing.
    if (m_state == State::Insert) {
        m_rows.push_back(m_buffer);
        m_row = int(m_rows.size()) - 1;
    } else {
        m_rows[m_row] = m_buffer;
    }
    cancel();
}

void Recordset::remove()
{
    // Removing while inserting only discards the unsaved row; nothing reaches the table.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is discarded, not posted, before the delete.
    cancel();
    requireRow();
    if (!m_db)
        throw SqlError(QStringLiteral("记录集不能修改"));
    // The row goes from the table of the first column (the main table of a join).
    QString table;
    for (const FieldInfo &f : m_fields)
        if (!f.table.isEmpty()) {
            table = f.table;
            break;
        }
    const QString idName = table.isEmpty() ? QString() : idField(table);
    if (idName.isEmpty())
        throw SqlError(QStringLiteral("记录没有 id 字段, 不能删除"));
    const QVariant id = m_rows[m_row][fieldIndex(idName)];
    m_db->execute(QStringLiteral("delete from ") + bracket(table) + QStringLiteral(" where [id]=?"), {id});
    m_rows.erase(m_rows.begin() + m_row);
    // Deleting the last row moves to the new last one; deleting the only row leaves the position
    // at 0, which then reads as eof.
    if (m_row >= int(m_rows.size()) && m_row > 0)
        m_row = int(m_rows.size()) - 1;
}

} // namespace jxc
