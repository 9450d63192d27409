#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace jxc::books {

// One stored ledger figure that differs from what the ledger rules give.
struct Difference {
    QString table;   // jxc_goodslist, jxc_goods, jxc_ysyfk, jxc_ghsxx or jxc_khxx
    QString key;     // row id for ledger rows, goods or partner code for records
    QString column;
    QVariant stored; // null when the column is null
    double expected = 0;
};

struct Partner {
    QString type; // "ghs" or "kh" (or what the ledger rows carry)
    QString code;
    bool operator==(const Partner &o) const = default;
};

struct CheckResult {
    QVector<Difference> differences;
    QStringList goods;         // goods whose ledger or record differs
    QVector<Partner> partners; // partners whose ledger or record differs
    bool clean() const { return differences.isEmpty(); }
};

// Re-runs every goods' stock ledger and every partner's receivable/payable ledger from the
// first row, as reCalcKc and reCalcLjje would, and compares with what is stored: the
// running columns of each row and the figures of the goods and partner records. Goods
// without ledger rows are left alone (their stock may have been carried over a settlement);
// a partner without rows should show a balance of 0. Reads only.
CheckResult checkBooks();

// Rewrites everything checkBooks finds through reCalcKc's and reCalcLjje's own routines,
// in one transaction. Returns the differences it put right.
CheckResult repairBooks();

// "table<TAB>key<TAB>column<TAB>stored<TAB>expected", numbers as number text, null as "null".
QString differenceLine(const Difference &d);

} // namespace jxc::books
