#pragma once

#include <QString>
#include <functional>

namespace jxc {

struct AppSettings;

// A restore puts the new set in place with two renames: the set to its kept name
// ("jxc.mdb.20261213_164700.bak", on a server "jxc_jxc_20261213_164700"), then the checked
// copy ("jxc.mdb.restore", on a server "jxc_jxc-new-…") to the set's name. A stop between the
// two leaves no set under its name. When the set is missing and such a half-finished swap
// lies there, this finishes it (the checked copy opens) or else puts the kept set back,
// and says which. Returns what it did, empty when there was nothing to do (the set is
// there, or no swap was under way). Throws SqlError when it could not do either: no new set
// is made over the pieces.
QString finishInterruptedRestore(const AppSettings &settings, const QString &fileName);

// Where the sentence about a finished or undone swap goes (the program shows it, jxc-cli
// writes it on its error stream); by default the log.
void setRestoreNotice(std::function<void(const QString &)> notice);
// finishInterruptedRestore, its sentence told; whether it did anything.
bool finishInterruptedRestoreAndTell(const AppSettings &settings, const QString &fileName);

} // namespace jxc
