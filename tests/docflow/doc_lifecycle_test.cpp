#include "doc_fixture.h"
#include "support/engine_sql.h"
#include "doc_kinds.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/number_text.h"
#include "db/sql_error.h"

using namespace jxc;

namespace {

// Goods 10010001 holds 20 at an average of 3 (seedStock); each kind then books 2 × 5.00
// with 4.00 paid on 2024-03-10.
class Lifecycle : public test::DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        test::seedStock();
    }

    static QString book(const DocumentFlow &flow, const char *partner, double qty = 2, const char *goods = "10010001")
    {
        const QString n = flow.newNumber(QStringLiteral("2024-03-10"));
        flow.putLine(LineTarget::NewLine, n, 0, QString::fromLatin1(goods), {5, qty, 1});
        flow.save({n, QString::fromLatin1(partner), QStringLiteral("2024-03-10"), QStringLiteral("4"), QStringLiteral("退一部分"), 1});
        return n;
    }

    // Everything an audit may touch.
    static QString books()
    {
        return rowsText(QStringLiteral("select gl_djh,g_sn,gl_sl,gl_zje,gl_lr,gl_kc,gl_pjjj from jxc_goodslist order by id")) + u'#'
            + rowsText(QStringLiteral("select k_ghskh,k_type,k_yfje,k_sfje,k_ljje from jxc_ysyfk order by id")) + u'#'
            + rowsText(QStringLiteral("select g_kc,g_pjjj,g_cgpl,g_xspl from jxc_goods order by id")) + u'#'
            + rowsText(QStringLiteral("select ghs_lwje from jxc_ghsxx order by id")) + u'#'
            + rowsText(QStringLiteral("select kh_lwje from jxc_khxx order by id"));
    }
    static QString head(const DocumentFlow &flow, const test::KindEntry &entry, const QString &n)
    {
        return rowsText(QStringLiteral("select %1 from %2 where gl_djh='%3'").arg(QLatin1String(entry.headCols), flow.kind().headTable, n));
    }
};

TEST_F(Lifecycle, EveryKindSavesAuditsUnauditsAndDeletes)
{
    const struct {
        const char *pending;  // the kind's head columns as stored: status, totals
        const char *ledger;   // gl_sl|gl_zje|gl_lr of the document's row
        const char *money;    // k_djlx|k_yfje|k_sfje; "" where no money is owed
        const char *goods;    // g_kc|g_pjjj|g_cgpl|g_xspl|g_jgpl after the audit
        const char *balance;  // the partner's balance after the audit; nullptr: no money side
        const char *counters; // g_cgpl|g_xspl|g_jgpl after the un-audit
    } expected[] = {
        {"0|10|4", "2|10|0", "CJ|10|4", "22|3.1818|2|0|0", "6", "1|0|0"},
        {"0|10|4", "2|10|4", "XS|10|4", "18|3|1|1|0", "6", "1|0|0"},
        {"0|-10|-4", "-2|-10|0", "CT|-10|-4", "18|3|2|0|0", "-6", "1|0|0"},
        {"0|-10|-4", "-2|-10|-4", "XT|-10|-4", "22|3|1|1|0", "-6", "1|1|0"},
        // Production comes in at the running average without changing it.
        {"0|10|10|1", "2|10|0", "", "22|3|1|0|1", nullptr, "1|0|1"},
        {"0|-10|-10|-1", "-2|-10|0", "", "18|3|1|0|1", nullptr, "1|0|1"},
        {"0|10", "2|10|0", "", "18|3|1|0|0", nullptr, "1|0|0"},
        {"0|-10", "-2|-10|0", "", "22|3|1|0|0", nullptr, "1|0|0"},
        // 2 counted against 20 on the books: −18 at the average of 3.
        {"0|2|20", "-18|-54|0", "", "2|3|1|0|0", nullptr, "1|0|0"},
    };
    const auto &kinds = test::docKinds();
    ASSERT_EQ(kinds.size(), std::size(expected));
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        const auto flow = kinds[i].make();
        const DocKind &k = flow->kind();
        const QString before = books();
        const QString n = book(*flow, kinds[i].partner);
        EXPECT_EQ(n, k.prefix + QStringLiteral("240310010001"));
        EXPECT_EQ(head(*flow, kinds[i], n), QLatin1String(expected[i].pending));

        flow->checkDj(n);
        EXPECT_EQ(head(*flow, kinds[i], n).left(1), QStringLiteral("1"));
        EXPECT_EQ(value(QStringLiteral("select gl_sl&'|'&gl_zje&'|'&gl_lr from jxc_goodslist where gl_djh=?"), {n}),
                  QLatin1String(expected[i].ledger));
        EXPECT_EQ(value(QStringLiteral("select k_djlx&'|'&k_yfje&'|'&k_sfje from jxc_ysyfk where gl_djh=?"), {n}),
                  QLatin1String(expected[i].money));
        EXPECT_EQ(value(QStringLiteral("select g_kc&'|'&g_pjjj&'|'&g_cgpl&'|'&g_xspl&'|'&g_jgpl from jxc_goods where g_sn='10010001'")),
                  QLatin1String(expected[i].goods));
        if (expected[i].balance)
            EXPECT_EQ(value(QStringLiteral("select %1 from %2 where %3='100002'")
                                .arg(k.partnerType == u"ghs" ? QStringLiteral("ghs_lwje") : QStringLiteral("kh_lwje"), k.partnerTable, k.partnerCol)),
                      QLatin1String(expected[i].balance));
        EXPECT_THROW(flow->deleteDocument(n), SqlError);

        flow->unCheck(n);
        EXPECT_EQ(value(QStringLiteral("select g_cgpl&'|'&g_xspl&'|'&g_jgpl from jxc_goods where g_sn='10010001'")),
                  QLatin1String(expected[i].counters));
        // The counters a customer return or a production leaves are the only trace of them.
        execSql(QStringLiteral("update jxc_goods set g_xspl=0,g_jgpl=0"));
        EXPECT_EQ(head(*flow, kinds[i], n), QLatin1String(expected[i].pending));
        EXPECT_EQ(books(), before);

        flow->deleteDocument(n);
        EXPECT_EQ(flow->status(n), -1);
        EXPECT_EQ(flow->lineCount(n), 0);
    }
}

TEST_F(Lifecycle, AFailedAuditOfAnyKindLeavesNoTrace)
{
    for (const test::KindEntry &entry : test::docKinds()) {
        SCOPED_TRACE(entry.name);
        const auto flow = entry.make();
        const QString n = book(*flow, entry.partner);
        const QString before = books() + head(*flow, entry, n);
        test::refuseWrites(F_DataModule->ADOConn, QStringLiteral("no_log"), QStringLiteral("jxc_log"), QStringLiteral("INSERT"),
                       QStringLiteral("log full"));
        EXPECT_THROW(flow->checkDj(n), SqlError);
        test::allowWrites(F_DataModule->ADOConn, QStringLiteral("no_log"), QStringLiteral("jxc_log"));
        EXPECT_EQ(books() + head(*flow, entry, n), before);
        flow->deleteDocument(n);
    }
}

TEST_F(Lifecycle, QuantitiesAtOrBelowZeroAreRefusedOnEveryKind)
{
    for (const test::KindEntry &entry : test::docKinds()) {
        SCOPED_TRACE(entry.name);
        const auto flow = entry.make();
        const QString n = flow->newNumber(QStringLiteral("2024-03-10"));
        for (LineTarget t : {LineTarget::NewLine, LineTarget::NewScratch}) {
            EXPECT_THROW(flow->putLine(t, n, 0, QStringLiteral("10010001"), {5, -2, 1}), SqlError);
            // A count of nothing is a count; any other line of nothing is refused.
            if (entry.zeroCounted)
                EXPECT_NO_THROW(flow->putLine(t, n, 0, QStringLiteral("10010001"), {5, 0, 1}));
            else
                EXPECT_THROW(flow->putLine(t, n, 0, QStringLiteral("10010001"), {5, 0, 1}), SqlError);
        }
        EXPECT_EQ(flow->lineCount(n), entry.zeroCounted ? 1 : 0);
        flow->discardLines(n);
        clearTempSp();
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("0"));
}

TEST_F(Lifecycle, PendingLineEditsKeepTheHeadInStep)
{
    // The kind's head columns after its line went from 2 to 3 at 5.00.
    const char *expected[] = {"0|15|4", "0|15|15", "0|-15|-15", "0|-15|-15", "0|15|15|1", "0|-15|-15|-1", "0|15", "0|-15", "0|3|20"};
    const auto &kinds = test::docKinds();
    ASSERT_EQ(kinds.size(), std::size(expected));
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        const auto flow = kinds[i].make();
        const QString n = book(*flow, kinds[i].partner);
        const qint64 line = value(QStringLiteral("select id from %1 where gl_djh=?").arg(flow->kind().lineTable), {n}).toLongLong();
        flow->putLine(LineTarget::PendingLine, n, line, QStringLiteral("10010001"), {5, 3, 1});
        EXPECT_EQ(head(*flow, kinds[i], n), QLatin1String(expected[i]));
        flow->deleteDocument(n);
    }
}

// Goods that leave stock are tested again at the audit, on the sum of the document's lines
// and the unrounded stock: two pending sales of the last 5 pieces cannot both pass.
TEST_F(Lifecycle, StockIsTestedAgainAtTheAudit)
{
    PurchaseReceipt receipt;
    const QString r = receipt.newNumber(QStringLiteral("2024-03-02"));
    receipt.putLine(LineTarget::NewLine, r, 0, QStringLiteral("10010002"), {2, 5, 1});
    receipt.save({r, QStringLiteral("100001"), QStringLiteral("2024-03-02"), QStringLiteral("10"), QString(), 0});
    receipt.checkDj(r);
    const struct {
        const char *kc;
        const char *cbjs;
        bool secondPasses;
    } cases[] = {{"0", "0", false}, {"1", "1", true}, {"1", "0", true}, {"0", "1", false}};
    for (const test::KindEntry &entry : test::docKinds()) {
        auto flow = entry.make();
        if (!flow->kind().takesOut())
            continue;
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(entry.name) + " cs_kc " + c.kc + " cs_cbjs " + c.cbjs);
            session().cs_kc = QString::fromLatin1(c.kc);
            session().cs_cbjs = QString::fromLatin1(c.cbjs);
            const QString a = book(*flow, entry.partner, 3, "10010002");
            const QString b = book(*flow, entry.partner, 3, "10010002");
            flow->checkDj(a);
            if (c.secondPasses) {
                flow->checkDj(b);
                flow->unCheck(b);
            } else {
                EXPECT_THROW(flow->checkDj(b), SqlError);
                EXPECT_EQ(flow->status(b), 0);
            }
            flow->unCheck(a);
            // Two lines of the same goods count together.
            flow->putLine(LineTarget::NewLine, b, 0, QStringLiteral("10010002"), {5, 3, 1});
            if (c.secondPasses) {
                flow->checkDj(b);
                flow->unCheck(b);
            } else {
                EXPECT_THROW(flow->checkDj(b), SqlError);
            }
            flow->deleteDocument(a);
            flow->deleteDocument(b);
        }
    }
}

// Un-audit undoes what the audit settled on every kind that owes money: 2 × 5.00 with 4.00
// paid, audited in mode 0 where the kind offers it, is owed 10 again with no discount; audited
// then in mode 1 with nothing paid, the partner's balance takes the whole 10.
TEST_F(Lifecycle, UnauditPutsThePayableBackOnEveryKindWithMoney)
{
    const struct {
        const char *kind;
        const char *audited;   // status|payable|paid[|discount] after the mode-0 audit
        const char *withdrawn; // the same after the un-audit
        const char *again;     // after the mode-1 audit with nothing paid
        const char *balance;   // the partner's balance then
    } expected[] = {
        {"purchase receipt", "1|4|4|6", "0|10|4|0", "1|10|0|0", "10"},
        {"sale", "1|4|4|6", "0|10|4|0", "1|10|0|0", "10"},
        // Returns settle in mode 1 only: nothing was cut, the refund stays as typed.
        {"purchase return", "1|-10|-4", "0|-10|-4", "1|-10|0", "-10"},
        {"customer return", "1|-10|-4", "0|-10|-4", "1|-10|0", "-10"},
    };
    size_t tested = 0;
    for (const test::KindEntry &entry : test::docKinds()) {
        const auto flow = entry.make();
        const DocKind &k = flow->kind();
        if (!k.hasMoney())
            continue;
        SCOPED_TRACE(entry.name);
        ASSERT_LT(tested, std::size(expected));
        const auto &e = expected[tested++];
        EXPECT_STREQ(e.kind, entry.name);
        const QString n = book(*flow, entry.partner);
        const auto money = [&] {
            QString cols = QLatin1String(entry.headCols);
            if (!k.discountCol.isEmpty())
                cols += u',' + k.discountCol;
            return rowsText(QStringLiteral("select %1 from %2 where gl_djh='%3'").arg(cols, k.headTable, n));
        };
        AuditInput in;
        in.paid = QStringLiteral("4");
        in.mode = 0;
        flow->checkWithDialog(n, in);
        EXPECT_EQ(money(), QLatin1String(e.audited));
        flow->unCheck(n);
        EXPECT_EQ(money(), QLatin1String(e.withdrawn));
        in.paid = QStringLiteral("0");
        in.mode = 1;
        flow->checkWithDialog(n, in);
        EXPECT_EQ(money(), QLatin1String(e.again));
        EXPECT_EQ(value(QStringLiteral("select k_yfje&'|'&k_sfje from jxc_ysyfk where gl_djh=?"), {n}),
                  QString::fromLatin1(e.balance) + QStringLiteral("|0"));
        EXPECT_EQ(value(QStringLiteral("select %1 from %2 where %3='100002'")
                            .arg(k.partnerType == u"ghs" ? QStringLiteral("ghs_lwje") : QStringLiteral("kh_lwje"), k.partnerTable, k.partnerCol)),
                  QLatin1String(e.balance));
        flow->unCheck(n);
        flow->deleteDocument(n);
    }
    EXPECT_EQ(tested, std::size(expected));
}

// Where stock may not go below zero, withdrawing a document that brought goods in is tested
// like an issue: every kind brings 10 of 螺母 (none before) on 03-10, a sale of 8 follows the
// same day, and the 10 cannot go back out of the 2 left. Nothing changes and the last 2 can
// still be sold; allowed below zero, the withdrawal then leaves −10.
TEST_F(Lifecycle, WithdrawingGoodsAlreadyGivenOutIsRefused)
{
    Sale sale;
    size_t tested = 0;
    for (const test::KindEntry &entry : test::docKinds()) {
        const auto flow = entry.make();
        if (flow->kind().takesOut())
            continue;
        SCOPED_TRACE(entry.name);
        ++tested;
        session().cs_kc = QStringLiteral("0");
        // A count of 10 against none on the books brings 10 in too.
        const QString n = book(*flow, entry.partner, 10, "10010002");
        flow->checkDj(n);
        const QString s = book(sale, "100002", 8, "10010002");
        sale.checkDj(s);
        const QString before = books() + head(*flow, entry, n);
        try {
            flow->unCheck(n);
            ADD_FAILURE() << "withdrawn";
        } catch (const SqlError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("单据%1中商品“螺母”的数量10大于库存数量2，不能取消审核！").arg(n));
        }
        EXPECT_EQ(books() + head(*flow, entry, n), before);
        EXPECT_EQ(flow->status(n), 1);
        // The goods may still be sold.
        const QString last = book(sale, "100002", 2, "10010002");
        sale.checkDj(last);
        EXPECT_EQ(value(QStringLiteral("select g_kc from jxc_goods where g_sn='10010002'")), QStringLiteral("0"));

        session().cs_kc = QStringLiteral("1");
        flow->unCheck(n);
        EXPECT_EQ(value(QStringLiteral("select g_kc from jxc_goods where g_sn='10010002'")), QStringLiteral("-10"));
        sale.unCheck(last);
        sale.unCheck(s);
        EXPECT_EQ(value(QStringLiteral("select g_kc from jxc_goods where g_sn='10010002'")), QStringLiteral("0"));
        sale.deleteDocument(last);
        sale.deleteDocument(s);
        flow->deleteDocument(n);
    }
    session().cs_kc = QStringLiteral("0");
    // receipt, customer return, production receipt, department return, stock-taking
    EXPECT_EQ(tested, 5u);
}

} // namespace
