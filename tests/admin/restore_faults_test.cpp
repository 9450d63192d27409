// Restores under faults: a second program on the set, a stop between the two renames, a
// backup of another set, failures the command line reports by their exit code.
#include "support/books_fixture.h"
#include "support/cli_run.h"
#include "support/file_bytes.h"

#include "admin/backup_restore.h"
#include "admin/set_store.h"
#include "db/datamodule.h"
#include "db/interrupted_restore.h"
#include "db/pg_connection.h"
#include "db/step_point.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace jxc;

namespace {

// The partner a second program writes while it holds the set.
void addPartner(Database &db, const QString &sn, const QString &name)
{
    db.execute(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_lwje) values (?,?,12.5)"), {sn, name});
}

int partnerCount(Database &db, const QString &sn)
{
    return db.query(QStringLiteral("select count(*) from jxc_ghsxx where ghs_sn=?"), {sn}).cell(0, 0).toInt();
}

// Run as a second program (this test program again, JXC_HOLD_SET naming the file): opens the
// set, adds partner 900001, says "held" and keeps the set open until it reads a line; "more"
// adds partner 900002 before it ends.
TEST(SecondProgram, HoldsTheSet)
{
    const QString path = qEnvironmentVariable("JXC_HOLD_SET");
    if (path.isEmpty())
        GTEST_SKIP() << "only as the second program of a restore test";
    Database db;
    db.open(path, QString::fromLatin1(test::kTestPassword));
    addPartner(db, QStringLiteral("900001"), QStringLiteral("另一程序写的"));
    std::cout << "held" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    if (line == "more")
        addPartner(db, QStringLiteral("900002"), QStringLiteral("后来又写的"));
}

// A failure injected at a step of an operation: it stops there as a killed program would,
// without any of its own clean-up.
struct Stopped {
};

class RestoreFaults : public test::BooksFixture
{
protected:
    void TearDown() override
    {
        setStepHook({});
        admin::setOtherSetConfirm({});
        BooksFixture::TearDown();
    }
    bool onServer() const { return m_settings.onServer; }
    QString key() const { return m_settings.databasePassword; }
    QString books() const { return test::setPlace(m_settings, QStringLiteral("jxc.mdb")); }
    QString folder()
    {
        const QString d = m_dir.path() + QStringLiteral("/backups");
        QDir().mkpath(d);
        return d;
    }
    QString backupNow(const QString &name)
    {
        const QString target = folder() + u'/' + name;
        const admin::CopyOutcome made = admin::backupBooks(F_DataModule->ADOConn, target, key());
        EXPECT_TRUE(made.ok()) << made.error.toStdString();
        return target;
    }
    test::CliResult cli(const QStringList &args, const test::CliExtra &extra = {})
    {
        return test::runCliOn(m_settings, args, extra);
    }
    // The step between the restore's two renames: the set is under its kept name then.
    int betweenRenames() const { return onServer() ? 3 : 4; }
    QStringList stopBetweenRenames() const
    {
        return {QStringLiteral("JXC_STOP_AT_STEP=restore:%1").arg(betweenRenames())};
    }
    int partnersInBooks(const QString &sn)
    {
        Database db;
        F_DataModule->openSet(db, QStringLiteral("jxc.mdb"));
        return partnerCount(db, sn);
    }
    // The second program holding the set, started and holding it.
    std::unique_ptr<QProcess> startHolder()
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JXC_HOLD_SET"), books());
        p->setProcessEnvironment(env);
        p->start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                 {QStringLiteral("--gtest_filter=SecondProgram.HoldsTheSet")});
        QByteArray seen;
        while (!seen.contains("held\n") && p->waitForReadyRead(60000))
            seen += p->readAllStandardOutput();
        EXPECT_TRUE(seen.contains("held\n")) << seen.toStdString();
        return p;
    }
};

// A program writing in the set while it is restored: the restore waits for no one and
// moves nothing under it; once the program has ended, its work is whole in the kept copy.
TEST_F(RestoreFaults, ARestoreIsRefusedWhileAnotherProgramHoldsTheSet)
{
    if (onServer())
        GTEST_SKIP() << "a second workstation on the server: ARestoreIsRefusedWhileAnotherConnectionHoldsTheSet";
    const QString backup = backupNow(QStringLiteral("a.DAT"));
    F_DataModule->ADOConn.close();
    const auto holder = startHolder();
    const test::CliResult refused = cli({QStringLiteral("restore"), backup});
    EXPECT_EQ(refused.code, 9) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("正被进程 %1 (").arg(holder->processId()))) << refused.err.toStdString();
    EXPECT_EQ(QDir(QFileInfo(books()).absolutePath()).entryList({QStringLiteral("*.bak")}, QDir::Files), QStringList());

    holder->write("more\n");
    holder->closeWriteChannel();
    ASSERT_TRUE(holder->waitForFinished(60000));
    EXPECT_EQ(holder->exitCode(), 0);
    const test::CliResult done = cli({QStringLiteral("restore"), backup});
    ASSERT_EQ(done.code, 0) << done.err.toStdString();
    const QString kept = done.out.section(QStringLiteral("保留为: "), 1).trimmed();
    Database keptSet;
    keptSet.open(kept, key());
    EXPECT_EQ(partnerCount(keptSet, QStringLiteral("900001")), 1);
    EXPECT_EQ(partnerCount(keptSet, QStringLiteral("900002")), 1);
    EXPECT_EQ(partnersInBooks(QStringLiteral("900001")), 0);
}

// A program killed after its commit leaves the work in the set's log only: the kept copy
// has it all the same.
TEST_F(RestoreFaults, CommittedWorkInTheLogOfAKilledProgramIsInTheKeptCopy)
{
    if (onServer())
        GTEST_SKIP() << "the server keeps its own log";
    const QString backup = backupNow(QStringLiteral("a.DAT"));
    F_DataModule->ADOConn.close();
    const auto holder = startHolder();
    holder->kill();
    ASSERT_TRUE(holder->waitForFinished(60000));
    ASSERT_GT(QFileInfo(books() + QStringLiteral("-wal")).size(), 0);
    const admin::CopyOutcome r = admin::restoreSetOf(m_settings, QStringLiteral("jxc.mdb"), backup, nullptr);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    Database keptSet;
    keptSet.open(r.kept, key());
    EXPECT_EQ(partnerCount(keptSet, QStringLiteral("900001")), 1);
    EXPECT_EQ(partnersInBooks(QStringLiteral("900001")), 0);
}

// Another connection on the set (another workstation on the server, another window's
// connection on files): refused, the set as it was and open again, the holder named where
// the engine can tell.
TEST_F(RestoreFaults, ARestoreIsRefusedWhileAnotherConnectionHoldsTheSet)
{
    const QString backup = backupNow(QStringLiteral("a.DAT"));
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_lwje) values ('100002','后来的',1)"));
    Database other;
    F_DataModule->openSet(other, QStringLiteral("jxc.mdb"));
    const admin::CopyOutcome r = admin::restoreSetOf(m_settings, QStringLiteral("jxc.mdb"), backup, &F_DataModule->ADOConn);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(int(r.cause), int(SqlError::Cause::Locked));
    EXPECT_TRUE(r.error.contains(onServer() ? QStringLiteral("帐套正被其他工作站使用 (本机 进程 ")
                                            : QStringLiteral("正被其他程序或连接打开")))
        << r.error.toStdString();
    EXPECT_TRUE(F_DataModule->ADOConn.isOpen());
    EXPECT_EQ(partnerCount(F_DataModule->ADOConn, QStringLiteral("100002")), 1);
    EXPECT_EQ(partnerCount(other, QStringLiteral("100002")), 1);
    EXPECT_TRUE(r.kept.isEmpty());
}

// Stopped between the renames (killed), the set is missing under its name until the next
// opening finishes the swap; init makes no empty set there.
TEST_F(RestoreFaults, ARestoreStoppedBetweenItsRenamesIsFinishedWhenTheSetIsOpened)
{
    const QString backup = backupNow(QStringLiteral("a.DAT"));
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_lwje) values ('100002','后来的',1)"));
    F_DataModule->ADOConn.close();
    const struct {
        const char *opener;
        QStringList args;
        const char *says; // on standard output as well
    } cases[] = {
        {"init", {QStringLiteral("init")}, "已有"},
        {"check", {QStringLiteral("check")}, "差异: 0"},
        {"sql", {QStringLiteral("sql"), QStringLiteral("select count(*) from jxc_ghsxx where ghs_sn='100002'")}, "0"},
    };
    for (const auto &c : cases) {
        const test::CliResult stopped = cli({QStringLiteral("restore"), backup}, {stopBetweenRenames(), {}});
        ASSERT_EQ(stopped.code, -1) << c.opener << stopped.err.toStdString();
        ASSERT_FALSE(test::setExists(m_settings, QStringLiteral("jxc.mdb"))) << c.opener;
        const test::CliResult opened = cli(c.args);
        EXPECT_TRUE(opened.err.contains(QStringLiteral("上次的恢复在换入新帐套时中断，现已完成恢复"))) << c.opener << opened.err.toStdString();
        EXPECT_FALSE(opened.out.contains(QStringLiteral("已创建 ") + books())) << c.opener;
        if (QLatin1String(c.opener) != u"init") {
            EXPECT_EQ(opened.code, 0) << c.opener << opened.err.toStdString();
            EXPECT_TRUE(opened.out.contains(QString::fromUtf8(c.says))) << c.opener << opened.out.toStdString();
        }
        EXPECT_EQ(partnersInBooks(QStringLiteral("100002")), 0) << c.opener;
        // the next round replaces the restored set again
    }
    // each restore kept the set it replaced
    EXPECT_EQ(test::storedSets(m_settings).filter(QRegularExpression(onServer() ? QStringLiteral("^jxc_\\d{8}_\\d{6}")
                                                                                : QStringLiteral("^jxc\\.mdb\\.\\d{8}_\\d{6}\\.bak")))
                  .size(),
              3);
}

// The program opening the set after a failure between the renames (a stopped server, a
// killed program) finishes the swap too; a checked copy that no longer opens whole is not
// put in place: the kept set goes back.
TEST_F(RestoreFaults, TheProgramFinishesOrUndoesAHalfFinishedSwap)
{
    const QString backup = backupNow(QStringLiteral("a.DAT"));
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_lwje) values ('100002','后来的',1)"));
    const int at = betweenRenames();
    setStepHook([at](const char *operation, int step) {
        if (QLatin1String(operation) == u"restore" && step == at)
            throw Stopped{};
    });
    QStringList notices;
    setRestoreNotice([&](const QString &text) { notices << text; });
    const auto stopRestore = [&] {
        EXPECT_THROW(admin::restoreSetOf(m_settings, QStringLiteral("jxc.mdb"), backup, &F_DataModule->ADOConn), Stopped);
        EXPECT_FALSE(test::setExists(m_settings, QStringLiteral("jxc.mdb")));
    };
    stopRestore();
    F_DataModule->openBooks(QStringLiteral("jxc.mdb"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.last().startsWith(QStringLiteral("上次的恢复在换入新帐套时中断，现已完成恢复"))) << notices.last().toStdString();
    EXPECT_EQ(partnerCount(F_DataModule->ADOConn, QStringLiteral("100002")), 0);

    // once more, and the checked copy spoilt before the set is opened
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_lwje) values ('100003','再后来的',1)"));
    stopRestore();
    if (onServer()) {
        QString fresh;
        for (const QString &db : PgConnection::databases(m_settings.server))
            if (db.contains(QStringLiteral("-new-")))
                fresh = db;
        ASSERT_FALSE(fresh.isEmpty());
        PgConnection c(m_settings.server, fresh, false);
        c.exec("DROP TABLE jxc_ghsxx");
    } else {
        QFile spoilt(books() + QStringLiteral(".restore"));
        ASSERT_TRUE(spoilt.open(QIODevice::ReadWrite));
        spoilt.resize(100);
    }
    F_DataModule->openBooks(QStringLiteral("jxc.mdb"));
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices.last().startsWith(QStringLiteral("上次的恢复在换入新帐套时中断，恢复的副本不完整：已撤回恢复")))
        << notices.last().toStdString();
    EXPECT_EQ(partnerCount(F_DataModule->ADOConn, QStringLiteral("100003")), 1);
    setRestoreNotice({});
}

// Every set gets an identity, kept through its backups; a backup of another set replaces a
// set only when the user agrees, told what the backup is.
TEST_F(RestoreFaults, ABackupOfAnotherSetIsRestoredOnlyWhenAgreed)
{
    // a set made before identities gets one when first opened for work
    execSql(QStringLiteral("delete from jxc_version where v_version=0"));
    EXPECT_EQ(admin::setIdentity(F_DataModule->ADOConn), QString());
    F_DataModule->ADOConn.close();
    const test::CliResult first = cli({QStringLiteral("sql"), QStringLiteral("select v_time from jxc_version where v_version=0")});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    const QString own = first.out.section(u'\n', 1, 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(own).hasMatch()) << first.out.toStdString();
    F_DataModule->openBooks(QStringLiteral("jxc.mdb"));
    EXPECT_EQ(admin::setIdentity(F_DataModule->ADOConn), own);
    execSql(QStringLiteral("update jxc_company set c_name='本公司'"));
    const QString ownBackup = backupNow(QStringLiteral("own.DAT"));

    const QString otherFile = QStringLiteral("jxc_100002.mdb");
    addSet(otherFile);
    QString otherId;
    {
        Database other;
        F_DataModule->openSet(other, otherFile);
        // a copy of the set file is the same set: this one is made another
        other.execute(QStringLiteral("delete from jxc_version where v_version=0"));
        otherId = admin::ensureSetIdentity(other);
        other.execute(QStringLiteral("update jxc_company set c_name='别家公司'"));
        other.execute(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn) values ('jh','JH001','2026-03-05','0001')"));
    }
    ASSERT_NE(otherId, own);
    const QString otherBackup = folder() + QStringLiteral("/other.DAT");
    ASSERT_TRUE(admin::backupSetOf(m_settings, otherFile, otherBackup).ok());

    // in the program: asked, told what it is; refused when the user says no
    QStringList asked;
    admin::setOtherSetConfirm([&](const QString &backup, const QString &replaced) {
        asked << backup << replaced;
        return false;
    });
    const admin::CopyOutcome no = admin::restoreSetOf(m_settings, QStringLiteral("jxc.mdb"), otherBackup, &F_DataModule->ADOConn);
    EXPECT_FALSE(no.ok());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0), QStringLiteral("公司 别家公司, 最后单据日期 2026-03-05, 帐套标识 ") + otherId);
    EXPECT_EQ(asked.at(1), QStringLiteral("公司 本公司, 最后单据日期 (没有单据), 帐套标识 ") + own);
    EXPECT_EQ(no.otherSet, asked.at(0));
    EXPECT_EQ(admin::setIdentity(F_DataModule->ADOConn), own);
    // a backup of the same set is not asked about
    asked.clear();
    ASSERT_TRUE(admin::restoreSetOf(m_settings, QStringLiteral("jxc.mdb"), ownBackup, &F_DataModule->ADOConn).ok());
    EXPECT_EQ(asked, QStringList());

    // on the command line: --other-set, else refused with exit code 2
    F_DataModule->ADOConn.close();
    const test::CliResult refused = cli({QStringLiteral("restore"), otherBackup});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("别家公司"))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--other-set"))) << refused.err.toStdString();
    const test::CliResult taken = cli({QStringLiteral("restore"), QStringLiteral("--other-set"), otherBackup});
    EXPECT_EQ(taken.code, 0) << taken.err.toStdString();
    EXPECT_TRUE(taken.err.contains(QStringLiteral("备份是另一个帐套的: 公司 别家公司"))) << taken.err.toStdString();
    // the identity came with the backup
    F_DataModule->openBooks(QStringLiteral("jxc.mdb"));
    EXPECT_EQ(admin::setIdentity(F_DataModule->ADOConn), otherId);
}

// What stops a restore gives the exit code of its cause; the set stays as it was.
TEST_F(RestoreFaults, ARefusedRestoreExitsWithTheCodeOfItsCause)
{
    const QString good = backupNow(QStringLiteral("good.DAT"));
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray whole = g.readAll();
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        return test::writeBytes(folder() + u'/' + name, bytes);
    };
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_lwje) values ('100002','后来的',1)"));
    F_DataModule->ADOConn.close();
    const qint64 size = QFileInfo(books()).size();
    AppSettings away = m_settings;
    away.server.port = 1; // no server listens there
    away.programFolder = m_dir.path() + QStringLiteral("/away");
    QDir().mkpath(away.programFolder);
    const struct {
        const char *what;
        bool files, server;
        QStringList args;
        test::CliExtra extra;
        int code;
        QString says;
    } cases[] = {
        {"missing source", true, true, {QStringLiteral("restore"), folder() + QStringLiteral("/none.DAT")}, {}, 3,
         QStringLiteral("不存在")},
        {"junk", true, true, {QStringLiteral("restore"), write(QStringLiteral("notes.txt"), QByteArray(5000, 'x'))}, {}, 5,
         QStringLiteral("不是本系统的帐套")},
        {"truncated", true, true, {QStringLiteral("restore"), write(QStringLiteral("half.DAT"), whole.left(whole.size() / 2))},
         {}, 10, QStringLiteral("没有恢复")},
        {"missing data folder", true, false,
         {QStringLiteral("restore"), QStringLiteral("--data"), m_dir.path() + QStringLiteral("/nowhere"), good}, {}, 3,
         QStringLiteral("不存在")},
        // the disk takes less than the set: as full
        {"full disk", true, false, {QStringLiteral("restore"), good},
         {{}, [size] {
              ::signal(SIGXFSZ, SIG_IGN);
              const rlimit limit{rlim_t(size / 2), rlim_t(size / 2)};
              ::setrlimit(RLIMIT_FSIZE, &limit);
          }},
         8, QStringLiteral("磁盘已满：“%1”所在的磁盘").arg(QFileInfo(books()).absolutePath())},
    };
    for (const auto &c : cases) {
        if (onServer() ? !c.server : !c.files)
            continue;
        const test::CliResult r = cli(c.args, c.extra);
        EXPECT_EQ(r.code, c.code) << c.what << " " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << c.what << " " << r.err.toStdString();
        EXPECT_EQ(partnersInBooks(QStringLiteral("100002")), 1) << c.what;
    }
    if (onServer()) {
        const test::CliResult r = test::runCliOn(away, {QStringLiteral("restore"), good});
        EXPECT_EQ(r.code, 12) << r.err.toStdString();
        EXPECT_EQ(partnersInBooks(QStringLiteral("100002")), 1);
    } else {
        // nothing half-copied left beside the set
        EXPECT_EQ(QDir(QFileInfo(books()).absolutePath()).entryList({QStringLiteral("jxc.mdb.*")}, QDir::Files), QStringList());
    }
}

// The restored set is its owner's alone, whatever the mode of the backup it came from.
TEST_F(RestoreFaults, ARestoredSetIsReadableByItsOwnerOnly)
{
    if (onServer())
        GTEST_SKIP() << "a set on the server is no file";
    const QString backup = backupNow(QStringLiteral("a.DAT"));
    ::chmod(QFile::encodeName(backup).constData(), 0644);
    const admin::CopyOutcome r = admin::restoreSetOf(m_settings, QStringLiteral("jxc.mdb"), backup, &F_DataModule->ADOConn);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(books()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

} // namespace
