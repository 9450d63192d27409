// Opening the goods window (TF_Spxxgl) on an account set of 50,000 goods in a few dozen
// classes: construction, show and the events that lay out the first rows, against reading
// the rows of the same list statement into a Recordset. The window should open well under
// a second. JXC_BENCH_GOODS=<n> sets another number of goods.

#include "common/services.h"
#include "common/session_context.h"
#include "../bench_books.h"
#include "../offscreen_app.h"
#include "db/datamodule.h"
#include "db/schema.h"
#include "master/goods_catalog.h"
#include "master/goods_class.h"
#include "master/ui/class_tree.h"
#include "master/ui/goods_window.h"
#include "ui/data_grid.h"

#include "../ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kTopClasses = 6;
constexpr int kSubClasses = 5; // below each top class: 6 + 30 classes
constexpr int kDefaultGoods = 50000;

int goodsCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("JXC_BENCH_GOODS", &ok);
    return ok && n > 0 ? n : kDefaultGoods;
}

using Books = BenchBooks;
Books *g_books = nullptr;

jxc::Database &db()
{
    return g_books->dm->ADOConn;
}

// The classes through the class routines (codes as the window makes them), the goods in one
// transaction through one cached insert with bound values.
void fillBooks(int goods)
{
    for (int t = 0; t < kTopClasses; ++t) {
        const jxc::MasterResult top = jxc::createClass(jxc::kRootClassId, QStringLiteral("大类%1").arg(t + 1));
        if (!top)
            throw jxc::SqlError(top.message);
        for (int s = 0; s < kSubClasses; ++s) {
            const jxc::MasterResult sub =
                jxc::createClass(top.value.toInt(), QStringLiteral("小类%1-%2").arg(t + 1).arg(s + 1));
            if (!sub)
                throw jxc::SqlError(sub.message);
        }
    }
    QVector<jxc::ClassNode> classes;
    for (const jxc::ClassNode &n : jxc::loadClasses()) {
        if (!n.isRoot())
            classes.append(n);
    }

    static const char *const names[] = {"十字螺丝刀", "活动扳手", "冲击电钻", "内六角螺丝", "钢卷尺", "电工胶布", "水平仪"};
    static const char *const codes[] = {"SZLSD", "HDBS", "CJDZ", "NLJLS", "GJC", "DGJB", "SPY"};
    static const char *const units[] = {"个", "把", "盒", "米"};
    const QString insert = QStringLiteral(
        "insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_sj,g_zdkc,g_tjsp,g_sccs,g_bz,g_kc,g_scjj,g_cbj,g_cgpl,"
        "g_xspl,g_jy,g_pjjj,gc_cid,gc_sn,dw_name,gg_name,color_name,hj_name,g_tssp,g_jgpl,g_plpl) values "
        "(?,?,?,?,?,?,0,?,?,?,?,?,0,0,?,?,?,?,?,?,?,?,0,0,0)");
    jxc::Transaction tx(db());
    for (int i = 0; i < goods; ++i) {
        const jxc::ClassNode &c = classes[i % classes.size()];
        const int g = i % 7;
        const double jj = 1.5 + (i % 97) * 0.25;
        jxc::execSql(insert, {QStringLiteral("%1").arg(10000001 + i),
                              QString::fromUtf8(names[g]) + QString::number(i),
                              QString::fromLatin1(codes[g]) + QString::number(i), jj, jj * 1.3, i % 20,
                              QStringLiteral("产地%1").arg(i % 40), i % 9 == 0 ? QStringLiteral("备注") : QString(),
                              double(i % 500), jj, jj, i % 50 == 0 ? 1 : 0, jj, c.cid, c.sn,
                              QString::fromUtf8(units[i % 4]), QStringLiteral("规格%1").arg(i % 30),
                              QStringLiteral("颜色%1").arg(i % 8), QStringLiteral("A-%1").arg(i % 60)});
    }
    tx.commit();
}

void openBooks()
{
    g_books = new Books;
    g_books->create(true);
    jxc::session() = jxc::SessionContext{};
    jxc::session().adminName = QStringLiteral("admin");
    jxc::session().roleSn = QStringLiteral("100001");
    jxc::loadSessionParams();
    fillBooks(goodsCount());
    db().checkpoint();
}

// The statements one opening runs, each with its time from the first step to the last row
// (the reading of the rows into the Recordset included).
struct StatementLog {
    struct Entry {
        QString sql;
        int runs = 0;
        double ms = 0;
    };
    std::vector<Entry> entries;
    static int onProfile(unsigned, void *self, void *stmt, void *nanos)
    {
        auto *log = static_cast<StatementLog *>(self);
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(stmt)));
        auto it = std::find_if(log->entries.begin(), log->entries.end(), [&](const Entry &e) { return e.sql == sql; });
        if (it == log->entries.end())
            it = log->entries.insert(log->entries.end(), Entry{sql});
        ++it->runs;
        it->ms += double(*static_cast<sqlite3_int64 *>(nanos)) / 1e6;
        return 0;
    }
};

void printOpeningStatements()
{
    StatementLog log;
    sqlite3_trace_v2(db().handle(), SQLITE_TRACE_PROFILE, &StatementLog::onProfile, &log);
    QElapsedTimer t;
    t.start();
    auto *w = new jxc::GoodsWindow;
    w->show();
    QApplication::processEvents();
    const double total = double(t.nsecsElapsed()) / 1e6;
    sqlite3_trace_v2(db().handle(), 0, nullptr, nullptr);
    delete w;
    QApplication::processEvents();
    double inSql = 0;
    std::printf("statements of one opening (runs, ms from first step to last row):\n");
    for (const StatementLog::Entry &e : log.entries) {
        inSql += e.ms;
        std::printf("  %2d  %8.1f  %s\n", e.runs, e.ms, qPrintable(e.sql.left(110)));
    }
    std::printf("  opening %.1f ms, of it in statements %.1f ms\n\n", total, inSql);
}

double msSince(QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// From the menu click to a window showing its tree and the first rows of its grid. The
// counters split the real time into construction, show and the events after it.
void BM_GoodsWindowOpen(benchmark::State &state)
{
    double construct = 0, show = 0, events = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto *w = new jxc::GoodsWindow;
        const double a = msSince(t);
        w->show();
        const double b = msSince(t);
        QApplication::processEvents();
        const double c = msSince(t);
        construct += a;
        show += b - a;
        events += c - b;
        state.PauseTiming();
        rows = w->grid()->rowCount();
        if (w->tree()->topLevelItemCount() == 0 || w->grid()->view()->rowAt(0) != 0)
            state.SkipWithError("the window did not show its tree and first rows");
        delete w;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["construct_ms"] = construct / n;
    state.counters["show_ms"] = show / n;
    state.counters["events_ms"] = events / n;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_GoodsWindowOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// The window's list statement read into a Recordset.
void BM_RecordsetGoods(benchmark::State &state)
{
    const QString sql = jxc::GoodsCatalog::listSql(false);
    int rows = 0;
    for (auto _ : state) {
        jxc::Recordset rs = db().query(sql);
        rows = rs.recordCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RecordsetGoods)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    quietOffscreen();
    const auto options = consoleOptions(argc, argv);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        openBooks();
    } catch (const jxc::SqlError &e) {
        std::fprintf(stderr, "books: %s\n", qPrintable(e.fullText()));
        return 1;
    }
    printOpeningStatements();
    RatioReporter reporter(options);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto &t = reporter.perIteration;
    // The CPU time too: on a busy machine the real time also holds the waits for a core.
    const auto ms = [&](const char *name, bool cpu = false) {
        const auto it = t.find(name);
        return it == t.end() ? -1.0 : (cpu ? it->second.cpu : it->second.real) * 1e3;
    };
    std::printf("\n%d goods in %d classes\n", goodsCount(), kTopClasses * (1 + kSubClasses));
    const double window = ms("BM_GoodsWindowOpen"), plain = ms("BM_RecordsetGoods");
    const double windowCpu = ms("BM_GoodsWindowOpen", true), plainCpu = ms("BM_RecordsetGoods", true);
    if (window > 0 && plain > 0) {
        std::printf("                                            real      cpu\n");
        std::printf("goods window open (construct+show+events) %7.1f  %7.1f ms\n", window, windowCpu);
        std::printf("list statement into a Recordset           %7.1f  %7.1f ms\n", plain, plainCpu);
        std::printf("window / Recordset                        %7.2f  %7.2f\n", window / plain, windowCpu / plainCpu);
    }
    benchmark::Shutdown();
    delete g_books;
    return 0;
}
