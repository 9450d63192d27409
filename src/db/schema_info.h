#pragma once

#include <QString>
#include <QStringList>

namespace jxc {

// Storage kinds the dialect layer cares about.
enum class ColumnType { Unknown, Counter, Integer, Money, Bit, Text, Real };

// What the translator needs to know of the tables of a database.
class SchemaInfo
{
public:
    virtual ~SchemaInfo() = default;
    virtual bool hasTable(const QString &table) const = 0;
    // Unknown when the table or the column does not exist.
    virtual ColumnType columnType(const QString &table, const QString &column) const = 0;
    virtual QStringList columns(const QString &table) const = 0;
    // Most characters a text column holds; 0 when it has no limit (or is no text column).
    virtual int columnLength(const QString &, const QString &) const { return 0; }
};

} // namespace jxc
