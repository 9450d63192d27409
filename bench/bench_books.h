#pragma once

#include "db/app_settings.h"
#include "db/datamodule.h"
#include "db/number_text.h"
#include "db/schema.h"
#include "db/sql_error.h"

#include <sqlite3.h>

#include <QDir>
#include <QVariant>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

// A new account set in a temporary folder, opened on the global data module; each
// benchmark derives its own state from it.
struct BenchBooks {
    QTemporaryDir dir;
    std::unique_ptr<jxc::TF_DataModule> dm;

    jxc::Database &books() { return dm->ADOConn; }

    // The schema of a new account set; withRegistry also creates the registry of sets.
    void create(bool withRegistry = false)
    {
        if (!dir.isValid())
            throw jxc::SqlError(QStringLiteral("no temporary folder"));
        jxc::AppSettings s;
        s.programFolder = dir.path();
        s.databasePassword = QStringLiteral("bench");
        QDir().mkpath(s.dataFolder());
        dm = std::make_unique<jxc::TF_DataModule>(s, false);
        dm->ADOConn.open(s.dataFolder() + QStringLiteral("/jxc.mdb"), s.databasePassword,
                         jxc::Database::OpenMode::Create);
        jxc::schema::initAccountSet();
        if (withRegistry) {
            dm->ADOConnZT.open(s.dataFolder() + QStringLiteral("/codeinfo.dll"), s.databasePassword,
                               jxc::Database::OpenMode::Create);
            jxc::schema::createRegistry(dm->ADOConnZT);
        }
    }
};

// Runs the set-up of the books; a failure is told and ends the program (false).
template <typename Setup>
bool setUp(Setup setup)
{
    try {
        setup();
        return true;
    } catch (const jxc::SqlError &e) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(e.fullText()));
        return false;
    }
}

// The plain side of every ratio: the sqlite3 API on the books' own connection.
namespace plain {

[[noreturn]] inline void fail(sqlite3 *db)
{
    throw jxc::SqlError(QString::fromUtf8(sqlite3_errmsg(db)));
}

inline sqlite3_stmt *prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        fail(db);
    return s;
}

inline void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db);
}

// Steps a write to its end and makes the statement ready for the next one.
inline void stepDone(sqlite3_stmt *s)
{
    if (sqlite3_step(s) != SQLITE_DONE)
        fail(sqlite3_db_handle(s));
    sqlite3_reset(s);
}

// A money value as the books store it: four decimals, half away from zero, no -0.
inline double money(double v)
{
    const double r = jxc::roundDecimal(v, 4, jxc::RoundMode::HalfAwayFromZero);
    return r == 0 ? 0.0 : r;
}

// Every row the statement gives, each cell as a QVariant of its storage class: what a plain
// program keeps of a list it shows.
inline std::vector<std::vector<QVariant>> readRows(sqlite3_stmt *s)
{
    const int n = sqlite3_column_count(s);
    std::vector<std::vector<QVariant>> out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::vector<QVariant> row(n);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                row[c] = qlonglong(sqlite3_column_int64(s, c));
                break;
            case SQLITE_FLOAT:
                row[c] = sqlite3_column_double(s, c);
                break;
            case SQLITE_BLOB:
                row[c] = QByteArray(static_cast<const char *>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c));
                break;
            default:
                row[c] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
                break;
            }
        }
        out.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        fail(sqlite3_db_handle(s));
    sqlite3_reset(s);
    return out;
}

// The plans SQLite chose for these Jet statements, as the translator gives them.
inline void printPlans(jxc::Database &db, std::initializer_list<const char *> jetSelects)
{
    for (const char *jet : jetSelects) {
        const QByteArray target = db.translator().translate(QString::fromLatin1(jet)).translation->targetUtf8;
        sqlite3_stmt *s = prepare(db.handle(), ("EXPLAIN QUERY PLAN " + target).constData());
        std::printf("%s\n", target.constData());
        while (sqlite3_step(s) == SQLITE_ROW)
            std::printf("  plan: %s\n", reinterpret_cast<const char *>(sqlite3_column_text(s, 3)));
        sqlite3_finalize(s);
    }
}

} // namespace plain
