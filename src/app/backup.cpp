#include "app/backup.h"

#include "admin/backup_restore.h"
#include "common/session_context.h"
#include "db/database.h"
#include "db/datamodule.h"
#include "db/sql_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace jxc {

QString backupFileName(const QString &ztName, const QDateTime &stamp)
{
    QString name = ztName;
    // a set name is no place for folders
    name.replace(u'/', u'_').replace(u'\\', u'_');
    return name + stamp.toString(QStringLiteral("yy_MM_dd_HH_mm_ss")) + QStringLiteral(".DAT");
}

QString checkBackupCopy(const QString &path, const QString &key)
{
    return admin::checkAccountSet(path, key);
}

BackupResult backupOpenSetTo(QString folder, const QDateTime &stamp, const admin::CopyProgress &progress)
{
    BackupResult result;
    if (!QFileInfo(folder).isDir()) {
        result.error = QStringLiteral("备份文件夹“%1”不存在。").arg(QDir::toNativeSeparators(folder));
        return result;
    }
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    // The set actually open is copied, under the name of the set the session works in
    // (the login keeps the two the same).
    const admin::CopyOutcome copy = admin::backupBooks(F_DataModule->ADOConn, folder + backupFileName(session().ztName, stamp),
                                                       F_DataModule->settings().databasePassword, progress);
    if (copy.ok())
        result.target = copy.target;
    else
        result.error = copy.error;
    return result;
}

BackupResult restoreOpenSet(const QString &source, const admin::CopyProgress &progress)
{
    BackupResult result;
    TF_DataModule &dm = *F_DataModule;
    const QString target = dm.ADOConn.path();
    dm.closeAllQueries(Conn::Books);
    const admin::CopyOutcome r = admin::restoreSet(source, target, dm.settings().databasePassword, &dm.ADOConn, progress);
    if (r.ok())
        result.target = r.kept;
    else
        result.error = r.error;
    return result;
}

BackupResult backupDatabase()
{
    return backupDatabaseAt(QDateTime::currentDateTime());
}

BackupResult backupDatabaseAt(const QDateTime &stamp)
{
    try {
        const QString folder = getSqlValue(QStringLiteral("select back_path from jxc_backup"));
        if (folder.isEmpty())
            return {};
        return backupOpenSetTo(folder, stamp);
    } catch (const SqlError &e) {
        BackupResult result;
        result.error = e.fullText();
        return result;
    }
}

} // namespace jxc
