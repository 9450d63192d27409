// jxc-cli backup, sets, demo and year-end under faults: files in the way, killed runs,
// full disks, an unreachable server, leftovers of killed runs.
#include "admin/part_files.h"
#include "db/pg_connection.h"
#include "support/cli_sets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <csignal>
#include <memory>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using jxc::test::CliResult;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Creates or truncates the file; if it cannot be opened, the failure is reported with the path and
// nothing is written.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Keeps only the permission bits (mask 0777), so a 0600 file reads as 0600 whatever its type bits;
// -1 when stat fails, which never equals an expected mode.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// A lock on the file as a live backup holds it on its part file, for as long as it lives.
class Holder
{
public:
    // Creates the file with mode 0600 if needed and blocks until the exclusive flock is granted;
    // O_CLOEXEC keeps the descriptor, and so the lock, out of the jxc-cli processes the tests
    // start.
    explicit Holder(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        ::flock(m_fd, LOCK_EX);
    }
    // Closing the descriptor releases the flock, so the lock lasts exactly as long as the object's
    // scope.
    ~Holder() { ::close(m_fd); }

private:
    int m_fd;
};

class CliBackup : public jxc::test::CliSets
{
protected:
    // jxc-cli with a disk of `kib` KiB mounted at `folder` (a file system of its own that
    // only it sees), as a full disk: `prepare` runs first (shell, the disk mounted), `after`
    // once it ended; their output follows the command's. Empty `code` -1 when this account
    // may not mount one.
    CliResult runOnSmallDisk(const QString &folder, int kib, const QString &prepare, const QStringList &args,
                             const QString &after = {})
    {
        // prepareCli sets the program to jxc-cli; that program becomes $0 of the shell script, the
        // folder $1, and the command's arguments follow.
        QProcess p;
        jxc::test::prepareCli(p, m_settings.databasePassword, m_home.path());
        // With set -e, a failed mkdir, mount or prepare step ends the shell before jxc-cli runs.
        // Then set +e, the folder is saved and shifted off, jxc-cli runs with the remaining
        // arguments, its code is kept in rc, $1 is restored to the folder for `after`, and the
        // shell exits with rc. For kib 48 the mount option reads size=48k; the two later arg
        // values fill %2 and %3.
        const QString script = QStringLiteral("set -e; mkdir -p \"$1\"; mount -t tmpfs -o size=%1k tmpfs \"$1\"; %2\n"
                                              "set +e; d=$1; shift; \"$0\" \"$@\"; rc=$?; set -- \"$d\"; %3\nexit $rc")
                                   .arg(kib)
                                   .arg(prepare.isEmpty() ? QStringLiteral(":") : prepare,
                                        after.isEmpty() ? QStringLiteral(":") : after);
        // unshare -m gives the shell a mount namespace of its own, and private propagation keeps
        // the tmpfs from appearing outside it; the disk disappears when the shell ends.
        QStringList all{QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                        QStringLiteral("sh"), QStringLiteral("-c"), script, p.program(), folder};
        p.setProgram(QStringLiteral("unshare"));
        p.setArguments(all + args);
        p.start();
        p.waitForFinished(120000);
        // A crashed run reports code -1; standard output holds what jxc-cli printed followed by
        // what `after` printed.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Probes with an 8 KiB tmpfs on /mnt in a throwaway namespace; only a normal exit with code 0
    // counts, and the mount ends with that namespace.
    static bool canMount()
    {
        QProcess p;
        p.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                                            QStringLiteral("mount -t tmpfs -o size=8k tmpfs /mnt")});
        return p.waitForFinished() && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString programFolder() const { return m_home.path(); }
    QString data() const { return m_settings.dataFolder(); }
};

TEST_F(CliBackup, AnExistingFileIsReplacedOnlyWhenAskedAndNeverOneOfTheInstallation)
{
    ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    write(backups() + QStringLiteral("/old.DAT"), "an older backup");
    // Rewrites the ini with its own bytes; the snapshot taken next is what every replace attempt
    // below must leave as it was.
    write(programFolder() + QStringLiteral("/jxc.ini"), readAll(programFolder() + QStringLiteral("/jxc.ini")));
    const QByteArray ini = readAll(programFolder() + QStringLiteral("/jxc.ini"));
    const struct {
        const char *dest; // under the program folder
        bool replace;
        int code;
        const char *says;
        bool filesOnly; // the data folder holds the sets only on files
    } cases[] = {
        {"backups/old.DAT", false, 4, "文件已经存在, 没有覆盖", false},
        {"data/codeinfo.dll", true, 4, "是本安装的帐套登记, 不能用备份覆盖", true},
        {"data/jxc.mdb", true, 4, "是本安装的帐套文件, 不能用备份覆盖", true},
        {"data/jxc.mdb-wal", true, 4, "是本安装的帐套文件, 不能用备份覆盖", true},
        {"jxc.ini", true, 4, "是本安装的设置文件, 不能用备份覆盖", false},
        {"backups", false, 0, "", false}, // a folder: a new file in it
        {"backups/old.DAT", true, 0, "", false},
    };
    for (const auto &c : cases) {
        // On a server the data folder holds no set files, so the cases that would overwrite them
        // are skipped.
        if (c.filesOnly && m_settings.onServer)
            continue;
        const QString dest = programFolder() + u'/' + QLatin1String(c.dest);
        const QByteArray before = readAll(dest);
        QStringList args{QStringLiteral("backup"), dest};
        // Inserted right after "backup", giving backup --replace DEST.
        if (c.replace)
            args.insert(1, QStringLiteral("--replace"));
        const CliResult r = run(args);
        EXPECT_EQ(r.code, c.code) << c.dest << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << c.dest << r.err.toStdString();
        // Every refused case must leave the destination byte for byte as it was, or still absent.
        if (c.code != 0)
            EXPECT_EQ(readAll(dest), before) << c.dest << " is untouched";
    }
    EXPECT_NE(readAll(backups() + QStringLiteral("/old.DAT")), QByteArray("an older backup")) << "replaced when asked";
    EXPECT_EQ(readAll(programFolder() + QStringLiteral("/jxc.ini")), ini);
    EXPECT_EQ(run({QStringLiteral("check")}).code, 0) << "the set is as it was";
    // Backups written under the program folder add nothing to the list of sets.
    if (!m_settings.onServer)
        EXPECT_EQ(sets(), QStringList({QStringLiteral("codeinfo.dll"), QStringLiteral("jxc.mdb")}));
}

TEST_F(CliBackup, ExitCodesSayWhyABackupFailed)
{
    ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    // The parent folders do not exist; the expected result is code 3 with that message.
    CliResult r = run({QStringLiteral("backup"), programFolder() + QStringLiteral("/no/such/folder/b.DAT")});
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("不存在"))) << r.err.toStdString();

    if (canMount()) {
        const QString small = programFolder() + QStringLiteral("/small");
        // A 48 KiB disk cannot hold the backup. `after` lists the small disk, so empty output
        // means the program removed its part file after failing with code 8.
        r = runOnSmallDisk(small, 48, {}, {QStringLiteral("backup"), small + QStringLiteral("/full.DAT")},
                           QStringLiteral("ls -A \"$1\""));
        EXPECT_EQ(r.code, 8) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("不能写入备份文件"))) << r.err.toStdString();
        EXPECT_EQ(r.out, QString()) << "no part file is left";
    }

    // A backup of the same file that another live run is making is not disturbed.
    {
        // Stands in for a live backup writing busy.DAT: the run must end with code 9 and must
        // neither delete nor take over the held part file.
        const Holder live(backups() + QStringLiteral("/busy.DAT.part"));
        r = run({QStringLiteral("backup"), backups() + QStringLiteral("/busy.DAT")});
        EXPECT_EQ(r.code, 9) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("另一个程序正在写"))) << r.err.toStdString();
        EXPECT_TRUE(QFile::exists(backups() + QStringLiteral("/busy.DAT.part")));
    }

    if (m_settings.onServer) {
        // a server that does not answer
        QSettings ini(programFolder() + QStringLiteral("/jxc.ini"), QSettings::IniFormat);
        // Port 1 is given so the connection attempt fails; the backup ends with code 12 before any
        // part file exists.
        ini.setValue(QStringLiteral("database/port"), 1);
        ini.sync();
        r = run({QStringLiteral("backup"), backups() + QStringLiteral("/away.DAT")});
        EXPECT_EQ(r.code, 12) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(backups() + QStringLiteral("/away.DAT.part")));
    }
}

TEST_F(CliBackup, YearEndExitsByTheCauseOfItsBackup)
{
    ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    // The failing backup needs a disk of its own, so without mount rights the test cannot say
    // anything.
    if (!canMount())
        GTEST_SKIP() << "no disk of its own can be mounted for the backup";
    // the year-end's backup goes above the data folder: a small disk there, the set itself
    // where it is
    QDir().mkpath(data());
    const QString small = programFolder() + QStringLiteral("/small");
    // The data folder is bind-mounted at small/data, so the set stays on the real disk while the
    // year-end backup, written above the data folder, lands on the 48 KiB tmpfs.
    const CliResult r = runOnSmallDisk(
        small, 48, QStringLiteral("mkdir \"$1/data\"; mount --bind \"%1\" \"$1/data\"").arg(data()),
        {QStringLiteral("year-end"), QStringLiteral("--data"), small + QStringLiteral("/data"), QStringLiteral("2020")});
    // Code 8 with that opening message means the year-end stopped at its backup.
    EXPECT_EQ(r.code, 8) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("备份没有成功，没有做任何改动："))) << r.err.toStdString();
    // The sql command prints a header line and then the value; zero rows in jxc_nj show that no
    // settlement was recorded.
    const CliResult settled = run({QStringLiteral("sql"), QStringLiteral("select count(*) as n from jxc_nj")});
    EXPECT_EQ(settled.out, QStringLiteral("n\n0\n"));
}

// What killed backups and year-ends left goes at the next backup or year-end; what a live
// one writes, or any file not of this program, stays.
TEST_F(CliBackup, LeftoversOfKilledRunsGoUnlessALiveProcessHoldsThem)
{
    ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    const QString b = backups() + u'/';
    // Part files and a journal with backup-style names and nobody holding them, plus the part file
    // of the target itself; all must be gone after the next backup.
    const QStringList killed{QStringLiteral("默认帐套26_01_05_10_11_12.DAT.part"),
                             QStringLiteral("默认帐套26_01_05_10_11_12.DAT.part-journal"),
                             QStringLiteral("系统数据库26_02_01_08_00_00.Dat.part"), QStringLiteral("mine.DAT.part")};
    // Must survive: a part file a live holder locks, a .part of another naming, and a finished
    // .DAT.
    const QStringList kept{QStringLiteral("默认帐套26_03_01_09_00_00.DAT.part"), QStringLiteral("download.part"),
                           QStringLiteral("notes.DAT")};
    for (const QString &f : killed + kept)
        write(b + f, "left over");
    {
        // The lock makes this part file look like another live backup's, so the cleanup has to
        // leave it.
        const Holder live(b + QStringLiteral("默认帐套26_03_01_09_00_00.DAT.part"));
        const CliResult r = run({QStringLiteral("backup"), b + QStringLiteral("mine.DAT")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QStringList expected = kept;
        expected << QStringLiteral("mine.DAT");
        expected.sort();
        // Files only, sorted by name: exactly the kept ones plus the new backup.
        EXPECT_EQ(QDir(backups()).entryList(QDir::Files, QDir::Name), expected);
    }

    // the year-end's backups go above the data folder
    const QString top = QFileInfo(data()).absolutePath() + u'/';
    // These leftovers lie beside the data folder, where the year-end writes its backup, and no
    // lock holds them.
    for (const QString &f : {QStringLiteral("系统数据库26_02_01_08_00_00.Dat.part"),
                             QStringLiteral("系统数据库26_02_01_08_00_00.Dat.part-journal")})
        write(top + f, "left over");
    const CliResult r = run({QStringLiteral("year-end"), QStringLiteral("2020")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Checks every file beside the data folder, so any .part or .part-journal left there fails the
    // test.
    for (const QString &f : QDir(top).entryList(QDir::Files))
        EXPECT_FALSE(f.endsWith(QStringLiteral(".part")) || f.endsWith(QStringLiteral(".part-journal"))) << f.toStdString();
}

// Sets, registry, backups and kept copies are their owner's alone, whatever the umask and
// whatever the mode of the file a set is restored from.
TEST_F(CliBackup, BooksAndTheirCopiesAreTheOwnersAlone)
{
    // Each run gets umask 022 in the child before jxc-cli starts, so files come out 0600 only if
    // the program sets the mode itself instead of taking the umask default of 0644.
    const auto run022 = [this](const QStringList &args) {
        QProcess p;
        jxc::test::prepareCli(p, m_settings.databasePassword, m_home.path());
        p.setChildProcessModifier([] { ::umask(022); });
        p.setArguments(args);
        p.start();
        p.waitForFinished(120000);
        return p.exitCode();
    };
    ASSERT_EQ(run022({QStringLiteral("init")}), 0);
    const QString file = backups() + QStringLiteral("/a.DAT");
    ASSERT_EQ(run022({QStringLiteral("backup"), file}), 0);
    EXPECT_EQ(modeOf(file), 0600);
    // a backup others may read (copied by hand, made by an older version)
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_EQ(run022({QStringLiteral("restore"), file}), 0);
    if (m_settings.onServer)
        return;
    for (const QString &f : QDir(data()).entryList(QDir::Files))
        EXPECT_EQ(modeOf(data() + u'/' + f), 0600) << f.toStdString();
    // Three files: the restored set, the registry, and the copy the restore kept of the set it
    // replaced.
    EXPECT_EQ(QDir(data()).entryList(QDir::Files).size(), 3)
        << "the set, the registry and the kept copy: " << QDir(data()).entryList(QDir::Files).join(u' ').toStdString();
}

TEST(PartFile, IsTheOwnersAloneAndHeldWhileItLives)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.DAT.part"));
    // With umask 022 a 0600 mode on the part file can only come from PartFile itself; the old
    // umask is restored after the block.
    const mode_t before = ::umask(022);
    {
        jxc::admin::PartFile part;
        // take gives an empty string on success and a message otherwise.
        ASSERT_EQ(part.take(path), QString());
        EXPECT_EQ(modeOf(path), 0600);
        EXPECT_TRUE(jxc::admin::partFileHeld(path));
        jxc::admin::PartFile second;
        // A second holder in the same process is refused while the first lives, so the lock works
        // per opened file and not per process.
        EXPECT_TRUE(second.take(path).contains(QStringLiteral("另一个程序正在写")));
    }
    ::umask(before);
    // The first PartFile has gone out of scope at the brace above, so its lock must be gone too.
    EXPECT_FALSE(jxc::admin::partFileHeld(path)) << "the lock ends with its holder";
    jxc::admin::PartFile again;
    // The file is still there, unheld, and a new take succeeds on it.
    EXPECT_EQ(again.take(path), QString()) << "a leftover nobody holds is taken over";
}

TEST_F(CliBackup, KeptSetsAreListedAndDroppedButNotWhileInUse)
{
    ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    ASSERT_EQ(run({QStringLiteral("backup"), backups() + QStringLiteral("/a.DAT")}).code, 0);
    CliResult r = run({QStringLiteral("sets")});
    EXPECT_EQ(r.code, 0);
    // With no kept sets the listing has only its header: kept set, original set, restore time, in
    // use.
    EXPECT_EQ(r.out, QStringLiteral("保留的帐套\t原帐套\t恢复时间\t使用中\n"));
    // Restoring over the live set keeps a copy of it, which is what the listing shows next.
    r = run({QStringLiteral("restore"), backups() + QStringLiteral("/a.DAT")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = run({QStringLiteral("sets")});
    ASSERT_EQ(r.code, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    const QStringList row = lines[1].split(u'\t');
    ASSERT_EQ(row.size(), 4);
    const QString name = row[0];
    // On a server the original is named by the server's database name for jxc.mdb; on files it is
    // the file name.
    EXPECT_EQ(row[1], m_settings.onServer ? m_settings.server.databaseName(QStringLiteral("jxc.mdb")) : QStringLiteral("jxc.mdb"));
    EXPECT_EQ(row[3], QStringLiteral("否"));
    EXPECT_TRUE(r.out.contains(name));

    {
        // another program has the kept set open
        jxc::Database open;
        if (m_settings.onServer)
            open.openServer(m_settings.server, name);
        else
            open.open(data() + u'/' + name, m_settings.databasePassword);
        // The query makes the connection actually use the kept set before the listing is asked
        // for.
        open.query(QStringLiteral("select count(*) from jxc_goods"));
        r = run({QStringLiteral("sets")});
        // The same row, now with the in-use column set to yes.
        EXPECT_TRUE(r.out.contains(name + u'\t' + row[1] + u'\t' + row[2] + QStringLiteral("\t是"))) << r.out.toStdString();
        r = run({QStringLiteral("sets"), QStringLiteral("--drop"), name});
        // Dropping a kept set in use is refused with code 9 and leaves it in place.
        EXPECT_EQ(r.code, 9) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("正被使用, 没有删除"))) << r.err.toStdString();
    }
    r = run({QStringLiteral("sets"), QStringLiteral("--drop"), QStringLiteral("jxc.mdb")});
    // The live set is not in the kept list, so dropping it by name fails with code 3.
    EXPECT_EQ(r.code, 3) << "a set in use is no kept set";
    r = run({QStringLiteral("sets"), QStringLiteral("--drop"), name});
    // The connection has closed at the end of the block, so the drop now succeeds.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(run({QStringLiteral("sets")}).out, QStringLiteral("保留的帐套\t原帐套\t恢复时间\t使用中\n"));
    EXPECT_FALSE(sets().contains(name));
    EXPECT_EQ(run({QStringLiteral("check")}).code, 0);
}

// A demo killed halfway leaves the books as they were; the next one builds them whole.
TEST_F(CliBackup, AnInterruptedDemoIsRedone)
{
    ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    const QStringList before = sets();
    {
        QProcess demo;
        jxc::test::prepareCli(demo, m_settings.databasePassword, m_home.path());
        demo.setArguments({QStringLiteral("demo")});
        demo.start();
        // killed once it has made a month of documents
        ASSERT_TRUE(demo.waitForReadyRead(120000));
        demo.kill();
        demo.waitForFinished();
    }
    CliResult r = run({QStringLiteral("sql"), QStringLiteral("select count(*) as n from jxc_ghsxx")});
    // One supplier row is what init leaves; the killed demo must not have replaced the set.
    EXPECT_EQ(r.out, QStringLiteral("n\n1\n")) << "the set is as init made it";
    r = run({QStringLiteral("demo")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = run({QStringLiteral("check")});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_EQ(sets(), before) << "nothing of the killed run is left";
    r = run({QStringLiteral("sql"), QStringLiteral("select count(*) as n from jxc_ghsxx")});
    // A complete demo leaves seven supplier rows.
    EXPECT_EQ(r.out, QStringLiteral("n\n7\n"));
}

TEST_F(CliBackup, ADemoLeavesBooksAnotherProgramHasOpen)
{
    ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    {
        // This connection keeps the live set open while the demo runs, so the demo must refuse
        // with code 9.
        jxc::Database open;
        if (m_settings.onServer)
            open.openServer(m_settings.server, m_settings.server.databaseName(QStringLiteral("jxc.mdb")));
        else
            open.open(data() + QStringLiteral("/jxc.mdb"), m_settings.databasePassword);
        open.query(QStringLiteral("select count(*) from jxc_goods"));
        const CliResult r = run({QStringLiteral("demo")});
        EXPECT_EQ(r.code, 9) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("正被另一个程序使用, 不能换成示例帐套"))) << r.err.toStdString();
    }
    // After the refusal the set still holds init's one supplier.
    EXPECT_EQ(run({QStringLiteral("sql"), QStringLiteral("select count(*) as n from jxc_ghsxx")}).out, QStringLiteral("n\n1\n"));
}

TEST_F(CliBackup, ADemoOnAFullDiskSaysWhatIsLeft)
{
    if (m_settings.onServer)
        GTEST_SKIP() << "the server's disk is not the program's";
    if (!canMount())
        GTEST_SKIP() << "no disk of its own can be mounted for the books";
    // the data folder on a small disk, its files listed when the demo has ended
    const QString small = programFolder() + QStringLiteral("/small");
    const QStringList demo{QStringLiteral("demo"), QStringLiteral("--data"), small};
    // A 600 KiB data disk cannot hold the demo's set; the listing afterwards must be empty, so
    // nothing half-built remains.
    CliResult r = runOnSmallDisk(small, 600, {}, demo, QStringLiteral("ls -A \"$1\""));
    EXPECT_EQ(r.code, 8) << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith(QStringLiteral("没有建立帐套 ") + small + QStringLiteral("/jxc.mdb\n"))) << r.err.toStdString();
    EXPECT_EQ(r.out, QString()) << "nothing is left";

    // with books there: they stay as they were
    ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    const QString copy = programFolder() + QStringLiteral("/after");
    QDir().mkpath(copy);
    // `prepare` copies init's set onto the small disk; `after` copies it back out before the disk
    // disappears with its namespace, so the result can be checked.
    r = runOnSmallDisk(small, 600, QStringLiteral("cp \"%1\"/* \"$1\"").arg(data()), demo,
                       QStringLiteral("cp \"$1\"/* \"%1\"").arg(copy));
    EXPECT_EQ(r.code, 8) << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith(QStringLiteral("帐套 ") + small + QStringLiteral("/jxc.mdb 保持原样\n"))) << r.err.toStdString();
    EXPECT_EQ(QDir(copy).entryList(QDir::Files, QDir::Name), QStringList({QStringLiteral("codeinfo.dll"), QStringLiteral("jxc.mdb")}));
    // The saved copy still has init's single supplier, so the failed demo left the books
    // unchanged.
    r = run({QStringLiteral("sql"), QStringLiteral("--data"), copy, QStringLiteral("select count(*) as n from jxc_ghsxx")});
    EXPECT_EQ(r.out, QStringLiteral("n\n1\n")) << r.err.toStdString();
}

// Server: scratch and swap databases that killed runs left go at the next backup, restore
// or check, unless a session holds them or they are a restore's half-finished swap.
TEST_F(CliBackup, ScratchDatabasesOfKilledRunsAreDropped)
{
    if (!m_settings.onServer)
        GTEST_SKIP() << "files need no scratch databases";
    ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    ASSERT_EQ(run({QStringLiteral("backup"), backups() + QStringLiteral("/a.DAT")}).code, 0);
    const jxc::ServerSettings &server = m_settings.server;
    const QString jxc = server.databaseName(QStringLiteral("jxc.mdb"));
    const QStringList commands[] = {
        {QStringLiteral("check")},
        {QStringLiteral("backup"), backups() + QStringLiteral("/b.DAT")},
        {QStringLiteral("restore"), backups() + QStringLiteral("/a.DAT")},
    };
    // Each command in turn must clean up the same leftovers, so they are created anew before each
    // one.
    for (const QStringList &command : commands) {
        // Two suffix kinds, check and new; the third database is held by a live session below and
        // must therefore stay.
        for (const char *suffix : {"-chk-1a2b3c", "-new-4d5e6f", "-chk-777777"})
            jxc::PgConnection::create(server, jxc + QLatin1String(suffix));
        // a restore's swap whose set is gone: opening the set deals with it
        jxc::PgConnection::create(server, server.databaseName(QStringLiteral("jxc_100009.mdb")) + QStringLiteral("-new-abcdef"));
        {
            // An open session on the scratch database marks it as in use by someone else during
            // the command.
            const jxc::PgConnection live(server, jxc + QStringLiteral("-chk-777777"), false);
            const CliResult r = run(command);
            ASSERT_EQ(r.code, 0) << command.join(u' ').toStdString() << r.err.toStdString();
        }
        const QStringList left = sets();
        EXPECT_FALSE(left.contains(QStringLiteral("jxc-chk-1a2b3c"))) << command.first().toStdString();
        EXPECT_FALSE(left.contains(QStringLiteral("jxc-new-4d5e6f"))) << command.first().toStdString();
        EXPECT_TRUE(left.contains(QStringLiteral("jxc-chk-777777"))) << command.first().toStdString();
        EXPECT_TRUE(left.contains(QStringLiteral("jxc_100009-new-abcdef"))) << command.first().toStdString();
        // Dropping what had to stay lets the next command start from the same state.
        jxc::PgConnection::drop(server, jxc + QStringLiteral("-chk-777777"));
        jxc::PgConnection::drop(server, server.databaseName(QStringLiteral("jxc_100009.mdb")) + QStringLiteral("-new-abcdef"));
    }
}

// Server: the archive's file is the owner's before pg_dump writes to it, and a killed
// backup takes its pg_dump with it.
TEST_F(CliBackup, TheDumpIsTheOwnersAloneAndEndsWithTheProgram)
{
    if (!m_settings.onServer)
        GTEST_SKIP() << "files are copied by the program itself";
    ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    // a pg_dump that tells the mode of its file and its own id, then waits to be ended
    const QString bin = programFolder() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    const QString fifo = programFolder() + QStringLiteral("/told");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The fake pg_dump takes the path from --file=, writes the file's octal mode and its own
    // process id into the fifo, then execs tail, which keeps the same id and never ends by itself.
    write(bin + QStringLiteral("/pg_dump"),
          "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in --file=*) f=\"${a#--file=}\";; esac; done\n"
          "echo \"$(stat -c %a \"$f\") $$\" > \"$JXC_TEST_TOLD\"\nexec tail -f /dev/null >/dev/null\n");
    QFile::setPermissions(bin + QStringLiteral("/pg_dump"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess backup;
    jxc::test::prepareCli(backup, m_settings.databasePassword, m_home.path());
    QProcessEnvironment env = backup.processEnvironment();
    // Putting the fake's folder first in PATH makes jxc-cli run it in place of the real pg_dump.
    env.insert(QStringLiteral("PATH"), bin + u':' + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("JXC_TEST_TOLD"), fifo);
    backup.setProcessEnvironment(env);
    backup.setChildProcessModifier([] { ::umask(022); });
    backup.setArguments({QStringLiteral("backup"), backups() + QStringLiteral("/d.DAT")});
    backup.start();
    QFile told(fifo);
    // Opening a fifo for reading blocks until a writer opens it, so this waits for the fake to
    // start writing.
    ASSERT_TRUE(told.open(QIODevice::ReadOnly)); // until the fake pg_dump writes
    // "<mode of its file> <its process id>"; the mode is empty when there was no file yet
    const QList<QByteArray> words = told.readLine().simplified().split(' ');
    // A pidfd follows exactly that process: it becomes readable when the process ends, and a
    // signal sent through it cannot reach another process that reuses the id.
    const int dump = int(::syscall(SYS_pidfd_open, pid_t(words.last().toInt()), 0));
    ASSERT_GE(dump, 0);
    // whatever the outcome, the fake pg_dump does not outlive the test
    const std::unique_ptr<const int, void (*)(const int *)> end(&dump, [](const int *fd) {
        ::syscall(SYS_pidfd_send_signal, *fd, SIGKILL, nullptr, 0);
        ::close(*fd);
    });
    // stat printed 600, so the archive file already had owner-only mode when pg_dump was started.
    EXPECT_EQ(words.first(), QByteArray("600"));
    backup.kill();
    backup.waitForFinished();
    pollfd ended{dump, POLLIN, 0};
    // Waits up to 60 s for the pidfd to turn readable, which shows that killing jxc-cli also ended
    // the pg_dump it had started.
    EXPECT_EQ(::poll(&ended, 1, 60000), 1) << "pg_dump ends with the backup";
    // The part file the killed backup leaves behind is still the owner's alone.
    EXPECT_EQ(modeOf(backups() + QStringLiteral("/d.DAT.part")), 0600);
}

} // namespace
