/*
 * Brings the books and then the registry up to the program's schema version at login. Each goes
 * through the set store's upgrade with a modal progress bar. The registry connection is opened
 * only for its own upgrade and is closed again, also when an SqlError ends the run; that error is
 * then shown to the user.
 */
#include "app/books_upgrade.h"

#include "admin/set_store.h"
#include "db/datamodule.h"
#include "db/sql_error.h"
#include "ui/message_service.h"

#include <QProgressDialog>

namespace jxc {

namespace {

void upgradeOne(QWidget *parent, const admin::SetStore &store, Database &db, const QString &fileName, schema::SetKind kind)
{
    // A set already at or above the latest version for its kind is left alone, and no dialog
    // appears.
    if (schema::storedVersion(db) >= schema::latestVersion(kind))
        return;
    QProgressDialog bar(parent);
    bar.setObjectName(QStringLiteral("upgradeProgress"));
    bar.setWindowTitle(QStringLiteral("升级帐套"));
    // With no cancel button, the user cannot stop the run from the dialog.
    bar.setCancelButton(nullptr);
    bar.setMinimumDuration(0);
    bar.setWindowModality(Qt::WindowModal);
    bar.setMinimumWidth(420);
    const admin::UpgradeOutcome r =
        store.upgrade(db, fileName, kind, store.upgradeBackupFolder(), [&](int done, int total, const QString &what) {
            bar.setMaximum(total);
            bar.setLabelText(what);
            bar.setValue(done); // a modal bar paints itself here
        });
    bar.close();
    if (const QString text = r.report(); !text.isEmpty())
        showMsg(text, parent);
}

} // namespace

void upgradeAtLogin(QWidget *parent, const QString &dbName)
{
    TF_DataModule &dm = *F_DataModule;
    const auto store = admin::SetStore::of(dm.settings());
    try {
        upgradeOne(parent, *store, dm.ADOConn, dbName, schema::SetKind::Books);
        dm.openRegistry();
        upgradeOne(parent, *store, dm.ADOConnZT, QStringLiteral("codeinfo.dll"), schema::SetKind::Registry);
        dm.closeRegistry();
    } catch (const SqlError &e) {
        dm.closeRegistry();
        showMsg(e.fullText(), parent);
    }
}

} // namespace jxc
