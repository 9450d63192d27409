// Re-running a long ledger: reCalcKc over 100,000 rows of one goods and reCalcLjje over
// 100,000 rows of one partner, each against a plain loop on the sqlite3 API that reads the
// same rows and columns and writes the same columns in one transaction. Every iteration
// starts from running columns reset to 0, so every row is written in both variants.

#include "common/ledger.h"
#include "../bench_books.h"
#include "db/datamodule.h"
#include "db/number_text.h"
#include "db/schema.h"

#include "../ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using plain::money;
using plain::stepDone;

constexpr int kRows = 100000;     // rows of the goods / partner re-run
constexpr int kOtherRows = 20000; // rows of others in the same tables
// dayText maps row i to day i / kRowsPerDay after 2020-01-01; for example, row 250 falls on
// 2020-01-03.
constexpr int kRowsPerDay = 100;
constexpr int kIterations = 5;
const char *const kGoods = "90000001";
const char *const kPartner = "900001";
// Row 0 of fillBooks is forced to "cj" with number 0, giving exactly this document number for
// kGoods. The re-runs therefore start at the goods' first row and find no earlier row to start
// from.
const char *const kFirstDjh = "CJ0000000";

using Books = BenchBooks;
// Created by openBooks and deleted at the end of main; db() and handle() dereference it, so they
// may be called only after openBooks.
Books *g_books = nullptr;

jxc::Database &db()
{
    return g_books->dm->ADOConn;
}

sqlite3 *handle()
{
    return db().handle();
}

QByteArray dayText(int i)
{
    return QDate(2020, 1, 1).addDays(i / kRowsPerDay).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
}

// A history as the documents leave it: receipts, sales, returns and the like, a hundred rows
// a day, with rows of other goods and partners in between.
void fillBooks()
{
    db().begin();
    // The running columns gl_kc, gl_pjjj and gl_kczje start at 0; only the re-runs fill them.
    sqlite3_stmt *gl = plain::prepare(handle(), "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_dj,gl_sl,gl_zje,gl_lr,"
                                     "gl_sysl,gl_kc,gl_pjjj,gl_kczje) values (?,?,?,?,?,?,?,0,?,0,0,0)");
    // Flags cycle by i % 10, so every flag in this list recurs throughout the goods' rows.
    static const char *const flags[] = {"cj", "xs", "xs", "cj", "xs", "ct", "xs", "xt", "sc", "ly"};
    for (int i = 0; i < kRows + kOtherRows; ++i) {
        // The divisor is 120,000 / 20,000 = 6, so rows with i % 6 == 5 go to another goods and the
        // other 100,000 rows go to kGoods.
        const bool ours = i % ((kRows + kOtherRows) / kOtherRows) != 5;
        const char *flag = i == 0 ? "cj" : flags[i % 10];
        // The number is the upper-case flag followed by seven digits of i; for example, row 12
        // takes flags[2] and becomes "XS0000012".
        const QByteArray djh = QStringLiteral("%1%2").arg(QString::fromLatin1(flag).toUpper()).arg(i, 7, 10, QLatin1Char('0')).toUtf8();
        const QByteArray day = dayText(i);
        // Other goods get "9000" followed by 1000 to 1049, so their codes never equal kGoods.
        const QByteArray goods = ours ? QByteArray(kGoods) : QByteArray("9000") + QByteArray::number(1000 + i % 50);
        // Quantities run from 1 to 17 and are doubled on "cj" rows.
        const double qty = (1 + i % 17) * (std::strcmp(flag, "cj") == 0 ? 2 : 1); // in and out about even
        const double price = 2.5 + (i % 301) * 0.0133;
        // Rows flagged "ct" or "xt" store a negative quantity and total; gl_sysl keeps the
        // unsigned quantity.
        const double sign = std::strcmp(flag, "ct") == 0 || std::strcmp(flag, "xt") == 0 ? -1 : 1;
        sqlite3_bind_text(gl, 1, flag, -1, SQLITE_STATIC);
        sqlite3_bind_text(gl, 2, djh.constData(), djh.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(gl, 3, day.constData(), day.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(gl, 4, goods.constData(), goods.size(), SQLITE_TRANSIENT);
        sqlite3_bind_double(gl, 5, price);
        sqlite3_bind_double(gl, 6, sign * qty);
        sqlite3_bind_double(gl, 7, jxc::roundDecimal(sign * qty * price, 4, jxc::RoundMode::HalfAwayFromZero));
        sqlite3_bind_double(gl, 8, qty);
        stepDone(gl);
    }
    sqlite3_finalize(gl);

    // Every row is of type "kh" with k_qcje and k_ljje at 0; parameters 4 and 5 fill k_yfje and
    // k_sfje.
    sqlite3_stmt *k = plain::prepare(handle(), "insert into jxc_ysyfk (gl_djh,k_rq,k_type,k_ghskh,k_qcje,k_yfje,k_sfje,k_yhje,"
                                    "k_ljje,k_flag) values (?,?,'kh',?,0,?,?,0,0,1)");
    for (int i = 0; i < kRows + kOtherRows; ++i) {
        const bool ours = i % ((kRows + kOtherRows) / kOtherRows) != 5;
        const QByteArray djh = "XS" + QByteArray::number(i);
        const QByteArray day = dayText(i);
        const QByteArray partner = ours ? QByteArray(kPartner) : QByteArray::number(800000 + i % 50);
        // By i % 3, a row has nothing due (2), nothing paid (0), or both amounts (1).
        const double due = i % 3 == 2 ? 0 : 10 + (i % 97) * 1.37;
        const double paid = i % 3 == 0 ? 0 : 5 + (i % 89) * 2.18; // balance stays in a band
        sqlite3_bind_text(k, 1, djh.constData(), djh.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(k, 2, day.constData(), day.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(k, 3, partner.constData(), partner.size(), SQLITE_TRANSIENT);
        sqlite3_bind_double(k, 4, due);
        sqlite3_bind_double(k, 5, paid);
        stepDone(k);
    }
    sqlite3_finalize(k);
    // The goods and partner rows must exist because both variants finish by writing the closing
    // figures into them.
    jxc::execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name) values (?,'bench')"), {QString::fromLatin1(kGoods)});
    jxc::execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name) values (?,'bench')"), {QString::fromLatin1(kPartner)});
    db().commit();
}

void openBooks()
{
    g_books = new Books;
    g_books->create();
    fillBooks();
}

// Running columns back to 0, outside the timed part.
void resetStock()
{
    // The running columns are set to 0 rather than NULL, so the stored check in the plain variant
    // compares every row against the new figures.
    db().executeNative(QStringLiteral("update jxc_goodslist set gl_kc=0,gl_pjjj=0,gl_kczje=0 where g_sn='%1'")
                           .arg(QString::fromLatin1(kGoods)));
    db().checkpoint();
}

void resetBalances()
{
    db().executeNative(QStringLiteral("update jxc_ysyfk set k_ljje=0 where k_ghskh='%1'").arg(QString::fromLatin1(kPartner)));
    db().checkpoint();
}

// ---- stock ledger

void BM_ReCalcKc(benchmark::State &state)
{
    try {
        for (auto _ : state) {
            // The reset and its checkpoint run with the timer paused, so only the re-run itself is
            // measured.
            state.PauseTiming();
            resetStock();
            state.ResumeTiming();
            jxc::reCalcKc(QString::fromLatin1(kFirstDjh), QString::fromLatin1(kGoods), QStringLiteral("0"));
        }
    } catch (const jxc::SqlError &e) {
        state.SkipWithError(qPrintable(e.fullText()));
    }
    // Items are counted as kRows per iteration, so the two variants report comparable rates.
    state.SetItemsProcessed(state.iterations() * kRows);
}

// One ledger row as the plain variant reads it; stored is true only when all three running columns
// are non-NULL.
struct StockRow {
    sqlite3_int64 id;
    int kind; // +1 in, -1 out, 0 other
    bool cj;
    double sl, zje, dj;
    bool stored;           // the running columns hold numbers
    double kc, pjjj, kczje; // what they hold
};

// The same re-run written straight against SQLite: find the document's row, take the
// starting point, read the rows in one select, compute, write each changed row, write the
// goods.
void plainReCalcKc()
{
    // BEGIN IMMEDIATE takes the write lock at the start, so the reads, all updates and the goods
    // row form one transaction.
    sqlite3_exec(handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Finds the date of the first row of document kFirstDjh for this goods; the re-run starts on
    // that date.
    sqlite3_stmt *own = plain::prepare(handle(), "select id,gl_kdrq from jxc_goodslist where gl_djh=? and g_sn=? order by id limit 1");
    sqlite3_bind_text(own, 1, kFirstDjh, -1, SQLITE_STATIC);
    sqlite3_bind_text(own, 2, kGoods, -1, SQLITE_STATIC);
    std::string date;
    if (sqlite3_step(own) == SQLITE_ROW)
        date = reinterpret_cast<const char *>(sqlite3_column_text(own, 1));
    sqlite3_finalize(own);

    double s = 0, p = 0, v = 0;
    // The starting figures come from the last row strictly before that date, by date then id. When
    // there is none, as here, s, p and v stay 0.
    sqlite3_stmt *start = plain::prepare(handle(), "select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn=? and gl_kdrq<? "
                                        "order by gl_kdrq desc,id desc limit 1");
    sqlite3_bind_text(start, 1, kGoods, -1, SQLITE_STATIC);
    sqlite3_bind_text(start, 2, date.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(start) == SQLITE_ROW) {
        s = sqlite3_column_double(start, 0);
        p = sqlite3_column_double(start, 1);
        v = sqlite3_column_double(start, 2);
    }
    sqlite3_finalize(start);

    std::vector<StockRow> rows;
    // Rows are read in (gl_kdrq, id) order, which is the order the running figures accumulate in.
    sqlite3_stmt *sel = plain::prepare(handle(), "select id,gl_flag,gl_sl,gl_zje,gl_dj,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist "
                                      "where g_sn=? and gl_kdrq>=? order by gl_kdrq,id");
    sqlite3_bind_text(sel, 1, kGoods, -1, SQLITE_STATIC);
    sqlite3_bind_text(sel, 2, date.c_str(), -1, SQLITE_STATIC);
    while (sqlite3_step(sel) == SQLITE_ROW) {
        const char *f = reinterpret_cast<const char *>(sqlite3_column_text(sel, 1));
        StockRow r{sqlite3_column_int64(sel, 0), 0, false, sqlite3_column_double(sel, 2), sqlite3_column_double(sel, 3),
                   sqlite3_column_double(sel, 4),
                   sqlite3_column_type(sel, 5) != SQLITE_NULL && sqlite3_column_type(sel, 6) != SQLITE_NULL
                       && sqlite3_column_type(sel, 7) != SQLITE_NULL,
                   sqlite3_column_double(sel, 5), sqlite3_column_double(sel, 6), sqlite3_column_double(sel, 7)};
        // Flags in the first list add gl_sl and those in the second subtract it; any other flag
        // leaves kind at 0. Because gl_sl is stored negative on "ct" and "xt" rows, a "ct" row
        // with gl_sl -3 lowers stock by 3.
        if (f) {
            for (const char *in : {"cj", "sc", "pd", "ct", "st"})
                if (std::strcmp(f, in) == 0)
                    r.kind = 1;
            for (const char *out : {"xt", "lt", "xs", "ly"})
                if (std::strcmp(f, out) == 0)
                    r.kind = -1;
            r.cj = std::strcmp(f, "cj") == 0;
        }
        rows.push_back(r);
    }
    sqlite3_finalize(sel);

    sqlite3_stmt *up = plain::prepare(handle(), "update jxc_goodslist set gl_kc=?,gl_pjjj=?,gl_kczje=? where id=?");
    for (const StockRow &r : rows) {
        // A "cj" row with positive stock sets the new average cost to (row total + old value) /
        // stock, and value is stock times cost. For example, from 0, a "cj" row with 2 units and a
        // total of 5.0 gives s 2, p 2.5, v 5. A following "xs" row of 1 unit gives s 1, p 2.5, v
        // 2.5.
        s += r.kind * r.sl;
        if (r.cj && s > 0)
            p = (r.zje + v) / s;
        // If no cost has been set yet, the row's own price is used.
        if (p == 0)
            p = r.dj;
        v = s * p;
        // Rounding follows the computation of v, so v is computed from the unrounded s and p.
        s = money(s);
        p = money(p);
        v = money(v);
        // A row is written only when its stored figures differ, by exact double comparison, from
        // the new ones.
        if (r.stored && r.kc == s && r.pjjj == p && r.kczje == v)
            continue;
        sqlite3_bind_double(up, 1, s);
        sqlite3_bind_double(up, 2, p);
        sqlite3_bind_double(up, 3, v);
        sqlite3_bind_int64(up, 4, r.id);
        stepDone(up);
    }
    sqlite3_finalize(up);
    // The goods row gets the last average cost and stock of the run.
    sqlite3_stmt *goods = plain::prepare(handle(), "update jxc_goods set g_pjjj=?,g_kc=? where g_sn=?");
    sqlite3_bind_double(goods, 1, p);
    sqlite3_bind_double(goods, 2, s);
    sqlite3_bind_text(goods, 3, kGoods, -1, SQLITE_STATIC);
    stepDone(goods);
    sqlite3_finalize(goods);
    if (sqlite3_exec(handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        plain::fail(handle());
}

void BM_PlainKc(benchmark::State &state)
{
    try {
        for (auto _ : state) {
            state.PauseTiming();
            resetStock();
            state.ResumeTiming();
            plainReCalcKc();
        }
    } catch (const jxc::SqlError &e) {
        // Rolls back so a failed run does not leave its transaction open on the shared connection.
        sqlite3_exec(handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        state.SkipWithError(qPrintable(e.fullText()));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ---- receivable/payable ledger

void BM_ReCalcLjje(benchmark::State &state)
{
    try {
        for (auto _ : state) {
            state.PauseTiming();
            resetBalances();
            state.ResumeTiming();
            jxc::reCalcLjje(QString::fromLatin1(kPartner), QStringLiteral("kh"), QStringLiteral("2020-01-01"));
        }
    } catch (const jxc::SqlError &e) {
        state.SkipWithError(qPrintable(e.fullText()));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same stored flag as in StockRow, for k_ljje alone.
struct BalanceRow {
    sqlite3_int64 id;
    double qcje, yfje, sfje;
    bool stored;
    double ljje;
};

void plainReCalcLjje()
{
    sqlite3_exec(handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // This date is the first day dayText produces, so the start query finds no earlier row and b
    // begins at 0.
    const char *date = "2020-01-01";
    double b = 0;
    sqlite3_stmt *start = plain::prepare(handle(), "select k_ljje from jxc_ysyfk where k_type='kh' and k_ghskh=? and k_rq<? "
                                        "order by k_rq desc,id desc limit 1");
    sqlite3_bind_text(start, 1, kPartner, -1, SQLITE_STATIC);
    sqlite3_bind_text(start, 2, date, -1, SQLITE_STATIC);
    if (sqlite3_step(start) == SQLITE_ROW)
        b = sqlite3_column_double(start, 0);
    sqlite3_finalize(start);

    std::vector<BalanceRow> rows;
    sqlite3_stmt *sel = plain::prepare(handle(), "select id,k_qcje,k_yfje,k_sfje,k_ljje from jxc_ysyfk where k_type='kh' and "
                                      "k_ghskh=? and k_rq>=? order by k_rq,id");
    sqlite3_bind_text(sel, 1, kPartner, -1, SQLITE_STATIC);
    sqlite3_bind_text(sel, 2, date, -1, SQLITE_STATIC);
    while (sqlite3_step(sel) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int64(sel, 0), sqlite3_column_double(sel, 1), sqlite3_column_double(sel, 2),
                        sqlite3_column_double(sel, 3), sqlite3_column_type(sel, 4) != SQLITE_NULL,
                        sqlite3_column_double(sel, 4)});
    sqlite3_finalize(sel);

    sqlite3_stmt *up = plain::prepare(handle(), "update jxc_ysyfk set k_ljje=? where id=?");
    for (const BalanceRow &r : rows) {
        // Each balance is the opening amount plus the previous balance plus due, minus paid. The
        // first two rows (i = 0, 1) give 0 + 10 - 0 = 10, then 10 + 11.37 - 7.18 = 14.19.
        b = money(((r.qcje + b) + r.yfje) - r.sfje);
        if (r.stored && r.ljje == b)
            continue;
        sqlite3_bind_double(up, 1, b);
        sqlite3_bind_int64(up, 2, r.id);
        stepDone(up);
    }
    sqlite3_finalize(up);
    // The partner's kh_lwje receives the closing balance.
    sqlite3_stmt *partner = plain::prepare(handle(), "update jxc_khxx set kh_lwje=? where kh_sn=?");
    sqlite3_bind_double(partner, 1, b);
    sqlite3_bind_text(partner, 2, kPartner, -1, SQLITE_STATIC);
    stepDone(partner);
    sqlite3_finalize(partner);
    if (sqlite3_exec(handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        plain::fail(handle());
}

void BM_PlainLjje(benchmark::State &state)
{
    try {
        for (auto _ : state) {
            state.PauseTiming();
            resetBalances();
            state.ResumeTiming();
            plainReCalcLjje();
        }
    } catch (const jxc::SqlError &e) {
        sqlite3_exec(handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        state.SkipWithError(qPrintable(e.fullText()));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The four benchmarks run in pairs with a fixed iteration count; main reads the results by these
// names to print the ratios.
BENCHMARK(BM_ReCalcKc)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainKc)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReCalcLjje)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLjje)->Iterations(kIterations)->Unit(benchmark::kMillisecond);



// Both variants must leave the same figures behind.
bool sameResults()
{
    // Each variant runs after a fresh reset, and the sums of its running columns are read back as
    // text. The library routine runs second each time, so its figures are what the tables hold
    // afterwards.
    resetStock();
    plainReCalcKc();
    const QString plainKc = jxc::getSqlValue(QStringLiteral("select sum(gl_kc)&'|'&sum(gl_pjjj)&'|'&sum(gl_kczje) "
                                                            "from jxc_goodslist where g_sn=?"),
                                             {QString::fromLatin1(kGoods)});
    resetStock();
    jxc::reCalcKc(QString::fromLatin1(kFirstDjh), QString::fromLatin1(kGoods), QStringLiteral("0"));
    const QString ourKc = jxc::getSqlValue(QStringLiteral("select sum(gl_kc)&'|'&sum(gl_pjjj)&'|'&sum(gl_kczje) "
                                                          "from jxc_goodslist where g_sn=?"),
                                           {QString::fromLatin1(kGoods)});
    resetBalances();
    plainReCalcLjje();
    const QString plainLj = jxc::getSqlValue(QStringLiteral("select sum(k_ljje) from jxc_ysyfk where k_ghskh=?"),
                                             {QString::fromLatin1(kPartner)});
    resetBalances();
    jxc::reCalcLjje(QString::fromLatin1(kPartner), QStringLiteral("kh"), QStringLiteral("2020-01-01"));
    const QString ourLj = jxc::getSqlValue(QStringLiteral("select sum(k_ljje) from jxc_ysyfk where k_ghskh=?"),
                                           {QString::fromLatin1(kPartner)});
    std::printf("stock sums   ours %s, plain %s\nbalance sums ours %s, plain %s\n", qPrintable(ourKc),
                qPrintable(plainKc), qPrintable(ourLj), qPrintable(plainLj));
    // Prints the range the running stock and balance cover, to show what the generated history
    // keeps them within.
    std::printf("stock from %s to %s, balance from %s to %s\n",
                qPrintable(jxc::getSqlValue(QStringLiteral("select min(gl_kc) from jxc_goodslist where g_sn=?"),
                                            {QString::fromLatin1(kGoods)})),
                qPrintable(jxc::getSqlValue(QStringLiteral("select max(gl_kc) from jxc_goodslist where g_sn=?"),
                                            {QString::fromLatin1(kGoods)})),
                qPrintable(jxc::getSqlValue(QStringLiteral("select min(k_ljje) from jxc_ysyfk where k_ghskh=?"),
                                            {QString::fromLatin1(kPartner)})),
                qPrintable(jxc::getSqlValue(QStringLiteral("select max(k_ljje) from jxc_ysyfk where k_ghskh=?"),
                                            {QString::fromLatin1(kPartner)})));
    return ourKc == plainKc && ourLj == plainLj;
}

void printPlans()
{
    // Prints the plans of the two range selects the re-runs depend on.
    plain::printPlans(db(), {
        "select id,gl_flag,gl_sl,gl_zje,gl_dj,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn=? and gl_kdrq>=? "
        "order by gl_kdrq,id",
        "select id,k_qcje,k_yfje,k_sfje,k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and k_rq>=? order by k_rq,id",
    });
}

} // namespace

int main(int argc, char **argv)
{
    const auto options = startBenchmarks(argc, argv);
    // No result from startBenchmarks ends the program with 1 before any setup.
    if (!options)
        return 1;
    try {
        openBooks();
        printPlans();
        // A disagreement stops the program before any timing, since the ratios would compare
        // different work.
        if (!sameResults()) {
            std::fprintf(stderr, "the two variants disagree\n");
            return 1;
        }
        std::printf("\n");
    } catch (const jxc::SqlError &e) {
        // Any SqlError during loading or the cross-check ends the program with 1.
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(e.fullText()));
        return 1;
    }

    // The reporter collects each benchmark's result, which printRatio reads back by benchmark
    // name.
    RatioReporter rep(*options);
    benchmark::RunSpecifiedBenchmarks(&rep);

    std::printf("\nsummary (%d rows re-run per iteration)\n", kRows);
    printRatio(rep, "ratio reCalcKc/plain", "BM_ReCalcKc", "BM_PlainKc", "  (target <= 1.5)");
    printRatio(rep, "ratio reCalcLjje/plain", "BM_ReCalcLjje", "BM_PlainLjje", "  (target <= 1.5)");

    // The books are deleted only after the last benchmark has run, since every benchmark reaches
    // them through db().
    delete g_books;
    benchmark::Shutdown();
    return 0;
}
