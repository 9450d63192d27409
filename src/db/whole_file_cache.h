#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <algorithm>

namespace jxc {

// Every page of an encrypted file is decrypted again each time it leaves a small page cache.
// A task that reads the whole file more than once (a check of the books, of a copy) lets the
// cache hold the whole file while it runs (at most 1 GiB), so each page is decrypted once;
// dropping the guard gives the memory back. Does nothing without a connection.
class WholeFileCache
{
public:
    explicit WholeFileCache(sqlite3 *db)
        : m_db(db)
    {
        if (!m_db)
            return;
        m_old = value("PRAGMA cache_size", -2000);
        const qint64 pageSize = std::max<qint64>(512, value("PRAGMA page_size", 1024));
        const qint64 pages = value("PRAGMA page_count", 0);
        const qint64 wanted = std::min<qint64>(pages + 1024, (qint64(1) << 30) / pageSize);
        // a negative size is KiB
        const qint64 held = m_old < 0 ? -m_old * 1024 / pageSize : m_old;
        if (wanted > held)
            set(wanted);
        else
            m_db = nullptr;
    }
    ~WholeFileCache()
    {
        if (m_db)
            set(m_old);
    }
    WholeFileCache(const WholeFileCache &) = delete;
    WholeFileCache &operator=(const WholeFileCache &) = delete;

private:
    qint64 value(const char *sql, qint64 otherwise) const
    {
        sqlite3_stmt *s = nullptr;
        qint64 n = otherwise;
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return n;
    }
    void set(qint64 size)
    {
        const QByteArray sql = "PRAGMA cache_size=" + QByteArray::number(size);
        sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
    }

    sqlite3 *m_db;
    qint64 m_old = -2000;
};

} // namespace jxc
