// sqlite3_key of SQLCipher
#define SQLITE_HAS_CODEC 1
#include "admin/page_copy.h"

#include "db/database.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace jxc::admin {

namespace {

// A read transaction on the raw connection, ended when it goes.
class ReadTransaction
{
public:
    explicit ReadTransaction(sqlite3 *db)
        : m_db(db)
    {
        m_open = sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ReadTransaction()
    {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    bool open() const { return m_open; }

private:
    sqlite3 *m_db;
    bool m_open = false;
};

qint64 pragmaValue(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *s = nullptr;
    qint64 n = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
}

// Switches the copy from the write-ahead log to a rollback journal (its first page written
// anew through the key); the reason when that fails.
QString leaveLogMode(const QString &path, const QString &key)
{
    sqlite3 *db = nullptr;
    QString why;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        const QByteArray k = key.toUtf8();
        sqlite3_key(db, k.constData(), k.size());
        char *message = nullptr;
        if (sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &message) != SQLITE_OK)
            why = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
    } else {
        why = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    }
    if (sqlite3_close(db) != SQLITE_OK && why.isEmpty())
        why = QStringLiteral("不能关闭备份文件");
    return why;
}

// Why writing the copy failed; a full disk in the engine's own words, as the engine's copy
// says it, so both ways of copying give the same cause.
QString writeFailure(const QFile &out)
{
    const int e = errno;
    if (e == ENOSPC || e == EDQUOT || e == EFBIG)
        return QString::fromUtf8(sqlite3_errstr(SQLITE_FULL));
    return e ? QString::fromLocal8Bit(std::strerror(e)) : out.errorString();
}

} // namespace

bool copySetFile(Database &source, const QString &target, const QString &key,
                 const std::function<void(qint64, qint64)> &progress, QString *error)
{
    sqlite3 *db = source.handle();
    if (!db || source.onServer() || !sqlite3_get_autocommit(db))
        return false;
    const char *file = sqlite3_db_filename(db, "main");
    if (!file || !*file)
        return false;
    const QString path = QString::fromUtf8(file);
    const QString wal = path + QStringLiteral("-wal");

    // The log moved into the file and emptied, then a read transaction: while it is open no
    // checkpoint writes into the file (a reader of the file alone holds them off), so the file
    // is the state it reads. A commit between the two leaves the log not empty: again, a few
    // times, before giving the copy to the engine.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
            return false;
        const ReadTransaction reading(db);
        if (!reading.open())
            return false;
        if (QFileInfo::exists(wal) && QFileInfo(wal).size() != 0)
            continue;

        const qint64 pageSize = pragmaValue(db, "PRAGMA page_size");
        const qint64 pages = pragmaValue(db, "PRAGMA page_count");
        QFile in(path);
        QFile out(target);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = in.errorString();
            return true;
        }
        // Unbuffered: a failed write says why at once (errno), not at some later flush.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            *error = out.errorString();
            return true;
        }
        const qint64 total = pageSize > 0 && pages > 0 ? pages * pageSize : in.size();
        constexpr qint64 kChunk = qint64(4) << 20;
        QByteArray buffer(kChunk, Qt::Uninitialized);
        qint64 done = 0;
        while (done < total) {
            const qint64 got = in.read(buffer.data(), std::min(kChunk, total - done));
            if (got <= 0) {
                *error = got < 0 ? in.errorString() : QStringLiteral("帐套文件比它的页数短");
                return true;
            }
            if (out.write(buffer.constData(), got) != got) {
                *error = writeFailure(out);
                return true;
            }
            done += got;
            if (progress && pageSize > 0)
                progress(done / pageSize, total / pageSize);
        }
        // A backup is on the disk before it counts as made.
        if (!out.flush()) {
            *error = writeFailure(out);
            return true;
        }
        if (::fsync(out.handle()) != 0) {
            *error = writeFailure(out);
            return true;
        }
        out.close();
        // The copy opens as a file of its own, on read-only media too: no log beside it.
        *error = leaveLogMode(target, key);
        return true;
    }
    return false;
}

} // namespace jxc::admin
