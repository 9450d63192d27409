#include "app/backup.h"

#include "common/session_context.h"
#include "db/database.h"
#include "db/datamodule.h"
#include "db/sql_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>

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
    try {
        Database copy;
        copy.open(path, key);
        QString verdict;
        char *error = nullptr;
        const int rc = sqlite3_exec(
            copy.handle(), "PRAGMA quick_check",
            [](void *out, int columns, char **values, char **) {
                auto *text = static_cast<QString *>(out);
                if (columns > 0 && values[0] && QString::fromUtf8(values[0]) != u"ok")
                    *text += (text->isEmpty() ? QString() : QStringLiteral("; ")) + QString::fromUtf8(values[0]);
                return 0;
            },
            &verdict, &error);
        if (rc != SQLITE_OK) {
            verdict = error ? QString::fromUtf8(error) : QStringLiteral("quick_check %1").arg(rc);
            sqlite3_free(error);
        }
        if (verdict.isEmpty() && !copy.hasTable(QStringLiteral("jxc_admin")))
            verdict = QStringLiteral("文件中没有帐套的数据表");
        return verdict;
    } catch (const SqlError &e) {
        return e.fullText();
    }
}

BackupResult backupDatabase()
{
    return backupDatabaseAt(QDateTime::currentDateTime());
}

BackupResult backupDatabaseAt(const QDateTime &stamp)
{
    BackupResult result;
    try {
        QString folder = getSqlValue(QStringLiteral("select back_path from jxc_backup"));
        if (folder.isEmpty())
            return result;
        if (!QFileInfo(folder).isDir()) {
            result.error = QStringLiteral("备份文件夹“%1”不存在。").arg(QDir::toNativeSeparators(folder));
            return result;
        }
        // The set actually open is copied, under the name of the set the session works in
        // (the login keeps the two the same).
        Database &books = F_DataModule->ADOConn;
        const QString source = books.path();
        if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
            folder += u'/';
        const QString target = folder + backupFileName(session().ztName, stamp);
        // The books keep recent writes in the WAL file: fold them in before the byte copy.
        books.checkpoint();
        const QString part = target + QStringLiteral(".part");
        const auto dropPart = [&part] {
            for (const char *suffix : {"", "-wal", "-shm"})
                QFile::remove(part + QLatin1String(suffix));
        };
        dropPart();
        QFile from(source);
        if (!from.copy(part)) {
            result.error = QStringLiteral("不能写入备份文件“%1”：%2").arg(QDir::toNativeSeparators(target), from.errorString());
            dropPart();
            return result;
        }
        const QString verdict = checkBackupCopy(part, F_DataModule->settings().databasePassword);
        if (!verdict.isEmpty()) {
            result.error = QStringLiteral("备份文件“%1”校验失败：%2").arg(QDir::toNativeSeparators(target), verdict);
            dropPart();
            return result;
        }
        // Replaces a file of the same name in one step: it stays whole until the new one is.
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(target).toStdString(), ec);
        if (ec) {
            result.error = QStringLiteral("不能写入备份文件“%1”：%2")
                               .arg(QDir::toNativeSeparators(target), QString::fromStdString(ec.message()));
            dropPart();
            return result;
        }
        result.target = target;
        return result;
    } catch (const SqlError &e) {
        result.error = e.fullText();
        return result;
    }
}

} // namespace jxc
