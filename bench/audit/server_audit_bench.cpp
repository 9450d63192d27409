// The audit of the 50-line back-dated purchase receipt on the 1,000 goods x 1,000 rows stock
// ledger, on PostgreSQL against the same on SQLCipher, in one run; the summary prints the
// ratio. Both sets hold the same rows: the ledger is built once in the SQLCipher file (as the
// audit benchmark builds it) and its rows are copied with their ids into a new set on the
// server; the figures of both are compared before the audits are timed.
//
// The server is the one of JXC_TEST_PGHOST / JXC_TEST_PGPORT / JXC_TEST_PGUSER (a local
// socket folder: scripts/pg_cluster.sh start DIR; the password, if any, from
// $JXC_DB_PASSWORD). Without JXC_TEST_PGHOST only the SQLCipher side runs.
//
// Options: --goods=N loads N goods instead of 1,000 (the tests run it with 100: a 100,000-row
// ledger, the two engines' figures compared, a failed audit failing the run).

#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/pg_connection.h"
#include "db/schema.h"
#include "inbound/purchase_receipt.h"

#include "../bench_books.h"
#include "../million_ledger.h"
#include "../ratio_reporter.h"
#include "receipt_audit.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

int g_goods = 1000;
constexpr int kIterations = 3;
// The tables the ledger builder fills.
const char *const kFilledTables[] = {"jxc_goodslist", "jxc_ysyfk", "jxc_goods", "jxc_ghsxx", "jxc_khxx"};

struct Set {
    std::unique_ptr<jxc::TF_DataModule> dm;
    QString number; // the receipt audited over and over
    double loadSeconds = 0;

    jxc::Database &books() { return dm->ADOConn; }
    // The flows work on the current data module.
    void use() { jxc::F_DataModule = dm.get(); }
};

BenchBooks g_fileBooks;
Set g_file, g_server;
QTemporaryDir g_serverDir;
jxc::AppSettings g_serverSettings;

bool serverGiven()
{
    return !qEnvironmentVariableIsEmpty("JXC_TEST_PGHOST");
}

// ---- the books

void openFileBooks()
{
    g_fileBooks.create();
    g_file.dm = std::move(g_fileBooks.dm);
    g_file.use();
    QElapsedTimer t;
    t.start();
    millionledger::fill(g_file.books(), g_goods);
    g_file.loadSeconds = t.elapsed() / 1000.0;
    g_file.number = receiptaudit::makeReceipt(g_goods);
    g_file.books().checkpoint();
}

QByteArray quoted(const QByteArray &v)
{
    QByteArray out = v;
    out.replace('\'', "''");
    return '\'' + out + '\'';
}

// Copies the rows the builder put into `table` of the file into the same table on the
// server, ids included, as multi-row inserts of quoted literals (the server converts each to
// its column's type). Rows the new set made itself (same ids on both) are left.
void copyTable(sqlite3 *from, jxc::Database &to, const char *table)
{
    const qint64 own = jxc::getSqlValue(QStringLiteral("select max(id) from %1").arg(QLatin1String(table))).toLongLong();
    plain::Stmt rows(from, QByteArray("select * from ").append(table).append(" where id>? order by id").constData());
    rows.id(1, own);
    const int n = sqlite3_column_count(rows.stmt());
    QByteArray head = QByteArray("INSERT INTO ") + table + " (";
    for (int c = 0; c < n; ++c)
        head += QByteArray(c ? "," : "") + sqlite3_column_name(rows.stmt(), c);
    head += ") VALUES ";
    QByteArray batch;
    int inBatch = 0;
    const auto flush = [&] {
        if (inBatch)
            to.server()->exec(head + batch);
        batch.clear();
        inBatch = 0;
    };
    while (rows.row()) {
        batch += inBatch ? ",(" : "(";
        for (int c = 0; c < n; ++c) {
            if (c)
                batch += ',';
            batch += rows.isNull(c) ? QByteArray("NULL") : quoted(rows.t(c));
        }
        batch += ')';
        if (++inBatch == 5000)
            flush();
    }
    flush();
    // ids go on after the copied ones
    to.server()->exec(QByteArray("SELECT setval(pg_get_serial_sequence('") + table + "','id'),"
                      "(SELECT max(id) FROM " + table + "))");
}

void openServerBooks()
{
    g_serverSettings.programFolder = g_serverDir.path();
    g_serverSettings.databasePassword = QStringLiteral("bench");
    g_serverSettings.onServer = true;
    jxc::ServerSettings &srv = g_serverSettings.server;
    srv.host = qEnvironmentVariable("JXC_TEST_PGHOST");
    if (qEnvironmentVariableIntValue("JXC_TEST_PGPORT"))
        srv.port = qEnvironmentVariableIntValue("JXC_TEST_PGPORT");
    srv.user = qEnvironmentVariable("JXC_TEST_PGUSER");
    srv.password = qEnvironmentVariable("JXC_DB_PASSWORD");
    srv.prefix = QStringLiteral("jxcbench%1_").arg(::getpid());
    g_server.dm = std::make_unique<jxc::TF_DataModule>(g_serverSettings, false);
    g_server.use();
    g_server.dm->openSet(g_server.books(), QStringLiteral("jxc.mdb"), jxc::Database::OpenMode::Create);
    jxc::schema::initAccountSet();

    QElapsedTimer t;
    t.start();
    jxc::Database &db = g_server.books();
    // The indexes of the filled tables go while the rows are copied and are made again after,
    // exactly as they were defined (the keys stay).
    std::vector<jxc::FieldInfo> fields;
    std::vector<std::vector<QVariant>> indexes;
    QByteArray tableList;
    for (const char *table : kFilledTables)
        tableList += QByteArray(tableList.isEmpty() ? "" : ",") + table;
    db.server()->run("SELECT i.indexname,i.indexdef FROM pg_indexes i WHERE i.schemaname=current_schema() AND "
                     "i.tablename=ANY(string_to_array($1,',')) AND NOT EXISTS (SELECT 1 FROM pg_constraint c "
                     "WHERE c.conname=i.indexname)",
                     {tableList}, false, &fields, &indexes, QStringLiteral("indexes"));
    db.begin();
    for (const auto &ix : indexes)
        db.server()->exec("DROP INDEX \"" + ix[0].toString().toUtf8() + '"');
    for (const char *table : kFilledTables)
        copyTable(g_file.books().handle(), db, table);
    for (const auto &ix : indexes)
        db.server()->exec(ix[1].toString().toUtf8());
    db.commit();
    // Statistics for the planner, and the visibility map for index-only reads.
    db.executeNative(QStringLiteral("VACUUM ANALYZE"));
    db.schemaChanged();
    g_server.loadSeconds = t.elapsed() / 1000.0;
    g_server.number = receiptaudit::makeReceipt(g_goods);
}

void dropServerBooks()
{
    if (!g_server.dm)
        return;
    g_server.dm.reset();
    jxc::PgConnection::drop(g_serverSettings.server, g_serverSettings.server.databaseName(QStringLiteral("jxc.mdb")));
}

// ---- checks

// Row counts and sums over every filled table: equal on both sets when the copy is whole.
QString tableFigures()
{
    return receiptaudit::rowsText(QStringLiteral(
               "select count(*),sum(gl_sl),sum(gl_zje),sum(gl_kc),sum(gl_pjjj),sum(gl_kczje),max(id),"
               "min(gl_kdrq),max(gl_kdrq),count(ghs_sn) from jxc_goodslist"))
        + u'\n'
        + receiptaudit::rowsText(
            QStringLiteral("select count(*),sum(k_yfje),sum(k_sfje),sum(k_ljje),max(id) from jxc_ysyfk"))
        + u'\n'
        + receiptaudit::rowsText(QStringLiteral("select count(*),sum(g_kc),sum(g_pjjj),max(id) from jxc_goods")) + u'\n'
        + receiptaudit::rowsText(QStringLiteral("select count(*),sum(ghs_lwje) from jxc_ghsxx")) + u'\n'
        + receiptaudit::rowsText(QStringLiteral("select count(*),sum(kh_lwje) from jxc_khxx"));
}

struct Outcome {
    QString before, audited, after;
};

Outcome auditOnce(Set &set)
{
    set.use();
    Outcome o;
    o.before = tableFigures() + u'\n' + receiptaudit::ledgers(set.number);
    jxc::PurchaseReceipt().checkDj(set.number);
    o.audited = receiptaudit::auditedBooks(set.number);
    receiptaudit::withdraw(set.number);
    o.after = tableFigures() + u'\n' + receiptaudit::ledgers(set.number);
    return o;
}

// The same books before, after an audit and after withdrawing it, on both engines.
bool sameResults()
{
    const Outcome file = auditOnce(g_file);
    const Outcome server = auditOnce(g_server);
    bool same = true;
    const auto compare = [&](const char *what, const QString &a, const QString &b) {
        if (a == b)
            return;
        same = false;
        std::printf("%s\nsqlcipher:\n%s\npostgresql:\n%s\n", what, qPrintable(a), qPrintable(b));
    };
    compare("before the audit", file.before, server.before);
    compare("after the audit", file.audited, server.audited);
    compare("after withdrawing", file.after, server.after);
    if (file.after != file.before) {
        same = false;
        std::printf("withdrawing did not restore the books\n");
    }
    return same;
}

// ---- benchmarks

void runAudits(benchmark::State &state, Set &set)
{
    set.use();
    const jxc::PurchaseReceipt flow;
    try {
        for (auto _ : state) {
            flow.checkDj(set.number);
            state.PauseTiming();
            receiptaudit::withdraw(set.number);
            state.ResumeTiming();
        }
    } catch (const jxc::SqlError &e) {
        state.SkipWithError(qPrintable(e.fullText()));
    }
    state.SetItemsProcessed(state.iterations() * receiptaudit::kLines);
}

void BM_AuditSqlcipher(benchmark::State &state)
{
    runAudits(state, g_file);
}

void BM_AuditPostgresql(benchmark::State &state)
{
    runAudits(state, g_server);
}

// A setting of the server, as SHOW gives it.
QString serverSetting(const char *name)
{
    std::vector<jxc::FieldInfo> fields;
    std::vector<std::vector<QVariant>> rows;
    g_server.books().server()->run("SELECT current_setting($1)", {QString::fromLatin1(name)}, false, &fields, &rows,
                                   QStringLiteral("current_setting"));
    return rows.empty() ? QString() : rows[0][0].toString();
}

} // namespace

int main(int argc, char **argv)
{
    const auto options = consoleOptions(argc, argv);
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--goods=", 8) == 0)
            g_goods = std::max(receiptaudit::kLines, std::atoi(argv[i] + 8));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    jxc::session().adminName = QStringLiteral("admin");
    jxc::session().roleSn = QStringLiteral("100001");
    // The random ledger takes some goods below nothing early on: withdrawing the receipt again
    // (untimed, between the audits) must not be refused for it.
    jxc::session().cs_kc = QStringLiteral("1");
    const bool server = serverGiven();
    try {
        openFileBooks();
        std::printf("sqlcipher: %s ledger rows, built in %.1f s; receipt %s of %s\n",
                    qPrintable(jxc::getSqlValue(QStringLiteral("select count(*) from jxc_goodslist"))),
                    g_file.loadSeconds, qPrintable(g_file.number), qPrintable(receiptaudit::kReceiptDate));
        if (server) {
            openServerBooks();
            std::printf("postgresql %s (fsync %s, synchronous_commit %s, shared_buffers %s): rows copied in "
                        "%.1f s; receipt %s\n",
                        qPrintable(serverSetting("server_version")), qPrintable(serverSetting("fsync")),
                        qPrintable(serverSetting("synchronous_commit")), qPrintable(serverSetting("shared_buffers")),
                        g_server.loadSeconds, qPrintable(g_server.number));
            if (!sameResults()) {
                std::fprintf(stderr, "the two engines disagree\n");
                dropServerBooks();
                return 1;
            }
        } else {
            std::printf("postgresql: skipped, no server given (JXC_TEST_PGHOST; scripts/pg_cluster.sh start DIR)\n");
        }
        std::printf("\n");
    } catch (const jxc::SqlError &e) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(e.fullText()));
        dropServerBooks();
        return 1;
    }

    benchmark::RegisterBenchmark("BM_AuditSqlcipher", BM_AuditSqlcipher)
        ->Iterations(kIterations)
        ->Unit(benchmark::kMillisecond);
    if (server)
        benchmark::RegisterBenchmark("BM_AuditPostgresql", BM_AuditPostgresql)
            ->Iterations(kIterations)
            ->Unit(benchmark::kMillisecond);
    RatioReporter rep(options);
    benchmark::RunSpecifiedBenchmarks(&rep);

    std::printf("\nsummary (%d lines, %d ledger rows re-run per audit, %d ledger rows)\n", receiptaudit::kLines,
                receiptaudit::kLines * (millionledger::kRowsPerGoods + 1), g_goods * millionledger::kRowsPerGoods);
    printRatio(rep, "ratio postgresql/sqlcipher", "BM_AuditPostgresql", "BM_AuditSqlcipher", "  (target <= 1.5)");
    // An audit that failed (the tests run this on a small ledger) fails the run.
    const bool failed = !rep.perIteration.count("BM_AuditSqlcipher") || (server && !rep.perIteration.count("BM_AuditPostgresql"));

    dropServerBooks();
    g_file.dm.reset();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
