#pragma once

#include "ui/grid_column.h"
#include "ui/list_layout.h"
#include "ui/partner_config.h"
#include "ui/voucher_design.h"

#include <QString>
#include <Qt>

#include <functional>

namespace jxc {

// What a document window shows that DocKind does not say: captions, object names of the
// partner controls, grid columns, the statements of the pending and query tabs, the texts
// of the questions and the print layouts. Statements take bound parameters in the order
// given beside each one.
struct DocWindowConfig {
    QString caption;                 // "采购入库"
    QString entryTab, pendingTab, queryTab;
    QString pendingNote;             // the explanation on the pending tab

    // partner side
    PartnerConfig partner;
    QString partnerBox = QStringLiteral("tghs");
    QString partnerPanel = QStringLiteral("RzPanelGhs");
    QString partnerPicker = QStringLiteral("RzPanel_Ghs2");
    QString partnerPickButton = QStringLiteral("btnSeleGhs");
    QString pendingPartnerBox = QStringLiteral("tGhsName");
    QString queryPartnerBox = QStringLiteral("tGhsname3");
    QString partnerCaption;          // "供  货  商：" beside the entry box
    QString partnerFilterCaption;    // "供货商名称：" on tabs 2 and 3
    QString noPartnerMsg;            // "请选择供货商！"
    QString partnerLxr, partnerTele, partnerAddress; // columns printed under the partner
    std::function<QString()> defaultPartnerSn, defaultPartnerName; // proposed on opening

    // entry tab
    QString dateName = QStringLiteral("dateCg");
    QString dateCaption;             // "入库日期："
    QString addOldCaption = QStringLiteral("老商品添加(F2)");
    QString addNewCaption = QStringLiteral("新商品添加(F9)");
    int addNewKey = Qt::Key_F9;      // the sale's kit issue is F3
    QString payableCaption, paidCaption;
    QString jsfsKind;                // fillJsfs: "cg", "xs"; empty when the kind has no mode list
    GridColumns lineColumns;         // over the kind's lines joined with jxc_goods
    // Computed line columns, over the line table's own columns ("ls_dj*ls_dzl as sj"): shown
    // in the line grid and printed on the voucher.
    QString lineExtraSelect;
    QString askSave;                 // question before the save
    QString askDeleteLine;           // question before 删除 of an entry line; empty: none asked

    // pending tab: pendingSql(name, name, name, key, key)
    QString pendingSql;
    GridColumns pendingColumns;
    GridColumns pendingLineColumns;
    QString askAuditAll;

    // query tab: docsSql(d1, d2, key, key, key), summarySql(d1, d2, key, key, key),
    // summaryLedgerSql(goods, key, key, key, d1, d2), detailSql(key, key, key, d1, d2)
    QString docsSql, summarySql, summaryLedgerSql, detailSql;
    GridColumns docsColumns, docsLedgerColumns, summaryColumns, detailColumns;
    QString askUnauditAll;
    QString unauditOnlyInDocs;
    QString docsTitle;               // bTitle of the documents list print
    // When set, bTitle is the query tab's partner box (this text when it is empty) + docsTitle.
    QString docsTitleAllPartners;

    // printing
    VoucherKind voucher = VoucherKind::PurchaseReceipt;
    QString dateVariable = QStringLiteral("jhDate");
    QString partnerVariablePrefix = QStringLiteral("ghs"); // ghsName, ghsLxr, ghsTele, ghsAddress
    // The condition a stored document's line must meet to be printed ("a.ls_dzl>0").
    QString storedVoucherFilter;
    ListLayoutSpec pendingList, docsList, summaryList, detailList;
};

} // namespace jxc
