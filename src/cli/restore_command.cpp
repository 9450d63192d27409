/*
 * Restores the backup at source over the set fileName through the set store, then reports the
 * restored target and any file kept aside. The question object is held for the whole restore call.
 * It prints both identities only when otherSet allows the replacement, and it answers with
 * otherSet.
 */
#include "cli/restore_command.h"

#include "admin/backup_restore.h"
#include "admin/set_store.h"

#include <QFileInfo>

namespace jxc::cli {

int restoreCommand(const AppSettings &s, const QString &fileName, const QString &source, bool otherSet, QTextStream &out,
                   QTextStream &err, int (*exitCode)(SqlError::Cause))
{
    const auto store = admin::SetStore::of(s);
    const admin::OtherSetQuestion ask([&](const QString &backup, const QString &replaced) {
        if (otherSet)
            err << "备份是另一个帐套的: " << backup << "\n它替换的帐套: " << replaced << "\n";
        return otherSet;
    });
    // The source path is made absolute before it is handed to the store.
    const admin::CopyOutcome r = store->restore(fileName, QFileInfo(source).absoluteFilePath(), nullptr);
    if (!r.ok()) {
        err << "恢复失败: " << r.error << "\n";
        // A nonempty otherSet in the outcome marks a backup of another set that was turned down.
        // It exits with 2 and a hint rather than by cause.
        if (!r.otherSet.isEmpty()) {
            err << "确要用另一个帐套的备份替换它时, 加上 --other-set\n";
            return 2;
        }
        return exitCode(r.cause);
    }
    out << "恢复完成: " << r.target << "\n";
    if (!r.kept.isEmpty())
        out << store->keptName() << "保留为: " << r.kept << "\n";
    return 0;
}

} // namespace jxc::cli
