/*
 * Runs the backup and kept-set commands of the command-line tool. backupCommand picks a target
 * path, refuses installation files and unrequested overwrites, and only then hands the copy to the
 * settings' SetStore. When the target is a folder, setName supplies the set's name for a fresh
 * file name. setsCommand either drops one kept set or prints all of them as tab-separated rows.
 * Failures go to err, and an Outcome carries their cause to the caller.
 */
#include "cli/admin_commands.h"

#include "admin/backup_restore.h"
#include "admin/kept_sets.h"
#include "admin/set_store.h"
#include "db/database.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace jxc::cli {

namespace {

// The registered name of the set in the file, for backup file names.
QString setName(const AppSettings &s, const QString &db)
{
    // The name is looked up in the codeinfo.dll set only when that set exists. Any SqlError while
    // reading it falls through to the file's own base name, so the name lookup never ends the
    // backup.
    const auto store = admin::SetStore::of(s);
    if (store->exists(QStringLiteral("codeinfo.dll"))) {
        try {
            Database zt;
            store->open(zt, QStringLiteral("codeinfo.dll"));
            const Recordset rs = zt.query(QStringLiteral("select zt_name from jxc_xtzt where zt_dbname=?"), {db});
            if (rs.recordCount() > 0 && !rs.cell(0, 0).toString().isEmpty())
                return rs.cell(0, 0).toString();
        } catch (const SqlError &) {
        }
    }
    // The name is everything before the last dot, so a set file abc.mdb gives abc.
    return QFileInfo(db).completeBaseName();
}

} // namespace

Outcome backupCommand(const AppSettings &s, const QString &db, const QString &dest, bool replace, QTextStream &out,
                      QTextStream &err)
{
    QString target = dest;
    if (QFileInfo(target).isDir()) {
        // The name is the program's own here: a second backup within the same second takes
        // the next free name rather than being refused.
        const QDir folder(target);
        const QFileInfo name(admin::backupFileName(setName(s, db), QDateTime::currentDateTime()));
        target = folder.filePath(name.fileName());
        // Numbering starts at 2: if foo.DAT is taken the next tries are foo_2.DAT, then foo_3.DAT,
        // and so on, until a free name is found.
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = folder.filePath(name.completeBaseName() + u'_' + QString::number(n) + u'.' + name.suffix());
    }
    // The path is made absolute before the checks, so the installation refusal, the existence test
    // and the copy all see the same path.
    target = QFileInfo(target).absoluteFilePath();
    if (const QString why = admin::installationFileRefusal(s, target); !why.isEmpty()) {
        err << "备份失败: " << why << "\n";
        return Outcome::failed(SqlError::Cause::Exists);
    }
    // A folder at the target path is refused even with replace, since only files are ever
    // replaced.
    if (QFileInfo(target).isDir() || (QFileInfo::exists(target) && !replace)) {
        err << "备份失败: 文件已经存在, 没有覆盖: " << QDir::toNativeSeparators(target) << " (要覆盖请加 --replace)\n";
        return Outcome::failed(SqlError::Cause::Exists);
    }
    const admin::CopyOutcome r = admin::SetStore::of(s)->backup(db, target);
    if (!r.ok()) {
        err << "备份失败: " << r.error << "\n";
        return Outcome::failed(r.cause);
    }
    out << "备份完成: " << r.target << "\n";
    return {};
}

Outcome setsCommand(const AppSettings &s, const QString &drop, QTextStream &out, QTextStream &err)
{
    if (!drop.isEmpty()) {
        admin::dropKeptSet(s, drop);
        out << "已删除保留的帐套: " << drop << "\n";
        return {};
    }
    const QVector<admin::KeptSet> kept = admin::keptSets(s);
    out << "保留的帐套\t原帐套\t恢复时间\t使用中\n";
    for (const admin::KeptSet &k : kept)
        out << k.name << '\t' << k.of << '\t' << k.when << '\t' << (k.inUse ? "是" : "否") << "\n";
    if (kept.isEmpty())
        err << "没有恢复时保留的帐套\n";
    return {};
}

} // namespace jxc::cli
