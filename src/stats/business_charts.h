#pragma once

#include "stats/ledger_rows.h"

#include <QString>

#include <vector>

namespace jxc::stats {

// The figures of the business charts (经营图表) over a date range. Sales and gross profit
// are the gross-profit window's own statement summed by month and by goods (in the engine,
// so a year of a large ledger is not read row by row), so the charts and that window agree
// to the cent.
struct MonthFigures {
    QString month; // "yyyy-MM"
    double sales = 0;
    double profit = 0;
};

struct GoodsProfit {
    QString sn;
    QString name;
    double profit = 0;
};

struct ClassStock {
    QString sn; // top-level class code; "" for goods without a class
    QString name;
    double value = 0;
};

struct BusinessCharts {
    // Every month from the first to the last with sales in the range, gaps included.
    std::vector<MonthFigures> months;
    // The ten goods with the most gross profit, most first.
    std::vector<GoodsProfit> topGoods;
    // Stock value at the end of the range (each goods' last ledger row up to that day) by
    // top-level class, largest first.
    std::vector<ClassStock> stockByClass;
    double sales = 0;
    double profit = 0;
};

BusinessCharts businessCharts(const RowsFilter &filter);

// As text for the command line: 图表, 项目, 销售额/毛利/金额 in one table.
ReportTable chartsTable(const BusinessCharts &charts);

} // namespace jxc::stats
