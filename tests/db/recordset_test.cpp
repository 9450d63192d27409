/*
 * Drives Recordset against the books database from test::BooksFixture. It covers appending through
 * an empty select, reading values as the system writes them as text, editing and appending through
 * a join, removing rows, refusing writes to computed columns, and moving and locating rows.
 * Changes go through edit or append, then setValue, then post. Each test checks the result again
 * with plain SQL through execSql, getSqlValue or rowsText.
 */
#include "support/books_fixture.h"

using namespace jxc;

namespace {

class Recordsets : public test::BooksFixture
{
};

TEST_F(Recordsets, AppendOnAnEmptySelectInsertsTheRow)
{
    // The table is emptied first, so the check after post sees only the new row.
    execSql(QStringLiteral("delete from jxc_xtcs"));
    Recordset &rs = openSelect(QStringLiteral("select * from jxc_xtcs where 1>2"));
    EXPECT_TRUE(rs.isEmpty());
    rs.append();
    rs.setValue(QStringLiteral("cs_xsws"), 3);
    rs.setValue(QStringLiteral("cs_kc"), true);
    rs.setValue(QStringLiteral("cs_ts"), QStringLiteral("提示"));
    rs.post();
    EXPECT_GT(rs.integer(QStringLiteral("id")), 0) << "the new key is read back";
    EXPECT_EQ(rs.text(QStringLiteral("cs_kc")), QStringLiteral("True"));
    // rowsText joins columns with |. cs_ct was never set and reads False, the same text form a bit
    // column gives in the recordset.
    EXPECT_EQ(rowsText(QStringLiteral("select cs_xsws,cs_kc,cs_ts,cs_ct from jxc_xtcs")), QStringLiteral("3|True|提示|False"));
}

TEST_F(Recordsets, ReadsValuesAsTheSystemWritesThem)
{
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_kc,g_pjjj,g_sj) values ('1',800,3.33333,null)"));
    // query returns a Recordset by value. Column names are matched regardless of case, as G_KC
    // shows.
    Recordset rs = F_DataModule->ADOConn.query(QStringLiteral("select g_kc,g_pjjj,g_sj,g_jy,g_sn from jxc_goods where g_sn='1'"));
    EXPECT_EQ(rs.text(QStringLiteral("G_KC")), QStringLiteral("800"));
    // 3.33333 is read back as 3.3333, four decimals.
    EXPECT_EQ(rs.text(QStringLiteral("g_pjjj")), QStringLiteral("3.3333"));
    // A null reads as an empty QString from text and as 0.0 from number.
    EXPECT_EQ(rs.text(QStringLiteral("g_sj")), QString());
    EXPECT_EQ(rs.number(QStringLiteral("g_sj")), 0.0);
    EXPECT_EQ(rs.text(QStringLiteral("g_jy")), QStringLiteral("False"));
    EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("g_pjjj")), 3.3333);
    // An unknown column name throws SqlError rather than returning an empty value.
    EXPECT_THROW(rs.text(QStringLiteral("nope")), SqlError);
}

TEST_F(Recordsets, EditsAJoinBackToTheTableOfTheChangedColumns)
{
    Query &q = F_DataModule->query(QStringLiteral("Q_Admin"));
    q.open();
    Recordset &rs = q.rs();
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("r_name")), QStringLiteral("系统管理员"));
    rs.edit();
    // 1.23456 comes back as 1.2346, both in the recordset after post and in jxc_admin, while
    // jxc_role keeps its r_name.
    rs.setValue(QStringLiteral("a_zreoje"), 1.23456);
    rs.post();
    EXPECT_EQ(rs.text(QStringLiteral("a_zreoje")), QStringLiteral("1.2346"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select a_zreoje from jxc_admin where a_name='admin'")), QStringLiteral("1.2346"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select r_name from jxc_role")), QStringLiteral("系统管理员"));

    // A new operator through the join: only jxc_admin columns are set.
    rs.append();
    rs.setValue(QStringLiteral("a_sn"), QStringLiteral("100002"));
    rs.setValue(QStringLiteral("a_name"), QStringLiteral("张三"));
    // r_sn is a column of jxc_admin too, so the new row still touches only that table.
    rs.setValue(QStringLiteral("r_sn"), QStringLiteral("100001"));
    rs.post();
    // Reopening re-reads the join, which now has two rows, with the new operator last.
    q.open();
    EXPECT_EQ(q.rs().recordCount(), 2);
    q.rs().last();
    EXPECT_EQ(q.rs().text(QStringLiteral("a_name")), QStringLiteral("张三"));

    // Columns of two tables in one new row are refused rather than half written.
    q.rs().append();
    q.rs().setValue(QStringLiteral("a_name"), QStringLiteral("李四"));
    q.rs().setValue(QStringLiteral("r_name"), QStringLiteral("x"));
    // a_name and r_name belong to different tables, so post throws. cancel then drops the pending
    // row, and jxc_admin still holds two rows.
    EXPECT_THROW(q.rs().post(), SqlError);
    q.rs().cancel();
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_admin")), QStringLiteral("2"));
}

TEST_F(Recordsets, RemoveDeletesTheCurrentRow)
{
    Recordset &rs = openSelect(QStringLiteral("select * from jxc_dw order by id"));
    ASSERT_EQ(rs.recordCount(), 2);
    rs.first();
    // After remove the current row is the next one, 套, and the row is gone from the table as well.
    rs.remove();
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("dw_name")), QStringLiteral("套"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_dw")), QStringLiteral("1"));
}

TEST_F(Recordsets, ComputedColumnsCannotBeWritten)
{
    Recordset &rs = openSelect(QStringLiteral("select id,g_kc*2 as dbl from jxc_goods"));
    rs.first();
    rs.edit();
    // dbl is an expression with no table column behind it. setValue accepts it, and the error
    // comes at post.
    rs.setValue(QStringLiteral("dbl"), 5);
    EXPECT_THROW(rs.post(), SqlError);
}

TEST_F(Recordsets, NavigationAndLocate)
{
    Recordset &rs = openSelect(QStringLiteral("select * from jxc_dept order by id"));
    int n = 0;
    // eof turns true once next passes the last row. The seeded jxc_dept has four rows.
    for (rs.first(); !rs.eof(); rs.next())
        ++n;
    EXPECT_EQ(n, 4);
    // locate moves to a row whose column holds the value and reports whether one was found.
    EXPECT_TRUE(rs.locate(QStringLiteral("de_name"), QStringLiteral("工程部")));
    EXPECT_EQ(rs.text(QStringLiteral("de_sn")), QStringLiteral("100003"));
    EXPECT_FALSE(rs.locate(QStringLiteral("de_name"), QStringLiteral("无")));
}

} // namespace
