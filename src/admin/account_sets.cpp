/*
 * Manages the account sets listed in the jxc_xtzt registry through the registry connection, while
 * each set's file or database is handled by the SetStore built from the program settings. Adding a
 * set borrows the books' connection to build it, then reopens whatever that connection held
 * before. Deleting drops the set before its registry row, so a failed drop leaves the row in
 * place. Modify and delete end with verifyDefaultSet, and backup and restore read the set's row
 * first to find its name and database.
 */
#include "admin/account_sets.h"

#include "admin/set_store.h"

#include "common/services.h"
#include "db/datamodule.h"
#include "db/schema.h"
#include "db/sql_error.h"

#include <QFile>
#include <QFileInfo>

namespace jxc::admin {

namespace {

// The built-in set's code: its name and note cannot be changed, it cannot be deleted, and it
// becomes default when no row is.
const QString kBuiltIn = QStringLiteral("100001");

struct SetRow {
    QString name, note, dbName;
    bool isDefault = false;
    bool found = false;
};

// Reads one registry row by code; with no row, found stays false and every field is empty, so
// callers see an empty dbName.
SetRow setRow(const QString &sn)
{
    SetRow r;
    const Recordset rs = F_DataModule->ADOConnZT.query(
        QStringLiteral("select zt_name,zt_note,zt_dbname,zt_default from jxc_xtzt where zt_sn=?"), {sn});
    if (rs.recordCount() == 0)
        return r;
    r.found = true;
    r.name = rs.cell(0, 0).toString();
    r.note = rs.cell(0, 1).toString();
    r.dbName = rs.cell(0, 2).toString();
    // zt_default may read back as the text "True" or as a number; either counts as default.
    r.isDefault = rs.cellText(0, 3) == u"True" || rs.cell(0, 3).toInt() != 0;
    return r;
}

// Where the sets of the program's settings live.
std::unique_ptr<SetStore> store()
{
    return SetStore::of(F_DataModule->settings());
}

} // namespace

SetResult addSet(const QString &name, const QString &note)
{
    SetResult r;
    if (name.trimmed().isEmpty()) {
        r.error = QStringLiteral("帐套名称必须填写！");
        return r;
    }
    TF_DataModule &dm = *F_DataModule;
    const auto sets = store();
    // The file name is built from the new registry code, e.g. code 100002 gives jxc_100002.mdb.
    const QString code = getNewZtSn(QStringLiteral("jxc_xtzt"), QStringLiteral("zt_sn"));
    const QString dbName = QStringLiteral("jxc_") + code + QStringLiteral(".mdb");
    if (sets->exists(dbName)) {
        r.error = QStringLiteral("帐套文件“%1”已经存在，没有建立新帐套。").arg(sets->place(dbName));
        return r;
    }
    // The schema routines build on the books' connection: it serves the new set meanwhile;
    // the set in use is opened again afterwards as it was.
    const QString inUse = sets->held(dm.ADOConn);
    // Queries running on the books are closed before the connection under them.
    dm.closeAllQueries(Conn::Books);
    dm.ADOConn.close();
    bool made = false;
    try {
        sets->create(dm.ADOConn, dbName, [] { schema::initAccountSet(); });
        // Set only after create returns, so a failure inside create leaves nothing to drop, while
        // a failed registry insert drops the new set.
        made = true;
        dm.ADOConn.close();
        dm.ADOConnZT.execute(QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,zt_dbpwd) "
                                            "values (?,?,0,0,?,?,'')"),
                             {code, storedText(name), storedText(note), dbName});
        r.value = code;
    } catch (const SqlError &e) {
        dm.ADOConn.close();
        // a set without its registry row is no one's
        if (made) {
            try {
                // A failed drop is ignored; the error shown is the one that stopped the add.
                sets->drop(dbName);
            } catch (const SqlError &) {
            }
        }
        r.error = QStringLiteral("没有建立新帐套：") + e.fullText();
    }
    // Runs after success and after failure alike, so the books come back either way.
    if (!inUse.isEmpty())
        sets->reopen(dm.ADOConn, inUse);
    return r;
}

SetResult modifySet(const QString &sn, const QString &name, const QString &note)
{
    SetResult r;
    // The built-in check comes before the name check, so the built-in set is refused even with a
    // valid name.
    if (sn == kBuiltIn) {
        r.error = QStringLiteral("系统内置帐套的名称和备注不能修改！");
        return r;
    }
    if (name.trimmed().isEmpty()) {
        r.error = QStringLiteral("帐套名称必须填写！");
        return r;
    }
    F_DataModule->ADOConnZT.execute(QStringLiteral("update jxc_xtzt set zt_name=?,zt_note=? where zt_sn=?"),
                                    {storedText(name), storedText(note), sn});
    verifyDefaultSet();
    return r;
}

void verifyDefaultSet()
{
    // Marks 100001 default only when no row has zt_default set; several defaults are left as they
    // are.
    if (getZtSqlValue(QStringLiteral("select zt_sn from jxc_xtzt where zt_default<>0")).isEmpty())
        F_DataModule->ADOConnZT.execute(QStringLiteral("update jxc_xtzt set zt_default=1 where zt_sn=?"), {kBuiltIn});
}

SetResult deleteSet(const QString &sn, const QString &inUseDbName)
{
    SetResult r;
    const SetRow row = setRow(sn);
    // The checks run in order, so a set that is both default and built-in gets the default
    // refusal. An unknown sn gives an empty row, whose empty dbName matches an empty inUseDbName.
    if (row.isDefault)
        r.error = QStringLiteral("默认帐套不能删除！");
    else if (sn == kBuiltIn)
        r.error = QStringLiteral("系统内置帐套不能删除！");
    else if (row.dbName.compare(inUseDbName, Qt::CaseInsensitive) == 0)
        r.error = QStringLiteral("该帐套为当前正在使用帐套，不能删除！");
    if (!r.ok())
        return r;
    // The set goes first, and on a server only while no workstation has it open: a set still
    // in use elsewhere keeps its registry row.
    if (!row.dbName.isEmpty()) {
        try {
            store()->drop(row.dbName);
        } catch (const SqlError &e) {
            r.error = QStringLiteral("该帐套正被其他工作站使用，不能删除！\r\n") + e.fullText();
            return r;
        }
    }
    // Reached only when the drop succeeded or the row named no database.
    F_DataModule->ADOConnZT.execute(QStringLiteral("delete from jxc_xtzt where zt_sn=?"), {sn});
    verifyDefaultSet();
    return r;
}

SetResult backupRegisteredSet(const QString &sn, const QString &folder, const CopyProgress &progress, const QDateTime &stamp)
{
    SetResult r;
    const SetRow row = setRow(sn);
    if (folder.trimmed().isEmpty()) {
        r.error = QStringLiteral("备份路径必须填写！");
        return r;
    }
    QString f = folder.trimmed();
    // A separator is appended so the file name joins the folder, e.g. "D:\bak" becomes "D:\bak/".
    if (!f.endsWith(u'/') && !f.endsWith(u'\\'))
        f += u'/';
    if (!QFileInfo(f).isDir()) {
        r.error = QStringLiteral("备份文件夹“%1”不存在。").arg(folder.trimmed());
        return r;
    }
    // The set in use is copied from its open connection (consistent while it runs).
    const auto sets = store();
    const QString target = f + backupFileName(row.name, stamp);
    // holds() compares the open connection with the row's dbName; every other set is copied by its
    // name.
    const CopyOutcome c = sets->holds(F_DataModule->ADOConn, row.dbName)
        ? sets->backupOpen(F_DataModule->ADOConn, target, progress)
        : sets->backup(row.dbName, target, progress);
    if (!c.ok())
        r.error = QStringLiteral("备份失败！\r\n") + c.error;
    else
        r.value = c.target;
    return r;
}

SetResult restoreRegisteredSet(const QString &sn, const QString &source, const QString &inUseDbName,
                               const CopyProgress &progress)
{
    SetResult r;
    const SetRow row = setRow(sn);
    // Compared without case, so a differently cased name of the set in use is still refused.
    if (row.dbName.compare(inUseDbName, Qt::CaseInsensitive) == 0) {
        r.error = QStringLiteral("该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n打开“备份恢复数据”窗口进行恢复操作！");
        return r;
    }
    if (source.trimmed().isEmpty()) {
        r.error = QStringLiteral("恢复路径必须填写！");
        return r;
    }
    // No open connection is passed: the set in use was refused above, so nothing is closed or
    // reopened around the swap.
    const CopyOutcome c = store()->restore(row.dbName, source.trimmed(), nullptr, progress);
    if (!c.ok())
        r.error = QStringLiteral("恢复失败，帐套没有改动！\r\n") + c.error;
    else
        r.value = c.kept;
    return r;
}

} // namespace jxc::admin
