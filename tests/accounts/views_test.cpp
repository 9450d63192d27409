#include "accounts_fixture.h"

#include "accounts/account_views.h"
#include "db/datamodule.h"
#include "ui/background_query.h"

using namespace jxc;

namespace {

// Customers with back-dated rows around the range 2026-03-01 .. 2026-03-31:
// 甲: opening 100 (01-01), +50 (02-10), −30 (03-05), then +20 entered last but dated 01-20;
// 乙: opening 0 (01-01), +40 (03-10); 丙: opening 70 entered in the range (03-02);
// 丁: opening 25 (01-01) and nothing in the range; 戊: a row after the range only.
class Views : public test::AccountsFixture
{
protected:
    void SetUp() override
    {
        AccountsFixture::SetUp();
        a = customer(QStringLiteral("甲"), 100);
        enter(EntryKind::Receivable, a, QStringLiteral("2026-02-10"), 50);
        enter(EntryKind::Collection, a, QStringLiteral("2026-03-05"), 30, QStringLiteral("现金"));
        enter(EntryKind::Receivable, a, QStringLiteral("2026-01-20"), 20);
        b = customer(QStringLiteral("乙"));
        enter(EntryKind::Receivable, b, QStringLiteral("2026-03-10"), 40);
        c = customer(QStringLiteral("丙"), 70, QStringLiteral("2026-03-02"));
        d = customer(QStringLiteral("丁"), 25);
        e = customer(QStringLiteral("戊"), 0, QStringLiteral("2026-04-02"));
        enter(EntryKind::Receivable, e, QStringLiteral("2026-04-03"), 9);
        // A supplier with the same code as 甲 stays out of the customers' views.
        s = supplier(QStringLiteral("宏达五金"), 500);
    }

    static QString lines(const Recordset &rs, const QStringList &fields)
    {
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList cells;
            for (const QString &f : fields)
                cells << rs.cellText(r, rs.fieldIndex(f));
            out << cells.join(u'|');
        }
        return out.join(u'\n');
    }

    const LedgerViews customers{LedgerViewSpec::customers()};
    QString a, b, c, d, e, s;
    const QString from = QStringLiteral("2026-03-01");
    const QString to = QStringLiteral("2026-03-31");
};

// Each customer with rows before the range opens with its balance at the end of the day
// before (甲: 100 + 20 + 50, though the 20 row has the greatest id), then its rows of the range.
TEST_F(Views, DetailOpensWithTheBalanceBeforeTheRange)
{
    ASSERT_EQ(a, QStringLiteral("100002"));
    const QStringList fields{QStringLiteral("k_ghskh"), QStringLiteral("kh_name"), QStringLiteral("k_rq"),
                             QStringLiteral("k_djtxt"), QStringLiteral("k_fkfs"), QStringLiteral("k_qcje"),
                             QStringLiteral("k_yfje"), QStringLiteral("k_sfje"), QStringLiteral("k_ljje"),
                             QStringLiteral("k_note")};
    EXPECT_EQ(lines(customers.detail(from, to, QString()), fields),
              QStringLiteral("100002|甲|2026-03-01|期初应收|期初应收|170|0|0|170|\n"
                             "100002|甲|2026-03-05|收款||0|0|30|140|现金\n"
                             "100003|乙|2026-03-01|期初应收|期初应收|0|0|0|0|\n"
                             "100003|乙|2026-03-10|增加应收款|应收款|0|40|0|40|\n"
                             "100004|丙|2026-03-02|期初金额||70|0|0|70|期初应收金额\n"
                             "100005|丁|2026-03-01|期初应收|期初应收|25|0|0|25|"));
    // One customer.
    EXPECT_EQ(lines(customers.detail(from, to, a), {QStringLiteral("k_djtxt"), QStringLiteral("k_ljje")}),
              QStringLiteral("期初应收|170\n收款|140"));
    // A range starting on a day with rows: they follow the opening line, whatever their id.
    EXPECT_EQ(lines(customers.detail(QStringLiteral("2026-03-05"), to, a),
                    {QStringLiteral("k_rq"), QStringLiteral("k_djtxt"), QStringLiteral("k_ljje")}),
              QStringLiteral("2026-03-05|期初应收|170\n2026-03-05|收款|140"));
}

// One line per customer with rows in the range or a balance brought into it; the closing
// balance includes what was brought in.
TEST_F(Views, SummaryClosesWithTheOpeningBalance)
{
    const QStringList fields{QStringLiteral("k_ghskh"), QStringLiteral("kh_name"), QStringLiteral("qcje"),
                             QStringLiteral("yfje"), QStringLiteral("sfje"), QStringLiteral("wfje")};
    EXPECT_EQ(lines(customers.summary(from, to, QString()), fields),
              QStringLiteral("100002|甲|170|0|30|140\n"
                             "100003|乙|0|40|0|40\n"
                             "100004|丙|70|0|0|70\n"
                             "100005|丁|25|0|0|25"));
    EXPECT_EQ(lines(customers.summary(from, to, c), fields), QStringLiteral("100004|丙|70|0|0|70"));
    // The closing balance is the balance of the last row of the range.
    EXPECT_EQ(lines(customers.summary(QStringLiteral("2010-01-01"), QStringLiteral("2026-12-31"), QString()), fields),
              QStringLiteral("100002|甲|100|70|30|140\n"
                             "100003|乙|0|40|0|40\n"
                             "100004|丙|70|0|0|70\n"
                             "100005|丁|25|0|0|25\n"
                             "100006|戊|0|9|0|9"));
}

// The window reads the detail a few lines at a time; its footer comes from one statement
// of the engine over every line of the range (worked by hand from the lines above: the
// openings 170 + 0 + 70 + 25, owed 40, paid 30).
TEST_F(Views, DetailTotalsComeFromTheEngine)
{
    const BoundSql b = customers.detailSql(from, to, QString());
    const Recordset t = F_DataModule->ADOConn.query(
        BackgroundQuery::totalsStatement(b.sql, {QStringLiteral("k_qcje"), QStringLiteral("k_yfje"), QStringLiteral("k_sfje")}),
        b.params);
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.cellText(0, 0) + u'|' + t.cellText(0, 1) + u'|' + t.cellText(0, 2) + u'|' + t.cellText(0, 3),
              QStringLiteral("6|265|40|30"));
}

TEST_F(Views, SuppliersAreTheOtherSide)
{
    const LedgerViews suppliers(LedgerViewSpec::suppliers());
    enter(EntryKind::Payment, s, QStringLiteral("2026-03-03"), 120);
    EXPECT_EQ(lines(suppliers.detail(from, to, QString()),
                    {QStringLiteral("ghs_name"), QStringLiteral("k_djtxt"), QStringLiteral("k_qcje"), QStringLiteral("k_ljje")}),
              QStringLiteral("宏达五金|期初应付|500|500\n宏达五金|付款|0|380"));
    EXPECT_EQ(lines(suppliers.summary(from, to, s), {QStringLiteral("ghs_name"), QStringLiteral("qcje"),
                                                     QStringLiteral("sfje"), QStringLiteral("wfje")}),
              QStringLiteral("宏达五金|500|120|380"));
}

} // namespace
