// On the large sample books (a year of documents through the real save and audit, about a
// million stock ledger rows): the verified backup (online backup, integrity check, row
// counts) against a plain byte copy of the same file after a checkpoint, and the year-end
// settlement of the books' first year, each run on a fresh copy of the books, with the number
// of progress steps it reported; the check of the books against its plain parts.

// sqlite3_key of SQLCipher
#define SQLITE_HAS_CODEC 1

#include "admin/backup_restore.h"
#include "admin/sample_books.h"
#include "admin/year_end.h"
#include "common/books_check.h"
#include "common/session_context.h"

#include "../bench_books.h"
#include "../million_ledger.h"
#include "../ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

BenchBooks *g_books = nullptr;
QString g_image;     // the books as made, for each settlement to start from
int g_steps = 0;     // progress steps of the last settlement
qint64 g_ledgerRows = 0;

QString bookPath()
{
    return g_books->books().path();
}

void BM_VerifiedBackup(benchmark::State &state)
{
    const QString target = g_books->dir.filePath(QStringLiteral("verified.DAT"));
    for (auto _ : state) {
        const jxc::admin::CopyOutcome r = jxc::admin::backupBooks(g_books->books(), target, QStringLiteral("bench"));
        if (!r.ok())
            state.SkipWithError(r.error.toStdString().c_str());
    }
}

void BM_PlainFileCopy(benchmark::State &state)
{
    const QString target = g_books->dir.filePath(QStringLiteral("plain.DAT"));
    for (auto _ : state) {
        QFile::remove(target);
        g_books->books().checkpoint();
        if (!QFile::copy(bookPath(), target))
            state.SkipWithError("copy failed");
    }
}

// The two parts the verification cannot do without, with the sqlite3 API alone: SQLite's
// online backup of the books into a new keyed file, and PRAGMA integrity_check of that copy.
// Both go through every page of the encrypted file; the plain copy moves bytes.
sqlite3 *openKeyed(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    sqlite3_key(db, "bench", 5);
    return db;
}

void BM_OnlineBackupOnly(benchmark::State &state)
{
    const QString target = g_books->dir.filePath(QStringLiteral("online.DAT"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        sqlite3 *dest = openKeyed(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sqlite3_backup *b = sqlite3_backup_init(dest, "main", g_books->books().handle(), "main");
        const int rc = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        sqlite3_close(dest);
        if (rc != SQLITE_DONE)
            state.SkipWithError("backup failed");
    }
}

// The engine's own check of a copy, a cache as large as the file.
void plainIntegrityCheck(benchmark::State &state, const QString &target)
{
    sqlite3 *copy = openKeyed(target, SQLITE_OPEN_READWRITE);
    sqlite3_exec(copy, "PRAGMA cache_size=-1048576", nullptr, nullptr, nullptr);
    if (sqlite3_exec(copy, "PRAGMA integrity_check", nullptr, nullptr, nullptr) != SQLITE_OK)
        state.SkipWithError("integrity_check failed");
    sqlite3_close(copy);
}

void BM_IntegrityCheckOnly(benchmark::State &state)
{
    const QString target = g_books->dir.filePath(QStringLiteral("online.DAT"));
    for (auto _ : state) {
        plainIntegrityCheck(state, target);
    }
}

// The plain side of a verified backup: a byte copy after a complete checkpoint, then the
// engine's check of the copy, with the sqlite3 API alone.
void BM_PlainCopyAndCheck(benchmark::State &state)
{
    const QString target = g_books->dir.filePath(QStringLiteral("plaincheck.DAT"));
    for (auto _ : state) {
        QFile::remove(target);
        g_books->books().checkpoint();
        if (!QFile::copy(bookPath(), target)) {
            state.SkipWithError("copy failed");
            break;
        }
        plainIntegrityCheck(state, target);
    }
}

// The check of the books (jxc-cli check): the engine's check of the file, then the documents
// and the ledgers re-run against what they hold.
void BM_Check(benchmark::State &state)
{
    for (auto _ : state) {
        if (!jxc::books::checkEngine().isEmpty()) {
            state.SkipWithError("the engine's check failed");
            break;
        }
        const jxc::books::CheckResult found = jxc::books::checkAll();
        state.counters["differences"] = double(found.differences.size());
    }
}

// Its plain parts with the sqlite3 API on the books' own connection: the engine's check, one
// ordered read of each ledger (every column the re-run needs) and one read of every other
// table.
void stepAll(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        return;
    const int n = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < n; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(s, c));
    sqlite3_finalize(s);
}

void BM_CheckPlainParts(benchmark::State &state)
{
    sqlite3 *db = g_books->books().handle();
    std::vector<QByteArray> tables;
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "select name from sqlite_master where type='table' and name not in "
                               "('jxc_goodslist','jxc_ysyfk') and name not like 'sqlite%'", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    for (auto _ : state) {
        stepAll(db, "PRAGMA integrity_check");
        stepAll(db, "select g_sn,gl_kdrq,id,gl_flag,gl_sl,gl_zje,gl_dj,gl_kc,gl_pjjj,gl_kczje,gl_djh from jxc_goodslist "
                    "where g_sn is not null and gl_kdrq>='' order by g_sn,gl_kdrq,id");
        stepAll(db, "select k_type,k_ghskh,k_rq,id,k_qcje,k_yfje,k_sfje,k_ljje,gl_djh,k_djlx from jxc_ysyfk "
                    "order by k_type,k_ghskh,k_rq,id");
        for (const QByteArray &t : tables)
            stepAll(db, ("select * from \"" + t + '"').constData());
    }
}

void BM_YearEndFirstYear(benchmark::State &state)
{
    const QString path = bookPath();
    for (auto _ : state) {
        state.PauseTiming();
        g_books->dm->closeAllQueries(jxc::Conn::Books);
        g_books->books().close();
        QFile::remove(path);
        QFile::copy(g_image, path);
        g_books->books().open(path, QStringLiteral("bench"));
        g_steps = 0;
        state.ResumeTiming();
        const jxc::admin::AdminOutcome r = jxc::admin::settleYear(2025, {}, QStringLiteral("2026-07-01"),
                                                                  [](int, int) { ++g_steps; });
        if (!r.ok())
            state.SkipWithError(r.error.toStdString().c_str());
    }
}

BENCHMARK(BM_VerifiedBackup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainFileCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainCopyAndCheck)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CheckPlainParts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OnlineBackupOnly)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IntegrityCheckOnly)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_YearEndFirstYear)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = consoleOptions(argc, argv);
    // --goods=N: books of N goods x 1,000 ledger rows (the audit benchmarks' ledger, made in a
    // minute) instead of the sample books.
    int goods = 0;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--goods=", 8) == 0)
            goods = std::max(1, std::atoi(argv[i] + 8));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    BenchBooks books;
    g_books = &books;
    QElapsedTimer made;
    made.start();
    books.create();
    jxc::session().adminName = QStringLiteral("admin");
    // Making the books takes many minutes: JXC_BENCH_LARGE_BOOKS names a file that keeps
    // them between runs (made there when missing, read from there when present).
    const QString keptBooks = qEnvironmentVariable("JXC_BENCH_LARGE_BOOKS");
    if (goods > 0) {
        millionledger::fill(books.books(), goods);
        // The audited documents the rows come from, a head per number and a line per row, so
        // the check reads them as it reads kept books (and finds nothing).
        sqlite3 *h = books.books().handle();
        for (const char *sql :
             {"insert into jxc_jhd (gl_djh,ghs_sn,j_status) select gl_djh,min(ghs_sn),1 from jxc_goodslist "
              "where gl_flag='cj' group by gl_djh",
              "insert into jxc_jhsp (gl_djh,g_sn,jh_sl,jh_dj) select gl_djh,g_sn,gl_sl,gl_dj from jxc_goodslist "
              "where gl_flag='cj' order by id",
              "insert into jxc_lsxsd (gl_djh,ls_status) select distinct gl_djh,1 from jxc_goodslist where gl_flag='xs'",
              "insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_dj) select gl_djh,g_sn,gl_sl,gl_dj from jxc_goodslist "
              "where gl_flag='xs' order by id"})
            plain::exec(h, sql);
        books.books().checkpoint();
    } else if (!keptBooks.isEmpty() && QFile::exists(keptBooks)) {
        const QString path = bookPath();
        books.books().close();
        QFile::remove(path);
        QFile::copy(keptBooks, path);
        books.books().open(path, QStringLiteral("bench"));
    } else {
        jxc::SampleBooksOptions o;
        o.size = jxc::SampleBooksOptions::Size::Large;
        o.lastDay = QStringLiteral("2026-06-30");
        jxc::makeSampleBooks(o);
        books.books().checkpoint();
        if (!keptBooks.isEmpty())
            QFile::copy(books.books().path(), keptBooks);
    }
    g_ledgerRows = books.books().query(QStringLiteral("select count(*) from jxc_goodslist")).cell(0, 0).toLongLong();
    g_image = books.dir.filePath(QStringLiteral("image.mdb"));
    QFile::copy(books.books().path(), g_image);
    std::printf("large sample books: %lld ledger rows, ready in %.0f s\n", static_cast<long long>(g_ledgerRows),
                made.elapsed() / 1000.0);

    RatioReporter reporter(options);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "verified backup / plain copy + its check", "BM_VerifiedBackup", "BM_PlainCopyAndCheck",
               "  (target <= 1.2)");
    printRatio(reporter, "verified backup / plain file copy", "BM_VerifiedBackup", "BM_PlainFileCopy", "");
    printRatio(reporter, "check / its plain parts", "BM_Check", "BM_CheckPlainParts", "  (target <= 2)");
    printRatio(reporter, "  of it: online backup / plain copy", "BM_OnlineBackupOnly", "BM_PlainFileCopy", "");
    printRatio(reporter, "  of it: integrity_check / plain copy", "BM_IntegrityCheckOnly", "BM_PlainFileCopy", "");
    const auto y = reporter.perIteration.find("BM_YearEndFirstYear");
    if (y != reporter.perIteration.end())
        std::printf("year-end settlement of 2025: %.1f s, %d progress steps  (target < 60 s)\n", y->second.real, g_steps);
    benchmark::Shutdown();
    return 0;
}
