#pragma once

#include "db/app_settings.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace jxc::admin {

// Databases of this installation's prefix that a backup or restore makes for a while and
// drops when done ("…-chk-…" checks a backup, "…-new-…" holds a restore in the making,
// "…-gone" a set being dropped): what killed runs left and no session holds is dropped. A
// "-new-" one whose set is missing stays: that is a restore's half-finished swap, which
// opening the set finishes or rolls back. Returns the databases dropped.
QStringList dropLeftoverScratch(const ServerSettings &server);

// A set a restore kept under a dated name: a file "jxc.mdb.20261213_164700.bak" of the data
// folder, or a database "<prefix>jxc_20261213_164700" of the server.
struct KeptSet {
    QString name;  // the file's or the database's name, as `sets --drop` takes it
    QString of;    // the set it replaced: "jxc.mdb", or the database "<prefix>jxc"
    QString when;  // the restore's time, "yyyy-MM-dd HH:mm:ss"
    bool inUse = false; // a program or workstation has it open now
};

// The kept sets of the settings' store, oldest first.
QVector<KeptSet> keptSets(const AppSettings &s);

// Removes the kept set `name`. Throws SqlError: Missing when no kept set has that name,
// Locked while a program or workstation has it open.
void dropKeptSet(const AppSettings &s, const QString &name);

} // namespace jxc::admin
