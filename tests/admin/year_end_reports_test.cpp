// A settled year leaves the reports of the ranges after it as they were: the carried stock and
// balances are their opening, and what moved in the range is all that moved.
#include "../docflow/doc_fixture.h"

#include "accounts/account_entries.h"
#include "accounts/account_views.h"
#include "admin/year_end.h"
#include "common/books_check.h"
#include "inbound/purchase_receipt.h"
#include "inventory/stock_views.h"
#include "outbound/sale.h"
#include "stats/movement.h"
#include "stats/report_registry.h"

namespace jxc::test {
namespace {

struct Line {
    const char *goods;
    double qty;
    double price;
};

class YearEndReports : public DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        stats::registerAllReports();
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_forbid) "
                               "values ('100003','老客户','LKH',0,0,0)"));
        // 2025: 10010001 +10 at 5, -4 -> 6 worth 30; 10010002 +20 at 1 -> 20 worth 20.
        // Supplier 100002 owed 70 - 30 paid - 10 paid later = 30; customer 100002 owes
        // 32 - 12 = 20; customer 100003 paid its 8 in full: 0, but its ledger began in 2025.
        post(PurchaseReceipt(), "100002", "2025-03-01", {{"10010001", 10, 5}, {"10010002", 20, 1}}, "30", 1);
        post(Sale(), "100002", "2025-06-01", {{"10010001", 4, 8}}, "12", 1);
        entry(EntryKind::Payment, "100002", "2025-09-01", 10);
        entry(EntryKind::Receivable, "100003", "2025-10-01", 8);
        entry(EntryKind::Collection, "100003", "2025-11-01", 8);
        // January 2026: 10010001 +6 at 6 -> 12 at 5.5 worth 66, -3 -> 9 worth 49.5; the
        // supplier is owed 36 more (66), the customer pays its sale of 27 at once and 5 of
        // the old debt (15).
        post(PurchaseReceipt(), "100002", "2026-01-05", {{"10010001", 6, 6}}, "0", 1);
        post(Sale(), "100002", "2026-01-10", {{"10010001", 3, 9}}, "27", 0);
        entry(EntryKind::Collection, "100002", "2026-01-15", 5);
        // after the range: no part of it
        post(Sale(), "100002", "2026-02-03", {{"10010002", 5, 2}}, "0", 1);
    }

    // One document as a desk enters it: number, lines, save, audit.
    static void post(const DocumentFlow &flow, const char *partner, const char *date, const std::vector<Line> &lines,
                     const char *paid, int mode)
    {
        const QString d = QString::fromLatin1(date);
        const QString n = flow.newNumber(d);
        for (const Line &l : lines)
            flow.putLine(LineTarget::NewLine, n, 0, QString::fromLatin1(l.goods), {l.price, l.qty, 1});
        const QString saved = flow.save({n, QString::fromLatin1(partner), d, QString::fromLatin1(paid), QString(), mode});
        flow.checkDj(saved);
    }

    static void entry(EntryKind kind, const char *partner, const char *date, double amount)
    {
        const MasterResult r = AccountEntries(kind).add({QString::fromLatin1(partner), QString::fromLatin1(date), amount, QString()});
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }

    // Every column of every row but the row ids, which say where a row is stored.
    static QString allButIds(const Recordset &rs)
    {
        QStringList fields;
        for (int c = 0; c < rs.fieldCount(); ++c)
            if (rs.field(c).name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
                fields << rs.field(c).name;
        return fieldsText(rs, fields);
    }

    static QString report(const char *name)
    {
        stats::ReportFilter f;
        f.from = QDate(2026, 1, 1);
        f.to = QDate(2026, 1, 31);
        return stats::reportText((*stats::findReport(QString::fromLatin1(name)))(f));
    }

    struct Views {
        QString jxchz, jxcmx, stockDetail, receivableDetail, receivableSummary, payableDetail, payableSummary;
    };
    // What January 2026 shows in every view of it.
    static Views january()
    {
        const QString from = QStringLiteral("2026-01-01"), to = QStringLiteral("2026-01-31");
        const LedgerViews receivables(LedgerViewSpec::customers()), payables(LedgerViewSpec::suppliers());
        return {report("jxchz"),
                report("jxcmx"),
                allButIds(stockviews::movements(QStringLiteral("10010001"), from, to, QString())),
                allButIds(receivables.detail(from, to, QString())),
                allButIds(receivables.summary(from, to, QString())),
                allButIds(payables.detail(from, to, QString())),
                allButIds(payables.summary(from, to, QString()))};
    }

    // The figures of January 2026, worked out by hand (see SetUp).
    static void expectJanuaryFigures()
    {
        const QString from = QStringLiteral("2026-01-01"), to = QStringLiteral("2026-01-31");
        stats::MovementFilter f{from, to, QString(), QString()};
        EXPECT_EQ(fieldsText(stats::movementSummary(f), {QStringLiteral("g_sn"), QStringLiteral("gl_kc"), QStringLiteral("gl_kczje"),
                                                      QStringLiteral("rksl"), QStringLiteral("rkzje"), QStringLiteral("cksl"),
                                                      QStringLiteral("ckzje"), QStringLiteral("glkc"), QStringLiteral("glkczje")}),
                  QStringLiteral("10010001|6|30|6|36|3|27|9|49.5\n10010002|20|20|0|0|0|0|20|20"));
        EXPECT_EQ(fieldsText(stats::movementDetail(f), {QStringLiteral("gl_kdrq"), QStringLiteral("g_sn"), QStringLiteral("dnote"),
                                                     QStringLiteral("rksl"), QStringLiteral("rkje"), QStringLiteral("cksl"),
                                                     QStringLiteral("ckje"), QStringLiteral("gl_kc"), QStringLiteral("gl_kczje")}),
                  QStringLiteral("2026-01-05|10010001|采购入库单|6|36|0|0|12|66\n"
                                 "2026-01-10|10010001|商品销售单|0|0|3|27|9|49.5"));
        EXPECT_EQ(fieldsText(stockviews::movements(QStringLiteral("10010001"), from, to, QString()),
                          {QStringLiteral("gl_kdrq"), QStringLiteral("gl_flag"), QStringLiteral("gl_sl"), QStringLiteral("gl_kc")}),
                  QStringLiteral("2026-01-10|xs|3|9\n2026-01-05|cj|6|12"));

        const QStringList detail{QStringLiteral("k_ghskh"), QStringLiteral("k_rq"), QStringLiteral("k_djtxt"),
                                 QStringLiteral("k_qcje"), QStringLiteral("k_yfje"), QStringLiteral("k_sfje"),
                                 QStringLiteral("k_ljje")};
        const QStringList summary{QStringLiteral("k_ghskh"), QStringLiteral("qcje"), QStringLiteral("yfje"),
                                  QStringLiteral("sfje"), QStringLiteral("wfje")};
        const LedgerViews receivables(LedgerViewSpec::customers()), payables(LedgerViewSpec::suppliers());
        // Each partner whose ledger began before the range opens with its balance then, 0 too.
        EXPECT_EQ(fieldsText(receivables.detail(from, to, QString()), detail),
                  QStringLiteral("100002|2026-01-01|期初应收|20|0|0|20\n"
                                 "100002|2026-01-10|商品销售单|0|27|27|20\n"
                                 "100002|2026-01-15|收款|0|0|5|15\n"
                                 "100003|2026-01-01|期初应收|0|0|0|0"));
        EXPECT_EQ(fieldsText(receivables.summary(from, to, QString()), summary), QStringLiteral("100002|20|27|32|15"));
        EXPECT_EQ(fieldsText(payables.detail(from, to, QString()), detail),
                  QStringLiteral("100002|2026-01-01|期初应付|30|0|0|30\n"
                                 "100002|2026-01-05|采购进货单|0|36|0|66"));
        EXPECT_EQ(fieldsText(payables.summary(from, to, QString()), summary), QStringLiteral("100002|30|36|0|66"));
    }
};

// Every view of January 2026 prints after the settlement of 2025 what it printed before:
// opening as opening, movement as movement.
TEST_F(YearEndReports, RangesAfterTheSettledYearReadAsBefore)
{
    expectJanuaryFigures();
    const Views before = january();

    const admin::AdminOutcome r = admin::settleYear(2025, {}, QStringLiteral("2026-02-05"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(books::checkBooks().clean());
    EXPECT_TRUE(books::checkDocuments().clean());

    expectJanuaryFigures();
    const Views after = january();
    EXPECT_EQ(after.jxchz, before.jxchz);
    EXPECT_EQ(after.jxcmx, before.jxcmx);
    EXPECT_EQ(after.stockDetail, before.stockDetail);
    EXPECT_EQ(after.receivableDetail, before.receivableDetail);
    EXPECT_EQ(after.receivableSummary, before.receivableSummary);
    EXPECT_EQ(after.payableDetail, before.payableDetail);
    EXPECT_EQ(after.payableSummary, before.payableSummary);

    // The carried rows close 2025: stock, value and balances at its end, as opening figures.
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,gl_kdrq,gl_sl,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where gl_flag='qc' order by g_sn")),
              QStringLiteral("10010001|2025-12-31|6|6|5|30\n10010002|2025-12-31|20|20|1|20"));
    EXPECT_EQ(rowsText(QStringLiteral("select k_type,k_ghskh,k_rq,k_qcje,k_yfje,k_sfje,k_ljje,k_djlx,k_djtxt from jxc_ysyfk "
                                      "where k_rq<'2026' order by k_type,k_ghskh")),
              QStringLiteral("ghs|100002|2025-12-31|30|0|0|30|YF|期初金额\n"
                             "kh|100002|2025-12-31|20|0|0|20|YS|期初金额\n"
                             "kh|100003|2025-12-31|0|0|0|0|YS|期初金额"));

    // Business goes on from the carried figures: a receipt of 3 at 7.5 on 2026-02-10 makes
    // 10010001 9 + 3 = 12 at (49.5 + 22.5) / 12 = 6.
    post(PurchaseReceipt(), "100002", "2026-02-10", {{"10010001", 3, 7.5}}, "0", 1);
    EXPECT_EQ(rowsText(QStringLiteral("select g_kc,g_pjjj from jxc_goods where g_sn='10010001'")), QStringLiteral("12|6"));
    EXPECT_TRUE(books::checkBooks().clean());
}

} // namespace
} // namespace jxc::test
