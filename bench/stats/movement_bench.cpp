// The movement summary (进销存汇总表) for one year over all 1,000 goods of a stock ledger of
// 1,000,000 rows, against a plain program on the sqlite3 API running a hand-written statement
// that computes the same figures on the same connection: per goods the stock and value after
// its last row before the year and up to its end (by date, then id), and the year's receipts
// and issues by kind with the signs undone.
//
// The ledger: 1,000 goods in 10 classes, an opening row each, then 999 rows each over two
// years of every kind (purchases, sales, returns both ways, production, rework, department
// requisitions and returns, stock-takings with gains and losses); one row in twenty entered
// late and dated back up to twenty days. Running figures as the ledger computes them.

#include "common/ledger.h"
#include "db/datamodule.h"
#include "stats/movement.h"

#include "../bench_books.h"
#include "../ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kGoods = 1000;
constexpr int kClasses = 10;
constexpr int kRowsPerGoods = 1000; // the opening row included
constexpr int kDays = 730;
const QDate kFirstDay(2023, 1, 1);
const jxc::stats::MovementFilter kYear{QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), {}, {}};

BenchBooks *g_books = nullptr;

sqlite3 *handle()
{
    return g_books->books().handle();
}

QByteArray goodsSn(int g)
{
    return QByteArray::number(10000000 + g);
}

QByteArray classSn(int c)
{
    return QByteArray::number(1001 + c);
}

// Every kind with its weight among the rows: mostly purchases and sales.
struct Kind {
    const char *flag;
    int weight;
    int sign; // sign of the stored quantity
};
const Kind kKinds[] = {{"cj", 30, 1}, {"xs", 40, 1},  {"xt", 4, -1}, {"ct", 4, -1}, {"sc", 6, 1},
                       {"st", 2, -1}, {"ly", 6, 1},   {"lt", 2, -1}, {"pd", 6, 0}};

void fillBooks()
{
    sqlite3 *h = handle();
    plain::exec(h, "BEGIN");
    sqlite3_stmt *cls = plain::prepare(h, "insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_pid,gc_cid) values (?,?,'',1,?)");
    for (int c = 0; c < kClasses; ++c) {
        const QByteArray sn = classSn(c), name = "类别" + QByteArray::number(c);
        sqlite3_bind_text(cls, 1, sn.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(cls, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(cls, 3, c + 2);
        plain::stepDone(cls);
    }
    sqlite3_finalize(cls);
    sqlite3_stmt *goods = plain::prepare(
        h, "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_kc,g_pjjj,g_jj,g_sj,g_scjj,g_cgpl,g_xspl,"
           "g_jgpl,g_jy,gc_sn) values (?,?,'SP','个','规格','黑',0,0,0,0,0,0,0,0,0,?)");
    for (int g = 0; g < kGoods; ++g) {
        const QByteArray sn = goodsSn(g), name = "商品" + QByteArray::number(g), c = classSn(g % kClasses);
        sqlite3_bind_text(goods, 1, sn.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(goods, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(goods, 3, c.constData(), -1, SQLITE_TRANSIENT);
        plain::stepDone(goods);
    }
    sqlite3_finalize(goods);

    // Rows in posting order: round by round over all goods; each round a few hours later.
    sqlite3_stmt *row = plain::prepare(
        h, "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_dj,gl_sl,"
           "gl_zje,gl_lr,gl_kc,gl_pjjj,gl_kczje,a_name,ghs_name,gl_checker,gl_chkrq,gl_note) "
           "values (?,?,?,?,?,'SP','个','规格','黑',?,?,?,0,0,0,0,'admin','','admin','','')");
    std::mt19937 rnd(17);
    int totalWeight = 0;
    for (const Kind &k : kKinds)
        totalWeight += k.weight;
    for (int r = 0; r < kRowsPerGoods; ++r) {
        for (int g = 0; g < kGoods; ++g) {
            const QByteArray sn = goodsSn(g), name = "商品" + QByteArray::number(g);
            const char *flag = "qc";
            QByteArray date;
            double price = 2 + g % 50, qty = 100;
            if (r > 0) {
                int pick = int(rnd() % unsigned(totalWeight));
                const Kind *k = kKinds;
                while (pick >= k->weight)
                    pick -= (k++)->weight;
                flag = k->flag;
                int day = (r - 1) * kDays / (kRowsPerGoods - 1);
                if (rnd() % 20 == 0)
                    day = std::max(0, day - int(rnd() % 20));
                date = kFirstDay.addDays(day).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
                qty = k->sign == 0 ? double(int(rnd() % 7) - 3) : k->sign * double(1 + rnd() % 9);
                price = price * (0.8 + (rnd() % 40) / 100.0);
            }
            const QByteArray djh = QByteArray(flag).toUpper() + QByteArray::number(r) + "-" + sn;
            sqlite3_bind_text(row, 1, flag, -1, SQLITE_STATIC);
            sqlite3_bind_text(row, 2, djh.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 3, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 4, sn.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 5, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(row, 6, plain::money(price));
            sqlite3_bind_double(row, 7, qty);
            sqlite3_bind_double(row, 8, plain::money(price * qty));
            plain::stepDone(row);
        }
    }
    sqlite3_finalize(row);
    plain::exec(h, "COMMIT");
    // The running figures, as the documents' audits leave them.
    for (int g = 0; g < kGoods; ++g)
        jxc::ledger::reCalcKcFrom(QString::fromLatin1(goodsSn(g)), QString());
}

// One summary line: the goods and its eight figures.
struct Line {
    std::string sn;
    double figures[8];
};

bool sameLines(const std::vector<Line> &a, const std::vector<Line> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].sn != b[i].sn)
            return false;
        for (int f = 0; f < 8; ++f)
            if (std::fabs(a[i].figures[f] - b[i].figures[f]) > 0.005) {
                std::fprintf(stderr, "%s figure %d: %f against %f\n", a[i].sn.c_str(), f, a[i].figures[f], b[i].figures[f]);
                return false;
            }
    }
    return true;
}

std::vector<Line> ourLines()
{
    const jxc::Recordset rs = jxc::stats::movementSummary(kYear);
    std::vector<Line> out(size_t(rs.recordCount()));
    const char *fields[] = {"gl_kc", "gl_kczje", "rksl", "rkzje", "cksl", "ckzje", "glkc", "glkczje"};
    for (int r = 0; r < rs.recordCount(); ++r) {
        out[size_t(r)].sn = rs.cellText(r, rs.fieldIndex(QStringLiteral("g_sn"))).toStdString();
        for (int f = 0; f < 8; ++f)
            out[size_t(r)].figures[f] = rs.cell(r, rs.fieldIndex(QString::fromLatin1(fields[f]))).toDouble();
    }
    return out;
}

// The plain side: the statement a careful programmer writes for these figures by hand.
const char *const kPlainSql =
    "select b.g_sn,b.g_name,b.dw_name,b.gg_name,b.color_name,k.gc_name,"
    "ifnull((select x.gl_kc from jxc_goodslist x where x.g_sn=b.g_sn and x.gl_kdrq<?1 "
    "order by x.gl_kdrq desc,x.id desc limit 1),0),"
    "ifnull((select x.gl_kczje from jxc_goodslist x where x.g_sn=b.g_sn and x.gl_kdrq<?1 "
    "order by x.gl_kdrq desc,x.id desc limit 1),0),"
    "total(case when a.gl_flag in ('cj','sc','qc','pd') then a.gl_sl "
    "when a.gl_flag in ('xt','lt') then -a.gl_sl else 0 end),"
    "total(case when a.gl_flag in ('cj','sc','qc','pd') then a.gl_zje "
    "when a.gl_flag in ('xt','lt') then -a.gl_zje else 0 end),"
    "total(case when a.gl_flag in ('xs','ly') then a.gl_sl "
    "when a.gl_flag in ('ct','st') then -a.gl_sl else 0 end),"
    "total(case when a.gl_flag in ('xs','ly') then a.gl_zje "
    "when a.gl_flag in ('ct','st') then -a.gl_zje else 0 end),"
    "ifnull((select x.gl_kc from jxc_goodslist x where x.g_sn=b.g_sn and x.gl_kdrq<=?2 "
    "order by x.gl_kdrq desc,x.id desc limit 1),0),"
    "ifnull((select x.gl_kczje from jxc_goodslist x where x.g_sn=b.g_sn and x.gl_kdrq<=?2 "
    "order by x.gl_kdrq desc,x.id desc limit 1),0) "
    "from jxc_goods b left join jxc_goodsclass k on b.gc_sn=k.gc_sn "
    "left join jxc_goodslist a on a.g_sn=b.g_sn and a.gl_kdrq>=?1 and a.gl_kdrq<=?2 "
    "where b.g_sn<>'00000000' group by b.g_sn order by b.g_sn";

std::vector<Line> plainLines()
{
    sqlite3_stmt *s = plain::prepare(handle(), kPlainSql);
    const QByteArray from = kYear.from.toUtf8(), to = (kYear.to + QStringLiteral(" 23:59:59")).toUtf8();
    sqlite3_bind_text(s, 1, from.constData(), int(from.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 2, to.constData(), int(to.size()), SQLITE_STATIC);
    std::vector<Line> out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        Line l;
        l.sn = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
        for (int c = 1; c <= 5; ++c) // the goods' texts are read as the grid would
            benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        for (int f = 0; f < 8; ++f)
            l.figures[f] = sqlite3_column_double(s, 6 + f);
        out.push_back(std::move(l));
    }
    if (rc != SQLITE_DONE)
        plain::fail(handle());
    sqlite3_finalize(s);
    return out;
}

void BM_Summary(benchmark::State &state)
{
    for (auto _ : state) {
        const jxc::Recordset rs = jxc::stats::movementSummary(kYear);
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

void BM_PlainSummary(benchmark::State &state)
{
    for (auto _ : state) {
        const std::vector<Line> lines = plainLines();
        benchmark::DoNotOptimize(lines.data());
    }
}

} // namespace

int main(int argc, char **argv)
{
    const auto options = startBenchmarks(argc, argv);
    if (!options)
        return 1;
    benchmark::RegisterBenchmark("BM_Summary/year", BM_Summary)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainSummary/year", BM_PlainSummary)->Unit(benchmark::kMillisecond);
    try {
        g_books = new BenchBooks;
        g_books->create();
        fillBooks();
        std::printf("books: %s stock ledger rows, %s goods\n",
                    qPrintable(jxc::getSqlValue(QStringLiteral("select count(*) from jxc_goodslist"))),
                    qPrintable(jxc::getSqlValue(QStringLiteral("select count(*) from jxc_goods"))));
        plain::printPlans(g_books->books(), {jxc::stats::movementSummaryStatement(kYear).sql.toUtf8().constData()});
        const std::vector<Line> ours = ourLines();
        if (ours.size() != kGoods || !sameLines(ours, plainLines())) {
            std::fprintf(stderr, "the two variants disagree\n");
            return 1;
        }
        std::printf("\n");
    } catch (const jxc::SqlError &e) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(e.fullText()));
        return 1;
    }

    RatioReporter rep(*options);
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nmovement summary (%d goods, %d stock ledger rows, one year)\n", kGoods, kGoods * kRowsPerGoods);
    printRatio(rep, "ratio summary/plain", "BM_Summary/year", "BM_PlainSummary/year", "  (target <= 1.5, under 2 s)");
    delete g_books;
    return 0;
}
