// Year-end settlement and data cleanup on small hand-made books.
#include "support/admin_session.h"
#include "support/books_fixture.h"
#include "support/cli_run.h"

#include "admin/year_end.h"
#include "common/books_check.h"
#include "common/settled_years.h"

#include <QDir>
#include <QFileInfo>

using namespace jxc;

namespace {

// Fixture that writes raw rows straight into the goods ledger, the money ledger and the document
// tables, without posting documents, so each test can build books with exact dates, amounts and
// insertion order.
class YearEnd : public test::BooksFixture
{
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        // Each test runs under an admin session opened on top of the base fixture's books.
        test::signInAsAdmin(false);
    }

    // Inserts a goods ledger row with gl_zje = sl × dj (10 at 5 gives 50). The running columns
    // gl_kc, gl_pjjj and gl_kczje are not written here, and SetUpBooks runs books::repairBooks
    // before it checks the books.
    static void stock(const char *flag, const char *date, const char *goods, double sl, double dj, const char *djh = "")
    {
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,gl_zje) values (?,?,?,?,?,?,?)"),
                {QString::fromUtf8(flag), QString::fromUtf8(djh), QString::fromUtf8(date), QString::fromUtf8(goods), sl, dj, sl * dj});
    }
    // Inserts a money ledger row with k_qcje fixed at 0: yf goes to k_yfje and sf to k_sfje.
    // k_ljje is not written, and k_djtxt stays null, which later() uses to tell these rows from
    // the carried ones.
    static void balance(const char *type, const char *partner, const char *date, double yf, double sf, const char *djh = "")
    {
        execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_type,k_ghskh,k_rq,k_qcje,k_yfje,k_sfje) values (?,?,?,?,0,?,?)"),
                {QString::fromUtf8(djh), QString::fromUtf8(type), QString::fromUtf8(partner), QString::fromUtf8(date), yf, sf});
    }
    // Inserts a purchase receipt head with the given status and amount, plus one line for the
    // goods (G1 by default). The tests pass status 0 to make a receipt pending.
    static void receipt(const char *djh, const char *date, int status, double amount, const char *goods = "G1")
    {
        execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_status,j_yfje) values (?,?,?,?)"),
                {QString::fromUtf8(djh), QString::fromUtf8(date), status, amount});
        execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn) values (?,?)"), {QString::fromUtf8(djh), QString::fromUtf8(goods)});
    }
    // Inserts a sale head that always has status 1, plus one line for the given goods.
    static void sale(const char *djh, const char *date, double amount, const char *goods)
    {
        execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,ls_xsrq,ls_status,ls_yfje) values (?,?,1,?)"),
                {QString::fromUtf8(djh), QString::fromUtf8(date), amount});
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn) values (?,?)"), {QString::fromUtf8(djh), QString::fromUtf8(goods)});
    }

    // Goods G1 with an opening row, a back-dated receipt entered late and rows of the next
    // year (one on its first day, entered before the settlement); G2 only after the year;
    // a supplier owed 50 at the end of 2025, a customer settled to 0, one only in 2024.
    void SetUpBooks()
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name) values ('G1','螺丝')"));
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name) values ('G2','垫片')"));
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name) values ('G3','弹簧')"));
        // Opening (qc) rows carry an empty date. G1 opens with 10 at 5.
        stock("qc", "", "G1", 10, 5);
        stock("cj", "2025-03-01", "G1", 10, 7, "CJ250301010001");
        stock("xs", "2025-06-01", "G1", 5, 9, "XS250601010001");
        // A G1 receipt on the first day of 2026, so it lies just past the year being settled.
        stock("cj", "2026-01-01", "G1", 2, 8, "CJ260101010001");
        stock("cj", "2026-03-01", "G2", 5, 3, "CJ260301010001");
        // Inserted after the 2025 and 2026 rows, so its id is higher even though its date,
        // 2024-12-30, is the earliest. Anything that settles by date must still fold it into the
        // opening figures.
        stock("cj", "2024-12-30", "G1", 4, 6, "CJ241230010001");
        stock("xs", "2026-02-01", "G1", 3, 9, "XS260201010001");
        stock("qc", "", "G3", 3, 1);
        stock("cj", "2025-05-01", "G3", 4, 2, "CJ250501010001");
        stock("xs", "2026-02-02", "G3", 1, 3, "XS260202010001");
        receipt("CJ241230010001", "2024-12-30", 1, 24);
        receipt("CJ250301010001", "2025-03-01", 1, 70);
        receipt("CJ260101010001", "2026-01-01", 1, 16);
        // The documents after the settled year are whole: head, line, stock and money rows.
        receipt("CJ260301010001", "2026-03-01", 1, 15, "G2");
        sale("XS260201010001", "2026-02-01", 27, "G1");
        sale("XS260202010001", "2026-02-02", 3, "G3");
        // A 2025 sale head written without a line row. The settlement counts it as one sale of 45
        // (see jxc_nj).
        execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,ls_xsrq,ls_status,ls_yfje) values ('XS250601010001','2025-06-01',1,45)"));
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name) values ('100002','宏达五金')"));
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name) values ('100002','华联')"));
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name) values ('100003','老客户')"));
        // The supplier's year: 70 owed minus 20 paid leaves 50 at the end of 2025.
        balance("ghs", "100002", "2025-03-01", 70, 20);
        balance("ghs", "100002", "2026-01-01", 16, 0, "CJ260101010001");
        balance("ghs", "100002", "2026-03-01", 15, 0, "CJ260301010001");
        balance("kh", "100003", "2026-02-02", 3, 0, "XS260202010001");
        // Customer 100002 owed 45 and paid 45, so it closes 2025 at 0. Customer 100003 has only
        // its 2024 debt of 12.
        balance("kh", "100002", "2025-06-01", 45, 45);
        balance("kh", "100002", "2026-02-01", 27, 0, "XS260201010001");
        balance("kh", "100003", "2024-05-05", 12, 0);
        // The books must be repaired and check clean before any test acts on them, so a later
        // failed check comes from the code under test.
        books::repairBooks();
        ASSERT_TRUE(books::checkBooks().clean());
    }

    // Snapshot of everything the settlement must leave unchanged: the running figures of each 2026
    // ledger row, the goods totals, the 2026 money rows with their running balance, and each
    // partner's balance.
    static QString later()
    {
        return rowsText(QStringLiteral("select g_sn,gl_flag,gl_kdrq,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where gl_flag<>'qc' and gl_kdrq>='2026' order by g_sn,gl_kdrq,id")) +
            u'\n' + rowsText(QStringLiteral("select g_sn,g_kc,g_pjjj from jxc_goods where g_sn like 'G%' order by g_sn")) + u'\n' +
            rowsText(QStringLiteral("select k_type,k_ghskh,k_rq,k_ljje from jxc_ysyfk where k_rq>='2026' and k_djtxt is null order by k_type,k_ghskh,k_rq")) +
            u'\n' + rowsText(QStringLiteral("select kh_sn,kh_lwje from jxc_khxx order by kh_sn")) + u'\n' +
            rowsText(QStringLiteral("select ghs_sn,ghs_lwje from jxc_ghsxx order by ghs_sn"));
    }
    // Every row of the listed tables, in id order. A refused or failed run must leave this text
    // byte for byte the same.
    static QString everything()
    {
        QString all;
        for (const char *t : {"jxc_goodslist", "jxc_ysyfk", "jxc_jhd", "jxc_jhsp", "jxc_lsxsd", "jxc_nj", "jxc_goods", "jxc_khxx"})
            all += rowsText(QStringLiteral("select * from %1 order by id").arg(QLatin1String(t))) + u'\n';
        return all;
    }
    // The backup path for a fixed moment, 2026-01-05 09:00:00, so file names are predictable and a
    // test can check whether a file was made there.
    QString backupPath() const { return admin::safetyBackupPath(m_dir.path(), QDateTime(QDate(2026, 1, 5), QTime(9, 0, 0))); }
};

// The backup before a cleanup or settlement names the set it holds; what a file name cannot
// hold becomes "_"; without a name it is named as before.
TEST(SafetyBackupPath, NamesTheSetItHolds)
{
    const QDateTime at(QDate(2026, 1, 5), QTime(9, 0, 0));
    // Each set name and the file name it must give. Names are trimmed ("分公司"), and each of / : * ?
    // becomes "_", so "东/西:店*?" gives "东_西_店__" plus the "_" before the time. An empty name drops
    // both separators.
    const struct {
        const char *set;
        const char *path;
    } cases[] = {
        {"默认帐套", "/b/系统数据库_默认帐套_26_01_05_09_00_00.Dat"},
        {" 分公司 ", "/b/系统数据库_分公司_26_01_05_09_00_00.Dat"},
        {"东/西:店*?", "/b/系统数据库_东_西_店___26_01_05_09_00_00.Dat"},
        {"", "/b/系统数据库26_01_05_09_00_00.Dat"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(admin::safetyBackupPath(QStringLiteral("/b"), QString::fromUtf8(c.set), at), QString::fromUtf8(c.path)) << c.set;
}

TEST_F(YearEnd, CarriesFiguresAndKeepsEveryLaterOne)
{
    SetUpBooks();
    const QString before = later();
    int lastStep = 0, steps = 0;
    // The progress callback gets (done, total). Its last call must report done == total.
    const admin::AdminOutcome r = admin::settleYear(2025, backupPath(), QStringLiteral("2026-01-05"), [&](int d, int t) {
        lastStep = d;
        steps = t;
    });
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(lastStep, steps);
    // No set name is known here, so the backup takes the unnamed form.
    EXPECT_EQ(r.backup, m_dir.path() + QStringLiteral("/系统数据库26_01_05_09_00_00.Dat"));
    EXPECT_TRUE(QFileInfo::exists(r.backup));

    const books::CheckResult check = books::checkBooks();
    // On failure, prints the first difference the check found.
    EXPECT_TRUE(check.clean()) << (check.clean() ? std::string() : books::differenceLine(check.differences.first()).toStdString());
    EXPECT_EQ(later().toStdString(), before.toStdString());
    // G1 at the end of 2025: 10@5, +4@6 -> 14 at 5.2857 (74), +10@7 -> 24 at 6 (144), -5 -> 19 (114).
    // G3: 3@1, +4@2 -> 7 at 1.5714 worth 11, not 7 x 1.5714.
    // The carried rows close the settled year, on its last day: every later row comes after them.
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,gl_kdrq,gl_sl,gl_dj,gl_zje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where gl_flag='qc' order by g_sn")),
              QStringLiteral("G1|2025-12-31|19|6|114|19|6|114\nG3|2025-12-31|7|1.5714|11|7|1.5714|11"));
    // G1 is left with its carried row and the two 2026 rows, in date order. Every row up to 2025,
    // including the late 2024 one, is folded into the carried row.
    EXPECT_EQ(rowsText(QStringLiteral("select gl_flag from jxc_goodslist where g_sn='G1' order by gl_kdrq,id")),
              QStringLiteral("qc\ncj\nxs"));
    // Balances are carried as opening amounts (k_qcje), not as amounts owed in the next year;
    // the customer settled to 0 keeps a row, so its ledger still begins before 2026.
    EXPECT_EQ(rowsText(QStringLiteral("select k_type,k_ghskh,k_rq,k_qcje,k_yfje,k_sfje,k_ljje,k_djlx,k_djtxt from jxc_ysyfk where k_djtxt='期初金额' order by k_type,k_ghskh")),
              QStringLiteral("ghs|100002|2025-12-31|50|0|0|50|YF|期初金额\n"
                             "kh|100002|2025-12-31|0|0|0|0|YS|期初金额\n"
                             "kh|100003|2025-12-31|12|0|0|12|YS|期初金额"));
    // The supplier's running balance goes on from the carried 50: +16 gives 66, then +15 gives 81.
    EXPECT_EQ(rowsText(QStringLiteral("select k_ghskh,k_ljje from jxc_ysyfk where k_type='ghs' order by k_rq,id")),
              QStringLiteral("100002|50\n100002|66\n100002|81"));
    // documents up to the year are gone with their lines, later ones stay
    EXPECT_EQ(rowsText(QStringLiteral("select gl_djh from jxc_jhd order by gl_djh")), QStringLiteral("CJ260101010001\nCJ260301010001"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_djh from jxc_jhsp order by gl_djh")), QStringLiteral("CJ260101010001\nCJ260301010001"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_djh from jxc_lsxsd order by gl_djh")), QStringLiteral("XS260201010001\nXS260202010001"));
    // The year record counts 2 receipts worth 94 (24 + 70), taking in the 2024 receipt as well as
    // the 2025 one, and the 2025 sale of 5 worth 45.
    EXPECT_EQ(rowsText(QStringLiteral("select nj_year,nj_jsrq,nj_cgds,nj_cgsl,nj_cgje,nj_xsds,nj_xssl,nj_xsje from jxc_nj")),
              QStringLiteral("2025|2026-01-05|2|18|94|1|5|45"));
    EXPECT_EQ(lastSettledYear(), 2025);

    // a second settlement of the year is refused
    const admin::AdminOutcome again = admin::settleYear(2025, {}, QStringLiteral("2026-01-06"), {});
    // A repeat settlement is refused by its year alone, before anything else is checked.
    EXPECT_EQ(again.error, QStringLiteral("2025年已经结算过了，不能重复结算！"));
}

TEST_F(YearEnd, RefusesWhilePendingDocumentsAreDatedInTheYear)
{
    SetUpBooks();
    // A pending purchase return dated in 2025 must block the settlement.
    execSql(QStringLiteral("insert into jxc_thd (gl_djh,th_thrq,th_status) values ('CT250505010001','2025-05-05',0)"));
    // pending after the year: no matter
    receipt("CJ260505010001", "2026-05-05", 0, 10);
    const QString before = everything();
    const admin::AdminOutcome r = admin::settleYear(2025, backupPath(), QStringLiteral("2026-01-05"));
    EXPECT_EQ(r.error, QStringLiteral("2025年及以前还有未审核的单据（采购退货单 1 张），请先审核或删除后再结算！"));
    EXPECT_EQ(everything(), before);
    // The refusal comes before the backup, so no file exists at the backup path.
    EXPECT_FALSE(QFileInfo::exists(backupPath()));
}

TEST_F(YearEnd, AFailedRunChangesNothingAndCanBeRepeated)
{
    SetUpBooks();
    const QString before = everything();
    // The callback throws at step 1, 5 and 11 in turn. Since each run must report the injected
    // error, the run must reach at least 11 steps. After each failure the tables must be exactly
    // as before.
    for (int failAt : {1, 5, 11}) {
        const admin::AdminOutcome r = admin::settleYear(2025, {}, QStringLiteral("2026-01-05"), [failAt](int d, int) {
            if (d == failAt)
                throw SqlError(QStringLiteral("injected"));
        });
        EXPECT_NE(r.error.indexOf(QStringLiteral("injected")), -1) << failAt;
        EXPECT_EQ(everything(), before) << failAt;
    }
    // After three aborted runs, a full run still succeeds, so no failed run left anything behind
    // that blocks a repeat.
    ASSERT_TRUE(admin::settleYear(2025, {}, QStringLiteral("2026-01-05")).ok());
    EXPECT_TRUE(books::checkBooks().clean());
}

TEST_F(YearEnd, CliSettlesAfterAVerifiedBackupAndTheBooksCheckClean)
{
    SetUpBooks();
    // The books are written out and the fixture's data module released before the command-line
    // runs open the same settings.
    F_DataModule->ADOConn.checkpoint();
    m_dm.reset();
    const auto run = [&](const QStringList &args) { return test::runCliOn(m_settings, args); };
    const test::CliResult settled = run({QStringLiteral("year-end"), QStringLiteral("2025")});
    EXPECT_EQ(settled.code, 0) << settled.out.toStdString() << settled.err.toStdString();
    EXPECT_NE(settled.out.indexOf(QStringLiteral("结算完成！")), -1);
    // Exactly one backup file is made by the settlement.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("系统数据库*.Dat")}).size(), 1);
    const test::CliResult checked = run({QStringLiteral("check")});
    EXPECT_EQ(checked.code, 0) << checked.out.toStdString() << checked.err.toStdString();
    // Repeating the year from the command line exits with code 1.
    EXPECT_EQ(run({QStringLiteral("year-end"), QStringLiteral("2025")}).code, 1);
}

// Rows added after a settlement draw ids of their own: the settlement leaves every table's
// counter past its ids. After it the ledgers hold G1's and G3's carried rows and the four
// rows of 2026, the balances three carried rows and four of 2026.
TEST_F(YearEnd, RowsAddedAfterASettlementDrawFreshIds)
{
    SetUpBooks();
    ASSERT_TRUE(admin::settleYear(2025, {}, QStringLiteral("2026-01-05")).ok());
    // 200 rows go into each ledger after the settlement.
    for (int i = 0; i < 200; ++i) {
        stock("cj", "2026-04-01", "G2", 1, 3);
        balance("kh", "100002", "2026-04-01", 1, 0);
    }
    // 2 carried rows (G1, G3), plus 4 rows of 2026, plus 200 gives 206. Every count must equal its
    // distinct id count, so no new row reused an id.
    EXPECT_EQ(rowsText(QStringLiteral("select count(*),count(distinct id) from jxc_goodslist")), QStringLiteral("206|206"));
    // 3 carried balances, plus 4 rows of 2026, plus 200 gives 207.
    EXPECT_EQ(rowsText(QStringLiteral("select count(*),count(distinct id) from jxc_ysyfk")), QStringLiteral("207|207"));
}

// Keeping the basics keeps the goods' stock and the partners' balances, and the ledgers
// start from them again.
TEST_F(YearEnd, CleanupKeepingBasicsLeavesBooksThatCheckClean)
{
    SetUpBooks();
    const QString records = rowsText(QStringLiteral("select g_sn,g_kc,g_pjjj from jxc_goods where g_sn like 'G%' order by g_sn")) +
        rowsText(QStringLiteral("select kh_sn,kh_lwje from jxc_khxx order by kh_sn"));
    // KeepBasics must leave the goods' stock and average price and the customers' balances exactly
    // as the snapshot above shows them.
    const admin::AdminOutcome r = admin::cleanupBooks(admin::Cleanup::KeepBasics, backupPath());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(r.backup));
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,g_kc,g_pjjj from jxc_goods where g_sn like 'G%' order by g_sn")) +
                  rowsText(QStringLiteral("select kh_sn,kh_lwje from jxc_khxx order by kh_sn")),
              records);
    EXPECT_EQ(rowsText(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("0"));
    // G1 runs 19 at 6 (114), +2 at 8 gives 21 worth 130 at 6.1905, then -3 gives 18 worth 111.429.
    // G3 runs 7 worth 11 at 1.5714, then -1 gives 6 at 1.5714 worth 9.4284.
    EXPECT_TRUE(books::checkBooks().clean());
    // G1 ended at 18 at 6.1905 (111.429)
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,gl_flag,gl_sl,gl_kc,gl_kczje from jxc_goodslist order by g_sn")),
              QStringLiteral("G1|qc|18|18|111.429\nG2|qc|5|5|15\nG3|qc|6|6|9.4284"));

    // A full cleanup leaves only the admin account, with an empty password.
    ASSERT_TRUE(admin::cleanupBooks(admin::Cleanup::Everything, {}).ok());
    EXPECT_EQ(rowsText(QStringLiteral("select a_name,a_pwd from jxc_admin")), QStringLiteral("admin|"));
}

} // namespace
