#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace jxc {

// What one kind of stock document is made of: its tables and columns, number prefix,
// partner side, signs and the texts it writes. The flow reads everything kind-specific
// from here; what cannot be said as data is a virtual step of DocumentFlow.
struct DocKind {
    QString code;        // window/template base name: "cgjh", "spxs", ...
    QString prefix;      // document number prefix: "CJ", "XS", ...
    QString headTable;   // "jxc_jhd"
    QString lineTable;   // "jxc_jhsp"
    // Other tables whose numbers of this prefix are in use too (parked documents).
    QStringList numbersAlsoIn;

    // head columns
    QString dateCol;     // "j_jhrq"
    QString payableCol;  // "j_yfje"; empty when the kind carries no money
    QString paidCol;     // "j_sfje"
    QString discountCol; // "j_yhje", empty when the kind has none
    QString noteCol;     // "j_note"
    QString statusCol;   // "j_status"
    QString checkerCol;  // "j_checker"
    QString checkDateCol;// "j_chkrq"
    QString modeCol;     // "j_jsfs" (settlement mode), empty when the kind has none
    QString partnerCol;  // "ghs_sn", "kh_sn", "de_sn"; empty when the kind has no partner
    QStringList zeroCols;// head columns written 0 at save ("j_th", "th_qk")
    // Head columns that hold the sum of a line column, kept in step with the lines:
    // {head column, line column}.
    QVector<QPair<QString, QString>> headSums;
    // Two kinds sharing one table pair are told apart by a flag column written with this
    // value on the head (headFlagCol) and on every line (lineFlagCol); empty: none.
    QString headFlagCol;
    QString lineFlagCol;
    int flagValue = 0;

    // line columns
    QString priceCol;    // "jh_dj"; empty when lines carry no price (stock-taking)
    QString qtyCol;      // "jh_sl"
    QString amountCol;   // "jh_zje"; empty when lines carry no amount
    // The goods' stock when it was put on the document ("kc_sl" of a stock-taking); the
    // scratch line keeps it in ts_dj meanwhile. Empty: none.
    QString bookQtyCol;
    bool zeroQtyAllowed = false; // a counted quantity may be 0
    QString rateCol;     // discount rate of a line ("ls_dzl"); empty when the kind has none
    // Line columns filled from the scratch row beyond price, quantity, amount, goods and
    // operator: {line column, scratch expression}.
    QVector<QPair<QString, QString>> scratchCopies;
    bool lineHasSerial = false; // g_xlh and t_ph go to the stock ledger

    // partner: the table the partner code points into and its name column
    QString partnerTable;     // "jxc_ghsxx"
    QString partnerNameCol;   // "ghs_name"
    // money ledger side: "ghs" or "kh"; empty when no money is owed
    QString partnerType;
    QString moneyKind;        // k_djlx: "CJ"
    QString moneyText;        // k_djtxt of the bulk audit: "采购进货单"
    QString moneyTextDialog;  // k_djtxt of the audit dialog: "采购进货单审核"
    // Settlement modes offered (list index = stored mode); empty with fixedMode set.
    QStringList modes;
    int fixedMode = -1;       // the mode every document is saved with when no choice is offered

    // signs
    QString ledgerFlag;  // gl_flag of the stock ledger rows: "cj"
    int rowSign = 1;     // returns: -1 on the head money and the ledger rows
    int stockSign = 1;   // what a line quantity does to the stock: +1 in, -1 out
    int profitSign = 0;  // gl_lr = profitSign × (amount − quantity × average cost)
    QString goodsCounter;            // "g_cgpl", "g_xspl"
    bool counterBackOnUnaudit = true;
    bool booksGoodsSupplier = false; // the audit names the partner as the goods' supplier
    QString ledgerNote;  // gl_note of the ledger rows; empty: the document's note

    // operation log texts: %1 the document number, %2 the number of lines
    QString logSave;        // "增加未审核进货单%1，共%2种商品"
    QString logAudit;       // "进货单%1通过审核，共%2种商品"
    QString logAuditDialog; // the audit dialog's text; empty: logAudit
    QString logUnaudit;     // "取消审核采购入库单：%1"

    // editing the lines of a pending document resets the paid amount to the new total too
    bool pendingEditResetsPaid = false;

    // rights
    QString rightsColumn; // "cggl"
    int entryRight = 1;
    int auditRight = 2;

    // The columns named by the usual stems after a head prefix ("j_": j_yfje, j_sfje, j_note,
    // j_status, j_checker, j_chkrq, j_jsfs) and a line prefix ("jh_": jh_dj, jh_sl, jh_zje).
    void useColumns(const QString &head, const QString &line)
    {
        payableCol = head + QStringLiteral("yfje");
        paidCol = head + QStringLiteral("sfje");
        noteCol = head + QStringLiteral("note");
        statusCol = head + QStringLiteral("status");
        checkerCol = head + QStringLiteral("checker");
        checkDateCol = head + QStringLiteral("chkrq");
        modeCol = head + QStringLiteral("jsfs");
        priceCol = line + QStringLiteral("dj");
        qtyCol = line + QStringLiteral("sl");
        amountCol = line + QStringLiteral("zje");
    }

    bool hasPartner() const { return !partnerCol.isEmpty(); }
    bool hasMoney() const { return !partnerType.isEmpty(); }
    bool takesOut() const { return stockSign < 0; }
};

} // namespace jxc
