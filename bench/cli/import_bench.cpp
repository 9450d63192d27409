// Importing 10,000 lines in 1,000 purchase receipts, each saved and audited in one
// transaction, through the command line's import (the file read, rows grouped, goods and
// supplier looked up, the external numbers kept) against the same documents posted through
// DocumentFlow directly, as a program calling the flow would: lines under a draft key, save,
// audit, one transaction each. Every timed run starts on new books with the same goods.
//
// Options: --documents=N posts N documents instead of 1,000.

#include "cli/doc_commands.h"
#include "cli/import_docs.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "db/number_text.h"
#include "inbound/purchase_receipt.h"

#include "../bench_books.h"
#include "../ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Number of documents posted per run; main sets it from --documents= before writeFile runs, and
// check compares the posted counts against it.
int g_documents = 1000;
constexpr int kLines = 10;
// Goods inserted into every fresh book; lineOf takes its goods index modulo this, so each line
// names a goods that exists.
constexpr int kGoods = 100;
// Created in main before setUp, so writeFile and csvPath have a directory to use; deleted at the
// end of main.
QTemporaryDir *g_files = nullptr;

QString goodsSn(int n)
{
    // Appends n zero-padded to four digits, e.g. n=23 gives 10010023; freshBooks and the file
    // lines both use it, so the codes looked up always match the inserted goods.
    return QStringLiteral("1001%1").arg(n, 4, 10, QLatin1Char('0'));
}

// Document d: dated on the d-th day of 2024 (wrapping), line l of goods (d*7+l) mod 100,
// quantity 1 + l, price 2 + goods/10.
struct Line {
    QString date, goods;
    int qty;
    double price;
};
Line lineOf(int d, int l)
{
    // Worked case d=3, l=2: g=(21+2)%100=23, so goods 10010023, quantity 3, price 2+2.3=4.3, dated
    // 2024-01-04; all lines of one document share its date because the date depends only on d.
    const int g = (d * 7 + l) % kGoods;
    return {QDate(2024, 1, 1).addDays(d % 360).toString(QStringLiteral("yyyy-MM-dd")), goodsSn(g), 1 + l, 2 + g / 10.0};
}

QString csvPath()
{
    return g_files->path() + QStringLiteral("/receipts.csv");
}

void writeFile()
{
    QFile f(csvPath());
    if (!f.open(QIODevice::WriteOnly))
        throw jxc::SqlError(QStringLiteral("cannot write the file"));
    // The whole file is built in memory and written once, the header row first and every row ended
    // with CRLF.
    QByteArray all = "外部单号,单据类型,日期,往来单位,商品,数量,单价,备注\r\n";
    for (int d = 0; d < g_documents; ++d)
        for (int l = 0; l < kLines; ++l) {
            const Line x = lineOf(d, l);
            // All ten rows of document d carry the external number W<d> and partner 100001, the
            // same partner the direct variant uses, and the price goes through numberText as the
            // paid amount does there.
            all += QStringLiteral("W%1,cgjh,%2,100001,%3,%4,%5,\r\n")
                       .arg(d)
                       .arg(x.date, x.goods)
                       .arg(x.qty)
                       .arg(jxc::numberText(x.price))
                       .toUtf8();
        }
    f.write(all);
}

// New books holding the goods, the operator's session on them.
std::unique_ptr<BenchBooks> freshBooks()
{
    auto b = std::make_unique<BenchBooks>();
    b->create();
    jxc::Transaction tx(b->books());
    for (int g = 0; g < kGoods; ++g)
        jxc::execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,g_sj,g_jj,g_scjj,g_cgpl,g_xspl,g_jgpl,"
                                    "g_jy,gc_sn,g_sptm) values (?,?,'','个',0,0,5,2,0,0,0,0,0,'1000','')"),
                     {goodsSn(g), QStringLiteral("商品%1").arg(g)});
    tx.commit();
    // An empty message means the operator was taken; any other text aborts the setup as an
    // SqlError.
    if (const QString why = jxc::cli::useOperator(QStringLiteral("admin")); !why.isEmpty())
        throw jxc::SqlError(why);
    return b;
}

void check(benchmark::State &state)
{
    // Counts receipts with j_status 1 and all ledger rows; with the defaults these must be 1,000
    // and 10,000, otherwise the run is reported as an error.
    const QString docs = jxc::getSqlValue(QStringLiteral("select count(*) from jxc_jhd where j_status=1"));
    const QString rows = jxc::getSqlValue(QStringLiteral("select count(*) from jxc_goodslist"));
    if (docs.toInt() != g_documents || rows.toInt() != g_documents * kLines)
        state.SkipWithError(qPrintable(QStringLiteral("posted %1 documents, %2 ledger rows").arg(docs, rows)));
}

void BM_ImportCommandLine(benchmark::State &state)
{
    for (auto _ : state) {
        // Only the file read and the import are timed; creating the books, checking them and
        // closing them happen with timing paused.
        state.PauseTiming();
        auto books = freshBooks();
        state.ResumeTiming();
        jxc::cli::TextTable table;
        QString error;
        if (!jxc::cli::readTextTable(csvPath(), table, error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        const jxc::cli::ImportResult r = jxc::cli::importDocuments(table, QString(), true);
        state.PauseTiming();
        if (r.added != g_documents)
            state.SkipWithError(qPrintable(QStringLiteral("added %1, refused %2: %3")
                                               .arg(r.added)
                                               .arg(r.refused)
                                               .arg(r.refusedRows.isEmpty() ? QString() : r.refusedRows.first().last())));
        check(state);
        books.reset();
        state.ResumeTiming();
    }
}

void BM_DocumentFlowDirect(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto books = freshBooks();
        state.ResumeTiming();
        const jxc::PurchaseReceipt flow;
        for (int d = 0; d < g_documents; ++d) {
            // One transaction per document, with the save and the audit inside it, as the import
            // does.
            jxc::Transaction tx(books->books());
            // The draft key collects the lines and is also the header number passed to save.
            const QString key = flow.draftKey();
            for (int l = 0; l < kLines; ++l) {
                const Line x = lineOf(d, l);
                flow.putLine(jxc::LineTarget::NewLine, key, 0, x.goods, {x.price, double(x.qty), 1});
            }
            jxc::DocHeaderInput in;
            in.number = key;
            in.partner = QStringLiteral("100001");
            in.date = lineOf(d, 0).date;
            // Paid is set to the payable the flow shows for the draft, written with the same
            // number text as the file uses.
            in.paid = jxc::numberText(flow.shownPayableOf(key));
            const QString number = flow.save(in);
            // Audits the document under the number save returned, not under the draft key.
            flow.checkDj(number);
            tx.commit();
        }
        state.PauseTiming();
        check(state);
        books.reset();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Takes --documents=N out of argv by shifting the later arguments down; --i makes the loop
    // look again at the slot that now holds the next argument. atoi gives 0 for text that is not a
    // number.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--documents=", 12) == 0) {
            g_documents = std::atoi(argv[i] + 12);
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            --i;
        }
    const auto options = startBenchmarks(argc, argv);
    if (!options)
        return 1;
    g_files = new QTemporaryDir;
    if (!setUp(writeFile))
        return 1;
    // Two iterations each, every one on fresh books, reported in milliseconds.
    benchmark::RegisterBenchmark("BM_ImportCommandLine", BM_ImportCommandLine)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("BM_DocumentFlowDirect", BM_DocumentFlowDirect)->Unit(benchmark::kMillisecond)->Iterations(2);
    RatioReporter rep(*options);
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\n");
    printRatio(rep, "import / DocumentFlow directly", "BM_ImportCommandLine", "BM_DocumentFlowDirect", "  (target <= 1.2)");
    benchmark::Shutdown();
    delete g_files;
    return 0;
}
