#pragma once

#include "admin/backup_restore.h"

#include <QString>
#include <functional>

namespace jxc::admin {

// The account sets of the registry (jxc_xtzt in codeinfo.dll, which the caller has opened
// with openZtConn). The built-in set "100001" is data/jxc.mdb; one added later is
// data/jxc_<code>.mdb. Where they live is the store's (set_store.h).
struct SetResult {
    QString error; // the refusal or failure, shown as it is
    QString value; // the new code, the backup file or the kept file
    bool ok() const { return error.isEmpty(); }
};

// A new empty set: an encrypted file (or a database on the server) built by the schema
// routines, then its registry row.
// The open books (F_DataModule->ADOConn) are opened again afterwards.
SetResult addSet(const QString &name, const QString &note);
SetResult modifySet(const QString &sn, const QString &name, const QString &note);
// Refuses the default set, the built-in set and the set in use (`inUseDbName`). Removes the
// set's file, or drops its database on a server (refused while another workstation has it
// open).
SetResult deleteSet(const QString &sn, const QString &inUseDbName);
// Marks "100001" default when no set is.
void verifyDefaultSet();

// Backs up the set to folder + its name + time + ".DAT", verified.
SetResult backupRegisteredSet(const QString &sn, const QString &folder, const CopyProgress &progress = {},
                              const QDateTime &stamp = QDateTime::currentDateTime());
// Replaces a set that is not in use by the account set in `source` (checked first).
SetResult restoreRegisteredSet(const QString &sn, const QString &source, const QString &inUseDbName,
                               const CopyProgress &progress = {});

} // namespace jxc::admin
