/*
 * Finds where the program keeps its files, the database password and which engine holds the books.
 * load() runs the steps in a fixed order: the program folder first, then the password, then
 * loadEngine. loadEngine copies the password already loaded into the server settings, so it must
 * come after passwordFor, which throws SqlError when no password is set. provideKey runs on its
 * own before any set exists and writes a random key to jxc.ini. databaseName maps a local set's
 * file name to a server database name.
 */
#include "db/app_settings.h"

#include "db/install_paths.h"
#include "db/sql_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <sodium.h>
#include <sys/stat.h>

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
    // Without an application object, the folder comes from the executable's own path with its file
    // name cut off.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString AppSettings::passwordFor(const QString &programFolder)
{
    // A variable that is set but empty still wins, giving an empty password.
    if (qEnvironmentVariableIsSet("JXC_DB_PASSWORD"))
        return qEnvironmentVariable("JXC_DB_PASSWORD");
    const QString ini = install::settingsFile(programFolder);
    if (QFileInfo::exists(ini)) {
        QSettings s(ini, QSettings::IniFormat);
        const QVariant v = s.value(QStringLiteral("database/password"));
        // A key that is present but empty counts as set.
        if (v.isValid())
            return v.toString();
    }
    throw SqlError(QStringLiteral("数据库密码没有设置: 请在 %1 的 [database] password 或环境变量 JXC_DB_PASSWORD 中设置")
                       .arg(ini));
}

bool AppSettings::provideKey(const QString &programFolder, const QString &dataFolder)
{
    if (qEnvironmentVariableIsSet("JXC_DB_PASSWORD"))
        return false;
    const QString ini = install::settingsFile(programFolder);
    if (QFileInfo::exists(ini)) {
        QSettings s(ini, QSettings::IniFormat);
        if (s.value(QStringLiteral("database/password")).isValid())
            return false;
        // A server's password is its role's, given by its administrator.
        const QString engine = s.value(QStringLiteral("database/engine")).toString().trimmed().toLower();
        // An unknown engine name also returns false here; loadEngine refuses it later.
        if (!engine.isEmpty() && engine != QLatin1String("sqlcipher"))
            return false;
    }
    // An existing set under either name already has its key, and a new key would not open it.
    for (const char *set : {"jxc.mdb", "codeinfo.dll"})
        if (QFileInfo::exists(dataFolder + u'/' + QLatin1String(set)))
            return false;

    if (sodium_init() < 0)
        throw SqlError(QStringLiteral("不能生成数据库密钥: 随机数发生器不可用"));
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // 32 random bytes become 64 hex characters.
    const QString key = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex());
    // The raw bytes are wiped once the text copy exists.
    sodium_memzero(bytes, sizeof bytes);

    // Owner-only before the key is in it: an existing file first, a new one from its creation.
    if (QFileInfo::exists(ini))
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    // With umask 077, a jxc.ini that QSettings creates gets no group or other bits.
    const mode_t before = ::umask(077);
    QDir().mkpath(QFileInfo(ini).absolutePath());
    QSettings::Status status;
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("database/password"), key);
        s.sync();
        // The status is taken after sync, while the settings object still exists.
        status = s.status();
    }
    ::umask(before);
    // Owner-only again after the write, whatever file the write left behind.
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    // Reading the key back through passwordFor proves it reached the file.
    if (status != QSettings::NoError || passwordFor(programFolder) != key)
        throw SqlError::storage(SqlError::Cause::NoAccess, QStringLiteral("不能写入数据库密钥: %1").arg(ini));
    return true;
}

QString ServerSettings::databaseName(const QString &fileName) const
{
    // Lower-case letters, digits and "_" only: the name is quoted nowhere it need not be.
    QString base = QFileInfo(fileName).completeBaseName().toLower();
    // Example: prefix "jxc_" and "Jxc.mdb" give "jxc_jxc". "a.b.mdb" gives "jxc_a_b", and any
    // non-ASCII character becomes "_". The name is cut to 63 characters, PostgreSQL's name limit.
    QString name = prefix.toLower();
    for (const QChar c : std::as_const(base))
        name += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QChar(u'_');
    return name.left(63);
}

void AppSettings::loadEngine()
{
    const QString ini = install::settingsFile(programFolder);
    // Without jxc.ini the books stay files.
    if (!QFileInfo::exists(ini))
        return;
    QSettings s(ini, QSettings::IniFormat);
    // A missing engine key means sqlcipher.
    const QString engine = s.value(QStringLiteral("database/engine"), QStringLiteral("sqlcipher")).toString().trimmed().toLower();
    if (engine == QLatin1String("sqlcipher") || engine.isEmpty()) {
        onServer = false;
        return;
    }
    if (engine != QLatin1String("postgresql"))
        throw SqlError(QStringLiteral("%1 的 [database] engine 只能是 sqlcipher 或 postgresql, 不是 \"%2\"").arg(ini, engine));
    onServer = true;
    // Each missing key keeps the struct's default: port 5432, sslmode prefer, prefix jxc_.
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
    // The user's folders are prepared only for an installed program's data folder.
    if (s.programFolder == install::userDataFolder())
        install::prepareUserFolders();
    s.databasePassword = passwordFor(s.programFolder);
    s.loadEngine();
    return s;
}

} // namespace jxc
