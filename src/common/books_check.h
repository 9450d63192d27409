#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

namespace jxc::books {

// One stored ledger figure that differs from what the ledger rules give, or (with a
// problem text) a ledger row that does not fit the documents.
struct Difference {
    QString table;   // jxc_goodslist, jxc_goods, jxc_ysyfk, jxc_ghsxx, jxc_khxx or a document head
    QString key;     // row id for ledger rows, goods or partner code for records, document number
    QString column;
    QVariant stored; // null when the column is null
    double expected = 0;
    QString problem; // set for what is no figure: "库存台帐行属于不存在的单据 …"
    bool operator==(const Difference &o) const
    {
        return table == o.table && key == o.key && column == o.column && problem == o.problem;
    }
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

// The engine's own check of the file: every page readable and every table and index sound.
// Empty when the file is sound, else what the engine found.
QStringList checkEngine();

// The ledgers against the documents: every audited document's lines have exactly their
// stock rows and the document its one money row; no ledger row belongs to a missing or a
// pending document. A number that two heads of one kind carry (books made before numbers
// were unique) is listed with the ledger rows of that number, which belong to neither for
// sure. Reads only.
CheckResult checkDocuments();

// What repairDocuments did: rows of missing or pending documents deleted (their goods and
// partners re-run), and what follows from no document and is left for the operator (rows
// of a number two heads share among them: never deleted).
struct DocumentRepair {
    QVector<Difference> repaired;
    QVector<Difference> left;
};
DocumentRepair repairDocuments();

// Re-runs every goods' stock ledger and every partner's receivable/payable ledger from the
// first row, as reCalcKc and reCalcLjje would, and compares with what is stored: the
// running columns of each row and the figures of the goods and partner records. A goods
// without ledger rows should show a stock of 0, a partner without rows a balance of 0.
// Reads only.
CheckResult checkBooks();

// checkDocuments and checkBooks from one snapshot of the books (on a server one
// repeatable-read transaction, on a file one read transaction): what other workstations or
// programs commit while it reads never shows as a difference.
CheckResult checkAll();

// Test seam: runs between the reads of a check ("documents" when the documents are read,
// "goods records" when the goods records are); empty to turn it off.
void setPhaseHook(std::function<void(const QString &phase)> hook);

// Rewrites everything checkBooks finds through reCalcKc's and reCalcLjje's own routines,
// in one transaction. Returns the differences it put right.
CheckResult repairBooks();

// "table<TAB>key<TAB>column<TAB>stored<TAB>expected", numbers as number text, null as "null";
// for a problem "table<TAB>key<TAB>problem".
QString differenceLine(const Difference &d);

} // namespace jxc::books
