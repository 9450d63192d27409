#pragma once

#include <QString>
#include <functional>

namespace jxc {

// A living sample account set for new users and benchmarks: classes, goods, suppliers,
// customers and a year of purchase receipts, sales, returns, production and department
// documents and stock-takings (some back-dated), all made through
// the real save and audit operations on the open books.
struct SampleBooksOptions {
    enum class Size { Small, Large };
    Size size = Size::Small;
    quint32 seed = 20261213;
    QString lastDay; // yyyy-MM-dd; today when empty
};

struct SampleBooksReport {
    int classes = 0;
    int goods = 0;
    int suppliers = 0;
    int customers = 0;
    int receipts = 0;
    int sales = 0;
    int returns = 0; // to suppliers and from customers
    int stockDocuments = 0; // production, department and stock-taking documents
    qint64 ledgerRows = 0;
};

SampleBooksReport makeSampleBooks(const SampleBooksOptions &options,
                                  const std::function<void(const QString &)> &progress = {});

} // namespace jxc
