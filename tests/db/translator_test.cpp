// Jet statements against the results Jet gives, on a fresh account set with a little data.
#include "support/books_fixture.h"

#include "db/jet_translator.h"

#include <QDate>
#include <string>

using namespace jxc;

namespace {

// Adds three goods, one goods class and three goodslist rows to the fixture's fresh set, and the
// expected values below are worked from these rows. The set also holds a goods row '00000000',
// which many cases exclude with g_sn<>'00000000'. Per goods, the goodslist quantities sum to 10 +
// -4 = 6 for 10010001 and 5 for 10010002, 11 in all. 10010002 has g_kc 0.4, and 10020001 has g_kc
// 0, g_pjjj 0 and g_jy -1.
class Dialect : public test::BooksFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, because it makes the set and F_DataModule that execSql
        // writes to.
        BooksFixture::SetUp();
        for (const char *sql : {
                 "insert into jxc_goods (g_sn,g_name,g_jm,g_kc,g_pjjj,g_jy,dw_name,gc_sn) values "
                 "('10010001','Apple 苹果','PG',10,3.3333,0,'台','1001')",
                 "insert into jxc_goods (g_sn,g_name,g_jm,g_kc,g_pjjj,g_jy,dw_name,gc_sn) values "
                 "('10010002','banana','XJ',0.4,2,0,'套','1001')",
                 "insert into jxc_goods (g_sn,g_name,g_jm,g_kc,g_pjjj,g_jy,dw_name,gc_sn) values "
                 "('10020001','Cherry','YT',0,0,-1,'台','1002')",
                 "insert into jxc_goodsclass (gc_sn,gc_name,gc_pid,gc_cid) values ('1001','水果',1,2)",
                 "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,gl_zje,gl_pjjj) values "
                 "('cj','CJ240301010001','2024-03-01','10010001',10,3,30,3)",
                 "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,gl_zje,gl_pjjj) values "
                 "('xs','XS240315010001','2024-03-15','10010001',-4,5,-20,3)",
                 "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,gl_zje,gl_pjjj) values "
                 "('cj','CJ240320010001','2024-03-20','10010002',5,4,20,4)",
             })
            execSql(QString::fromUtf8(sql));
    }
};

// One Jet statement and the text rowsText must return for it. Columns are joined by '|' and rows
// by '\n', and a null shows as nothing between its separators.
struct Case {
    const char *name;
    const char *sql;
    const char *rows;
    // Used only when the connection reports onServer(). Otherwise rows is compared on every
    // engine.
    const char *serverRows = nullptr; // where a server answers otherwise, by design
};

// Worked values follow Jet. round(2.5)=2 and round(3.5)=4 round half to even. 7\2=3 is whole
// division and 5/2=2.5 stays real. The alias case gives glcbj = 3*-4 = -12, then xslr = -20-(-12)
// = -8. In the ampersand case the null g_cbj adds nothing and 5.50 prints as 5.5, giving
// 10010001-5.50.4. In the plus case, g_kc+g_pjjj is 0.4+2 = 2.4.
const Case kCases[] = {
    {"bracket names", "select [g_name] from [jxc_goods] where [g_sn]='10010001'", "Apple 苹果"},
    {"double-quoted text", "select g_sn from jxc_goods where g_name=\"banana\"", "10010002"},
    {"doubled quotes inside text", "select 'it''s' & \"say \"\"hi\"\"\" as t from jxc_skin", "it'ssay \"hi\""},
    {"text compares without case", "select g_sn from jxc_goods where g_name='BANANA'", "10010002"},
    {"like ignores case", "select g_sn from jxc_goods where g_name like 'APP%'", "10010001"},
    {"like in a computed text", "select g_sn from jxc_goods where left(g_name,3)='CHE'", "10020001"},
    {"date literal", "select count(*) from jxc_goodslist where gl_kdrq>=#2024-03-15#", "2"},
    {"US date literal", "select count(*) from jxc_goodslist where gl_kdrq<=#3/15/2024#", "2"},
    {"end of day", "select count(*) from jxc_goodslist where gl_kdrq<='2024-03-15'+' 23:59:59'", "2"},
    {"top n", "select top 2 g_sn from jxc_goods order by g_sn desc", "10020001\n10010002"},
    {"iif", "select iif(g_kc>5,'多','少') from jxc_goods where g_sn<>'00000000' order by g_sn", "多\n少\n少"},
    {"ampersand with null and numbers", "select g_sn & '-' & g_cbj & 5.50 & 0.4 from jxc_goods where g_sn='10010001'",
     "10010001-5.50.4"},
    {"plus joins text", "select 'd'+g_jm from jxc_goods where g_sn='10010002'", "dXJ"},
    {"plus joins text columns", "select g_name+g_jm+g_sn,g_kc+g_pjjj from jxc_goods where g_sn='10010002'",
     "bananaXJ10010002|2.4"},
    {"len left right mid", "select len(g_sn),left(g_sn,4),right(g_sn,4),mid(g_sn,3,2),right(g_sn,0) from jxc_goods where g_sn='10010001'",
     "8|1001|0001|01|"},
    {"abs and round", "select abs(-2.5),round(2.5),round(3.5),round(2.675,2),round((10*3+20)/15+0.0005,2) from jxc_skin",
     "2.5|2|4|2.68|3.33"},
    {"division is real", "select 5/2, 7\\2, 7 mod 4 from jxc_skin", "2.5|3|3"},
    {"isnull and nz", "select isnull(g_cbj),isnull(g_kc),nz(g_cbj,0),nz(g_cbj) from jxc_goods where g_sn='10010001'",
     "1|0|0|", "1|0|0|0"}, // on a server Nz of a missing number is 0, as Jet gives it in a sum
    {"format", "select format(3.14159,'0.00'),format(1234.5,'#,##0.00'),format('2024-3-5','yyyy-mm-dd') from jxc_skin",
     "3.14|1,234.50|2024-03-05"},
    {"year month day", "select year(gl_kdrq),month(gl_kdrq),day(gl_kdrq) from jxc_goodslist where gl_djh='XS240315010001'",
     "2024|3|15"},
    {"distinct", "select distinct dw_name from jxc_goods where g_sn<>'00000000' order by dw_name", "台\n套"},
    {"sum count max min", "select sum(gl_sl),count(*),max(gl_kdrq),min(gl_zje) from jxc_goodslist", "11|3|2024-03-20|-20"},
    {"group by having", "select g_sn,sum(gl_sl) as s from jxc_goodslist group by g_sn having sum(gl_sl)>5 order by g_sn",
     "10010001|6"},
    {"union with top members",
     "select top 1 g_sn from jxc_goodslist where gl_flag='xs' union select top 1 g_sn from jxc_goodslist where gl_djh='CJ240320010001'",
     "10010001\n10010002"},
    {"union all with order by", "select g_sn from jxc_goods where g_sn='10010002' union all select g_sn from jxc_goodslist order by g_sn",
     "10010001\n10010001\n10010002\n10010002"},
    {"sub-select in from", "select a.g_name,b.sl from jxc_goods a,(select g_sn,sum(gl_sl) as sl from jxc_goodslist group by g_sn) b "
                           "where a.g_sn=b.g_sn order by a.g_sn",
     "Apple 苹果|6\nbanana|5"},
    {"sub-select without alias", "select * from (select g_sn from jxc_goodslist where gl_flag='xs')", "10010001"},
    {"in sub-select", "select g_name from jxc_goods where g_sn in (select g_sn from jxc_goodslist where gl_flag='xs')",
     "Apple 苹果"},
    {"in list of text ignores case", "select g_sn from jxc_goods where g_jm in ('pg','yt') order by g_sn", "10010001\n10020001"},
    {"nested joins in parentheses",
     "select a.gl_djh,c.gc_name from (jxc_goodslist a inner join jxc_goods b on a.g_sn=b.g_sn) "
     "inner join jxc_goodsclass c on b.gc_sn=c.gc_sn where a.gl_flag='xs'",
     "XS240315010001|水果"},
    {"left outer join", "select a.g_sn,b.gc_name from jxc_goods a left outer join jxc_goodsclass b on a.gc_sn=b.gc_sn "
                        "where a.g_sn<>'00000000' order by a.g_sn",
     "10010001|水果\n10010002|水果\n10020001|"},
    {"alias used later in the list", "select gl_pjjj*gl_sl as glcbj,gl_zje-glcbj as xslr from jxc_goodslist where gl_flag='xs'",
     "-12|-8"},
    {"bit reads True/False", "select g_jy from jxc_goods where g_sn in ('10010001','10020001') order by g_sn", "False\nTrue"},
    {"bit compares with True, -1 and 1",
     "select count(*) from jxc_goods where g_jy=True or g_jy=-1 union all select count(*) from jxc_goods where g_jy=1",
     "2\n2"},
    {"money keeps four decimals", "select g_pjjj from jxc_goods where g_sn='10010001'", "3.3333"},
};

TEST_F(Dialect, GivesJetResults)
{
    // Each case is checked on its own. A throw is caught inside the loop, so one bad case is
    // reported and the rest still run.
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        try {
            // The serverRows answer replaces rows only when a case has one and the connection is
            // on a server.
            const char *rows = c.serverRows && F_DataModule->ADOConn.onServer() ? c.serverRows : c.rows;
            EXPECT_EQ(rowsText(QString::fromUtf8(c.sql)), QString::fromUtf8(rows)) << c.sql;
        } catch (const SqlError &e) {
            // A refused statement becomes a test failure that names the case through the trace,
            // not an aborted test.
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_F(Dialect, TodayAndNowAreDateText)
{
    // date() must come back as text in yyyy-MM-dd form, not as a date value.
    EXPECT_EQ(getSqlValue(QStringLiteral("select date() from jxc_skin")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // now() is checked only for today's date followed by a space, so the time part can be
    // anything.
    EXPECT_TRUE(getSqlValue(QStringLiteral("select now() from jxc_skin")).startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd "))));
}

TEST_F(Dialect, WritesToMoneyAndBitColumnsTakeTheirStorageForm)
{
    // Money and number columns keep four decimals. g_pjjj=10/3 is stored as 3.3333 and
    // g_kc=1.23456789 as 1.2346. For bit columns, the text 'True' and the number 5 both read back
    // as True.
    execSql(QStringLiteral("update jxc_goods set g_pjjj=10/3,g_kc=1.23456789,g_jy='True',g_tjsp=5 where g_sn='10010002'"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_pjjj,g_kc,g_jy,g_tjsp from jxc_goods where g_sn='10010002'")),
              QStringLiteral("3.3333|1.2346|True|True"));
    // insert-select: each money value rounded too
    execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) select g_sn,g_sn,g_kc/7 from jxc_goods where g_sn='10010001'"));
    // The rounding also applies to each row of an insert-select. g_kc/7 = 10/7 = 1.428571… is
    // stored as 1.4286.
    EXPECT_EQ(getSqlValue(QStringLiteral("select pl_sl from jxc_plxx")), QStringLiteral("1.4286"));
    // a bound parameter follows the same rule
    execSql(QStringLiteral("update jxc_goods set g_sj=? where g_sn=?"), {2.00005, QStringLiteral("10010001")});
    // A bound double goes through the same four-place rounding, so 2.00005 reads back as 2.0001.
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_sj from jxc_goods where g_sn='10010001'")), QStringLiteral("2.0001"));
}

TEST_F(Dialect, SumsOfManyAmountsStayExact)
{
    // All 2000 inserts run inside one transaction on ADOConn, committed once.
    F_DataModule->ADOConn.begin();
    for (int i = 0; i < 2000; ++i)
        execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,k_yfje) values ('100001',%1)").arg(i % 2 ? "0.1" : "0.7"));
    F_DataModule->ADOConn.commit();
    // Even i inserts 0.7 and odd i inserts 0.1, so the total is 1000*0.7 + 1000*0.1 = 800. The
    // expected text is exactly "800", so a sum that drifted to 799.9999… would fail.
    EXPECT_EQ(getSqlValue(QStringLiteral("select sum(k_yfje) from jxc_ysyfk")), QStringLiteral("800"));
}

TEST_F(Dialect, SelectIntoAndInsertSelectWithOrder)
{
    // select into creates tmp_gl from the two 'cj' rows.
    execSql(QStringLiteral("select g_sn,gl_sl into tmp_gl from jxc_goodslist where gl_flag='cj'"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn from tmp_gl order by g_sn")), QStringLiteral("10010001\n10010002"));
    execSql(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_sl,a_name) select g_sn,gl_sl,'admin' from jxc_goodslist "
                           "order by gl_kdrq desc"));
    // The insert-select takes its rows in gl_kdrq descending order: 03-20 (10010002), then 03-15
    // and 03-01 (both 10010001). Reading the rows back by id shows the inserts kept that order.
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn from jxc_tempspxf order by id")), QStringLiteral("10010002\n10010001\n10010001"));
    // delete * is Jet syntax. 'ADMIN' matches the stored 'admin' because text compares without
    // case, so all three rows go.
    execSql(QStringLiteral("delete * from jxc_tempspxf where a_name='ADMIN'"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("0"));
}

TEST_F(Dialect, CreateTableWithJetTypes)
{
    // The statement uses Jet types (Counter, money, bit, text) and a named primary-key constraint,
    // all of which the translator must map.
    execSql(QStringLiteral("create table [t_demo] ([id] Counter ,[a] varchar (8) null ,[m] money null ,[b] bit null ,"
                           "[n] int null ,[x] text null ,Constraint StatePrimary Primary key ([id]))"));
    execSql(QStringLiteral("insert into t_demo (a,m,b,n,x) values ('Ab',1.99999,0,7,'long')"));
    execSql(QStringLiteral("insert into t_demo (a) values ('cd')"));
    // Counter numbers the rows 1 and 2. Money 1.99999 rounds to 2 at four places. In the second
    // row the bit column reads False while the other unset columns stay null.
    EXPECT_EQ(rowsText(QStringLiteral("select id,a,m,b,n,x from t_demo order by id")),
              QStringLiteral("1|Ab|2|False|7|long\n2|cd||False||"));
    // The comparison ignores case, but the value comes back as stored.
    EXPECT_EQ(getSqlValue(QStringLiteral("select a from t_demo where a='AB'")), QStringLiteral("Ab"));
}

TEST_F(Dialect, ErrorsNameTheConstructAndCarryBothStatements)
{
    try {
        // foo is no known function. The error must name it and keep the Jet text as original().
        execSql(QStringLiteral("select foo(g_sn) from jxc_goods"));
        FAIL() << "no error";
    } catch (const SqlError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("foo"))) << e.what();
        EXPECT_EQ(e.original(), QStringLiteral("select foo(g_sn) from jxc_goods"));
    }
    try {
        // An unknown column is caught only when the statement runs. The error must carry both the
        // original text and the translated text, and each must name the column.
        getSqlValue(QStringLiteral("select no_such_column from jxc_goods where g_sn='1'"));
        FAIL() << "no error";
    } catch (const SqlError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_column"))) << e.what();
        EXPECT_EQ(e.original(), QStringLiteral("select no_such_column from jxc_goods where g_sn='1'"));
        EXPECT_TRUE(e.translated().contains(QStringLiteral("no_such_column"))) << e.what();
    }
    // The cases are an incomplete statement, an unclosed quote, top … percent and a merge. Each
    // must be refused with SqlError rather than passed on.
    for (const char *bad : {"select g_sn from", "select 'open from jxc_goods", "select top 10 percent g_sn from jxc_goods",
                            "merge into jxc_goods"}) {
        EXPECT_THROW(execSql(QString::fromUtf8(bad)), SqlError) << bad;
    }
}

TEST_F(Dialect, StatementsDifferingInValuesShareOneTranslation)
{
    jet::Translator &tr = F_DataModule->ADOConn.translator();
    // The cache starts empty, so cacheSize below counts only the shapes this test makes.
    tr.clearCache();
    for (int i = 0; i < 50; ++i)
        getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn='%1' and g_kc>%2").arg(10010000 + i).arg(i));
    // The 50 statements differ only in their literal values. Those values are lifted out before
    // the cache lookup, so they share one cached translation.
    EXPECT_EQ(tr.cacheSize(), 1);
    // order by positions are part of the statement, not values
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,g_name from jxc_goods where g_sn like '1001%' order by 2 desc")),
              QStringLiteral("10010002|banana\n10010001|Apple 苹果"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,g_name from jxc_goods where g_sn like '1001%' order by 1 desc")),
              QStringLiteral("10010002|banana\n10010001|Apple 苹果"));
    // Position 1 here is g_name ascending, so the same rows come back in the other order.
    EXPECT_EQ(rowsText(QStringLiteral("select g_name,g_sn from jxc_goods where g_sn like '1001%' order by 1")),
              QStringLiteral("Apple 苹果|10010001\nbanana|10010002"));
}

TEST_F(Dialect, StatementsOfOneShapeTakeTheirOwnValues)
{
    // The second of each pair is found by its shape: its own values must reach the engine.
    const struct {
        const char *sql;
        const char *rows;
    } cases[] = {
        {"select 'a''b' & g_sn from jxc_goods where g_sn='10010001'", "a'b10010001"},
        {"select 'c''''d' & g_sn from jxc_goods where g_sn='10010002'", "c''d10010002"},
        {"select count(*) from jxc_goodslist where gl_kdrq>=#2024-03-15# and gl_sl>-5", "2"},
        {"select count(*) from jxc_goodslist where gl_kdrq>=#3/20/2024# and gl_sl>4.5", "1"},
        {"select top 1 g_sn from jxc_goods where g_kc>=0.4 order by 1 desc", "10010002"},
        {"select top 2 g_sn from jxc_goods where g_kc>=1e1 order by 1 desc", "10010001"},
        {"select \"x\" & g_jm from jxc_goods where g_sn=\"10010001\"", "xPG"},
        {"select \"y\" & g_jm from jxc_goods where g_sn=\"10010002\"", "yXJ"},
    };
    // Each pair shares one cached shape, and the second must still get its own values. 'c''''d'
    // unquotes to c''d. gl_sl>-5 keeps the rows of 03-15 and 03-20, giving 2. From 3/20 with
    // gl_sl>4.5 only the quantity 5 is left, giving 1. g_kc>=1e1, that is 10, leaves only
    // 10010001, so top 2 returns one row.
    for (const auto &c : cases)
        EXPECT_EQ(rowsText(QString::fromUtf8(c.sql)), QString::fromUtf8(c.rows)) << c.sql;
}

TEST_F(Dialect, SplicedTextCannotEscapeItsLiteral)
{
    // A value with quotes stays one value, whatever the caller spliced.
    execSql(QStringLiteral("insert into jxc_log (a_name,log_note) values (?,?)"),
            {QStringLiteral("x'); drop table jxc_goods; --"), QStringLiteral("n")});
    // The quoted text goes in through a bound parameter and is read back unchanged. The check on
    // the next line shows the drop inside it never ran.
    EXPECT_EQ(getSqlValue(QStringLiteral("select a_name from jxc_log")), QStringLiteral("x'); drop table jxc_goods; --"));
    EXPECT_TRUE(F_DataModule->ADOConn.hasTable(QStringLiteral("jxc_goods")));
}


// ---- limits: hostile statements give clear errors, never a crash

QString times(const char *piece, int n)
{
    // Repeats piece n times as Latin-1 text, which builds the very long hostile statements below.
    return QString::fromLatin1(piece).repeated(n);
}

// Far past the 32-level nesting limit that the expected error names.
constexpr int kDeep = 100000;

TEST_F(Dialect, DeepNestingIsRefusedWithTheLimitNamed)
{
    // Each shape nests one kind of construct kDeep times: brackets, calls, unary operators,
    // operator chains, sub-selects, bracketed tables and joins. The and/or chains are not here,
    // because they run (see LongAndOrChainsRun).
    const struct {
        const char *shape;
        QString sql;
    } cases[] = {
        {"brackets in where", "select g_sn from jxc_goods where " + times("(", kDeep) + "1=1" + times(")", kDeep)},
        {"brackets in a select item", "select " + times("(", kDeep) + "1" + times(")", kDeep) + " from jxc_skin"},
        {"unclosed brackets", "select " + times("(", kDeep)},
        {"nested iif", "select " + times("iif(1=1,", kDeep) + "1" + times(",0)", kDeep) + " from jxc_skin"},
        {"nested abs", "select " + times("abs(", kDeep) + "1" + times(")", kDeep) + " from jxc_skin"},
        {"chain of 1+", "select " + times("1+", kDeep) + "1 from jxc_skin"},
        {"chain of &", "select 'a'" + times(" & 'a'", kDeep) + " from jxc_skin"},
        {"chain of comparisons", "select 1" + times("=1", kDeep) + " from jxc_skin"},
        {"chain of ^", "select 1" + times("^1", kDeep) + " from jxc_skin"},
        {"not not not", "select g_sn from jxc_goods where " + times("not ", kDeep) + "1=1"},
        {"unary minus", "select " + times("- ", kDeep) + "1 from jxc_skin"},
        {"sub-selects in from", "select * from " + times("(select * from ", kDeep) + "jxc_skin" + times(")", kDeep)},
        {"sub-selects in where",
         "select g_sn from jxc_goods where g_sn in " + times("(select g_sn from jxc_goods where g_sn in ", kDeep) + "('1')"
             + times(")", kDeep)},
        {"tables in brackets", "select * from " + times("(", kDeep) + "jxc_skin" + times(")", kDeep)},
        {"chain of joins", "select * from jxc_skin a" + times(" inner join jxc_skin b on 1=1", kDeep)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shape);
        try {
            execSql(c.sql);
            ADD_FAILURE() << "no error";
        } catch (const SqlError &e) {
            // Every shape must give the same refusal: the message opens with the nesting text and
            // names the 32-level limit, and original() keeps the whole statement.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("语句嵌套太深"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("32 层"))) << e.message().toStdString();
            EXPECT_EQ(e.original(), c.sql);
        }
    }
    // Below the limit the same shapes run.
    EXPECT_EQ(getSqlValue("select " + times("abs(", 25) + "-2" + times(")", 25) + " from jxc_skin"), QStringLiteral("2"));
    // Ten brackets around 1 followed by twenty +1 terms give 1 + 20 = 21.
    EXPECT_EQ(getSqlValue("select " + times("(", 10) + "1" + times("+1", 20) + times(")", 10) + " from jxc_skin"),
              QStringLiteral("21"));
}

TEST_F(Dialect, LongAndOrChainsRun)
{
    // A chain has no depth: it is one node with all its terms.
    const QString ors = "select count(*) from jxc_goods where " + times("g_sn='x' or ", 8000) + "g_sn='10010002'";
    // 8000 or-terms fail and the last matches 10010002, so the count is 1.
    EXPECT_EQ(getSqlValue(ors), QStringLiteral("1"));
    const QString ands = "select count(*) from jxc_goods where " + times("g_kc>=0 and ", 8000) + "g_sn like '1001%'";
    // g_kc>=0 holds for each goods row, and like '1001%' then leaves 10010001 and 10010002, so the
    // count is 2.
    EXPECT_EQ(getSqlValue(ands), QStringLiteral("2"));
    // Mixed: and binds tighter than or.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goods where g_sn='10010001' and g_kc>100 or "
                                         "g_sn='10010002' and g_kc<1 or g_sn='10020001'")),
              QStringLiteral("2"));
    // Translating a very long chain finishes (the benchmark shows it grows linearly).
    const QString huge = "select 1 from jxc_skin where " + times("1=1 or ", kDeep) + "1=1";
    // The 100001-term chain is only translated, not run. The check is that translation returns
    // text.
    EXPECT_FALSE(F_DataModule->ADOConn.translator().translateText(huge).isEmpty());
}

TEST_F(Dialect, InvalidDatesAndNumbersAreRefused)
{
    // A 400-digit number, for which only the message prefix is checked.
    static const std::string manyDigits(400, '9');
    const struct {
        const char *literal;
        const char *message;
    } cases[] = {
        {"#2013-02-30#", "日期常量无效: #2013-02-30#"},
        {"#abc#", "日期常量无效: #abc#"},
        {"# #", "日期常量无效: # #"},
        {"#2024-13-01#", "日期常量无效: #2024-13-01#"},
        {"#2024-01-01 24:00#", "日期常量无效: #2024-01-01 24:00#"},
        {"1e999", "数值超出范围: 1e999"},
        {"-1e999", "数值超出范围: 1e999"},
        {manyDigits.c_str(), nullptr},
    };
    // The valid shape is in the cache first: the check must not depend on a fresh translation.
    execSql(QStringLiteral("update jxc_goods set g_name=#2024-02-29# where g_sn='none'"));
    execSql(QStringLiteral("update jxc_goods set g_kc=1e3 where g_sn='none'"));
    for (const auto &c : cases) {
        // A leading '#' marks a date literal, which is written to g_name. Numbers are written to
        // g_kc.
        const bool date = c.literal[0] == '#';
        const QString sql = QStringLiteral("update jxc_goods set %1=%2 where g_sn='10010001'")
                                .arg(date ? QStringLiteral("g_name") : QStringLiteral("g_kc"), QString::fromLatin1(c.literal));
        // The trace is cut to 80 characters so that the 400-digit statement does not flood the
        // output.
        SCOPED_TRACE(sql.left(80).toStdString());
        try {
            execSql(sql);
            ADD_FAILURE() << "no error";
        } catch (const SqlError &e) {
            // For -1e999 the expected message names 1e999 without the sign.
            if (c.message)
                EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
            else
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("数值超出范围"))) << e.message().toStdString();
            EXPECT_EQ(e.original(), sql);
        }
    }
    // After every refusal the row still holds its values from SetUp.
    EXPECT_EQ(rowsText(QStringLiteral("select g_name,g_kc from jxc_goods where g_sn='10010001'")), QStringLiteral("Apple 苹果|10"));
    // Valid forms, and a number too small to tell from 0, still go in.
    execSql(QStringLiteral("update jxc_goods set g_name=#3/5/2024 8:05#,g_kc=1e-999 where g_sn='10010001'"));
    EXPECT_EQ(rowsText(QStringLiteral("select g_name,g_kc from jxc_goods where g_sn='10010001'")),
              QStringLiteral("2024-03-05 08:05:00|0"));
}

// Values no column holds are refused on both engines alike, with the statement in the
// error: SQLite alone would store null for a division by zero and keep any text or number.
TEST_F(Dialect, ValuesNoColumnHoldsAreRefused)
{
    using Cause = SqlError::Cause;
    const QString digits500(500, u'9');
    // The first group must be refused with the given cause and message prefix. The group after
    // "what fits goes in" uses Cause::Statement to mean the statement must succeed.
    const struct {
        const char *name;
        QString sql;
        QVariantList params;
        Cause cause; // Statement: the value fits
        const char *message;
    } cases[] = {
        {"one by zero", QStringLiteral("update jxc_goods set g_kc=1/0 where g_sn='10010001'"), {}, Cause::DivisionByZero, "除数为零"},
        {"zero by zero", QStringLiteral("update jxc_goods set g_kc=0/0 where g_sn='10010001'"), {}, Cause::DivisionByZero, "除数为零"},
        {"remainder by zero", QStringLiteral("update jxc_goods set g_kc=5 mod 0 where g_sn='10010001'"), {}, Cause::DivisionByZero,
         "除数为零"},
        {"whole division by zero", QStringLiteral("update jxc_goods set g_kc=7\\0 where g_sn='10010001'"), {},
         Cause::DivisionByZero, "除数为零"},
        {"by a column holding zero", QStringLiteral("update jxc_goods set g_kc=g_kc/g_pjjj where g_sn='10020001'"), {},
         Cause::DivisionByZero, "除数为零"},
        {"by a parameter of zero", QStringLiteral("update jxc_goods set g_kc=g_kc/? where g_sn='10010001'"), {0},
         Cause::DivisionByZero, "除数为零"},
        {"in a query", QStringLiteral("select 1/(g_kc-g_kc) from jxc_goods where g_sn='10010001'"), {}, Cause::DivisionByZero,
         "除数为零"},
        {"a power past every number", QStringLiteral("update jxc_goods set g_kc=2^1024 where g_sn='10010001'"), {},
         Cause::Overflow, "数值超出范围"},
        {"money of 16 digits", QStringLiteral("update jxc_goods set g_kc=1000000000000000 where g_sn='10010001'"), {},
         Cause::Overflow, "数值超出范围"},
        {"a 500-character number into 16 characters", QStringLiteral("update jxc_goodslist set gl_djh=? where gl_flag='xs'"),
         {digits500}, Cause::TooLong, "文本超过列的长度"},
        {"written as text in the statement",
         QStringLiteral("update jxc_goodslist set gl_djh='%1' where gl_flag='xs'").arg(digits500), {}, Cause::TooLong,
         "文本超过列的长度"},
        {"17 characters inserted into 16",
         QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,g_sn) values ('cj',?,'10010002')"),
         {QStringLiteral("CJ240301010001000")}, Cause::TooLong, "文本超过列的长度"},
        {"text made by the statement", QStringLiteral("update jxc_goodslist set gl_djh=gl_djh & 'xxx' where gl_flag='xs'"), {},
         Cause::TooLong, "文本超过列的长度"},
        // what fits goes in
        {"a divisor of a number", QStringLiteral("update jxc_goods set g_sj=g_kc/4 where g_sn='10010001'"), {},
         Cause::Statement, nullptr},
        {"money of 15 digits", QStringLiteral("update jxc_goods set g_jj=999999999999999 where g_sn='10010001'"), {},
         Cause::Statement, nullptr},
        {"16 characters", QStringLiteral("update jxc_goodslist set gl_chkrq=? where gl_flag='xs'"),
         {QStringLiteral("2024-03-15 12:00")}, Cause::Statement, nullptr},
        {"16 Chinese characters", QStringLiteral("update jxc_goodslist set gl_djh=? where gl_flag='xs'"),
         {QString(16, u'单')}, Cause::Statement, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Statements that begin with select go through query. All the others go through
            // execute with the same parameters.
            if (c.sql.startsWith(u"select"))
                F_DataModule->ADOConn.query(c.sql, c.params);
            else
                F_DataModule->ADOConn.execute(c.sql, c.params);
            // Reached only when nothing was thrown. It then passes only for cases that expect
            // Cause::Statement.
            EXPECT_EQ(int(c.cause), int(Cause::Statement)) << "no error";
        } catch (const SqlError &e) {
            // A refused case must report its expected cause, and, where a message is given, start
            // with it.
            EXPECT_EQ(int(e.cause()), int(c.cause)) << e.what();
            if (c.message)
                EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.what();
            EXPECT_EQ(e.original(), c.sql);
            // The full text must include the statement label and at least the first 40 characters
            // of the statement.
            EXPECT_TRUE(e.fullText().contains(QStringLiteral("语句: ") + c.sql.left(40))) << e.what();
        }
    }
    // Nothing refused was stored.
    EXPECT_EQ(rowsText(QStringLiteral("select g_kc,g_sj,g_jj from jxc_goods where g_sn in ('10010001','10020001') order by g_sn")),
              QStringLiteral("10|2.5|999999999999999\n0||"));
    // From the cases that succeeded, g_sj = 10/4 = 2.5 and g_jj holds the 15 digits. 10020001
    // keeps g_kc 0, because its division by its zero g_pjjj was refused. In jxc_goodslist, the xs
    // row's gl_djh holds the sixteen Chinese characters and gl_chkrq holds the 16-character date
    // text, none of the refused values.
    EXPECT_EQ(rowsText(QStringLiteral("select gl_djh,gl_chkrq from jxc_goodslist where gl_flag='xs'")),
              QString(16, u'单') + QStringLiteral("|2024-03-15 12:00"));
    // Still three goodslist rows: the 17-character insert was refused and added nothing.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist")), QStringLiteral("3"));
}

TEST_F(Dialect, MoreLiteralsThanTheParameterLimitStillRun)
{
    QStringList ids;
    for (int i = 0; i <= 1500; ++i)
        ids << QString::number(i);
    // The in list holds 1501 number literals, 0 through 1500, and must still run; the expected
    // count is 4.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_goods where id in (" + ids.join(u',') + ")"), QStringLiteral("4"));
    QStringList names;
    for (int i = 0; i < 1200; ++i)
        names << QStringLiteral("'n%1'").arg(i);
    names << QStringLiteral("'BANANA'");
    // 1200 unmatched names plus 'BANANA', which matches banana without case, are combined with a
    // bound parameter. Only banana's g_kc 0.4 is below 5.
    EXPECT_EQ(getSqlValue("select g_sn from jxc_goods where g_name in (" + names.join(u',') + ") and g_kc<?", {5}),
              QStringLiteral("10010002"));
}

} // namespace
