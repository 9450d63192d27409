/*
 * Reads every table of a set as text and compares two such readings row by row, so a test can see
 * whether a failed operation left anything behind. snapshot reads a file-based set straight
 * through sqlite3 and a server set through PgConnection queries, and differences lines the two
 * readings up by table name and row position. failEachStatement repeats one operation, failing
 * statement 1, then 2 and so on through Database::failStatement. Each round takes a snapshot
 * first, then arms the fault and runs the operation. It resets the fault to 0 before rolling back
 * and reading the set again, and the first round whose armed fault never fires ends the loop.
 */
#include "support/fault_injection.h"

#include "db/database.h"
#include "db/pg_connection.h"

#include <sqlite3.h>

namespace jxc::test {

namespace {
// Runs `sql` and returns the first column of each row as text. The list is empty when the
// statement cannot be prepared, and it stops at the first step that yields no row.
QStringList column(sqlite3 *db, const char *sql)
{
    QStringList out;
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        return out;
    while (sqlite3_step(s) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return out;
}

// Renders a cell by its storage class, so null, 7, 7.0 and '7' all read differently and a change
// of type counts as a difference.
QString cellText(sqlite3_stmt *s, int c)
{
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_NULL:
        return QStringLiteral("null");
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(s, c));
    case SQLITE_FLOAT:
        // 17 significant digits keep every double distinct: 0.1 prints as 0.10000000000000001.
        return QString::number(sqlite3_column_double(s, c), 'g', 17);
    default:
        return u'\'' + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c))
            + u'\'';
    }
}
} // namespace

namespace {
// On a server: each row as the server prints it, sorted, since storage order moves with
// every update there. Counters are left out: a server never takes a drawn number back.
Snapshot serverSnapshot(PgConnection &c)
{
    Snapshot out;
    std::vector<FieldInfo> f;
    std::vector<std::vector<QVariant>> tables;
    // Lists the ordinary tables (relkind 'r') of the current schema, sorted by name.
    c.run("SELECT c.relname::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
          "WHERE n.nspname = current_schema() AND c.relkind = 'r' ORDER BY 1",
          {}, false, &f, &tables, QStringLiteral("snapshot"));
    for (const auto &t : tables) {
        const QString table = t[0].toString();
        std::vector<std::vector<QVariant>> rows;
        // Each row is cast to its text form and sorted by that text, so the order stays stable.
        c.run("SELECT r::text FROM \"" + table.toUtf8().replace('"', "\"\"") + "\" r ORDER BY 1", {}, false, &f, &rows,
              QStringLiteral("snapshot"));
        QStringList &text = out.tables[table];
        for (const auto &r : rows)
            text << r[0].toString();
    }
    return out;
}
} // namespace

Snapshot snapshot(Database &db)
{
    if (db.onServer())
        return serverSnapshot(*db.server());
    Snapshot out;
    sqlite3 *h = db.handle();
    // sqlite_sequence too: a counter moved by a rolled-back insert is a difference.
    for (const QString &table : column(h, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")) {
        QStringList &rows = out.tables[table];
        // A table that cannot be read this way still gets an entry, the "unreadable" line, so the
        // comparison shows it.
        const QByteArray sql = "SELECT * FROM \"" + table.toUtf8().replace('"', "\"\"") + "\" ORDER BY rowid";
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
            rows << QStringLiteral("unreadable: ") + QString::fromUtf8(sqlite3_errmsg(h));
            continue;
        }
        const int n = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < n; ++c)
                cells << cellText(s, c);
            rows << cells.join(u'|');
        }
        sqlite3_finalize(s);
    }
    return out;
}

QStringList differences(const Snapshot &before, const Snapshot &after)
{
    QStringList out;
    // Compares by position, row i against row i. A row inserted at the front therefore shifts
    // every later line. If there were 3 rows before and 2 after, this gives "t row 3: x ->
    // (none)".
    for (const auto &[table, rows] : before.tables) {
        const auto it = after.tables.find(table);
        if (it == after.tables.end()) {
            out << table + QStringLiteral(": table gone");
            continue;
        }
        const QStringList &now = it->second;
        for (qsizetype i = 0; i < std::max(rows.size(), now.size()); ++i) {
            const QString a = i < rows.size() ? rows[i] : QStringLiteral("(none)");
            const QString b = i < now.size() ? now[i] : QStringLiteral("(none)");
            if (a != b)
                out << QStringLiteral("%1 row %2: %3 -> %4").arg(table).arg(i + 1).arg(a, b);
        }
    }
    // Tables present only in `after` are reported as new.
    for (const auto &[table, rows] : after.tables)
        if (!before.tables.count(table))
            out << table + QStringLiteral(": new table");
    return out;
}

FaultRun failEachStatement(Database &db, const std::function<void()> &operation)
{
    FaultRun run;
    // Far above any operation: a bound so a fault that is never reached ends the loop.
    constexpr int kMaxStatements = 20000;
    for (int n = 1; n <= kMaxStatements; ++n) {
        const Snapshot before = snapshot(db);
        db.failStatement(n);
        QString error;
        bool threw = false;
        try {
            operation();
        } catch (const std::exception &e) {
            threw = true;
            error = QString::fromUtf8(e.what());
        }
        // Read before the reset below.
        const bool fired = db.faultFired();
        db.failStatement(0);
        // The armed fault was never reached, so the operation runs fewer than n statements. For
        // example, if the fault at 5 never fires, statements is 4.
        if (!fired) {
            if (threw)
                run.failures << QStringLiteral("failed without a fault: ") + error;
            run.statements = n - 1;
            return run;
        }
        const QString at = QStringLiteral("statement %1 failing: ").arg(n);
        if (!threw)
            run.failures << at + QStringLiteral("the operation reported success");
        if (db.inTransaction()) {
            run.failures << at + QStringLiteral("a transaction was left open");
            // Rolls back every open level, so the next round starts outside a transaction.
            while (db.inTransaction())
                db.rollback();
        }
        for (const QString &d : differences(before, snapshot(db)))
            run.failures << at + d;
        // Stops once more than 50 failure lines have been collected.
        if (run.failures.size() > 50)
            return run;
    }
    // Reached only when all 20000 armed faults fired.
    run.failures << QStringLiteral("the operation never finished");
    return run;
}

} // namespace jxc::test
