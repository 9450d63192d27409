// Cost of the Jet layer (translate, cache, bind, materialize) against plain SQLite on the
// same encrypted books. Run the executable; the summary at the end prints the ratios.

#include "bench_books.h"
#include "db/datamodule.h"
#include "db/number_text.h"
#include "db/schema.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Rows written by fillLedger; goodsSn takes i modulo kGoods, so each article gets 20 rows spread
// over the year.
constexpr int kRows = 20000;
constexpr int kGoods = 1000; // 20 ledger rows per article
// Minimum running time in seconds handed to every benchmark registration below.
constexpr double kMinTime = 0.2;

struct Books : BenchBooks {
    // Filled after the inserts by reading every id in ascending order; ledgerUpdates picks its
    // target rows from it.
    std::vector<qint64> ids; // ledger ids, in order
};
// Created by openBooks and freed by closeBooks; db() dereferences it, so every benchmark needs
// openBooks to have run.
Books *g_books = nullptr;

jxc::Database &db()
{
    return g_books->dm->ADOConn;
}

QString goodsSn(int i)
{
    // Worked case i=1234: 1234%1000=234, padded to G0234.
    return QStringLiteral("G%1").arg(i % kGoods, 4, 10, QLatin1Char('0'));
}

// Ledger rows written straight through SQLite in one transaction.
void fillLedger()
{
    // The transaction goes through the layer, the inserts through the raw handle with one prepared
    // statement reused for every row.
    db().begin();
    sqlite3_stmt *s = plain::prepare(db().handle(), "insert into jxc_goodslist (g_sn,gl_kdrq,gl_flag,gl_sl,gl_dj,gl_zje,gl_kc,gl_pjjj,gl_kczje)"
                                    " values (?,?,?,?,?,?,?,?,?)");
    static const char *const flags[] = {"JH", "XS", "TH", "XT"};
    for (int i = 0; i < kRows; ++i) {
        const QByteArray sn = goodsSn(i).toUtf8();
        // Worked case i=1234: month 1+1=2, day 1+(8638%28)=15, giving 2024-02-15.
        const QByteArray day = QStringLiteral("2024-%1-%2")
                                   .arg(1 + (i / kGoods) % 12, 2, 10, QLatin1Char('0'))
                                   .arg(1 + (i * 7) % 28, 2, 10, QLatin1Char('0'))
                                   .toUtf8();
        // Continuing i=1234: quantity 1+34=35 and price 2.5+34*0.25=11; quantity runs from 1 to
        // 50, price from 2.5 to 77.25.
        const double sl = 1 + i % 50;
        const double dj = 2.5 + (i % 300) * 0.25;
        // SQLITE_TRANSIENT makes SQLite copy the text, since sn and day are destroyed at the end
        // of each pass; the flag strings live in a static array and are bound with SQLITE_STATIC.
        sqlite3_bind_text(s, 1, sn.constData(), sn.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, day.constData(), day.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, flags[i % 4], -1, SQLITE_STATIC);
        sqlite3_bind_double(s, 4, sl);
        sqlite3_bind_double(s, 5, dj);
        sqlite3_bind_double(s, 6, sl * dj);
        // Stock is three times the quantity, the average price equals the unit price, and the
        // stock value is their product.
        sqlite3_bind_double(s, 7, sl * 3);
        sqlite3_bind_double(s, 8, dj);
        sqlite3_bind_double(s, 9, sl * 3 * dj);
        if (sqlite3_step(s) != SQLITE_DONE) {
            const QString msg = QString::fromUtf8(sqlite3_errmsg(db().handle()));
            sqlite3_finalize(s);
            throw jxc::SqlError(msg);
        }
        // Reset lets the same statement run again with the next row's bindings.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    db().commit();

    // Read after the commit, so ids holds the ids of all ledger rows in ascending order.
    sqlite3_stmt *q = plain::prepare(db().handle(), "select id from jxc_goodslist order by id");
    while (sqlite3_step(q) == SQLITE_ROW)
        g_books->ids.push_back(sqlite3_column_int64(q, 0));
    sqlite3_finalize(q);
}

void openBooks()
{
    g_books = new Books;
    g_books->create();
    fillLedger();
}

void closeBooks()
{
    delete g_books;
    g_books = nullptr;
}

// ---- ledger row update: what the stock recalculation does for every row it walks

struct LedgerUpdate {
    qint64 id;
    double kc, pjjj, kczje;
};

const std::vector<LedgerUpdate> &ledgerUpdates()
{
    // Built once on first call and kept in a static, so g_books->ids must already be filled.
    static const std::vector<LedgerUpdate> v = [] {
        std::vector<LedgerUpdate> out;
        const auto &ids = g_books->ids;
        for (int i = 0; i < 8192; ++i) {
            LedgerUpdate u;
            // Row index is (i*7919) modulo the row count, e.g. i=3 gives 23757%20000=3757.
            u.id = ids[(size_t(i) * 7919) % ids.size()];
            u.kc = 12.5 + i;
            u.pjjj = 3.3333 + (i % 97) * 0.0101;
            // Worked case i=0: kc 12.5 times pjjj 3.3333 is 41.66625, rounded half away from zero
            // to two places gives 41.67.
            u.kczje = jxc::roundDecimal(u.kc * u.pjjj, 2, jxc::RoundMode::HalfAwayFromZero);
            out.push_back(u);
        }
        return out;
    }();
    return v;
}

// The numbers are made before the loop in both variants. The execSql loop also writes them
// into the statement text, because that is what the callers do; the plain loop binds them.
void BM_UpdateExecSql(benchmark::State &state)
{
    const auto &ups = ledgerUpdates();
    size_t i = 0;
    try {
        // All updates run in one transaction that is rolled back afterwards, also on an exception,
        // so the ledger stays as filled for the benchmarks that follow.
        db().begin();
        for (auto _ : state) {
            const LedgerUpdate &u = ups[i++ % ups.size()];
            // The numbers change on each pass, so each statement text is new; BM_UpdateTextOnly
            // times the same building alone for comparison.
            const QString sql = QStringLiteral("update jxc_goodslist set gl_kc=") + jxc::numberText(u.kc)
                + QStringLiteral(",gl_pjjj=") + jxc::numberText(u.pjjj) + QStringLiteral(",gl_kczje=")
                + jxc::numberText(u.kczje) + QStringLiteral(" where id=") + jxc::numberText(u.id);
            benchmark::DoNotOptimize(jxc::execSql(sql));
        }
        db().rollback();
    } catch (const std::exception &e) {
        db().rollback();
        state.SkipWithError(e.what());
    }
    // Items per second then means updates per second.
    state.SetItemsProcessed(state.iterations());
}

// The same update through the layer with its values bound: what remains of the layer's cost
// once no literal is picked out of the text.
void BM_UpdateBound(benchmark::State &state)
{
    const auto &ups = ledgerUpdates();
    // One constant text for all passes; only the four bound values change, in the order kc, pjjj,
    // kczje, id.
    const QString sql = QStringLiteral("update jxc_goodslist set gl_kc=?,gl_pjjj=?,gl_kczje=? where id=?");
    size_t i = 0;
    try {
        db().begin();
        for (auto _ : state) {
            const LedgerUpdate &u = ups[i++ % ups.size()];
            benchmark::DoNotOptimize(db().execute(sql, {u.kc, u.pjjj, u.kczje, u.id}));
        }
        db().rollback();
    } catch (const std::exception &e) {
        db().rollback();
        state.SkipWithError(e.what());
    }
    state.SetItemsProcessed(state.iterations());
}

// The caller's own part of BM_UpdateExecSql: writing the numbers into the text.
void BM_UpdateTextOnly(benchmark::State &state)
{
    const auto &ups = ledgerUpdates();
    size_t i = 0;
    // No database work and no transaction: only the string building is measured.
    for (auto _ : state) {
        const LedgerUpdate &u = ups[i++ % ups.size()];
        const QString sql = QStringLiteral("update jxc_goodslist set gl_kc=") + jxc::numberText(u.kc)
            + QStringLiteral(",gl_pjjj=") + jxc::numberText(u.pjjj) + QStringLiteral(",gl_kczje=")
            + jxc::numberText(u.kczje) + QStringLiteral(" where id=") + jxc::numberText(u.id);
        benchmark::DoNotOptimize(sql.constData());
    }
    state.SetItemsProcessed(state.iterations());
}

// Prepares the given text once and binds four values per pass at positions 1 to 4 in the order kc,
// pjjj, kczje, id, so any text passed in must take its parameters in that order.
void runPlainUpdate(benchmark::State &state, const QByteArray &sql)
{
    const auto &ups = ledgerUpdates();
    size_t i = 0;
    // Null until prepared, so the finalize in the catch is a no-op when prepare itself threw.
    sqlite3_stmt *s = nullptr;
    try {
        db().begin();
        s = plain::prepare(db().handle(), sql.constData());
        for (auto _ : state) {
            const LedgerUpdate &u = ups[i++ % ups.size()];
            sqlite3_bind_double(s, 1, u.kc);
            sqlite3_bind_double(s, 2, u.pjjj);
            sqlite3_bind_double(s, 3, u.kczje);
            sqlite3_bind_int64(s, 4, u.id);
            if (sqlite3_step(s) != SQLITE_DONE)
                throw jxc::SqlError(QString::fromUtf8(sqlite3_errmsg(db().handle())));
            benchmark::DoNotOptimize(sqlite3_changes(db().handle()));
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        db().rollback();
    } catch (const std::exception &e) {
        sqlite3_finalize(s);
        db().rollback();
        state.SkipWithError(e.what());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_UpdatePlainSqlite(benchmark::State &state)
{
    runPlainUpdate(state, "update jxc_goodslist set gl_kc=?,gl_pjjj=?,gl_kczje=? where id=?");
}

// The translator's own target text through the plain path: separates what the money
// conversions in the translated statement cost from what the layer around it costs.
QByteArray translatedUpdate()
{
    // Translates a fixed update once and returns the target SQLite text the layer would run; main
    // also prints this text.
    return db().translator().translate(QStringLiteral("update jxc_goodslist set gl_kc=1.5,gl_pjjj=2.5,gl_kczje=3.75 where id=1"))
        .translation->targetUtf8;
}

void BM_UpdatePlainTranslatedText(benchmark::State &state)
{
    runPlainUpdate(state, translatedUpdate());
}

// The translate step alone for the update above (cache on): its share of BM_UpdateExecSql.
void BM_TranslateUpdateCached(benchmark::State &state)
{
    // 1024 distinct texts from the first 1024 updates, built once; cycling through them matches
    // the varying texts of BM_UpdateExecSql.
    static const std::vector<QString> texts = [] {
        std::vector<QString> out;
        const auto &ups = ledgerUpdates();
        for (size_t i = 0; i < 1024; ++i) {
            const LedgerUpdate &u = ups[i];
            out.push_back(QStringLiteral("update jxc_goodslist set gl_kc=") + jxc::numberText(u.kc)
                          + QStringLiteral(",gl_pjjj=") + jxc::numberText(u.pjjj) + QStringLiteral(",gl_kczje=")
                          + jxc::numberText(u.kczje) + QStringLiteral(" where id=") + jxc::numberText(u.id));
        }
        return out;
    }();
    jxc::jet::Translator &tr = db().translator();
    size_t i = 0;
    try {
        for (auto _ : state) {
            jxc::jet::TranslatedStatement ts = tr.translate(texts[i++ % texts.size()]);
            benchmark::DoNotOptimize(ts.translation.get());
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- translation speed

QString reportSelect(int i)
{
    // The article code and the gl_sl threshold vary with i, so reportSelects yields kGoods
    // different texts.
    return QStringLiteral("select a.g_sn,a.g_name,b.gc_name,c.gl_kdrq,c.gl_flag,c.gl_sl,c.gl_dj,c.gl_sl*c.gl_dj as je"
                          " from (jxc_goodslist c inner join jxc_goods a on c.g_sn=a.g_sn)"
                          " left join jxc_goodsclass b on a.gc_sn=b.gc_sn"
                          " where c.gl_kdrq>='2024-01-01' and c.gl_kdrq<='2024-12-31' and c.g_sn='")
        + goodsSn(i) + QStringLiteral("' and c.gl_sl>") + QString::number(i % 7)
        + QStringLiteral(" order by c.gl_kdrq,c.id");
}

const std::vector<QString> &reportSelects()
{
    static const std::vector<QString> v = [] {
        std::vector<QString> out;
        for (int i = 0; i < kGoods; ++i)
            out.push_back(reportSelect(i));
        return out;
    }();
    return v;
}

// Switches the translator cache for the run and always turns it back on afterwards, also after an
// error, so later benchmarks find it enabled.
void runTranslate(benchmark::State &state, bool cache)
{
    const auto &texts = reportSelects();
    jxc::jet::Translator &tr = db().translator();
    tr.setCacheEnabled(cache);
    size_t i = 0;
    try {
        for (auto _ : state) {
            jxc::jet::TranslatedStatement ts = tr.translate(texts[i++ % texts.size()]);
            benchmark::DoNotOptimize(ts.translation.get());
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
    tr.setCacheEnabled(true);
    state.SetItemsProcessed(state.iterations());
}

void BM_TranslateCached(benchmark::State &state)
{
    runTranslate(state, true);
}

void BM_TranslateUncached(benchmark::State &state)
{
    runTranslate(state, false);
}

// An or chain of n terms, translated without the cache: the time per term stays flat (the
// complexity line below fits it as O(N)).
void BM_TranslateOrChain(benchmark::State &state)
{
    // Registered for term counts from 1000 to 8000, both ends included; main compares the two
    // ends.
    const int n = int(state.range(0));
    QString sql = QStringLiteral("select g_sn from jxc_goodslist where ");
    for (int i = 0; i < n; ++i)
        sql += QStringLiteral("g_sn='G%1' or ").arg(i);
    sql += QStringLiteral("gl_sl>0");
    jxc::jet::Translator &tr = db().translator();
    try {
        for (auto _ : state)
            benchmark::DoNotOptimize(tr.translateText(sql));
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
    state.SetComplexityN(n);
    // Items are terms, so the rate reads as terms translated per second.
    state.SetItemsProcessed(state.iterations() * n);
}

// ---- reading one article's ledger rows

void BM_QueryExecSql(benchmark::State &state)
{
    int i = 0;
    qint64 rows = 0;
    try {
        for (auto _ : state) {
            // goodsSn wraps i modulo kGoods, so the reads cycle through every article, each with
            // 20 rows.
            const QString sql = QStringLiteral("select * from jxc_goodslist where g_sn='") + goodsSn(i++)
                + QStringLiteral("' order by gl_kdrq,id");
            jxc::Recordset rs = db().query(sql);
            // Items processed counts rows read rather than queries.
            rows += rs.recordCount();
            benchmark::DoNotOptimize(rs);
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
    state.SetItemsProcessed(rows);
}

// Same rows into QVariants, without field descriptions or the Recordset around them.
void BM_QueryPlain(benchmark::State &state)
{
    int i = 0;
    qint64 rows = 0;
    sqlite3_stmt *s = nullptr;
    try {
        // Prepared once with the article code as its parameter; only the binding and the read
        // repeat per pass.
        s = plain::prepare(db().handle(), "select * from jxc_goodslist where g_sn=? order by gl_kdrq,id");
        for (auto _ : state) {
            const QByteArray sn = goodsSn(i++).toUtf8();
            sqlite3_bind_text(s, 1, sn.constData(), sn.size(), SQLITE_TRANSIENT);
            const std::vector<std::vector<QVariant>> out = plain::readRows(s);
            rows += qint64(out.size());
            benchmark::DoNotOptimize(out);
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
    // Runs after the loop and after any error; a null statement from a failed prepare is a no-op
    // for finalize.
    sqlite3_finalize(s);
    state.SetItemsProcessed(rows);
}

BENCHMARK(BM_UpdateExecSql)->MinTime(kMinTime);
BENCHMARK(BM_UpdatePlainSqlite)->MinTime(kMinTime);
BENCHMARK(BM_UpdateBound)->MinTime(kMinTime);
BENCHMARK(BM_UpdateTextOnly)->MinTime(kMinTime);
BENCHMARK(BM_UpdatePlainTranslatedText)->MinTime(kMinTime);
BENCHMARK(BM_TranslateUpdateCached)->MinTime(kMinTime);
BENCHMARK(BM_TranslateCached)->MinTime(kMinTime);
BENCHMARK(BM_TranslateUncached)->MinTime(kMinTime);
// Complexity(oN) fits the times for the different term counts to a linear curve.
BENCHMARK(BM_TranslateOrChain)->RangeMultiplier(2)->Range(1000, 8000)->Complexity(benchmark::oN)->MinTime(kMinTime);
BENCHMARK(BM_QueryExecSql)->MinTime(kMinTime);
BENCHMARK(BM_QueryPlain)->MinTime(kMinTime);



} // namespace

int main(int argc, char **argv)
{
    const auto options = startBenchmarks(argc, argv);
    if (!options)
        return 1;
    try {
        // Books and ledger come first, because ledgerUpdates reads their ids.
        openBooks();
        // Made here so their first use inside a benchmark is not profiled with it.
        ledgerUpdates();
        reportSelects();
        std::printf("ledger rows: %d; update becomes: %s\n", int(g_books->ids.size()), translatedUpdate().constData());
        std::printf("report select becomes: %s\n\n", qPrintable(db().translator().translateText(reportSelect(1))));
    } catch (const jxc::SqlError &e) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(e.fullText()));
        return 1;
    }

    RatioReporter rep(*options);
    benchmark::RunSpecifiedBenchmarks(&rep);

    std::printf("\nsummary\n");
    printRatio(rep, "ratio execSql/plain update", "BM_UpdateExecSql", "BM_UpdatePlainSqlite", "  (target <= 2)", true);
    printRatio(rep, "  bound values through the layer, /plain", "BM_UpdateBound", "BM_UpdatePlainSqlite", "", true);
    printRatio(rep, "  translate share of execSql update", "BM_TranslateUpdateCached", "BM_UpdateExecSql", "", true);
    printRatio(rep, "  caller's text share of execSql update", "BM_UpdateTextOnly", "BM_UpdateExecSql", "", true);
    printRatio(rep, "  translated text, plain/plain", "BM_UpdatePlainTranslatedText", "BM_UpdatePlainSqlite", "", true);
    printRatio(rep, "translate uncached/cached (speed-up)", "BM_TranslateUncached", "BM_TranslateCached", "", true);
    printRatio(rep, "ratio query/plain read", "BM_QueryExecSql", "BM_QueryPlain", "", true);
    // With time linear in the term count, 8000 terms should take about eight times as long as
    // 1000.
    printRatio(rep, "or chain 8000/1000 terms (linear: 8)", "BM_TranslateOrChain/8000", "BM_TranslateOrChain/1000", "");

    // Books are freed only after every benchmark has finished with db().
    closeBooks();
    benchmark::Shutdown();
    return 0;
}
