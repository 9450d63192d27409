// The set's file in every storage situation a user meets: each is told apart, in the error
// and in jxc-cli's exit code, the set's bytes stay as they were and nothing left behind
// stops a later open.
#include "support/books_fixture.h"
#include "support/cli_run.h"

#include "db/database.h"
#include "db/schema.h"

#include <QDir>
#include <QFile>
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

} // namespace
