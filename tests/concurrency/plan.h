#pragma once

#include <QString>
#include <vector>

namespace jxc::test {

// The work the concurrent workstations share: receipts and sales of the same ten goods
// and ten partners, dated out of order so that every audit re-runs rows of the others.
// Eight documents in a row go to one partner: the workers run into each other on it.
// Every document is saved and audited; half are withdrawn again and half of those
// audited once more; one in five is followed by a money entry for its partner.
constexpr int kDocuments = 500;
constexpr int kWorkers = 4;
constexpr int kGoods = 10;
constexpr double kOpeningStock = 100; // of each goods, before everything else

inline QString goodsCode(int g)
{
    return QStringLiteral("2000%1").arg(g + 1, 4, 10, QLatin1Char('0'));
}

inline QString partnerCode(int p) // a supplier and a customer of that code
{
    return QString::number(200001 + p);
}

struct PlannedLine {
    QString goods;
    double qty;
    double price;
};

struct PlannedDocument {
    int index = 0;
    bool sale = false; // else a purchase receipt
    QString partner;
    QString date;
    std::vector<PlannedLine> lines;
    bool withdrawn = false;
    bool auditedAgain = false;
    double entry = 0; // a collection from the customer or a payment to the supplier afterwards
    bool auditedAtEnd() const { return !withdrawn || auditedAgain; }
    QString note() const { return QStringLiteral("并发%1").arg(index); }
};

inline PlannedDocument planned(int k)
{
    PlannedDocument d;
    d.index = k;
    d.sale = k % 2 == 1;
    d.partner = partnerCode(k / 8 % 10);
    // Later documents mostly later, every fifth one back-dated by two days: a stale balance
    // carried forward stays visible, and the back-dated ones re-run what the others wrote.
    d.date = QStringLiteral("2026-01-%1").arg(3 + k * 28 / kDocuments - (k % 5 == 4 ? 2 : 0), 2, 10, QLatin1Char('0'));
    const double qty = d.sale ? 1 : 2;
    const double price = d.sale ? 15 : 10;
    d.lines = {{goodsCode(k % kGoods), qty, price}, {goodsCode((k + 3) % kGoods), qty, price}};
    d.withdrawn = k % 4 < 2;
    d.auditedAgain = k % 8 < 2;
    d.entry = k % 10 >= 8 ? 10 : 0;
    return d;
}

// The master data four workstations add at once: each its goods (automatic codes of one
// class; the first ten with the same ten barcodes typed at every desk), customers and
// suppliers with an opening amount, and receivable and payable entries of the shared partners.
constexpr int kMastersEach = 20;
constexpr int kSharedBarcodes = 10;
constexpr double kOpeningAmount = 5;
constexpr double kEntryAmount = 2;
constexpr const char *kMasterClass = "并发类别";

inline QString sharedBarcode(int i)
{
    return QStringLiteral("69012345%1").arg(i, 5, 10, QLatin1Char('0'));
}

inline QString masterGoodsName(int worker, int i)
{
    return QStringLiteral("并发商品%1-%2").arg(worker).arg(i);
}

} // namespace jxc::test
