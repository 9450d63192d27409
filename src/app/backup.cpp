/*
 * Backs up the open account set to the folder stored in jxc_backup and checks backup copies, by
 * passing the work to the admin backup routines and turning their outcome, or a thrown SqlError,
 * into a BackupResult.
 */
#include "app/backup.h"

#include "admin/backup_restore.h"
#include "db/datamodule.h"
#include "db/sql_error.h"

namespace jxc {

QString checkBackupCopy(const QString &path, const QString &key)
{
    return admin::checkAccountSet(path, key);
}

BackupResult backupDatabase()
{
    return backupDatabaseAt(QDateTime::currentDateTime());
}

BackupResult backupDatabaseAt(const QDateTime &stamp)
{
    try {
        const QString folder = getSqlValue(QStringLiteral("select back_path from jxc_backup"));
        // An empty folder means no backup is due, so the default result is neither made nor
        // failed.
        if (folder.isEmpty())
            return {};
        const admin::CopyOutcome copy = admin::backupOpenBooksTo(folder, stamp);
        BackupResult result;
        if (copy.ok())
            result.target = copy.target;
        else
            result.error = copy.error;
        return result;
    } catch (const SqlError &e) {
        BackupResult result;
        result.error = e.fullText();
        return result;
    }
}

} // namespace jxc
