#pragma once

#include <QDateTime>
#include <QString>

namespace jxc {

// What an automatic or exit backup did.
struct BackupResult {
    QString target; // the backup file, when one was made
    QString error;  // why none was made, when one was due
    bool made() const { return !target.isEmpty(); }
    bool failed() const { return !error.isEmpty(); }
    // Neither: no backup folder is set, so no backup is due.
};

// Copies the open account set's database to the backup folder of jxc_backup as
// folder + set name + "yy_MM_dd_hh_mm_ss" + ".DAT", replacing a file of that name. The
// copy counts only once it opens with the database password and passes a quick check;
// a copy that does not is removed and the file of that name, if any, stays.
BackupResult backupDatabase();
BackupResult backupDatabaseAt(const QDateTime &stamp);

// The file name part of a backup made at that time.
QString backupFileName(const QString &ztName, const QDateTime &stamp);

// Why the file is no usable copy of an account set (opened with key, quick check); empty
// when it is one.
QString checkBackupCopy(const QString &path, const QString &key);

} // namespace jxc
