#pragma once

#include "docflow/ui/doc_dialogs.h"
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
    // object names: the entry box ("tghs"), its panel ("RzPanelGhs") and button ("btnSeleGhs"),
    // the picker of tabs 2 and 3 ("RzPanel_Ghs2") with its button ("btnSearchGhs"), the partner
    // boxes of tabs 2 ("tGhsName"; empty: tab 2 has none) and 3 ("tGhsname3"), the label over
    // the pending lines ("ghsname")
    QString partnerBox, partnerPanel, partnerPicker, partnerPickButton, pendingPartnerBox, queryPartnerBox;
    QString pendingPickButton, pendingPartnerLabel;
    QString partnerCaption;          // "供  货  商：" beside the entry box
    QString partnerFilterCaption;    // "供货商名称：" on tab 3, and on tab 2 unless:
    QString pendingFilterCaption;    // beside tab 2's partner box ("供货商信息：")
    QString noPartnerMsg;            // "请选择供货商！"
    // Partners chosen from a drop-down list rather than searched in the panel: the entry box
    // (partnerBox) is a list ending with partnerListAdd, which opens the partner editor; the
    // query tab gets a list (queryPartnerList, captioned queryPartnerListCaption) headed by
    // partnerListAll, whose choice binds as "partner": its code as a like pattern, "%" for
    // all. The query box then takes the key alone, captioned by view (queryKeyCaptions).
    bool partnerList = false;
    QString partnerListAdd, partnerListAll; // "添加新部门...", "所有部门"
    QString queryPartnerList, queryPartnerListCaption;
    QStringList queryKeyCaptions; // for 单据表, 汇总表, 明细表; empty: partnerFilterCaption
    bool partnerBeforeGoods = false; // goods are added only with a partner chosen
    bool lockPartnerWithLines = false; // the partner is fixed while the document has lines
    QString partnerLxr, partnerTele, partnerAddress; // columns printed under the partner
    std::function<QString()> defaultPartnerSn, defaultPartnerName; // proposed on opening

    // entry tab; object names of the number, the payable and the paid box
    QString numberName = QStringLiteral("jsn");
    QString payableName = QStringLiteral("yfje");
    QString paidName = QStringLiteral("tsfje");
    QString rangeFromName = QStringLiteral("tdate1"), rangeToName = QStringLiteral("tdate2");
    QString dateName = QStringLiteral("dateCg");
    QString dateCaption;             // "入库日期："
    QString addOldCaption;           // "老商品添加(F2)"
    QString addNewCaption;           // "新商品添加(F9)"; empty: no second entry button
    int addNewKey = 0;               // its key: F9, the sale's kit issue F3
    QString payableCaption, paidCaption;
    GridColumns lineColumns;         // over the kind's lines joined with jxc_goods
    // Computed line columns, over the line table's own columns ("ls_dj*ls_dzl as sj"): shown
    // in the line grid and printed on the voucher.
    QString lineExtraSelect;
    QString askSave;                 // question before the save
    QString askDeleteLine;           // question before 删除 of an entry line; empty: none asked
    QString noLinesMsg = QStringLiteral("单据中没有业务发生，不能保存！");

    // the dialogs
    LineDialogConfig line;
    AddGoodsConfig add;
    CheckDialogConfig check;
    bool auditDialog = true;         // 审核 of one pending document opens the audit dialog
    QString auditRightName = QStringLiteral("单据审核"); // in "您没有权限进行…！"

    // pending tab: pendingSql(name, name, name, key, key); amounts shown positive
    QString pendingSql;
    QStringList pendingParams{QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("name"), QStringLiteral("key"),
                              QStringLiteral("key")};
    QString pendingKeyBox = QStringLiteral("tchkKey");
    GridColumns pendingColumns;
    GridColumns pendingLineColumns;
    QString askAuditAll;
    // When set, the pending list gains the field "djzt": "待审核", or this text for a document
    // the flow refuses to audit now, whose row is drawn grey (the state red) with the refusal
    // as its tooltip.
    QString pendingRefusedText;

    // query tab
    // Each statement binds its parameters in the order its list names them: "d1", "d2"
    // (the range), "key" (the query box as a like pattern), "partner" (see partnerList),
    // "goods" and "rowPartner" (the goods and the partner code of the summary's row).
    QString docsSql, summarySql, summaryLedgerSql, detailSql;
    QStringList docsParams{QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("key"), QStringLiteral("key"),
                           QStringLiteral("key")};
    QStringList summaryParams = docsParams;
    QStringList summaryLedgerParams{QStringLiteral("goods"), QStringLiteral("key"), QStringLiteral("key"),
                                    QStringLiteral("key"), QStringLiteral("d1"), QStringLiteral("d2")};
    QStringList detailParams{QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("d1"),
                             QStringLiteral("d2")};
    GridColumns docsColumns, docsLedgerColumns, summaryColumns, detailColumns;
    QString askUnauditAll;
    QString unauditOnlyInDocs;
    QString docsTitle;               // bTitle of the documents list print
    // When set, bTitle is the query tab's partner box (this text when it is empty) + docsTitle.
    QString docsTitleAllPartners;

    // printing
    VoucherKind voucher = VoucherKind::PurchaseReceipt;
    QString dateVariable = QStringLiteral("jhDate");
    QString partnerVariablePrefix;   // "ghs": ghsName, ghsLxr, ghsTele, ghsAddress
    // The condition a stored document's line must meet to be printed ("a.ls_dzl>0").
    QString storedVoucherFilter;
    ListLayoutSpec pendingList, docsList, summaryList, detailList;

    // Takes what the kind's terms say: the caption, the audit's right and dialog, the partner's
    // refusal and proposal, the captions of date and money, the line dialog's price and stock
    // test, the add-goods window's stock test and offer.
    void useTerms(const EntryTerms &t);
};

} // namespace jxc
