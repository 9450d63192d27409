#pragma once

#include <numeric>
#include <vector>

namespace jxc {

class Recordset;

// The rows a report prints from a Recordset: all of them, or those a grid's filter let
// through, in the grid's order.
struct ReportDataset {
    const Recordset *rs = nullptr;
    std::vector<int> rows;

    int count() const { return int(rows.size()); }
    static ReportDataset allRows(const Recordset *rs, int rowCount)
    {
        ReportDataset d;
        d.rs = rs;
        d.rows.resize(rowCount > 0 ? rowCount : 0);
        std::iota(d.rows.begin(), d.rows.end(), 0);
        return d;
    }
};

} // namespace jxc
