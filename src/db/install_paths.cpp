/*
 * Finds the program's files by checking for an installed share folder beside the executable, and
 * prepares each user's data and config folders readable by the owner only. The outcome of
 * sharedFolder decides installed(), whether prepareUserFolders copies anything, and the fallback
 * used by readableFile. The helpers never overwrite an existing folder or file.
 */
#include "db/install_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace jxc::install {

namespace {
constexpr QFileDevice::Permissions kOwnerFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void makeOwnFolder(const QString &path)
{
    // An existing folder is left exactly as it is, permissions included.
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(path);
    // Only the last folder gets owner-only permissions; parents that mkpath creates keep the
    // defaults.
    QFile::setPermissions(path, kOwnerFolder);
}

// Copies `from` to `to` unless `to` exists; the copy is the owner's alone from its first byte.
void copyOwnerOnly(const QString &from, const QString &to)
{
    QFile source(from);
    // An existing target or an unreadable source means nothing is copied.
    if (QFileInfo::exists(to) || !source.open(QIODevice::ReadOnly))
        return;
    QFile target(to);
    // NewOnly creates the file with owner-only permissions from the start and fails if the file
    // has appeared in the meantime.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile))
        return;
    target.write(source.readAll());
}
} // namespace

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without a QCoreApplication, the running executable's path has its last segment dropped:
    // /usr/bin/jxc gives /usr/bin.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString sharedFolder()
{
    // For example, /usr/bin resolves to /usr/share/jxc.
    const QString shared = QDir::cleanPath(executableFolder() + QStringLiteral("/../share/jxc"));
    return QFileInfo(shared).isDir() ? shared : QString();
}

bool installed()
{
    return !sharedFolder().isEmpty();
}

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/jxc");
}

QString userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/jxc");
}

QString settingsFile(const QString &programFolder)
{
    // Both paths are cleaned before comparing, so a trailing slash or ".." does not change the
    // result.
    if (QDir::cleanPath(programFolder) == QDir::cleanPath(userDataFolder()))
        return userConfigFolder() + QStringLiteral("/jxc.ini");
    return programFolder + QStringLiteral("/jxc.ini");
}

void prepareUserFolders()
{
    makeOwnFolder(userDataFolder());
    makeOwnFolder(userConfigFolder());
    const QString shared = sharedFolder();
    if (shared.isEmpty())
        return;
    // No settings are copied: the first init gives the user a database key of his own.
    copyOwnerOnly(shared + QStringLiteral("/note.rtf"), userDataFolder() + QStringLiteral("/note.rtf"));
}

QString readableFile(const QString &programFolder, const QString &relative)
{
    const QString own = programFolder + u'/' + relative;
    if (QFileInfo::exists(own))
        return own;
    const QString shared = sharedFolder();
    if (!shared.isEmpty() && QFileInfo::exists(shared + u'/' + relative))
        return shared + u'/' + relative;
    // When neither copy exists, the program folder's path is returned so the caller's error names
    // that path.
    return own;
}

} // namespace jxc::install
