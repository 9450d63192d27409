/*
 * Test helpers that work on the native engine under a Database, writing each effect either as
 * PostgreSQL plpgsql or as SQLite SQL according to db.onServer(). They can install a trigger that
 * makes writes to a table fail with a given message, and remove it again. They can also log each
 * update of a column into a side table. Other helpers list table names, render tables, column
 * types and indexes as one comparable text, and run one bracketed section of a SQL file from the
 * test data folder.
 */
#include "support/engine_sql.h"

#include "db/database.h"
#include "db/pg_connection.h"
#include "db/schema_versions.h"

#include <QFile>
#include <sqlite3.h>

namespace jxc::test {

void refuseWrites(Database &db, const QString &trigger, const QString &table, const QString &event,
                  const QString &message)
{
    if (db.onServer()) {
        // The function is named after the trigger with "_f", which is how allowWrites finds it to
        // drop. The message is placed inside single quotes as given, so it must contain none.
        db.executeNative(QStringLiteral("CREATE FUNCTION %1_f() RETURNS trigger LANGUAGE plpgsql AS "
                                        "$$BEGIN RAISE EXCEPTION '%4'; END$$; "
                                        "CREATE TRIGGER %1 BEFORE %3 ON %2 FOR EACH ROW EXECUTE FUNCTION %1_f()")
                             .arg(trigger, table, event, message));
        return;
    }
    // RAISE(ABORT) in a BEFORE trigger fails the statement with the message and undoes its
    // changes.
    db.executeNative(QStringLiteral("CREATE TRIGGER %1 BEFORE %3 ON %2 BEGIN SELECT RAISE(ABORT, '%4'); END")
                         .arg(trigger, table, event, message));
}

void allowWrites(Database &db, const QString &trigger, const QString &table)
{
    if (db.onServer())
        db.executeNative(QStringLiteral("DROP TRIGGER %1 ON %2; DROP FUNCTION %1_f()").arg(trigger, table));
    else
        db.executeNative(QStringLiteral("DROP TRIGGER %1").arg(trigger));
}

void logUpdates(Database &db, const QString &logTable, const QString &table, const QString &column,
                bool onlyThatColumn)
{
    // With " OF column" only updates that set that column are logged; without it every update of
    // the table logs the new value.
    const QString of = onlyThatColumn ? QStringLiteral(" OF ") + column : QString();
    if (db.onServer()) {
        // n numbers the entries in the order the updates happened, and v holds the column's new
        // value.
        db.executeNative(QStringLiteral("CREATE TABLE %1 (n bigserial PRIMARY KEY, v double precision); "
                                        "CREATE FUNCTION %1_f() RETURNS trigger LANGUAGE plpgsql AS "
                                        "$$BEGIN INSERT INTO %1 (v) VALUES (NEW.%3); RETURN NEW; END$$; "
                                        "CREATE TRIGGER %1_t AFTER UPDATE%4 ON %2 FOR EACH ROW EXECUTE FUNCTION %1_f()")
                             .arg(logTable, table, column, of));
        return;
    }
    db.executeNative(QStringLiteral("CREATE TABLE %1 (n INTEGER PRIMARY KEY, v); CREATE TRIGGER %1_t AFTER UPDATE%4 ON %2 "
                                    "BEGIN INSERT INTO %1 (v) VALUES (new.%3); END")
                         .arg(logTable, table, column, of));
}

QStringList tableNames(Database &db, const QString &prefix)
{
    QStringList out;
    if (db.onServer()) {
        std::vector<FieldInfo> fields;
        std::vector<std::vector<QVariant>> rows;
        db.server()->run("SELECT c.relname::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE n.nspname = current_schema() AND c.relkind = 'r' ORDER BY 1",
                         {}, false, &fields, &rows, QStringLiteral("tables"));
        for (const auto &r : rows)
            out << r[0].toString();
    } else {
        sqlite3_stmt *s = nullptr;
        // If prepare fails, the list stays empty; finalizing a null statement does nothing.
        if (sqlite3_prepare_v2(db.handle(), "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &s,
                               nullptr)
            == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    // The prefix match is case-sensitive.
    if (prefix.isEmpty())
        return out;
    QStringList named;
    for (const QString &t : std::as_const(out))
        if (t.startsWith(prefix))
            named << t;
    return named;
}

} // namespace jxc::test

namespace jxc::test {

QString schemaText(Database &db)
{
    QStringList lines;
    // Only tables whose names start with "jxc" are listed. Names are lowercased and each column
    // type is shown as its number, so texts from both engines can be compared.
    for (const QString &t : tableNames(db, QStringLiteral("jxc"))) {
        QStringList cols;
        for (const QString &c : db.columns(t))
            cols << c.toLower() + u':' + QString::number(int(db.columnType(t, c)));
        lines << t.toLower() + QStringLiteral(": ") + cols.join(u' ');
    }
    for (const schema::IndexInfo &i : schema::indexes(db))
        lines << QStringLiteral("index %1 %2 (%3)%4%5")
                     .arg(i.table.toLower(), i.name.toLower(), i.columns, i.unique ? QStringLiteral(" unique") : QString(),
                          i.where.isEmpty() ? QString() : QStringLiteral(" where ") + i.where);
    return lines.join(u'\n');
}

void runJetFile(Database &db, const QString &file, const QString &section)
{
    QFile f(QStringLiteral(JXC_TEST_DATA) + u'/' + file);
    if (!f.open(QIODevice::ReadOnly))
        throw SqlError(QStringLiteral("no test data ") + f.fileName());
    bool inside = false;
    for (const QString &raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        if (line.startsWith(u'[')) {
            // A header such as "[seed]" starts the section, and any other bracketed line ends it.
            // Lines before the first header are never run.
            inside = line == u'[' + section + u']';
            continue;
        }
        if (inside)
            db.execute(line);
    }
}

} // namespace jxc::test
