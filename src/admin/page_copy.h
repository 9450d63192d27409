#pragma once

#include <QString>
#include <functional>

namespace jxc {
class Database;
}

namespace jxc::admin {

// Copies an open set's file byte for byte to `target` (its pages stay encrypted as they are,
// none is decrypted or written anew): after a complete checkpoint, under a read transaction
// that keeps the file as it is for as long as the copy takes; the copy is then switched to a
// rollback journal through `key`, the set's own key. Progress is told in pages.
// Returns false when the file cannot be had so (a transaction of the caller is open, another
// program keeps the log busy, the set is no file): nothing is copied then and `error` stays
// empty, so the caller copies through the engine instead. `error` says why a copy begun failed.
bool copySetFile(Database &source, const QString &target, const QString &key,
                 const std::function<void(qint64, qint64)> &progress, QString *error);

} // namespace jxc::admin
