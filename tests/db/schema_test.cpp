/*
 * Checks the books schema the schema module builds. It compares every table spec with the live
 * columns, checks the Jet create-table text, checks the seed rows exactly, and runs the three
 * rebuild operations. dump() captures all table contents, so a state after a rebuild can be
 * compared with an earlier one, including after a rebuild that fails and must leave everything as
 * it was. Tests write their own rows first with execSql, then rebuild, then read back with
 * rowsText and getSqlValue.
 */
#include "support/books_fixture.h"

#include "db/schema.h"
#include "support/engine_sql.h"

#include <QCryptographicHash>

using namespace jxc;

namespace {

class Schema : public test::BooksFixture
{
protected:
    // Content of every table, for comparing two states.
    static QString dump()
    {
        // Tables are found by the jxc prefix and their rows are sorted by id, so equal content
        // gives equal text. The query needs each such table to have an id column.
        QString all;
        for (const QString &t : test::tableNames(F_DataModule->ADOConn, QStringLiteral("jxc"))) {
            all += t + u'\n' + rowsText(QStringLiteral("select * from ") + t + QStringLiteral(" order by id")) + u'\n';
        }
        return all;
    }
};

TEST_F(Schema, EveryTableHasItsColumnsInOrder)
{
    // The six extra tables below are checked only for existence, not for their columns.
    EXPECT_EQ(schema::tableSpecs().size(), 42u);
    for (const schema::TableSpec &t : schema::tableSpecs()) {
        QStringList want;
        for (const auto &c : t.columns)
            want << QLatin1String(c.name);
        // QStringList compares position by position, so the live column order must match the spec
        // exactly.
        EXPECT_EQ(F_DataModule->ADOConn.columns(QLatin1String(t.name)), want) << t.name;
    }
    for (const char *extra : {"jxc_lsxssptemp", "jxc_shdj", "jxc_wfjgd", "jxc_scjgd", "jxc_scjgdwsh", "jxc_importdoc"})
        EXPECT_TRUE(F_DataModule->ADOConn.hasTable(QLatin1String(extra))) << extra;
}

TEST_F(Schema, CreateStatementHasTheJetForm)
{
    // An empty suffix keeps the plain table name, and jxc_dw gets a primary-key constraint on id.
    const QString sql = schema::createTableSql(*schema::findTable(QStringLiteral("jxc_dw")), QString());
    EXPECT_EQ(sql, QStringLiteral("create table [jxc_dw] ([id] Counter ,[dw_sn] varchar (8) null ,[dw_name] varchar (64) null ,"
                                  "Constraint StatePrimary Primary key ([id]))"));
    // The suffix is appended to the name, giving jxc_skin_x, and jxc_skin's text carries no key
    // constraint.
    const QString skin = schema::createTableSql(*schema::findTable(QStringLiteral("jxc_skin")), QStringLiteral("_x"));
    EXPECT_EQ(skin, QStringLiteral("create table [jxc_skin_x] ([id] Counter ,[skin_name] varchar (64) null )"));
}

TEST_F(Schema, SeedRowsAreExact)
{
    const struct {
        const char *sql;
        const char *rows;
    } cases[] = {
        {"select skin_name from jxc_skin", "iMaginary"},
        {"select gc_sn,gc_name,gc_pid,gc_cid from jxc_goodsclass", "|所有类别|0|1"},
        {"select g_sn,g_name,g_jm,g_jy,g_dzll,gc_cid,ghs_sn,g_bz from jxc_goods",
         "00000000|优惠商品|YHSP|True|1|2|100001|在销售或进货有优惠时,平衡商品总额!"},
        {"select color_sn,color_name,color_jm,color_date,color_click from jxc_color order by id",
         "100001|红色|FXG|2012-01-01|0\n100002|蓝色|MKE B|2012-01-01|0"},
        {"select dw_sn,dw_name from jxc_dw order by id", "100001|台\n100002|套"},
        {"select gg_name from jxc_ggxh order by id", "华硕\n捷波"},
        {"select ghs_sn,ghs_name,ghs_jm,ghs_default,ghs_forbid,ghs_lwje,ghs_note from jxc_ghsxx",
         "100001|普通供货商|PTGHS|True|False|0|普通供货商为一些零碎的,不固定的商品供货商"},
        {"select gt_name,gt_default from jxc_ghstype order by id", "A级供货商|False\nB级供货商|False\nC级供货商|False"},
        {"select z_sn,z_name from jxc_zone order by id", "100001|省会地区\n100002|地市区域\n100003|其他区域"},
        {"select kh_sn,kh_name,kh_jm,kh_default,kh_lwje from jxc_khxx", "100001|普通客户|PTKH|True|0"},
        {"select kt_name from jxc_khtype order by id", "A级客户\nB级客户\nC级客户"},
        {"select a_sn,a_name,r_sn,a_pwd,a_zreoje from jxc_admin", "100001|admin|100001||0"},
        {"select c_sn,c_name,c_jc from jxc_company", "100001|深圳市岚舟科技有限公司|禾衡软件"},
        {"select r_sn,r_name,cggl,qtcz from jxc_role",
         "100001|系统管理员|11111111111111111111111111111111|11111111111111111111111111111111"},
        {"select count(*),min(mr_state),max(mr_rq) from jxc_mryt", "16|0|2011-1-1"},
        {"select cs_cgdj,cs_xsdj,cs_xgdj,cs_kc,cs_ysdh,cs_spbh,cs_ct,cs_xt,cs_cbjs,cs_xsws,cs_ts,cs_tx,cs_mryt,cs_posrq,cs_djzddysl from jxc_xtcs",
         "0|1|True|True|False|True|True|True|0|2||True|True|False|0"},
        {"select de_name from jxc_dept order by id", "生产部\n设备部\n工程部\n其他部门"},
        {"select hj_sn,hj_name,hj_wz,hj_flag from jxc_hjxx", "100001|默认货架|默认位置|1"},
        {"select count(*) from jxc_backup", "0"},
        {"select i_fieldid,i_fieldname from jxc_import where i_tablename='jxc_goods' order by id",
         "g_sn|商品编号\ng_name|商品名称\ndw_name|单位\ngg_name|规格型号\ncolor_name|颜色\ng_jj|预设进价\ng_sj|预设售价\n"
         "g_zdkc|最低库存\ng_sccs|生产厂商\ng_bz|备注"},
    };
    // rowsText joins a row's columns with | and rows with newlines. A null shows as an empty
    // field, as in the leading | of the goods class row and the empty a_pwd of admin.
    for (const auto &c : cases)
        EXPECT_EQ(rowsText(QString::fromUtf8(c.sql)), QString::fromUtf8(c.rows)) << c.sql;
    // Tips keep their quotes and trailing blanks.
    EXPECT_EQ(getSqlValue(QStringLiteral("select mr_ts from jxc_mryt where id=11")), QStringLiteral("系统对商品成本价，采用加权平均算法! "));
    EXPECT_EQ(getSqlValue(QStringLiteral("select mr_ts from jxc_mryt where id=12")),
              QStringLiteral("\"在统计报表中点击\"\"供应商统计\"\",可以查询供货商的供货情况,帐务情况以及该供货商所供商品的销售情况!"));
}

TEST_F(Schema, RebuildingTwiceGivesTheSameContentAndKeepsTheExtraTables)
{
    // Rows in three extra tables must survive both rebuilds below.
    execSql(QStringLiteral("insert into jxc_shdj (gl_djh,ghs_sn) values ('CJ240101010001','100001')"));
    execSql(QStringLiteral("insert into jxc_lsxssptemp (gl_djh,ls_flag) values ('XS240101010001','XS')"));
    execSql(QStringLiteral("insert into jxc_wfjgd (de_sn) values ('100001')"));
    schema::rebuildAllTables();
    const QString once = dump();
    schema::rebuildAllTables();
    // A second rebuild on freshly rebuilt books must give exactly the same content as the first.
    EXPECT_EQ(dump(), once);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_shdj")), QStringLiteral("1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select ls_flag from jxc_lsxssptemp")), QStringLiteral("XS"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select de_sn from jxc_wfjgd")), QStringLiteral("100001"));
}

TEST_F(Schema, BusinessRebuildKeepsGoodsStockAndKeepGoodsClearsIt)
{
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_kc,g_pjjj) values ('10010001','螺丝',12,3.5)"));
    execSql(QStringLiteral("insert into jxc_goodslist (g_sn,gl_sl) values ('10010001',12)"));
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name) values ('100002','新供货商')"));
    execSql(QStringLiteral("insert into jxc_dept (de_sn,de_name) values ('100005','销售部')"));
    // The business rebuild keeps the goods row with stock 12 and price 3.5, and empties
    // jxc_goodslist. It keeps the added supplier, so there are 2, but sets jxc_dept back to its
    // four seeded rows, dropping the added department.
    schema::rebuildBusinessTables();
    EXPECT_EQ(rowsText(QStringLiteral("select g_kc,g_pjjj from jxc_goods where g_sn='10010001'")), QStringLiteral("12|3.5"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist")), QStringLiteral("0"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_ghsxx")), QStringLiteral("2"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_dept")), QStringLiteral("4"));

    // rebuildKeepGoods keeps the goods row but sets its stock to 0 and leaves the price. jxc_ghsxx
    // goes back to its single seeded supplier.
    schema::rebuildKeepGoods();
    EXPECT_EQ(rowsText(QStringLiteral("select g_kc,g_pjjj from jxc_goods where g_sn='10010001'")), QStringLiteral("0|3.5"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_ghsxx")), QStringLiteral("1"));
}

TEST_F(Schema, AFailingRebuildLeavesTheBooksAsTheyWere)
{
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_kc) values ('10010001','螺丝',12)"));
    const QString before = dump();
    // A table holding the name of a late index makes the rebuild fail after most tables are done.
    F_DataModule->ADOConn.executeNative(QStringLiteral("DROP INDEX ix_jxc_plxx_g_sn; CREATE TABLE ix_jxc_plxx_g_sn (x int)"));
    // The rebuild throws SqlError and dump shows every table as before, so the tables already
    // rebuilt before the failure are restored too.
    EXPECT_THROW(schema::rebuildAllTables(), SqlError);
    EXPECT_EQ(dump(), before);
}

} // namespace
