// After a year-end settlement nothing is booked in the settled year again: every document
// kind refuses to save or audit a document dated in it, and so do the receivable and payable
// entries; a date after it goes through.
#include "../docflow/doc_fixture.h"
#include "../docflow/doc_kinds.h"

#include "accounts/account_entries.h"
#include "accounts/account_views.h"
#include "common/books_check.h"
#include "admin/year_end.h"
#include "common/settled_years.h"
#include "db/schema_versions.h"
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

// Books an older program settled: 2024's figures dated 2025-01-01, the customer's balance
// of 12 as an amount owed then, and on a server the counters left behind the ids. Mended, they
// read as a settlement writes them now; a new customer's opening row of that day stays.
TEST_F(SettledYear, OlderSettlementsAreMendedIntoOpeningRows)
{
    execSql(QStringLiteral("delete from jxc_goodslist"));
    execSql(QStringLiteral("delete from jxc_ysyfk"));
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,gl_zje,gl_kc,gl_pjjj,gl_kczje,gl_note) "
                           "values ('qc','','2025-01-01','10010001',20,3,60,20,3,60,'年终结转')"));
    execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_fkfs,k_note,k_qcje,k_yfje,k_sfje,k_ljje,k_flag) "
                           "values ('YS250105010001','2025-01-01','100002','kh','YS','期初金额','期初金额','',0,12,0,12,1)"));
    execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_fkfs,k_note,k_qcje,k_yfje,k_sfje,k_ljje,k_flag) "
                           "values ('YS250101010001','2025-01-01','100001','kh','YS','期初金额','','期初应收金额',7,0,0,7,1)"));
    execSql(QStringLiteral("update jxc_khxx set kh_lwje=7 where kh_sn='100001'"));
    Database &db = F_DataModule->ADOConn;
    if (db.onServer())
        db.executeNative(QStringLiteral("SELECT setval(pg_get_serial_sequence('jxc_ysyfk', 'id'), 1, false); "
                                        "SELECT setval(pg_get_serial_sequence('jxc_goodslist', 'id'), 1, false)"));
    const AccountEntries receivables(EntryKind::Receivable);
    ASSERT_TRUE(receivables.add({QStringLiteral("100002"), QStringLiteral("2025-01-20"), 5, QString()}).ok);

    Transaction tx(db);
    EXPECT_EQ(schema::mendOlderSettlements(db), 2);
    tx.commit();
    EXPECT_EQ(value(QStringLiteral("select gl_kdrq from jxc_goodslist where gl_flag='qc'")), QStringLiteral("2024-12-31"));
    EXPECT_EQ(rowsText(QStringLiteral("select k_ghskh,k_rq,k_qcje,k_yfje,k_ljje from jxc_ysyfk order by k_ghskh,k_rq")),
              QStringLiteral("100001|2025-01-01|7|0|7\n100002|2024-12-31|12|0|12\n100002|2025-01-20|0|5|17"));
    const books::CheckResult check = books::checkBooks();
    EXPECT_TRUE(check.clean()) << (check.clean() ? std::string() : books::differenceLine(check.differences.first()).toStdString());
    // January 2025 opens with the carried 12; the new customer's opening amount is its own.
    const Recordset summary = LedgerViews(LedgerViewSpec::customers()).summary(QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31"), QString());
    QStringList lines;
    for (int r = 0; r < summary.recordCount(); ++r)
        lines << QStringList{summary.cellText(r, 0), summary.cellText(r, 2), summary.cellText(r, 3), summary.cellText(r, 4),
                             summary.cellText(r, 5)}
                     .join(u'|');
    EXPECT_EQ(lines.join(u'\n'), QStringLiteral("100001|7|0|0|7\n100002|12|5|0|17"));
    // and rows drawn after it get ids of their own
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(receivables.add({QStringLiteral("100002"), QStringLiteral("2025-02-01"), 1, QString()}).ok);
    EXPECT_EQ(rowsText(QStringLiteral("select count(*),count(distinct id) from jxc_ysyfk")), QStringLiteral("33|33"));
}

} // namespace
} // namespace jxc::test
