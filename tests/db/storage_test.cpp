// The set's file in every storage situation a user meets: each is told apart, in the error
// and in jxc-cli's exit code, the set's bytes stay as they were and nothing left behind
// stops a later open.
#include "support/books_fixture.h"
#include "support/cli_run.h"

#include "db/database.h"
#include "db/schema.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

using namespace jxc;
using Cause = SqlError::Cause;

namespace {

class Storage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_settings.programFolder = m_dir.path();
        m_settings.databasePassword = QString::fromLatin1(test::kTestPassword);
        test::createBooks(m_settings);
        m_books = data() + QStringLiteral("/jxc.mdb");
        m_bytes = bytes(m_books);
        ASSERT_FALSE(m_bytes.isEmpty());
    }

    void TearDown() override
    {
        // Whatever a test made read-only, the folder must go again.
        QFile::setPermissions(data(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(m_books, QFile::ReadOwner | QFile::WriteOwner);
    }

    QString data() const { return m_settings.dataFolder(); }
    QString key() const { return m_settings.databasePassword; }

    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Files of the data folder besides the set and the registry.
    QStringList leftovers() const
    {
        QStringList names = QDir(data()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("jxc.mdb"));
        names.removeAll(QStringLiteral("codeinfo.dll"));
        return names;
    }

    test::CliResult cli(const QStringList &args, const QString &password = {})
    {
        return test::runCli(args, password.isEmpty() ? key() : password, m_dir.path());
    }

    test::CliResult count(const QString &password = {})
    {
        return cli({QStringLiteral("sql"), QStringLiteral("select count(*) from jxc_goodsclass")}, password);
    }

    // The set as it was, and usable again.
    void expectIntactAndUsable()
    {
        EXPECT_EQ(bytes(m_books), m_bytes) << "the set's bytes changed";
        EXPECT_EQ(leftovers(), QStringList());
        const test::CliResult r = count();
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(bytes(m_books), m_bytes);
        EXPECT_EQ(leftovers(), QStringList());
    }

    QTemporaryDir m_dir;
    AppSettings m_settings;
    QString m_books;
    QByteArray m_bytes;
};

// A second program holding the set: exclusive locking before its first read keeps every
// other connection out, readers included.
struct Holder {
    sqlite3 *db = nullptr;
    Holder(const QString &path, const QString &key)
    {
        const QByteArray p = path.toUtf8(), k = key.toUtf8();
        sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_key(db, k.constData(), k.size());
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
    }
    ~Holder() { release(); }
    void release()
    {
        if (!db)
            return;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
};

TEST_F(Storage, EachSituationIsToldApartAndLeavesTheSetAsItWas)
{
    std::unique_ptr<Holder> holder;
    const QFile::Permissions rw = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions folderRw = rw | QFile::ExeOwner;
    const struct {
        const char *name;
        std::function<void()> make, undo;
        const char *password;
        Cause cause;
        int exitCode;
        const char *message;
    } cases[] = {
        {"read-only data folder", [&] { QFile::setPermissions(data(), QFile::ReadOwner | QFile::ExeOwner); },
         [&] { QFile::setPermissions(data(), folderRw); }, nullptr, Cause::ReadOnly, 7, "是只读的"},
        {"read-only set", [&] { QFile::setPermissions(m_books, QFile::ReadOwner); },
         [&] { QFile::setPermissions(m_books, rw); }, nullptr, Cause::ReadOnly, 7, "帐套文件是只读的"},
        {"unreadable set", [&] { QFile::setPermissions(m_books, {}); }, [&] { QFile::setPermissions(m_books, rw); },
         nullptr, Cause::NoAccess, 6, "没有读取权限"},
        {"wrong key", [] {}, [] {}, "not-the-key", Cause::NotBooks, 5, "文件不是本系统的数据库或密码不对"},
        {"locked by another program", [&] { holder = std::make_unique<Holder>(m_books, key()); },
         [&] { holder.reset(); }, nullptr, Cause::Locked, 9, "帐套正被另一个程序使用"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const QString password = c.password ? QString::fromLatin1(c.password) : key();
        Database db;
        db.setBusyTimeout(0); // the holder keeps the set: no waiting for it here
        try {
            db.open(m_books, password);
            ADD_FAILURE() << "opened";
        } catch (const SqlError &e) {
            EXPECT_EQ(int(e.cause()), int(c.cause)) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        }
        const test::CliResult r = count(password);
        EXPECT_EQ(r.code, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        c.undo();
        expectIntactAndUsable();
    }
}

TEST_F(Storage, FullDiskTakesBackTheWriteAndTellsWhy)
{
    {
        Database db;
        db.open(m_books, key());
        // The set may not grow past its size (the engine never sets the limit below it): as
        // if the disk were full.
        db.executeNative(QStringLiteral("PRAGMA max_page_count=1"));
        try {
            Transaction tx(db);
            for (int i = 0; i < 500; ++i)
                db.execute(QStringLiteral("insert into jxc_log (a_name,log_note) values (?,?)"),
                           {QStringLiteral("admin"), QString(150, u'满')});
            tx.commit();
            ADD_FAILURE() << "no error";
        } catch (const SqlError &e) {
            EXPECT_EQ(int(e.cause()), int(Cause::DiskFull)) << e.what();
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("磁盘已满"))) << e.what();
        }
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(db.query(QStringLiteral("select count(*) from jxc_log")).cell(0, 0).toInt(), 0);
    }
    expectIntactAndUsable();
}

TEST_F(Storage, AWriterOfAnotherProgramIsReportedAsLocked)
{
    Database other;
    other.open(m_books, key());
    other.begin();
    other.execute(QStringLiteral("insert into jxc_log (a_name) values ('other')"));
    {
        Database db;
        db.open(m_books, key());
        db.setBusyTimeout(0); // report at once instead of waiting for the other writer
        try {
            db.execute(QStringLiteral("insert into jxc_log (a_name) values ('me')"));
            ADD_FAILURE() << "no error";
        } catch (const SqlError &e) {
            EXPECT_EQ(int(e.cause()), int(Cause::Locked)) << e.what();
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("帐套正被另一个程序使用"))) << e.what();
        }
    }
    other.rollback();
    other.close();
    expectIntactAndUsable();
}

TEST_F(Storage, AReadOnlyIndexFileLeftByAnOlderVersionIsMadeWritable)
{
    const QString shm = m_books + QStringLiteral("-shm");
    {
        QFile f(shm);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile::setPermissions(shm, QFile::ReadOwner);
    Database db;
    db.open(m_books, key());
    EXPECT_EQ(db.query(QStringLiteral("select count(*) from jxc_goodsclass")).recordCount(), 1);
    db.close();
    expectIntactAndUsable();
}

TEST_F(Storage, AHalfMadeSetIsRecognisedWithWhatToDo)
{
    const QString registry = data() + QStringLiteral("/codeinfo.dll");
    const struct {
        const char *name;
        std::function<void()> make;
    } cases[] = {
        {"empty file", [&] { QFile f(m_books); ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)); }},
        {"set without tables", [&] {
             Database db;
             db.open(m_books, key(), Database::OpenMode::Create);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_books);
        c.make();
        const QByteArray half = bytes(m_books);
        try {
            Database db;
            db.open(m_books, key());
            ADD_FAILURE() << "opened";
        } catch (const SqlError &e) {
            EXPECT_EQ(int(e.cause()), int(Cause::Incomplete)) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("未完成的帐套"))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("删除它后重新建立"))) << e.what();
        }
        for (const char *command : {"check", "demo", "init"}) {
            const test::CliResult r = cli({QString::fromLatin1(command)});
            EXPECT_EQ(r.code, 11) << command << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("未完成的帐套"))) << command << r.err.toStdString();
        }
        EXPECT_EQ(bytes(m_books), half);
        EXPECT_EQ(leftovers(), QStringList());
    }
    // Once it is deleted, init makes the set (the registry stays as it was).
    const QByteArray registryBytes = bytes(registry);
    QFile::remove(m_books);
    const test::CliResult r = cli({QStringLiteral("init")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(bytes(registry), registryBytes);
    EXPECT_EQ(count().out, QStringLiteral("count(*)\n1\n"));
}

TEST_F(Storage, CreationAppearsOnlyWhenComplete)
{
    const QString path = data() + QStringLiteral("/jxc_200001.mdb");
    // What an interrupted creation left under the temporary name does not stop the next.
    {
        QFile f(path + QStringLiteral(".building"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half");
    }
    TF_DataModule dm(m_settings, false);
    EXPECT_THROW(dm.ADOConn.createAtomically(path, key(),
                                            [] {
                                                schema::initAccountSet();
                                                throw SqlError(QStringLiteral("interrupted"));
                                            }),
                 SqlError);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(leftovers(), QStringList());

    dm.ADOConn.createAtomically(path, key(), [] { schema::initAccountSet(); });
    EXPECT_EQ(dm.ADOConn.path(), path);
    EXPECT_TRUE(dm.ADOConn.hasTable(QStringLiteral("jxc_goodslist")));
    dm.ADOConn.close();
    EXPECT_EQ(leftovers(), QStringList({QStringLiteral("jxc_200001.mdb")}));
    // Never over an existing file.
    try {
        dm.ADOConn.createAtomically(path, key(), [] {});
        ADD_FAILURE() << "created over an existing set";
    } catch (const SqlError &e) {
        EXPECT_EQ(int(e.cause()), int(Cause::Exists));
    }
}

// Another program's write transaction ends while the set is being opened: the open waits
// for it from its very first read (the key check) instead of calling the set locked.
TEST_F(Storage, OpeningWaitsForAWriterFromTheFirstRead)
{
    auto holder = std::make_unique<Holder>(m_books, key());
    Database db;
    std::mutex m;
    std::condition_variable changed;
    bool waiting = false, ended = false;
    QString error;
    db.setBusyObserver([&] {
        std::lock_guard<std::mutex> lock(m);
        waiting = true;
        changed.notify_all();
    });
    std::thread opener([&] {
        try {
            db.open(m_books, key());
        } catch (const SqlError &e) {
            error = e.fullText();
        }
        std::lock_guard<std::mutex> lock(m);
        ended = true;
        changed.notify_all();
    });
    {
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [&] { return waiting || ended; });
    }
    holder.reset(); // the writer ends its transaction and lets go of the set
    opener.join();
    EXPECT_TRUE(waiting) << "the open did not wait for the writer";
    EXPECT_EQ(error, QString());
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(db.query(QStringLiteral("select count(*) from jxc_goodsclass")).cell(0, 0).toInt(), 1);
    db.close();
    expectIntactAndUsable();
}

int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// A new installation: `jxc-cli init` gives it a random key of its own in a jxc.ini only its
// owner reads, and everything with the books in it is created for the owner alone.
TEST(NewInstallation, GetsItsOwnKeyAndOwnerOnlyFiles)
{
    if (!QFile::exists(QStringLiteral(JXC_CLI_PATH)))
        GTEST_SKIP() << "jxc-cli not built";
    QTemporaryDir a, b;
    ASSERT_TRUE(a.isValid() && b.isValid());
    auto keyOf = [](const QTemporaryDir &home) {
        return QSettings(home.filePath(QStringLiteral("jxc.ini")), QSettings::IniFormat)
            .value(QStringLiteral("database/password"))
            .toString();
    };
    const QString none; // no $JXC_DB_PASSWORD
    test::CliResult r = test::runCli({QStringLiteral("init")}, none, a.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("已生成本安装的数据库密钥: "))) << r.out.toStdString();
    r = test::runCli({QStringLiteral("init")}, none, b.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString key = keyOf(a);
    EXPECT_EQ(key.size(), 64) << key.toStdString();
    EXPECT_NE(key, keyOf(b));
    EXPECT_EQ(modeOf(a.filePath(QStringLiteral("jxc.ini"))), 0600);
    EXPECT_EQ(modeOf(a.filePath(QStringLiteral("data"))), 0700);
    for (const char *set : {"data/jxc.mdb", "data/codeinfo.dll"})
        EXPECT_EQ(modeOf(a.filePath(QLatin1String(set))), 0600) << set;

    // The key is a setting: the books open with it, a second init keeps it.
    r = test::runCli({QStringLiteral("sql"), QStringLiteral("select count(*) as n from jxc_goodsclass")}, none, a.path());
    EXPECT_EQ(r.out, QStringLiteral("n\n1\n")) << r.err.toStdString();
    EXPECT_EQ(test::runCli({QStringLiteral("init")}, none, a.path()).code, 4);
    EXPECT_EQ(keyOf(a), key);

    // The engine's log and index beside the set take the set's mode, whatever this
    // process's own umask.
    {
        Database db;
        db.open(a.filePath(QStringLiteral("data/jxc.mdb")), key);
        db.execute(QStringLiteral("insert into jxc_log (a_name) values ('admin')"));
        for (const char *suffix : {"-wal", "-shm"})
            EXPECT_EQ(modeOf(a.filePath(QStringLiteral("data/jxc.mdb")) + QLatin1String(suffix)), 0600) << suffix;
    }
    // A backup, the restored set and the kept copy.
    QDir().mkpath(a.filePath(QStringLiteral("backups")));
    r = test::runCli({QStringLiteral("backup"), a.filePath(QStringLiteral("backups/b.DAT"))}, none, a.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(modeOf(a.filePath(QStringLiteral("backups/b.DAT"))), 0600);
    r = test::runCli({QStringLiteral("restore"), a.filePath(QStringLiteral("backups/b.DAT"))}, none, a.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    for (const QString &f : QDir(a.filePath(QStringLiteral("data"))).entryList(QDir::Files))
        EXPECT_EQ(modeOf(a.filePath(QStringLiteral("data/") + f)), 0600) << f.toStdString();
    EXPECT_GE(QDir(a.filePath(QStringLiteral("data"))).entryList(QDir::Files).size(), 3) << "set, registry, kept copy";

    // Books made with the key an older build shipped keep opening: a key already set is kept.
    QTemporaryDir old;
    ASSERT_TRUE(old.isValid());
    {
        QSettings ini(old.filePath(QStringLiteral("jxc.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("database/password"), QStringLiteral("qv7351"));
    }
    r = test::runCli({QStringLiteral("init")}, none, old.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("密钥"))) << r.out.toStdString();
    EXPECT_EQ(keyOf(old), QStringLiteral("qv7351"));
    Database made;
    EXPECT_NO_THROW(made.open(old.filePath(QStringLiteral("data/jxc.mdb")), QStringLiteral("qv7351")));
    // Nor does a key given in the environment write one.
    QTemporaryDir given;
    ASSERT_TRUE(given.isValid());
    r = test::runCli({QStringLiteral("init")}, QStringLiteral("from-the-environment"), given.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(given.filePath(QStringLiteral("jxc.ini"))));
}

} // namespace
