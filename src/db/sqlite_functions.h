#pragma once

struct sqlite3;

namespace jxc {

// Functions the translated statements call (jet_cur, jet_bit, jet_concat, jet_round, ...).
void registerJetFunctions(sqlite3 *db);

} // namespace jxc
