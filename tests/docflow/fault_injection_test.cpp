// Every operation of every document kind, with each of its statements failing in turn: the
// operation reports the error and the books are exactly as before, table by table.
#include "doc_fixture.h"
#include "doc_kinds.h"
#include "support/fault_injection.h"

#include "inbound/purchase_receipt.h"
#include "outbound/sale.h"

#include <functional>
#include <memory>

using namespace jxc;

namespace {

// ---- the kinds: every kind of doc_kinds.h

using Kind = test::KindEntry;

// ---- what an operation starts from

const QString kPartner = QStringLiteral("100002"); // a supplier and a customer of the fixture
const QString kDate = QStringLiteral("2024-03-10");

class Books : public test::DocFixture
{
public:
    // Goods with stock on the operation's date and a later audited receipt, so an audit re-runs
    // rows after its own. A count must come after every movement: its history lies before the
    // operation's date.
    void history(const Kind &kind)
    {
        const QString later = kind.afterEveryMovement ? QStringLiteral("2024-03-05") : QStringLiteral("2024-03-20");
        // Two receipts: stock for two documents that take the same goods out, one on the
        // operation's date (stock may not go below zero at any date) and one on 03-25.
        PurchaseReceipt receipt;
        for (const QString &date : {QStringLiteral("2024-03-05"), later})
            receipt.checkDj(pending(receipt, date, 2));
        addGoods(QStringLiteral("10019999"), QStringLiteral("工具包"), 0, 0, 9);
        for (const char *component : {"10010001", "10010002"})
            execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,a_name) values ('10019999',?,2,'admin')"),
                    {QLatin1String(component)});
    }

    // A number with `lines` lines of the fixture's goods, no header yet.
    QString withLines(const DocumentFlow &flow, const QString &date, int lines)
    {
        const QString n = flow.newNumber(date);
        const char *goods[] = {"10010001", "10010002"};
        for (int i = 0; i < lines; ++i)
            execSql(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,t_ph) "
                                   "values (?,?,?,?,1,'admin','')"),
                    {QLatin1String(goods[i % 2]), 2.5 + i, 3 + i, (2.5 + i) * (3 + i)});
        flow.takeScratchLines(n);
        return n;
    }

    QString pending(const DocumentFlow &flow, const QString &date, int lines = 2, int mode = 1)
    {
        const QString n = withLines(flow, date, lines);
        flow.save({n, kPartner, date, QStringLiteral("4"), QStringLiteral("备注"), mode});
        return n;
    }

    QString audited(const DocumentFlow &flow, const QString &date)
    {
        const QString n = pending(flow, date);
        flow.checkDj(n);
        return n;
    }

    static qint64 firstLine(const DocumentFlow &flow, const QString &number)
    {
        return getSqlValue(QStringLiteral("select top 1 id from %1 where gl_djh=? order by id").arg(flow.kind().lineTable),
                           {number})
            .toLongLong();
    }
};

// ---- the operations: each sets up its books and gives the call to make under faults

using Call = std::function<void()>;

struct Operation {
    const char *name;
    const char *onlyKind; // nullptr: every kind
    std::function<Call(Books &, const DocumentFlow &)> arrange;
};

const Operation kOperations[] = {
    {"save", nullptr,
     [](Books &b, const DocumentFlow &f) {
         const QString n = b.withLines(f, kDate, 2);
         return Call([&f, n] { f.save({n, kPartner, kDate, QStringLiteral("4"), QStringLiteral("备注"), 1}); });
     }},
    {"checkDj", nullptr,
     [](Books &b, const DocumentFlow &f) {
         const QString n = b.pending(f, kDate);
         return Call([&f, n] { f.checkDj(n); });
     }},
    {"checkDj settled by the paid amount", nullptr,
     [](Books &b, const DocumentFlow &f) {
         const QString n = b.pending(f, kDate, 2, 0);
         return Call([&f, n] { f.checkDj(n); });
     }},
    {"checkWithDialog", nullptr,
     [](Books &b, const DocumentFlow &f) {
         const QString n = b.pending(f, kDate);
         return Call([&f, n] { f.checkWithDialog(n, {QStringLiteral("5"), 1, QStringLiteral("审核")}); });
     }},
    {"checkAll", nullptr,
     [](Books &b, const DocumentFlow &f) {
         const QStringList ns = {b.pending(f, kDate), b.pending(f, QStringLiteral("2024-03-25"), 1)};
         return Call([&f, ns] { f.checkAll(ns); });
     }},
    {"unCheck", nullptr,
     [](Books &b, const DocumentFlow &f) {
         const QString n = b.audited(f, kDate);
         return Call([&f, n] { f.unCheck(n); });
     }},
    {"unCheckAll", nullptr,
     [](Books &b, const DocumentFlow &f) {
         const QStringList ns = {b.audited(f, kDate), b.audited(f, QStringLiteral("2024-03-25"))};
         return Call([&f, ns] { f.unCheckAll(ns); });
     }},
    {"deleteDocument", nullptr,
     [](Books &b, const DocumentFlow &f) {
         const QString n = b.pending(f, kDate);
         return Call([&f, n] { f.deleteDocument(n); });
     }},
    {"deleteLine", nullptr,
     [](Books &b, const DocumentFlow &f) {
         const QString n = b.pending(f, kDate);
         const qint64 line = Books::firstLine(f, n);
         return Call([&f, n, line] { f.deleteLine(n, line); });
     }},
    {"deleteLine of the last line", nullptr,
     [](Books &b, const DocumentFlow &f) {
         const QString n = b.pending(f, kDate, 1);
         const qint64 line = Books::firstLine(f, n);
         return Call([&f, n, line] { f.deleteLine(n, line); });
     }},
    {"issueKit", "sale",
     [](Books &b, const DocumentFlow &f) {
         const QString n = b.withLines(f, kDate, 1);
         const Sale &sale = dynamic_cast<const Sale &>(f);
         return Call([&sale, n] { sale.issueKit(n, QStringLiteral("10019999"), QStringLiteral("3")); });
     }},
};

struct Case {
    const Kind *kind;
    const Operation *operation;
};

std::vector<Case> allCases()
{
    std::vector<Case> out;
    for (const Kind &k : test::docKinds())
        for (const Operation &o : kOperations)
            if (!o.onlyKind || qstrcmp(o.onlyKind, k.name) == 0)
                out.push_back({&k, &o});
    return out;
}

class EveryStatementFails : public Books, public ::testing::WithParamInterface<Case>
{
};

TEST_P(EveryStatementFails, BooksStayAsTheyWere)
{
    const Case c = GetParam();
    history(*c.kind);
    const std::unique_ptr<DocumentFlow> flow = c.kind->make();
    const Call call = c.operation->arrange(*this, *flow);
    Database &db = F_DataModule->ADOConn;
    const test::Snapshot before = test::snapshot(db);
    const test::FaultRun run = test::failEachStatement(db, call);
    EXPECT_TRUE(run.failures.isEmpty()) << run.failures.mid(0, 10).join(u'\n').toStdString();
    // The clean run did its work, and through more than one statement.
    EXPECT_GT(run.statements, 1);
    EXPECT_FALSE(test::differences(before, test::snapshot(db)).isEmpty());
}

// The harness itself: two writes outside a transaction leave the first behind when the second
// fails, and that must be reported.
TEST_F(Books, TheHarnessSeesAHalfDoneOperation)
{
    Database &db = F_DataModule->ADOConn;
    const test::FaultRun run = test::failEachStatement(db, [] {
        execSql(QStringLiteral("insert into jxc_log (a_name,log_note) values ('admin','one')"));
        execSql(QStringLiteral("insert into jxc_log (a_name,log_note) values ('admin','two')"));
    });
    EXPECT_EQ(run.statements, 2);
    ASSERT_FALSE(run.failures.isEmpty());
    EXPECT_TRUE(run.failures.first().startsWith(QStringLiteral("statement 2 failing: jxc_log row ")))
        << run.failures.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(DocumentKinds, EveryStatementFails, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             std::string name = std::string(info.param.kind->name) + "_" + info.param.operation->name;
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
