#pragma once

#include "../master/master_fixture.h"

#include "accounts/account_entries.h"
#include "master/partner_book.h"

namespace jxc::test {

// Fresh books with partners whose opening rows carry the dates the test gives them.
class AccountsFixture : public MasterFixture
{
protected:
    // A customer or supplier added with an opening amount, its opening row dated `date`.
    static QString partner(const PartnerBook &book, const QString &name, double opening, const QString &date)
    {
        PartnerInput in;
        in.name = name;
        in.amount = opening;
        const MasterResult r = book.add(in);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        execSql(QStringLiteral("update jxc_ysyfk set k_rq=? where k_ghskh=? and k_type=?"), {date, r.value, book.kind().type});
        return r.value;
    }
    static QString customer(const QString &name, double opening = 0, const QString &date = QStringLiteral("2026-01-01"))
    {
        return partner(PartnerBook::customers(), name, opening, date);
    }
    static QString supplier(const QString &name, double opening = 0, const QString &date = QStringLiteral("2026-01-01"))
    {
        return partner(PartnerBook::suppliers(), name, opening, date);
    }
    // Saves an entry; the new row's id.
    static qint64 enter(EntryKind kind, const QString &code, const QString &date, double amount, const QString &note = {})
    {
        const MasterResult r = AccountEntries(kind).add({code, date, amount, note});
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return r.value.toLongLong();
    }
    // The partner's rows in ledger order: date, amount owed, amount paid, balance.
    static QString ledgerOf(const QString &type, const QString &code)
    {
        return rowsText(QStringLiteral("select k_rq,k_djtxt,k_qcje+k_yfje,k_sfje,k_ljje from jxc_ysyfk where k_type='%1' and "
                                       "k_ghskh='%2' order by k_rq,id")
                            .arg(type, code));
    }
};

} // namespace jxc::test
