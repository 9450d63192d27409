// Books check and repair: every stored ledger figure against a re-run from the first row;
// a long random history of postings, withdrawals and back-dated documents must check clean.
#include "common/books_check.h"
#include "common/ledger.h"
#include "db/datamodule.h"
#include "support/books_fixture.h"
#include "support/engine_sql.h"
#include "support/cli_run.h"

#include <QFile>
#include <cstdlib>
#include <functional>
#include <random>
#include <sqlite3.h>

using namespace jxc;

namespace {

// Purchase, production, department and customer returns (ct, st, lt, xt) give -1, and every other
// flag gives 1. For example, a ct line of 5 pieces is stored with gl_sl -5.
int signOf(const QString &flag)
{
    return flag == u"ct" || flag == u"st" || flag == u"xt" || flag == u"lt" ? -1 : 1;
}

// Fixture that writes ledger rows and balance rows directly, the way documents do, and then runs
// the check and repair routines on them.
class BooksCheck : public test::BooksFixture
{
protected:
    // Inserts a goods with the given stock, using the price both as its purchase price and as its
    // average cost. It then adds a 'qc' opening row with no number or date, whose running stock,
    // cost and value are the opening figures. For example, G1 with 5 at 3 gets an opening value of
    // 15.
    static void addGoods(const QString &sn, double stock, double price)
    {
        // The goods get supplier 100001 and no other fields; the check reads only the figures.
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_kc,g_jj,g_pjjj,ghs_sn) values (?,?,?,?,?,'100001')"),
                {sn, sn, stock, price, price});
        // The opening row is copied from the goods record just inserted, so both carry the same
        // figures.
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_dj,gl_sl,gl_zje,gl_lr,gl_sysl,"
                               "gl_note,gl_kc,gl_pjjj,gl_kczje) select 'qc' as glflag,'','',g_sn,g_jj,g_kc,g_jj*g_kc,0,"
                               "g_kc,'期初数',g_kc,g_jj,g_jj*g_kc from jxc_goods where g_sn=?"),
                {sn});
    }

    // Writes one ledger row with its running stock, cost and value left at 0; reCalcKc has to fill
    // them in afterwards.
    static void postLine(const QString &flag, const QString &djh, const QString &date, const QString &goods, double qty,
                         double price)
    {
        // The current average cost is read when the line is posted, so lines must be posted in the
        // order they are recalculated.
        const double pjjj = getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {goods}).toDouble();
        // The signed quantity goes into gl_sl, and the plain quantity goes into gl_sysl.
        const double sl = signOf(flag) * qty;
        // Count lines are valued at the current average cost, not at the given price.
        const bool pd = flag == u"pd";
        double lr = 0;
        // Profit on a sale is the revenue minus its cost. For example, XS1 sells 3 pieces at 9
        // when G1 has reached an average of 5: 27 - 15 = 12. A customer return reverses this.
        if (flag == u"xs")
            lr = qty * price - qty * pjjj;
        else if (flag == u"xt")
            lr = qty * pjjj - qty * price;
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_dj,gl_sl,gl_zje,gl_lr,"
                               "gl_sysl,gl_kc,gl_pjjj,gl_kczje) values (?,?,?,?,?,?,?,?,?,0,0,0)"),
                {flag, djh, date, goods, pd ? pjjj : price, sl, (pd ? pjjj : price) * sl, lr, qty});
    }

    // Writes a balance row whose running balance is the partner's balance as of the date plus
    // opening plus owed minus paid. It then recomputes from that date on, so a back-dated row also
    // corrects the rows after it. For example, S1: opening 10, then CJ1 owes 60 and pays 20,
    // giving 50.
    static void postBalance(const QString &type, const QString &partner, const QString &djh, const QString &date,
                            double qcje, double yfje, double sfje, const QString &kind = {})
    {
        // This reads the balance before the new row exists, so the new row is added on top of it.
        const double b = getLjje(partner, type, QStringLiteral("0"), date).toDouble();
        execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_type,k_ghskh,k_qcje,k_yfje,k_sfje,k_yhje,k_ljje,"
                               "k_flag,k_djlx) values (?,?,?,?,?,?,?,0,?,1,?)"),
                {djh, date, type, partner, qcje, yfje, sfje, b + qcje + yfje - sfje, kind});
        // Without this step, rows dated after a back-dated one would keep stale balances.
        reCalcLjje(partner, type, date);
    }

    // An audited document's head and its one line, as the documents keep them.
    static void document(const QString &djh, const QString &partner, const QString &goods)
    {
        // Numbers starting with XS go to the sale tables, and all others go to the receipt tables.
        const bool sale = djh.startsWith(u"XS");
        // The head is written with status 1, so the document checks treat it as audited.
        execSql(sale ? QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ls_status) values (?,?,1)")
                     : QStringLiteral("insert into jxc_jhd (gl_djh,ghs_sn,j_status) values (?,?,1)"),
                {djh, partner});
        execSql(sale ? QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn) values (?,?)")
                     : QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn) values (?,?)"),
                {djh, goods});
    }

    // A small set of books: two goods with history, one supplier and one customer.
    void smallBooks()
    {
        addGoods(QStringLiteral("G1"), 5, 3);
        addGoods(QStringLiteral("G2"), 0, 0);
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_lwje) values ('S1','S1',0)"));
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_lwje) values ('K1','K1',0)"));
        // At the end G1 holds 5 + 10 - 3 = 12 at (15 + 60) / 15 = 5, and G2 holds 3 - 1 = 2 at
        // 1.1.
        const struct {
            const char *flag, *djh, *date, *goods;
            double qty, price;
        } lines[] = {
            {"cj", "CJ1", "2024-01-02", "G1", 10, 6},  {"xs", "XS1", "2024-01-03", "G1", 3, 9},
            {"cj", "CJ2", "2024-01-03", "G2", 3, 1.1}, {"xs", "XS2", "2024-01-04", "G2", 1, 2},
        };
        // Each line is recalculated right after it is posted, so the next line reads the updated
        // average cost.
        for (const auto &l : lines) {
            postLine(QLatin1String(l.flag), QLatin1String(l.djh), QLatin1String(l.date), QLatin1String(l.goods), l.qty,
                     l.price);
            // Posting passes "0"; withdrawing in the random history passes "1" before the rows are
            // deleted.
            reCalcKc(QLatin1String(l.djh), QLatin1String(l.goods), QStringLiteral("0"));
        }
        // An opening balance of 10 on a date before any document.
        postBalance(QStringLiteral("ghs"), QStringLiteral("S1"), QStringLiteral("YF1"), QStringLiteral("2024-01-01"), 10, 0, 0);
        // 10 + 60 - 20 = 50.
        postBalance(QStringLiteral("ghs"), QStringLiteral("S1"), QStringLiteral("CJ1"), QStringLiteral("2024-01-02"), 0, 60, 20,
                    QStringLiteral("CJ"));
        // K1 is owed 27 for 3 pieces at 9, none of it paid.
        postBalance(QStringLiteral("kh"), QStringLiteral("K1"), QStringLiteral("XS1"), QStringLiteral("2024-01-03"), 0, 27, 0,
                    QStringLiteral("XS"));
        // Settled by the amount paid: owed and paid are equal, the balance does not move.
        postBalance(QStringLiteral("ghs"), QStringLiteral("S1"), QStringLiteral("CJ2"), QStringLiteral("2024-01-03"), 0, 3.3,
                    3.3, QStringLiteral("CJ"));
        // Settled in full, so K1 stays at 27.
        postBalance(QStringLiteral("kh"), QStringLiteral("K1"), QStringLiteral("XS2"), QStringLiteral("2024-01-04"), 0, 2, 2,
                    QStringLiteral("XS"));
        // Each document gets its audited head and line, so the document checks find no difference
        // on clean books.
        document(QStringLiteral("CJ1"), QStringLiteral("S1"), QStringLiteral("G1"));
        document(QStringLiteral("XS1"), QStringLiteral("K1"), QStringLiteral("G1"));
        document(QStringLiteral("CJ2"), QStringLiteral("S1"), QStringLiteral("G2"));
        document(QStringLiteral("XS2"), QStringLiteral("K1"), QStringLiteral("G2"));
    }

    // The document checks come first, then the figure checks, as one list of text lines.
    static QStringList allLines()
    {
        QStringList out = lines(books::checkDocuments());
        out += lines(books::checkBooks());
        return out;
    }

    // The first id of a document's rows in a table. Expected lines use it, and it is read before
    // tampering, because tampering may delete those rows.
    static QString id(const QString &table, const QString &djh)
    {
        return getSqlValue(QStringLiteral("select top 1 id from %1 where gl_djh=? order by id").arg(table), {djh});
    }

    // Each difference is formatted with books::differenceLine, which is the form the expectations
    // are written in.
    static QStringList lines(const books::CheckResult &r)
    {
        QStringList out;
        for (const auto &d : r.differences)
            out << books::differenceLine(d);
        return out;
    }
};

TEST_F(BooksCheck, CleanBooksHaveNoDifference)
{
    // The small books must check clean by themselves.
    smallBooks();
    const books::CheckResult r = books::checkBooks();
    EXPECT_TRUE(r.clean()) << lines(r).join(u'\n').toStdString();
    // The recalculated goods records match the figures worked out above.
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,g_kc,g_pjjj from jxc_goods where g_sn like 'G%' order by g_sn")),
              QStringLiteral("G1|12|5\nG2|2|1.1"));
    // Both the document checks and the figure checks find nothing.
    EXPECT_EQ(allLines(), QStringList());
    // The engine check on a sound set reports nothing.
    EXPECT_TRUE(books::checkEngine().isEmpty());
}

// Changes to the books that leave every running figure consistent: only the documents
// show them. Repair takes away what belongs to no audited document and lists the rest.
TEST_F(BooksCheck, FindsWhatTheFiguresCannotShow)
{
    // Each case changes the books without disturbing any running figure, except where it deletes
    // the rows behind one. found is what the check lists after the change, and left is what
    // remains after repair. A head deleted or set back to pending leaves ledger rows that repair
    // removes. Deleted rows, a duplicated zero-amount row or a shared number are listed and
    // remain.
    const struct {
        const char *name;
        const char *tamper;
        std::function<QStringList()> found; // rows named by id, read before tampering
        std::function<QStringList()> left;  // what repair cannot put right
    } cases[] = {
        {"audited sale head deleted, its ledger rows kept", "delete from jxc_lsxsd where gl_djh='XS1'",
         [] {
             return QStringList{
                 QStringLiteral("jxc_goodslist\t") + id(QStringLiteral("jxc_goodslist"), QStringLiteral("XS1"))
                     + QStringLiteral("\t库存台帐行属于不存在的单据 XS1"),
                 QStringLiteral("jxc_ysyfk\t") + id(QStringLiteral("jxc_ysyfk"), QStringLiteral("XS1"))
                     + QStringLiteral("\t往来帐行属于不存在的单据 XS1")};
         },
         [] { return QStringList(); }},
        {"audit taken back on the head only", "update jxc_jhd set j_status=0 where gl_djh='CJ1'",
         [] {
             return QStringList{
                 QStringLiteral("jxc_goodslist\t") + id(QStringLiteral("jxc_goodslist"), QStringLiteral("CJ1"))
                     + QStringLiteral("\t库存台帐行属于未审核的单据 CJ1"),
                 QStringLiteral("jxc_ysyfk\t") + id(QStringLiteral("jxc_ysyfk"), QStringLiteral("CJ1"))
                     + QStringLiteral("\t往来帐行属于未审核的单据 CJ1")};
         },
         [] { return QStringList(); }},
        {"every ledger row of a goods deleted", "delete from jxc_goodslist where g_sn='G2'",
         [] {
             return QStringList{QStringLiteral("jxc_jhd\tCJ2\t已审核的单据缺少商品 G2 的库存台帐行 1 行"),
                                QStringLiteral("jxc_lsxsd\tXS2\t已审核的单据缺少商品 G2 的库存台帐行 1 行"),
                                QStringLiteral("jxc_goods\tG2\tg_kc\t2\t0")};
         },
         [] {
             return QStringList{QStringLiteral("jxc_jhd\tCJ2\t已审核的单据缺少商品 G2 的库存台帐行 1 行"),
                                QStringLiteral("jxc_lsxsd\tXS2\t已审核的单据缺少商品 G2 的库存台帐行 1 行")};
         }},
        {"money row deleted whose paid amount equals the amount owed", "delete from jxc_ysyfk where gl_djh='CJ2'",
         [] { return QStringList{QStringLiteral("jxc_jhd\tCJ2\t已审核的单据缺少往来帐行")}; },
         [] { return QStringList{QStringLiteral("jxc_jhd\tCJ2\t已审核的单据缺少往来帐行")}; }},
        {"a stock row posted twice",
         "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,gl_zje,gl_kc,gl_pjjj,gl_kczje) "
         "select gl_flag,gl_djh,gl_kdrq,g_sn,0,gl_dj,0,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where gl_djh='XS1'",
         [] { return QStringList{QStringLiteral("jxc_lsxsd\tXS1\t已审核的单据多出商品 G1 的库存台帐行 1 行")}; },
         [] { return QStringList{QStringLiteral("jxc_lsxsd\tXS1\t已审核的单据多出商品 G1 的库存台帐行 1 行")}; }},
        // Books made before document numbers were unique: a pending receipt under the number
        // of an audited one. Its rows may be the audited document's: they stay.
        {"a pending head sharing an audited receipt's number",
         "drop index ix_jxc_jhd_gl_djh;insert into jxc_jhd (gl_djh,ghs_sn,j_status) values ('CJ1','S1',0)",
         [] {
             return QStringList{
                 QStringLiteral("jxc_jhd\tCJ1\t单据编号重复: 2 张单据共用这个编号, 它的台帐行属于哪一张不能确定"),
                 QStringLiteral("jxc_goodslist\t") + id(QStringLiteral("jxc_goodslist"), QStringLiteral("CJ1"))
                     + QStringLiteral("\t库存台帐行属于编号重复的单据 CJ1"),
                 QStringLiteral("jxc_ysyfk\t") + id(QStringLiteral("jxc_ysyfk"), QStringLiteral("CJ1"))
                     + QStringLiteral("\t往来帐行属于编号重复的单据 CJ1")};
         },
         [] {
             return QStringList{
                 QStringLiteral("jxc_jhd\tCJ1\t单据编号重复: 2 张单据共用这个编号, 它的台帐行属于哪一张不能确定"),
                 QStringLiteral("jxc_goodslist\t") + id(QStringLiteral("jxc_goodslist"), QStringLiteral("CJ1"))
                     + QStringLiteral("\t库存台帐行属于编号重复的单据 CJ1"),
                 QStringLiteral("jxc_ysyfk\t") + id(QStringLiteral("jxc_ysyfk"), QStringLiteral("CJ1"))
                     + QStringLiteral("\t往来帐行属于编号重复的单据 CJ1")};
         }},
    };
    // Each case rebuilds the small books, so no tampering carries over.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on the small books alone.
        for (const char *t : {"jxc_goodslist", "jxc_ysyfk", "jxc_jhd", "jxc_jhsp", "jxc_lsxsd", "jxc_lsxssp"})
            execSql(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // Only the rows the small books add are removed, so the fixture's own goods and partners
        // stay.
        execSql(QStringLiteral("delete from jxc_goods where g_sn like 'G%'"));
        execSql(QStringLiteral("delete from jxc_ghsxx where ghs_sn='S1'"));
        execSql(QStringLiteral("delete from jxc_khxx where kh_sn='K1'"));
        smallBooks();
        // A clean start, so the lines after tampering come only from this case.
        ASSERT_EQ(allLines(), QStringList());
        // Both lambdas read ids now, because the tampering may delete the rows they name.
        const QStringList expected = c.found();
        const QStringList left = c.left(); // rows named by id, read before repair
        // A tamper may hold several statements separated by ';'; they run one at a time.
        for (const QString &tamper : QString::fromUtf8(c.tamper).split(u';'))
            execSql(tamper);
        EXPECT_EQ(allLines(), expected);

        // Repairing the documents comes first. What it left is wrapped as a CheckResult's
        // differences so it can be formatted like the rest.
        const books::DocumentRepair done = books::repairDocuments();
        EXPECT_EQ(lines({done.left, {}, {}}), left);
        // Repairing the figures afterwards recomputes what the document repair changed; for
        // example, G2's stock goes to 0 once its rows are gone.
        books::repairBooks();
        // Only the differences repair cannot put right remain.
        EXPECT_EQ(allLines(), left);
    }
}

// A check reads the books while another workstation (or program) audits a receipt: what it
// compares comes from one snapshot, so the audit committed between its reads is no
// difference.
TEST_F(BooksCheck, ReadsOneSnapshotWhileAnotherConnectionWrites)
{
    smallBooks();
    ASSERT_EQ(allLines(), QStringList());
    // A second connection to the same books, opened the way the fixture's settings say: on the
    // server or from the file with its password.
    Database other;
    if (m_settings.onServer)
        other.openServer(m_settings.server, m_settings.server.databaseName(QStringLiteral("jxc.mdb")));
    else
        other.open(m_settings.dataFolder() + QStringLiteral("/jxc.mdb"), m_settings.databasePassword);
    // Receipt CJ3 of 3 G1 at 5 on 2024-01-05, unpaid, as its audit posts it: G1 goes from 12
    // at 5 (60) to 15 at 5 (75), supplier S1 from 50 to 65.
    const char *audit[] = {
        "insert into jxc_jhd (gl_djh,ghs_sn,j_status) values ('CJ3','S1',1)",
        "insert into jxc_jhsp (gl_djh,g_sn) values ('CJ3','G1')",
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_dj,gl_sl,gl_zje,gl_lr,gl_sysl,gl_kc,gl_pjjj,"
        "gl_kczje) values ('cj','CJ3','2024-01-05','G1',5,3,15,0,3,15,5,75)",
        "update jxc_goods set g_kc=15 where g_sn='G1'",
        "insert into jxc_ysyfk (gl_djh,k_rq,k_type,k_ghskh,k_qcje,k_yfje,k_sfje,k_yhje,k_ljje,k_flag,k_djlx) "
        "values ('CJ3','2024-01-05','ghs','S1',0,15,0,0,65,1,'CJ')",
        "update jxc_ghsxx set ghs_lwje=65 where ghs_sn='S1'",
    };
    // Records which phases of the check reached the hook.
    QStringList phases;
    // The hook commits the audit on the other connection only once the goods records have been
    // read. A check that read the ledger rows after that commit would see CJ3's row against stale
    // goods records.
    books::setPhaseHook([&](const QString &phase) {
        phases << phase;
        if (phase != u"goods records")
            return;
        // Between reading the goods records and their ledger rows.
        Transaction tx(other);
        for (const char *sql : audit)
            other.execute(QString::fromUtf8(sql));
        tx.commit();
    });
    const books::CheckResult during = books::checkAll();
    // The hook is cleared, so the later check runs without writing.
    books::setPhaseHook({});
    // The hook is reached at two phases, documents and then goods records, in that order.
    EXPECT_EQ(phases, QStringList({QStringLiteral("documents"), QStringLiteral("goods records")}));
    EXPECT_EQ(lines(during), QStringList());
    // The check leaves no transaction open on the main connection.
    EXPECT_FALSE(F_DataModule->ADOConn.inTransaction());
    // The audit is there for the next check, and consistent too.
    EXPECT_EQ(rowsText(QStringLiteral("select g_kc from jxc_goods where g_sn='G1'")), QStringLiteral("15"));
    // CJ3's posted figures agree with each other, so the next check is clean too.
    EXPECT_EQ(lines(books::checkAll()), QStringList());
}

TEST_F(BooksCheck, OpeningStockIsTheStartingPoint)
{
    // A goods with only its opening row, as the goods window writes it.
    addGoods(QStringLiteral("G9"), 7, 2.5);
    // A goods with only its opening row checks clean.
    EXPECT_TRUE(books::checkBooks().clean());
    // Its figures rebuilt from the first row keep the opening stock.
    execSql(QStringLiteral("update jxc_goodslist set gl_kc=0,gl_pjjj=0,gl_kczje=0 where g_sn='G9'"));
    execSql(QStringLiteral("update jxc_goods set g_kc=0 where g_sn='G9'"));
    books::repairBooks();
    // 7 at 2.5 gives a value of 17.5.
    EXPECT_EQ(rowsText(QStringLiteral("select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn='G9'")),
              QStringLiteral("7|2.5|17.5"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_kc,g_pjjj from jxc_goods where g_sn='G9'")), QStringLiteral("7|2.5"));
}

TEST_F(BooksCheck, ListsEveryDifferenceAndRepairPutsThemRight)
{
    smallBooks();
    // The ids are read before the changes, to name the rows in the expected lines.
    const QString cj1 = id(QStringLiteral("jxc_goodslist"), QStringLiteral("CJ1"));
    const QString xs2 = id(QStringLiteral("jxc_goodslist"), QStringLiteral("XS2"));
    const QString yf1 = id(QStringLiteral("jxc_ysyfk"), QStringLiteral("YF1"));
    // The right figures are 5 + 10 = 15 pieces, and a value of 15 + 60 = 75; a null value is
    // listed as null.
    execSql(QStringLiteral("update jxc_goodslist set gl_kc=14,gl_kczje=null where id=") + cj1);
    execSql(QStringLiteral("update jxc_goodslist set gl_pjjj=1.1001 where id=") + xs2); // one unit of the 4th decimal
    // The stored average cost 4.99 differs from the recomputed 5.
    execSql(QStringLiteral("update jxc_goods set g_pjjj=4.99 where g_sn='G1'"));
    // YF1's running balance should be its opening 10.
    execSql(QStringLiteral("update jxc_ysyfk set k_ljje=11 where id=") + yf1);
    // A null partner balance is listed against the recomputed 50.
    execSql(QStringLiteral("update jxc_ghsxx set ghs_lwje=null where ghs_sn='S1'"));
    execSql(QStringLiteral("update jxc_khxx set kh_lwje=5 where kh_sn='100001'")); // no rows: should be 0
    execSql(QStringLiteral("update jxc_goods set g_kc=3 where g_sn='00000000'"));  // no rows: should be 0

    // Each line holds the table, the key, the column, the stored value and the recomputed value.
    const QStringList expected = {
        QStringLiteral("jxc_goodslist\t") + cj1 + QStringLiteral("\tgl_kc\t14\t15"),
        QStringLiteral("jxc_goodslist\t") + cj1 + QStringLiteral("\tgl_kczje\tnull\t75"),
        QStringLiteral("jxc_goods\tG1\tg_pjjj\t4.99\t5"),
        QStringLiteral("jxc_goodslist\t") + xs2 + QStringLiteral("\tgl_pjjj\t1.1001\t1.1"),
        QStringLiteral("jxc_goods\t00000000\tg_kc\t3\t0"),
        QStringLiteral("jxc_ysyfk\t") + yf1 + QStringLiteral("\tk_ljje\t11\t10"),
        QStringLiteral("jxc_ghsxx\tS1\tghs_lwje\tnull\t50"),
        QStringLiteral("jxc_khxx\t100001\tkh_lwje\t5\t0"),
    };
    books::CheckResult r = books::checkBooks();
    EXPECT_EQ(lines(r), expected);
    // The result also names G1 and G2 as the goods with differences.
    EXPECT_EQ(r.goods, QStringList({QStringLiteral("G1"), QStringLiteral("G2")}));
    ASSERT_EQ(r.partners.size(), 2);
    // Partners are named by type and number, here supplier S1 and customer 100001.
    EXPECT_EQ(r.partners[0], (books::Partner{QStringLiteral("ghs"), QStringLiteral("S1")}));
    EXPECT_EQ(r.partners[1], (books::Partner{QStringLiteral("kh"), QStringLiteral("100001")}));

    // Repair returns the same list: the differences it put right.
    r = books::repairBooks();
    EXPECT_EQ(lines(r), expected);
    // Repair leaves no transaction open on the main connection.
    EXPECT_FALSE(F_DataModule->ADOConn.inTransaction());
    const books::CheckResult after = books::checkBooks();
    EXPECT_TRUE(after.clean()) << lines(after).join(u'\n').toStdString();
    // The goods with no rows gets a stock of 0.
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_kc from jxc_goods where g_sn='00000000'")), QStringLiteral("0"));
}

TEST_F(BooksCheck, RepairIsOneUnit)
{
    smallBooks();
    // Two differences: CJ1's running stock and S1's balance.
    execSql(QStringLiteral("update jxc_goodslist set gl_kc=0 where gl_djh='CJ1'"));
    execSql(QStringLiteral("update jxc_ghsxx set ghs_lwje=0 where ghs_sn='S1'"));
    // The goods are repaired first; the failing partner update takes them back too.
    test::refuseWrites(F_DataModule->ADOConn, QStringLiteral("ghs_locked"), QStringLiteral("jxc_ghsxx"), QStringLiteral("UPDATE"),
                       QStringLiteral("locked"));
    // The failure reaches the caller as SqlError.
    EXPECT_THROW(books::repairBooks(), SqlError);
    // The goods correction was undone along with the partner update.
    EXPECT_EQ(getSqlValue(QStringLiteral("select gl_kc from jxc_goodslist where gl_djh='CJ1'")), QStringLiteral("0"));
    // Both differences are still there after the failed repair.
    EXPECT_EQ(books::checkBooks().differences.size(), 2);
}

// Random documents of every kind, audited and withdrawn out of date order, the way the
// documents call the ledger routines; afterwards the books must check clean.
TEST_F(BooksCheck, RandomHistoryChecksClean)
{
    // A fixed seed, so a failure repeats with the same history.
    std::mt19937 rng(20240517);
    // A uniform pick from 0 to n - 1.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    // A uniform amount from 0.01 to maxCents/100.
    auto money = [&](int maxCents) { return std::uniform_int_distribution<int>(1, maxCents)(rng) / 100.0; };

    // 30 goods named P000 to P029.
    const int goodsCount = 30;
    QStringList goods;
    for (int g = 0; g < goodsCount; ++g) {
        goods << QStringLiteral("P%1").arg(g, 3, 10, QLatin1Char('0'));
        // A third start with no stock, the rest with 0 to 19. A quarter get 0.0033 added to their
        // price, so the costs have more than two decimals.
        addGoods(goods.last(), pick(3) == 0 ? 0 : pick(20), money(1000) + (pick(4) == 0 ? 0.0033 : 0));
    }
    const QStringList suppliers = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")};
    const QStringList customers = {QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")};
    for (const QString &s : suppliers) {
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_lwje) values (?,?,0)"), {s, s});
        // Opening balances dated 2024-03-01, inside the documents' date range, so later documents
        // may be dated before them.
        postBalance(QStringLiteral("ghs"), s, QStringLiteral("YF0") + s, QStringLiteral("2024-03-01"), money(50000), 0, 0);
    }
    for (const QString &k : customers)
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_lwje) values (?,?,0)"), {k, k});

    // What a withdrawal needs: the number, the date, the partner and its type, and the goods
    // lines.
    struct Document {
        QString djh, date, type, partner;
        QStringList goods;
    };
    std::vector<Document> audited;
    // cj and xs appear three times each, so they make up 3 of the 15 kinds each.
    const QStringList kinds = {QStringLiteral("cj"), QStringLiteral("cj"), QStringLiteral("cj"), QStringLiteral("ct"),
                               QStringLiteral("sc"), QStringLiteral("st"), QStringLiteral("pd"), QStringLiteral("xs"),
                               QStringLiteral("xs"), QStringLiteral("xs"), QStringLiteral("xt"), QStringLiteral("ly"),
                               QStringLiteral("lt"), QStringLiteral("ys"), QStringLiteral("fk")};
    // A counter that makes each document number unique.
    int serial = 0;
    for (int step = 0; step < 3000; ++step) {
        // Each step runs in its own transaction.
        Transaction tx(F_DataModule->ADOConn);
        // When any documents are audited, a quarter of the steps withdraw one of them.
        if (!audited.empty() && pick(4) == 0) {
            // Withdraw an audited document: lines first, then its rows go, then the balances.
            const size_t at = size_t(pick(int(audited.size())));
            const Document d = audited[at];
            audited.erase(audited.begin() + long(at));
            for (const QString &g : d.goods)
                reCalcKc(d.djh, g, QStringLiteral("1"));
            execSql(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {d.djh});
            // Only documents with a partner have balance rows to remove and recompute.
            if (!d.partner.isEmpty()) {
                execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh=?"), {d.djh});
                // Recomputing from the document's date corrects every later balance row.
                reCalcLjje(d.partner, d.type, d.date);
            }
            tx.commit();
            continue;
        }
        const QString kind = kinds[pick(int(kinds.size()))];
        Document d;
        d.djh = kind.toUpper() + QString::number(++serial);
        // A date 0 to 119 days after 2024-01-01, so documents arrive out of date order.
        d.date = QDate(2024, 1, 1).addDays(pick(120)).toString(QStringLiteral("yyyy-MM-dd"));
        if (kind == u"ys" || kind == u"fk") {
            // Manual entries touch only the balance ledger.
            d.type = kind == u"ys" ? QStringLiteral("kh") : QStringLiteral("ghs");
            d.partner = (kind == u"ys" ? customers : suppliers)[pick(3)];
            // A receivable of up to 300.00 for a customer, or a payment of up to 300.00 to a
            // supplier.
            postBalance(d.type, d.partner, d.djh, d.date, 0, kind == u"ys" ? money(30000) : 0,
                        kind == u"fk" ? money(30000) : 0);
            audited.push_back(d);
            tx.commit();
            continue;
        }
        // One to three distinct goods per document.
        const int lineCount = 1 + pick(3);
        QStringList lineGoods;
        while (lineGoods.size() < lineCount) {
            const QString g = goods[pick(goodsCount)];
            if (!lineGoods.contains(g))
                lineGoods << g;
        }
        double total = 0;
        for (const QString &g : lineGoods) {
            // Count quantities run from -5 to 5. Other kinds get 0 one time in eight, and
            // otherwise 1 to 12, so zero-quantity lines occur as well.
            const double qty = kind == u"pd" ? pick(11) - 5 : pick(8) == 0 ? 0 : 1 + pick(12);
            // A third of the prices get 0.0007 added, beyond cents.
            const double price = money(2000) + (pick(3) == 0 ? 0.0007 : 0);
            postLine(kind, d.djh, d.date, g, qty, price);
            // The total is unsigned; returns are signed when the balance row is posted.
            total += qty * price;
        }
        // The lines are recalculated only after all of them are posted.
        for (const QString &g : lineGoods)
            reCalcKc(d.djh, g, QStringLiteral("0"));
        d.goods = lineGoods;
        // Only receipts, sales and their returns have a partner.
        if (kind == u"cj" || kind == u"ct" || kind == u"xs" || kind == u"xt") {
            d.type = kind == u"cj" || kind == u"ct" ? QStringLiteral("ghs") : QStringLiteral("kh");
            d.partner = (d.type == u"ghs" ? suppliers : customers)[pick(3)];
            const double sign = kind == u"ct" || kind == u"xt" ? -1 : 1;
            // Nothing is paid half the time; otherwise 0 to 99 percent of the total.
            const double paid = pick(2) == 0 ? 0 : total * pick(100) / 100.0;
            const bool byPaid = pick(3) == 0; // settlement mode 0: due = paid
            postBalance(d.type, d.partner, d.djh, d.date, 0, sign * (byPaid ? paid : total), sign * paid);
        }
        audited.push_back(d);
        tx.commit();
    }

    // The whole history must check clean.
    const books::CheckResult r = books::checkBooks();
    // At most 20 differences are printed on failure.
    EXPECT_TRUE(r.clean()) << lines(r).mid(0, 20).join(u'\n').toStdString();

    // Every goods' stock is its opening stock plus its signed movements.
    const QString sums = rowsText(QStringLiteral(
        "select g.g_sn,g.g_kc,(select sum(iif(l.gl_flag='qc' or l.gl_flag='cj' or l.gl_flag='sc' or "
        "l.gl_flag='pd' or l.gl_flag='ct' or l.gl_flag='st',l.gl_sl,iif(l.gl_flag='xs' or l.gl_flag='xt' or "
        "l.gl_flag='ly' or l.gl_flag='lt',-l.gl_sl,0))) from jxc_goodslist l where l.g_sn=g.g_sn) as moved "
        "from jxc_goods g where g.g_sn like 'P%' order by g.g_sn"));
    // Counting the rows makes sure all 30 goods were compared.
    int compared = 0;
    for (const QString &row : sums.split(u'\n')) {
        const QStringList cells = row.split(u'|');
        ASSERT_EQ(cells.size(), 3) << row.toStdString();
        // The comparison uses ledger::sameMoney rather than exact equality, because the sums are
        // of doubles.
        EXPECT_TRUE(ledger::sameMoney(cells[1].toDouble(), cells[2].toDouble())) << row.toStdString();
        ++compared;
    }
    // A missing goods row would leave the count below 30.
    EXPECT_EQ(compared, goodsCount);
    // Every partner's balance is the sum of its rows.
    const QString balances = rowsText(QStringLiteral(
        "select g.ghs_sn,g.ghs_lwje,(select sum(k_qcje+k_yfje-k_sfje) from jxc_ysyfk where k_type='ghs' and "
        "k_ghskh=g.ghs_sn) from jxc_ghsxx g where g.ghs_sn like 'S%' union all "
        "select k.kh_sn,k.kh_lwje,(select sum(k_qcje+k_yfje-k_sfje) from jxc_ysyfk where k_type='kh' and "
        "k_ghskh=k.kh_sn) from jxc_khxx k where k.kh_sn like 'K%'"));
    for (const QString &row : balances.split(u'\n')) {
        const QStringList cells = row.split(u'|');
        ASSERT_EQ(cells.size(), 3) << row.toStdString();
        EXPECT_TRUE(ledger::sameMoney(cells[1].toDouble(), cells[2].toDouble())) << row.toStdString();
    }
}

// jxc-cli check / repair on the fixture's books.
class BooksCheckCli : public BooksCheck
{
protected:
    using Result = test::CliResult;
    // Runs a single command against the fixture's books.
    Result cli(const QString &command)
    {
        return test::runCliOn(m_settings, {command});
    }
};

TEST_F(BooksCheckCli, ADamagedPageIsFoundBeforeAnythingElse)
{
    // The program may not be built, so the test is skipped then.
    if (!QFile::exists(QStringLiteral(JXC_CLI_PATH)))
        GTEST_SKIP() << "jxc-cli not built";
    // A server's books have no file pages to damage.
    if (F_DataModule->ADOConn.onServer())
        GTEST_SKIP() << "pages of a file: a server keeps its own";
    smallBooks();
    // Pages that hold rows: the roots of a few tables and an index.
    const Recordset roots = F_DataModule->ADOConn.query(QStringLiteral(
        "select name,rootpage from sqlite_master where name in ('jxc_goodslist','jxc_ysyfk','jxc_goods','jxc_jhd') "
        "order by name"));
    ASSERT_EQ(roots.recordCount(), 4);
    int pageSize = 0;
    sqlite3_exec(F_DataModule->ADOConn.handle(), "PRAGMA page_size",
                 [](void *to, int, char **v, char **) { return *static_cast<int *>(to) = atoi(v[0]), 0; }, &pageSize,
                 nullptr);
    ASSERT_GT(pageSize, 0);
    const QString books = m_settings.dataFolder() + QStringLiteral("/jxc.mdb");
    m_dm.reset(); // the log folded into the file
    // The sound file is read once and restored at the end.
    QFile f(books);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray sound = f.readAll();
    f.close();
    // A bit flipped in the data, in the page's own check value, in its salt.
    for (int r = 0; r < roots.recordCount(); ++r) {
        // Each root page is damaged at three offsets, one copy at a time.
        for (int offset : {200, pageSize - 40, pageSize - 20}) {
            const qint64 page = roots.cell(r, 1).toLongLong();
            SCOPED_TRACE(QStringLiteral("%1 page %2 byte %3").arg(roots.cell(r, 0).toString()).arg(page).arg(offset).toStdString());
            QByteArray damaged = sound;
            // Pages are numbered from 1, so page p starts at byte (p - 1) × pageSize. One bit,
            // 0x10, is flipped at the chosen offset.
            damaged[(page - 1) * pageSize + offset] = char(damaged[(page - 1) * pageSize + offset] ^ 0x10);
            // The whole file is rewritten from the damaged copy, so the other pages stay sound.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damaged);
            f.close();
            const Result r2 = cli(QStringLiteral("check"));
            // Damage gives exit code 10, and the engine check line is printed before anything
            // else.
            EXPECT_EQ(r2.code, 10) << r2.out.toStdString();
            EXPECT_TRUE(r2.out.startsWith(QStringLiteral("jxc.mdb\t引擎检查\t"))) << r2.out.toStdString();
            EXPECT_TRUE(r2.out.endsWith(QStringLiteral("帐套文件已损坏: 请从备份恢复\n"))) << r2.out.toStdString();
            // Repair refuses damaged books with the same code.
            EXPECT_EQ(cli(QStringLiteral("repair")).code, 10);
        }
    }
    // The sound bytes are written back, and the check passes again.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(sound);
    f.close();
    EXPECT_EQ(cli(QStringLiteral("check")).code, 0);
}

TEST_F(BooksCheckCli, ChecksAndRepairs)
{
    if (!QFile::exists(QStringLiteral(JXC_CLI_PATH)))
        GTEST_SKIP() << "jxc-cli not built";
    smallBooks();
    // Clean books print only the count line.
    Result r = cli(QStringLiteral("check"));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("差异: 0\n"));

    const QString cj1 = id(QStringLiteral("jxc_goodslist"), QStringLiteral("CJ1"));
    // The right running stock is 15.
    execSql(QStringLiteral("update jxc_goodslist set gl_kc=1 where id=") + cj1);
    r = cli(QStringLiteral("check"));
    // A difference gives exit code 1 and prints each line, followed by the count.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, QStringLiteral("jxc_goodslist\t") + cj1 + QStringLiteral("\tgl_kc\t1\t15\n差异: 1\n"));

    // Repair prints what it changed and how many, and exits with code 0.
    r = cli(QStringLiteral("repair"));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("jxc_goodslist\t") + cj1 + QStringLiteral("\tgl_kc\t1\t15\n已改正: 1\n"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select gl_kc from jxc_goodslist where id=") + cj1), QStringLiteral("15"));
    // After repair the books check clean.
    EXPECT_EQ(cli(QStringLiteral("check")).code, 0);
}

} // namespace
