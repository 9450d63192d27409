// jxc: the purchase-sales-stock program.
#include "app/date_format.h"
#include "app/jxc_application.h"
#include "app/program_files.h"
#include "app/qt_translations.h"
#include "app/single_instance.h"
#include "app/start_probe.h"
#include "app/tf_loading.h"
#include "app/tf_mainform.h"
#include "db/app_settings.h"
#include "db/datamodule.h"
#include "db/sql_error.h"
#include "ui/kit_style.h"
#include "ui/window_fit.h"
#include "ui/message_service.h"

#include <QLocale>
#include <QTimer>
#include <memory>
#include <sys/stat.h>

using namespace jxc;

int main(int argc, char **argv)
{
    // Sets, registry, backups, kept copies and the key file are the owner's alone.
    ::umask(077);
    JxcApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("jxc"));
    app.setDesktopFileName(QStringLiteral("com.example.jxc")); // the menu entry's icon and name
    installStartProbe();

    // A second copy ends at once, without a window or a message: it asks the running copy
    // to bring its window to the front.
    SingleInstance instance;
    if (!instance.acquired()) {
        SingleInstance::askRunningCopyToShow();
        return 0;
    }

    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    loadQtTranslations(app);
    installWindowFitting(app);
    applyKitStyle(); // until the stored theme is applied
    app.setQuitOnLastWindowClosed(false);
    installDateConventions(app);

    {
        TF_Loading loading;
        loading.exec();
    }

    if (const QString made = makeBooksOnFirstStart(); !made.isEmpty())
        showMsg(made);

    auto mainForm = std::make_unique<TF_MainForm>();
    std::unique_ptr<TF_DataModule> dataModule;
    try {
        // The first start of a new installation gives it a key of its own.
        const QString folder = AppSettings::defaultProgramFolder();
        AppSettings::provideKey(folder, folder + QStringLiteral("/data"));
        dataModule = std::make_unique<TF_DataModule>(AppSettings::load());
    } catch (const SqlError &e) {
        // Without the default account set there is nothing to work on.
        showMsg(e.fullText());
        return 1;
    }

    // The write-ahead log goes into the books two seconds after the last commit, while the
    // user reads the result, instead of inside the commit the user waits for.
    QTimer idleCheckpoint;
    idleCheckpoint.setSingleShot(true);
    idleCheckpoint.setInterval(2000);
    QObject::connect(&idleCheckpoint, &QTimer::timeout, [] {
        if (F_DataModule)
            F_DataModule->ADOConn.checkpointPassive();
    });
    dataModule->ADOConn.setAfterCommit([&idleCheckpoint] { idleCheckpoint.start(); });

    instance.listen();
    QObject::connect(&instance, &SingleInstance::showRequested, mainForm.get(), &TF_MainForm::bringToFront);
    QTimer::singleShot(0, mainForm.get(), &TF_MainForm::startUp);
    const int rc = app.exec();
    // The windows go before the connections they read through.
    mainForm.reset();
    dataModule->ADOConn.setAfterCommit({});
    dataModule.reset();
    return rc;
}
