#include "db/app_settings.h"

#include "db/install_paths.h"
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
    if (install::installed())
        return install::userDataFolder();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString AppSettings::passwordFor(const QString &programFolder)
{
    if (qEnvironmentVariableIsSet("JXC_DB_PASSWORD"))
        return qEnvironmentVariable("JXC_DB_PASSWORD");
    const QString ini = install::settingsFile(programFolder);
    if (QFileInfo::exists(ini)) {
        QSettings s(ini, QSettings::IniFormat);
        const QVariant v = s.value(QStringLiteral("database/password"));
        if (v.isValid())
            return v.toString();
    }
    throw SqlError(QStringLiteral("数据库密码没有设置: 请在 %1 的 [database] password 或环境变量 JXC_DB_PASSWORD 中设置")
                       .arg(ini));
}

QString ServerSettings::databaseName(const QString &fileName) const
{
    // Lower-case letters, digits and "_" only: the name is quoted nowhere it need not be.
    QString base = QFileInfo(fileName).completeBaseName().toLower();
    QString name = prefix.toLower();
    for (const QChar c : std::as_const(base))
        name += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QChar(u'_');
    return name.left(63);
}

void AppSettings::loadEngine()
{
    const QString ini = install::settingsFile(programFolder);
    if (!QFileInfo::exists(ini))
        return;
    QSettings s(ini, QSettings::IniFormat);
    const QString engine = s.value(QStringLiteral("database/engine"), QStringLiteral("sqlcipher")).toString().trimmed().toLower();
    if (engine == QLatin1String("sqlcipher") || engine.isEmpty()) {
        onServer = false;
        return;
    }
    if (engine != QLatin1String("postgresql"))
        throw SqlError(QStringLiteral("%1 的 [database] engine 只能是 sqlcipher 或 postgresql, 不是 \"%2\"").arg(ini, engine));
    onServer = true;
    server.host = s.value(QStringLiteral("database/host"), server.host).toString();
    server.port = s.value(QStringLiteral("database/port"), server.port).toInt();
    server.user = s.value(QStringLiteral("database/user"), server.user).toString();
    server.sslmode = s.value(QStringLiteral("database/sslmode"), server.sslmode).toString();
    server.prefix = s.value(QStringLiteral("database/prefix"), server.prefix).toString();
    server.password = databasePassword;
}

AppSettings AppSettings::load()
{
    AppSettings s;
    s.programFolder = defaultProgramFolder();
    if (s.programFolder == install::userDataFolder())
        install::prepareUserFolders();
    s.databasePassword = passwordFor(s.programFolder);
    s.loadEngine();
    return s;
}

} // namespace jxc
