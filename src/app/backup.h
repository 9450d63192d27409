#pragma once

#include <QDateTime>
#include <QString>

#include "admin/backup_restore.h"

namespace jxc {

// What an automatic or exit backup did.
struct BackupResult {
    QString target; // the backup file, when one was made
    QString error;  // why none was made, when one was due
    bool made() const { return !target.isEmpty(); }
    bool failed() const { return !error.isEmpty(); }
    // Neither: no backup folder is set, so no backup is due.
};

// Copies the open account set to the backup folder of jxc_backup as folder + set name +
// "yy_MM_dd_hh_mm_ss" + ".DAT", replacing a file of that name: an online backup, verified
// (admin::backupBooks); a copy that fails is removed and the file of that name, if any, stays.
BackupResult backupDatabase();
BackupResult backupDatabaseAt(const QDateTime &stamp);

using admin::backupFileName;

// Why the file is no account set of these books (admin::checkAccountSet); empty when it is one.
QString checkBackupCopy(const QString &path, const QString &key);

} // namespace jxc
