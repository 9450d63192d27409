#pragma once

#include <QString>
#include <vector>

namespace jxc {

class Database;

namespace schema {

struct ColumnSpec {
    const char *name;
    const char *type; // as written in a Jet create table
};

struct TableSpec {
    const char *name;
    bool primaryKey; // declares "Constraint StatePrimary Primary key ([id])"
    std::vector<ColumnSpec> columns;
};

// The 42 tables the rebuild routines create, in the order of their layouts.
const std::vector<TableSpec> &tableSpecs();
const TableSpec *findTable(const QString &name);

// "create table [T+S] ([id] Counter ,[c] type null ,... Constraint StatePrimary Primary key ([id]))"
QString createTableSql(const TableSpec &t, const QString &suffix);

// The table routine of one table: drop it if present, create it, add its indexes and seed rows.
void tableRoutine(const QString &table, const QString &suffix = {});

void rebuildAllTables();
void rebuildBusinessTables();
void rebuildKeepGoods();

// Tables no rebuild touches; made when missing.
void createExtraTables();

// The registry of account sets (table jxc_xtzt) with the built-in set.
void createRegistry(Database &registry);

// The full content of a new default account set: every table, then the extra ones.
void initAccountSet();

} // namespace schema
} // namespace jxc
