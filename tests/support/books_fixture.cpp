/*
 * Builds throwaway books for the logic tests, either as files in a temporary program folder or as
 * databases on a PostgreSQL server chosen by environment variables. One template pair of sets is
 * made per test program on first use, and each BooksFixture copies both into its own folder or
 * prefix. It then writes a jxc.ini so a command line run from the test finds the same books, and
 * opens a data module on them. On a server, TearDown and an exit handler drop the prefix's
 * databases, and the text helpers turn query results into strings for comparison.
 */
#include "support/books_fixture.h"

#include "db/pg_connection.h"
#include "support/cli_run.h"
#include "db/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace jxc::test {

namespace {
// The two sets each fixture copies from the template: the account set and the registry that
// createBooks makes.
const char *const kSets[] = {"jxc.mdb", "codeinfo.dll"};
}

bool testOnServer()
{
    return qEnvironmentVariable("JXC_TEST_ENGINE") == QLatin1String("postgresql");
}

void useTestEngine(AppSettings &s, const QString &prefix)
{
    if (!testOnServer())
        return;
    if (qEnvironmentVariable("JXC_TEST_PGHOST").isEmpty()) {
        // Asked for a server but given none: a configuration fault, not a pass.
        fprintf(stderr, "JXC_TEST_ENGINE=postgresql needs JXC_TEST_PGHOST (scripts/pg_cluster.sh start)\n");
        std::abort();
    }
    s.onServer = true;
    s.server.host = qEnvironmentVariable("JXC_TEST_PGHOST");
    // An unset, non-numeric or zero JXC_TEST_PGPORT reads as 0, so the port falls back to 5432.
    s.server.port = qEnvironmentVariableIntValue("JXC_TEST_PGPORT") ? qEnvironmentVariableIntValue("JXC_TEST_PGPORT") : 5432;
    s.server.user = qEnvironmentVariable("JXC_TEST_PGUSER");
    // The server password is the set's password, so databasePassword must be filled in before this
    // call, as templateSets and SetUp both do.
    s.server.password = s.databasePassword;
    s.server.sslmode = QStringLiteral("disable");
    s.server.prefix = prefix;
}

QString uniquePrefix()
{
    static std::atomic<int> n{0};
    // Process id plus a per-process counter: the third call in process 4242 gives "t4242_3_". The
    // counter is atomic, so calls from several threads still get distinct values.
    return QStringLiteral("t%1_%2_").arg(::getpid()).arg(++n);
}

void dropBooks(const AppSettings &s)
{
    // Without a prefix "every database of the prefix" would be the whole cluster.
    if (!s.onServer || s.server.prefix.isEmpty())
        return;
    // Every database of the prefix: sets a test added go too.
    for (const QString &name : PgConnection::databases(s.server))
        PgConnection::drop(s.server, name);
}

QString setPlace(const AppSettings &s, const QString &fileName)
{
    return s.onServer ? s.server.databaseName(fileName) : s.dataFolder() + u'/' + fileName;
}

bool placeExists(const AppSettings &s, const QString &place)
{
    return s.onServer ? PgConnection::exists(s.server, place) : QFileInfo::exists(place);
}

bool setExists(const AppSettings &s, const QString &fileName)
{
    return placeExists(s, setPlace(s, fileName));
}

QStringList storedSets(const AppSettings &s)
{
    QStringList out;
    if (s.onServer) {
        for (const QString &name : PgConnection::databases(s.server))
            out << name.mid(s.server.prefix.size());
        return out;
    }
    // Only plain files, in name order; the engine's side files are left out so each set appears
    // once.
    for (const QString &name : QDir(s.dataFolder()).entryList(QDir::Files, QDir::Name))
        if (!name.endsWith(u"-wal") && !name.endsWith(u"-shm") && !name.endsWith(u"-journal"))
            out << name;
    return out;
}

bool copySet(const AppSettings &from, const QString &fromFile, const AppSettings &to, const QString &toFile)
{
    // QFile::copy does not overwrite, so copying onto an existing file gives false.
    if (!to.onServer)
        return QFile::copy(setPlace(from, fromFile), setPlace(to, toFile));
    PgConnection::copy(to.server, setPlace(from, fromFile), setPlace(to, toFile));
    return true;
}

void createBooks(const AppSettings &s)
{
    QDir().mkpath(s.dataFolder());
    TF_DataModule dm(s, false);
    // The account set is opened in create mode and given its schema before the registry set is
    // opened and given its own.
    dm.openSet(dm.ADOConn, QStringLiteral("jxc.mdb"), Database::OpenMode::Create);
    schema::initAccountSet();
    dm.openSet(dm.ADOConnZT, QStringLiteral("codeinfo.dll"), Database::OpenMode::Create);
    schema::createRegistry(dm.ADOConnZT);
}

namespace {
// One set made per test program; each test gets a copy of it (of the files, or of the
// databases on the server).
const AppSettings &templateSets()
{
    static QTemporaryDir dir;
    static AppSettings s;
    static bool made = false;
    // The made flag makes the template once per program; the static folder and settings live until
    // the program ends.
    if (!made) {
        s.programFolder = dir.path();
        s.databasePassword = QString::fromLatin1(kTestPassword);
        useTestEngine(s, uniquePrefix());
        if (s.onServer) {
            // Leftover databases of the same prefix are dropped before creating, and the atexit
            // handler drops the template's databases when the program exits.
            dropBooks(s);
            std::atexit([] { dropBooks(s); });
        }
        createBooks(s);
        made = true;
    }
    return s;
}
} // namespace

void BooksFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_settings.programFolder = m_dir.path();
    m_settings.databasePassword = QString::fromLatin1(kTestPassword);
    QDir().mkpath(m_settings.dataFolder());
    // The template is fetched before this fixture's prefix is drawn, so on the first call the
    // template takes the lower counter value and the two never share a prefix.
    const AppSettings &from = templateSets();
    useTestEngine(m_settings, uniquePrefix());
    // ASSERT_TRUE returns from SetUp at the first failed copy, leaving m_dm unset.
    for (const char *f : kSets)
        ASSERT_TRUE(copySet(from, QLatin1String(f), m_settings, QLatin1String(f)));
    // The command line started from a test finds the same books.
    writeEngineIni(m_settings.programFolder, m_settings);
    // The data module is opened only after both sets are in place.
    m_dm = std::make_unique<TF_DataModule>(m_settings, true);
}

void BooksFixture::addSet(const QString &fileName)
{
    // The new set is a copy of the template's account set, not of the fixture's current one, so
    // changes a test made do not carry over.
    ASSERT_TRUE(copySet(templateSets(), QStringLiteral("jxc.mdb"), m_settings, fileName));
}

void BooksFixture::TearDown()
{
    // The data module is closed first so its connections do not hold the databases being dropped.
    m_dm.reset();
    dropBooks(m_settings);
}

QString BooksFixture::rowsText(const QString &sql)
{
    // Runs on the account set of the global data module.
    return rowsText(F_DataModule->ADOConn, sql);
}

QString BooksFixture::rowsText(Database &db, const QString &sql)
{
    Recordset rs = db.query(sql);
    QStringList rows;
    // An empty result gives an empty string.
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rs.fieldCount(); ++c)
            cells << rs.cellText(r, c);
        rows << cells.join(u'|');
    }
    return rows.join(u'\n');
}

QString BooksFixture::fieldsText(const Recordset &rs, const QStringList &fields)
{
    QStringList rows;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList cells;
        for (const QString &f : fields)
            cells << rs.cellText(r, rs.fieldIndex(f));
        rows << cells.join(u'|');
    }
    return rows.join(u'\n');
}

} // namespace jxc::test
