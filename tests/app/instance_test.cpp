// The built program on one machine: a second copy ends at once; a crashed copy's lock
// does not keep the next one from starting.
#include "support/books_fixture.h"

#include <QDir>
#include <QElapsedTimer>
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
    QProcess *first = start();
    QVERIFY(first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lockFile()), 10000);
    QTest::qWait(300);
    QCOMPARE(first->state(), QProcess::Running);

    QElapsedTimer clock;
    clock.start();
    QProcess *second = start();
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(second->readAllStandardError(), QByteArray()); // no message
    QCOMPARE(second->readAllStandardOutput(), QByteArray());
    QCOMPARE(first->state(), QProcess::Running);

    // A copy that crashes leaves its lock file behind; the next start takes it over.
    first->kill();
    QVERIFY(first->waitForFinished(5000));
    QVERIFY(QFileInfo::exists(lockFile()));
    QProcess *third = start();
    QVERIFY(third->waitForStarted());
    QTest::qWait(2000);
    QCOMPARE(third->state(), QProcess::Running);
    QFile lock(lockFile());
    QVERIFY(lock.open(QIODevice::ReadOnly));
    QCOMPARE(lock.readLine().trimmed().toLongLong(), third->processId());

    // And with it running, a further copy still ends at once.
    QProcess *fourth = start();
    QVERIFY(fourth->waitForFinished(10000));
    QCOMPARE(fourth->exitCode(), 0);
    QCOMPARE(third->state(), QProcess::Running);

    for (QProcess *p : m_started) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

QTEST_MAIN(InstanceTest)
#include "instance_test.moc"
