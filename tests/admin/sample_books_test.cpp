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
    // the workshop, the departments and two stock-takings with gains and losses
    for (const char *flag : {"sc", "st", "ly", "lt"})
        EXPECT_GT(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where gl_flag=?"), {QString::fromLatin1(flag)}).toInt(), 3) << flag;
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_kcpd where pd_status=1")), QStringLiteral("2"));
    EXPECT_GT(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='pd' and gl_sl>0")).toInt(), 0);
    EXPECT_GT(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='pd' and gl_sl<0")).toInt(), 0);
    EXPECT_GT(getSqlValue(QStringLiteral("select count(*) from jxc_scrkd where sc_rq<sc_chkrq")).toInt(), 0);
    // a year of documents, some dated back, all audited
    EXPECT_EQ(getSqlValue(QStringLiteral("select min(j_jhrq) from jxc_jhd")), QStringLiteral("2025-07-01"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_lsxsd where ls_status=0")), QStringLiteral("0"));
    const books::CheckResult check = books::checkBooks();
    EXPECT_TRUE(check.clean()) << (check.differences.isEmpty() ? std::string() : books::differenceLine(check.differences.first()).toStdString());
    // every goods' stock is the sum of its signed movements
    EXPECT_EQ(getSqlValue(QStringLiteral(
                  "select count(*) from jxc_goods g where g_sn<>'00000000' and abs(g.g_kc - (select nz(sum(iif(gl_flag='xs' or gl_flag='xt' "
                  "or gl_flag='ly' or gl_flag='lt',-gl_sl,gl_sl)),0) "
                  "from jxc_goodslist l where l.g_sn=g.g_sn))>0.00005")),
              QStringLiteral("0"));
}

// The sample books look like a firm's: partners that can be called and found, goods whose
// units and colours the dictionaries offer, audits on or after their documents' days, and
// 按实付款结算 only where little or nothing was left unpaid.
TEST_F(SampleBooks, LookLikeARealFirmsBooks)
{
    session().adminName = QStringLiteral("admin");
    SampleBooksOptions o;
    o.lastDay = QStringLiteral("2026-06-30");
    makeSampleBooks(o);
    const auto count = [](const char *sql) { return getSqlValue(QString::fromUtf8(sql)); };

    EXPECT_EQ(count("select count(*) from jxc_ghsxx where ghs_sn<>'100001' and "
                    "(ghs_lxr='' or ghs_tele='' or ghs_address='' or ghs_lxr is null)"), "0");
    EXPECT_EQ(count("select count(*) from jxc_khxx where kh_sn<>'100001' and "
                    "(kh_lxr='' or kh_tele='' or kh_address='' or kh_lxr is null)"), "0");
    EXPECT_EQ(count("select ghs_tele from jxc_ghsxx where ghs_name='宏达五金'"), "0755-26881234");

    EXPECT_EQ(count("select count(*) from jxc_goods where g_sn<>'00000000' and dw_name not in (select dw_name from jxc_dw)"), "0");
    EXPECT_EQ(count("select count(*) from jxc_goods where g_sn<>'00000000' and "
                    "color_name not in (select color_name from jxc_color)"), "0");
    EXPECT_EQ(count("select count(*) from jxc_goods where g_sn<>'00000000' and (color_name='' or gg_name='')"), "0");

    // The partners' opening amounts stand on the first day of the books, before their business.
    EXPECT_EQ(count("select min(k_rq)&'~'&max(k_rq) from jxc_ysyfk where k_djtxt='期初金额'"), "2025-07-01~2025-07-01");
    EXPECT_GT(count("select count(*) from jxc_ysyfk where k_djtxt='期初金额' and k_qcje<>0").toInt(), 0);

    EXPECT_EQ(count("select count(*) from jxc_jhd where j_chkrq<j_jhrq or j_chkrq>'2026-06-30'"), "0");
    EXPECT_EQ(count("select count(*) from jxc_lsxsd where ls_chkrq<ls_xsrq or ls_chkrq>'2026-06-30'"), "0");
    EXPECT_GT(count("select count(*) from (select distinct ls_chkrq from jxc_lsxsd)").toInt(), 300); // not all one day
    EXPECT_GT(count("select count(*) from jxc_lsxsd where ls_chkrq>ls_xsrq").toInt(), 0);

    EXPECT_EQ(count("select count(*) from jxc_jhd where j_jsfs=0 and j_yhje>=1"), "0");
    EXPECT_EQ(count("select count(*) from jxc_lsxsd where ls_jsfs=0 and ls_yhje>=1"), "0");
    EXPECT_GT(count("select count(*) from jxc_lsxsd where ls_jsfs=0").toInt(), 0);
    EXPECT_GT(count("select count(*) from jxc_lsxsd where ls_jsfs=1 and ls_sfje<ls_yfje").toInt(), 0);
}

} // namespace
