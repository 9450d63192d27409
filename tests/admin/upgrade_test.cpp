// Books of an older schema opened by this program: upgraded in steps after a verified
// backup, refused when newer, left usable when a step cannot apply.
#include "support/books_fixture.h"

#include "admin/set_store.h"
#include "db/schema.h"
#include "db/schema_versions.h"
#include "support/cli_run.h"
#include "support/engine_sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace jxc;

namespace {

// Each test builds old-layout sets through m_store. The fixture's own fresh books are the
// reference schema that every upgrade must reach.
class Upgrade : public test::BooksFixture
{
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        // The store is chosen from m_settings, so the same tests cover sets kept as files and sets
        // kept on a server; footprint branches on the same onServer flag.
        m_store = admin::SetStore::of(m_settings);
    }

    // A set made with the statements of a version-1 layout (tests/data), with a few rows.
    void makeOldSet(Database &db, const QString &fileName, const QString &layout, const QString &section = QStringLiteral("books"))
    {
        // create runs the callback on the new set, so the layout's statements from the named
        // section fill it before the test uses it. The section defaults to books; the registry
        // test passes "registry".
        m_store->create(db, fileName, [&] { test::runJetFile(db, layout, section); });
    }

    // After the upgrade these rows give the uniqueness rules something to clash with: goods
    // 10010001 with barcode 6901, two goods with an empty barcode (so empty ones must not count as
    // duplicates), class 1001, partner 100002 as both supplier and customer, and receipt
    // CJ250105010001 with one line.
    static void addRows(Database &db)
    {
        const char *const rows[] = {
            "insert into jxc_goods (g_sn,g_name,g_sptm,g_kc) values ('10010001','螺丝','6901',5)",
            "insert into jxc_goods (g_sn,g_name,g_sptm,g_kc) values ('10010002','垫片','',0)",
            "insert into jxc_goods (g_sn,g_name,g_sptm,g_kc) values ('10010003','弹簧','',2)",
            "insert into jxc_goodsclass (gc_sn,gc_name,gc_pid,gc_cid) values ('1001','五金',1,2)",
            "insert into jxc_ghsxx (ghs_sn,ghs_name) values ('100002','宏达五金')",
            "insert into jxc_khxx (kh_sn,kh_name) values ('100002','华联')",
            "insert into jxc_jhd (gl_djh,ghs_sn,j_jhrq,j_status) values ('CJ250105010001','100002','2025-01-05',1)",
            "insert into jxc_goodslist (gl_djh,g_sn,gl_flag,gl_kdrq,gl_sl,gl_zje) values ('CJ250105010001','10010001','cj','2025-01-05',5,50)",
        };
        // Each insert goes through db.execute. One that fails throws SqlError, as the later tests
        // catch, and so stops the set-up.
        for (const char *sql : rows)
            db.execute(QString::fromUtf8(sql));
    }

    // What identifies the set's content for "nothing written": the file's bytes, or on a
    // server its shape and recorded versions.
    QByteArray footprint(const QString &fileName)
    {
        // On the file engine the footprint is the raw bytes. A file that cannot be opened gives an
        // empty array.
        if (!m_settings.onServer) {
            QFile f(m_store->place(fileName));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
        // A server has no file bytes to compare. The schema text plus the version rows, ordered by
        // id, stand in for them, so a refused open must neither change structure nor record a
        // version.
        Database db;
        m_store->open(db, fileName);
        return (test::schemaText(db) + rowsText(db, QStringLiteral("select v_version,v_time from jxc_version order by id"))).toUtf8();
    }

    std::unique_ptr<admin::SetStore> m_store;
};

TEST_F(Upgrade, AnOlderSetBecomesWhatAFreshSetIsAndKeepsItsData)
{
    // The fixture's connection holds a freshly made set; its schema text is what each upgraded set
    // must equal.
    const QString fresh = test::schemaText(F_DataModule->ADOConn);
    const struct {
        const char *layout;
    } cases[] = {{"schema_v1.jet"}, {"schema_v1_first.jet"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        // Each case gets its own file: schema_v1_first.jet gives old_schema_v1_first.mdb.
        const QString file = QStringLiteral("old_%1.mdb").arg(QFileInfo(QLatin1String(c.layout)).baseName());
        Database db;
        makeOldSet(db, file, QLatin1String(c.layout));
        addRows(db);
        EXPECT_EQ(schema::storedVersion(db), 1);
        // This precondition shows the old set really differs, or the later equality would prove
        // nothing.
        EXPECT_NE(test::schemaText(db), fresh);

        QStringList steps;
        // The callback gets done, total and a label, recorded in call order. From version 1 the
        // total is 4: backup at 0, the three version steps at 1 to 3, completion at 4.
        const admin::UpgradeOutcome r = m_store->upgrade(db, file, schema::SetKind::Books, m_dir.path(),
                                                         [&](int done, int total, const QString &what) {
                                                             steps << QStringLiteral("%1/%2 %3").arg(done).arg(total).arg(what);
                                                         });
        ASSERT_TRUE(r.ok()) << r.report().toStdString();
        EXPECT_EQ(r.from, 1);
        EXPECT_EQ(r.reached, 4);
        EXPECT_EQ(steps, QStringList({QStringLiteral("0/4 备份帐套"), QStringLiteral("1/4 升级到版本 2: 唯一编号、条码索引和年终结转"),
                                      QStringLiteral("2/4 升级到版本 3: 导入单据的外部单号"),
                                      QStringLiteral("3/4 升级到版本 4: 往来汇总的编号名称索引"), QStringLiteral("4/4 完成")}));
        EXPECT_EQ(schema::storedVersion(db), 4);
        EXPECT_EQ(test::schemaText(db), fresh);
        // The backup is named from the file's complete base name plus _v1_, so old_schema_v1 gives
        // a name starting old_schema_v1_v1_. The name records the version it was taken at.
        EXPECT_TRUE(QFileInfo::exists(r.backup)) << r.backup.toStdString();
        EXPECT_TRUE(QFileInfo(r.backup).fileName().startsWith(QFileInfo(file).completeBaseName() + QStringLiteral("_v1_")));
        // The report's lines are joined with CR LF here, unlike the command line's output below.
        EXPECT_EQ(r.report(), QStringLiteral("帐套已从版本 1 升级到版本 4。\r\n升级前的备份: ") + r.backup);
        // the rows as they were
        EXPECT_EQ(rowsText(db, QStringLiteral("select g_sn,g_name,g_sptm,g_kc from jxc_goods order by g_sn")),
                  QStringLiteral("10010001|螺丝|6901|5\n10010002|垫片||0\n10010003|弹簧||2"));
        EXPECT_EQ(rowsText(db, QStringLiteral("select gl_djh,g_sn,gl_flag,gl_sl,gl_zje from jxc_goodslist")),
                  QStringLiteral("CJ250105010001|10010001|cj|5|50"));
        // A cross join of three one-row tables gives exactly one line only if each table still
        // holds its single row.
        EXPECT_EQ(rowsText(db, QStringLiteral("select gc_sn,ghs_sn,kh_sn from jxc_goodsclass,jxc_ghsxx,jxc_khxx")),
                  QStringLiteral("1001|100002|100002"));

        // Opened again at the newest version: nothing to do, no backup.
        const admin::UpgradeOutcome again = m_store->upgrade(db, file, schema::SetKind::Books, m_dir.path());
        // At the newest version the upgrade still reports ok, but with upgraded() false, no backup
        // and an empty report.
        EXPECT_TRUE(again.ok());
        EXPECT_FALSE(again.upgraded());
        EXPECT_EQ(again.backup, QString());
        EXPECT_EQ(again.report(), QString());
    }
}

// Books of version 3 (the release before the partners' code/name indexes) gain them in one
// step; their rows stay.
TEST_F(Upgrade, AVersion3SetGainsThePartnerIndexes)
{
    Database db;
    makeOldSet(db, QStringLiteral("v3.mdb"), QStringLiteral("schema_v1.jet"));
    addRows(db);
    // The direct schema::upgrade makes no backup. The drops and the deleted version row that
    // follow turn the result into a set that looks like version 3.
    ASSERT_TRUE(schema::upgrade(db, schema::SetKind::Books).ok());
    db.execute(QStringLiteral("drop index ix_jxc_khxx_kh_sn_kh_name on jxc_khxx"));
    db.execute(QStringLiteral("drop index ix_jxc_ghsxx_ghs_sn_ghs_name on jxc_ghsxx"));
    db.execute(QStringLiteral("delete from jxc_version where v_version=4"));
    // The connection is told of the DDL before its schema and version are read again.
    db.schemaChanged();
    // With row 4 gone, the highest remaining version row is 3.
    ASSERT_EQ(schema::storedVersion(db), 3);
    const QString before = test::schemaText(db);
    EXPECT_FALSE(before.contains(QLatin1String("ix_jxc_khxx_kh_sn_kh_name")));
    EXPECT_FALSE(before.contains(QLatin1String("ix_jxc_ghsxx_ghs_sn_ghs_name")));

    QStringList steps;
    const admin::UpgradeOutcome r = m_store->upgrade(db, QStringLiteral("v3.mdb"), schema::SetKind::Books, m_dir.path(),
                                                     [&](int done, int total, const QString &what) {
                                                         steps << QStringLiteral("%1/%2 %3").arg(done).arg(total).arg(what);
                                                     });
    ASSERT_TRUE(r.ok()) << r.report().toStdString();
    EXPECT_EQ(r.from, 3);
    EXPECT_EQ(r.reached, 4);
    // From version 3 the total is 2: backup, the single step, then completion.
    EXPECT_EQ(steps, QStringList({QStringLiteral("0/2 备份帐套"), QStringLiteral("1/2 升级到版本 4: 往来汇总的编号名称索引"),
                                  QStringLiteral("2/2 完成")}));
    const QString after = test::schemaText(db);
    // schemaText lists an index as table, name and columns in brackets; both partner indexes must
    // appear in that form.
    EXPECT_TRUE(after.contains(QLatin1String("index jxc_khxx ix_jxc_khxx_kh_sn_kh_name (kh_sn,kh_name)"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QLatin1String("index jxc_ghsxx ix_jxc_ghsxx_ghs_sn_ghs_name (ghs_sn,ghs_name)")));
    EXPECT_EQ(after, test::schemaText(F_DataModule->ADOConn));
    EXPECT_EQ(rowsText(db, QStringLiteral("select gc_sn,ghs_sn,kh_sn from jxc_goodsclass,jxc_ghsxx,jxc_khxx")),
              QStringLiteral("1001|100002|100002"));
}

// A year an older program settled: its carried rows dated on the next year's first day, the
// customer's balance of 12 as an amount owed. The upgrade puts them on the settled year's last
// day, the balance as opening, so the next year's reports no longer count them as movement.
TEST_F(Upgrade, AnOlderSettlementBecomesOpeningRows)
{
    const QString file = QStringLiteral("old_settled.mdb");
    Database db;
    makeOldSet(db, file, QStringLiteral("schema_v1.jet"));
    // The jxc_nj row marks 2024 as settled, which lets the upgrade place the carried rows on
    // 2024-12-31.
    db.execute(QStringLiteral("insert into jxc_nj (nj_year) values ('2024')"));
    db.execute(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,gl_zje,gl_kc,gl_pjjj,gl_kczje,gl_note) "
                              "values ('qc','','2025-01-01','10010001',20,3,60,20,3,60,'年终结转')"));
    db.execute(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_fkfs,k_note,k_qcje,k_yfje,k_sfje,k_ljje,k_flag) "
                              "values ('YS250105010001','2025-01-01','100002','kh','YS','期初金额','期初金额','',0,12,0,12,1)"));

    const admin::UpgradeOutcome r = m_store->upgrade(db, file, schema::SetKind::Books, m_dir.path());
    ASSERT_TRUE(r.ok()) << r.report().toStdString();
    // The stock carry keeps quantity 20 and value 60; only its date moves back a day.
    EXPECT_EQ(rowsText(db, QStringLiteral("select gl_flag,gl_kdrq,gl_kc,gl_kczje from jxc_goodslist")), QStringLiteral("qc|2024-12-31|20|60"));
    // The customer's 12 moves from amount owed (k_yfje) to opening (k_qcje), while the running
    // total k_ljje stays 12.
    EXPECT_EQ(rowsText(db, QStringLiteral("select k_rq,k_qcje,k_yfje,k_ljje from jxc_ysyfk")), QStringLiteral("2024-12-31|12|0|12"));
}

TEST_F(Upgrade, UpgradedAndFreshSetsRefuseTheSameValues)
{
    // The upgraded old set and the fresh books get the same rows, and then every case must be
    // refused or accepted alike on both.
    Database old;
    makeOldSet(old, QStringLiteral("old.mdb"), QStringLiteral("schema_v1.jet"));
    addRows(old);
    ASSERT_TRUE(m_store->upgrade(old, QStringLiteral("old.mdb"), schema::SetKind::Books, m_dir.path()).ok());
    addRows(F_DataModule->ADOConn);
    // Codes and given barcodes are unique without ASCII case; empty barcodes are not.
    const struct {
        const char *sql;
        bool refused;
    } cases[] = {
        {"insert into jxc_goods (g_sn,g_name,g_sptm) values ('10010001','again','')", true},
        {"insert into jxc_goods (g_sn,g_name,g_sptm) values ('A100','new','')", false},
        {"insert into jxc_goods (g_sn,g_name,g_sptm) values ('a100','case','')", true},
        {"insert into jxc_goods (g_sn,g_name,g_sptm) values ('10010009','barcode','6901')", true},
        {"insert into jxc_goods (g_sn,g_name,g_sptm) values ('10010010','no barcode','')", false},
        {"insert into jxc_goods (g_sn,g_name) values ('10010011','null barcode')", false},
        {"insert into jxc_goodsclass (gc_sn,gc_name,gc_pid,gc_cid) values ('1001','again',1,3)", true},
        {"insert into jxc_ghsxx (ghs_sn,ghs_name) values ('100002','again')", true},
        {"insert into jxc_khxx (kh_sn,kh_name) values ('100002','again')", true},
        {"insert into jxc_jhd (gl_djh,ghs_sn) values ('CJ250105010001','100002')", true},
        {"insert into jxc_jhd (gl_djh,ghs_sn) values ('CJ250105010002','100002')", false},
        // an external number comes in once per kind
        {"insert into jxc_importdoc (im_wbdh,im_djlx,gl_djh) values ('W-1','cgjh','CJ250105010001')", false},
        {"insert into jxc_importdoc (im_wbdh,im_djlx,gl_djh) values ('W-1','cgjh','CJ250105010002')", true},
        {"insert into jxc_importdoc (im_wbdh,im_djlx,gl_djh) values ('w-1','cgjh','CJ250105010002')", true},
        {"insert into jxc_importdoc (im_wbdh,im_djlx,gl_djh) values ('W-1','spxs','XS250105010001')", false},
    };
    // Cases run in order on each database and accepted rows stay. So 'a100' is refused only
    // because 'A100' went in just before, and the second W-1 import clashes with the first.
    for (Database *db : {&old, &F_DataModule->ADOConn}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.sql);
            bool refused = false;
            try {
                db->execute(QString::fromUtf8(c.sql));
            } catch (const SqlError &e) {
                refused = true;
                // Every refusal must be a duplicate, not some other database error.
                EXPECT_EQ(e.cause(), SqlError::Cause::Duplicate) << e.fullText().toStdString();
            }
            EXPECT_EQ(refused, c.refused);
        }
    }
}

TEST_F(Upgrade, DuplicatesStopTheStepAndTheSetStaysUsable)
{
    Database db;
    // This version-1 layout accepts duplicates, so the rows below can hold two 10010001 codes,
    // three A7 codes, barcode 6902 twice and receipt CJ250105010001 twice.
    makeOldSet(db, QStringLiteral("old.mdb"), QStringLiteral("schema_v1_first.jet"));
    addRows(db);
    for (const char *sql : {"insert into jxc_goods (g_sn,g_name,g_sptm) values ('10010001','螺丝二','')",
                            "insert into jxc_goods (g_sn,g_name,g_sptm) values ('A7','甲','6902')",
                            "insert into jxc_goods (g_sn,g_name,g_sptm) values ('A7','乙','6902')",
                            "insert into jxc_goods (g_sn,g_name,g_sptm) values ('A7','丙','6903')",
                            "insert into jxc_jhd (gl_djh,ghs_sn) values ('CJ250105010001','100001')"})
        db.execute(QString::fromUtf8(sql));
    const QString before = test::schemaText(db);

    admin::UpgradeOutcome r = m_store->upgrade(db, QStringLiteral("old.mdb"), schema::SetKind::Books, m_dir.path());
    EXPECT_FALSE(r.ok());
    // reached stays 1: the set was not taken past its version.
    EXPECT_EQ(r.reached, 1);
    // mend lists, per table and column, each repeated value with its row count. A7's third row
    // uses 6903, so barcode 6902 counts 2 rows, not 3.
    EXPECT_EQ(r.mend, QStringList({QStringLiteral("表 jxc_goods 的 g_sn 有重复的值: “10010001” 2 行, “A7” 3 行"),
                                   QStringLiteral("表 jxc_goods 的 g_sptm 有重复的值: “6902” 2 行"),
                                   QStringLiteral("表 jxc_jhd 的 gl_djh 有重复的值: “CJ250105010001” 2 行")}));
    // The report names the target version and the version kept, then lists the mend lines with CR
    // LF, how to retry, and the backup path.
    EXPECT_EQ(r.report(), QStringLiteral("帐套不能升级到版本 4, 仍为版本 1, 可以照常使用。请先改正:\r\n") + r.mend.join(QStringLiteral("\r\n"))
                              + QStringLiteral("\r\n改正后重新登录或用 jxc-cli upgrade 再升级。\r\n升级前的备份: ") + r.backup);
    EXPECT_EQ(schema::storedVersion(db), 1);
    // The step's partial work is undone: the schema text equals the one taken before the upgrade.
    EXPECT_EQ(test::schemaText(db), before);
    // usable at its version
    db.execute(QStringLiteral("update jxc_goods set g_kc=g_kc+1 where g_sn='10010003'"));
    // The set still takes writes at version 1: stock 2 plus 1 reads 3.
    EXPECT_EQ(rowsText(db, QStringLiteral("select g_kc from jxc_goods where g_sn='10010003'")), QStringLiteral("3"));

    // mended, the next opening upgrades it
    db.execute(QStringLiteral("update jxc_goods set g_sn='10010004' where g_name='螺丝二'"));
    // Giving 乙 both a new code and barcode 6904 clears the A7 clash and the 6902 one; 丙 only needs
    // a code, its barcode 6903 being unique already.
    db.execute(QStringLiteral("update jxc_goods set g_sn='A8',g_sptm='6904' where g_name='乙'"));
    db.execute(QStringLiteral("update jxc_goods set g_sn='A9' where g_name='丙'"));
    db.execute(QStringLiteral("update jxc_jhd set gl_djh='CJ250105010002' where ghs_sn='100001'"));
    // Once every listed clash is gone the same call goes through and reaches the fresh schema.
    r = m_store->upgrade(db, QStringLiteral("old.mdb"), schema::SetKind::Books, m_dir.path());
    EXPECT_TRUE(r.ok()) << r.report().toStdString();
    EXPECT_EQ(test::schemaText(db), test::schemaText(F_DataModule->ADOConn));
}

TEST_F(Upgrade, AFailingStepRollsBackWhole)
{
    Database db;
    makeOldSet(db, QStringLiteral("old.mdb"), QStringLiteral("schema_v1_first.jet"));
    addRows(db);
    const QString before = test::schemaText(db);
    // the statement that fails: early (a duplicate check), amid the indexes, the last ones
    for (int n : {3, 12, 20, 26}) {
        SCOPED_TRACE(n);
        db.failStatement(n);
        const schema::UpgradeResult r = schema::upgrade(db, schema::SetKind::Books);
        EXPECT_TRUE(db.faultFired());
        // Setting 0 clears the fault, so the last upgrade below runs normally.
        db.failStatement(0);
        EXPECT_EQ(r.reached, 1);
        // The error names the failed step and says the set remains at version 1; after every
        // failure the schema is as before.
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("升级到版本 2 (唯一编号、条码索引和年终结转) 失败, 帐套仍为版本 1: "))) << r.error.toStdString();
        EXPECT_EQ(schema::storedVersion(db), 1);
        EXPECT_EQ(test::schemaText(db), before);
    }
    EXPECT_TRUE(schema::upgrade(db, schema::SetKind::Books).ok());
    EXPECT_EQ(test::schemaText(db), test::schemaText(F_DataModule->ADOConn));
}

TEST_F(Upgrade, ANewerSetIsRefusedAndNothingIsWritten)
{
    // A current set is given a version-9 row, beyond the program's 4. The checkpoint and the end
    // of the block close the connection before footprint reads the set.
    addSet(QStringLiteral("newer.mdb"));
    {
        Database db;
        m_store->open(db, QStringLiteral("newer.mdb"));
        db.execute(QStringLiteral("insert into jxc_version (v_version,v_time) values (9,'2027-01-01 08:00:00')"));
        db.checkpoint();
    }
    const QByteArray before = footprint(QStringLiteral("newer.mdb"));
    const QString refusal = QStringLiteral("帐套的数据库版本为 9，比本程序能识别的版本 4 新：它由较新的程序建立或升级过。"
                                           "为免损坏数据，本程序不打开它，请使用新版本的程序。");
    {
        Database db;
        m_store->open(db, QStringLiteral("newer.mdb"));
        // newerRefusal gives the text that upgrade then repeats, with newer set and no backup
        // taken.
        EXPECT_EQ(schema::newerRefusal(db, schema::SetKind::Books), refusal);
        const admin::UpgradeOutcome r = m_store->upgrade(db, QStringLiteral("newer.mdb"), schema::SetKind::Books, m_dir.path());
        EXPECT_TRUE(r.newer);
        EXPECT_EQ(r.report(), refusal);
        EXPECT_EQ(r.backup, QString());
    }
    // the command line: every command that works on the books refuses it, check says why
    const struct {
        QStringList args;
    } commands[] = {{{QStringLiteral("upgrade")}},
                    {{QStringLiteral("check")}},
                    {{QStringLiteral("repair")}},
                    {{QStringLiteral("sql"), QStringLiteral("update jxc_goods set g_kc=1")}},
                    {{QStringLiteral("report"), QStringLiteral("jxchz")}}};
    for (const auto &c : commands) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        // Each command is pointed at the newer set with --db; exit code 13, the refusal on stderr
        // and nothing on stdout.
        const test::CliResult r = test::runCliOn(m_settings, c.args + QStringList{QStringLiteral("--db"), QStringLiteral("newer.mdb")});
        EXPECT_EQ(r.code, 13) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(refusal)) << r.err.toStdString();
        EXPECT_EQ(r.out, QString());
    }
    // After the opens and the commands the set is unchanged, and no newer_v backup file was left
    // in the directory.
    EXPECT_EQ(footprint(QStringLiteral("newer.mdb")), before);
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("newer_v*")}).isEmpty());
}

TEST_F(Upgrade, TheCommandLineReportsAndUpgrades)
{
    {
        // The set is made inside a block so its connection closes before the command line opens
        // the file.
        Database db;
        makeOldSet(db, QStringLiteral("old.mdb"), QStringLiteral("schema_v1.jet"));
        addRows(db);
    }
    const auto run = [&](const QStringList &args) {
        return test::runCliOn(m_settings, args + QStringList{QStringLiteral("--db"), QStringLiteral("old.mdb")});
    };
    test::CliResult r = run({QStringLiteral("check")});
    // check writes the stored version and the program's version on stderr, and says the set should
    // be upgraded.
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("数据库版本: 1 (本程序: 4)\n帐套版本较旧: 用 jxc-cli upgrade 升级\n"))) << r.err.toStdString();

    r = run({QStringLiteral("upgrade")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // On the command line the progress lines go to stderr, ending in LF, while the report goes to
    // stdout with the backup path under m_dir.
    EXPECT_EQ(r.err, QStringLiteral("0/4 备份帐套\n1/4 升级到版本 2: 唯一编号、条码索引和年终结转\n2/4 升级到版本 3: 导入单据的外部单号\n"
                             "3/4 升级到版本 4: 往来汇总的编号名称索引\n4/4 完成\n"));
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("帐套已从版本 1 升级到版本 4。\n升级前的备份: ") + m_dir.path() + QStringLiteral("/old_v1_")))
        << r.out.toStdString();
    // The command-line backup is one file named old_v1_ with a .DAT ending.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("old_v1_*.DAT")}).size(), 1);

    r = run({QStringLiteral("check")});
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("数据库版本: 4 (本程序: 4)\n"))) << r.err.toStdString();
    r = run({QStringLiteral("upgrade")});
    EXPECT_EQ(r.code, 0);
    // A second upgrade has nothing to do; it exits 0 and says the set is already at version 4.
    EXPECT_EQ(r.out, QStringLiteral("帐套已是版本 4, 不需要升级。\n"));

    // any other command upgrades an older set first; its output stays its own
    {
        Database db;
        makeOldSet(db, QStringLiteral("auto.mdb"), QStringLiteral("schema_v1_first.jet"));
        addRows(db);
    }
    // sql on an older set upgrades it first. The upgrade report goes to stderr, so stdout holds
    // only the query result, n then 3.
    r = test::runCliOn(m_settings, {QStringLiteral("sql"), QStringLiteral("--db"), QStringLiteral("auto.mdb"),
                                    QStringLiteral("select count(*) as n from jxc_goods")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("n\n3\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("帐套已从版本 1 升级到版本 4。\n升级前的备份: "))) << r.err.toStdString();
    r = test::runCliOn(m_settings, {QStringLiteral("check"), QStringLiteral("--db"), QStringLiteral("auto.mdb")});
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("数据库版本: 4 (本程序: 4)\n"))) << r.err.toStdString();

    // a set that cannot apply the step: exit 14, what to mend, the set stays at version 1
    {
        Database db;
        makeOldSet(db, QStringLiteral("twice.mdb"), QStringLiteral("schema_v1.jet"));
        for (const char *name : {"甲", "乙"})
            db.execute(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name) values ('100005',?)"), {QString::fromUtf8(name)});
    }
    // Two customers share code 100005, so version 2 cannot apply: exit 14, with the mend line on
    // stderr.
    r = test::runCliOn(m_settings, {QStringLiteral("upgrade"), QStringLiteral("--db"), QStringLiteral("twice.mdb")});
    EXPECT_EQ(r.code, 14);
    EXPECT_TRUE(r.err.contains(QStringLiteral("帐套不能升级到版本 4, 仍为版本 1, 可以照常使用。请先改正:\n表 jxc_khxx 的 kh_sn 有重复的值: “100005” 2 行\n")))
        << r.err.toStdString();
    // other commands go on at the old version
    r = test::runCliOn(m_settings, {QStringLiteral("sql"), QStringLiteral("--db"), QStringLiteral("twice.mdb"),
                                    QStringLiteral("select count(*) as n from jxc_khxx where kh_sn='100005'")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The set stays at version 1 and still answers queries; both rows with code 100005 are there.
    EXPECT_EQ(r.out, QStringLiteral("n\n2\n"));
}

TEST_F(Upgrade, TheRegistryHasItsVersionToo)
{
    Database fresh;
    m_store->open(fresh, QStringLiteral("codeinfo.dll"));
    // The registry file as opened reads version 2 and serves as the reference schema for the
    // upgraded registry.
    EXPECT_EQ(schema::storedVersion(fresh), 2);
    Database db;
    makeOldSet(db, QStringLiteral("oldinfo.dll"), QStringLiteral("schema_v1.jet"), QStringLiteral("registry"));
    // A registry row is added so the upgrade can be checked to keep it.
    db.execute(QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_dbname) values ('100001','默认帐套',1,0,'jxc.mdb')"));
    EXPECT_EQ(schema::storedVersion(db), 1);
    const admin::UpgradeOutcome r = m_store->upgrade(db, QStringLiteral("oldinfo.dll"), schema::SetKind::Registry, m_dir.path());
    ASSERT_TRUE(r.ok()) << r.report().toStdString();
    EXPECT_EQ(test::schemaText(db), test::schemaText(fresh));
    EXPECT_EQ(rowsText(db, QStringLiteral("select zt_sn,zt_name,zt_dbname from jxc_xtzt")), QStringLiteral("100001|默认帐套|jxc.mdb"));
}

} // namespace

namespace {

// These tests use only the fixture's settings to reach a store; no books are upgraded.
class Store : public test::BooksFixture
{
};

// What depends on where a set lives reads the same on both engines.
TEST_F(Store, MakesFindsRenamesAndDropsSets)
{
    const auto store = admin::SetStore::of(m_settings);
    const QString a = QStringLiteral("jxc_200001.mdb");
    const QString b = QStringLiteral("jxc_200002.mdb");
    EXPECT_FALSE(store->exists(a));
    Database db;
    // create runs the callback on the new set; here it makes one table so the set has content to
    // find later.
    store->create(db, a, [&] { db.execute(QStringLiteral("create table [jxc_t] ([id] Counter ,[x] int null)")); });
    EXPECT_TRUE(store->exists(a));
    EXPECT_TRUE(store->holds(db, a));
    EXPECT_FALSE(store->holds(db, b));
    EXPECT_TRUE(store->list().contains(test::setPlace(m_settings, a))) << store->list().join(u' ').toStdString();
    try {
        Database again;
        // A second create of the same name must throw with cause Exists rather than overwrite.
        store->create(again, a, [] {});
        ADD_FAILURE() << "made twice";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.cause(), SqlError::Cause::Exists);
    }

    db.execute(QStringLiteral("insert into jxc_t (x) values (7)"));
    // held gives what reopen needs once the connection is closed. The row with 7 shows reopening
    // reaches the same set.
    const QString held = store->held(db);
    db.close();
    store->reopen(db, held);
    EXPECT_EQ(db.query(QStringLiteral("select x from jxc_t")).cellText(0, 0), QStringLiteral("7"));
    db.close();

    // The connection was closed before the rename, and after it only the new name exists and opens
    // with the same row.
    store->rename(a, b);
    EXPECT_FALSE(store->exists(a));
    EXPECT_TRUE(store->exists(b));
    store->open(db, b);
    EXPECT_EQ(db.query(QStringLiteral("select x from jxc_t")).cellText(0, 0), QStringLiteral("7"));
    db.close();
    // drop removes the set, so it is neither found by exists nor in the list.
    store->drop(b);
    EXPECT_FALSE(store->exists(b));
    EXPECT_FALSE(store->list().contains(test::setPlace(m_settings, b)));
}

} // namespace
