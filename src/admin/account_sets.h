#pragma once

#include "admin/backup_restore.h"

#include <QString>
#include <functional>

namespace jxc {
class Database;
class TF_DataModule;
} // namespace jxc

namespace jxc::admin {

// Makes the set stored as `fileName` where the data module's settings keep the sets and
// opens it on `db` after `build` (the schema routines) has run on it. A file is built under
// a temporary name and renamed into place, a database on a server likewise: an interrupted
// or failed creation leaves no half-made set under the real name. Refuses an existing set
// (SqlError, Cause::Exists).
void createSet(const TF_DataModule &dm, Database &db, const QString &fileName, const std::function<void()> &build);
// Where the set stored as `fileName` is, for messages: the file, or the server's database.
QString setPlace(const TF_DataModule &dm, const QString &fileName);

// The account sets of the registry (jxc_xtzt in codeinfo.dll, which the caller has opened
// with openZtConn). The built-in set "100001" is data/jxc.mdb; one added later is
// data/jxc_<code>.mdb. On a server each is the database ServerSettings::databaseName gives
// for that file name.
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
