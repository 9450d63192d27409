#include "app/backup.h"

#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/sql_error.h"

#include <QDir>
#include <QFile>

namespace jxc {

QString backupFileName(const QString &ztName, const QDateTime &stamp)
{
    QString name = ztName;
    // a set name is no place for folders
    name.replace(u'/', u'_').replace(u'\\', u'_');
    return name + stamp.toString(QStringLiteral("yy_MM_dd_HH_mm_ss")) + QStringLiteral(".DAT");
}

QString backupDatabase()
{
    return backupDatabaseAt(QDateTime::currentDateTime());
}

QString backupDatabaseAt(const QDateTime &stamp)
{
    try {
        QString folder = getSqlValue(QStringLiteral("select back_path from jxc_backup"));
        if (folder.isEmpty())
            return {};
        const SessionContext &s = session();
        const QString source = F_DataModule->settings().dataFolder() + u'/' + s.ztDbName;
        if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
            folder += u'/';
        const QString target = folder + backupFileName(s.ztName, stamp);
        // The books keep recent writes in the WAL file: fold them in before the byte copy.
        F_DataModule->ADOConn.checkpoint();
        const QString part = target + QStringLiteral(".part");
        QFile::remove(part);
        if (!QFile::copy(source, part))
            return {};
        QFile::remove(target);
        if (!QFile::rename(part, target)) {
            QFile::remove(part);
            return {};
        }
        return target;
    } catch (const SqlError &) {
        return {};
    }
}

} // namespace jxc
