/*
 * Checks the sample-data helpers that seed a goods class tree, goods with opening stock, and one
 * supplier and one customer with opening amounts, reading the resulting rows back with SQL. The
 * single test calls them in order on fresh books, because goods need their class first and each
 * code depends on what earlier calls created.
 */
#include "master_fixture.h"

#include "master/sample_data.h"

using namespace jxc;

namespace {

class Samples : public test::MasterFixture
{
};

TEST_F(Samples, MasterDataWithTheWindowsDefaults)
{
    // The class result's value is its cid: 五金工具 under the root gets cid 2 and pid 1 with code
    // 1000, and 电钻 under it gets cid 3 and code 1000100, the parent's code plus 100.
    const MasterResult tools = addSampleClass(QStringLiteral("五金工具"));
    ASSERT_TRUE(tools.ok);
    const MasterResult drills = addSampleClass(QStringLiteral("电钻"), tools.value.toInt());
    ASSERT_TRUE(drills.ok);
    EXPECT_EQ(rowsText(QStringLiteral("select gc_cid,gc_pid,gc_sn,gc_name,gc_jm from jxc_goodsclass where gc_pid<>0 order by id")),
              QStringLiteral("2|1|1000|五金工具|WJGJ\n3|2|1000100|电钻|DZ"));

    SampleGoods g;
    g.classCid = drills.value.toInt();
    g.name = QStringLiteral("冲击钻");
    g.unit = QStringLiteral("台");
    g.model = QStringLiteral("500W");
    g.purchasePrice = 120;
    g.salePrice = 180;
    g.openingStock = 6;
    const MasterResult first = addSampleGoods(g);
    ASSERT_TRUE(first.ok);
    // Automatic goods codes start from the class cid: cid 3 gives 30000001, then 30000002; an
    // explicit code already taken is refused.
    EXPECT_EQ(first.value, QStringLiteral("30000001"));
    EXPECT_EQ(addSampleGoods(g).value, QStringLiteral("30000002"));
    g.code = QStringLiteral("30000001");
    EXPECT_EQ(addSampleGoods(g).message, QStringLiteral("商品编号已经存在，请重新输入！"));
    // The goods carry their class code, unit, model and shelf 默认货架, with average cost equal to the
    // purchase price and supplier 100001.
    EXPECT_EQ(rowsText(QStringLiteral("select gc_sn,dw_name,gg_name,hj_name,g_jj,g_sj,g_kc,g_pjjj,ghs_sn from jxc_goods "
                                      "where g_sn='30000001'")),
              QStringLiteral("1000100|台|500W|默认货架|120|180|6|120|100001"));
    // The opening stock writes a qc stock-ledger row worth 6 × 120 = 720.
    EXPECT_EQ(rowsText(QStringLiteral("select gl_flag,gl_sl,gl_kczje from jxc_goodslist where g_sn='30000001'")),
              QStringLiteral("qc|6|720"));

    const MasterResult supplier = addSampleSupplier(QStringLiteral("宏达五金"), 300);
    const MasterResult customer = addSampleCustomer(QStringLiteral("东方商场"), 45.5);
    // Suppliers and customers are numbered separately, so both get 100002; only the supplier's
    // balance is copied into ghs_lwje2.
    EXPECT_EQ(supplier.value, QStringLiteral("100002"));
    EXPECT_EQ(customer.value, QStringLiteral("100002"));
    EXPECT_EQ(rowsText(QStringLiteral("select ghs_lwje,ghs_lwje2 from jxc_ghsxx where ghs_sn='100002'")), QStringLiteral("300|300"));
    EXPECT_EQ(rowsText(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100002'")), QStringLiteral("45.5"));
    EXPECT_EQ(rowsText(QStringLiteral("select k_type,k_qcje from jxc_ysyfk order by id")), QStringLiteral("ghs|300\nkh|45.5"));
    // A second sample supplier with the same name is refused.
    EXPECT_FALSE(addSampleSupplier(QStringLiteral("宏达五金")).ok);
}

} // namespace
