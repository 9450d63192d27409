// The built program on one machine: one copy per user. A user's second copy ends at once and
// brings the first forward; another user (another runtime folder) runs a copy of his own; a
// crashed copy's lock does not keep the next one from starting.
#include "app/single_instance.h"
#include "support/books_fixture.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace jxc;

namespace {
// Generous: a loaded machine may take long to start the program; the tests wait for the
// state, never for a time.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
} // namespace

class InstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void runtimeFolder_data();
    void runtimeFolder();
    void secondCopyEndsAtOnce();
    void usersRunACopyEach();
    void secondCopyBringsTheFirstForward();

private:
    // A user's runtime folder, as the desktop makes it: the user's alone.
    QString runtime(const QString &user) const;
    QProcess *start(const QString &runtimeFolder);
    static qint64 lockHolder(const QString &runtimeFolder);
    // The copy of that runtime folder takes requests: its socket accepts a connection.
    static bool answers(const QString &runtimeFolder);
    // A copy that ends at once, quietly.
    void verifyEndsQuietly(QProcess *p);

    QTemporaryDir m_dir;
    QList<QProcess *> m_started;
};

void InstanceTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    AppSettings s;
    s.programFolder = m_dir.path() + QStringLiteral("/home");
    s.databasePassword = QString::fromLatin1(test::kTestPassword);
    test::createBooks(s);
    QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/tmp")));
}

void InstanceTest::cleanup()
{
    for (QProcess *p : std::as_const(m_started)) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(-1);
        }
        delete p;
    }
    m_started.clear();
}

QString InstanceTest::runtime(const QString &user) const
{
    const QString folder = m_dir.path() + QStringLiteral("/run/") + user;
    QDir().mkpath(folder);
    QFile::setPermissions(folder, kOwnerOnly);
    return folder;
}

QProcess *InstanceTest::start(const QString &runtimeFolder)
{
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JXC_HOME"), m_dir.path() + QStringLiteral("/home"));
    env.insert(QStringLiteral("JXC_DB_PASSWORD"), QString::fromLatin1(test::kTestPassword));
    env.insert(QStringLiteral("TMPDIR"), m_dir.path() + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(JXC_PROGRAM_PATH), {});
    m_started << p;
    return p;
}

qint64 InstanceTest::lockHolder(const QString &runtimeFolder)
{
    QFile lock(runtimeFolder + QStringLiteral("/qhinvmtx.lock"));
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    return lock.readLine().trimmed().toLongLong();
}

bool InstanceTest::answers(const QString &runtimeFolder)
{
    QLocalSocket socket;
    socket.connectToServer(runtimeFolder + QStringLiteral("/qhinvmtx.sock"));
    return socket.waitForConnected();
}

void InstanceTest::verifyEndsQuietly(QProcess *p)
{
    // Waiting with the event loop running: the first copy may be this very process.
    test::waitFor([&] { return p->state() == QProcess::NotRunning; });
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    QCOMPARE(p->readAllStandardError(), QByteArray()); // no message
    QCOMPARE(p->readAllStandardOutput(), QByteArray());
}

void InstanceTest::runtimeFolder_data()
{
    QTest::addColumn<bool>("desktopGivesOne");
    QTest::addColumn<QString>("expected"); // under the test's folder
    QTest::newRow("the desktop's runtime folder") << true << QStringLiteral("run/desk");
    QTest::newRow("none: the user's own in the temporary folder")
        << false << QStringLiteral("tmp/jxc-") + QString::number(getuid());
}

void InstanceTest::runtimeFolder()
{
    QFETCH(bool, desktopGivesOne);
    QFETCH(QString, expected);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_dir.path() + QStringLiteral("/tmp")));
    if (desktopGivesOne)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime(QStringLiteral("desk"))));
    else
        qunsetenv("XDG_RUNTIME_DIR");
    const QString folder = SingleInstance::runtimeFolder();
    const QString lock = SingleInstance::lockPath();
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    qputenv("TMPDIR", oldTmp);

    QCOMPARE(folder, m_dir.path() + u'/' + expected);
    QCOMPARE(lock, folder + QStringLiteral("/qhinvmtx.lock"));
    QCOMPARE(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

void InstanceTest::secondCopyEndsAtOnce()
{
    const QString run = runtime(QStringLiteral("alice"));
    QProcess *first = start(run);
    QVERIFY(first->waitForStarted());
    test::waitFor([&] { return answers(run); });
    QCOMPARE(lockHolder(run), first->processId());

    verifyEndsQuietly(start(run));
    QCOMPARE(first->state(), QProcess::Running);

    // A copy that crashes leaves its lock file and socket behind; the next start takes both over.
    first->kill();
    QVERIFY(first->waitForFinished(-1));
    QVERIFY(QFileInfo::exists(run + QStringLiteral("/qhinvmtx.lock")));
    QVERIFY(!answers(run));
    QProcess *third = start(run);
    QVERIFY(third->waitForStarted());
    test::waitFor([&] { return lockHolder(run) == third->processId(); });
    test::waitFor([&] { return answers(run); });

    // And with it running, a further copy still ends at once.
    verifyEndsQuietly(start(run));
    QCOMPARE(third->state(), QProcess::Running);
}

void InstanceTest::usersRunACopyEach()
{
    // Two people on one machine (a shared terminal server): each desktop gives its own runtime folder.
    const QString alice = runtime(QStringLiteral("alice2"));
    const QString bob = runtime(QStringLiteral("bob"));
    QProcess *a = start(alice);
    QProcess *b = start(bob);
    QVERIFY(a->waitForStarted());
    QVERIFY(b->waitForStarted());
    test::waitFor([&] { return answers(alice); });
    test::waitFor([&] { return answers(bob); });
    QCOMPARE(lockHolder(alice), a->processId());
    QCOMPARE(lockHolder(bob), b->processId());

    // Alice's second copy ends; both first copies go on.
    verifyEndsQuietly(start(alice));
    QCOMPARE(a->state(), QProcess::Running);
    QCOMPARE(b->state(), QProcess::Running);
    QCOMPARE(lockHolder(bob), b->processId());
}

void InstanceTest::secondCopyBringsTheFirstForward()
{
    // This test process is the user's first copy; the program started after it is the second.
    const QString run = runtime(QStringLiteral("carol"));
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    SingleInstance first;
    const bool listening = first.listen();
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    QVERIFY(first.acquired());
    QVERIFY(listening);
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    // Another user's copy leaves it alone.
    QProcess *other = start(runtime(QStringLiteral("dave")));
    QVERIFY(other->waitForStarted());
    test::waitFor([&] { return answers(runtime(QStringLiteral("dave"))); });
    QCOMPARE(shown.count(), 0);

    verifyEndsQuietly(start(run));
    test::waitFor([&] { return shown.count() == 1; });
    QCOMPARE(other->state(), QProcess::Running);
}

QTEST_MAIN(InstanceTest)
#include "instance_test.moc"
