#pragma once

#include <QString>

namespace jxc {

// What one kind of stock document is made of: its tables and columns, number prefix,
// partner side and the texts it writes. The flow reads everything kind-specific from here;
// what cannot be said as data is a virtual step of DocumentFlow.
struct DocKind {
    QString code;        // window/template base name: "cgjh", "spxs", ...
    QString prefix;      // document number prefix: "CJ", "XS", ...
    QString headTable;   // "jxc_jhd"
    QString lineTable;   // "jxc_jhsp"

    // head columns
    QString dateCol;     // "j_jhrq"
    QString payableCol;  // "j_yfje"
    QString paidCol;     // "j_sfje"
    QString discountCol; // "j_yhje"
    QString noteCol;     // "j_note"
    QString statusCol;   // "j_status"
    QString checkerCol;  // "j_checker"
    QString checkDateCol;// "j_chkrq"
    QString modeCol;     // "j_jsfs" (settlement mode), empty when the kind has none
    QString partnerCol;  // "ghs_sn", "kh_sn", "de_sn"

    // line columns
    QString priceCol;    // "jh_dj"
    QString qtyCol;      // "jh_sl"
    QString amountCol;   // "jh_zje"

    // partner side of the money ledger: "ghs" or "kh"; empty when no money is owed
    QString partnerType;
    QString partnerTable;     // "jxc_ghsxx"
    QString partnerNameCol;   // "ghs_name"
    QString moneyKind;        // k_djlx: "CJ"
    QString moneyText;        // k_djtxt of the bulk audit: "采购进货单"
    QString moneyTextDialog;  // k_djtxt of the audit dialog: "采购进货单审核"

    QString ledgerFlag;  // gl_flag of the stock ledger rows: "cj"

    // operation log texts: %1 the document number, %2 the number of lines
    QString logSave;        // "增加未审核进货单%1，共%2种商品"
    QString logAudit;       // "进货单%1通过审核，共%2种商品"
    QString logAuditDialog; // the audit dialog's text
    QString logUnaudit;     // "取消审核采购入库单：%1"

    // editing the lines of a pending document resets the paid amount to the new total too
    bool pendingEditResetsPaid = false;

    // rights
    QString rightsColumn; // "cggl"
    int entryRight = 1;
    int auditRight = 2;
};

} // namespace jxc
