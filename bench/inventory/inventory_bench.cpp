// The stock views on the million-row ledger of the audit benchmark, the catalogue grown to
// 50,000 goods in five classes: opening the stock query (库存查询: its statement, and the
// window with its grid and footer), and the movement detail of one goods over its 1,000 rows
// (商品库存明细表: statement and window). Each against a plain program on the sqlite3 API
// reading the same rows, every column, into QVariants on the same connection. Run the
// executable (offscreen); the summary at the end prints the ratios.

#include "common/session_context.h"
#include "db/datamodule.h"
#include "inventory/stock_views.h"
#include "inventory/ui/stock_windows.h"
#include "ui/data_grid.h"
#include "ui/date_range_edit.h"

#include "../bench_books.h"
#include "../offscreen_app.h"
#include "../million_ledger.h"
#include "../ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTableView>

#include <cstdio>
#include <memory>

namespace {

constexpr int kLedgerGoods = 1000; // with 1,000 ledger rows each
constexpr int kGoods = 50000;
constexpr int kIterations = 10;
const QString kFrom = QStringLiteral("2010-01-01");
const QString kTo = QStringLiteral("2099-12-31");

BenchBooks *g_books = nullptr;
double g_fillSeconds = 0;

jxc::Database &db()
{
    return g_books->dm->ADOConn;
}

sqlite3 *handle()
{
    return db().handle();
}

QString movedGoods()
{
    return millionledger::goodsSn(kLedgerGoods / 2);
}

// The ledger's goods are of class "1000"; the rest of the catalogue spreads over four more,
// some below their minimum stock.
void openBooks()
{
    g_books = new BenchBooks;
    g_books->create();
    jxc::session().adminName = QStringLiteral("admin");
    jxc::session().roleSn = QStringLiteral("100001");
    QElapsedTimer t;
    t.start();
    millionledger::fill(db(), kLedgerGoods);
    jxc::Transaction tx(db());
    for (int c = 0; c < 5; ++c)
        jxc::execSql(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_pid,gc_cid) values (?,?,?,0,?)"),
                     {QString::number(1000 + c), QStringLiteral("类别%1").arg(c + 1), QStringLiteral("LB%1").arg(c + 1), c + 1});
    plain::Stmt goods(handle(), "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,hj_name,g_kc,g_zdkc,g_pjjj,"
                                "g_jj,g_sj,g_sccs,g_bz,g_jy,gc_sn,ghs_sn) values (?,?,?,'个',?,?,'默认货架',?,?,?,?,?,?,'',0,?,'300001')");
    for (int g = kLedgerGoods; g < kGoods; ++g) {
        const QByteArray sn = QStringLiteral("3%1").arg(g, 7, 10, QLatin1Char('0')).toUtf8();
        const QByteArray name = QStringLiteral("库存商品%1").arg(g).toUtf8();
        const QByteArray jm = QStringLiteral("KCSP%1").arg(g).toUtf8();
        const QByteArray model = QStringLiteral("规格%1").arg(g % 30).toUtf8();
        const QByteArray colour = QStringLiteral("颜色%1").arg(g % 8).toUtf8();
        const QByteArray origin = QStringLiteral("产地%1").arg(g % 40).toUtf8();
        const QByteArray cls = QByteArray::number(1001 + g % 4);
        const double price = 1.5 + (g % 97) * 0.25;
        goods.text(1, sn).text(2, name).text(3, jm).text(4, model).text(5, colour).num(6, g % 500).num(7, g % 20);
        goods.num(8, price).num(9, price).num(10, price * 1.3).text(11, origin).text(12, cls);
        goods.run();
    }
    tx.commit();
    g_fillSeconds = t.elapsed() / 1000.0;
    db().checkpoint();
}

// The plain statements: what a program on the sqlite3 API would write for the same rows.
const char *const kPlainStock = "select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn "
                                "and a.gc_sn like ?1 and (a.g_sn like ?2 or a.g_name like ?2 or a.g_jm like ?2 or "
                                "a.gg_name like ?2 or a.dw_name like ?2 or a.color_name like ?2) order by a.g_sn";
const char *const kPlainMovements = "select * from jxc_goodslist where gl_kdrq>=?1 and gl_kdrq<=?2 and g_sn=?3 order by id desc";

class PlainQuery
{
public:
    explicit PlainQuery(const char *sql)
        : m_s(handle(), sql)
    {
    }
    PlainQuery &bind(int i, const QByteArray &v)
    {
        m_texts[i] = v;
        m_s.text(i, m_texts[i]);
        return *this;
    }
    std::vector<std::vector<QVariant>> rows() { return plain::readRows(m_s.stmt()); }

private:
    plain::Stmt m_s;
    QByteArray m_texts[4];
};

std::vector<std::vector<QVariant>> plainStock()
{
    static PlainQuery q(kPlainStock);
    return q.bind(1, "%").bind(2, "%%").rows();
}

std::vector<std::vector<QVariant>> plainMovements()
{
    static PlainQuery q(kPlainMovements);
    return q.bind(1, kFrom.toUtf8()).bind(2, (kTo + QStringLiteral(" 23:59:59")).toUtf8()).bind(3, movedGoods().toUtf8()).rows();
}

template <typename Load>
void runLoads(benchmark::State &state, Load load)
{
    int rows = 0;
    try {
        for (auto _ : state) {
            rows = load();
            benchmark::DoNotOptimize(rows);
        }
    } catch (const jxc::SqlError &e) {
        state.SkipWithError(qPrintable(e.fullText()));
    }
    state.counters["rows"] = rows;
}

// 查询 of an open window, timed: the statement, the grid's model and footer, the first rows laid out.
template <typename Window>
void runSearches(benchmark::State &state, Window &w)
{
    w.show();
    QApplication::processEvents();
    runLoads(state, [&w] {
        w.search();
        QApplication::processEvents();
        return w.grid()->rowCount();
    });
}

// ---- the stock query

void BM_StockStatement(benchmark::State &state)
{
    runLoads(state, [] { return jxc::stockviews::stock({}, {}).recordCount(); });
}

void BM_StockWindow(benchmark::State &state)
{
    jxc::TF_Kccx w;
    w.resize(1366, 768);
    runSearches(state, w);
    if (w.grid()->view()->rowAt(0) != 0)
        state.SkipWithError("the grid shows no rows");
}

void BM_PlainStock(benchmark::State &state)
{
    runLoads(state, [] { return int(plainStock().size()); });
}

BENCHMARK(BM_StockStatement)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockWindow)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStock)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

// ---- the movement detail of one goods

void BM_MovementStatement(benchmark::State &state)
{
    const QString goods = movedGoods();
    runLoads(state, [&goods] { return jxc::stockviews::movements(goods, kFrom, kTo, {}).recordCount(); });
}

// The detail window of a goods opened on the whole range: construction, its first query, the
// range set and the query again, the rows laid out.
int openDetail(const QString &goods)
{
    jxc::TF_Kccx_Mx w(goods, QStringLiteral("测试商品"));
    w.range()->setRange(QDate::fromString(kFrom, Qt::ISODate), QDate::fromString(kTo, Qt::ISODate));
    w.search();
    w.show();
    QApplication::processEvents();
    return w.grid()->rowCount();
}

void BM_MovementWindow(benchmark::State &state)
{
    const QString goods = movedGoods();
    runLoads(state, [&goods] { return openDetail(goods); });
}

// The same window without a row to show: what opening costs whatever the goods.
void BM_MovementWindowEmpty(benchmark::State &state)
{
    runLoads(state, [] { return openDetail(QStringLiteral("99999999")); });
}

void BM_MovementReload(benchmark::State &state)
{
    jxc::TF_Kccx_Mx w(movedGoods(), QStringLiteral("测试商品"));
    w.range()->setRange(QDate::fromString(kFrom, Qt::ISODate), QDate::fromString(kTo, Qt::ISODate));
    runSearches(state, w);
}

void BM_PlainMovements(benchmark::State &state)
{
    runLoads(state, [] { return int(plainMovements().size()); });
}

BENCHMARK(BM_MovementStatement)->Iterations(kIterations * 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovementWindow)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovementWindowEmpty)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovementReload)->Iterations(kIterations * 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMovements)->Iterations(kIterations * 10)->Unit(benchmark::kMillisecond);

// Both sides must read the same rows: the same count, the same goods first and last.
bool sameRows()
{
    const auto agree = [](const char *what, const jxc::Recordset &ours, const std::vector<std::vector<QVariant>> &plain,
                          const QString &field, int plainColumn) {
        const bool same = ours.recordCount() == int(plain.size()) && !plain.empty()
            && ours.cellText(0, ours.fieldIndex(field)) == plain.front()[plainColumn].toString()
            && ours.cellText(ours.recordCount() - 1, ours.fieldIndex(field)) == plain.back()[plainColumn].toString();
        std::printf("%s: %d rows, plain %d rows%s\n", what, ours.recordCount(), int(plain.size()), same ? "" : "  DIFFER");
        return same;
    };
    const jxc::Recordset stock = jxc::stockviews::stock({}, {});
    const jxc::Recordset moves = jxc::stockviews::movements(movedGoods(), kFrom, kTo, {});
    // Column 1 of both plain statements: g_sn of jxc_goods, and the ledger's gl_flag after id.
    return agree("stock query", stock, plainStock(), QStringLiteral("g_sn"), 1)
        && agree("movement detail", moves, plainMovements(), QStringLiteral("id"), 0);
}

void printPlans()
{
    plain::printPlans(db(), {"select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn and a.gc_sn like ? "
                             "and (a.g_sn like ? or a.g_name like ? or a.g_jm like ? or a.gg_name like ? or a.dw_name like ? "
                             "or a.color_name like ?) order by a.g_sn",
                             "select * from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=? and g_sn=? order by id desc"});
}

} // namespace

int main(int argc, char **argv)
{
    quietOffscreen();
    const auto options = consoleOptions(argc, argv);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const bool ready = setUp([] {
        openBooks();
        std::printf("books: %s ledger rows, %s goods, loaded in %.1f s\n",
                    qPrintable(jxc::getSqlValue(QStringLiteral("select count(*) from jxc_goodslist"))),
                    qPrintable(jxc::getSqlValue(QStringLiteral("select count(*) from jxc_goods"))), g_fillSeconds);
        printPlans();
        if (!sameRows())
            throw jxc::SqlError(QStringLiteral("the two variants read different rows"));
        std::printf("\n");
    });
    if (!ready)
        return 1;

    RatioReporter rep(options);
    benchmark::RunSpecifiedBenchmarks(&rep);

    const char *note = "  (target <= 1.5, under 300 ms)";
    std::printf("\nsummary (%d goods, %d ledger rows, one goods' %d rows)\n", kGoods, kLedgerGoods * millionledger::kRowsPerGoods,
                millionledger::kRowsPerGoods);
    printRatio(rep, "stock query statement/plain", "BM_StockStatement", "BM_PlainStock", note);
    printRatio(rep, "stock query window/plain", "BM_StockWindow", "BM_PlainStock", note);
    printRatio(rep, "movement detail statement/plain", "BM_MovementStatement", "BM_PlainMovements", note);
    printRatio(rep, "movement detail reload/plain", "BM_MovementReload", "BM_PlainMovements", note);
    printRatio(rep, "movement detail window/plain", "BM_MovementWindow", "BM_PlainMovements", note);
    printRatio(rep, "  of it the window without rows", "BM_MovementWindowEmpty", "BM_PlainMovements", "");

    delete g_books;
    benchmark::Shutdown();
    return 0;
}
