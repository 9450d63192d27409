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

// An index of the books. Unique ones stand where two workstations could otherwise write the
// same value at once; text columns compare without ASCII case on both engines (NOCASE on
// SQLite, citext on PostgreSQL), so their unique indexes do too.
struct IndexSpec {
    const char *table;
    const char *columns;
    bool unique = false;
    const char *where = nullptr; // a partial index: only rows meeting this (plain SQL of both engines)
    const char *name = nullptr;  // default "ix_" + table + "_" + columns joined by "_"
    int since = 1;               // the schema version that brought it in this form
};

// The indexes of a fresh set (the table routines make them with their tables), and of the
// registry.
const std::vector<IndexSpec> &indexSpecs();
const std::vector<IndexSpec> &registryIndexSpecs();
QString indexName(const IndexSpec &ix, const QString &suffix = {});
// The statement that makes the index (for a table copy named table + suffix).
QString createIndexSql(const IndexSpec &ix, const QString &suffix = {});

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

// The external numbers of imported documents (jxc_importdoc): an external number and kind
// name one document, once; made with its index when missing.
void createImportTable(Database &db);

// The registry of account sets (table jxc_xtzt) with the built-in set, at the newest version.
void createRegistry(Database &registry);

// The full content of a new default account set: every table, then the extra ones; the set
// records the newest schema version.
void initAccountSet();

} // namespace schema
} // namespace jxc
