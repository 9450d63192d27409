/*
 * Finds the program's folder and files, makes a first set of books through the command-line tool,
 * and opens addresses externally. A replaceable opener is kept in one function-local slot; while
 * it is empty the desktop's default handler is used.
 */
#include "app/program_files.h"

#include "db/app_settings.h"
#include "db/datamodule.h"
#include "db/install_paths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace jxc {

namespace {
std::function<void(const QUrl &)> &opener()
{
    // Stays empty until setExternalUrlOpener gives it a function.
    static std::function<void(const QUrl &)> f;
    return f;
}
} // namespace

QString programFolder()
{
    if (F_DataModule)
        return F_DataModule->settings().programFolder;
    return AppSettings::defaultProgramFolder();
}

QString programFile(const QString &relative)
{
    const QString inFolder = install::readableFile(programFolder(), relative);
    // Without an application instance there is no executable folder to ask, so the folder's answer
    // stands even if the file is missing.
    if (QFileInfo::exists(inFolder) || !QCoreApplication::instance())
        return inFolder;
    const QString besideExe = QCoreApplication::applicationDirPath() + u'/' + relative;
    // When neither place has the file, the program-folder path is still returned and opening it
    // fails at the caller.
    return QFileInfo::exists(besideExe) ? besideExe : inFolder;
}

QString makeBooksOnFirstStart()
{
    // An explicit JXC_HOME, a program that is not installed, or an existing data folder all mean
    // nothing to do and give an empty result.
    if (!qEnvironmentVariableIsEmpty("JXC_HOME") || !install::installed())
        return QString();
    const QString data = install::userDataFolder() + QStringLiteral("/data");
    if (QFileInfo::exists(data))
        return QString();
    // The same initialisation as the command line's, by the command line beside us.
    QProcess init;
    init.setProcessChannelMode(QProcess::MergedChannels);
    init.start(install::executableFolder() + QStringLiteral("/jxc-cli"), {QStringLiteral("init")});
    // Waits with no time limit; merged channels put the tool's error text into the returned
    // message.
    init.waitForFinished(-1);
    if (init.exitStatus() != QProcess::NormalExit || init.exitCode() != 0)
        return QStringLiteral("建立帐套失败：\r\n") + QString::fromUtf8(init.readAll()).trimmed();
    return QStringLiteral("首次启动，已建立新的帐套。\r\n帐套文件夹：%1\r\n设置文件：%2")
        .arg(QDir::toNativeSeparators(data), QDir::toNativeSeparators(install::settingsFile(install::userDataFolder())));
}

QString homePageUrl()
{
    return QStringLiteral("https://www.example.com/jxc/");
}

void openExternalUrl(const QUrl &url)
{
    if (opener())
        opener()(url);
    else
        QDesktopServices::openUrl(url);
}

void setExternalUrlOpener(std::function<void(const QUrl &)> f)
{
    opener() = std::move(f);
}

} // namespace jxc
