#include "support/engine_sql.h"

#include "db/database.h"

namespace jxc::test {

void refuseWrites(Database &db, const QString &trigger, const QString &table, const QString &event,
                  const QString &message)
{
    if (db.onServer()) {
        db.executeNative(QStringLiteral("CREATE FUNCTION %1_f() RETURNS trigger LANGUAGE plpgsql AS "
                                        "$$BEGIN RAISE EXCEPTION '%4'; END$$; "
                                        "CREATE TRIGGER %1 BEFORE %3 ON %2 FOR EACH ROW EXECUTE FUNCTION %1_f()")
                             .arg(trigger, table, event, message));
        return;
    }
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
    const QString of = onlyThatColumn ? QStringLiteral(" OF ") + column : QString();
    if (db.onServer()) {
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

} // namespace jxc::test
