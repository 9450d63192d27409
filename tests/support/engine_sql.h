#pragma once

#include <QString>
#include <QStringList>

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

// The tables of the set whose names start with `prefix` (all when empty), sorted.
QStringList tableNames(Database &db, const QString &prefix = {});

// The shape of a set, for comparing two: each jxc_ table with its columns and their kinds,
// then each index (table, name, columns, unique, condition), one per line.
QString schemaText(Database &db);

// Runs the Jet statements of section `[section]` of a file of tests/data (one a line; lines
// starting with "--" are comments).
void runJetFile(Database &db, const QString &file, const QString &section);

} // namespace jxc::test
