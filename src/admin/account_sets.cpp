#include "admin/account_sets.h"

#include "common/services.h"
#include "db/datamodule.h"
#include "db/pg_connection.h"
#include "db/schema.h"
#include "db/sql_error.h"

#include <QFile>
#include <QFileInfo>

namespace jxc::admin {

namespace {

const QString kBuiltIn = QStringLiteral("100001");

struct SetRow {
    QString name, note, dbName;
    bool isDefault = false;
    bool found = false;
};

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
    r.isDefault = rs.cellText(0, 3) == u"True" || rs.cell(0, 3).toInt() != 0;
    return r;
}

QString setFile(const QString &dbName)
{
    return F_DataModule->settings().dataFolder() + u'/' + dbName;
}

bool onServer()
{
    return F_DataModule->settings().onServer;
}

const ServerSettings &server()
{
    return F_DataModule->settings().server;
}

// The set stored as `dbName` gone: its file (with the log files) or its database.
void removeSet(const QString &dbName)
{
    if (onServer()) {
        PgConnection::drop(server(), server().databaseName(dbName));
        return;
    }
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(setFile(dbName) + QLatin1String(suffix));
}

// The database the books' connection holds on a server, or its file.
bool holdsSet(const Database &db, const QString &dbName)
{
    if (!db.isOpen())
        return false;
    if (db.onServer())
        return db.server()->databaseName() == server().databaseName(dbName);
    return db.path() == setFile(dbName);
}

QString key()
{
    return F_DataModule->settings().databasePassword;
}

} // namespace

QString setPlace(const TF_DataModule &dm, const QString &fileName)
{
    const AppSettings &s = dm.settings();
    if (s.onServer)
        return QStringLiteral("%1 (服务器 %2)").arg(s.server.databaseName(fileName), pgConnectionText(s.server, {}).section(u' ', 0, 1));
    return s.dataFolder() + u'/' + fileName;
}

void createSet(const TF_DataModule &dm, Database &db, const QString &fileName, const std::function<void()> &build)
{
    const AppSettings &s = dm.settings();
    if (!s.onServer) {
        db.createAtomically(s.dataFolder() + u'/' + fileName, s.databasePassword, build);
        return;
    }
    const QString name = s.server.databaseName(fileName);
    if (PgConnection::exists(s.server, name))
        throw SqlError::storage(SqlError::Cause::Exists, QStringLiteral("服务器上已经有数据库 %1").arg(name));
    // "-" never occurs in a set's database name: this one is no set's.
    const QString part = name.left(58) + QStringLiteral("-part");
    // What an interrupted creation left under this name is never a complete set.
    if (PgConnection::exists(s.server, part))
        PgConnection::drop(s.server, part);
    db.openServer(s.server, part, Database::OpenMode::Create);
    try {
        build();
        db.close();
        PgConnection::rename(s.server, part, name);
    } catch (...) {
        db.close();
        try {
            PgConnection::drop(s.server, part);
        } catch (const SqlError &) {
        }
        throw;
    }
    db.openServer(s.server, name);
}

SetResult addSet(const QString &name, const QString &note)
{
    SetResult r;
    if (name.trimmed().isEmpty()) {
        r.error = QStringLiteral("帐套名称必须填写！");
        return r;
    }
    TF_DataModule &dm = *F_DataModule;
    const QString code = getNewZtSn(QStringLiteral("jxc_xtzt"), QStringLiteral("zt_sn"));
    const QString dbName = QStringLiteral("jxc_") + code + QStringLiteral(".mdb");
    if (onServer() ? PgConnection::exists(server(), server().databaseName(dbName)) : QFileInfo::exists(setFile(dbName))) {
        r.error = QStringLiteral("帐套文件“%1”已经存在，没有建立新帐套。").arg(setPlace(dm, dbName));
        return r;
    }
    // The schema routines build on the books' connection: it serves the new set meanwhile.
    const QString inUse = dm.ADOConn.path();
    const QString inUseDb = dm.ADOConn.onServer() ? dm.ADOConn.server()->databaseName() : QString();
    dm.closeAllQueries(Conn::Books);
    dm.ADOConn.close();
    bool made = false;
    try {
        createSet(dm, dm.ADOConn, dbName, [] { schema::initAccountSet(); });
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
                removeSet(dbName);
            } catch (const SqlError &) {
            }
        }
        r.error = QStringLiteral("没有建立新帐套：") + e.fullText();
    }
    if (!inUseDb.isEmpty())
        dm.ADOConn.openServer(server(), inUseDb);
    else if (!inUse.isEmpty())
        dm.ADOConn.open(inUse, key());
    return r;
}

SetResult modifySet(const QString &sn, const QString &name, const QString &note)
{
    SetResult r;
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
    if (getZtSqlValue(QStringLiteral("select zt_sn from jxc_xtzt where zt_default<>0")).isEmpty())
        F_DataModule->ADOConnZT.execute(QStringLiteral("update jxc_xtzt set zt_default=1 where zt_sn=?"), {kBuiltIn});
}

SetResult deleteSet(const QString &sn, const QString &inUseDbName)
{
    SetResult r;
    const SetRow row = setRow(sn);
    if (row.isDefault)
        r.error = QStringLiteral("默认帐套不能删除！");
    else if (sn == kBuiltIn)
        r.error = QStringLiteral("系统内置帐套不能删除！");
    else if (row.dbName.compare(inUseDbName, Qt::CaseInsensitive) == 0)
        r.error = QStringLiteral("该帐套为当前正在使用帐套，不能删除！");
    if (!r.ok())
        return r;
    // On a server the database goes first, and only while no workstation has it open (the
    // rename is refused then): a set still in use elsewhere keeps its registry row.
    if (onServer() && !row.dbName.isEmpty()) {
        const QString name = server().databaseName(row.dbName);
        const QString gone = name.left(58) + QStringLiteral("-gone");
        try {
            if (PgConnection::exists(server(), name)) {
                PgConnection::rename(server(), name, gone);
                PgConnection::drop(server(), gone);
            }
        } catch (const SqlError &e) {
            r.error = QStringLiteral("该帐套正被其他工作站使用，不能删除！\r\n") + e.fullText();
            return r;
        }
    }
    F_DataModule->ADOConnZT.execute(QStringLiteral("delete from jxc_xtzt where zt_sn=?"), {sn});
    if (!onServer() && !row.dbName.isEmpty() && !row.dbName.contains(u'/') && !row.dbName.contains(u'\\'))
        removeSet(row.dbName);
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
    if (!f.endsWith(u'/') && !f.endsWith(u'\\'))
        f += u'/';
    if (!QFileInfo(f).isDir()) {
        r.error = QStringLiteral("备份文件夹“%1”不存在。").arg(folder.trimmed());
        return r;
    }
    // The set in use is copied from its open connection (consistent while it runs).
    const CopyOutcome c = holdsSet(F_DataModule->ADOConn, row.dbName)
        ? backupBooks(F_DataModule->ADOConn, f + backupFileName(row.name, stamp), key(), progress)
        : backupSetOf(F_DataModule->settings(), row.dbName, f + backupFileName(row.name, stamp), progress);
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
    if (row.dbName.compare(inUseDbName, Qt::CaseInsensitive) == 0) {
        r.error = QStringLiteral("该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n打开“备份恢复数据”窗口进行恢复操作！");
        return r;
    }
    if (source.trimmed().isEmpty()) {
        r.error = QStringLiteral("恢复路径必须填写！");
        return r;
    }
    const CopyOutcome c = restoreSetOf(F_DataModule->settings(), row.dbName, source.trimmed(), nullptr, progress);
    if (!c.ok())
        r.error = QStringLiteral("恢复失败，帐套没有改动！\r\n") + c.error;
    else
        r.value = c.kept;
    return r;
}

} // namespace jxc::admin
