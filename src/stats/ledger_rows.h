#pragma once

#include "db/recordset.h"
#include "stats/report_registry.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace jxc::stats {

// The windows that list posted stock-ledger rows of a date range: the four receipt/issue
// statistics, the two statements and the gross profit. One statement serves them all; what
// differs is told here as data.
enum class LedgerRows { Rktj, Rkthtj, Cktj, Cktktj, Shdzd, Fhdzd, Xsmltj };

enum class ColumnFormat { Text, Date, Amount, Quantity };

struct RowsColumn {
    QString field;
    QString caption;
    ColumnFormat format = ColumnFormat::Text;
    bool sum = false;
};

struct KindFilter {
    QString caption; // "采购入库单(&Y)"
    QString flag;    // gl_flag kept; "" keeps every row
};

struct LedgerRowsConfig {
    LedgerRows id;
    QString name;           // report name: "rktj"
    QString window;         // "TF_Rktj"
    QString caption;        // "入库统计表"
    QString partnerCaption; // "供货商/部门："
    bool customers = false; // the partner list holds customers (else suppliers)
    bool departments = true; // departments ("d" + de_sn) are offered too
    // gl_flag kept with no partner, with a supplier or customer, with a department.
    QStringList allFlags, partnerFlags, departmentFlags;
    // Rows of returns stored negative are shown positive by windows that list returns only.
    int sign = 1;
    bool grossProfit = false; // cost (glcbj) and gross profit (xslr) per row
    QVector<RowsColumn> columns;      // the grid, in order
    QVector<RowsColumn> printColumns; // the list print
    QVector<KindFilter> kinds;        // 数据过滤
    QString listName;                 // base name of a designed copy of the list print
};

const LedgerRowsConfig &ledgerRowsConfig(LedgerRows id);
const QVector<LedgerRows> &allLedgerRows();

// A query of one of these windows. Dates are "yyyy-MM-dd"; the end date counts whole.
struct RowsFilter {
    QString from;
    QString to;
    QString partner; // partner code, or "d" + department code; empty: all
    QString classSn; // goods class code; its sub-classes are included; empty: all
    QString key;     // goods code, name or short code contains it as typed
    QString kind;    // 数据过滤: the gl_flag kept; empty: every kind the window lists
};

// The statement of a window's rows, without order, to be run as it is or summed over.
struct RowsStatement {
    QString sql;
    QVariantList params;
};
RowsStatement ledgerRowsStatement(LedgerRows id, const RowsFilter &filter);
// The same in the windows' order, newest first.
RowsStatement ledgerRowsListStatement(LedgerRows id, const RowsFilter &filter);

// The rows, newest posting first: the ledger's columns the windows show (id, gl_flag,
// gl_djh, gl_kdrq, g_sn, g_name, dw_name, gg_name, color_name, gl_dj, gl_pjjj, gl_sl, gl_zje,
// ghs_sn, ghs_name, gl_note) plus "sl" and "zje" (the quantity and amount as the window shows
// them) and, for the gross profit, "glcbj" (cost amount: running average × quantity) and
// "xslr" (amount − cost).
Recordset ledgerRows(LedgerRows id, const RowsFilter &filter);

// Footer figures of a set of rows.
struct RowsTotals {
    int count = 0;
    double quantity = 0;
    double amount = 0;
    double cost = 0;
    double profit = 0;
};
RowsTotals rowsTotals(const Recordset &rows);

// Why the partner code cannot filter the window's rows: "" when it is empty or names a
// partner the window offers (a supplier or customer by its side, "d" + a department's code
// where departments are offered).
QString partnerRefusal(LedgerRows id, const QString &partner);

// The class code of a class name ("" for the root "所有类别"); throws SqlError when no class
// has that name.
QString classSnOfName(const QString &name);
// A command-line filter as a window query: missing dates are this month to today, as the
// windows open.
RowsFilter rowsFilter(const ReportFilter &f);

// A recordset as report rows under the columns' captions.
ReportTable reportTable(const Recordset &rows, const QVector<RowsColumn> &columns);

} // namespace jxc::stats
