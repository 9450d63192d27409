// Each report of `jxc-cli report` over a year of a 1,000,000-row stock ledger (1,000 goods,
// two years of receipts and sales, one money-ledger row per document), against its plain
// statement in the same run: the statement as the engine runs it, stepped through the sqlite3
// API with each printed column's text written out tab-separated. Both sides print the same
// rows to /dev/null. Medians of three runs; the summary at the end prints the ratios.

#include "cli/report_output.h"
#include "db/datamodule.h"
#include "stats/report_registry.h"

#include "../bench_books.h"
#include "../million_ledger.h"
#include "../ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The books are created inside setUp and deleted at the end of main; both sides read them through
// the same connection handle.
BenchBooks *g_books = nullptr;
// Opened once in main before setup. Both sides write every row here and flush it before returning,
// so the buffered output is written inside the measured call.
std::FILE *g_null = nullptr;

// One pair of benchmarks. The label names BM_Report/label, BM_Plain/label and the summary's ratio
// line. The report is looked up in the registry by name, and an empty partner passes on as an
// empty QString.
struct Case {
    const char *label; // benchmark name
    const char *report;
    const char *partner;
    const char *from;
    const char *to;
};

// A year of the ledger (2023); the ledger's goods are all of class 1000.
const Case kCases[] = {
    {"rktj", "rktj", "", "2023-01-01", "2023-12-31"},
    {"rkthtj", "rkthtj", "", "2023-01-01", "2023-12-31"},
    {"cktj", "cktj", "", "2023-01-01", "2023-12-31"},
    {"cktktj", "cktktj", "", "2023-01-01", "2023-12-31"},
    {"shdzd", "shdzd", "", "2023-01-01", "2023-12-31"},
    {"fhdzd", "fhdzd", "", "2023-01-01", "2023-12-31"},
    {"xsmltj", "xsmltj", "", "2023-01-01", "2023-12-31"},
    {"jxcmx", "jxcmx", "", "2023-01-01", "2023-12-31"},
    {"jxchz", "jxchz", "", "2023-01-01", "2023-12-31"},
    {"yskgl", "yskgl", "", "2023-01-01", "2023-12-31"},
    {"yskgl_partner", "yskgl", "400001", "2023-01-01", "2023-12-31"},
    {"yfkgl", "yfkgl", "", "2023-01-01", "2023-12-31"},
    {"yfkgl_partner", "yfkgl", "300001", "2023-01-01", "2023-12-31"},
    {"kccx", "kccx", "", "2023-01-01", "2023-12-31"},
    {"kcbj", "kcbj", "", "2023-01-01", "2023-12-31"},
};

// Dates are parsed as yyyy-MM-dd. A string not in that form gives an invalid QDate rather than an
// error.
jxc::stats::ReportFilter filterOf(const Case &c)
{
    jxc::stats::ReportFilter f;
    f.from = QDate::fromString(QString::fromLatin1(c.from), QStringLiteral("yyyy-MM-dd"));
    f.to = QDate::fromString(QString::fromLatin1(c.to), QStringLiteral("yyyy-MM-dd"));
    f.partner = QString::fromLatin1(c.partner);
    return f;
}

// Ours: the report as `jxc-cli report NAME` prints it, tab-separated.
qint64 ours(const Case &c)
{
    // The writer formats the report as TSV into g_null. Counting sits between the report stream
    // and the writer, passing on the header and each row while counting the rows. The count
    // returned is therefore the number of rows the writer received.
    jxc::cli::FileOutput out(g_null);
    const std::unique_ptr<jxc::cli::ReportWriter> writer = jxc::cli::ReportWriter::make(jxc::cli::ReportFormat::Tsv, out);
    struct Counting : jxc::stats::ReportSink {
        jxc::stats::ReportSink *next;
        qint64 rows = 0;
        void begin(const QStringList &h) override { next->begin(h); }
        void row(const std::vector<QVariant> &r) override
        {
            ++rows;
            next->row(r);
        }
    } counting;
    // Must be set before the stream runs, since begin and row call through next.
    counting.next = writer.get();
    (*jxc::stats::findReportStream(QString::fromLatin1(c.report)))(filterOf(c), counting);
    // The writer is finished and the file flushed after the last row, so its tail is also written
    // inside the timed call.
    writer->finish();
    std::fflush(g_null);
    return counting.rows;
}

// NULL binds as NULL, a double as a double, and an int or long long as a 64-bit integer.
// Everything else binds as its UTF-8 text, copied with SQLITE_TRANSIENT because u goes out of
// scope at the end of the branch.
void bind(sqlite3_stmt *s, int i, const QVariant &v)
{
    if (v.isNull()) {
        sqlite3_bind_null(s, i);
    } else if (v.typeId() == QMetaType::Double) {
        sqlite3_bind_double(s, i, v.toDouble());
    } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        sqlite3_bind_int64(s, i, v.toLongLong());
    } else {
        const QByteArray u = v.toString().toUtf8();
        sqlite3_bind_text(s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
}

// Plain: the same statement as the engine runs it, each printed column's text written out.
qint64 plainSide(const Case &c)
{
    // The statement comes from the registry and is translated as the engine would translate it.
    // The values lifted by the translation take the first parameter numbers, and the statement's
    // own parameters follow them.
    const jxc::stats::ReportStatement st = (*jxc::stats::findReportStatement(QString::fromLatin1(c.report)))(filterOf(c));
    const jxc::jet::TranslatedStatement ts = g_books->books().translator().translate(st.sql);
    sqlite3_stmt *s = plain::prepare(g_books->books().handle(), ts.translation->targetUtf8.constData());
    int i = 1;
    for (const QVariant &v : ts.lifted)
        bind(s, i++, v);
    for (const QVariant &v : st.params)
        bind(s, i++, v);
    // For each printed column, this picks the first result column whose name matches it
    // case-insensitively. A printed column with no match is skipped, so columns can be shorter
    // than st.columns.
    std::vector<int> columns;
    for (const jxc::stats::StreamColumn &col : st.columns)
        for (int k = 0; k < sqlite3_column_count(s); ++k)
            if (col.field.compare(QString::fromUtf8(sqlite3_column_name(s, k)), Qt::CaseInsensitive) == 0) {
                columns.push_back(k);
                break;
            }
    qint64 rows = 0;
    int rc;
    // Columns are separated by tabs and each row ends with a newline. A NULL value writes nothing
    // between its tabs.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (size_t k = 0; k < columns.size(); ++k) {
            if (k > 0)
                std::fputc('\t', g_null);
            const unsigned char *t = sqlite3_column_text(s, columns[k]);
            if (t)
                std::fwrite(t, 1, size_t(sqlite3_column_bytes(s, columns[k])), g_null);
        }
        std::fputc('\n', g_null);
        ++rows;
    }
    // Any stop other than SQLITE_DONE is passed to plain::fail.
    if (rc != SQLITE_DONE)
        plain::fail(g_books->books().handle());
    sqlite3_finalize(s);
    std::fflush(g_null);
    return rows;
}

void BM_Report(benchmark::State &state, const Case *c)
{
    // The rows counter keeps the count from the last iteration; with one iteration per repetition,
    // that is the one run.
    for (auto _ : state)
        state.counters["rows"] = double(ours(*c));
}

void BM_Plain(benchmark::State &state, const Case *c)
{
    for (auto _ : state)
        state.counters["rows"] = double(plainSide(*c));
}

} // namespace

int main(int argc, char **argv)
{
    const auto options = startBenchmarks(argc, argv);
    if (!options)
        return 1;
    g_null = std::fopen("/dev/null", "w");
    for (const Case &c : kCases) {
        // Each benchmark makes exactly one iteration per repetition, and three repetitions give
        // the median the summary uses. ReportAggregatesOnly(false) keeps each repetition's line in
        // the console as well.
        benchmark::RegisterBenchmark((std::string("BM_Report/") + c.label).c_str(), BM_Report, &c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(false);
        benchmark::RegisterBenchmark((std::string("BM_Plain/") + c.label).c_str(), BM_Plain, &c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(false);
    }
    // main returns 1 when setUp reports failure, so no benchmark runs on incomplete books.
    if (!setUp([] {
            g_books = new BenchBooks;
            g_books->create();
            millionledger::fill(g_books->books(), 1000);
            // The ledger's goods all belong to class 1000, and this row gives that class a name
            // for the reports that join goods to their class.
            jxc::execSql(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_pid,gc_cid) values "
                                        "('1000','测试类别','CS',1,2)"));
            // a few goods below their minimum for the alarm
            jxc::execSql(QStringLiteral("update jxc_goods set g_zdkc=g_kc+1 where g_sn like '200100%'"));
            // Must come before any findReportStream or findReportStatement call, both here and in
            // the benchmarks.
            jxc::stats::registerAllReports();
            std::printf("books: %s stock ledger rows, %s money ledger rows, %s goods\n",
                        qPrintable(jxc::getSqlValue(QStringLiteral("select count(*) from jxc_goodslist"))),
                        qPrintable(jxc::getSqlValue(QStringLiteral("select count(*) from jxc_ysyfk"))),
                        qPrintable(jxc::getSqlValue(QStringLiteral("select count(*) from jxc_goods"))));
            // Each case is run once on both sides before timing, and the two row counts are
            // compared. A mismatch throws, which ends setup.
            for (const Case &c : kCases) {
                const qint64 a = ours(c), b = plainSide(c);
                std::printf("%-14s %8lld rows%s\n", c.label, static_cast<long long>(a), a == b ? "" : "  (plain differs!)");
                if (a != b)
                    throw jxc::SqlError(QStringLiteral("the two sides print different rows"));
            }
            // These plans use the first case's filter: the whole of 2023 with no partner.
            for (const char *name : {"rkthtj", "jxchz"}) {
                const jxc::stats::ReportStatement st = (*jxc::stats::findReportStatement(QString::fromLatin1(name)))(filterOf(kCases[0]));
                plain::printPlans(g_books->books(), {st.sql.toUtf8().constData()});
            }
        }))
        return 1;

    RatioReporter rep(*options);
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nreports over a year of a 1,000,000-row ledger, medians of three (target <= 1.5)\n");
    // For example, 300 ms for the report against 250 ms for the plain side prints a ratio of 1.20.
    for (const Case &c : kCases) {
        const std::string a = std::string("BM_Report/") + c.label, b = std::string("BM_Plain/") + c.label;
        printRatio(rep, (std::string("ratio ") + c.label + "/plain").c_str(), a.c_str(), b.c_str(), "");
    }
    delete g_books;
    std::fclose(g_null);
    return 0;
}
