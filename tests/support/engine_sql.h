#pragma once

#include <QString>

namespace jxc {
class Database;
}

namespace jxc::test {

// Triggers the tests plant to make a write fail or to watch writes, in the form of the
// engine the set lives on (a file or a server).

// Makes every `event` ("INSERT" / "UPDATE") on `table` fail with `message`.
void refuseWrites(Database &db, const QString &trigger, const QString &table, const QString &event,
                  const QString &message);
void allowWrites(Database &db, const QString &trigger, const QString &table);
// After every update of `table` (of `column` only, when `onlyThatColumn`), the new value of
// `column` is appended to a new table `logTable` (v, numbered n in order).
void logUpdates(Database &db, const QString &logTable, const QString &table, const QString &column,
                bool onlyThatColumn);

} // namespace jxc::test
