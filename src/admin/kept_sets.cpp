/*
 * Lists and removes the sets a restore kept under dated names, and drops scratch databases that
 * interrupted backups and restores left on the server. keptSets reads either the server's database
 * names or the data folder's file names, matches them against the dated patterns and marks each
 * one in use by its server sessions or a file lock. dropKeptSet looks the name up in that same
 * list before removing anything. dropLeftoverScratch uses its own pattern and spares a "-new-"
 * database whose set is missing.
 */
#include "admin/kept_sets.h"

#include "db/pg_connection.h"
#include "db/sql_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace jxc::admin {

namespace {

const QRegularExpression &scratchPattern()
{
    // Group 1 is the set's name and group 2 the scratch kind: "jxc_jxc-new-3fa" gives "jxc_jxc"
    // and "new-3fa". The name must end in exactly one of the three forms.
    static const QRegularExpression p(QStringLiteral("^(.*)-(chk-[0-9a-f]+|new-[0-9a-f]+|gone)$"));
    return p;
}

const QRegularExpression &keptFilePattern()
{
    // "jxc.mdb.20261213_164700.bak" gives "jxc.mdb" and "20261213_164700"; digits after ".bak" are
    // accepted as well.
    static const QRegularExpression p(QStringLiteral("^(.+)\\.(\\d{8}_\\d{6})\\.bak(\\d*)$"));
    return p;
}

const QRegularExpression &keptDatabasePattern()
{
    // "jxc_jxc_20261213_164700" gives "jxc_jxc" and the stamp; digits after the stamp are accepted
    // too.
    static const QRegularExpression p(QStringLiteral("^(.+)_(\\d{8}_\\d{6})(\\d*)$"));
    return p;
}

QString whenOf(const QString &stamp)
{
    // "20261213_164700" becomes "2026-12-13 16:47:00", a form that sorts as text in time order. A
    // stamp that is no valid time gives an empty string.
    return QDateTime::fromString(stamp, QStringLiteral("yyyyMMdd_HHmmss")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Whether a process holds a lock on the file (the engine locks a set it has open).
bool locked(const QString &path)
{
    // A file that cannot be opened counts as not locked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    // F_GETLK asks whether a write lock on the whole file (a length of 0 reaches to the end) would
    // conflict. It leaves F_UNLCK when nothing would, and it never reports locks held by this
    // process itself.
    const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

bool fileInUse(const QString &path)
{
    // The engine also locks the "-shm" file of a set in write-ahead-log mode, so both files are
    // probed.
    return locked(path) || locked(path + QStringLiteral("-shm"));
}

} // namespace

QStringList dropLeftoverScratch(const ServerSettings &server)
{
    QStringList dropped;
    // The list is read once and used both to match names and to tell whether a scratch database's
    // set still exists.
    const QStringList all = PgConnection::databases(server);
    for (const QString &name : all) {
        const QRegularExpressionMatch m = scratchPattern().match(name);
        if (!m.hasMatch())
            continue;
        // A "-new-" database whose set is gone is a half-finished swap, so it is left for opening
        // the set to finish.
        if (m.captured(2).startsWith(u"new-") && !all.contains(m.captured(1)))
            continue;
        if (PgConnection::dropUnused(server, name))
            dropped << name;
    }
    return dropped;
}

QVector<KeptSet> keptSets(const AppSettings &s)
{
    QVector<KeptSet> out;
    if (s.onServer) {
        for (const QString &name : PgConnection::databases(s.server)) {
            const QRegularExpressionMatch m = keptDatabasePattern().match(name);
            if (m.hasMatch())
                out.push_back({name, m.captured(1), whenOf(m.captured(2)), PgConnection::sessions(s.server, name) > 0});
        }
    } else {
        const QDir data(s.dataFolder());
        for (const QString &name : data.entryList(QDir::Files, QDir::Name)) {
            const QRegularExpressionMatch m = keptFilePattern().match(name);
            if (m.hasMatch())
                out.push_back({name, m.captured(1), whenOf(m.captured(2)), fileInUse(data.filePath(name))});
        }
    }
    // The "when" text sorts in time order. A stable sort keeps the listing order (the server's, or
    // by name) for equal times.
    std::stable_sort(out.begin(), out.end(), [](const KeptSet &a, const KeptSet &b) { return a.when < b.when; });
    return out;
}

void dropKeptSet(const AppSettings &s, const QString &name)
{
    // The lookup goes through keptSets, so a name that matches no kept pattern throws Missing even
    // when such a database or file exists.
    const QVector<KeptSet> kept = keptSets(s);
    const auto it = std::find_if(kept.cbegin(), kept.cend(), [&](const KeptSet &k) { return k.name == name; });
    if (it == kept.cend())
        throw SqlError::storage(SqlError::Cause::Missing, QStringLiteral("没有保留的帐套 %1").arg(name));
    const QString busy = QStringLiteral("保留的帐套 %1 正被使用, 没有删除").arg(name);
    if (s.onServer) {
        // On the server the drop itself decides: when dropUnused refuses, Locked is thrown.
        if (!PgConnection::dropUnused(s.server, name))
            throw SqlError::storage(SqlError::Cause::Locked, busy);
        return;
    }
    const QString path = QDir(s.dataFolder()).filePath(name);
    // The listed flag and a fresh probe are both checked, because the file may have been opened
    // since the list was read.
    if (it->inUse || fileInUse(path))
        throw SqlError::storage(SqlError::Cause::Locked, busy);
    // The companion files go first and the set's file last (the empty suffix). Each removal is not
    // checked; only a set file that still exists is reported.
    for (const char *suffix : {"-wal", "-shm", "-journal", ""})
        QFile::remove(path + QLatin1String(suffix));
    if (QFile::exists(path))
        throw SqlError::storage(SqlError::Cause::NoAccess, QStringLiteral("不能删除 %1").arg(path));
}

} // namespace jxc::admin
