// The year-end settlement against the other desks of the set: whichever comes first, the
// other waits for it, and nothing lands halfway. The other desk is a process of its own
// (year_end_worker) on the same books.
#include "year_end_desk.h"
#include "docflow/doc_fixture.h"
#include "docflow/doc_kinds.h"

#include "admin/year_end.h"
#include "common/books_check.h"
#include "db/pg_connection.h"
#include "db/set_lock.h"
#include "inbound/purchase_receipt.h"

#include <QProcess>
#include <memory>

namespace jxc::test {
namespace {

class YearEndRace : public DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        seedStock(); // 10010001: 20 at 3 from a receipt of 2024-03-01, paid in full
    }

    // The other desk, started on these books; returns once it is about to act.
    std::unique_ptr<QProcess> otherDesk(const QStringList &action)
    {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(JXC_YEAR_END_WORKER), QStringList{m_settings.programFolder, m_settings.server.prefix} + action);
        EXPECT_TRUE(p->waitForStarted(-1)) << p->errorString().toStdString();
        while (!p->canReadLine() && p->waitForReadyRead(-1)) {
        }
        EXPECT_EQ(p->readLine().trimmed().toStdString(), "ready");
        return p;
    }

    // On a server: until the other desk waits for the set (or has ended without waiting).
    // A file gives no sign of a waiting writer; there either order of the two gives the same.
    static void untilItWaitsForTheSet(QProcess &desk)
    {
        Database &db = F_DataModule->ADOConn;
        if (!db.onServer())
            return;
        const auto waiting = [&db] {
            std::vector<FieldInfo> fields;
            std::vector<std::vector<QVariant>> rows;
            db.server()->run("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted "
                             "AND classid = 7406051 AND objid = 1 AND objsubid = 2",
                             {}, false, &fields, &rows, QStringLiteral("pg_locks"));
            return rows.at(0).at(0).toInt() > 0;
        };
        while (!waiting() && !desk.waitForFinished(20)) {
        }
    }

    // What the other desk said came of its action.
    static std::string outcome(QProcess &desk)
    {
        desk.waitForFinished(-1);
        EXPECT_EQ(desk.exitCode(), 0) << desk.readAllStandardError().toStdString();
        return QString::fromUtf8(desk.readAllStandardOutput()).trimmed().toStdString();
    }

    static void expectCleanBooks()
    {
        QStringList differences;
        for (const books::Difference &d : books::checkDocuments().differences + books::checkBooks().differences)
            differences << books::differenceLine(d);
        EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    }
};

// A desk is auditing a receipt of 2025 when another settles 2025: the settlement waits for
// the audit and then settles the receipt with the rest. 10010001: 20 at 3 and 10 at 4 make
// 30 worth 100; supplier 100002 is owed the 40 of the receipt, 100001 was paid in full.
TEST_F(YearEndRace, SettlementWaitsForAnAuditInProgress)
{
    Transaction audit(F_DataModule->ADOConn);
    enterReceipt(PurchaseReceipt(), QStringLiteral("2025-05-01"), QStringLiteral("10010001"), 10, 4);
    const auto desk = otherDesk({QStringLiteral("settle"), QStringLiteral("2025")});
    untilItWaitsForTheSet(*desk);
    audit.commit();

    EXPECT_EQ(outcome(*desk), "ok");
    EXPECT_EQ(rowsText(QStringLiteral("select gl_kdrq,gl_kc,gl_kczje from jxc_goodslist where g_sn='10010001'")),
              QStringLiteral("2025-12-31|30|100"));
    EXPECT_EQ(rowsText(QStringLiteral("select k_ghskh,k_rq,k_qcje,k_ljje from jxc_ysyfk where k_type='ghs' order by k_ghskh")),
              QStringLiteral("100001|2025-12-31|0|0\n100002|2025-12-31|40|40"));
    EXPECT_EQ(rowsText(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("0"));
    EXPECT_EQ(rowsText(QStringLiteral("select count(*) from jxc_jhsp")), QStringLiteral("0"));
    expectCleanBooks();
}

// A year is being settled when another desk enters a receipt or a payable dated in it: the
// desk waits for the settlement and is then refused; nothing of it lands in the settled year.
TEST_F(YearEndRace, EntriesDuringTheSettlementWaitAndAreRefused)
{
    struct Case {
        const char *action;
        const char *year;
        const char *date;
        const char *refusal;
    };
    const Case cases[] = {
        {"receipt", "2024", "2024-05-01", "日期2024-05-01在已年终结算的年度内（已结算至2024年），不能保存！"},
        {"payable", "2025", "2025-06-01", "日期2025-06-01在已年终结算的年度内（已结算至2025年），不能保存！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        const QString next = QString::number(QString::fromLatin1(c.year).toInt() + 1);
        {
            Transaction settlement(F_DataModule->ADOConn);
            holdSetAlone(F_DataModule->ADOConn);
            const admin::AdminOutcome r = admin::settleYear(QString::fromLatin1(c.year).toInt(), {}, QStringLiteral("2026-01-05"));
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
            const auto desk = otherDesk({QString::fromLatin1(c.action), QString::fromLatin1(c.date)});
            untilItWaitsForTheSet(*desk);
            settlement.commit();
            EXPECT_EQ(outcome(*desk), c.refusal);
        }
        EXPECT_EQ(rowsText(QStringLiteral("select count(*) from jxc_jhd where j_jhrq<'%1'").arg(next)),
                  QStringLiteral("0"));
        EXPECT_EQ(rowsText(QStringLiteral("select count(*) from jxc_goodslist where gl_flag<>'qc' and gl_kdrq<'%1'").arg(next)),
                  QStringLiteral("0"));
        EXPECT_EQ(rowsText(QStringLiteral("select count(*) from jxc_ysyfk where k_djtxt<>'期初金额' and k_rq<'%1'").arg(next)),
                  QStringLiteral("0"));
        expectCleanBooks();
    }
}

// A desk enters a payable while the books are being cleaned up (the basics kept): it waits
// for the cleanup and is then booked on the rebuilt ledger, the supplier owing nothing before.
TEST_F(YearEndRace, EntriesDuringACleanupWaitForIt)
{
    {
        Transaction cleanup(F_DataModule->ADOConn);
        holdSetAlone(F_DataModule->ADOConn);
        const admin::AdminOutcome r = admin::cleanupBooks(admin::Cleanup::KeepBasics, {});
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        const auto desk = otherDesk({QStringLiteral("payable"), QStringLiteral("2026-03-01")});
        untilItWaitsForTheSet(*desk);
        cleanup.commit();
        EXPECT_EQ(outcome(*desk), "ok");
    }
    EXPECT_EQ(rowsText(QStringLiteral("select k_type,k_ghskh,k_rq,k_yfje,k_ljje from jxc_ysyfk")),
              QStringLiteral("ghs|100002|2026-03-01|25|25"));
    EXPECT_EQ(rowsText(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100002'")), QStringLiteral("25"));
    EXPECT_EQ(rowsText(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("0"));
    expectCleanBooks();
}

} // namespace
} // namespace jxc::test
