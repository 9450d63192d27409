#include "db/app_settings.h"

#include "db/sql_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace jxc {

QString AppSettings::defaultProgramFolder()
{
    const QString home = qEnvironmentVariable("JXC_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString AppSettings::passwordFor(const QString &programFolder)
{
    if (qEnvironmentVariableIsSet("JXC_DB_PASSWORD"))
        return qEnvironmentVariable("JXC_DB_PASSWORD");
    const QString ini = programFolder + QStringLiteral("/jxc.ini");
    if (QFileInfo::exists(ini)) {
        QSettings s(ini, QSettings::IniFormat);
        const QVariant v = s.value(QStringLiteral("database/password"));
        if (v.isValid())
            return v.toString();
    }
    throw SqlError(QStringLiteral("数据库密码没有设置: 请在 %1 的 [database] password 或环境变量 JXC_DB_PASSWORD 中设置")
                       .arg(ini));
}

AppSettings AppSettings::load()
{
    AppSettings s;
    s.programFolder = defaultProgramFolder();
    s.databasePassword = passwordFor(s.programFolder);
    return s;
}

} // namespace jxc
