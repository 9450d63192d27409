#pragma once

#include "db/schema_versions.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace jxc {
class Database;
}

namespace jxc::admin {

class SetStore;

// What opening an older set did to it.
struct UpgradeOutcome {
    int from = 0;
    int reached = 0; // the version the set is at now
    int latest = 0;
    bool newer = false; // refused: the set is newer than the program (nothing written)
    QString backup;     // the verified backup made before the first step
    QString error;      // the backup or a step failed: why (the set is at `reached`)
    QStringList mend;   // a step cannot apply as the data stands: what to mend first
    bool ok() const { return !newer && error.isEmpty() && mend.isEmpty(); }
    bool upgraded() const { return reached > from; }
    // For the user: empty when the set was at the newest version already.
    QString report() const;
};

// done of total, what is being done
using UpgradeProgress = std::function<void(int done, int total, const QString &what)>;

// The backup an upgrade of the set stored as `fileName` makes first: folder + the file's
// base name + "_v" + its version + time + ".DAT".
QString upgradeBackupPath(const QString &folder, const QString &fileName, int from,
                          const QDateTime &stamp = QDateTime::currentDateTime());

// Brings the open set `db` (stored as `fileName` where `store` keeps sets) to the newest
// version: a set at it is left alone, a newer one refused untouched; an older one is backed
// up and verified into `backupFolder` first (no upgrade without it), then the steps run.
UpgradeOutcome upgradeOpenSet(const SetStore &store, Database &db, const QString &fileName, schema::SetKind kind,
                              const QString &backupFolder, const UpgradeProgress &progress = {});

} // namespace jxc::admin
