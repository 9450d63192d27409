#pragma once

#include "db/app_settings.h"
#include "db/recordset.h"
#include "db/sql_error.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <functional>
#include <vector>

struct pg_conn;
struct pg_cancel;

namespace jxc {

// One libpq connection to an account set held by a PostgreSQL server. Statements arrive
// already translated; parameters are sent untyped as text, so the server infers each type
// from its place, and results are read back in the forms the SQLite connection gives
// (bit as bool, money as a number, text as text).
class PgConnection
{
public:
    // Connects to database `name`; with `create` makes it first (refusing an existing one).
    PgConnection(const ServerSettings &server, const QString &name, bool create);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    const ServerSettings &settings() const { return m_server; }
    const QString &databaseName() const { return m_name; }

    // Runs one translated statement. Rows and their fields are filled for a statement that
    // returns rows (when asked for); returns the number of rows changed. `utility`
    // statements (create, drop, create table as) cannot be prepared with parameters: their
    // values are written into the text as quoted literals.
    // The first `typed` parameters are literals of the statement's own text: they are sent
    // with the type such a literal has (whole numbers integer or bigint, others numeric), as the
    // server could not tell "-$1" apart otherwise.
    int run(const QByteArray &sql, const QVariantList &params, bool utility, std::vector<FieldInfo> *fields,
            std::vector<std::vector<QVariant>> *rows, const QString &jet, int typed = 0);
    // Runs one translated select and hands its rows to `onRow` one at a time as the server
    // sends them (the fields first, once); the result is never held whole. A row's values
    // are valid during the call. The fields carry no table or origin (nothing is written back).
    void stream(const QByteArray &sql, const QVariantList &params, const QString &jet, int typed,
                const std::function<void(const std::vector<FieldInfo> &)> &onFields,
                const std::function<void(const std::vector<QVariant> &)> &onRow);
    // Sets `columns` of many rows of `table` found by their ids, in one statement: each
    // column's values as one array of the server type `types` names. Each row holds its
    // values, then its id.
    int updateRows(const QByteArray &table, const QList<QByteArray> &columns, const QList<QByteArray> &types,
                   const std::vector<QVariantList> &rows, const QString &jet);
    // Plain text, several statements allowed, no parameters.
    void exec(const QByteArray &sql, const QString &jet = {});
    qint64 lastInsertId();
    // Asks the server to stop the statement running on this connection; safe from any thread.
    void cancel();
    // Drops the prepared statements (after the tables changed).
    void forgetPrepared();

    struct Column {
        QString name;
        ColumnType type = ColumnType::Unknown;
        bool identity = false;
    };
    // Columns of a table in their order; empty when there is no such table.
    std::vector<Column> tableColumns(const QString &table);

    // The databases of this installation on the server (names with the prefix).
    static QStringList databases(const ServerSettings &server);
    static bool exists(const ServerSettings &server, const QString &name);
    // Drops the database, ending other sessions on it first.
    static void drop(const ServerSettings &server, const QString &name);
    // Drops the database unless a session is connected to it (the server refuses then).
    // Whether it is gone.
    static bool dropUnused(const ServerSettings &server, const QString &name);
    // A bare session on the database (nothing installed in it) for as long as the handle
    // lives: dropUnused leaves the database alone meanwhile.
    static std::shared_ptr<void> hold(const ServerSettings &server, const QString &name);
    // Sessions connected to the database now.
    static int sessions(const ServerSettings &server, const QString &name);
    // Makes `name` a copy of `from` (nobody may be connected to `from`).
    static void copy(const ServerSettings &server, const QString &from, const QString &name);
    // Makes an empty database as `create` does, without connecting to it (pg_restore fills it).
    static void create(const ServerSettings &server, const QString &name);
    // Renames a database; refused while another session is connected to it.
    static void rename(const ServerSettings &server, const QString &from, const QString &to);
    // Environment for pg_dump / pg_restore / psql reaching the same server and database;
    // the password travels in PGPASSWORD, never on a command line.
    static QStringList toolEnvironment(const ServerSettings &server, const QString &name);

private:
    [[noreturn]] void raise(const void *result, const QString &jet, const QByteArray &sql) const;
    QByteArray preparedName(const QByteArray &sql, const std::vector<unsigned> &types, const QByteArray &signature,
                            const QString &jet);
    void readFields(const void *result, std::vector<FieldInfo> &fields, std::vector<unsigned> &types, bool tables);
    QString tableName(unsigned oid, int column, QString *origin);
    void installFunctions();

    ServerSettings m_server;
    QString m_name;
    pg_conn *m_conn = nullptr;
    pg_cancel *m_cancel = nullptr; // made at connect: PQcancel alone is safe from other threads
    QHash<QByteArray, QByteArray> m_prepared; // statement text -> prepared name
    int m_nextPrepared = 0;
    struct Relation {
        QString name;
        QHash<int, QString> columns; // attnum -> name
    };
    QHash<unsigned, Relation> m_relations;
    // lastval() answers for the rest of the session once a counter was drawn in it, even
    // after a rollback: from then on it needs no savepoint around it.
    bool m_counterDrawn = false;
};

// Serialises the keys' writers up to the end of the transaction (transaction-scoped
// advisory locks, taken in the given order).
void pgLockKeys(PgConnection &c, const QStringList &sortedKeys);

// Parameters of a server connection (libpq keyword form) with the password left out.
QString pgConnectionText(const ServerSettings &server, const QString &name);

} // namespace jxc
