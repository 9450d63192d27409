/*
 * Loads a large, internally consistent ledger straight through SQLite, and supplies the
 * prepared-statement wrapper that the plain variants also use. fill saves the SQL of the two
 * ledger tables' indexes and drops them. It enlarges the page cache and generates every ledger row
 * and every payable or receivable row in one transaction. It then writes the goods and partner
 * rows with their closing figures, recreates the indexes from the saved SQL and restores the cache
 * size. The running figures stored on each row come from jxc::ledger::applyStockRow and
 * applyBalanceRow as the rows are generated, so they are the figures those routines produce.
 */
#pragma once

// The million-row stock ledger the audit and the stock views are measured on: 1,000 goods
// x 1,000 rows as the documents leave them (every goods twice a day in a random order,
// documents of ten lines alternating between receipts and sales, the running figures right,
// one payable or receivable row per document), 20 suppliers, 50 customers.

#include "bench_books.h"
#include "common/ledger.h"

#include <QDate>

#include <algorithm>
#include <random>
#include <vector>

namespace plain {

// A prepared statement of a plain variant, on the books' own connection.
class Stmt
{
public:
    // The statement is prepared here and finalized in the destructor; copying is deleted so that
    // it is finalized only once.
    Stmt(sqlite3 *db, const char *sql)
        : m_s(prepare(db, sql))
    {
    }
    ~Stmt() { sqlite3_finalize(m_s); }
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;

    // The text must outlive the step.
    Stmt &text(int i, const QByteArray &v)
    {
        sqlite3_bind_text(m_s, i, v.constData(), int(v.size()), SQLITE_STATIC);
        return *this;
    }
    Stmt &num(int i, double v)
    {
        sqlite3_bind_double(m_s, i, v);
        return *this;
    }
    Stmt &null(int i)
    {
        sqlite3_bind_null(m_s, i);
        return *this;
    }
    Stmt &id(int i, sqlite3_int64 v)
    {
        sqlite3_bind_int64(m_s, i, v);
        return *this;
    }
    bool row()
    {
        // SQLITE_ROW gives true and SQLITE_DONE gives false; any other code goes to fail with the
        // connection taken from the statement itself.
        const int rc = sqlite3_step(m_s);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(sqlite3_db_handle(m_s));
        return false;
    }
    void run() { stepDone(m_s); }
    void reset() { sqlite3_reset(m_s); }

    double d(int c) const { return sqlite3_column_double(m_s, c); }
    sqlite3_int64 i64(int c) const { return sqlite3_column_int64(m_s, c); }
    bool isNull(int c) const { return sqlite3_column_type(m_s, c) == SQLITE_NULL; }
    QByteArray t(int c) const
    {
        // The text is copied with its byte length, so the result owns its data and stays valid
        // after the next step or finalize.
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(m_s, c)), sqlite3_column_bytes(m_s, c));
    }
    sqlite3_stmt *stmt() const { return m_s; }

private:
    sqlite3_stmt *m_s;
};

} // namespace plain

namespace millionledger {

// Each goods gets one ledger row per round and fill runs this many rounds, so 1,000 goods give
// 1,000 x 1,000 = 1,000,000 ledger rows.
constexpr int kRowsPerGoods = 1000;
constexpr int kRowsPerDoc = 10;  // lines of the documents in the ledger
constexpr int kRoundsPerDay = 2; // every goods appears twice a day
constexpr int kSuppliers = 20;
constexpr int kCustomers = 50;
// Row dates are kFirstDay plus round / kRoundsPerDay, so 1,000 rounds cover 500 days.
inline const QDate kFirstDay(2023, 1, 1);

inline QString goodsSn(int g)
{
    // The goods number is padded to four digits, e.g. goodsSn(7) gives "20010007".
    return QStringLiteral("2001%1").arg(g, 4, 10, QLatin1Char('0'));
}

inline double basePrice(int g)
{
    // Prices repeat every 301 goods, running from 2.5 up to 2.5 + 300 * 0.0133 = 6.49.
    return 2.5 + (g % 301) * 0.0133;
}

// Loads `goods` goods of class "1000" with their ledgers straight into the tables made by the schema routines;
// the indexes of the ledgers are rebuilt after the load, exactly as they were defined. The
// page cache is large while loading and `cacheSize` afterwards (empty: the connection's own).
inline void fill(jxc::Database &db, int goods, const QByteArray &cacheSize = {})
{
    using plain::money;
    using plain::Stmt;
    sqlite3 *h = db.handle();
    std::vector<QByteArray> names, indexes;
    {
        // Automatic indexes have no SQL and are left out; only the indexes kept here are dropped
        // and later rebuilt from their own SQL text.
        Stmt ix(h, "select name,sql from sqlite_master where type='index' and sql is not null and "
                   "tbl_name in ('jxc_goodslist','jxc_ysyfk')");
        while (ix.row()) {
            names.push_back(ix.t(0));
            indexes.push_back(ix.t(1));
        }
    }
    for (const QByteArray &n : names)
        plain::exec(h, ("drop index \"" + n + "\"").constData());
    QByteArray ownCache;
    {
        Stmt c(h, "pragma cache_size");
        ownCache = c.row() ? QByteArray::number(c.i64(0)) : QByteArray("-2000");
    }
    // In SQLite a negative cache_size is in KiB, so the load runs with a 256 MiB page cache.
    plain::exec(h, "PRAGMA cache_size=-262144");
    db.begin();

    Stmt gl(h, "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,"
               "gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,a_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,"
               "gl_note,gl_dqkc) values (?,?,?,?,?,?,'个',?,?,?,?,?,?,?,'admin',?,'admin',?,?,'标准','',?,'','',0)");
    Stmt k(h, "insert into jxc_ysyfk (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_flag,k_type,k_djlx,k_djtxt,"
              "k_note,u_sn,a_name,k_ghskh) values (?,?,'',?,?,0,0,?,1,?,?,?,'','','admin',?)");

    // Built once per goods because Stmt::text binds without copying; these arrays must outlive
    // every run of the inserts.
    std::vector<QByteArray> sn(goods), name(goods), jm(goods);
    for (int g = 0; g < goods; ++g) {
        sn[g] = goodsSn(g).toUtf8();
        name[g] = QStringLiteral("测试商品%1号").arg(g).toUtf8();
        jm[g] = QStringLiteral("CSSP%1").arg(g).toUtf8();
    }
    std::vector<jxc::ledger::StockFigures> figures(goods);
    std::vector<double> supplierBalance(kSuppliers), customerBalance(kCustomers);
    std::vector<int> order(goods);
    for (int g = 0; g < goods; ++g)
        order[g] = g;
    // A fixed seed makes every fill shuffle the goods in the same order, so each load yields the
    // same rows.
    std::mt19937 rng(20240613);

    double docTotal = 0;
    for (int round = 0; round < kRowsPerGoods; ++round) {
        const QByteArray day = kFirstDay.addDays(round / kRoundsPerDay).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        // Every round reshuffles the goods, so each goods appears once per round in a new position
        // among the others.
        std::shuffle(order.begin(), order.end(), rng);
        for (int i = 0; i < goods; ++i) {
            const int g = order[i];
            // Line positions are numbered across rounds, ten to a document. With 1,000 goods,
            // round 0 holds documents 0 to 99 and round 1 holds 100 to 199. Even documents are
            // receipts and odd ones are sales; for example, document 5 is a sale to customer
            // (5/2)%50 = 2, code 400003.
            const int doc = (round * goods + i) / kRowsPerDoc;
            const bool receipt = doc % 2 == 0;
            const int partner = (doc / 2) % (receipt ? kSuppliers : kCustomers);
            const QByteArray djh = (receipt ? "CJ" : "XS") + QByteArray::number(10000000 + doc);
            // The quantity runs from 1 to 13 and is doubled on receipts, so stock grows over time.
            const double qty = (1 + (round * 7 + g) % 13) * (receipt ? 2 : 1);
            const double price = money(basePrice(g) * (receipt ? 1.0 : 1.3));
            const double zje = money(qty * price);
            const QString flag = receipt ? QStringLiteral("cj") : QStringLiteral("xs");
            // The figures are updated before the insert, so each row stores the running stock,
            // average cost and stock value that hold after that row.
            figures[g] = jxc::ledger::applyStockRow(figures[g], flag, qty, zje, price);
            const QByteArray flagText = flag.toUtf8();
            const QByteArray supplierSn = QByteArray::number(300001 + partner);
            const QByteArray supplierName = QStringLiteral("供货商%1").arg(partner + 1).toUtf8();
            gl.text(1, flagText).text(2, djh).text(3, day).text(4, sn[g]).text(5, name[g]).text(6, jm[g]);
            // gl_lr holds the margin over base price on sales only; receipts store 0.
            gl.num(7, price).num(8, qty).num(9, zje).num(10, receipt ? 0.0 : money(zje - qty * basePrice(g)));
            gl.num(11, figures[g].kc).num(12, figures[g].pjjj).num(13, figures[g].kczje).text(14, day);
            // Supplier code and name are set on receipts only; sales bind NULL to both.
            if (receipt)
                gl.text(15, supplierSn).text(16, supplierName);
            else
                gl.null(15).null(16);
            gl.num(17, qty);
            gl.run();

            docTotal += zje;
            // docTotal adds up each line's total. On every tenth position it becomes the
            // document's due amount and is reset, so one payable or receivable row is written per
            // ten ledger lines.
            if (i % kRowsPerDoc != kRowsPerDoc - 1)
                continue;
            const double due = money(docTotal);
            docTotal = 0;
            const int payKind = (doc / 2) % 3;
            // The paid amount cycles by document pair: paid in full, nothing paid, or half paid.
            const double paid = payKind == 0 ? due : payKind == 1 ? 0.0 : money(due / 2);
            double &balance = receipt ? supplierBalance[partner] : customerBalance[partner];
            // The opening amount passed is 0, so the partner's balance grows by due minus paid,
            // and that new balance is stored in k_ljje.
            balance = jxc::ledger::applyBalanceRow(balance, 0, due, paid);
            const QByteArray partnerSn = QByteArray::number((receipt ? 300001 : 400001) + partner);
            const QByteArray type = receipt ? "ghs" : "kh";
            const QByteArray kind = receipt ? "CJ" : "XS";
            const QByteArray text = receipt ? QStringLiteral("采购进货单").toUtf8() : QStringLiteral("销售单").toUtf8();
            k.text(1, djh).text(2, day).num(3, due).num(4, paid).num(5, balance).text(6, type).text(7, kind);
            k.text(8, text).text(9, partnerSn);
            k.run();
        }
    }

    // Goods rows are written after the ledger, so they can carry each goods' closing stock and
    // average cost from figures.
    Stmt goodsRow(h, "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_kc,g_pjjj,g_jj,g_sj,g_scjj,"
                     "g_cgpl,g_xspl,g_jy,gc_sn,ghs_sn) values (?,?,?,'个','标准','',?,?,?,?,?,500,500,0,'1000','300001')");
    for (int g = 0; g < goods; ++g) {
        goodsRow.text(1, sn[g]).text(2, name[g]).text(3, jm[g]).num(4, figures[g].kc).num(5, figures[g].pjjj);
        goodsRow.num(6, money(basePrice(g))).num(7, money(basePrice(g) * 1.3)).num(8, money(basePrice(g)));
        goodsRow.run();
    }
    // Suppliers 300001.. and customers 400001.. with their closing balances.
    const auto partners = [h](const char *insert, int first, const QString &name, const QByteArray &jm,
                              const std::vector<double> &balances) {
        Stmt row(h, insert);
        for (int i = 0; i < int(balances.size()); ++i) {
            const QByteArray code = QByteArray::number(first + i);
            const QByteArray n = name.arg(i + 1).toUtf8();
            const QByteArray j = jm + QByteArray::number(i + 1);
            row.text(1, code).text(2, n).text(3, j).num(4, balances[i]);
            row.run();
        }
    };
    partners("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,ghs_forbid) values (?,?,?,?,0,0)", 300001,
             QStringLiteral("供货商%1"), "GHS", supplierBalance);
    partners("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_forbid) values (?,?,?,?,0,0)", 400001,
             QStringLiteral("客户%1"), "KH", customerBalance);
    db.commit();

    // The indexes are rebuilt after the commit, in one pass over the loaded rows, from the SQL
    // saved before they were dropped.
    for (const QByteArray &sql : indexes)
        plain::exec(h, sql.constData());
    // An empty cacheSize restores the size the connection had before the load.
    plain::exec(h, ("PRAGMA cache_size=" + (cacheSize.isEmpty() ? ownCache : cacheSize)).constData());
    db.schemaChanged();
    db.checkpoint();
}

} // namespace millionledger
