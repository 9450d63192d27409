#include "support/books_fixture.h"

#include "admin/sample_books.h"
#include "common/books_check.h"
#include "common/session_context.h"

using namespace jxc;

namespace {

class SampleBooks : public test::BooksFixture
{
};

TEST_F(SampleBooks, SmallSetIsAliveAndItsLedgersAgree)
{
    session().adminName = QStringLiteral("admin");
    SampleBooksOptions o;
    o.lastDay = QStringLiteral("2026-06-30");
    const SampleBooksReport r = makeSampleBooks(o);
    EXPECT_EQ(r.classes, 12);
    EXPECT_EQ(r.goods, 48);
    EXPECT_GT(r.receipts, 300);
    EXPECT_GT(r.sales, 600);
    EXPECT_GT(r.ledgerRows, 2000);
    // returns both ways, audited like the rest
    EXPECT_GT(r.returns, 40);
    EXPECT_GT(getSqlValue(QStringLiteral("select count(*) from jxc_thd where th_status=1")).toInt(), 10);
    EXPECT_GT(getSqlValue(QStringLiteral("select count(*) from jxc_xsthd where th_status=1")).toInt(), 10);
    // a year of documents, some dated back, all audited
    EXPECT_EQ(getSqlValue(QStringLiteral("select min(j_jhrq) from jxc_jhd")), QStringLiteral("2025-07-01"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_lsxsd where ls_status=0")), QStringLiteral("0"));
    const books::CheckResult check = books::checkBooks();
    EXPECT_TRUE(check.clean()) << (check.differences.isEmpty() ? std::string() : books::differenceLine(check.differences.first()).toStdString());
    // every goods' stock is the sum of its signed movements
    EXPECT_EQ(getSqlValue(QStringLiteral(
                  "select count(*) from jxc_goods g where g_sn<>'00000000' and abs(g.g_kc - (select nz(sum(iif(gl_flag='xs' or gl_flag='xt',-gl_sl,gl_sl)),0) "
                  "from jxc_goodslist l where l.g_sn=g.g_sn))>0.00005")),
              QStringLiteral("0"));
}

} // namespace
