/*
 * Finishes or undoes a restore that stopped between its two renames, for a set kept as a file or
 * as a database on a server. finishInterruptedRestore picks the path by settings.onServer. Each
 * path returns a sentence saying what it did, or an empty string when the set is in place or no
 * swap was under way. Failed renames throw SqlError out to the caller.
 * finishInterruptedRestoreAndTell hands that sentence to the callback stored by setRestoreNotice,
 * or to the log when none was set.
 */
#include "db/interrupted_restore.h"

#include "db/app_settings.h"
#include "db/database.h"
#include "db/pg_connection.h"
#include "db/schema.h"
#include "db/sql_error.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>
#include <system_error>

namespace jxc {

namespace {

// A function-local static, made on first use and shared by setRestoreNotice and
// finishInterruptedRestoreAndTell.
std::function<void(const QString &)> &notice()
{
    static std::function<void(const QString &)> n;
    return n;
}

void moveFile(const QString &from, const QString &to)
{
    std::error_code ec;
    // encodeName gives the file system's byte form of the path. The error_code overload turns a
    // failure into SqlError instead of a filesystem exception.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec)
        throw SqlError::storage(SqlError::Cause::NoAccess, QStringLiteral("不能改名 %1 为 %2: %3")
                                                               .arg(from, to, QString::fromStdString(ec.message())));
}

// The kept set of the latest restore: the stamp sorts by time.
QString latest(QStringList names)
{
    // Shorter names sort first, so "x.20261213_164700.bak" comes before "x.20261213_164700.bak2".
    // Names of equal length compare as text, and fixed-width stamps then order by time.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names.isEmpty() ? QString() : names.last();
}

// Whether the checked copy opens with the key and holds the set's tables.
bool opensAsSet(const QString &path, const QString &key)
{
    try {
        // Any SqlError from opening or looking up a table counts as "does not open as a set".
        Database probe;
        probe.open(path, key);
        for (const schema::TableSpec &t : schema::tableSpecs())
            if (!probe.hasTable(QLatin1String(t.name)))
                return false;
        return true;
    } catch (const SqlError &) {
        return false;
    }
}

QString finishFiles(const AppSettings &s, const QString &fileName)
{
    const QString folder = s.dataFolder();
    const QString path = folder + u'/' + fileName;
    const QString restored = path + QStringLiteral(".restore");
    // Nothing to do when the set is under its name or there is no checked copy.
    if (QFileInfo::exists(path) || !QFileInfo::exists(restored))
        return {};
    // The escaped file name, a dot, an 8-digit and a 6-digit stamp, then ".bak" with optional
    // digits.
    const QRegularExpression keptPattern(u'^' + QRegularExpression::escape(fileName) + QStringLiteral("\\.\\d{8}_\\d{6}\\.bak\\d*$"));
    QStringList keptNames;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (keptPattern.match(name).hasMatch())
            keptNames << name;
    const QString kept = keptNames.isEmpty() ? QString() : folder + u'/' + latest(keptNames);
    // The side files are removed before the rename so none stay under the copy's name. The kept
    // set is left where it is.
    if (opensAsSet(restored, s.databasePassword)) {
        for (const char *suffix : {"-wal", "-shm"})
            QFile::remove(restored + QLatin1String(suffix));
        moveFile(restored, path);
        return kept.isEmpty()
            ? QStringLiteral("上次的恢复在换入新帐套时中断，现已完成恢复：%1").arg(QDir::toNativeSeparators(path))
            : QStringLiteral("上次的恢复在换入新帐套时中断，现已完成恢复：%1 (原帐套保留为 %2)")
                  .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept));
    }
    // A broken copy with no kept set to put back: nothing is touched.
    if (kept.isEmpty())
        return {};
    // The copy does not open: the replaced set goes back with its journals.
    for (const char *suffix : {"-wal", "-journal"})
        if (QFileInfo::exists(kept + QLatin1String(suffix)))
            moveFile(kept + QLatin1String(suffix), path + QLatin1String(suffix));
    // The journals go first, so the set is never under its name without them.
    moveFile(kept, path);
    // The empty suffix removes the copy itself.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(restored + QLatin1String(suffix));
    return QStringLiteral("上次的恢复在换入新帐套时中断，恢复的副本不完整：已撤回恢复，原帐套放回 %1")
        .arg(QDir::toNativeSeparators(path));
}

QString finishServer(const AppSettings &s, const QString &fileName)
{
    const ServerSettings &server = s.server;
    const QString name = server.databaseName(fileName);
    if (PgConnection::exists(server, name))
        return {};
    const QStringList all = PgConnection::databases(server);
    // as restoreServerSet names them
    const QRegularExpression keptPattern(u'^' + QRegularExpression::escape(name.left(47)) + QStringLiteral("_\\d{8}_\\d{6}\\d*$"));
    const QString freshPrefix = name.left(51) + QStringLiteral("-new-");
    QStringList keptNames, fresh;
    for (const QString &db : all) {
        if (keptPattern.match(db).hasMatch())
            keptNames << db;
        else if (db.startsWith(freshPrefix))
            fresh << db;
    }
    // The first rename happens only after the new database was checked: without a kept set
    // no swap was under way (a restore may still be filling its new database).
    if (keptNames.isEmpty() || fresh.isEmpty())
        return {};
    const QString kept = latest(keptNames);
    // Each candidate must connect and report columns for every table in the schema. The first
    // whole one is renamed to the set's name, and any others are left as they are.
    for (const QString &candidate : fresh) {
        bool whole = true;
        try {
            PgConnection c(server, candidate, false);
            for (const schema::TableSpec &t : schema::tableSpecs())
                whole = whole && !c.tableColumns(QLatin1String(t.name)).empty();
        } catch (const SqlError &) {
            whole = false;
        }
        if (!whole)
            continue;
        PgConnection::rename(server, candidate, name);
        return QStringLiteral("上次的恢复在换入新帐套时中断，现已完成恢复：%1 (原帐套数据库保留为 %2)").arg(name, kept);
    }
    // No candidate was whole, so the kept database goes back under the set's name.
    PgConnection::rename(server, kept, name);
    return QStringLiteral("上次的恢复在换入新帐套时中断，恢复的副本不完整：已撤回恢复，原帐套数据库 %1 放回为 %2").arg(kept, name);
}

} // namespace

QString finishInterruptedRestore(const AppSettings &settings, const QString &fileName)
{
    return settings.onServer ? finishServer(settings, fileName) : finishFiles(settings, fileName);
}

void setRestoreNotice(std::function<void(const QString &)> n)
{
    notice() = std::move(n);
}

bool finishInterruptedRestoreAndTell(const AppSettings &settings, const QString &fileName)
{
    const QString done = finishInterruptedRestore(settings, fileName);
    if (done.isEmpty())
        return false;
    // No callback set: the sentence goes to the log unquoted.
    if (notice())
        notice()(done);
    else
        qWarning().noquote() << done;
    return true;
}

} // namespace jxc
