/*
 * Builds the figures behind the business charts from one RowsFilter: monthly sales and gross
 * profit, the goods with most gross profit, and stock value by top-level class at the end of the
 * range. The first two reuse the gross-profit rows statement from ledgerRowsStatement, wrapped in
 * a grouping select so the database does the sums; stock value runs its own query on each goods'
 * last ledger row. businessCharts calls the three in turn and totals sales and profit from the
 * monthly list, and chartsTable flattens the result into one three-column table.
 */
#include "stats/business_charts.h"

#include "common/query_filters.h"
#include "db/datamodule.h"

#include <QDate>

#include <algorithm>
#include <map>

namespace jxc::stats {

namespace {

// Cut-off for topGoods, applied after the sort.
constexpr int kTopGoods = 10;

// The gross-profit window's statement summed by a key of its rows. The key is a column of
// an inner select, so the group names it: a key with a literal written twice would be two
// parameters on a server, which then cannot tell the grouped expression from the selected one.
Recordset grossProfitBy(const RowsFilter &f, const QString &key, const QString &extra)
{
    // Example: key left(gl_kdrq,7) gives select k,sum(zje) as sales,sum(xslr) as profit from
    // (select left(gl_kdrq,7) as k,r.* from (rows) r) q group by k; extra is inserted right after
    // k, such as a per-key aggregate name.
    const RowsStatement st = ledgerRowsStatement(LedgerRows::Xsmltj, f);
    // The statement's own parameters pass unchanged, since the wrapping adds no placeholders.
    return F_DataModule->ADOConn.query(
        QStringLiteral("select k%2,sum(zje) as sales,sum(xslr) as profit from (select %1 as k,r.* from (").arg(key, extra)
            + st.sql + QStringLiteral(") r) q group by k"),
        st.params);
}

std::vector<MonthFigures> byMonth(const RowsFilter &f)
{
    // The map keeps months in key order; yyyy-MM strings sort as dates do, so begin and rbegin are
    // the first and last month.
    std::map<QString, MonthFigures> months;
    Recordset rows = grossProfitBy(f, QStringLiteral("left(gl_kdrq,7)"), QString());
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString month = rows.text(QStringLiteral("k"));
        months[month] = {month, rows.number(QStringLiteral("sales")), rows.number(QStringLiteral("profit"))};
    }
    std::vector<MonthFigures> out;
    if (months.empty())
        return out;
    // A month without sales between two with sales shows as 0, not as a missing bar.
    QDate d = QDate::fromString(months.begin()->first + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    // Appending -01 turns a yyyy-MM key into a day QDate parses; if either end does not parse, the
    // months go out as found, without gap filling.
    const QDate last = QDate::fromString(months.rbegin()->first + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid() || !last.isValid()) {
        for (auto &[key, m] : months)
            out.push_back(m);
        return out;
    }
    // If only the first and third month of a quarter have rows, three entries result, the middle
    // one inserted with zero sales and profit.
    for (; d <= last; d = d.addMonths(1)) {
        const QString key = d.toString(QStringLiteral("yyyy-MM"));
        const auto it = months.find(key);
        // MonthFigures{key} leaves sales and profit at their zero defaults.
        out.push_back(it == months.end() ? MonthFigures{key} : it->second);
    }
    return out;
}

std::vector<GoodsProfit> topGoods(const RowsFilter &f)
{
    std::vector<GoodsProfit> goods;
    // Grouped by goods code; the name is taken with max so it fits the grouping, while k holds the
    // code.
    Recordset rows = grossProfitBy(f, QStringLiteral("g_sn"), QStringLiteral(",max(g_name) as name"));
    for (rows.first(); !rows.eof(); rows.next())
        goods.push_back({rows.text(QStringLiteral("k")), rows.text(QStringLiteral("name")), rows.number(QStringLiteral("profit"))});
    // Most profit first; equal profit falls back to code order, so the cut at kTopGoods keeps the
    // same goods on every run.
    std::stable_sort(goods.begin(), goods.end(), [](const GoodsProfit &a, const GoodsProfit &b) {
        return a.profit != b.profit ? a.profit > b.profit : a.sn < b.sn;
    });
    if (goods.size() > size_t(kTopGoods))
        goods.resize(kTopGoods);
    return goods;
}

std::vector<ClassStock> stockByClass(const RowsFilter &f)
{
    Database &db = F_DataModule->ADOConn;
    QHash<QString, QString> names;
    // Names only for classes whose gc_pid is not 0; codes missing here show as 未分类.
    Recordset classes = db.query(QStringLiteral("select gc_sn,gc_name from jxc_goodsclass where gc_pid<>0"));
    for (classes.first(); !classes.eof(); classes.next())
        names.insert(classes.text(QStringLiteral("gc_sn")), classes.text(QStringLiteral("gc_name")));
    // A class counts under the top-level class it hangs below now, whatever its code.
    const QHash<QString, QString> topOf = topClassOfCodes(db);

    // Each goods' value after its last row up to the end day (by date, then posting order).
    QString sql = QStringLiteral(
        "select g.g_sn,g.gc_sn,(select top 1 x.gl_kczje from jxc_goodslist x where x.g_sn=g.g_sn and x.gl_kdrq<=? "
        "order by x.gl_kdrq desc,x.id desc) as kczje from jxc_goods g where g.g_sn<>'00000000' and ");
    // The end day is widened to its last second so rows posted any time that day count; this
    // single parameter is the subquery's date bound.
    QVariantList params{f.to + QStringLiteral(" 23:59:59")};
    const SqlCondition key = containsText({QStringLiteral("g.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")}, f.key);
    sql += key.sql;
    params << key.params;
    if (!f.classSn.isEmpty()) {
        // The chosen class with its subtree, matched on the goods' own class code.
        const SqlCondition cls = classScopeOfCode(db, f.classSn).on(QStringLiteral("g.gc_sn"));
        sql += QStringLiteral(" and ") + cls.sql;
        params << cls.params;
    }
    Recordset goods = db.query(sql, params);
    std::map<QString, ClassStock> byClass;
    for (goods.first(); !goods.eof(); goods.next()) {
        // Goods with no ledger row up to the end day come back null and are left out rather than
        // counted as zero.
        if (goods.isNull(QStringLiteral("kczje")))
            continue;
        // A class code absent from topOf yields an empty QString, gathering such goods in one
        // bucket that names has no entry for, so it shows as 未分类.
        const QString top = topOf.value(goods.text(QStringLiteral("gc_sn")));
        ClassStock &c = byClass[top];
        c.sn = top;
        c.name = names.value(top, QStringLiteral("未分类"));
        c.value += goods.number(QStringLiteral("kczje"));
    }
    std::vector<ClassStock> out;
    for (auto &[sn, c] : byClass)
        out.push_back(c);
    // Largest value first; stable, so equal values keep the code order the map gave.
    std::stable_sort(out.begin(), out.end(), [](const ClassStock &a, const ClassStock &b) { return a.value > b.value; });
    return out;
}

} // namespace

BusinessCharts businessCharts(const RowsFilter &filter)
{
    BusinessCharts c;
    // Totals come from the months, so they equal the sum of the bars, the zero-filled gaps adding
    // nothing.
    c.months = byMonth(filter);
    for (const MonthFigures &m : c.months) {
        c.sales += m.sales;
        c.profit += m.profit;
    }
    c.topGoods = topGoods(filter);
    c.stockByClass = stockByClass(filter);
    return c;
}

ReportTable chartsTable(const BusinessCharts &charts)
{
    ReportTable t;
    t.header = QStringList{QStringLiteral("系列"), QStringLiteral("项目"), QStringLiteral("数值")};
    // Every row is series, item, value; series come in order: sales by month, profit by month,
    // goods profit, then stock by class.
    const auto add = [&t](const QString &series, const QString &item, double value) {
        t.rows.push_back({series, item, value});
    };
    for (const MonthFigures &m : charts.months)
        add(QStringLiteral("销售额"), m.month, m.sales);
    for (const MonthFigures &m : charts.months)
        add(QStringLiteral("毛利"), m.month, m.profit);
    for (const GoodsProfit &g : charts.topGoods)
        add(QStringLiteral("商品毛利"), g.sn + u' ' + g.name, g.profit);
    for (const ClassStock &c : charts.stockByClass)
        add(QStringLiteral("库存金额"), c.name, c.value);
    return t;
}

} // namespace jxc::stats
