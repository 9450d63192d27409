// After a year-end settlement nothing is booked in the settled year again: every document
// kind refuses to save or audit a document dated in it, and so do the receivable and payable
// entries; a date after it goes through.
#include "../docflow/doc_fixture.h"
#include "../docflow/doc_kinds.h"

#include "accounts/account_entries.h"
#include "admin/year_end.h"
#include "common/settled_years.h"
#include "db/sql_error.h"

namespace jxc::test {
namespace {

// The life cycle's books (seedStock: 20 at 3 from a receipt of 2024-03-01), 2024 then settled.
class SettledYear : public DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        seedStock();
        const admin::AdminOutcome settled = admin::settleYear(2024, {}, QStringLiteral("2025-01-05"));
        ASSERT_TRUE(settled.ok()) << settled.error.toStdString();
    }

    static QString saveOn(const DocumentFlow &flow, const KindEntry &entry, const QString &date)
    {
        const QString n = flow.newNumber(date);
        flow.putLine(LineTarget::NewLine, n, 0, QStringLiteral("10010001"), {5, 2, 1});
        flow.save({n, QString::fromLatin1(entry.partner), date, QStringLiteral("4"), QString(), 0});
        return n;
    }
    static QString refusal(const std::function<void()> &step)
    {
        try {
            step();
        } catch (const SqlError &e) {
            return e.message();
        }
        return QStringLiteral("(not refused)");
    }
};

TEST_F(SettledYear, EveryKindRefusesToSaveOrAuditInTheSettledYear)
{
    EXPECT_EQ(lastSettledYear(), 2024);
    int day = 0;
    for (const KindEntry &entry : docKinds()) {
        SCOPED_TRACE(entry.name);
        const auto flow = entry.make();
        const DocKind &k = flow->kind();

        // saving a back-dated document
        const QString back = flow->newNumber(QStringLiteral("2024-06-01"));
        flow->putLine(LineTarget::NewLine, back, 0, QStringLiteral("10010001"), {5, 2, 1});
        EXPECT_EQ(refusal([&] {
                      flow->save({back, QString::fromLatin1(entry.partner), QStringLiteral("2024-06-01"), QStringLiteral("4"),
                                  QString(), 0});
                  }),
                  QStringLiteral("日期2024-06-01在已年终结算的年度内（已结算至2024年），不能保存！"));
        EXPECT_EQ(flow->status(back), -1);
        flow->discardLines(back);

        // auditing a pending document that carries a settled date (as older books may hold)
        const QString pending = saveOn(*flow, entry, QStringLiteral("2025-03-01"));
        execSql(QStringLiteral("update %1 set %2='2024-12-31' where gl_djh=?").arg(k.headTable, k.dateCol), {pending});
        EXPECT_EQ(refusal([&] { flow->checkDj(pending); }),
                  QStringLiteral("日期2024-12-31在已年终结算的年度内（已结算至2024年），不能审核！"));
        EXPECT_EQ(flow->status(pending), 0);
        EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {pending}), QStringLiteral("0"));
        flow->deleteDocument(pending);

        // the first days of the next year go through
        const QString later = saveOn(*flow, entry, QStringLiteral("2025-01-0%1").arg(++day));
        flow->checkDj(later);
        EXPECT_EQ(flow->status(later), 1);
    }
}

TEST_F(SettledYear, EntriesRefuseTheSettledYearToo)
{
    const AccountEntries receivables(EntryKind::Receivable);
    const MasterResult back = receivables.add({QStringLiteral("100002"), QStringLiteral("2024-12-31"), 5, QString()});
    EXPECT_FALSE(back.ok);
    EXPECT_EQ(back.message, QStringLiteral("日期2024-12-31在已年终结算的年度内（已结算至2024年），不能保存！"));
    const MasterResult later = receivables.add({QStringLiteral("100002"), QStringLiteral("2025-01-01"), 5, QString()});
    ASSERT_TRUE(later.ok) << later.message.toStdString();
    // nor can an entry be moved back into it
    EXPECT_EQ(receivables.modify(later.value.toLongLong(), {QStringLiteral("100002"), QStringLiteral("2024-07-01"), 5, QString()}).message,
              QStringLiteral("日期2024-07-01在已年终结算的年度内（已结算至2024年），不能保存！"));
    EXPECT_EQ(value(QStringLiteral("select k_rq from jxc_ysyfk where id=?"), {later.value}), QStringLiteral("2025-01-01"));
}

TEST_F(SettledYear, OnlyDatesAfterTheLastSettledYearAreOpen)
{
    execSql(QStringLiteral("delete from jxc_nj"));
    EXPECT_EQ(settledDateRefusal(QStringLiteral("1999-01-01"), QStringLiteral("保存")), QString()) << "nothing settled";
    execSql(QStringLiteral("insert into jxc_nj (nj_year,nj_jsrq) values ('2023','2024-01-02')"));
    execSql(QStringLiteral("insert into jxc_nj (nj_year,nj_jsrq) values ('2024','2025-01-05')"));
    EXPECT_EQ(lastSettledYear(), 2024);
    EXPECT_EQ(settledDateRefusal(QStringLiteral("2025-01-01"), QStringLiteral("保存")), QString());
    EXPECT_EQ(settledDateRefusal(QStringLiteral("2022-05-05"), QStringLiteral("审核")),
              QStringLiteral("日期2022-05-05在已年终结算的年度内（已结算至2024年），不能审核！"));
    EXPECT_NE(settledDateRefusal(QString(), QStringLiteral("保存")), QString()) << "a date without a year";
}

} // namespace
} // namespace jxc::test
