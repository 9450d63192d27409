// jxc: the purchase-sales-stock program.
#include "app/date_format.h"
#include "app/jxc_application.h"
#include "app/qt_translations.h"
#include "app/single_instance.h"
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

using namespace jxc;

int main(int argc, char **argv)
{
    JxcApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("jxc"));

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

    auto mainForm = std::make_unique<TF_MainForm>();
    std::unique_ptr<TF_DataModule> dataModule;
    try {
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
