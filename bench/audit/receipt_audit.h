#pragma once

// The back-dated purchase receipt the audit benchmarks audit over and over on the
// million-row ledger, and the figures that tell whether two books audited it alike. All of
// it works on the books of the current data module (F_DataModule).

#include "db/datamodule.h"
#include "inbound/purchase_receipt.h"

#include "../bench_books.h"
#include "../million_ledger.h"

#include <QStringList>

namespace receiptaudit {

constexpr int kLines = 50; // lines of the audited receipt
inline const char *const kSupplier = "300001";
inline const QString kReceiptDate = QStringLiteral("2022-12-31"); // before every ledger row

// The goods of a line: spread over the catalogue of `goods` goods.
inline int lineGoods(int goods, int line)
{
    const int step = goods / kLines;
    return line * step + step / 2;
}

// Saves the receipt, pending: 50 goods bought on account (settlement mode 1, nothing paid),
// so the audit moves the supplier's balance and every later balance row is rewritten.
// Returns its number.
inline QString makeReceipt(int goods)
{
    using millionledger::basePrice;
    using millionledger::goodsSn;
    using plain::money;
    jxc::PurchaseReceipt flow;
    const QString number = flow.newNumber(kReceiptDate);
    for (int line = 0; line < kLines; ++line) {
        const int g = lineGoods(goods, line);
        const double qty = 5 + line;
        const double price = money(basePrice(g) * 0.95);
        jxc::execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,?,?,?,?,'admin')"),
                     {number, price, qty, money(qty * price), goodsSn(g)});
    }
    jxc::DocHeaderInput in;
    in.number = number;
    in.partner = QString::fromLatin1(kSupplier);
    in.date = kReceiptDate;
    in.paid = QStringLiteral("0");
    in.note = QStringLiteral("补录的进货单");
    in.mode = 1;
    flow.save(in);
    return number;
}

// Back to the pending receipt (untimed), the log moved into the file on SQLCipher.
inline void withdraw(const QString &number)
{
    jxc::PurchaseReceipt().unCheck(number);
    jxc::F_DataModule->ADOConn.checkpoint();
}

inline QString rowsText(const QString &sql, const QVariantList &params = {})
{
    const jxc::Recordset rs = jxc::F_DataModule->ADOConn.query(sql, params);
    QStringList rows;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < int(rs.fields().size()); ++c)
            cells << rs.cellText(r, c);
        rows << cells.join(u'|');
    }
    return rows.join(u'\n');
}

// The running figures of the receipt's goods and of the supplier, and the receipt's status.
inline QString ledgers(const QString &number)
{
    const QString s = QString::fromLatin1(kSupplier);
    return rowsText(QStringLiteral("select g_sn,count(*),sum(gl_kc),sum(gl_pjjj),sum(gl_kczje) from jxc_goodslist where "
                                   "g_sn in (select g_sn from jxc_jhsp where gl_djh=?) group by g_sn order by g_sn"),
                    {number})
        + u'\n'
        + rowsText(QStringLiteral("select count(*),sum(k_ljje),min(k_ljje),max(k_ljje) from jxc_ysyfk where k_ghskh=?"), {s})
        + u'\n' + rowsText(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn=?"), {s}) + u'\n'
        + rowsText(QStringLiteral("select j_yfje,j_sfje,j_yhje,j_status,j_checker,j_chkrq,j_note,j_jsfs from jxc_jhd "
                                  "where gl_djh=?"),
                   {number});
}

// Everything an audit writes: the ledgers, the receipt's own rows, the goods, the last log row.
inline QString auditedBooks(const QString &number)
{
    return ledgers(number) + u'\n'
        + rowsText(QStringLiteral("select g_sn,gl_dj,gl_sl,gl_zje,gl_kc,gl_pjjj,gl_kczje,g_name,g_jm,dw_name,ghs_sn,ghs_name,"
                                  "gl_sysl,gl_note,gl_checker,gl_chkrq,a_name from jxc_goodslist where gl_djh=? order by id"),
                   {number})
        + u'\n'
        + rowsText(QStringLiteral("select k_ghskh,k_rq,k_yfje,k_sfje,k_yhje,k_qcje,k_ljje,k_type,k_djlx,k_djtxt,k_note,k_flag,"
                                  "a_name from jxc_ysyfk where gl_djh=?"),
                   {number})
        + u'\n'
        + rowsText(QStringLiteral("select g_sn,g_kc,g_pjjj,g_cgpl,g_scjj,ghs_sn from jxc_goods where g_sn in "
                                  "(select g_sn from jxc_jhsp where gl_djh=?) order by g_sn"),
                   {number})
        + u'\n' + rowsText(QStringLiteral("select top 1 a_name,log_note from jxc_log order by id desc"));
}

} // namespace receiptaudit
