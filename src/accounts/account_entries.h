#pragma once

#include "db/recordset.h"
#include "master/master_result.h"
#include "master/partner_book.h"

#include <QString>
#include <functional>
#include <optional>

namespace jxc {

// The four kinds of money entries kept in jxc_ysyfk by hand.
enum class EntryKind { Receivable, Collection, Payable, Payment };

// Everything in which the four entry windows differ.
struct EntryKindSpec {
    EntryKind kind = EntryKind::Receivable;
    PartnerKind partner;    // customers ("kh") or suppliers ("ghs")
    QString windowName;     // "TF_Yskdj"
    QString caption;        // "应收款登记"
    int right = 0;          // position in the role's wlzk rights
    QString prefix;         // number prefix and k_djlx: "YS", "SK", "YF", "FK"
    QString kindText;       // k_djtxt: "增加应收款", "收款", ...
    bool paid = false;      // the amount goes to k_sfje (collection, payment), else k_yfje
    QString fkfs;           // k_fkfs: "应收款", "应付款" or empty
    QString zeroAmount;     // "应收款不能为0！"
    QString addCaption;     // dialog captions: "增加应收款" / "修改应收款"
    QString modifyCaption;
    QString amountLabel;    // the dialog's amount label: "应收金额：" ...
    QString balanceLabel;   // the partner's balance in the dialog: "应收金额：" / "应付金额："
    QString groupCaption;   // "客户信息" / "供货商信息"
    QString partnerCaption; // list column: "客户名称" / "供货商名称"
    QString amountCaption;  // list column: "应收金额", "收款金额", ...
    QString fkfsCaption;    // list column "收款方式" / "付款方式"; empty: no such column
    QString noPartner;      // "请选择客户！"
    QString deleteQuestion; // "您确定要删除该应收款信息吗！"
    QString reportTitle;    // "应收款登记表"
    QString reportName;     // base name of the list print: "yskdj"
    QStringList pickerFilter; // partner fields the picker's typed text looks in

    QString amountColumn() const { return paid ? QStringLiteral("k_sfje") : QStringLiteral("k_yfje"); }
    static const EntryKindSpec &of(EntryKind kind);
};

// What the dialog hands over.
struct EntryInput {
    QString partner; // partner code
    QString date;    // "yyyy-MM-dd"
    double amount = 0;
    QString note;
};

// One entry as stored.
struct EntryRecord {
    qint64 id = 0;
    QString number;
    QString partner;
    QString partnerName;
    QString date;
    double amount = 0;
    QString note;
};

// Receivable, collection, payable and payment entries: one book, four configurations. Every
// change is one transaction with the re-run of the partner's balances, which waits for other
// workstations re-running the same partner and starts again when it loses a race with one.
class AccountEntries
{
public:
    explicit AccountEntries(EntryKind kind);

    const EntryKindSpec &kind() const { return *m_kind; }

    // The window's list: this kind's entries dated from..to, of one partner or (empty) all,
    // newest first. Opening and carried rows (期初金额) share the numbers of the receivable
    // and payable entries but are none: they stay out.
    BoundSql listSql(const QString &from, const QString &to, const QString &partner) const;
    Recordset list(const QString &from, const QString &to, const QString &partner) const;

    // The number the next entry would get now, for the dialog to show; nothing is reserved:
    // add draws it again under the numbering lock, in its own transaction.
    QString shownNumber() const;
    // The partner's balance now: its last row by date, then id.
    double partnerBalance(const QString &partner) const;
    QString partnerName(const QString &partner) const;
    // An entry of this kind; none for another row (an opening row among them).
    std::optional<EntryRecord> find(qint64 id) const;

    MasterResult add(const EntryInput &in) const;            // value: the new row's id
    MasterResult modify(qint64 id, const EntryInput &in) const; // keeps number and partner
    MasterResult remove(qint64 id) const;

    static const QString kNotAnEntry;
    static const QString kBadDate;

private:
    MasterResult check(const EntryInput &in) const;
    QString numbersKey() const;
    QString drawNumber() const; // inside add's transaction
    // The entry to change, found again once its partner's balances are this transaction's
    // alone; refused when it is none or lies in a settled year.
    MasterResult takeEntry(qint64 id, const QString &action, EntryRecord *entry) const;
    // Runs `change` on the entry taken so, as one unit that starts again after a lost race;
    // it is kept only when `change` says done.
    MasterResult changeEntry(qint64 id, const QString &action,
                             const std::function<MasterResult(const EntryRecord &)> &change) const;

    const EntryKindSpec *m_kind;
};

} // namespace jxc
