// The built program on one machine: a second copy ends at once; a crashed copy's lock
// does not keep the next one from starting.
#include "support/books_fixture.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace jxc;

class InstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondCopyEndsAtOnce();

private:
    QProcess *start();
    QString lockFile() const { return m_dir.path() + QStringLiteral("/tmp/qhinvmtx.lock"); }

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
    // Their own temporary folder: the lock is machine-wide, tests must not meet a real copy.
    QDir().mkpath(m_dir.path() + QStringLiteral("/tmp"));
    QDir().mkpath(m_dir.path() + QStringLiteral("/runtime"));
    QFile(m_dir.path() + QStringLiteral("/runtime")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                    | QFileDevice::ExeOwner);
}

QProcess *InstanceTest::start()
{
    auto *p = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JXC_HOME"), m_dir.path() + QStringLiteral("/home"));
    env.insert(QStringLiteral("JXC_DB_PASSWORD"), QString::fromLatin1(test::kTestPassword));
    env.insert(QStringLiteral("TMPDIR"), m_dir.path() + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path() + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(JXC_PROGRAM_PATH), {});
    m_started << p;
    return p;
}

void InstanceTest::secondCopyEndsAtOnce()
{
    // The process that holds the lock: the pid its lock file names.
    const auto holder = [this] {
        QFile lock(lockFile());
        return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed().toLongLong() : 0;
    };
    QProcess *first = start();
    QVERIFY(first->waitForStarted());
    test::waitFor([&] { return holder() == first->processId(); });
    QCOMPARE(first->state(), QProcess::Running);

    // It ends by itself (a copy that got as far as its window would wait for the user),
    // without a word, and leaves the first running.
    QProcess *second = start();
    QVERIFY(second->waitForFinished(-1));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(second->readAllStandardError(), QByteArray()); // no message
    QCOMPARE(second->readAllStandardOutput(), QByteArray());
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(holder(), first->processId());

    // A copy that crashes leaves its lock file behind; the next start takes it over.
    first->kill();
    QVERIFY(first->waitForFinished(-1));
    QVERIFY(QFileInfo::exists(lockFile()));
    QProcess *third = start();
    QVERIFY(third->waitForStarted());
    test::waitFor([&] { return holder() == third->processId() || third->state() == QProcess::NotRunning; });
    QCOMPARE(third->state(), QProcess::Running);
    QCOMPARE(holder(), third->processId());

    // And with it running, a further copy still ends by itself.
    QProcess *fourth = start();
    QVERIFY(fourth->waitForFinished(-1));
    QCOMPARE(fourth->exitCode(), 0);
    QCOMPARE(third->state(), QProcess::Running);

    for (QProcess *p : m_started) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(-1);
        }
    }
}

QTEST_MAIN(InstanceTest)
#include "instance_test.moc"
