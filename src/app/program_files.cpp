#include "app/program_files.h"

#include "db/app_settings.h"
#include "db/datamodule.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace jxc {

namespace {
std::function<void(const QUrl &)> &opener()
{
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
    const QString inFolder = programFolder() + u'/' + relative;
    if (QFileInfo::exists(inFolder) || !QCoreApplication::instance())
        return inFolder;
    const QString besideExe = QCoreApplication::applicationDirPath() + u'/' + relative;
    return QFileInfo::exists(besideExe) ? besideExe : inFolder;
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
