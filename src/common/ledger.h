#pragma once

#include <QString>
#include <QStringView>

namespace jxc {

// ---- stock ledger (jxc_goodslist): running stock, moving-average cost, stock value

// Re-runs the running figures of one goods from the date of a document's row onward and
// copies the last figures into jxc_goods (g_kc, g_pjjj). excludeFlag "1" leaves the
// document's row out (its audit is being withdrawn; the caller deletes the row after).
// Runs as one unit: inside the caller's transaction when there is one.
void reCalcKc(const QString &djh, const QString &goodsSn, const QString &excludeFlag);

// ---- receivable/payable ledger (jxc_ysyfk): running balance per partner

// Balance of the partner's last row dated on or before `date` ("0" when none). A row id
// other than "0" (or empty) looks only at rows with a smaller id.
QString getLjje(const QString &partner, const QString &type, const QString &rowId, const QString &date);
QString getLjje(const QString &partner, const QString &type, const QString &rowId, QString &balance,
                const QString &date);

// Re-runs the partner's balances from `date` onward and writes the partner record's balance
// (kh_lwje for type "kh", ghs_lwje for "ghs"). Runs as one unit like reCalcKc.
void reCalcLjje(const QString &partner, const QString &type, const QString &date);

namespace ledger {

// The running figures after a stock ledger row.
struct StockFigures {
    double kc = 0;    // stock on hand
    double pjjj = 0;  // moving-average purchase price
    double kczje = 0; // stock value
};

// Applies one row to the figures before it. An opening-stock row ("qc") sets the goods'
// opening stock at its own price instead of adding to the figures.
StockFigures applyStockRow(const StockFigures &before, QStringView flag, double sl, double zje, double dj);

// What a row of this kind and quantity does to the stock: the quantity itself for the kinds
// that bring goods in (cj, sc, pd, ct, st), its negation for those that take goods out (xt,
// lt, xs, ly), 0 for an opening row (it sets the stock rather than changing it) and others.
double stockChange(QStringView flag, double sl);

// The goods' stock as the ledger holds it after every row dated on or before `date` (0 when
// there is none).
double stockAsOf(const QString &goodsSn, const QString &date);

// The lowest stock the ledger holds from a point on: the stock right after the rows up to
// (`date`, `id`) and after every later row, up to the next opening row, which sets the stock
// anew. A change of d at the point moves each of these figures by d. `id` < 0: after every row
// of the date. Returns false when the goods has no ledger row at all.
bool lowestStockFrom(const QString &goodsSn, const QString &date, qint64 id, double *lowest);

// Balance after a receivable/payable row.
double applyBalanceRow(double before, double qcje, double yfje, double sfje);

// The value a money column keeps when `v` is written to it as number text.
double moneyValue(double v);

// Same money value: both sides rounded to four decimals agree.
bool sameMoney(double a, double b);

// The keys that serialise the re-runs of one goods and of one partner's balances between
// workstations (Database::lockKeys): whoever re-runs them takes the key first.
QString goodsKey(const QString &goodsSn);
QString partnerKey(const QString &type, const QString &partner); // type "kh" or "ghs"

// Re-runs one goods from `fromDate` ("" = the whole ledger), leaving out the rows of document
// `excludeDjh` ("" = none). Returns the number of rows rewritten.
int reCalcKcFrom(const QString &goodsSn, const QString &fromDate, const QString &excludeDjh = {});

} // namespace ledger
} // namespace jxc
