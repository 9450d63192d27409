#pragma once

#include "docflow/document_flow.h"
#include "docflow/entry_terms.h"

namespace jxc {

// 商品销售 (XS): goods leave stock at the running average, the line's profit is fixed at
// posting, and the amount due goes to the customer's receivables.
class Sale : public DocumentFlow
{
public:
    Sale();
    static DocKind describe();
    static EntryTerms terms();
    // The default unit price of a sale or customer-return line: the preset sale price, or
    // for a new line with cs_xsdj "1" the goods' last sale price when there is one.
    static double defaultPrice(const QString &goods, bool newLine);

    // Replaces the lines of the document by the components of a kit, `count` kits at their
    // preset prices; returns the note "…：【数量：…】 配料出库。".
    QString issueKit(const QString &number, const QString &kitSn, const QString &count) const;
    // Components short of stock for `count` kits ("" when none).
    static QString kitShortage(const QString &kitSn, const QString &count);
};

// 顾客退货 (XT): goods taken back from a customer return to stock; the head money and the
// ledger rows are stored negative, the profit reversed, and the receivable falls by the
// part not refunded.
class CustomerReturn : public DocumentFlow
{
public:
    CustomerReturn();
    static DocKind describe();
    static EntryTerms terms();
};

} // namespace jxc
