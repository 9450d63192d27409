#include "accounts_fixture.h"

#include "admin/sample_accounts.h"
#include "common/books_check.h"

using namespace jxc;

namespace {

class SampleAccounts : public test::AccountsFixture
{
};

// A year of entries of the four kinds for two customers and two suppliers: some dated back
// behind rows entered before them, every balance right afterwards.
TEST_F(SampleAccounts, FourKindsSomeBackDatedBalancesRight)
{
    const QStringList customers{customer(QStringLiteral("东方商场"), 3000, QStringLiteral("2025-07-01")),
                                customer(QStringLiteral("新华书店"), 0, QStringLiteral("2025-07-01"))};
    const QStringList suppliers{supplier(QStringLiteral("宏达五金"), 2000, QStringLiteral("2025-07-01")),
                                supplier(QStringLiteral("华强电子"), 0, QStringLiteral("2025-07-01"))};
    std::mt19937 rng(7);
    const int made = addSampleAccounts(QDate(2026, 6, 30), suppliers, customers, rng);
    EXPECT_GT(made, 30);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_djtxt<>'期初金额'")), made);
    for (const char *kind : {"YS", "SK", "YF", "FK"})
        EXPECT_GT(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_djlx=? and k_djtxt<>'期初金额'"), {QLatin1String(kind)}), 3)
            << kind;
    EXPECT_GE(value(QStringLiteral("select min(k_rq) from jxc_ysyfk")), QStringLiteral("2025-07-01"));
    EXPECT_LE(value(QStringLiteral("select max(k_rq) from jxc_ysyfk")), QStringLiteral("2026-06-30"));
    // Entered after a row of the same partner dated later.
    EXPECT_GT(count(QStringLiteral("jxc_ysyfk a"), QStringLiteral("exists (select 1 from jxc_ysyfk b where b.k_ghskh=a.k_ghskh and "
                                                                  "b.k_type=a.k_type and b.id<a.id and b.k_rq>a.k_rq)")),
              0);
    // Collections and payments take part of what is owed: positive amounts only.
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_sfje<0 or k_yfje<0")), 0);
    EXPECT_TRUE(books::checkBooks().clean());
}

} // namespace
