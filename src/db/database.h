#pragma once

#include "db/jet_translator.h"
#include "db/recordset.h"
#include "db/schema_info.h"
#include "db/sql_error.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace jxc {

struct ServerSettings;
class PgConnection;

// One SQLCipher connection. Statements are written in the Jet dialect and translated on
// the way in; values may be bound to "?" parameters.
class Database : public SchemaInfo
{
public:
    enum class OpenMode { Existing, Create };

    Database();
    ~Database() override;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an encrypted file. Existing refuses a missing file; Create refuses an existing one.
    void open(const QString &path, const QString &key, OpenMode mode = OpenMode::Existing);
    // Makes a new file at `path` by running `build` on it under a temporary name beside it,
    // renamed into place only when complete; then opens it. An interrupted creation never
    // leaves a half-made file under the real name.
    void createAtomically(const QString &path, const QString &key, const std::function<void()> &build);
    void openMemory(); // unencrypted, in memory (spreadsheets, tests)
    // Opens database `name` on a PostgreSQL server. Create makes it first and refuses an
    // existing one; Existing refuses a missing one.
    void openServer(const ServerSettings &server, const QString &name, OpenMode mode = OpenMode::Existing);
    bool onServer() const { return m_pg != nullptr; }
    PgConnection *server() const { return m_pg.get(); }
    // How long a statement waits for another program's write to end before it reports the
    // set as locked.
    void setBusyTimeout(int ms);
    // Told each time the connection waits for another program (tests wait for this state).
    void setBusyObserver(std::function<void()> f) { m_onBusyWait = std::move(f); }
    void close();
    bool isOpen() const { return m_db != nullptr || m_pg != nullptr; }
    QString path() const { return m_path; }

    // Runs a select and reads all rows.
    Recordset query(const QString &jet, const QVariantList &params = {});
    // Runs a select and hands each row to `onRow` as the engine yields it, the fields to
    // `onFields` first; the result is never held whole. The row's values are valid during the
    // call only (the same buffer takes the next row). The callbacks run no statements of their
    // own on this connection: a server's connection is busy with the result until its end.
    void forEachRow(const QString &jet, const QVariantList &params,
                    const std::function<void(const std::vector<FieldInfo> &)> &onFields,
                    const std::function<void(const std::vector<QVariant> &)> &onRow);
    // As forEachRow, but only the columns `pick` chooses from the fields are read, handed
    // on in its order (-1: a null value): a report printing a few of many selected columns
    // converts only those.
    void forEachRowOf(const QString &jet, const QVariantList &params,
                      const std::function<std::vector<int>(const std::vector<FieldInfo> &)> &pick,
                      const std::function<void(const std::vector<QVariant> &)> &onRow);
    // Runs a select and hands each row to `row` as the engine yields it, holding none of
    // them; `row` returns false to stop early. `shape` hears the fields before the first row.
    // On the server the rows come through a cursor, a batch at a time.
    void queryEach(const QString &jet, const QVariantList &params,
                   const std::function<void(const std::vector<FieldInfo> &)> &shape,
                   const std::function<bool(std::vector<QVariant> &&)> &row);
    // Stops the statement this connection runs, from any thread: it fails as interrupted.
    // Nothing happens when none runs.
    void interrupt();
    // Runs any other statement; returns the number of rows changed.
    int execute(const QString &jet, const QVariantList &params = {});
    // Sets `columns` of many rows of `table`, each row's values followed by its id. On the
    // server one statement for them all (the values travel as one array per column), so the
    // round trips do not grow with the rows; on a file, and for a few rows on the server, the
    // prepared update, row by row.
    // Returns the number of rows changed.
    int updateRows(const QString &table, const QStringList &columns, const std::vector<QVariantList> &rows);
    static constexpr size_t kRowsUpdatedOneByOne = 4; // up to this many, one statement a row
    // Inserts one row of `table` (the named columns, the key taking its automatic value when
    // not named) and returns the row as the table holds it (key, four-decimal money, yes/no).
    // On the server one round trip (the row comes back with the insert); on a file the insert
    // and the row read again by its key.
    Recordset insertRow(const QString &table, const QStringList &columns, const QVariantList &values);
    // Plain SQLite text, not translated (tests, benchmarks, pragmas).
    void executeNative(const QString &sql);
    qint64 lastInsertId() const;
    // Moves everything of the write-ahead log into the file, so a byte copy is complete.
    void checkpoint();
    // Copies what the log holds into the file without waiting; for idle moments. The log
    // is checkpointed automatically only when it grows large, so a long write (an audit
    // re-running tens of thousands of ledger rows) does not pay for it in its own commit.
    void checkpointPassive();
    // Runs after each outermost commit (the program schedules its idle checkpoint there).
    void setAfterCommit(std::function<void()> f) { m_afterCommit = std::move(f); }

    jet::Translator &translator() { return *m_translator; }
    sqlite3 *handle() const { return m_db; }

    // Transactions nest: the outermost begin starts one, inner ones are savepoints.
    void begin();
    // Reads that must agree with one another, until commit() or rollback(): on a file one
    // read transaction (no write lock), on the server a repeatable-read one that writes
    // nothing. Inside an open transaction a savepoint, as begin().
    void beginSnapshot();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }
    // Makes writers of the same keys ("g:" + goods code, "kh:" + customer, ...) wait for one
    // another until the outermost transaction ends; the keys are taken in sorted order, so
    // two operations never wait for each other. Other workstations write the same books
    // only on a server: a file's write transaction already holds the whole set.
    void lockKeys(QStringList keys);

    // Test seam: the n-th statement from now (1 = the next one, transaction statements
    // included) fails as the engine would refuse it; 0 turns it off. faultFired tells
    // whether it did.
    void failStatement(int n);
    bool faultFired() const { return m_faultFired; }

    // Called after anything changed the tables: translations and statements are rebuilt.
    void schemaChanged();

    // SchemaInfo
    bool hasTable(const QString &table) const override;
    ColumnType columnType(const QString &table, const QString &column) const override;
    QStringList columns(const QString &table) const override;
    int columnLength(const QString &table, const QString &column) const override;

private:
    struct TableInfo {
        bool exists = false;
        QStringList columns;
        QHash<QString, ColumnType> types; // lower-case column name
        QHash<QString, int> lengths;      // lower-case column name: most characters of a text column
    };
    const TableInfo &tableInfo(const QString &table) const;

    struct Prepared;
    jet::TranslatedStatement translate(const QString &jet, const QVariantList &params);
    // `returning`: the statement is an insert whose rows come back (RETURNING *).
    int runOnServer(const QString &jet, const QVariantList &params, std::vector<FieldInfo> *fields,
                    std::vector<std::vector<QVariant>> *rows, bool returning = false);
    void moveCounterOn(const QString &target);
    bool columnsOnServerEmpty();
    Prepared prepare(const QString &jet, const QVariantList &params);
    void stepPicked(const QString &jet, const QVariantList &params,
                    const std::function<std::vector<int>(const std::vector<FieldInfo> &)> &pick,
                    const std::function<void(const std::vector<QVariant> &)> &onRow);
    sqlite3_stmt *acquire(const QByteArray &sql, const QString &jet);
    void release(sqlite3_stmt *stmt, const QByteArray &sql);
    void finalizeIdle();
    [[noreturn]] void raise(const QString &jet, const QString &target) const;
    SqlError engineError(int rc, const QString &jet, const QString &target) const;
    void countStatement(const QString &sql);
    void registerFunctions();
    static int busyWait(void *self, int count);
    void installBusyWait(sqlite3 *db);

    sqlite3 *m_db = nullptr;
    QString m_path;
    std::unique_ptr<jet::Translator> m_translator;
    QHash<QByteArray, sqlite3_stmt *> m_idle;
    sqlite3_stmt *m_spare = nullptr; // the last statement released, before it joins m_idle
    QByteArray m_spareSql;
    mutable QHash<QString, TableInfo> m_tables;
    int m_depth = 0;
    int m_busyTimeoutMs = 5000;
    int m_failAt = 0;
    bool m_faultFired = false;
    std::function<void()> m_afterCommit;
    std::function<void()> m_onBusyWait;
    std::unique_ptr<PgConnection> m_pg;
};

// Runs `op` as one unit, again from the start when it lost a race with another workstation
// (Cause::Conflict), at most `attempts` times; inside an open transaction only once, since
// the enclosing unit must start again instead.
void retryOnConflict(Database &db, const std::function<void()> &op, int attempts = 5);

// Runs a block as one unit: commits when told, rolls back when left without commit.
class Transaction
{
public:
    // Nested: inside an open transaction a savepoint, so a caller may catch the error and go
    // on. Join: inside an open transaction nothing of its own; an error must then end the
    // enclosing transaction (it spares the savepoint journal, which doubles the page writes
    // of the ledger re-runs inside an audit).
    enum class Mode { Nested, Join };
    explicit Transaction(Database &db, Mode mode = Mode::Nested);
    ~Transaction();
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

ColumnType columnTypeFromDecl(const char *decl);

} // namespace jxc
