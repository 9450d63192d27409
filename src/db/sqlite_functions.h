#pragma once

#include "db/sql_error.h"

struct sqlite3;

namespace jxc {

// Functions the translated statements call (jet_cur, jet_bit, jet_concat, jet_round, ...).
void registerJetFunctions(sqlite3 *db);

// The cause of an error a function above raised by its message: a value no column holds
// (division by zero, overflow, text longer than its column), else Statement.
SqlError::Cause functionErrorCause(const char *message);

} // namespace jxc
