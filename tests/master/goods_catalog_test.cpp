/*
 * Exercises GoodsCatalog against the database set up by test::MasterFixture, checking its results
 * by reading the written tables back as text. It covers the order of the checks on add and modify,
 * the goods record and its opening ledger row, ingredient lines, modify before and after a
 * posting, the guards on delete, proposed codes and the window's statements, and barcode
 * uniqueness. The Goods fixture builds a two-level class tree in SetUp. input() gives a fully
 * filled GoodsInput under the lower class, and the row helpers return columns joined by '|' and
 * rows by a newline, with a null shown as empty.
 */
#include "master_fixture.h"

#include "db/number_text.h"
#include "inbound/purchase_receipt.h"
#include "master/goods_catalog.h"
#include "master/goods_class.h"

using namespace jxc;

namespace {

// Fixture shared by every test here; classA and classA1 are filled in SetUp and read by input()
// and by tests that move goods between classes.
class Goods : public test::MasterFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp must run first, since createClass below writes into the database it
        // prepares.
        MasterFixture::SetUp();
        // createClass hands the new class id back in MasterResult::value; classA1 is created under
        // classA, so goods from input() sit two levels below the root.
        classA = createClass(kRootClassId).value.toInt(); // 1000
        classA1 = createClass(classA).value.toInt();     // 1000100
    }

    // Builds an input that passes every check, so a test can change just the field it tests. The
    // model carries blanks on both sides, and AddWritesTheRecord expects them trimmed when stored.
    GoodsInput input(const QString &sn, double jj = 2, double stock = 0) const
    {
        GoodsInput in;
        in.sn = sn;
        in.name = QStringLiteral("螺丝刀");
        in.classCid = classA1;
        in.unit = QStringLiteral("把");
        in.model = QStringLiteral(" 十字 ");
        in.color = QStringLiteral("红色");
        in.shelf = QStringLiteral("默认货架");
        in.purchasePrice = jj;
        in.salePrice = 5;
        in.stock = stock;
        in.minStock = 3;
        in.origin = QStringLiteral("上海");
        in.note = QStringLiteral("常用");
        return in;
    }

    // ASSERT_TRUE inside a void helper ends only this helper on failure; the streamed message
    // shows why add refused.
    static void added(const GoodsInput &in)
    {
        const MasterResult r = GoodsCatalog::add(in);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }

    // A purchase receipt of the goods from the built-in supplier, audited.
    static QString postReceipt(const QString &sn, double qty, double price)
    {
        // The receipt line is inserted straight into jxc_jhsp under the number newNumber gives.
        // Only then is the header saved and the document audited with checkDj, so the audit finds
        // the line to post.
        PurchaseReceipt flow;
        const QString date = QStringLiteral("2024-03-01");
        const QString number = flow.newNumber(date);
        execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,?,?,?,?,'admin')"),
                {number, price, qty, qty * price, sn});
        DocHeaderInput head;
        head.number = number;
        head.partner = QStringLiteral("100001");
        head.date = date;
        // The paid amount equals the line total, qty times price, written as text by numberText.
        head.paid = numberText(qty * price);
        flow.save(head);
        flow.checkDj(number);
        return number;
    }

    static QString goodsRow(const QString &columns, const QString &sn)
    {
        // The values are pasted into the SQL with arg, so callers pass only the fixed column lists
        // and codes of these tests.
        return rowsText(QStringLiteral("select %1 from jxc_goods where g_sn='%2'").arg(columns, sn));
    }
    static QString openingRow(const QString &sn)
    {
        return rowsText(QStringLiteral("select gl_djh,gl_kdrq,gl_sl,gl_dj,gl_zje,gl_sysl,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist "
                                       "where gl_flag='qc' and g_sn='%1'")
                            .arg(sn));
    }

    int classA = 0;
    int classA1 = 0;
};

TEST_F(Goods, AddChecksInTheDialogsOrder)
{
    // After this add, jxc_goods holds two rows, this one and one already there, and jxc_goodslist
    // holds its single opening row; the loop checks both counts stay that way.
    added(input(QStringLiteral("20000001")));
    const struct {
        const char *what;
        void (*change)(GoodsInput &);
        const char *message;
        const char *field;
    } cases[] = {
        {"no class", [](GoodsInput &g) { g.classCid = 0; g.sn.clear(); g.name.clear(); }, "类别名称必须填写！", "class"},
        {"the root", [](GoodsInput &g) { g.classCid = kRootClassId; }, "类别名称必须填写！", "class"},
        {"unknown class", [](GoodsInput &g) { g.classCid = 99; }, "类别名称必须填写！", "class"},
        {"blank code", [](GoodsInput &g) { g.sn = QStringLiteral("  "); g.name.clear(); }, "商品编号必须填写！", "code"},
        {"blank name", [](GoodsInput &g) { g.name = QStringLiteral(" "); g.unit.clear(); }, "商品名称必须填写！", "name"},
        {"blank unit", [](GoodsInput &g) { g.unit = QStringLiteral(" "); g.sn = QStringLiteral("20000001"); },
         "商品单位必须填写！", "unit"},
        {"code taken", [](GoodsInput &g) { g.sn = QStringLiteral(" 20000001 "); }, "商品编号已经存在，请重新输入！", "code"},
        {"reserved code", [](GoodsInput &g) { g.sn = QStringLiteral("00000000"); }, "商品编号已经存在，请重新输入！", "code"},
        {"placeholder code", [](GoodsInput &g) { g.sn = QStringLiteral("-1"); }, "商品编号已经存在，请重新输入！", "code"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GoodsInput in = input(QStringLiteral("20000002"));
        c.change(in);
        const MasterResult r = GoodsCatalog::add(in);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.field, QLatin1String(c.field));
        EXPECT_EQ(count(QStringLiteral("jxc_goods")), 2);
        EXPECT_EQ(count(QStringLiteral("jxc_goodslist")), 1);
    }
    // Modification needs no code and finds no duplicate in the goods itself.
    GoodsInput same = input(QStringLiteral("20000001"));
    // Modify keeps the code of the record it edits, so the same code is not reported as a
    // duplicate.
    EXPECT_TRUE(GoodsCatalog::modify(same).ok);
    same.unit.clear();
    EXPECT_EQ(GoodsCatalog::modify(same).message, QStringLiteral("商品单位必须填写！"));
}

TEST_F(Goods, AddWritesTheRecordAndAnOpeningRowAlsoForNoStock)
{
    // The code has blanks around it, and the rows are read back under the trimmed 30000001.
    added(input(QStringLiteral(" 30000001 "), 2.5, 0));
    // g_jm is not set by input(); add fills it from the name. gc_cid 3 and gc_sn 1000100 are
    // classA1's id and code, and the model comes back trimmed.
    EXPECT_EQ(goodsRow(QStringLiteral("g_name,g_jm,gc_cid,gc_sn,dw_name,gg_name,color_name,hj_name,g_sccs,g_bz,g_zdkc"),
                       QStringLiteral("30000001")),
              QStringLiteral("螺丝刀|LSD|3|1000100|把|十字|红色|默认货架|上海|常用|3"));
    EXPECT_EQ(goodsRow(QStringLiteral("g_jj,g_sj,g_kc,g_scjj,g_cbj,g_pjjj,g_dzll,g_jy,g_tjsp,g_tssp,g_cgpl,g_xspl,g_jgpl,g_plpl,"
                                      "g_clxs,g_tj,g_hyj,ghs_sn"),
                       QStringLiteral("30000001")),
              QStringLiteral("2.5|5|0|2.5|2.5|2.5|1|False|False|False|0|0|0|0|0|0|0|100001"));
    // Columns the input has no field for stay null rather than empty.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goods where g_sn='30000001' and g_sptm is null and g_tym is null "
                                   "and g_tcje is null and g_yjlx is null")),
              QStringLiteral("1"));
    // The opening row: quantity 0 still written.
    EXPECT_EQ(openingRow(QStringLiteral("30000001")), QStringLiteral("||0|2.5|0|0|0|2.5|0"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_note,a_name,ghs_sn,ghs_name,g_name,dw_name,gg_name,u_name,gl_lr from jxc_goodslist "
                                      "where g_sn='30000001'")),
              QStringLiteral("期初数|admin|100001|普通供货商|螺丝刀|把|十字||0"));
    // With only the opening row on the books, the stock is still editable;
    // PostedGoodsKeepTheLedgersFigures shows the opposite after a receipt.
    EXPECT_TRUE(GoodsCatalog::stockEditable(QStringLiteral("30000001")));

    const std::optional<GoodsRecord> g = GoodsCatalog::find(QStringLiteral("30000001"));
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->className, QStringLiteral("新类别"));
    EXPECT_EQ(g->classSn, QStringLiteral("1000100"));
    EXPECT_DOUBLE_EQ(g->averageCost, 2.5);
}

TEST_F(Goods, OpeningRowCarriesTheStockEvenWithoutASupplier)
{
    added(input(QStringLiteral("30000001"), 2, 10));
    // Stock 10 at price 2 gives gl_zje and gl_kczje 20 (10 × 2), and gl_sysl and gl_kc 10.
    EXPECT_EQ(openingRow(QStringLiteral("30000001")), QStringLiteral("||10|2|20|10|10|2|20"));
    // With no supplier at all the goods still opens its ledger.
    execSql(QStringLiteral("delete from jxc_ghsxx"));
    added(input(QStringLiteral("30000002"), 3, 4));
    EXPECT_EQ(openingRow(QStringLiteral("30000002")), QStringLiteral("||4|3|12|4|4|3|12"));
    EXPECT_EQ(rowsText(QStringLiteral("select ghs_sn,ghs_name from jxc_goodslist where g_sn='30000002'")), QStringLiteral("|"));
}

TEST_F(Goods, IngredientLinesOfAnAddFollowTheComposedFlag)
{
    added(input(QStringLiteral("30000001")));
    added(input(QStringLiteral("30000002")));
    // Lines of an add in progress sit under "-1" and the operator.
    ASSERT_TRUE(GoodsCatalog::addIngredient(GoodsCatalog::kNewGoodsSn, QStringLiteral("30000001"), 2).ok);
    ASSERT_TRUE(GoodsCatalog::addIngredient(QString(), QStringLiteral("30000002"), 0.5).ok);
    // This line belongs to another operator; it must survive both adds below untouched.
    execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,a_name) values ('-1','30000001',1,'other')"));
    EXPECT_EQ(GoodsCatalog::ingredientLines(GoodsCatalog::kNewGoodsSn).size(), 2);

    GoodsInput kit = input(QStringLiteral("30000003"));
    kit.composed = true;
    added(kit);
    // The moved lines list before the other operator's row, which was inserted after them, so they
    // keep their ids and are relabelled to 30000003 rather than reinserted.
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,pl_gsn,pl_sl,a_name from jxc_plxx order by id")),
              QStringLiteral("30000003|30000001|2|admin\n30000003|30000002|0.5|admin\n-1|30000001|1|other"));
    const QVector<IngredientLine> lines = GoodsCatalog::ingredientLines(QStringLiteral("30000003"));
    ASSERT_EQ(lines.size(), 2);
    // Every goods from input() has the same name, so the second ingredient, 30000002, also reads
    // as this name.
    EXPECT_EQ(lines[1].name, QStringLiteral("螺丝刀"));
    EXPECT_DOUBLE_EQ(lines[1].qty, 0.5);

    // Not composed: the operator's lines of the add are dropped.
    GoodsCatalog::addIngredient(GoodsCatalog::kNewGoodsSn, QStringLiteral("30000001"), 1);
    added(input(QStringLiteral("30000004")));
    EXPECT_EQ(count(QStringLiteral("jxc_plxx"), QStringLiteral("g_sn='-1'")), 1); // only the other operator's

    // Modifying a kit into plain goods drops its lines.
    kit.composed = false;
    EXPECT_TRUE(GoodsCatalog::modify(kit).ok);
    EXPECT_EQ(count(QStringLiteral("jxc_plxx"), QStringLiteral("g_sn='30000003'")), 0);
}

TEST_F(Goods, IngredientQuantityMustBePositive)
{
    added(input(QStringLiteral("30000001")));
    added(input(QStringLiteral("30000002")));
    const struct {
        double qty;
        bool ok;
    } cases[] = {{0, false}, {-1, false}, {0.01, true}, {3, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.qty);
        const MasterResult r = GoodsCatalog::addIngredient(QStringLiteral("30000002"), QStringLiteral("30000001"), c.qty);
        EXPECT_EQ(r.ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(r.message, QStringLiteral("配料数量必须大于0，重新输入！"));
            EXPECT_EQ(r.field, QStringLiteral("qty"));
        }
    }
    // Only the two accepted cases wrote lines.
    EXPECT_EQ(count(QStringLiteral("jxc_plxx")), 2);
    const qint64 line = value(QStringLiteral("select min(id) from jxc_plxx")).toLongLong();
    // modifyIngredient applies the same positive-quantity rule as addIngredient and reports it
    // with the same message.
    EXPECT_EQ(GoodsCatalog::modifyIngredient(line, 0).message, QStringLiteral("配料数量必须大于0，重新输入！"));
    EXPECT_TRUE(GoodsCatalog::modifyIngredient(line, 7).ok);
    EXPECT_EQ(value(QStringLiteral("select pl_sl from jxc_plxx where id=?"), {line}), QStringLiteral("7"));
    GoodsCatalog::removeIngredient(line);
    EXPECT_EQ(count(QStringLiteral("jxc_plxx")), 1);

    // A goods cannot be its own ingredient, and an ingredient code with no goods record is
    // refused.
    EXPECT_FALSE(GoodsCatalog::addIngredient(QStringLiteral("30000001"), QStringLiteral("30000001"), 1).ok);
    EXPECT_FALSE(GoodsCatalog::addIngredient(QStringLiteral("30000001"), QStringLiteral("99999999"), 1).ok);
}

TEST_F(Goods, ModifyBeforeAnyPostingSetsStockCostsAndOpeningRow)
{
    added(input(QStringLiteral("30000001"), 2, 10));
    // These columns have no field in GoodsInput; the direct update checks below that modify leaves
    // them as they are.
    execSql(QStringLiteral("update jxc_goods set g_sptm='6901234',g_tym='通用',g_tjsp=1,g_dzll=0.9 where g_sn='30000001'"));
    GoodsInput in = input(QStringLiteral("30000001"), 5, 7);
    in.classCid = classA;
    in.name = QStringLiteral("扳手");
    ASSERT_TRUE(GoodsCatalog::modify(in).ok);
    // Before any posting, modify takes the new price into g_jj, g_scjj and g_pjjj (all 5) and the
    // stock 7, while g_cbj stays at the 2 from add. Moving to classA gives gc_cid 2 and code 1000,
    // and the new name refills g_jm.
    EXPECT_EQ(goodsRow(QStringLiteral("g_name,g_jm,gc_cid,gc_sn,g_jj,g_scjj,g_pjjj,g_cbj,g_kc"), QStringLiteral("30000001")),
              QStringLiteral("扳手|BS|2|1000|5|5|5|2|7"));
    // Columns the dialog does not show are kept.
    EXPECT_EQ(goodsRow(QStringLiteral("g_sptm,g_tym,g_tjsp,g_dzll"), QStringLiteral("30000001")),
              QStringLiteral("6901234|通用|True|0.9"));
    // The opening row follows the new figures: 7 at 5 gives gl_zje 35.
    EXPECT_EQ(openingRow(QStringLiteral("30000001")), QStringLiteral("||7|5|35|7|7|5|35"));

    // A goods that lost its opening row gets one again.
    execSql(QStringLiteral("delete from jxc_goodslist"));
    ASSERT_TRUE(GoodsCatalog::modify(in).ok);
    EXPECT_EQ(openingRow(QStringLiteral("30000001")), QStringLiteral("||7|5|35|7|7|5|35"));
}

TEST_F(Goods, PostedGoodsKeepTheLedgersFiguresAndStay)
{
    added(input(QStringLiteral("30000001"), 2, 10));
    postReceipt(QStringLiteral("30000001"), 10, 4);
    // Opening 10 at 2 plus the receipt of 10 at 4 gives g_kc 20, g_pjjj (20 + 40) / 20 = 3 and
    // g_scjj 4, the last receipt's price.
    ASSERT_EQ(goodsRow(QStringLiteral("g_kc,g_pjjj,g_scjj"), QStringLiteral("30000001")), QStringLiteral("20|3|4"));
    EXPECT_FALSE(GoodsCatalog::stockEditable(QStringLiteral("30000001")));

    GoodsInput in = input(QStringLiteral("30000001"), 9, 99);
    in.salePrice = 12;
    ASSERT_TRUE(GoodsCatalog::modify(in).ok);
    // The preset price changes; stock, average cost and last purchase price stay the ledger's.
    EXPECT_EQ(goodsRow(QStringLiteral("g_jj,g_sj,g_kc,g_pjjj,g_scjj,g_cbj"), QStringLiteral("30000001")),
              QStringLiteral("9|12|20|3|4|2"));
    EXPECT_EQ(openingRow(QStringLiteral("30000001")), QStringLiteral("||10|2|20|10|10|2|20"));

    MasterResult r = GoodsCatalog::checkDelete(QStringLiteral("30000001"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("该商品已发生过业务，不能删除！"));
    EXPECT_FALSE(GoodsCatalog::remove(QStringLiteral("30000001")).ok);
    EXPECT_EQ(count(QStringLiteral("jxc_goods"), QStringLiteral("g_sn='30000001'")), 1);
    // Both the opening row and the posted receipt row remain after the refused delete.
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("g_sn='30000001'")), 2);
}

TEST_F(Goods, DeleteRefusedWhileAnythingStillNamesTheGoods)
{
    added(input(QStringLiteral("30000001")));
    added(input(QStringLiteral("30000002")));
    const QString pending = QStringLiteral("该商品在未审核的单据中使用，不能删除！");
    const struct {
        const char *insert;
        QString message;
    } cases[] = {
        {"insert into jxc_jhsp (gl_djh,g_sn) values ('CJ240301010001','30000001')", pending},
        {"insert into jxc_thsp (gl_djh,g_sn) values ('CT240301010001','30000001')", pending},
        {"insert into jxc_lsxssp (gl_djh,g_sn) values ('XS240301010001','30000001')", pending},
        {"insert into jxc_xsthsp (gl_djh,g_sn) values ('XT240301010001','30000001')", pending},
        {"insert into jxc_scrksp (gl_djh,g_sn) values ('SC240301010001','30000001')", pending},
        {"insert into jxc_bmlysp (gl_djh,g_sn) values ('LY240301010001','30000001')", pending},
        {"insert into jxc_kcpdsp (gl_djh,g_sn) values ('PD240301010001','30000001')", pending},
        {"insert into jxc_tempspxf (g_sn,a_name) values ('30000001','admin')", QStringLiteral("该商品正在开单中使用，不能删除！")},
        {"insert into jxc_plxx (g_sn,pl_gsn,pl_sl,a_name) values ('30000002','30000001',1,'admin')",
         QStringLiteral("该商品是其他商品的配料，不能删除！")},
        {"insert into jxc_plxx (g_sn,pl_gsn,pl_sl,a_name) values ('-1','30000001',1,'admin')",
         QStringLiteral("该商品是其他商品的配料，不能删除！")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.insert);
        // section(' ', 2, 2) takes the third word of the insert, the table name, so each case
        // clears its own row before the next one runs.
        const QString table = QString::fromLatin1(c.insert).section(u' ', 2, 2);
        execSql(QString::fromLatin1(c.insert));
        const MasterResult r = GoodsCatalog::remove(QStringLiteral("30000001"));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(count(QStringLiteral("jxc_goods"), QStringLiteral("g_sn='30000001'")), 1);
        execSql(QStringLiteral("delete from ") + table);
    }
    // The reserved code 00000000 cannot be deleted either.
    const MasterResult reserved = GoodsCatalog::checkDelete(QStringLiteral("00000000"));
    EXPECT_FALSE(reserved.ok);
}

TEST_F(Goods, DeleteTakesTheOpeningRowAndOwnIngredients)
{
    added(input(QStringLiteral("30000001"), 2, 5));
    added(input(QStringLiteral("30000002")));
    // 30000002 is not marked composed, yet it gets a line naming 30000001 as its ingredient.
    GoodsCatalog::addIngredient(QStringLiteral("30000002"), QStringLiteral("30000001"), 1);
    // The kit's own lines go with it, even though it is not marked composed.
    MasterResult r = GoodsCatalog::checkDelete(QStringLiteral("30000002"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.question, QStringLiteral("您确定要删除该商品信息吗！"));
    EXPECT_TRUE(GoodsCatalog::remove(QStringLiteral("30000002")).ok);
    EXPECT_EQ(count(QStringLiteral("jxc_plxx")), 0);
    // Once 30000002 and its line are gone, nothing names 30000001 any more, so it can go.
    EXPECT_TRUE(GoodsCatalog::remove(QStringLiteral("30000001")).ok);
    EXPECT_EQ(count(QStringLiteral("jxc_goods"), QStringLiteral("g_sn like '3%'")), 0);
    // Zero rows left shows that the opening rows of both goods went with them.
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist")), 0);
}

// The code a dialog proposed is taken by another desk's goods before this one is saved: left
// as proposed, the save draws the class's next code; typed by hand, it is refused.
TEST_F(Goods, AProposedCodeTakenMeanwhileIsDrawnAgain)
{
    session().cs_spbh = QStringLiteral("True");
    GoodsInput mine = input(GoodsCatalog::proposeCode(classA1));
    ASSERT_EQ(mine.sn, QStringLiteral("30000001"));
    added(input(QStringLiteral("30000001"))); // the other desk's
    mine.name = QStringLiteral("扳手");
    mine.autoCode = true;
    // With autoCode set, the taken code is replaced by the class's next one, which comes back in
    // r.value.
    const MasterResult r = GoodsCatalog::add(mine);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.value, QStringLiteral("30000002"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,g_name from jxc_goods where g_sn like '3%' order by g_sn")),
              QStringLiteral("30000001|螺丝刀\n30000002|扳手"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='qc' and g_sn='30000002'")), QStringLiteral("1"));

    GoodsInput typed = input(QStringLiteral("30000002"));
    // input() leaves autoCode unset, so the code counts as typed by hand and the clash is refused.
    const MasterResult refused = GoodsCatalog::add(typed);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, QStringLiteral("商品编号已经存在，请重新输入！"));
    session().cs_spbh = QStringLiteral("0");
}

TEST_F(Goods, ProposedCodesAndTheWindowsStatements)
{
    EXPECT_EQ(GoodsCatalog::proposeCode(classA1), QString()); // automatic codes off
    session().cs_spbh = QStringLiteral("True");
    EXPECT_EQ(GoodsCatalog::proposeCode(classA1), QStringLiteral("30000001"));
    // The root class gets no proposal even with automatic codes on.
    EXPECT_EQ(GoodsCatalog::proposeCode(kRootClassId), QString());
    session().cs_spbh = QStringLiteral("0");
    EXPECT_EQ(GoodsCatalog::proposeCode(classA1), QString());

    added(input(QStringLiteral("30000001")));
    added(input(QStringLiteral("30000002")));
    const qint64 id = value(QStringLiteral("select id from jxc_goods where g_sn='30000002'")).toLongLong();
    GoodsCatalog::setDisabled(id, true);
    // rowsText gives no newline for a single row, so hiding disabled goods leaves at most one row
    // and showing them gives two.
    EXPECT_EQ(rowsText(GoodsCatalog::listSql(false)).count(u'\n'), 0);
    EXPECT_EQ(rowsText(GoodsCatalog::listSql(true)).count(u'\n'), 1);
    EXPECT_EQ(F_DataModule->ADOConn.query(GoodsCatalog::pickerSql()).recordCount(), 1);

    // setShortCode trims and upper-cases: " ls.d " becomes "LS.D", and the value it returns is
    // what it stored.
    EXPECT_EQ(GoodsCatalog::setShortCode(id, QStringLiteral(" ls.d ")).value, QStringLiteral("LS.D"));
    EXPECT_EQ(value(QStringLiteral("select g_jm from jxc_goods where id=?"), {id}), QStringLiteral("LS.D"));

    // The apostrophe checks that priceTagSql passes the company name as a bound parameter, so it
    // comes back unchanged.
    session().companyShortName = QStringLiteral("禾衡'软件");
    const BoundSql one = GoodsCatalog::priceTagSql(id);
    Recordset tag = F_DataModule->ADOConn.query(one.sql, one.params);
    ASSERT_EQ(tag.recordCount(), 1);
    EXPECT_EQ(tag.text(QStringLiteral("company")), QStringLiteral("禾衡'软件"));
    EXPECT_EQ(tag.text(QStringLiteral("gc_name")), QStringLiteral("新类别"));
    const BoundSql all = GoodsCatalog::priceTagsSql();
    EXPECT_EQ(F_DataModule->ADOConn.query(all.sql, all.params).recordCount(), 2);

    const ComboItems units = GoodsCatalog::unitChoices();
    // Besides the first entry for adding a unit, the fixture provides two units, listed newest
    // first.
    ASSERT_EQ(units.size(), 3);
    EXPECT_EQ(units[0].text, QStringLiteral("增加新单位..."));
    EXPECT_EQ(units[1].text, QStringLiteral("套")); // newest first
    EXPECT_EQ(GoodsCatalog::shelfChoices()[1].text, QStringLiteral("默认货架"));
    EXPECT_EQ(GoodsCatalog::firstShelf(), QStringLiteral("默认货架"));
    EXPECT_TRUE(GoodsCatalog::classesExist());
}

} // namespace

namespace {

TEST_F(Goods, BarcodesAreUniqueAmongGoods)
{
    GoodsInput first = input(QStringLiteral("30000001"));
    first.barcode = QStringLiteral(" 6901234567892 ");
    added(first);
    EXPECT_EQ(goodsRow(QStringLiteral("g_sptm"), QStringLiteral("30000001")), QStringLiteral("6901234567892"));

    // Another goods cannot take it, typed with blanks around or in another letter case; nothing
    // is written.
    const QString taken = QStringLiteral("商品条码已被商品“螺丝刀”（30000001）使用，请重新输入！");
    GoodsInput second = input(QStringLiteral("30000002"));
    // The exact code and the same code with a trailing blank are both refused, and neither attempt
    // writes 30000002.
    for (const QString &code : {QStringLiteral("6901234567892"), QStringLiteral("6901234567892 ")}) {
        second.barcode = code;
        const MasterResult r = GoodsCatalog::add(second);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, taken);
        EXPECT_EQ(r.field, QStringLiteral("barcode"));
    }
    EXPECT_EQ(count(QStringLiteral("jxc_goods"), QStringLiteral("g_sn='30000002'")), 0);
    GoodsInput third = input(QStringLiteral("30000003"));
    third.barcode = QStringLiteral("abc-1");
    added(third);
    // The comparison ignores letter case: ABC-1 clashes with abc-1, and the message names the
    // holder's name and code.
    second.barcode = QStringLiteral("ABC-1");
    EXPECT_EQ(GoodsCatalog::add(second).message, QStringLiteral("商品条码已被商品“螺丝刀”（30000003）使用，请重新输入！"));

    // Empty barcodes are nobody's: both goods are stored without one.
    second.barcode = QString();
    // Empty and blank barcodes are both stored as null, so two goods without one never clash.
    added(second);
    GoodsInput fourth = input(QStringLiteral("30000004"));
    fourth.barcode = QStringLiteral("  ");
    added(fourth);
    EXPECT_EQ(count(QStringLiteral("jxc_goods"), QStringLiteral("g_sn in ('30000002','30000004') and g_sptm is null")), 2);

    // Modify: keeping its own barcode is fine, taking another's is not, a freed one may be taken.
    first.barcode = QStringLiteral("6901234567892");
    // A goods keeps its own barcode without clashing with itself.
    EXPECT_TRUE(GoodsCatalog::modify(first).ok);
    second.barcode = QStringLiteral("6901234567892");
    EXPECT_EQ(GoodsCatalog::modify(second).message, taken);
    // The refused modify left 30000002's barcode null.
    EXPECT_EQ(goodsRow(QStringLiteral("g_sptm"), QStringLiteral("30000002")), QString());
    first.barcode = QStringLiteral("6901234567885");
    // Moving 30000001 to a new barcode frees 6901234567892, which 30000002 may then take.
    ASSERT_TRUE(GoodsCatalog::modify(first).ok);
    EXPECT_TRUE(GoodsCatalog::modify(second).ok);
    EXPECT_EQ(goodsRow(QStringLiteral("g_sptm"), QStringLiteral("30000002")), QStringLiteral("6901234567892"));
    // Clearing a barcode leaves the goods without one.
    first.barcode = QString();
    ASSERT_TRUE(GoodsCatalog::modify(first).ok);
    EXPECT_EQ(count(QStringLiteral("jxc_goods"), QStringLiteral("g_sn='30000001' and g_sptm is null")), 1);

    // What a scanner cannot type is refused.
    const struct {
        const char *code;
        const char *message;
    } bad[] = {
        {"69012 34567", "商品条码只能由字母、数字和符号组成！"},
        {"条码123", "商品条码只能由字母、数字和符号组成！"},
        {"12345678901234567890123456789012345678901234567890123456789012345", "商品条码不能超过64个字符！"},
    };
    for (const auto &b : bad) {
        fourth.barcode = QString::fromUtf8(b.code);
        const MasterResult r = GoodsCatalog::modify(fourth);
        EXPECT_EQ(r.message, QString::fromUtf8(b.message)) << b.code;
        EXPECT_EQ(r.field, QStringLiteral("barcode"));
    }
    // None of the refused modifies wrote a barcode for 30000004.
    EXPECT_EQ(count(QStringLiteral("jxc_goods"), QStringLiteral("g_sn='30000004' and g_sptm is null")), 1);
}

// Books from before the rule may hold a barcode twice: the goods can still be edited as long
// as the barcode is kept, and the catalogue names the first holder.
TEST_F(Goods, DoubledBarcodesOfOlderBooksAreKeptOnModify)
{
    added(input(QStringLiteral("30000001")));
    added(input(QStringLiteral("30000002")));
    // such books stay at schema version 1, without the unique barcode index, until mended
    F_DataModule->ADOConn.executeNative(QStringLiteral("DROP INDEX ix_jxc_goods_g_sptm_given"));
    execSql(QStringLiteral("update jxc_goods set g_sptm='200' where g_sn in ('30000001','30000002')"));
    GoodsInput in = input(QStringLiteral("30000002"));
    in.name = QStringLiteral("扳手");
    in.barcode = QStringLiteral("200");
    // The barcode is kept unchanged, so the clash is allowed.
    ASSERT_TRUE(GoodsCatalog::modify(in).ok);
    EXPECT_EQ(goodsRow(QStringLiteral("g_name,g_sptm"), QStringLiteral("30000002")), QStringLiteral("扳手|200"));
    // The second argument leaves out 30000002 itself, so the first other holder, 30000001, is
    // found.
    const std::optional<BarcodeHolder> holder = GoodsCatalog::barcodeHolder(QStringLiteral("200"), QStringLiteral("30000002"));
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->sn, QStringLiteral("30000001"));
    // An empty barcode has no holder.
    EXPECT_FALSE(GoodsCatalog::barcodeHolder(QString()));
}

} // namespace
