// A barcode scanned into a document's entry tab: the goods' line with quantity 1 at the
// kind's usual price, one more on the line already there, and the add-goods window's
// refusals, each leaving the books as they were.
#include "docflow/doc_fixture.h"

#include "common/services.h"
#include "docflow/ui/scan_box.h"
#include "inbound/purchase_receipt.h"
#include "inbound/ui/tf_cgjh.h"
#include "outbound/sale.h"
#include "outbound/ui/spxs.h"

#include <QDate>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace jxc;

namespace {

class BarcodeScanTest : public test::DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        loadSessionParams();
        // Stock may not go below zero; any goods may be returned.
        session().cs_kc = QStringLiteral("0");
        session().cs_ct = QStringLiteral("0");
        // 螺丝: 10 in stock at 10; 螺母: none in stock; 垫片: disabled.
        execSql(QStringLiteral("update jxc_goods set g_kc=10,g_sj=10,g_sptm='6901234567892' where g_sn='10010001'"));
        execSql(QStringLiteral("update jxc_goods set g_sptm='NUT-2' where g_sn='10010002'"));
        addGoods(QStringLiteral("10010003"), QStringLiteral("垫片"), 5, 0, 1);
        execSql(QStringLiteral("update jxc_goods set g_jy=1,g_sptm='OFF-3' where g_sn='10010003'"));
        number = sale.newNumber(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }

    ScanResult scan(const QString &code, const QString &partner = QStringLiteral("100001"))
    {
        return BarcodeScan(sale, saleConfig).scan(code, number, partner);
    }
    QString lines() const
    {
        return rowsText(QStringLiteral("select g_sn,ls_dj,ls_dzl,ls_sl,ls_zje from jxc_lsxssp where gl_djh='%1' order by id").arg(number));
    }

    Sale sale;
    DocWindowConfig saleConfig = TF_Spxs::windowConfig();
    QString number;
};

TEST_F(BarcodeScanTest, ScanningAgainAddsOneToTheLine)
{
    ScanResult r = scan(QStringLiteral("6901234567892"));
    ASSERT_TRUE(r.added) << r.message.toStdString();
    EXPECT_EQ(r.goods, QStringLiteral("10010001"));
    EXPECT_EQ(r.goodsName, QStringLiteral("螺丝"));
    EXPECT_EQ(lines(), QStringLiteral("10010001|10|1|1|10"));

    // Typed with blanks around it, the same goods: one line, one more.
    r = scan(QStringLiteral(" 6901234567892 "));
    ASSERT_TRUE(r.added) << r.message.toStdString();
    EXPECT_EQ(r.qty, 2);
    EXPECT_EQ(lines(), QStringLiteral("10010001|10|1|2|20"));

    // A line changed by hand keeps its price and discount; the scan adds to its quantity.
    execSql(QStringLiteral("update jxc_lsxssp set ls_dj=12,ls_dzl=0.5,ls_zje=12 where gl_djh=?"), {number});
    ASSERT_TRUE(scan(QStringLiteral("6901234567892")).added);
    EXPECT_EQ(lines(), QStringLiteral("10010001|12|0.5|3|18"));

    // A saved (pending) document's amounts follow its lines.
    DocHeaderInput head;
    head.number = number;
    head.partner = QStringLiteral("100001");
    head.date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    head.paid = QStringLiteral("18");
    sale.save(head);
    ASSERT_TRUE(scan(QStringLiteral("6901234567892")).added);
    EXPECT_EQ(lines(), QStringLiteral("10010001|12|0.5|4|24"));
    EXPECT_EQ(value(QStringLiteral("select ls_yfje from jxc_lsxsd where gl_djh=?"), {number}), QStringLiteral("24"));

    // An audited one takes no more lines (stock put back: these books have no receipt).
    sale.checkDj(number);
    execSql(QStringLiteral("update jxc_goods set g_kc=10 where g_sn='10010001'"));
    r = scan(QStringLiteral("6901234567892"));
    EXPECT_FALSE(r.added);
    EXPECT_EQ(r.message, QStringLiteral("已审核的单据不能修改"));
    EXPECT_EQ(lines(), QStringLiteral("10010001|12|0.5|4|24"));
}

TEST_F(BarcodeScanTest, RefusedScansChangeNothing)
{
    const struct {
        const char *code;
        const char *message;
    } cases[] = {
        {"6901234567899", "没有条码为“6901234567899”的商品！"},
        {"10010001", "没有条码为“10010001”的商品！"}, // a goods code is no barcode
        {"OFF-3", "商品“垫片”已禁用，不能开单！"},
        {"NUT-2", "库存为零不能销售！"},
        {"nut-2", "库存为零不能销售！"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto &c : cases) {
        const ScanResult r = scan(QString::fromUtf8(c.code));
        EXPECT_FALSE(r.added) << c.code;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.code;
    }
    EXPECT_EQ(lines(), QString());
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("0"));

    // Selling at zero stock allowed: the same goods goes on.
    session().cs_kc = QStringLiteral("1");
    session().cs_cbjs = QStringLiteral("0");
    EXPECT_TRUE(scan(QStringLiteral("NUT-2")).added);
    EXPECT_EQ(lines(), QStringLiteral("10010002|1.5|1|1|1.5"));
}

TEST_F(BarcodeScanTest, OnlyWithTheRightsThatOpenTheWindow)
{
    execSql(QStringLiteral("update jxc_role set xsgl='0011111111111111' where r_sn='100001'"));
    const ScanResult r = scan(QStringLiteral("6901234567892"));
    EXPECT_FALSE(r.added);
    EXPECT_EQ(r.message, QStringLiteral("您没有权限进行商品销售！"));
    EXPECT_EQ(lines(), QString());
    // The audit right alone opens the window, and so lets lines in.
    execSql(QStringLiteral("update jxc_role set xsgl='0100000000000000' where r_sn='100001'"));
    EXPECT_TRUE(scan(QStringLiteral("6901234567892")).added);
}

// The purchase return: the supplier first, never more than the stock, and with 采购退货
// restricted, only goods received from that supplier.
TEST_F(BarcodeScanTest, PurchaseReturnKeepsItsAddGoodsRules)
{
    PurchaseReturn back;
    const DocWindowConfig config = TF_Cgth::windowConfig();
    const QString n = back.newNumber(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    execSql(QStringLiteral("update jxc_goods set g_kc=2 where g_sn='10010001'"));
    const auto scanBack = [&](const QString &partner) { return BarcodeScan(back, config).scan(QStringLiteral("6901234567892"), n, partner); };
    const auto returned = [&] { return rowsText(QStringLiteral("select g_sn,th_sl from jxc_thsp where gl_djh='%1'").arg(n)); };

    EXPECT_EQ(scanBack(QString()).message, QStringLiteral("请选择供货商！"));
    for (int i = 0; i < 2; ++i) {
        const ScanResult r = scanBack(QStringLiteral("100002"));
        ASSERT_TRUE(r.added) << r.message.toStdString();
    }
    EXPECT_EQ(scanBack(QStringLiteral("100002")).message, QStringLiteral("退货数量大于库存数量，不能退货！"));
    EXPECT_EQ(returned(), QStringLiteral("10010001|2"));

    session().cs_ct = QStringLiteral("1");
    execSql(QStringLiteral("delete from jxc_thsp"));
    EXPECT_EQ(scanBack(QStringLiteral("100002")).message, QStringLiteral("商品“螺丝”不在本单据可选的商品中！"));
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,ghs_sn,j_jhrq,j_status) values ('CJ20240101000001','100002','2024-01-01',1)"));
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje) values ('CJ20240101000001','10010001',3,1,3)"));
    EXPECT_TRUE(scanBack(QStringLiteral("100002")).added);
    EXPECT_EQ(returned(), QStringLiteral("10010001|1"));
}

} // namespace
