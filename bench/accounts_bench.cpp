// The receivable summary (汇总表) of 100 customers over a money ledger of 1,000,000 rows,
// against a plain program on the sqlite3 API computing the same figures on the same
// connection: per customer the balance before the range (last row by date, then id) and the
// range's sums of opening amounts, amounts owed and paid. Two ranges: one month and one year.
//
// The ledger: 900,000 customer rows over two years, one row in twenty entered late and dated
// back up to twenty days, and 100,000 supplier rows in between; running balances right.

#include "accounts/account_views.h"
#include "common/ledger.h"
#include "db/datamodule.h"

#include "bench_books.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

namespace {

using plain::money;

constexpr int kCustomers = 100;
constexpr int kSuppliers = 20;
constexpr int kRows = 1000000;
constexpr int kDays = 730;
const QDate kFirstDay(2023, 1, 1);

// Set once in main before fillBooks runs; db() and handle() dereference it, so neither may be
// called before that.
BenchBooks *g_books = nullptr;

jxc::Database &db()
{
    return g_books->books();
}

sqlite3 *handle()
{
    return db().handle();
}

// Customers and suppliers get their codes from the same numbering, so customer p and supplier p
// share a code. Their ledger rows are told apart only by k_type ('kh' or 'ghs').
QByteArray code(int i)
{
    return QByteArray::number(100002 + i);
}

// Both ends are yyyy-MM-dd text, and the range includes the last day.
struct Range {
    const char *name;
    QString from, to;
};
const Range kMonth{"month", QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30")};
const Range kYear{"year", QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")};

// Loaded straight into the tables; the indexes are dropped for the load and made again after,
// as the schema defines them.
void fillBooks()
{
    // Holds the create statements of the ledger table's indexes so they can be run again after the
    // load. Index names are collected first and dropped only after the select on sqlite_master is
    // finalized, so the schema does not change while that statement is still stepping.
    std::vector<QByteArray> indexes;
    {
        sqlite3_stmt *ix = plain::prepare(handle(), "select name,sql from sqlite_master where type='index' and "
                                                    "sql is not null and tbl_name='jxc_ysyfk'");
        std::vector<QByteArray> names;
        while (sqlite3_step(ix) == SQLITE_ROW) {
            names.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(ix, 0)));
            indexes.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(ix, 1)));
        }
        sqlite3_finalize(ix);
        for (const QByteArray &n : names)
            plain::exec(handle(), ("drop index \"" + n + "\"").constData());
    }
    // One transaction covers every insert and the rebuilding of the indexes, and commits only once
    // both are done.
    db().begin();
    sqlite3_stmt *kh = plain::prepare(handle(), "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_forbid,"
                                                "kh_pl) values (?,?,'KH',?,0,0,0)");
    sqlite3_stmt *ghs = plain::prepare(handle(), "insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_lwje2,"
                                                 "ghs_default,ghs_forbid,ghs_pl) values (?,?,'GHS',0,0,0,0,0)");
    sqlite3_stmt *k = plain::prepare(handle(), "insert into jxc_ysyfk (id,gl_djh,k_rq,k_type,k_ghskh,k_djlx,k_djtxt,k_fkfs,"
                                               "k_qcje,k_yfje,k_sfje,k_yhje,k_ljje,k_note,k_flag,a_name,u_sn) values "
                                               "(?,?,?,?,?,?,?,'',?,?,?,0,?,'',1,'admin','')");

    struct Row {
        int partner; // customers 0..99, suppliers 100..
        int day;
        double qc, yf, sf;
        // The partner's running balance after this row. It is filled by the pass in ledger order,
        // not at generation.
        double balance = 0;
    };
    std::vector<Row> rows;
    rows.reserve(kRows);
    // The seed is fixed, so every run builds the same ledger and the same expected figures.
    std::mt19937 rng(20261213);
    // Amounts are drawn in cents, from 1000 to 500000, that is 10.00 to 5000.00.
    std::uniform_int_distribution<int> cust(0, kCustomers - 1), sup(0, kSuppliers - 1), cents(1000, 500000), late(1, 20);
    // The first kCustomers + kSuppliers rows are one opening row per partner, on day 0, with only
    // qc set.
    for (int p = 0; p < kCustomers + kSuppliers; ++p)
        rows.push_back({p, 0, money(cents(rng) / 100.0), 0, 0});
    while (int(rows.size()) < kRows) {
        const int i = int(rows.size());
        // Supplier partners are numbered from kCustomers upward, so one balance vector indexed by
        // partner serves both kinds.
        const bool supplier = i % 10 == 3;
        const int partner = supplier ? kCustomers + sup(rng) : cust(rng);
        // Dates rise with position. For example, i = 500,000 gives day 365, which is 2024-01-01,
        // and i = 999,999 gives day 729, which is 2024-12-30.
        int day = int(std::int64_t(i) * kDays / kRows);
        if (i % 20 == 7)
            day = std::max(0, day - late(rng));
        const double amount = money(cents(rng) / 100.0);
        // Every third position is a payment of 0.9 times the amount, with yf left at 0. Every
        // other row owes the full amount.
        const bool paid = i % 3 == 0;
        rows.push_back({partner, day, 0, paid ? 0 : amount, paid ? amount * 0.9 : 0});
    }
    // Running balances in ledger order: date, then id (the position here).
    std::vector<int> order(rows.size());
    for (int i = 0; i < int(rows.size()); ++i)
        order[i] = i;
    // The sort is by day only, and being stable it keeps ties in position order. Position i
    // becomes id i+1 at insert, so this is the date-then-id order the balances must follow.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rows[a].day < rows[b].day; });
    std::vector<double> balance(kCustomers + kSuppliers, 0);
    for (int i : order) {
        Row &r = rows[i];
        // The row's balance comes from the partner's previous balance and the row's qc, yf and sf.
        // The result becomes both the row's k_ljje and the partner's new previous balance.
        r.balance = jxc::ledger::applyBalanceRow(balance[r.partner], r.qc, r.yf, r.sf);
        balance[r.partner] = r.balance;
    }
    // Each customer's kh_lwje is its balance after its last row in ledger order. Suppliers get a
    // literal 0 in their insert.
    for (int p = 0; p < kCustomers; ++p) {
        const QByteArray c = code(p), n = QStringLiteral("客户%1").arg(p + 1).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, because c and n are destroyed at the end of
        // each pass.
        sqlite3_bind_text(kh, 1, c.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(kh, 2, n.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(kh, 3, balance[p]);
        plain::stepDone(kh);
    }
    for (int p = 0; p < kSuppliers; ++p) {
        const QByteArray c = code(p), n = QStringLiteral("供货商%1").arg(p + 1).toUtf8();
        sqlite3_bind_text(ghs, 1, c.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ghs, 2, n.constData(), -1, SQLITE_TRANSIENT);
        plain::stepDone(ghs);
    }
    for (int i = 0; i < int(rows.size()); ++i) {
        const Row &r = rows[i];
        const bool supplier = r.partner >= kCustomers;
        const QByteArray c = code(supplier ? r.partner - kCustomers : r.partner);
        const QByteArray day = kFirstDay.addDays(r.day).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        // The document type follows the row's figures. For example, a customer row with sf set
        // gives "SK", and a supplier opening row gives "YF".
        const char *djlx = r.qc != 0 ? (supplier ? "YF" : "YS") : r.sf != 0 ? (supplier ? "FK" : "SK") : (supplier ? "CJ" : "XS");
        const char *djtxt = r.qc != 0 ? "期初金额" : r.sf != 0 ? (supplier ? "付款" : "收款") : (supplier ? "采购进货单" : "商品销售单");
        // Position i is unique, so every row gets its own document number.
        const QByteArray djh = QByteArray(djlx) + QByteArray::number(10000000 + i);
        sqlite3_bind_int64(k, 1, i + 1);
        sqlite3_bind_text(k, 2, djh.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(k, 3, day.constData(), -1, SQLITE_TRANSIENT);
        // SQLITE_STATIC is used for string literals, which live as long as the program.
        sqlite3_bind_text(k, 4, supplier ? "ghs" : "kh", -1, SQLITE_STATIC);
        sqlite3_bind_text(k, 5, c.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(k, 6, djlx, -1, SQLITE_STATIC);
        sqlite3_bind_text(k, 7, djtxt, -1, SQLITE_STATIC);
        sqlite3_bind_double(k, 8, r.qc);
        sqlite3_bind_double(k, 9, r.yf);
        sqlite3_bind_double(k, 10, money(r.sf));
        sqlite3_bind_double(k, 11, r.balance);
        plain::stepDone(k);
    }
    for (sqlite3_stmt *s : {kh, ghs, k})
        sqlite3_finalize(s);
    // The indexes are rebuilt from their saved SQL before the commit, exactly as the schema had
    // them.
    for (const QByteArray &sql : indexes)
        plain::exec(handle(), sql.constData());
    db().commit();
    // Runs after the load so the planner has statistics for the rebuilt indexes.
    plain::exec(handle(), "analyze");
}

// ---- the two variants

struct Line {
    // One customer's summary line: the code, then the opening amounts, amounts owed, amounts paid
    // and the remainder.
    QByteArray code;
    double qcje, yfje, sfje, wfje;
};

std::vector<Line> viewLines(const Range &range)
{
    // The remaining figures are read from columns 2 to 5, skipping column 1.
    const jxc::Recordset rs = jxc::LedgerViews(jxc::LedgerViewSpec::customers()).summary(range.from, range.to, QString());
    std::vector<Line> out;
    out.reserve(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r)
        out.push_back({rs.cell(r, 0).toString().toUtf8(), rs.cell(r, 2).toDouble(), rs.cell(r, 3).toDouble(),
                       rs.cell(r, 4).toDouble(), rs.cell(r, 5).toDouble()});
    return out;
}

// What a plain program does: the customers in code order, per customer the balance of its
// last row before the range and the sums of the range, both over the (k_ghskh, k_rq) index.
struct PlainSummary {
    // The statements are prepared when the object is built, so it must be built after fillBooks.
    // The destructor finalizes them.
    sqlite3_stmt *customers = plain::prepare(handle(), "select kh_sn from jxc_khxx order by kh_sn");
    // k_rq is compared as text, so with a from of "2024-06-01" the last row dated up to 2024-05-31
    // gives the opening balance.
    sqlite3_stmt *before = plain::prepare(handle(), "select k_ljje from jxc_ysyfk where k_ghskh=? and k_type='kh' and "
                                                    "k_rq<? order by k_rq desc,id desc limit 1");
    sqlite3_stmt *sums = plain::prepare(handle(), "select total(k_qcje),total(k_yfje),total(k_sfje),count(*) from "
                                                  "jxc_ysyfk where k_ghskh=? and k_type='kh' and k_rq>=? and k_rq<=?");
    ~PlainSummary()
    {
        for (sqlite3_stmt *s : {customers, before, sums})
            sqlite3_finalize(s);
    }

    std::vector<Line> run(const Range &range)
    {
        // " 23:59:59" is appended so that a k_rq carrying a time on the last day still compares <=
        // to; "2024-06-30" itself also sorts below "2024-06-30 23:59:59".
        const QByteArray from = range.from.toUtf8(), to = (range.to + QStringLiteral(" 23:59:59")).toUtf8();
        std::vector<Line> out;
        while (sqlite3_step(customers) == SQLITE_ROW) {
            const QByteArray c(reinterpret_cast<const char *>(sqlite3_column_text(customers, 0)));
            sqlite3_bind_text(before, 1, c.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(before, 2, from.constData(), -1, SQLITE_STATIC);
            // A customer with no row before the range opens at 0.
            const double opening = sqlite3_step(before) == SQLITE_ROW ? sqlite3_column_double(before, 0) : 0;
            sqlite3_reset(before);
            sqlite3_bind_text(sums, 1, c.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(sums, 2, from.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(sums, 3, to.constData(), -1, SQLITE_STATIC);
            // An aggregate without group by returns exactly one row, so any other result is
            // treated as an error.
            if (sqlite3_step(sums) != SQLITE_ROW)
                plain::fail(handle());
            const double qc = sqlite3_column_double(sums, 0), yf = sqlite3_column_double(sums, 1),
                         sf = sqlite3_column_double(sums, 2);
            // The count separates a customer whose range rows sum to zero from one with no range
            // rows at all.
            const bool any = sqlite3_column_int64(sums, 3) > 0;
            sqlite3_reset(sums);
            // A customer is dropped only with no range rows and a zero opening. For example,
            // opening 100, qc 0, yf 50 and sf 30 give qcje 100 and wfje 120.
            if (any || opening != 0)
                out.push_back({c, opening + qc, yf, sf, opening + qc + yf - sf});
        }
        // Resetting the customers statement lets run() be called again for the next iteration or
        // range.
        sqlite3_reset(customers);
        return out;
    }
};

// Lines are compared position by position, so both variants must list customers in the same order.
// The amounts are compared with sameMoney rather than ==.
bool sameLines(const std::vector<Line> &a, const std::vector<Line> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].code != b[i].code || !jxc::ledger::sameMoney(a[i].qcje, b[i].qcje)
            || !jxc::ledger::sameMoney(a[i].yfje, b[i].yfje) || !jxc::ledger::sameMoney(a[i].sfje, b[i].sfje)
            || !jxc::ledger::sameMoney(a[i].wfje, b[i].wfje))
            return false;
    return true;
}

void BM_Summary(benchmark::State &state, const Range *range)
{
    // Each iteration builds a new LedgerViews and copies its recordset into lines.
    for (auto _ : state)
        benchmark::DoNotOptimize(viewLines(*range));
}

void BM_PlainSummary(benchmark::State &state, const Range *range)
{
    // Built once outside the timed loop, so statement preparation is not part of the plain
    // variant's time.
    PlainSummary plainSummary;
    for (auto _ : state)
        benchmark::DoNotOptimize(plainSummary.run(*range));
}

} // namespace

int main(int argc, char **argv)
{
    const auto options = startBenchmarks(argc, argv);
    if (!options)
        return 1;
    // Registration happens before the books exist. The Range pointers refer to namespace-scope
    // constants that stay valid for the whole run.
    for (const Range *r : {&kMonth, &kYear}) {
        benchmark::RegisterBenchmark((std::string("BM_Summary/") + r->name).c_str(), BM_Summary, r)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_PlainSummary/") + r->name).c_str(), BM_PlainSummary, r)
            ->Unit(benchmark::kMillisecond);
    }
    try {
        g_books = new BenchBooks;
        g_books->create();
        fillBooks();
        std::printf("books: %s money rows, %s of customers\n",
                    qPrintable(jxc::getSqlValue(QStringLiteral("select count(*) from jxc_ysyfk"))),
                    qPrintable(jxc::getSqlValue(QStringLiteral("select count(*) from jxc_ysyfk where k_type='kh'"))));
        // Prints the query plan of the view's own SQL for the month.
        const jxc::BoundSql sql = jxc::LedgerViews(jxc::LedgerViewSpec::customers()).summarySql(kMonth.from, kMonth.to, QString());
        plain::printPlans(db(), {sql.sql.toUtf8().constData()});
        PlainSummary check;
        for (const Range *r : {&kMonth, &kYear}) {
            const std::vector<Line> ours = viewLines(*r);
            // Before anything is timed, both ranges must give one line per customer and figures
            // equal to the plain variant's. Otherwise the program ends with 1.
            if (ours.size() != kCustomers || !sameLines(ours, check.run(*r))) {
                std::fprintf(stderr, "the two variants disagree over the %s\n", r->name);
                return 1;
            }
        }
        std::printf("\n");
    } catch (const jxc::SqlError &e) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(e.fullText()));
        return 1;
    }

    // The reporter keeps each benchmark's time so that printRatio can divide the view's time by
    // the plain variant's.
    RatioReporter rep(*options);
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nsummary (%d customers, %d money rows)\n", kCustomers, kRows);
    printRatio(rep, "ratio summary/plain, one month", "BM_Summary/month", "BM_PlainSummary/month", "  (target <= 1.5)");
    printRatio(rep, "ratio summary/plain, one year", "BM_Summary/year", "BM_PlainSummary/year", "  (target <= 1.5)");
    delete g_books;
    benchmark::Shutdown();
    return 0;
}
