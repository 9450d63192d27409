// jxc-cli end to end: init on an empty folder, then statements of every construct.
#include "support/books_fixture.h"
#include "support/cli_run.h"
#include "support/cli_sets.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using Result = jxc::test::CliResult;

// Each test gets a fresh temporary home. run passes the fixed key and that home to runCli, so the
// invocations within one test share the same books, and every test starts from an empty folder.
class Cli : public ::testing::Test
{
protected:
    Result run(const QStringList &args) { return jxc::test::runCli(args, QStringLiteral("cli-test-key"), m_home.path()); }
    // This is the folder the tests expect the tool to use when no --data is given. The missing-set
    // check looks there for a file that must not appear.
    QString data() const { return m_home.path() + QStringLiteral("/data"); }
    QTemporaryDir m_home;
};

TEST_F(Cli, InitMakesBothFilesAndRefusesToOverwrite)
{
    // The folder does not exist yet, so init has to create the missing directories as well as both
    // files.
    const QString dir = m_home.path() + QStringLiteral("/elsewhere/books");
    Result r = run({QStringLiteral("init"), QStringLiteral("--data"), dir});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/jxc.mdb")));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/codeinfo.dll")));
    QFile f(dir + QStringLiteral("/jxc.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A plain SQLite file starts with this header, so its absence in the first 16 bytes shows
    // jxc.mdb is not stored as a plain SQLite database.
    EXPECT_FALSE(f.read(16).startsWith("SQLite format 3")) << "the books are encrypted";
    // A second init on the same folder must fail, with the "已经存在" message, instead of overwriting.
    r = run({QStringLiteral("init"), QStringLiteral("--data"), dir});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("已经存在")));

    // The set list in codeinfo.dll gets one row: set 100001, marked default, pointing at jxc.mdb.
    // Output is a tab-separated header line followed by the rows, each ending in a newline, with
    // the boolean printed as True.
    r = run({QStringLiteral("sql"), QStringLiteral("--data"), dir, QStringLiteral("--db"), QStringLiteral("codeinfo.dll"),
             QStringLiteral("select zt_sn,zt_default,zt_dbname from jxc_xtzt")});
    EXPECT_EQ(r.out, QStringLiteral("zt_sn\tzt_default\tzt_dbname\n100001\tTrue\tjxc.mdb\n"));
}

TEST_F(Cli, RunsStatementsOfEveryConstruct)
{
    // Without --data, the books go into data() under the temporary home.
    ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    // Each case pairs a statement with its expected stdout. Writes print the number of rows
    // affected, and selects print a header plus rows. The cases build on each other: the insert
    // supplies the rows later selects read, the update takes g_kc from 10 to 6, and 3.33333 reads
    // back as 3.3333. In the arithmetic case, glcbj = 3 × −4 = −12 and xslr reuses that alias: −20
    // − (−12) = −8.
    const struct {
        const char *sql;
        const char *out;
    } cases[] = {
        {"insert into jxc_goods (g_sn,g_name,g_kc,g_pjjj,dw_name) values ('10010001','螺丝',10,3.33333,'个')", "1\n"},
        {"insert into jxc_goodslist (gl_flag,g_sn,gl_kdrq,gl_sl,gl_zje,gl_pjjj) values ('xs','10010001',#2024-03-15#,-4,-20,3)", "1\n"},
        {"update jxc_goods set g_kc=g_kc-4 where g_sn=\"10010001\"", "1\n"},
        {"select [g_name],g_kc,g_pjjj from [jxc_goods] where g_sn='10010001'", "g_name\tg_kc\tg_pjjj\n螺丝\t6\t3.3333\n"},
        {"select top 1 iif(g_kc>5,'够','缺') & '-' & len(g_name) as t from jxc_goods where g_jy=False", "t\n够-2\n"},
        {"select left(gl_kdrq,4) as y,right(gl_kdrq,2) as d,mid(gl_kdrq,6,2) as m,year(gl_kdrq) as yy from jxc_goodslist",
         "y\td\tm\tyy\n2024\t15\t03\t2024\n"},
        {"select gl_pjjj*gl_sl as glcbj,gl_zje-glcbj as xslr,abs(gl_sl) as a,round(10/3,2) as r from jxc_goodslist",
         "glcbj\txslr\ta\tr\n-12\t-8\t4\t3.33\n"},
        {"select count(*) as n from (select distinct dw_name from jxc_goods) where dw_name is not null", "n\n2\n"},
        {"select a.g_name,b.gl_sl from jxc_goods a left outer join jxc_goodslist b on a.g_sn=b.g_sn where a.g_sn like '1001%'",
         "g_name\tgl_sl\n螺丝\t-4\n"},
        {"select de_sn from jxc_dept where de_sn in (select top 1 de_sn from jxc_dept order by id desc) union select top 1 de_sn from jxc_dept",
         "de_sn\n100001\n100004\n"},
        {"delete from jxc_goodslist where g_sn='10010001'", "1\n"},
    };
    // The cases run in array order, and each statement is a separate invocation against the same
    // books.
    for (const auto &c : cases) {
        const Result r = run({QStringLiteral("sql"), QString::fromUtf8(c.sql)});
        EXPECT_EQ(r.code, 0) << c.sql << "\n" << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromUtf8(c.out)) << c.sql;
    }
}

// A failing statement must leave stdout empty. stderr must name the unknown column and carry the
// engine-labelled "SQLite:" line.
TEST_F(Cli, ErrorsGoToStandardErrorWithBothStatements)
{
    ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    const Result r = run({QStringLiteral("sql"), QStringLiteral("select nope from jxc_goods where g_sn='1'")});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("nope")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("SQLite:")));
    // A --db naming a set that does not exist must fail without creating that file in the data
    // folder.
    const Result missing = run({QStringLiteral("sql"), QStringLiteral("--db"), QStringLiteral("jxc_9.mdb"), QStringLiteral("select 1")});
    EXPECT_NE(missing.code, 0);
    EXPECT_FALSE(QFile::exists(data() + QStringLiteral("/jxc_9.mdb")));
}

// On books of either engine: the translated statement of an error is named after the engine
// it was written for.
class CliOnBooks : public jxc::test::BooksFixture
{
};

TEST_F(CliOnBooks, ARefusedStatementNamesTheEngineItWasWrittenFor)
{
    m_dm.reset();
    // runCliOn runs the tool against the fixture's own settings, so it meets whichever engine the
    // test run uses.
    const Result r = jxc::test::runCliOn(m_settings, {QStringLiteral("sql"), QStringLiteral("select nope from jxc_goods where g_sn='1'")});
    EXPECT_NE(r.code, 0);
    // testOnServer decides which engine label must appear and which must not. The statement line
    // must show the statement as given.
    const bool server = jxc::test::testOnServer();
    EXPECT_TRUE(r.err.contains(server ? QStringLiteral("\nPostgreSQL: ") : QStringLiteral("\nSQLite: "))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(server ? QStringLiteral("\nSQLite: ") : QStringLiteral("\nPostgreSQL: "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("\n语句: select nope from jxc_goods"))) << r.err.toStdString();
}

} // namespace

namespace {

TEST_F(Cli, DemoMakesLivingBooksThatCheckClean)
{
    // The small demo fills the books. Its report must include the "库存台帐" section.
    Result r = run({QStringLiteral("demo"), QStringLiteral("--size"), QStringLiteral("small")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("库存台帐"))) << r.out.toStdString();
    r = run({QStringLiteral("check")});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    // check exits 0 and its last line reports a difference of 0 for the books the demo just made.
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("差异: 0\n"))) << r.out.toStdString();
    // a second demo on books with documents is refused
    r = run({QStringLiteral("demo")});
    // Once the books hold documents, a second demo is refused with "已有单据".
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("已有单据")));
}

// What used to end the tool by a stack overflow now ends it with the error. (One argument
// holds at most 128 KiB: the depths here are the largest that fit.)
TEST_F(Cli, DeeplyNestedStatementsEndWithAClearError)
{
    ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    // Each statement nests far beyond the 32 levels named in the message. One opens 100000
    // parentheses and never closes them, so the depth limit must trip before any syntax error
    // could.
    const QString where = QStringLiteral("select g_sn from jxc_goods where ");
    const QStringList statements = {
        where + QStringLiteral("(").repeated(30000) + QStringLiteral("1=1") + QStringLiteral(")").repeated(30000),
        QStringLiteral("select ") + QStringLiteral("(").repeated(100000),
        QStringLiteral("select ") + QStringLiteral("iif(1=1,").repeated(10000) + QStringLiteral("1")
            + QStringLiteral(",0)").repeated(10000),
        QStringLiteral("select ") + QStringLiteral("abs(").repeated(20000) + QStringLiteral("1")
            + QStringLiteral(")").repeated(20000),
        QStringLiteral("select ") + QStringLiteral("1+").repeated(50000) + QStringLiteral("1"),
    };
    for (const QString &sql : statements) {
        const Result r = run({QStringLiteral("sql"), sql});
        // Exit code 1 is expected for every depth. left(40) keeps a failure message short given
        // these huge statements.
        EXPECT_EQ(r.code, 1) << sql.left(40).toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("语句嵌套太深: 括号、函数、子查询、联接或运算符链超过 32 层")))
            << r.err.left(200).toStdString();
    }
}

} // namespace

// The administration commands on the engine of the test run (JXC_TEST_ENGINE): files of the
// data folder, or databases on the server that the program folder's jxc.ini names.
namespace {

// run, sets and backups come from the support CliSets base. The administration commands target
// either data-folder files or server databases, depending on the engine of the run.
class CliSets : public jxc::test::CliSets
{
protected:
    // Rows of the tables the demo fills, as "table=count" lines.
    QString counts()
    {
        QString text;
        for (const char *table : {"jxc_goods", "jxc_ghsxx", "jxc_khxx", "jxc_jhd", "jxc_jhsp", "jxc_lsxsd", "jxc_lsxssp",
                                  "jxc_goodslist", "jxc_ysyfk", "jxc_log"}) {
            // The count is read from the second output line, after the header. For example,
            // "n\n12\n" gives "jxc_goods=12". A failed run leaves stdout empty and so gives
            // "jxc_goods=".
            const Result r = run({QStringLiteral("sql"), QStringLiteral("select count(*) as n from ") + QLatin1String(table)});
            text += QLatin1String(table) + u'=' + r.out.section(u'\n', 1, 1) + u'\n';
        }
        return text;
    }
};

TEST_F(CliSets, InitMakesBothSetsAndRefusesToOverwrite)
{
    // Exit code 4 is the refusal to overwrite existing sets.
    Result r = run({QStringLiteral("init")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // nothing under a building name is left
    EXPECT_EQ(sets(), m_settings.onServer ? QStringList({QStringLiteral("codeinfo"), QStringLiteral("jxc")})
                                          : QStringList({QStringLiteral("codeinfo.dll"), QStringLiteral("jxc.mdb")}));
    r = run({QStringLiteral("init")});
    EXPECT_EQ(r.code, 4);
    EXPECT_TRUE(r.err.contains(QStringLiteral("已经存在"))) << r.err.toStdString();
    // Even on the server the set list is reached as codeinfo.dll: a file name is mapped to its
    // set.
    r = run({QStringLiteral("sql"), QStringLiteral("--db"), QStringLiteral("codeinfo.dll"),
             QStringLiteral("select zt_sn,zt_default,zt_dbname from jxc_xtzt")});
    EXPECT_EQ(r.out, QStringLiteral("zt_sn\tzt_default\tzt_dbname\n100001\tTrue\tjxc.mdb\n")) << r.err.toStdString();
}

TEST_F(CliSets, DemoBackupAndRestoreGiveTheBackedUpBooksBack)
{
    Result r = run({QStringLiteral("demo")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = run({QStringLiteral("check")});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("差异: 0\n"))) << r.out.toStdString();
    const QString before = counts();
    // The snapshot must show filled tables, so that the restore comparison below means something.
    ASSERT_TRUE(before.contains(QStringLiteral("jxc_goods=")) && !before.contains(QStringLiteral("jxc_goodslist=0\n")))
        << before.toStdString();
    const QStringList setsBefore = sets();

    r = run({QStringLiteral("backup"), backups()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_TRUE(r.out.startsWith(QStringLiteral("备份完成: "))) << r.out.toStdString();
    // mid(6) skips the six characters "备份完成: " (four characters, a colon and a space) and leaves
    // only the path.
    const QString file = r.out.mid(6).trimmed();
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("默认帐套"))) << file.toStdString();
    EXPECT_TRUE(file.endsWith(QStringLiteral(".DAT")));
    // The books in it (a server's archive unencrypted) are for the owner alone.
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions()) << file.toStdString();
    EXPECT_EQ(QDir(backups()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()}) << "no part file left";
    // The set list must equal the one before the backup: the scratch copy used to verify the
    // backup is gone.
    EXPECT_EQ(sets(), setsBefore) << "the verification's scratch copy is gone";

    // later work is undone by the restore and stays in the kept set
    ASSERT_EQ(run({QStringLiteral("sql"), QStringLiteral("delete from jxc_goodslist")}).code, 0);
    ASSERT_EQ(run({QStringLiteral("sql"), QStringLiteral("delete from jxc_ghsxx")}).code, 0);
    r = run({QStringLiteral("restore"), file});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(run({QStringLiteral("check")}).code, 0);
    const QStringList after = sets();
    // Restore keeps the replaced books as one extra set whose name starts with "jxc". It is found
    // as the only name not present before.
    EXPECT_EQ(after.size(), setsBefore.size() + 1) << after.join(u' ').toStdString();
    QString kept;
    for (const QString &s : after)
        if (!setsBefore.contains(s))
            kept = s;
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_TRUE(kept.startsWith(QStringLiteral("jxc"))) << kept.toStdString();
    // a database is reached as the set of a file of its name
    const QString keptSet = m_settings.onServer ? kept + QStringLiteral(".mdb") : kept;
    r = run({QStringLiteral("sql"), QStringLiteral("--db"), keptSet, QStringLiteral("select count(*) as n from jxc_goodslist")});
    // The kept set holds the books as they were just before the restore, when jxc_goodslist had
    // already been emptied, so its count is 0.
    EXPECT_EQ(r.out, QStringLiteral("n\n0\n")) << r.err.toStdString();
}

TEST_F(CliSets, ABrokenBackupIsRefusedAndTheSetStaysAsItWas)
{
    ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    // Partner 100002 goes into the backup. Partner 100003 is added afterwards, so it appears only
    // in the live books.
    ASSERT_EQ(run({QStringLiteral("sql"), QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name) values ('100002','宏达五金')")}).code, 0);
    Result r = run({QStringLiteral("backup"), backups() + QStringLiteral("/good.DAT")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile good(backups() + QStringLiteral("/good.DAT"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    ASSERT_GT(bytes.size(), 4096);
    ASSERT_EQ(run({QStringLiteral("sql"), QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name) values ('100003','后来的')")}).code, 0);
    const QString partners = QStringLiteral("select ghs_sn from jxc_ghsxx order by ghs_sn");
    const QString before = run({QStringLiteral("sql"), partners}).out;
    // Partner 100001 comes with the books that init makes.
    ASSERT_EQ(before, QStringLiteral("ghs_sn\n100001\n100002\n100003\n"));
    const QStringList setsBefore = sets();

    // exit codes by cause: 10 cut short or damaged, 5 no account set
    const struct {
        const char *name;
        QByteArray content;
        int code;
    } cases[] = {
        {"cut.DAT", bytes.left(bytes.size() / 2), 10},
        {"text.DAT", "not a backup\n", 5},
        {"empty.DAT", QByteArray(), 10},
        {"sqlite.DAT", QByteArray("SQLite format 3").append(QByteArray(4096, '\0')), 5},
    };
    for (const auto &c : cases) {
        // Each broken file is written into the backups folder next to good.DAT.
        const QString path = backups() + u'/' + QLatin1String(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        // Every refused restore must start stderr with "恢复失败: ". It must leave the partner rows
        // and the set list exactly as they were.
        r = run({QStringLiteral("restore"), path});
        EXPECT_EQ(r.code, c.code) << c.name << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("恢复失败: "))) << c.name << r.err.toStdString();
        EXPECT_EQ(run({QStringLiteral("sql"), partners}).out, before) << c.name;
        EXPECT_EQ(sets(), setsBefore) << c.name << ": nothing half-restored is left";
    }
    // A backup path that does not exist gives exit code 3, and the books stay unchanged.
    r = run({QStringLiteral("restore"), backups() + QStringLiteral("/gone.DAT")});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(run({QStringLiteral("sql"), partners}).out, before);
    // the whole backup still restores
    r = run({QStringLiteral("restore"), backups() + QStringLiteral("/good.DAT")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Restoring the intact backup drops partner 100003, which was added after it was taken.
    EXPECT_EQ(run({QStringLiteral("sql"), partners}).out, QStringLiteral("ghs_sn\n100001\n100002\n"));
}

} // namespace
