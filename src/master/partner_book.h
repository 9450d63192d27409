#pragma once

#include "master/master_result.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace jxc {

// Everything in which suppliers and customers differ.
struct PartnerKind {
    QString type;          // k_type of the money ledger: "ghs" / "kh"
    QString table;         // "jxc_ghsxx" / "jxc_khxx"
    QString prefix;        // column prefix: "ghs" / "kh" (ghs_sn, ghs_name, ...)
    QString typeCol;       // "gt_name" / "kt_name"
    QString shownBalance;  // balance the dialogs show: "ghs_lwje2" (a copy) / "kh_lwje"
    QString balanceCopy;   // "ghs_lwje2", refreshed when the window opens; "" for customers
    QString numberPrefix;  // opening row: "YF" / "YS" (number prefix and k_djlx)
    QString openingNote;   // "期初应付金额" / "期初应收金额"
    int noteLimit = 0;     // 64 for suppliers, 0 = kept whole
    QString builtInCode;   // "100001"
    QStringList ledgerFlags;           // stock-ledger kinds whose ghs_sn/ghs_name name this partner
    QVector<QStringList> pendingHeads; // {table, partner column}: documents naming the partner

    // texts
    QString nameRequired, exists, hasBusiness, builtIn, pendingDocuments, deleteQuestion;
    QString balanceNotZero; // a balance or opening amount that is not zero keeps the partner
    QString listCaption, addCaption, modifyCaption, searchCaption, reportTitle;
    QString nameCaption, defaultCaption, hintLine, amountCaption, amountHint;

    static PartnerKind supplier();
    static PartnerKind customer();
};

struct PartnerInput {
    QString code; // modify: the partner's code
    QString name, contact, tele, address, note;
    double amount = 0; // opening payable / receivable
    bool isDefault = false;
    bool forbidden = false;
    QString typeName, zoneName;
};

struct PartnerRecord : PartnerInput {
    qint64 id = 0;
    QString jm;
    double balance = 0; // the current balance (ghs_lwje / kh_lwje)
};

// Suppliers and customers: one book, two configurations.
class PartnerBook
{
public:
    explicit PartnerBook(PartnerKind kind);
    static PartnerBook suppliers();
    static PartnerBook customers();

    const PartnerKind &kind() const { return m_kind; }
    QString column(const QString &suffix) const { return m_kind.prefix + u'_' + suffix; } // "ghs_" + "sn"

    QString listSql() const;          // the window's list, forbidden partners included
    void refreshShownBalance() const; // on opening the window: ghs_lwje2 := ghs_lwje
    QString searchKey(const QString &typed) const;
    QStringList searchColumns() const; // columns the quick search looks in

    std::optional<PartnerRecord> find(const QString &code) const;
    // Opening amount may change while the ledger holds nothing but the opening row.
    bool openingAmountEditable(const QString &code) const;

    MasterResult add(const PartnerInput &in) const; // value: the new code
    MasterResult modify(const PartnerInput &in) const;
    MasterResult checkDelete(const QString &code) const; // refusal, or the question to ask
    MasterResult remove(const QString &code) const;
    void setForbidden(const QString &code, bool forbidden) const;

private:
    QString storedName(const QString &typed) const;
    QString storedNote(const QString &typed) const;
    void writeOpeningRow(const QString &code, double amount) const;
    // Inside add's transaction, under the code's numbering lock: the row, its opening row
    // and balances; value: the code drawn.
    MasterResult insertPartner(const PartnerInput &in, const QString &name) const;
    void refreshShownBalanceOf(const QString &code) const;

    PartnerKind m_kind;
};

} // namespace jxc
