/*
 * Generates a year of sample receivable, collection, payable and payment entries by calling
 * AccountEntries::add for each one. It goes month by month, customers before suppliers, all inside
 * one transaction. Each month draws a fixed number of entries per side, alternating an amount owed
 * with a part payment of the partner's current balance. The payments therefore follow from the
 * amounts added before them. All random choices come from the caller's engine.
 */
#include "admin/sample_accounts.h"

#include "accounts/account_entries.h"
#include "db/datamodule.h"
#include "db/number_text.h"

#include <algorithm>

namespace jxc {

namespace {

class AccountsGenerator
{
public:
    AccountsGenerator(std::mt19937 &rng)
        : m_rng(rng)
    {
    }

    int run(const QDate &lastDay, const QStringList &suppliers, const QStringList &customers)
    {
        // 364 days back gives a year of 365 days, counting both ends.
        const QDate first = lastDay.addDays(-364);
        Transaction tx(F_DataModule->ADOConn);
        for (QDate month(first.year(), first.month(), 1); month <= lastDay; month = month.addMonths(1)) {
            side(month, first, lastDay, customers, EntryKind::Receivable, EntryKind::Collection);
            side(month, first, lastDay, suppliers, EntryKind::Payable, EntryKind::Payment);
        }
        tx.commit();
        return m_made;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    // A day of the month within the sample year; now and then entered late, dated back.
    QDate dayIn(const QDate &month, const QDate &first, const QDate &lastDay)
    {
        QDate d = month.addDays(pick(0, month.daysInMonth() - 1));
        if (pick(1, 100) <= 15)
            d = d.addDays(-pick(1, 20));
        // Clamping pulls days of the first month that fall before `first`, and days of the last
        // month after lastDay, onto those ends.
        return std::clamp(d, first, lastDay);
    }

    void side(const QDate &month, const QDate &first, const QDate &lastDay, const QStringList &partners, EntryKind owed,
              EntryKind paid)
    {
        if (partners.isEmpty())
            return;
        // With 12 customers that is 4 entries a month: owed at i = 0 and 2, payments at i = 1 and
        // 3; fewer than 6 partners still get 2.
        const int entries = std::max(2, int(partners.size()) / 3);
        for (int i = 0; i < entries; ++i) {
            const QString partner = partners[pick(0, int(partners.size()) - 1)];
            const QString date = dayIn(month, first, lastDay).toString(QStringLiteral("yyyy-MM-dd"));
            if (i % 2 == 0) {
                save(owed, partner, date, pick(100, 3000), QStringLiteral("补记"));
                continue;
            }
            // A part of what is owed is settled; nothing when nothing is owed.
            const double balance = AccountEntries(paid).partnerBalance(partner);
            if (balance <= 0)
                continue;
            // A balance of 1000 with a pick of 35 pays 350.00.
            save(paid, partner, date, roundDecimal(balance * pick(20, 80) / 100.0, 2, RoundMode::HalfAwayFromZero),
                 QString());
        }
    }

    void save(EntryKind kind, const QString &partner, const QString &date, double amount, const QString &note)
    {
        const MasterResult r = AccountEntries(kind).add({partner, date, amount, note});
        // A refused entry becomes an SqlError, so run leaves before tx.commit().
        if (!r.ok)
            throw SqlError(r.message);
        ++m_made;
    }

    std::mt19937 &m_rng;
    int m_made = 0;
};

} // namespace

int addSampleAccounts(const QDate &lastDay, const QStringList &suppliers, const QStringList &customers, std::mt19937 &rng)
{
    return AccountsGenerator(rng).run(lastDay, suppliers, customers);
}

} // namespace jxc
