#pragma once

#include <QString>

namespace jxc {

class Database;

// On a server every transaction holds the set's lock shared from its begin (Database::begin);
// this takes it exclusively for the open transaction: it waits for every other workstation's
// transaction to end, and every other one waits for it to end. Year-end and data cleanup,
// right after their transaction begins. A file's write transaction holds the whole set anyway.
void holdSetAlone(Database &db);

// Moves the table's counter past its largest id, so the next row drawn gets a fresh one.
// Writes that set ids move it themselves; this mends books an older program left behind.
// A file's counter never falls behind its ids.
void moveCounterPastIds(Database &db, const QString &table);

} // namespace jxc
