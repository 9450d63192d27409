#pragma once

#include <QString>

namespace jxc {

class Database;

// Each set of books carries an identity, made when the set is (an older set gets one when it
// is first opened for work or upgraded), copied with it into every backup: a restore can tell
// a backup of this set from one of another. Kept as a row of the version table, version 0
// (no version is 0, so the versions read past it).
QString setIdentity(Database &db);
// Gives the open set an identity when it has none; returns the set's identity (empty for the
// registry, and for a set without the version table, which its upgrade makes).
QString ensureSetIdentity(Database &db);

} // namespace jxc
