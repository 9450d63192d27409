#include "stats/business_charts.h"

#include "db/datamodule.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <map>

namespace jxc::stats {

namespace {

constexpr int kTopGoods = 10;
constexpr int kTopClassDigits = 4; // class codes: four digits at the top, three more per level

std::vector<MonthFigures> byMonth(const Recordset &rows)
{
    std::map<QString, MonthFigures> months;
    const int date = rows.fieldIndex(QStringLiteral("gl_kdrq")), zje = rows.fieldIndex(QStringLiteral("zje")),
              xslr = rows.fieldIndex(QStringLiteral("xslr"));
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString month = rows.cell(r, date).toString().left(7);
        MonthFigures &m = months[month];
        m.month = month;
        m.sales += rows.cell(r, zje).toDouble();
        m.profit += rows.cell(r, xslr).toDouble();
    }
    std::vector<MonthFigures> out;
    if (months.empty())
        return out;
    // A month without sales between two with sales shows as 0, not as a missing bar.
    QDate d = QDate::fromString(months.begin()->first + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    const QDate last = QDate::fromString(months.rbegin()->first + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid() || !last.isValid()) {
        for (auto &[key, m] : months)
            out.push_back(m);
        return out;
    }
    for (; d <= last; d = d.addMonths(1)) {
        const QString key = d.toString(QStringLiteral("yyyy-MM"));
        const auto it = months.find(key);
        out.push_back(it == months.end() ? MonthFigures{key} : it->second);
    }
    return out;
}

std::vector<GoodsProfit> topGoods(const Recordset &rows)
{
    // Rows come newest first: the first name seen is the goods' latest.
    QHash<QString, int> index;
    std::vector<GoodsProfit> goods;
    const int sn = rows.fieldIndex(QStringLiteral("g_sn")), name = rows.fieldIndex(QStringLiteral("g_name")),
              xslr = rows.fieldIndex(QStringLiteral("xslr"));
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString code = rows.cell(r, sn).toString();
        auto it = index.find(code);
        if (it == index.end()) {
            it = index.insert(code, int(goods.size()));
            goods.push_back({code, rows.cell(r, name).toString(), 0});
        }
        goods[*it].profit += rows.cell(r, xslr).toDouble();
    }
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
    Recordset classes = db.query(QStringLiteral("select gc_sn,gc_name from jxc_goodsclass where len(gc_sn)=?"), {kTopClassDigits});
    for (classes.first(); !classes.eof(); classes.next())
        names.insert(classes.text(QStringLiteral("gc_sn")), classes.text(QStringLiteral("gc_name")));

    // Each goods' value after its last row up to the end day (by date, then posting order).
    const QString k = u'%' + f.key + u'%';
    QString sql = QStringLiteral(
        "select g.g_sn,g.gc_sn,(select top 1 x.gl_kczje from jxc_goodslist x where x.g_sn=g.g_sn and x.gl_kdrq<=? "
        "order by x.gl_kdrq desc,x.id desc) as kczje from jxc_goods g where g.g_sn<>'00000000' "
        "and (g.g_sn like ? or g.g_name like ? or g.g_jm like ?)");
    QVariantList params{f.to + QStringLiteral(" 23:59:59"), k, k, k};
    if (!f.classSn.isEmpty()) {
        sql += QStringLiteral(" and g.gc_sn like ?");
        params << f.classSn + u'%';
    }
    Recordset goods = db.query(sql, params);
    std::map<QString, ClassStock> byClass;
    for (goods.first(); !goods.eof(); goods.next()) {
        if (goods.isNull(QStringLiteral("kczje")))
            continue;
        const QString top = goods.text(QStringLiteral("gc_sn")).left(kTopClassDigits);
        ClassStock &c = byClass[top];
        c.sn = top;
        c.name = names.value(top, QStringLiteral("未分类"));
        c.value += goods.number(QStringLiteral("kczje"));
    }
    std::vector<ClassStock> out;
    for (auto &[sn, c] : byClass)
        out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const ClassStock &a, const ClassStock &b) { return a.value > b.value; });
    return out;
}

} // namespace

BusinessCharts businessCharts(const RowsFilter &filter)
{
    BusinessCharts c;
    const Recordset rows = ledgerRows(LedgerRows::Xsmltj, filter);
    const RowsTotals t = rowsTotals(rows);
    c.sales = t.amount;
    c.profit = t.profit;
    c.months = byMonth(rows);
    c.topGoods = topGoods(rows);
    c.stockByClass = stockByClass(filter);
    return c;
}

ReportTable chartsTable(const BusinessCharts &charts)
{
    ReportTable t;
    t.header = QStringList{QStringLiteral("系列"), QStringLiteral("项目"), QStringLiteral("数值")};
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
