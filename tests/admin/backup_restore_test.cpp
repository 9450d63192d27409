// Verified backup and restore of account sets.
#include "support/books_fixture.h"
#include "support/fault_injection.h"
#include "support/file_bytes.h"

#include "admin/backup_restore.h"
#include "db/datamodule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace jxc;

namespace {

// The helpers read the set's key and location from m_settings and give text forms of the books to
// compare before and after.
class BackupRestore : public test::BooksFixture
{
protected:
    // The backups are written and checked with the database password of the books in use.
    QString key() const { return m_settings.databasePassword; }
    QString books() const { return test::setPlace(m_settings, QStringLiteral("jxc.mdb")); }
    bool onServer() const { return m_settings.onServer; }
    // The folder is made on each call; mkpath also succeeds when it already exists.
    QString folder()
    {
        const QString d = m_dir.path() + QStringLiteral("/backups");
        QDir().mkpath(d);
        return d;
    }
    static void addPartner(const QString &sn, const QString &name)
    {
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_lwje) values (?,?,12.5)"), {sn, name});
    }
    // All suppliers ordered by code, as one text, so two states of the books can be compared
    // directly.
    static QString partners() { return rowsText(QStringLiteral("select ghs_sn,ghs_name,ghs_lwje from jxc_ghsxx order by ghs_sn")); }
    static QString fileText(const QString &path)
    {
        QFile f(path);
        // Hex of the file's bytes, or an empty string when the file cannot be opened.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QString();
    }
};

TEST_F(BackupRestore, RoundTripGivesTheSameFiguresAndKeepsTheReplacedFile)
{
    addPartner(QStringLiteral("100002"), QStringLiteral("宏达五金"));
    const QString before = partners();
    const QString target = folder() + QStringLiteral("/a.DAT");
    // lastTotal starts at −1, so the check that follows fails if progress is never reported.
    qint64 lastDone = 0, lastTotal = -1;
    const admin::CopyOutcome made = admin::backupBooks(F_DataModule->ADOConn, target, key(), [&](qint64 d, qint64 t) {
        lastDone = d;
        lastTotal = t;
    });
    ASSERT_TRUE(made.ok()) << made.error.toStdString();
    EXPECT_EQ(lastDone, lastTotal);
    // An empty string from checkAccountSet means the file opens as an account set with this key.
    EXPECT_EQ(admin::checkAccountSet(target, key()), QString());
    // No temporary file ending in .part stays beside the target.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));

    // later work is undone by the restore
    addPartner(QStringLiteral("100003"), QStringLiteral("后来的"));
    // A fixed stamp makes the name of the kept set predictable: 20261213_164700.
    const QDateTime stamp(QDate(2026, 12, 13), QTime(16, 47, 0));
    const admin::CopyOutcome back =
        admin::restoreSetOf(m_settings, QStringLiteral("jxc.mdb"), target, &F_DataModule->ADOConn, {}, stamp);
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    // On a server, the replaced set is kept as a set of its own; with a file, it is kept as a .bak
    // beside it.
    const QString keptName = onServer() ? QStringLiteral("jxc_20261213_164700") : QStringLiteral("jxc.mdb.20261213_164700.bak");
    EXPECT_EQ(back.kept, test::setPlace(m_settings, keptName));
    // The connection in use is open again on the restored books.
    EXPECT_TRUE(F_DataModule->ADOConn.isOpen());
    EXPECT_EQ(partners(), before);
    // the replaced books are whole beside it, with the later partner
    Database kept;
    // The kept set is opened on its own connection to show it still holds the partner added after
    // the backup.
    F_DataModule->openSet(kept, keptName);
    EXPECT_EQ(kept.query(QStringLiteral("select count(*) from jxc_ghsxx where ghs_sn='100003'")).cell(0, 0).toInt(), 1);
    // the backup file itself was only read
    EXPECT_EQ(admin::checkAccountSet(target, key()), QString());
}

TEST_F(BackupRestore, AFailedBackupSaysWhyAndLeavesNothing)
{
    // the name is taken by a folder: the copy cannot take its place
    const QString taken = folder() + QStringLiteral("/taken.DAT");
    // A folder with a file inside sits at the target name, so the copy cannot replace it.
    QDir().mkpath(taken + QStringLiteral("/inside"));
    const admin::CopyOutcome blocked = admin::backupBooks(F_DataModule->ADOConn, taken, key());
    EXPECT_FALSE(blocked.ok());
    EXPECT_NE(blocked.error.indexOf(QStringLiteral("不能写入备份文件")), -1) << blocked.error.toStdString();
    EXPECT_TRUE(QFileInfo(taken).isDir());
    // The failed backup leaves no file of any kind in the backups folder.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList());
    // a folder that is not there
    const admin::CopyOutcome nowhere = admin::backupBooks(F_DataModule->ADOConn, m_dir.path() + QStringLiteral("/no/a.DAT"), key());
    EXPECT_NE(nowhere.error.indexOf(QStringLiteral("不存在")), -1);
    // a second backup of the same name replaces the first
    const QString target = folder() + QStringLiteral("/a.DAT");
    ASSERT_TRUE(admin::backupBooks(F_DataModule->ADOConn, target, key()).ok());
    addPartner(QStringLiteral("100002"), QStringLiteral("宏达五金"));
    ASSERT_TRUE(admin::backupBooks(F_DataModule->ADOConn, target, key()).ok());
    // With no connection passed, the restore creates copy.mdb without touching the open books.
    ASSERT_TRUE(admin::restoreSetOf(m_settings, QStringLiteral("copy.mdb"), target, nullptr).ok());
    Database copy;
    F_DataModule->openSet(copy, QStringLiteral("copy.mdb"));
    // The copy holds the partner added between the two backups, so the second backup replaced the
    // first.
    EXPECT_EQ(copy.query(QStringLiteral("select count(*) from jxc_ghsxx where ghs_sn='100002'")).cell(0, 0).toInt(), 1);
}

// Files that are no account set of these books never replace the set in use.
TEST_F(BackupRestore, RestoreRefusesWhatIsNoAccountSet)
{
    addPartner(QStringLiteral("100002"), QStringLiteral("宏达五金"));
    const QString before = partners();
    const QString good = folder() + QStringLiteral("/good.DAT");
    ASSERT_TRUE(admin::backupBooks(F_DataModule->ADOConn, good, key()).ok());
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray whole = g.readAll();

    const auto write = [&](const QString &name, const QByteArray &bytes) {
        return test::writeBytes(folder() + u'/' + name, bytes);
    };
    // a set of another key
    const QString foreign = folder() + QStringLiteral("/foreign.DAT");
    {
        Database other;
        other.open(foreign, QStringLiteral("another key"), Database::OpenMode::Create);
        // The foreign file is a real set with a jxc_admin table, differing from these books mainly
        // in its key.
        other.execute(QStringLiteral("create table jxc_admin ([id] Counter, a_name varchar (32))"));
        other.checkpoint();
    }
    const struct {
        const char *what;
        QString path;
    } cases[] = {
        {"text", write(QStringLiteral("notes.txt"), "just some text\n")},
        {"truncated", write(QStringLiteral("half.DAT"), whole.left(whole.size() / 2))},
        {"other key", foreign},
        {"missing", folder() + QStringLiteral("/none.DAT")},
    };
    const QStringList sets = test::storedSets(m_settings);
    const test::Snapshot rows = test::snapshot(F_DataModule->ADOConn);
    // The comma operator runs the checkpoint first, so the bytes read are those of the flushed
    // books.
    const QString booksBytes = (F_DataModule->ADOConn.checkpoint(), fileText(books()));
    for (const auto &c : cases) {
        const admin::CopyOutcome r = admin::restoreSetOf(m_settings, QStringLiteral("jxc.mdb"), c.path, &F_DataModule->ADOConn);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_TRUE(r.kept.isEmpty()) << c.what;
        EXPECT_TRUE(F_DataModule->ADOConn.isOpen()) << c.what;
        EXPECT_EQ(partners(), before) << c.what;
        EXPECT_EQ(test::differences(rows, test::snapshot(F_DataModule->ADOConn)), QStringList()) << c.what;
        // Flushed again before the bytes are compared, and the bytes are compared only when the
        // books are a file.
        F_DataModule->ADOConn.checkpoint();
        if (!onServer())
            EXPECT_EQ(fileText(books()), booksBytes) << c.what;
        // nothing half restored or kept beside the set
        EXPECT_EQ(test::storedSets(m_settings), sets) << c.what;
    }
}

// The account-set window restores a set that is not open, and backs up any set.
TEST_F(BackupRestore, SetsThatAreNotOpen)
{
    const QString other = QStringLiteral("jxc_100002.mdb");
    addSet(other);
    const QString copy = folder() + QStringLiteral("/other.DAT");
    // Backs up a set that is not open, using only the settings.
    ASSERT_TRUE(admin::backupSetOf(m_settings, other, copy).ok());
    addPartner(QStringLiteral("100002"), QStringLiteral("宏达五金"));
    // The same copy is then overwritten with the open books, which now hold partner 100002.
    ASSERT_TRUE(admin::backupBooks(F_DataModule->ADOConn, copy, key()).ok());
    const admin::CopyOutcome r = admin::restoreSetOf(m_settings, other, copy, nullptr);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(test::placeExists(m_settings, r.kept));
    Database set;
    // Finding the partner in the other set shows its content came from the overwritten copy.
    F_DataModule->openSet(set, other);
    EXPECT_EQ(set.query(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn='100002'")).cell(0, 0).toString(),
              QStringLiteral("宏达五金"));
    // a missing set backs up nothing
    EXPECT_FALSE(admin::backupSetOf(m_settings, QStringLiteral("gone.mdb"), copy).ok());
}

} // namespace
