#pragma once

#include "docflow/doc_kind.h"

#include <QString>
#include <functional>

namespace jxc {

// Goods a document may take: only those found on earlier documents of a kind (and of the
// document's partner, when perPartner says so) while restrict says so; with no kind named,
// every goods.
struct GoodsOffer {
    DocKind from; // its lineTable and headTable are searched; empty lineTable: no restriction
    std::function<bool()> restrict, perPartner;

    // Whether the offer is narrowed now.
    bool narrowed() const { return !from.lineTable.isEmpty() && (!restrict || restrict()); }
    bool byPartner() const { return perPartner && perPartner(); }
    bool offers(const QString &goods, const QString &partner) const;
};

// How a document of a kind is entered, whoever enters it (its window or the command line):
// the words its fields go by, what it refuses and what it proposes.
struct EntryTerms {
    QString caption;          // "采购入库"
    QString auditRightName;   // in "您没有权限进行…！" before an audit or withdrawal
    bool auditDialog = false; // a single audit may take paid amount, mode and note
    QString noPartnerMsg;     // "请选择供货商！"; empty: the kind has no partner

    // Captions of the fields (a window puts "：" after those beside a box).
    QString partnerCaption;   // "供货商名称"
    QString dateCaption;      // "入库日期"
    QString qtyCaption;       // "数量"
    QString amountCaption;    // "总金额"
    QString payableCaption;   // "应付金额"; empty: none
    QString paidCaption;      // "实付金额"; empty: none

    QString overStockMsg;     // refusal of a line quantity above the stock; empty: no test
    QString zeroStockMsg;     // refusal of goods out of stock; empty: no test
    std::function<bool()> priceEditable; // a line takes a typed price; unset: always
    GoodsOffer offer;
    // The unit price of a goods on a line (newLine: a line being added, not changed); unset
    // for counted lines.
    std::function<double(const QString &goods, bool newLine)> defaultPrice;
    std::function<QString()> defaultPartner; // proposed on opening; unset: none
};

// The terms of a kind traded with a supplier or customer for money: the side's name and
// what is owed go by the captions given, lines by 数量 and 总金额; a single audit opens the
// audit dialog, under the right 单据审核.
EntryTerms tradeTerms(const QString &caption, const QString &noPartnerMsg, const QString &partnerCaption, const QString &dateCaption,
                      const QString &payableCaption, const QString &paidCaption,
                      std::function<double(const QString &goods, bool newLine)> defaultPrice, std::function<QString()> defaultPartner);

// The first department, as the department lists show them ("" when none).
QString firstDepartment();

// The terms of a kind booked on a department that owes nothing: production and department
// documents. The audit right is named after the caption.
EntryTerms departmentTerms(const QString &caption, const QString &noPartnerMsg, const QString &partnerCaption,
                           const QString &qtyCaption, const QString &amountCaption);

} // namespace jxc
