/*
 * Turns an open set's stored schema version into an upgrade and a message about it. upgradeOpenSet
 * reads the version, refuses a newer set, leaves a current one alone, and otherwise has the store
 * back the set up before schema::upgrade runs its steps, filling an UpgradeOutcome. report() then
 * words that outcome for the user. A failed backup returns before any step runs, so an upgrade
 * never starts without one.
 */
#include "admin/schema_upgrade.h"

#include "admin/set_store.h"
#include "db/database.h"
#include "db/sql_error.h"

#include <QFileInfo>

namespace jxc::admin {

QString UpgradeOutcome::report() const
{
    // A newer set's error already is the whole refusal, and no backup was made, so nothing is
    // appended.
    if (newer)
        return error;
    QString text;
    if (!mend.isEmpty()) {
        // A mend list takes precedence over an error: the set stays usable at `reached` and the
        // user is told what to correct first.
        text = QStringLiteral("帐套不能升级到版本 %1, 仍为版本 %2, 可以照常使用。请先改正:\r\n%3\r\n改正后重新登录或用 jxc-cli upgrade 再升级。")
                   .arg(latest)
                   .arg(reached)
                   .arg(mend.join(QStringLiteral("\r\n")));
    } else if (!error.isEmpty()) {
        text = error;
    } else if (upgraded()) {
        text = QStringLiteral("帐套已从版本 %1 升级到版本 %2。").arg(from).arg(reached);
    } else {
        // Nothing to tell (already at the newest version, no error): empty, so the backup line is
        // never shown alone.
        return {};
    }
    if (!backup.isEmpty())
        text += QStringLiteral("\r\n升级前的备份: %1").arg(backup);
    return text;
}

QString upgradeBackupPath(const QString &folder, const QString &fileName, int from, const QDateTime &stamp)
{
    QString f = folder;
    // Either separator counts, so "C:\data" and "C:\data\" both get exactly one.
    if (!f.endsWith(u'/') && !f.endsWith(u'\\'))
        f += u'/';
    // Example: folder "/p", file "jxc.mdb", from 7 gives "/p/jxc_v7_" followed by the two-digit
    // stamp fields and ".DAT".
    return f + QFileInfo(fileName).completeBaseName() + QStringLiteral("_v%1_").arg(from)
        + stamp.toString(QStringLiteral("yy_MM_dd_HH_mm_ss")) + QStringLiteral(".DAT");
}

UpgradeOutcome upgradeOpenSet(const SetStore &store, Database &db, const QString &fileName, schema::SetKind kind,
                              const QString &backupFolder, const UpgradeProgress &progress)
{
    UpgradeOutcome out;
    out.latest = schema::latestVersion(kind);
    try {
        out.from = out.reached = schema::storedVersion(db);
    } catch (const SqlError &e) {
        out.error = e.fullText();
        return out;
    }
    if (out.from > out.latest) {
        out.newer = true;
        out.error = schema::newerRefusal(out.from, out.latest);
        return out;
    }
    if (out.from == out.latest)
        return out;
    // Example: from 5 to latest 8 is 3 steps, so progress runs 0 to 4 of a total of 4.
    const int steps = out.latest - out.from;
    // the backup counts as one more step, before the others
    const auto say = [&](int done, const QString &what) {
        if (progress)
            progress(done, steps + 1, what);
    };
    say(0, QStringLiteral("备份帐套"));
    const CopyOutcome copy = store.backupOpen(db, upgradeBackupPath(backupFolder, fileName, out.from));
    if (!copy.ok()) {
        out.error = QStringLiteral("升级前的备份没有成功, 帐套没有升级, 仍为版本 %1: %2").arg(out.from).arg(copy.error);
        return out;
    }
    out.backup = copy.target;
    // The step callback's `done` counts finished steps; it is shifted by one for the backup, and
    // the version named is the one that step reaches.
    const schema::UpgradeResult r = schema::upgrade(db, kind, [&](int done, int, const QString &title) {
        say(done + 1, title.isEmpty() ? QStringLiteral("完成") : QStringLiteral("升级到版本 %1: %2").arg(out.from + done + 1).arg(title));
    });
    out.reached = r.reached;
    out.error = r.error;
    out.mend = r.mend;
    return out;
}

} // namespace jxc::admin
