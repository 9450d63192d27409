/*
 * Exercises the data-module helpers on the fixture's books: scalar lookups, table drops, the
 * shared select recordset, switching books, spreadsheet connections, transactions and batched row
 * updates. Every test goes through the connections and named queries held by F_DataModule, so
 * besides results it also checks what those shared objects are left in: a query closed, a
 * connection open or shut. The spreadsheet connection is opened lazily, only when its first query
 * runs. Transactions nest as savepoints by default, while Join mode folds into an enclosing
 * transaction and fires the after-commit callback only when the outermost one commits.
 */
#include "support/books_fixture.h"

#include <QDir>
#include <xlsxwriter.h>

using namespace jxc;

namespace {

class DataModule : public test::BooksFixture
{
};

// Both kinds of nothing read as an empty QString: a query that finds no row, and max() over no
// rows, which gives one NULL row. Binding the serial number through ? gives the same value as
// writing it inline.
TEST_F(DataModule, GetSqlValueGivesEmptyTextForNoRowOrNull)
{
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn='nothing'")), QString());
    EXPECT_EQ(getSqlValue(QStringLiteral("select max(g_sn) from jxc_goods where g_sn like 'zz%'")), QString());
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn='00000000'")), QStringLiteral("优惠商品"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {QStringLiteral("00000000")}),
              QStringLiteral("优惠商品"));
    // Every getSqlValue call here goes through QueryTmp, and the check is that the last one does
    // not leave it open.
    EXPECT_FALSE(F_DataModule->QueryTmp.isActive()) << "the scratch query is left closed";
}

// Dropping a table that is not there must pass quietly. Dropping one that is there really removes
// it: the connection no longer lists it, and selecting from it then throws SqlError.
TEST_F(DataModule, DropTableIfExistsReportsNothing)
{
    EXPECT_NO_THROW(dropTableIfExists(QStringLiteral("jxc_no_such_table")));
    dropTableIfExists(QStringLiteral("jxc_log"));
    EXPECT_FALSE(F_DataModule->ADOConn.hasTable(QStringLiteral("jxc_log")));
    EXPECT_THROW(execSql(QStringLiteral("select * from jxc_log")), SqlError);
}

TEST_F(DataModule, OpenSelectReplacesThePreviousRows)
{
    // The fixture books hold two units and four departments, so these counts come from the books
    // themselves.
    Recordset &a = openSelect(QStringLiteral("select * from jxc_dw"));
    EXPECT_EQ(a.recordCount(), 2);
    Recordset &b = openSelect(QStringLiteral("select * from jxc_dept"));
    EXPECT_EQ(b.recordCount(), 4);
    // openSelect reuses the one QuerySelect: the second call points it at the new statement
    // instead of making another query.
    EXPECT_EQ(F_DataModule->QuerySelect.sql(), QStringLiteral("select * from jxc_dept"));
}

TEST_F(DataModule, SwitchingBooksClosesQueriesAndRefusesMissingFiles)
{
    // A named query is opened on the current books so the switch can be seen closing it.
    Query &q = F_DataModule->query(QStringLiteral("Q_Dw"));
    q.open();
    addSet(QStringLiteral("jxc_100002.mdb"));
    openDbConn(QStringLiteral("jxc_100002.mdb"));
    EXPECT_FALSE(q.isActive());
    // The connection's path ends with the place setPlace gives for the set, which differs by
    // engine.
    EXPECT_TRUE(F_DataModule->ADOConn.path().endsWith(test::setPlace(m_settings, QStringLiteral("jxc_100002.mdb"))));
    // Opening a set that does not exist throws, and the check below shows it is not created as a
    // side effect.
    EXPECT_THROW(openDbConn(QStringLiteral("jxc_404.mdb")), SqlError);
    EXPECT_FALSE(test::setExists(m_settings, QStringLiteral("jxc_404.mdb"))) << "never made silently";
}

TEST_F(DataModule, WrongPasswordIsRefused)
{
    Database db;
    // A plain Database opened on codeinfo.dll with a wrong password must throw. The account-set
    // connection opened next must still work after that.
    EXPECT_THROW(db.open(m_settings.dataFolder() + QStringLiteral("/codeinfo.dll"), QStringLiteral("wrong")), SqlError);
    openZtConn();
    // zt_default matches the same row whether it is compared as a number (<>0) or as the text
    // 'True'.
    EXPECT_EQ(getZtSqlValue(QStringLiteral("select zt_dbname from jxc_xtzt where zt_default<>0")), QStringLiteral("jxc.mdb"));
    EXPECT_EQ(getZtSqlValue(QStringLiteral("select zt_sn from jxc_xtzt where zt_default='True'")), QStringLiteral("100001"));
    closeZtConn();
    EXPECT_FALSE(F_DataModule->ADOConnZT.isOpen());
}

TEST_F(DataModule, SpreadsheetIsReadAsADatabaseOnFirstQuery)
{
    // A small workbook is written with libxlsxwriter: one sheet, a header row of three names, and
    // one data row whose price is the number 1.5.
    const QString path = m_dir.path() + QStringLiteral("/商品信息模板.xlsx");
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "商品信息模板");
    worksheet_write_string(ws, 0, 0, "商品编号", nullptr);
    worksheet_write_string(ws, 0, 1, "商品名称", nullptr);
    worksheet_write_string(ws, 0, 2, "预设进价", nullptr);
    worksheet_write_string(ws, 1, 0, "A001", nullptr);
    worksheet_write_string(ws, 1, 1, "螺丝", nullptr);
    worksheet_write_number(ws, 1, 2, 1.5, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    openXlsConn(path);
    // openXlsConn only records the file. The connection is made by the first query that opens.
    EXPECT_FALSE(F_DataModule->xlsConnected());
    Query &q = F_DataModule->query(QStringLiteral("Q_Excel"));
    // The where 1>2 condition returns no rows but still yields the sheet's columns. Field 1 is the
    // second header cell.
    setQuerySql(q, QStringLiteral("select * from [商品信息模板$] where 1>2"));
    q.open();
    EXPECT_TRUE(F_DataModule->xlsConnected());
    ASSERT_EQ(q.rs().fieldCount(), 3);
    EXPECT_EQ(q.rs().field(1).name, QStringLiteral("商品名称"));
    openQuery(q, QStringLiteral("select [商品名称],[预设进价] from [商品信息模板$]"));
    EXPECT_EQ(q.rs().text(QStringLiteral("商品名称")), QStringLiteral("螺丝"));
    // The numeric cell 1.5 comes back as the text "1.5".
    EXPECT_EQ(q.rs().text(QStringLiteral("预设进价")), QStringLiteral("1.5"));
    // A sheet name that is not in the workbook throws SqlError.
    EXPECT_THROW(openQuery(q, QStringLiteral("select * from [其他$]")), SqlError);
    closeXlsConn();
    EXPECT_FALSE(F_DataModule->xlsConnected());

    QFile bad(m_dir.path() + QStringLiteral("/bad.xls"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a spreadsheet");
    bad.close();
    // A file that is not a spreadsheet is accepted by openXlsConn. It is refused only when the
    // first query tries to connect.
    openXlsConn(bad.fileName());
    EXPECT_THROW(openQuery(q, QStringLiteral("select * from [bad$] where 1>2")), SqlError);
    closeXlsConn();
}

} // namespace

namespace {

class Transactions : public jxc::test::BooksFixture
{
};

TEST_F(Transactions, NestedRollsBackAloneJoinedEndsWithTheEnclosingOne)
{
    using jxc::Transaction;
    jxc::Database &db = F_DataModule->ADOConn;
    int commits = 0;
    // The callback counts real commits. Commits that only end a joined transaction must not fire
    // it.
    db.setAfterCommit([&commits] { ++commits; });
    const auto insert = [](const char *name) {
        jxc::execSql(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values (?,?)"), {QString::fromLatin1(name), QString::fromLatin1(name)});
    };
    const auto count = [] { return jxc::getSqlValue(QStringLiteral("select count(*) from jxc_dw where dw_sn like 'T%'")); };
    {
        Transaction outer(db);
        insert("T1");
        try {
            // The inner transaction is destroyed by the throw without a commit, so only T2 is
            // rolled back and the outer one goes on with T1.
            Transaction inner(db); // a savepoint: the caller may go on after its error
            insert("T2");
            throw jxc::SqlError(QStringLiteral("failed"));
        } catch (const jxc::SqlError &) {
        }
        {
            Transaction joined(db, Transaction::Mode::Join);
            insert("T3");
            // This commit only ends the joined scope, which is why commits is still 0 until
            // outer.commit().
            joined.commit();
        }
        EXPECT_EQ(commits, 0);
        outer.commit();
    }
    EXPECT_EQ(count(), QStringLiteral("2")); // T1 and T3
    EXPECT_EQ(commits, 1);
    {
        Transaction outer(db);
        insert("T4");
        try {
            Transaction joined(db, Transaction::Mode::Join);
            insert("T5");
            throw jxc::SqlError(QStringLiteral("failed"));
        } catch (const jxc::SqlError &) {
        }
        // No commit: the enclosing transaction takes back both rows.
    }
    EXPECT_EQ(count(), QStringLiteral("2"));
    {
        Transaction alone(db, Transaction::Mode::Join); // outside any transaction it is its own
        insert("T6");
        alone.commit();
    }
    EXPECT_EQ(count(), QStringLiteral("3"));
    EXPECT_EQ(commits, 2);
    // The callback holds the local commits by reference, so it is cleared before that counter goes
    // out of scope.
    db.setAfterCommit({});
}

} // namespace

// Many rows' columns written at once, each row found by its id: text that an array's own
// syntax uses (quotes, backslashes, commas, braces), nothing, and money as the column keeps it.
// A few rows go one by one on the server, more in one statement from arrays: both ways.
TEST_F(DataModule, UpdateRowsWritesEachRowItsOwnValues)
{
    Database &db = F_DataModule->ADOConn;
    for (const QString sn : {QStringLiteral("u1"), QStringLiteral("u2"), QStringLiteral("u3"), QStringLiteral("u4"),
                             QStringLiteral("u5"), QStringLiteral("u6"), QStringLiteral("u7")})
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_kc) values (?,'x',1)"), {sn});
    const auto idOf = [](const char *sn) {
        return getSqlValue(QStringLiteral("select id from jxc_goods where g_sn=?"), {QString::fromLatin1(sn)}).toLongLong();
    };
    // Each row is its column values in order, followed by the id that selects the row. A null
    // QVariant writes NULL, which rowsText shows as an empty field.
    const std::vector<QVariantList> few = {
        {QStringLiteral("a \"q\" \\ b,{c} NULL"), 2.5, idOf("u1")},
        {QVariant(), 12345.6789, idOf("u3")},
    };
    // The return value is the number of rows written. Row u2, which is not listed, keeps its 'x'
    // and 1.
    EXPECT_EQ(db.updateRows(QStringLiteral("jxc_goods"), {QStringLiteral("g_name"), QStringLiteral("g_kc")}, few), 2);
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,g_name,g_kc from jxc_goods where g_sn in ('u1','u2','u3') order by g_sn")),
              QStringLiteral("u1|a \"q\" \\ b,{c} NULL|2.5\nu2|x|1\nu3||12345.6789"));

    std::vector<QVariantList> many;
    for (const char *sn : {"u2", "u4", "u5", "u6", "u7"})
        many.push_back({QStringLiteral("'%1' {\\}").arg(QLatin1String(sn)), QVariant(), idOf(sn)});
    many.push_back({QStringLiteral("\"u3\""), 0.0001, idOf("u3")});
    // Six rows, including u3 again, overwrite the earlier values. g_kc of 0.0001 and 12345.6789
    // keep their four decimals.
    EXPECT_EQ(db.updateRows(QStringLiteral("jxc_goods"), {QStringLiteral("g_name"), QStringLiteral("g_kc")}, many), 6);
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,g_name,g_kc from jxc_goods where g_sn like 'u%' order by g_sn")),
              QStringLiteral("u1|a \"q\" \\ b,{c} NULL|2.5\nu2|'u2' {\\}|\nu3|\"u3\"|0.0001\nu4|'u4' {\\}|\n"
                             "u5|'u5' {\\}|\nu6|'u6' {\\}|\nu7|'u7' {\\}|"));
    // An empty list of rows writes nothing and returns 0.
    EXPECT_EQ(db.updateRows(QStringLiteral("jxc_goods"), {QStringLiteral("g_name")}, {}), 0);
}
