// Auditing a 50-line purchase receipt dated before every row of a stock ledger that holds
// 1,000 goods x 1,000 rows, against a plain program on the sqlite3 API doing the same reads
// and writes on the same connection: header read and update, the payable row and the
// supplier's balance re-run, the ledger insert, per line the goods update and the re-run of
// that goods' 1,001 rows, the log row, one transaction.
//
// Only the audit is timed, with its own commit as the program runs it. Between audits the
// receipt is withdrawn again (unCheck) and the write-ahead log emptied, outside the timed
// part and the same way for both variants, so every timed audit starts from the same books.
// Each row also shows the page cache traffic (hit, miss, write: pages per audit) and the
// time of the automatic checkpoint the audit's commit runs (ckpt_ms).
//
// Options: --cache_kib=N gives both variants a page cache of N KiB; --with_savepoints adds the
// plain variant with a savepoint around each re-run, as the engine's nested transactions
// open; --goods=N loads N goods instead of 1,000 (for valgrind).

#include "common/ledger.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/number_text.h"
#include "db/schema.h"
#include "inbound/purchase_receipt.h"

#include "../bench_books.h"
#include "../million_ledger.h"
#include "../ratio_reporter.h"
#include "receipt_audit.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using millionledger::kRowsPerGoods;
using plain::money;

using receiptaudit::kLines;
using receiptaudit::kReceiptDate;
using receiptaudit::kSupplier;

int g_goods = 1000; // --goods=N, at least one per line
constexpr int kIterations = 3;   // an audit and a withdrawal take seconds each

struct Books : BenchBooks {
    QString number; // the receipt audited over and over
    double fillSeconds = 0;
};
Books *g_books = nullptr;
QByteArray g_cacheSize; // --cache_kib=N as "-N"; empty: the connection's own

jxc::Database &db()
{
    return g_books->dm->ADOConn;
}

sqlite3 *handle()
{
    return db().handle();
}

long long nativeNumber(const char *sql);

// A prepared statement of the plain variant.
struct Stmt : plain::Stmt {
    explicit Stmt(const char *sql)
        : plain::Stmt(handle(), sql)
    {
    }
};

long long nativeNumber(const char *sql)
{
    Stmt s(sql);
    return s.row() ? s.i64(0) : 0;
}

// ---- the books

void fillBooks()
{
    millionledger::fill(db(), g_goods, g_cacheSize);
}

void openBooks()
{
    g_books = new Books;
    g_books->create();
    jxc::session().adminName = QStringLiteral("admin");
    jxc::session().roleSn = QStringLiteral("100001");
    // The random ledger takes some goods below nothing early on: withdrawing the receipt again
    // (untimed, between the audits) must not be refused for it.
    jxc::session().cs_kc = QStringLiteral("1");
    QElapsedTimer t;
    t.start();
    fillBooks();
    g_books->fillSeconds = t.elapsed() / 1000.0;
    g_books->number = receiptaudit::makeReceipt(g_goods);
    db().checkpoint();
}

// Back to the pending receipt, outside the timed part.
void withdraw()
{
    receiptaudit::withdraw(g_books->number);
}

// ---- the plain variant

struct StockRow {
    sqlite3_int64 id;
    QByteArray flag;
    double sl, zje, dj;
    bool stored;            // the running columns hold numbers
    double kc, pjjj, kczje; // what they hold
};

struct Figures {
    double s = 0, p = 0, v = 0;
};

Figures applyRow(Figures f, const QByteArray &flag, double sl, double zje, double dj)
{
    if (flag == "qc") {
        f.s = sl;
        f.p = dj;
    } else if (flag == "cj" || flag == "sc" || flag == "pd" || flag == "ct" || flag == "st") {
        f.s += sl;
    } else if (flag == "xt" || flag == "lt" || flag == "xs" || flag == "ly") {
        f.s -= sl;
    }
    if (flag == "cj" && f.s > 0)
        f.p = (zje + f.v) / f.s;
    if (f.p == 0)
        f.p = dj;
    f.v = f.s * f.p;
    return {money(f.s), money(f.p), money(f.v)};
}

// The statements of one audit, prepared once per audit.
struct PlainStatements {
    Stmt head{"select id,ghs_sn,j_jhrq,j_yfje,j_sfje,j_yhje,j_jsfs,j_note,a_name,j_status from jxc_jhd where gl_djh=?"};
    Stmt headUpdate{"update jxc_jhd set j_yfje=?,j_yhje=?,j_status=1,j_checker=?,j_chkrq=?,j_note=? where id=?"};
    Stmt lastBalance{"select k_ljje from jxc_ysyfk where k_type='ghs' and k_ghskh=? and k_rq<=? "
                     "order by k_rq desc,id desc limit 1"};
    Stmt moneyInsert{"insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_ljje,k_yfje,k_type,"
                     "k_djlx,k_djtxt,k_note,k_flag,k_rq,gl_djh) values (?,?,'','',?,0,0,?,?,'ghs','CJ','采购进货单',?,1,?,?)"};
    Stmt balanceStart{"select k_ljje from jxc_ysyfk where k_type='ghs' and k_ghskh=? and k_rq<? "
                      "order by k_rq desc,id desc limit 1"};
    Stmt balanceRows{"select id,k_qcje,k_yfje,k_sfje,k_ljje from jxc_ysyfk where k_type='ghs' and k_ghskh=? and "
                     "k_rq>=? order by k_rq,id"};
    Stmt balanceUpdate{"update jxc_ysyfk set k_ljje=? where id=?"};
    Stmt supplierUpdate{"update jxc_ghsxx set ghs_lwje=? where ghs_sn=?"};
    Stmt lineCount{"select count(*) from jxc_jhsp where gl_djh=?"};
    Stmt ledgerInsert{"insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,"
                      "gl_lr,a_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_note,gl_kc,gl_pjjj,"
                      "gl_kczje,gl_checker,gl_chkrq) "
                      "select 'cj',b.gl_djh,c.j_jhrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.jh_dj,b.jh_sl,b.jh_zje,0,"
                      "b.a_name,c.ghs_sn,g.ghs_name,d.gg_name,d.color_name,b.jh_sl,'',0,?,0,0,0,?,? "
                      "from jxc_jhsp b,jxc_jhd c,jxc_goods d,jxc_ghsxx g where b.gl_djh=c.gl_djh and "
                      "b.g_sn=d.g_sn and c.ghs_sn=g.ghs_sn and b.gl_djh=? order by b.id"};
    Stmt postedCount{"select count(*) from jxc_goodslist where gl_djh=?"};
    Stmt lines{"select id,g_sn,jh_sl,jh_zje,jh_dj from jxc_jhsp where gl_djh=? order by id"};
    Stmt goodsStock{"select g_kc,g_pjjj from jxc_goods where g_sn=?"};
    Stmt goodsAudit{"update jxc_goods set g_pjjj=?,g_kc=g_kc+?,g_cgpl=g_cgpl+1,g_scjj=?,ghs_sn=? where g_sn=?"};
    Stmt ownRow{"select id,gl_kdrq from jxc_goodslist where gl_djh=? and g_sn=? order by id limit 1"};
    Stmt stockStart{"select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn=? and gl_kdrq<? "
                    "order by gl_kdrq desc,id desc limit 1"};
    Stmt stockRows{"select id,gl_flag,gl_sl,gl_zje,gl_dj,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist "
                   "where g_sn=? and gl_kdrq>=? order by gl_kdrq,id"};
    Stmt stockUpdate{"update jxc_goodslist set gl_kc=?,gl_pjjj=?,gl_kczje=? where id=?"};
    Stmt goodsFigures{"update jxc_goods set g_pjjj=?,g_kc=? where g_sn=?"};
    Stmt log{"insert into jxc_log (log_time,a_name,log_note) values (?,?,?)"};
};

void plainReCalcLjje(PlainStatements &st, const QByteArray &partner, const QByteArray &date)
{
    double b = 0;
    st.balanceStart.text(1, partner).text(2, date);
    if (st.balanceStart.row())
        b = st.balanceStart.d(0);
    st.balanceStart.reset();

    struct Row {
        sqlite3_int64 id;
        double qcje, yfje, sfje;
        bool stored;
        double ljje;
    };
    std::vector<Row> rows;
    st.balanceRows.text(1, partner).text(2, date);
    while (st.balanceRows.row())
        rows.push_back({st.balanceRows.i64(0), st.balanceRows.d(1), st.balanceRows.d(2), st.balanceRows.d(3),
                        !st.balanceRows.isNull(4), st.balanceRows.d(4)});
    st.balanceRows.reset();
    for (const Row &r : rows) {
        b = money(((r.qcje + b) + r.yfje) - r.sfje);
        if (r.stored && r.ljje == b)
            continue;
        st.balanceUpdate.num(1, b).id(2, r.id).run();
    }
    st.supplierUpdate.num(1, b).text(2, partner).run();
}

void plainReCalcKc(PlainStatements &st, std::vector<StockRow> &rows, const QByteArray &number, const QByteArray &goods)
{
    QByteArray date;
    st.ownRow.text(1, number).text(2, goods);
    if (st.ownRow.row())
        date = st.ownRow.t(1);
    st.ownRow.reset();

    Figures f;
    st.stockStart.text(1, goods).text(2, date);
    if (st.stockStart.row())
        f = {st.stockStart.d(0), st.stockStart.d(1), st.stockStart.d(2)};
    st.stockStart.reset();

    rows.clear();
    Stmt &sel = st.stockRows;
    sel.text(1, goods).text(2, date);
    while (sel.row())
        rows.push_back({sel.i64(0), sel.t(1), sel.d(2), sel.d(3), sel.d(4),
                        !sel.isNull(5) && !sel.isNull(6) && !sel.isNull(7), sel.d(5), sel.d(6), sel.d(7)});
    sel.reset();
    for (const StockRow &r : rows) {
        f = applyRow(f, r.flag, r.sl, r.zje, r.dj);
        if (r.stored && r.kc == f.s && r.pjjj == f.p && r.kczje == f.v)
            continue;
        st.stockUpdate.num(1, f.s).num(2, f.p).num(3, f.v).id(4, r.id).run();
    }
    st.goodsFigures.num(1, f.p).num(2, f.s).text(3, goods).run();
}

// With a savepoint around each re-run, as the engine's nested Transaction opens them
// (--with_savepoints): shows what they cost.
bool g_savepoints = false;

void plainAudit(const QByteArray &number)
{
    const QByteArray auditor = jxc::session().adminName.toUtf8();
    const QByteArray day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    plain::exec(handle(), "BEGIN IMMEDIATE");
    try {
        PlainStatements st;
        st.head.text(1, number);
        if (!st.head.row())
            throw jxc::SqlError(QStringLiteral("no receipt"));
        const sqlite3_int64 headId = st.head.i64(0);
        const QByteArray partner = st.head.t(1);
        const QByteArray date = st.head.t(2);
        const double yf = st.head.d(3);
        const double sf = st.head.d(4);
        double yh = st.head.d(5);
        const int mode = int(st.head.i64(6));
        const QByteArray note = st.head.t(7);
        const QByteArray operatorName = st.head.t(8);
        const bool pending = st.head.i64(9) == 0;
        st.head.reset();
        if (!pending)
            throw jxc::SqlError(QStringLiteral("already audited"));
        double payable = yf;
        if (mode == 0) {
            payable = sf;
            yh = yf - sf;
        }
        st.headUpdate.num(1, money(payable)).num(2, money(yh)).text(3, auditor).text(4, day).text(5, note).id(6, headId);
        st.headUpdate.run();

        double balance = 0;
        st.lastBalance.text(1, partner).text(2, date);
        if (st.lastBalance.row())
            balance = st.lastBalance.d(0);
        st.lastBalance.reset();
        if (mode != 0)
            balance += yf - sf;
        st.moneyInsert.text(1, partner).text(2, operatorName).num(3, sf).num(4, money(balance));
        st.moneyInsert.num(5, mode == 0 ? sf : yf).text(6, note).text(7, date).text(8, number);
        st.moneyInsert.run();
        if (g_savepoints)
            plain::exec(handle(), "SAVEPOINT sp1");
        plainReCalcLjje(st, partner, date);
        if (g_savepoints)
            plain::exec(handle(), "RELEASE sp1");

        st.lineCount.text(1, number);
        st.lineCount.row();
        const sqlite3_int64 lines = st.lineCount.i64(0);
        st.lineCount.reset();
        st.ledgerInsert.text(1, note).text(2, auditor).text(3, day).text(4, number).run();
        st.postedCount.text(1, number);
        st.postedCount.row();
        const sqlite3_int64 posted = st.postedCount.i64(0);
        st.postedCount.reset();
        if (posted != lines)
            throw jxc::SqlError(QStringLiteral("a line lost its goods"));

        struct Line {
            QByteArray goods;
            double qty, amount, price;
        };
        std::vector<Line> lineRows;
        st.lines.text(1, number);
        while (st.lines.row())
            lineRows.push_back({st.lines.t(1), st.lines.d(2), st.lines.d(3), st.lines.d(4)});
        st.lines.reset();
        std::vector<StockRow> rows;
        for (const Line &l : lineRows) {
            st.goodsStock.text(1, l.goods);
            const bool found = st.goodsStock.row();
            const double kc = found ? st.goodsStock.d(0) : 0;
            const double pj = found ? st.goodsStock.d(1) : 0;
            st.goodsStock.reset();
            // The provisional average the re-run replaces.
            const double average = kc + l.qty != 0
                ? jxc::roundDecimal((kc * pj + l.amount) / (kc + l.qty) + 0.0005, 2, jxc::RoundMode::HalfEven)
                : l.price;
            st.goodsAudit.num(1, money(average)).num(2, l.qty).num(3, l.price).text(4, partner).text(5, l.goods).run();
            if (g_savepoints)
                plain::exec(handle(), "SAVEPOINT sp1; SAVEPOINT sp2");
            plainReCalcKc(st, rows, number, l.goods);
            if (g_savepoints)
                plain::exec(handle(), "RELEASE sp2; RELEASE sp1");
        }

        const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        const QByteArray text = QStringLiteral("进货单%1通过审核，共%2种商品").arg(QString::fromUtf8(number)).arg(lines).toUtf8();
        st.log.text(1, now).text(2, auditor).text(3, text).run();
    } catch (...) {
        sqlite3_exec(handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    plain::exec(handle(), "COMMIT");
}

// ---- benchmarks

// The automatic checkpoint SQLite runs when a commit leaves the connection's threshold of
// frames in the log, done the same way but timed: it is part of the audit's commit.
double g_checkpointSeconds = 0;
long long g_checkpointFrames = 1000;

int timedCheckpoint(void *, sqlite3 *db, const char *name, int frames)
{
    if (g_checkpointFrames > 0 && frames >= g_checkpointFrames) {
        QElapsedTimer t;
        t.start();
        sqlite3_wal_checkpoint(db, name);
        g_checkpointSeconds += t.nsecsElapsed() / 1e9;
    }
    return SQLITE_OK;
}

// Page cache traffic of the connection and checkpoint time during the timed audits.
class Traffic
{
public:
    void begin()
    {
        take(true);
        g_checkpointSeconds = 0;
    }
    void end()
    {
        const Pages p = take(false);
        m_sum.hit += p.hit;
        m_sum.miss += p.miss;
        m_sum.write += p.write;
        m_checkpointMs += g_checkpointSeconds * 1000;
    }
    void report(benchmark::State &state) const
    {
        const auto avg = benchmark::Counter::kAvgIterations;
        state.counters["hit"] = benchmark::Counter(m_sum.hit, avg);
        state.counters["miss"] = benchmark::Counter(m_sum.miss, avg);
        state.counters["write"] = benchmark::Counter(m_sum.write, avg);
        state.counters["ckpt_ms"] = benchmark::Counter(m_checkpointMs, avg);
    }

private:
    struct Pages {
        double hit = 0, miss = 0, write = 0;
    };
    static Pages take(bool reset)
    {
        auto get = [reset](int op) {
            int cur = 0, high = 0;
            sqlite3_db_status(handle(), op, &cur, &high, reset ? 1 : 0);
            return double(cur);
        };
        return {get(SQLITE_DBSTATUS_CACHE_HIT), get(SQLITE_DBSTATUS_CACHE_MISS), get(SQLITE_DBSTATUS_CACHE_WRITE)};
    }
    Pages m_sum;
    double m_checkpointMs = 0;
};

template <typename Audit>
void runAudits(benchmark::State &state, Audit audit)
{
    Traffic traffic;
    try {
        for (auto _ : state) {
            traffic.begin();
            audit();
            state.PauseTiming();
            traffic.end();
            withdraw();
            state.ResumeTiming();
        }
    } catch (const jxc::SqlError &e) {
        state.SkipWithError(qPrintable(e.fullText()));
    }
    traffic.report(state);
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_Audit(benchmark::State &state)
{
    const jxc::PurchaseReceipt flow;
    runAudits(state, [&] { flow.checkDj(g_books->number); });
}

void BM_PlainAudit(benchmark::State &state)
{
    const QByteArray number = g_books->number.toUtf8();
    runAudits(state, [&] { plainAudit(number); });
}

void BM_PlainWithSavepoints(benchmark::State &state)
{
    const QByteArray number = g_books->number.toUtf8();
    g_savepoints = true;
    runAudits(state, [&] { plainAudit(number); });
    g_savepoints = false;
}

BENCHMARK(BM_Audit)->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAudit)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

// ---- checks and summary

QString ledgers()
{
    return receiptaudit::ledgers(g_books->number);
}

QString books()
{
    return receiptaudit::auditedBooks(g_books->number);
}

// Both variants must leave the same books, and withdrawing either must bring the ledgers back
// to where they were, so every timed audit does the same work.
bool sameResults()
{
    const jxc::PurchaseReceipt flow;
    const QString before = ledgers();
    flow.checkDj(g_books->number);
    const QString ours = books();
    withdraw();
    const QString afterOurs = ledgers();
    plainAudit(g_books->number.toUtf8());
    const QString plain = books();
    withdraw();
    const QString afterPlain = ledgers();
    if (ours != plain)
        std::printf("after the audit\nours:\n%s\nplain:\n%s\n", qPrintable(ours), qPrintable(plain));
    if (afterOurs != before || afterPlain != before)
        std::printf("after withdrawing\n%s\n---\n%s\n---\n%s\n", qPrintable(before), qPrintable(afterOurs),
                    qPrintable(afterPlain));
    return ours == plain && afterOurs == before && afterPlain == before && !ours.startsWith(before);
}

void printPlans()
{
    plain::printPlans(db(), {
        "select id,gl_flag,gl_sl,gl_zje,gl_dj,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn=? and gl_kdrq>=? "
        "order by gl_kdrq,id",
        "select top 1 id,gl_kdrq from jxc_goodslist where gl_djh=? and g_sn=? order by id",
        "select id,k_qcje,k_yfje,k_sfje,k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and k_rq>=? order by k_rq,id",
    });
}


} // namespace

int main(int argc, char **argv)
{
    const auto options = consoleOptions(argc, argv);
    // Own options (see the top of the file).
    bool withSavepoints = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--cache_kib=", 12) == 0)
            g_cacheSize = "-" + QByteArray(argv[i] + 12);
        else if (std::strncmp(argv[i], "--goods=", 8) == 0)
            g_goods = std::max(kLines, std::atoi(argv[i] + 8));
        else if (std::strcmp(argv[i], "--with_savepoints") == 0)
            withSavepoints = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (withSavepoints)
        benchmark::RegisterBenchmark("BM_PlainWithSavepoints", BM_PlainWithSavepoints)
            ->Iterations(kIterations)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        openBooks();
        std::printf("books: %s ledger rows, %s payable rows of the supplier, loaded in %.1f s; receipt %s of %s\n",
                    qPrintable(jxc::getSqlValue(QStringLiteral("select count(*) from jxc_goodslist"))),
                    qPrintable(jxc::getSqlValue(QStringLiteral("select count(*) from jxc_ysyfk where k_ghskh=?"),
                                                {QString::fromLatin1(kSupplier)})),
                    g_books->fillSeconds, qPrintable(g_books->number), qPrintable(kReceiptDate));
        std::printf("page size %lld, %lld pages, cache_size %lld\n", nativeNumber("pragma page_size"),
                    nativeNumber("pragma page_count"), nativeNumber("pragma cache_size"));
        g_checkpointFrames = nativeNumber("pragma wal_autocheckpoint");
        sqlite3_wal_hook(handle(), timedCheckpoint, nullptr);
        printPlans();
        if (!sameResults()) {
            std::fprintf(stderr, "the two variants disagree\n");
            return 1;
        }
        std::printf("\n");
    } catch (const jxc::SqlError &e) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(e.fullText()));
        return 1;
    }

    RatioReporter rep(options);
    benchmark::RunSpecifiedBenchmarks(&rep);

    std::printf("\nsummary (%d lines, %d ledger rows re-run per audit, %d ledger rows)\n", kLines,
                kLines * (kRowsPerGoods + 1), g_goods * kRowsPerGoods);
    printRatio(rep, "ratio checkDj/plain", "BM_Audit", "BM_PlainAudit", "  (target <= 1.5, audit well under 1 s)");
    printRatio(rep, "ratio checkDj/plain+savepoints", "BM_Audit", "BM_PlainWithSavepoints", "  (target <= 1.5, audit well under 1 s)");

    delete g_books;
    benchmark::Shutdown();
    return 0;
}
