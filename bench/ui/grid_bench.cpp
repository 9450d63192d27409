// The list grid's model over 100,000 stock-ledger rows against a plain loop over the same
// Recordset doing the same work (contains-filter over three fields, two sums). Run the
// executable; the summary at the end prints the ratios.
#include "db/recordset.h"
#include "ui/record_table_model.h"

#include <QCoreApplication>
#include "../ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace jxc;

namespace {

// The row count of the generated ledger. It also sets the items-processed figure and the row count
// printed in the summary.
constexpr int kRows = 100000;
// Two of the seven names in ledger() contain this key (index 0 and index 3), and no code or
// document number does. With i % 7 in {0, 3}, 14286 + 14286 = 28572 of the 100000 rows match.
const QString kKey = QStringLiteral("螺丝");

// Ledger rows as "select * from jxc_goodslist" gives them (the columns the grids show).
const Recordset &ledger()
{
    // Built on the first call only. Each benchmark calls ledger() before its timed loop, so
    // generating the rows is never measured.
    static const Recordset rs = [] {
        std::vector<FieldInfo> fields;
        const auto add = [&](const char *name, ColumnType t) { fields.push_back({name, "jxc_goodslist", name, t}); };
        add("id", ColumnType::Counter);
        add("gl_flag", ColumnType::Text);
        add("gl_djh", ColumnType::Text);
        add("gl_kdrq", ColumnType::Text);
        add("g_sn", ColumnType::Text);
        add("g_name", ColumnType::Text);
        add("g_jm", ColumnType::Text);
        add("dw_name", ColumnType::Text);
        add("gl_dj", ColumnType::Money);
        add("gl_sl", ColumnType::Money);
        add("gl_zje", ColumnType::Money);
        add("ghs_name", ColumnType::Text);
        add("gg_name", ColumnType::Text);
        add("gl_note", ColumnType::Text);
        // names and codes are parallel lists: index g picks a name and its short code together.
        const QStringList names{"十字螺丝刀", "活动扳手", "冲击电钻", "内六角螺丝", "钢卷尺", "电工胶布", "水平仪"};
        const QStringList codes{"SZLSD", "HDBS", "CJDZ", "NLJLS", "GJC", "DGJB", "SPY"};
        std::vector<std::vector<QVariant>> rows;
        rows.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            // g cycles through the seven names. For example, row i = 10 gets g = 3, the fourth
            // name, with code "NLJLS".
            const int g = i % names.size();
            // price runs from 1.5 to 97.5 and qty from 1 to 13. gl_zje is stored as price * qty,
            // so both sums cover consistent values.
            const double price = 1.5 + (i % 97);
            const qlonglong qty = 1 + i % 13;
            // The cells must follow the order in which fields were added. For row 0, gl_djh
            // becomes "CJ13" + "01" + "00010001", and g_sn for g = 0 becomes "10001000".
            rows.push_back({qlonglong(i + 1), QStringLiteral("cj"),
                            QStringLiteral("CJ13%1%2").arg(1 + i % 12, 2, 10, QChar(u'0')).arg(10001 + i, 8, 10, QChar(u'0')),
                            QStringLiteral("2013-%1-15").arg(1 + i % 12, 2, 10, QChar(u'0')),
                            QStringLiteral("1000%1").arg(1000 + g), names[g], codes[g], QStringLiteral("个"), price,
                            qty, price * double(qty), QStringLiteral("供货商%1").arg(i % 50), QStringLiteral("规格%1").arg(i % 7),
                            QString()});
        }
        return Recordset(nullptr, std::move(fields), std::move(rows));
    }();
    return rs;
}

GridColumns ledgerColumns()
{
    // The positions matter to the benchmarks: 3 is g_name, 5 is gl_sl and 6 is gl_zje. sum(5),
    // sum(6) and the sort on 3 or 6 refer to them.
    return {GridColumn::date("gl_kdrq", "开单日期"),      GridColumn::text("gl_djh", "单据号"),
            GridColumn::text("g_sn", "商品编号"),         GridColumn::text("g_name", "商品名称"),
            GridColumn::amount("gl_dj", "单价"),          GridColumn::quantity("gl_sl", "数量", true),
            GridColumn::amount("gl_zje", "总金额", true), GridColumn::text("dw_name", "单位"),
            GridColumn::text("ghs_name", "供货商名称")};
}

// The same three fields that the plain loop tests, so both benchmarks do the same matching.
const QStringList kFilterFields{"g_name", "g_jm", "gl_djh"};

// Open the grid on the rows, type the key, read count and footer sums.
void BM_GridOpenFilterSum(benchmark::State &state)
{
    // ledger() returns a const reference, while the model is handed a non-const pointer to the
    // shared static rows.
    Recordset &rs = const_cast<Recordset &>(ledger());
    for (auto _ : state) {
        // The model is built from scratch in every iteration, so the timing covers column setup,
        // binding, filtering and summing together.
        RecordTableModel model;
        model.setColumns(ledgerColumns());
        model.setFilterFields(kFilterFields);
        model.setRecordset(&rs);
        model.setFilterText(kKey);
        benchmark::DoNotOptimize(model.matchedRowCount());
        benchmark::DoNotOptimize(model.sum(5) + model.sum(6));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_GridOpenFilterSum)->Unit(benchmark::kMillisecond);

// The same work as a plain loop over the Recordset.
void BM_PlainLoopFilterSum(benchmark::State &state)
{
    const Recordset &rs = ledger();
    // Field indexes are looked up once, outside the timed loop, so only the per-row work is
    // measured.
    const int name = rs.fieldIndex("g_name"), jm = rs.fieldIndex("g_jm"), djh = rs.fieldIndex("gl_djh");
    const int sl = rs.fieldIndex("gl_sl"), zje = rs.fieldIndex("gl_zje");
    for (auto _ : state) {
        int count = 0;
        double qty = 0, amount = 0;
        for (int r = 0; r < rs.recordCount(); ++r) {
            // The three tests short-circuit, so later fields are only read for rows that fail the
            // earlier ones. On this data 28572 rows match, all through g_name.
            if (rs.cell(r, name).toString().contains(kKey, Qt::CaseInsensitive)
                || rs.cell(r, jm).toString().contains(kKey, Qt::CaseInsensitive)
                || rs.cell(r, djh).toString().contains(kKey, Qt::CaseInsensitive)) {
                ++count;
                // The loop's counterpart of sum(5) + sum(6): quantity and amount added up over the
                // matching rows only.
                qty += rs.cell(r, sl).toDouble();
                amount += rs.cell(r, zje).toDouble();
            }
        }
        // Both results are passed to DoNotOptimize so the compiler cannot drop the loop.
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(qty + amount);
    }
    // Items per iteration equal the row count in every benchmark, so their throughputs compare
    // directly.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainLoopFilterSum)->Unit(benchmark::kMillisecond);

// Typing one more character: the filter text of each row is already built.
void BM_GridRefilter(benchmark::State &state)
{
    Recordset &rs = const_cast<Recordset &>(ledger());
    RecordTableModel model;
    model.setColumns(ledgerColumns());
    model.setFilterFields(kFilterFields);
    model.setRecordset(&rs);
    // The model is filtered once before timing starts, so the loop measures only the switches
    // between filter texts.
    model.setFilterText(QStringLiteral("螺"));
    bool flip = false;
    for (auto _ : state) {
        // Alternating between one character and the full key makes every iteration a real change
        // of filter text.
        model.setFilterText(flip ? QStringLiteral("螺") : kKey);
        flip = !flip;
        benchmark::DoNotOptimize(model.matchedRowCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_GridRefilter)->Unit(benchmark::kMillisecond);

// A click on a column header: by amount, then by name.
void BM_GridSort(benchmark::State &state)
{
    Recordset &rs = const_cast<Recordset &>(ledger());
    RecordTableModel model;
    model.setColumns(ledgerColumns());
    model.setRecordset(&rs);
    bool byName = false;
    for (auto _ : state) {
        // Alternates between column 6 (gl_zje) and column 3 (g_name), so each iteration sorts on a
        // different column.
        model.sort(byName ? 3 : 6, Qt::DescendingOrder);
        byName = !byName;
        // Reading the first mapped row keeps the sort's result in use.
        benchmark::DoNotOptimize(model.sourceRow(0));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_GridSort)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The application object exists before any benchmark creates a model.
    QCoreApplication app(argc, argv);
    // The options are read before benchmark::Initialize, which removes the flags it recognises
    // from argc and argv.
    const auto options = consoleOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(options);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%d ledger rows\n", kRows);
    // Both grid figures are divided by the same plain-loop time.
    printRatio(reporter, "grid open+filter+sum / plain loop", "BM_GridOpenFilterSum", "BM_PlainLoopFilterSum", "");
    printRatio(reporter, "grid refilter while typing / plain loop", "BM_GridRefilter", "BM_PlainLoopFilterSum", "");
    // The sort has no plain counterpart, so it is printed alone. It is skipped when the run
    // excluded BM_GridSort, and real, kept in seconds, is shown in milliseconds.
    const auto sort = reporter.perIteration.find("BM_GridSort");
    if (sort != reporter.perIteration.end())
        std::printf("grid sort (one header click)             = %.1f ms\n", sort->second.real * 1e3);
    benchmark::Shutdown();
    return 0;
}
