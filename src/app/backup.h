#pragma once

#include <QDateTime>
#include <QString>

namespace jxc {

// Copies the open account set's database to the backup folder of jxc_backup as
// folder + set name + "yy_MM_dd_hh_mm_ss" + ".DAT", replacing a file of that name.
// Silent: the target path on success, "" when there is no folder or the copy failed.
QString backupDatabase();
QString backupDatabaseAt(const QDateTime &stamp);

// The file name part of a backup made at that time.
QString backupFileName(const QString &ztName, const QDateTime &stamp);

} // namespace jxc
