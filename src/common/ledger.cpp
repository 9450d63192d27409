#include "common/ledger.h"

#include "db/datamodule.h"
#include "db/number_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace jxc {
namespace ledger {

namespace {

Database &books()
{
    if (!F_DataModule)
        throw SqlError(QStringLiteral("数据模块没有创建"));
    return F_DataModule->ADOConn;
}

double num(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// A stored money cell that already holds `value` needs no write; null always does.
bool holds(const QVariant &stored, double value)
{
    return !stored.isNull() && stored.toDouble() == value;
}

} // namespace

double moneyValue(double v)
{
    // numberText keeps 15 significant digits and roundDecimal starts from the same 15
    // digits, so rounding the double gives what the column keeps of its number text.
    const double r = roundDecimal(v, 4, RoundMode::HalfAwayFromZero);
    return r == 0 ? 0.0 : r; // no negative zero
}

bool sameMoney(double a, double b)
{
    return std::fabs(moneyValue(a) - moneyValue(b)) < 0.00005;
}

double stockChange(QStringView flag, double sl)
{
    if (flag == u"cj" || flag == u"sc" || flag == u"pd" || flag == u"ct" || flag == u"st")
        return sl;
    if (flag == u"xt" || flag == u"lt" || flag == u"xs" || flag == u"ly")
        return -sl;
    return 0;
}

double stockAsOf(const QString &goodsSn, const QString &date)
{
    const Recordset rs = books().query(QStringLiteral("select top 1 gl_kc from jxc_goodslist where g_sn=? and gl_kdrq<=? "
                                                      "order by gl_kdrq desc,id desc"),
                                       {goodsSn, date});
    return rs.recordCount() > 0 ? num(rs.cell(0, 0)) : 0.0;
}

bool lowestStockFrom(const QString &goodsSn, const QString &date, qint64 id, double *lowest)
{
    Database &db = books();
    if (db.query(QStringLiteral("select top 1 id from jxc_goodslist where g_sn=?"), {goodsSn}).recordCount() == 0)
        return false;
    double low = 0;
    if (id < 0) {
        low = stockAsOf(goodsSn, date);
    } else {
        const Recordset at = db.query(QStringLiteral("select top 1 gl_kc from jxc_goodslist where g_sn=? and "
                                                     "(gl_kdrq<? or (gl_kdrq=? and id<=?)) order by gl_kdrq desc,id desc"),
                                      {goodsSn, date, date, id});
        if (at.recordCount() > 0)
            low = num(at.cell(0, 0));
    }
    const Recordset later = id < 0
        ? db.query(QStringLiteral("select gl_flag,gl_kc from jxc_goodslist where g_sn=? and gl_kdrq>? order by gl_kdrq,id"),
                   {goodsSn, date})
        : db.query(QStringLiteral("select gl_flag,gl_kc from jxc_goodslist where g_sn=? and "
                                  "(gl_kdrq>? or (gl_kdrq=? and id>?)) order by gl_kdrq,id"),
                   {goodsSn, date, date, id});
    for (int r = 0, n = later.recordCount(); r < n; ++r) {
        if (later.cell(r, 0).toString() == u"qc")
            break;
        low = std::min(low, num(later.cell(r, 1)));
    }
    *lowest = low;
    return true;
}

StockFigures applyStockRow(const StockFigures &before, QStringView flag, double sl, double zje, double dj)
{
    double s = before.kc;
    double p = before.pjjj;
    double v = before.kczje;
    if (flag == u"qc") {
        // The goods' opening stock at its preset price and its value: the figures everything
        // else builds on. A year-end carry keeps the value it had, which stock times the
        // rounded price need not give; a row without a value is valued at its price.
        s = sl;
        p = dj;
        v = zje != 0 ? zje : s * p;
        return {moneyValue(s), moneyValue(p), moneyValue(v)};
    }
    s += stockChange(flag, sl);
    if (flag == u"cj" && s > 0)
        p = (zje + v) / s;
    if (p == 0)
        p = dj;
    v = s * p;
    // Each row keeps its figures as the money columns hold them, and the next row goes on
    // from those: a re-run from any date then gives what a re-run from the first row gives.
    return {moneyValue(s), moneyValue(p), moneyValue(v)};
}

double applyBalanceRow(double before, double qcje, double yfje, double sfje)
{
    return moneyValue(((qcje + before) + yfje) - sfje);
}

QString goodsKey(const QString &goodsSn)
{
    return QStringLiteral("g:") + goodsSn;
}

QString partnerKey(const QString &type, const QString &partner)
{
    return type + u':' + partner;
}

int reCalcKcFrom(const QString &goodsSn, const QString &fromDate, const QString &excludeDjh)
{
    Database &db = books();
    Transaction tx(db, Transaction::Mode::Join);

    // Starting point: the last row of an earlier date. Rows of the date itself are all re-run.
    StockFigures f;
    {
        const Recordset start = db.query(
            QStringLiteral("select top 1 gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn=? and "
                           "gl_kdrq<? order by gl_kdrq desc,id desc"),
            {goodsSn, fromDate});
        if (start.recordCount() > 0)
            f = {num(start.cell(0, 0)), num(start.cell(0, 1)), num(start.cell(0, 2))};
    }

    // All rows of the goods from that date in one read; only the rows whose figures change
    // are written back.
    const Recordset rows = !excludeDjh.isEmpty()
        ? db.query(QStringLiteral("select id,gl_flag,gl_sl,gl_zje,gl_dj,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist "
                                  "where g_sn=? and gl_kdrq>=? and (gl_djh is null or gl_djh<>?) order by gl_kdrq,id"),
                   {goodsSn, fromDate, excludeDjh})
        : db.query(QStringLiteral("select id,gl_flag,gl_sl,gl_zje,gl_dj,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist "
                                  "where g_sn=? and gl_kdrq>=? order by gl_kdrq,id"),
                   {goodsSn, fromDate});
    // The changed rows are written together: on a server one statement, whatever their number.
    std::vector<QVariantList> changed;
    for (int r = 0, n = rows.recordCount(); r < n; ++r) {
        const QVariant &flag = rows.cell(r, 1);
        f = applyStockRow(f, flag.isNull() ? QStringView() : QStringView(flag.toString()), num(rows.cell(r, 2)),
                          num(rows.cell(r, 3)), num(rows.cell(r, 4)));
        if (holds(rows.cell(r, 5), f.kc) && holds(rows.cell(r, 6), f.pjjj) && holds(rows.cell(r, 7), f.kczje))
            continue;
        changed.push_back({f.kc, f.pjjj, f.kczje, rows.cell(r, 0)});
    }
    db.updateRows(QStringLiteral("jxc_goodslist"),
                  {QStringLiteral("gl_kc"), QStringLiteral("gl_pjjj"), QStringLiteral("gl_kczje")}, changed);
    const int written = int(changed.size());

    // The goods record shows the last figures (the starting point when nothing follows).
    db.execute(QStringLiteral("update jxc_goods set g_pjjj=?,g_kc=? where g_sn=?"), {f.pjjj, f.kc, goodsSn});
    tx.commit();
    return written;
}

} // namespace ledger

void reCalcKc(const QString &djh, const QString &goodsSn, const QString &excludeFlag)
{
    Database &db = ledger::books();
    Transaction tx(db, Transaction::Mode::Join);
    // The document's own row gives the date to start from. A withdrawal leaves out every row of
    // the document for this goods: a document may hold the goods on more than one line.
    QString date;
    {
        const Recordset own = db.query(
            QStringLiteral("select top 1 gl_kdrq from jxc_goodslist where gl_djh=? and g_sn=? order by id"),
            {djh, goodsSn});
        if (own.recordCount() > 0)
            date = own.cell(0, 0).toString();
    }
    ledger::reCalcKcFrom(goodsSn, date, excludeFlag == u"1" ? djh : QString());
    tx.commit();
}

QString getLjje(const QString &partner, const QString &type, const QString &rowId, const QString &date)
{
    QString id = rowId.trimmed();
    if (id.isEmpty())
        id = QStringLiteral("0");
    bool ok = false;
    const qint64 before = id.toLongLong(&ok);
    if (!ok)
        throw SqlError(QStringLiteral("行号不是数字: %1").arg(rowId));
    const QString value = before == 0
        ? getSqlValue(QStringLiteral("select top 1 k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and "
                                     "k_rq<=? order by k_rq desc,id desc"),
                      {type, partner, date})
        : getSqlValue(QStringLiteral("select top 1 k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and "
                                     "k_rq<=? and id<? order by k_rq desc,id desc"),
                      {type, partner, date, before});
    return value.isEmpty() ? QStringLiteral("0") : value;
}

QString getLjje(const QString &partner, const QString &type, const QString &rowId, QString &balance,
                const QString &date)
{
    balance = getLjje(partner, type, rowId, date);
    return balance;
}

void reCalcLjje(const QString &partner, const QString &type, const QString &date)
{
    Database &db = ledger::books();
    Transaction tx(db, Transaction::Mode::Join);

    // Starting balance: the last row of an earlier date. Rows of the date itself are all re-run.
    double b = 0;
    {
        const Recordset start = db.query(
            QStringLiteral("select top 1 k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and k_rq<? "
                           "order by k_rq desc,id desc"),
            {type, partner, date});
        if (start.recordCount() > 0)
            b = ledger::num(start.cell(0, 0));
    }

    const Recordset rows = db.query(
        QStringLiteral("select id,k_qcje,k_yfje,k_sfje,k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and "
                       "k_rq>=? order by k_rq,id"),
        {type, partner, date});
    std::vector<QVariantList> changed;
    for (int r = 0, n = rows.recordCount(); r < n; ++r) {
        b = ledger::applyBalanceRow(b, ledger::num(rows.cell(r, 1)), ledger::num(rows.cell(r, 2)),
                                    ledger::num(rows.cell(r, 3)));
        if (ledger::holds(rows.cell(r, 4), b))
            continue;
        changed.push_back({b, rows.cell(r, 0)});
    }
    db.updateRows(QStringLiteral("jxc_ysyfk"), {QStringLiteral("k_ljje")}, changed);

    if (type == u"kh")
        db.execute(QStringLiteral("update jxc_khxx set kh_lwje=? where kh_sn=?"), {b, partner});
    else if (type == u"ghs")
        db.execute(QStringLiteral("update jxc_ghsxx set ghs_lwje=? where ghs_sn=?"), {b, partner});
    tx.commit();
}

} // namespace jxc
