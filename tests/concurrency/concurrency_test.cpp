#include "plan.h"
#include "docflow/doc_fixture.h"

#include "common/books_check.h"
#include "db/pg_connection.h"
#include "inbound/purchase_receipt.h"
#include "inventory/stock_taking.h"
#include "master/goods_catalog.h"
#include "master/goods_class.h"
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

    // A workstation doing `step` on these books (see the worker), started.
    std::unique_ptr<QProcess> startWorker(int w, const QStringList &step)
    {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(JXC_CONCURRENCY_WORKER),
                 QStringList{m_settings.programFolder, m_settings.server.prefix, QString::number(w)} + step);
        EXPECT_TRUE(p->waitForStarted(-1)) << p->errorString().toStdString();
        return p;
    }

    // Waits for the end of a worker; returns what it printed.
    static QString finished(QProcess &p, int w)
    {
        p.waitForFinished(-1);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "worker " << w;
        EXPECT_EQ(p.exitCode(), 0) << "worker " << w << ":\n" << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // Runs the workers at once on these books and waits for all of them to end.
    void runWorkers(const QStringList &step = {})
    {
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int w = 0; w < kWorkers; ++w)
            workers.push_back(startWorker(w, step));
        for (int w = 0; w < kWorkers; ++w)
            finished(*workers[w], w);
    }

    // A workstation that audits the document and keeps its transaction open until
    // release(): what another desk does meanwhile meets an audit in progress.
    std::unique_ptr<QProcess> holdAudit(const QString &kind, const QString &number)
    {
        std::unique_ptr<QProcess> p = startWorker(0, {QStringLiteral("hold"), kind, number});
        while (!p->canReadLine() && p->state() == QProcess::Running)
            p->waitForReadyRead(-1);
        EXPECT_EQ(p->readLine().trimmed(), QByteArray("held")) << p->readAllStandardError().toStdString();
        return p;
    }

    static void release(QProcess &holder)
    {
        holder.write("\n");
        holder.closeWriteChannel();
        finished(holder, 0);
    }

    // On the server: until `p` has ended or waits for a lock (of this set) another
    // transaction holds. On a file the engine does the waiting where it cannot be watched;
    // the outcome is the same whichever comes first there.
    void waitUntilWaitingOrDone(QProcess &p)
    {
        Database &db = F_DataModule->ADOConn;
        if (!db.onServer())
            return;
        const auto waiting = [&] {
            std::vector<FieldInfo> fields;
            std::vector<std::vector<QVariant>> rows;
            // A row's lock is waited for as a transaction's, which names no database.
            db.server()->run("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid=l.pid "
                             "WHERE NOT l.granted AND a.datname=current_database()",
                             {}, false, &fields, &rows, QStringLiteral("waiting"));
            return !rows.empty() && rows[0][0].toInt() > 0;
        };
        while (p.state() != QProcess::NotRunning && !waiting())
            p.waitForFinished(20); // looks again after a moment, or as soon as it ends
    }

    // The document window's steps on this desk: lines under a draft key, the save.
    static QString enter(const DocumentFlow &flow, const QString &partner, const QString &date,
                         const std::vector<PlannedLine> &lines)
    {
        const QString key = flow.draftKey();
        for (const PlannedLine &l : lines)
            flow.putLine(LineTarget::NewLine, key, 0, l.goods, {l.price, l.qty, 1});
        return flow.save({key, partner, date, QStringLiteral("0"), QString(), 1});
    }

    static QStringList differences()
    {
        QStringList out;
        for (const books::Difference &d : books::checkDocuments().differences + books::checkBooks().differences)
            out << books::differenceLine(d);
        return out;
    }
};

// Four workstations save, audit and withdraw 500 receipts and sales of the same ten goods
// and partners at once, with collections and payments among them. Nothing is lost: the ledgers agree with the documents, every stock
// is what the audited documents make it, and each document is either posted whole or not
// at all, as planned.
TEST_F(ConcurrencyTest, FourWorkstationsAuditTheSameGoodsAndPartnersAtOnce)
{
    runWorkers();

    EXPECT_EQ(differences().join(u'\n'), QString());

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
    // No line without its document: every one was saved with the document it was entered in.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_jhsp where gl_djh not in (select gl_djh from jxc_jhd)")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh not in (select gl_djh from jxc_lsxsd)")), QStringLiteral("0"));
    // The 100 collections and payments each under a number of its own.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_ysyfk where k_djlx in ('SK','FK')")), QStringLiteral("100"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_djh from jxc_ysyfk group by gl_djh having count(*)>1")), QString());
}

// Four workstations add 20 goods with automatic codes, 20 customers and 20 suppliers with
// an opening amount, and 20 receivable and 20 payable entries each, at once; the first ten
// goods of every desk carry the same ten barcodes. Every code and number is given once, each
// barcode to one goods (the three other desks are told and save without it), and the
// ledgers agree.
TEST_F(ConcurrencyTest, FourWorkstationsAddGoodsPartnersAndEntriesAtOnce)
{
    createClass(kRootClassId, QString::fromUtf8(kMasterClass));
    runWorkers({QStringLiteral("masters")});

    EXPECT_EQ(differences().join(u'\n'), QString());
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goods where g_name like '并发商品%'")), QStringLiteral("80"));
    for (const char *table : {"jxc_goods|g_sn", "jxc_goods|g_name", "jxc_khxx|kh_sn", "jxc_ghsxx|ghs_sn"}) {
        const QStringList t = QString::fromLatin1(table).split(u'|');
        EXPECT_EQ(rowsText(QStringLiteral("select %1 from %2 group by %1 having count(*)>1").arg(t[1], t[0])), QString()) << table;
    }
    EXPECT_EQ(rowsText(QStringLiteral("select g_sptm,count(*) from jxc_goods where g_sptm like '690123450%' group by g_sptm order by g_sptm")),
              QStringLiteral("6901234500000|1\n6901234500001|1\n6901234500002|1\n6901234500003|1\n6901234500004|1\n"
                             "6901234500005|1\n6901234500006|1\n6901234500007|1\n6901234500008|1\n6901234500009|1"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_khxx where kh_name like '并发客户%'")), QStringLiteral("80"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_ghsxx where ghs_name like '并发供货商%'")), QStringLiteral("80"));
    // 80 opening rows and 80 entries on each side, every number once.
    EXPECT_EQ(rowsText(QStringLiteral("select k_djlx,count(*) from jxc_ysyfk group by k_djlx order by k_djlx")),
              QStringLiteral("CJ|1\nYF|160\nYS|160"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_djh from jxc_ysyfk group by gl_djh having count(*)>1")), QString());
    // The shared partners: eight entries of 2.00 from each of the four desks' twenty.
    EXPECT_EQ(rowsText(QStringLiteral("select distinct kh_lwje from jxc_khxx where kh_name like '客户%'")), QStringLiteral("16"));
    EXPECT_EQ(rowsText(QStringLiteral("select distinct ghs_lwje from jxc_ghsxx where ghs_name like '供货商%'")), QStringLiteral("16"));
    EXPECT_EQ(rowsText(QStringLiteral("select distinct kh_lwje from jxc_khxx where kh_name like '并发客户%'")), QStringLiteral("5"));
}

// A stock-taking audited while another desk's audit of a later sale is still open: the
// count's "no business after this date" test waits for that audit and then refuses.
TEST_F(ConcurrencyTest, StockTakingSeesAMovementPostedMeanwhile)
{
    const StockTaking counting;
    const QString pd = enter(counting, QString(), QStringLiteral("2026-01-10"), {{goodsCode(0), 90, 0}});
    const Sale sale;
    const QString xs = enter(sale, partnerCode(0), QStringLiteral("2026-01-15"), {{goodsCode(1), 1, 15}});

    std::unique_ptr<QProcess> holder = holdAudit(QStringLiteral("xs"), xs);
    std::unique_ptr<QProcess> desk = startWorker(1, {QStringLiteral("audit"), QStringLiteral("pd"), pd});
    waitUntilWaitingOrDone(*desk);
    release(*holder);

    EXPECT_EQ(finished(*desk, 1), QStringLiteral("在【2026-01-10】日期之后已发生业务，不能盘点，该盘点单 %1 不能审核！").arg(pd));
    EXPECT_EQ(counting.status(pd), 0);
    EXPECT_EQ(value(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {goodsCode(0)}), QStringLiteral("100"));
    EXPECT_EQ(value(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {goodsCode(1)}), QStringLiteral("99"));
    EXPECT_EQ(differences().join(u'\n'), QString());
}

// The goods dialog changes the opening stock of a goods whose first receipt another desk is
// auditing: the change waits for that audit, then finds the stock the ledger's and leaves it.
TEST_F(ConcurrencyTest, OpeningStockEditWaitsForAnAuditOfTheGoods)
{
    GoodsInput g;
    g.sn = QStringLiteral("30000001");
    g.name = QStringLiteral("期初商品");
    g.classCid = createClass(kRootClassId, QStringLiteral("期初类别")).value.toInt();
    g.unit = QStringLiteral("个");
    g.purchasePrice = 2;
    g.stock = 5;
    ASSERT_TRUE(GoodsCatalog::add(g).ok);
    const PurchaseReceipt receipt;
    const QString cj = enter(receipt, partnerCode(0), QStringLiteral("2026-01-05"), {{g.sn, 10, 3}});

    std::unique_ptr<QProcess> holder = holdAudit(QStringLiteral("cj"), cj);
    std::unique_ptr<QProcess> desk = startWorker(1, {QStringLiteral("opening"), g.sn, QStringLiteral("7")});
    waitUntilWaitingOrDone(*desk);
    release(*holder);

    EXPECT_EQ(finished(*desk, 1), QString());
    // 5 at 2.00 opening, 10 at 3.00 received: 15 at (10 + 30) / 15.
    EXPECT_EQ(rowsText(QStringLiteral("select g_kc from jxc_goods where g_sn='30000001'")), QStringLiteral("15"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_sl,gl_dj from jxc_goodslist where gl_flag='qc' and g_sn='30000001'")), QStringLiteral("5|2"));
    EXPECT_EQ(differences().join(u'\n'), QString());
}

} // namespace
} // namespace jxc::test
