#pragma once

#include "docflow/document_flow.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace jxc::cli {

// The nine stock document kinds as the command line reaches them: the flow of each (the one
// its window drives) with what the window adds around it: the line dialog's default price,
// its refusals, the captions its grids show and the right names its messages use.
struct CliDocKind {
    QString code;              // the window's code: "cgjh"
    QString caption;           // the window's caption: "采购入库"
    QString auditRightName;    // in "您没有权限进行…！" before an audit or withdrawal
    QString noPartnerMsg;      // "请选择供货商！"
    QString partnerCaption;    // "供货商名称"
    QString dateCaption;       // "入库日期"
    QString qtyCaption;        // "数量"
    QString amountCaption;     // "总金额"
    QString payableCaption;    // "应付金额"
    QString paidCaption;       // "实付金额"
    QString overStockMsg;      // the line dialog's refusal of more than the stock; empty: none
    QString zeroStockMsg;      // the add-goods window's refusal of goods out of stock; empty: none
    bool auditDialog = false;  // a single audit may take paid amount, mode and note
    // The line dialog takes a price only when this says so (unset: always).
    std::function<bool()> priceEditable;
    // Goods offered only when found on earlier documents of this kind (and of the partner,
    // when perPartner says so) while restrict says so; empty lineTable: every goods.
    DocKind offeredFrom;
    std::function<bool()> restrict, perPartner;
    std::function<std::unique_ptr<DocumentFlow>()> make;
    // The line dialog's unit price for a new line of that goods; empty for counted lines.
    std::function<double(const QString &goods)> defaultPrice;
    // The partner the window proposes on opening ("" when none).
    std::function<QString()> defaultPartner;
};

const std::vector<CliDocKind> &docKinds();
const CliDocKind *findDocKind(const QString &code);
// The kind whose numbers start with the number's prefix.
const CliDocKind *kindOfNumber(const QString &number);
QStringList docKindCodes();

} // namespace jxc::cli
