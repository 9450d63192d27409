#include "plan.h"
#include "docflow/doc_fixture.h"

#include "common/books_check.h"
#include "inbound/purchase_receipt.h"
#include "outbound/sale.h"

#include <QProcess>
#include <memory>

namespace jxc::test {
namespace {

class ConcurrencyTest : public DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        for (int p = 0; p < 10; ++p) {
            execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,ghs_forbid) "
                                   "values (?,?,'',0,0,0)"),
                    {partnerCode(p), QStringLiteral("供货商%1").arg(p)});
            execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_forbid) "
                                   "values (?,?,'',0,0,0)"),
                    {partnerCode(p), QStringLiteral("客户%1").arg(p)});
        }
        for (int g = 0; g < kGoods; ++g)
            addGoods(goodsCode(g), QStringLiteral("商品%1").arg(g), 0, 0, 15);
        // The opening stock: one audited receipt dated before all the rest, paid in full.
        PurchaseReceipt opening;
        const QString n = opening.newNumber(QStringLiteral("2025-12-31"));
        for (int g = 0; g < kGoods; ++g)
            opening.putLine(LineTarget::NewLine, n, 0, goodsCode(g), {5, kOpeningStock, 1});
        opening.save({n, QStringLiteral("100001"), QStringLiteral("2025-12-31"), QStringLiteral("5000"), QString(), 0});
        opening.checkDj(n);
    }

    // Runs the workers at once on these books and waits for all of them to end.
    void runWorkers()
    {
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int w = 0; w < kWorkers; ++w) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(JXC_CONCURRENCY_WORKER),
                     {m_settings.programFolder, m_settings.server.prefix, QString::number(w)});
            ASSERT_TRUE(p->waitForStarted(-1)) << p->errorString().toStdString();
            workers.push_back(std::move(p));
        }
        for (int w = 0; w < kWorkers; ++w) {
            QProcess &p = *workers[w];
            p.waitForFinished(-1);
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "worker " << w;
            EXPECT_EQ(p.exitCode(), 0) << "worker " << w << ":\n" << p.readAllStandardError().toStdString();
        }
    }
};

// Four workstations save, audit and withdraw 500 receipts and sales of the same ten goods
// and partners at once, with collections and payments among them. Nothing is lost: the ledgers agree with the documents, every stock
// is what the audited documents make it, and each document is either posted whole or not
// at all, as planned.
TEST_F(ConcurrencyTest, FourWorkstationsAuditTheSameGoodsAndPartnersAtOnce)
{
    runWorkers();

    QStringList differences;
    for (const books::Difference &d : books::checkDocuments().differences + books::checkBooks().differences)
        differences << books::differenceLine(d);
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();

    // Worked out by hand from the plan: 100 opening, +2 for each audited receipt line and -1
    // for each audited sale line.
    const double stock[kGoods] = {138, 138, 136, 139, 136, 137, 139, 136, 139, 138};
    for (int g = 0; g < kGoods; ++g) {
        SCOPED_TRACE(goodsCode(g).toStdString());
        EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {goodsCode(g)}).toDouble(),
                         stock[g]);
        EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select sum(iif(gl_flag='xs',-gl_sl,gl_sl)) from jxc_goodslist "
                                                    "where g_sn=?"),
                                     {goodsCode(g)})
                             .toDouble(),
                         stock[g]);
    }
    // 30 owed for each audited sale, 40 for each audited receipt, 10 less for each entry.
    const double receivable[10] = {630, 560, 530, 480, 480, 540, 480, 480, 480, 480};
    const double payable[10] = {840, 770, 730, 660, 660, 720, 660, 660, 660, 660};
    for (int p = 0; p < 10; ++p) {
        SCOPED_TRACE(partnerCode(p).toStdString());
        EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn=?"), {partnerCode(p)}).toDouble(),
                         receivable[p]);
        EXPECT_DOUBLE_EQ(getSqlValue(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn=?"), {partnerCode(p)}).toDouble(),
                         payable[p]);
    }

    // Each planned document once, under a number of its own, in the state planned, with all
    // of its ledger rows or none.
    std::vector<int> seen(kDocuments, 0);
    int audited = 0;
    for (const DocKind &k : {PurchaseReceipt::describe(), Sale::describe()}) {
        const Recordset rs = F_DataModule->ADOConn.query(
            QStringLiteral("select h.gl_djh,h.%1,h.%2,(select count(*) from jxc_goodslist g where g.gl_djh=h.gl_djh) as stockrows,"
                           "(select count(*) from jxc_ysyfk y where y.gl_djh=h.gl_djh) as moneyrows,"
                           "(select count(*) from %3 l where l.gl_djh=h.gl_djh) as lines from %4 h")
                .arg(k.noteCol, k.statusCol, k.lineTable, k.headTable));
        for (int r = 0; r < rs.recordCount(); ++r) {
            const QString note = rs.cellText(r, 1);
            if (!note.startsWith(QStringLiteral("并发")))
                continue; // the opening receipt
            const PlannedDocument d = planned(note.mid(2).toInt());
            SCOPED_TRACE(rs.cellText(r, 0).toStdString() + " " + note.toStdString());
            ++seen[d.index];
            EXPECT_EQ(d.sale, k.prefix == u"XS");
            const bool posted = rs.cell(r, 2).toInt() == 1;
            EXPECT_EQ(posted, d.auditedAtEnd());
            EXPECT_EQ(rs.cell(r, 5).toInt(), 2);
            EXPECT_EQ(rs.cell(r, 3).toInt(), posted ? 2 : 0);
            EXPECT_EQ(rs.cell(r, 4).toInt(), posted ? 1 : 0);
            audited += posted;
        }
    }
    for (int i = 0; i < kDocuments; ++i)
        EXPECT_EQ(seen[i], 1) << "document " << i;
    EXPECT_EQ(audited, 376);
}

} // namespace
} // namespace jxc::test
