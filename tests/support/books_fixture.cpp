#include "support/books_fixture.h"

#include "db/schema.h"

#include <QDir>
#include <QFile>

namespace jxc::test {

void createBooks(const AppSettings &s)
{
    QDir().mkpath(s.dataFolder());
    TF_DataModule dm(s, false);
    dm.ADOConn.open(s.dataFolder() + QStringLiteral("/jxc.mdb"), s.databasePassword, Database::OpenMode::Create);
    schema::initAccountSet();
    dm.ADOConnZT.open(s.dataFolder() + QStringLiteral("/codeinfo.dll"), s.databasePassword, Database::OpenMode::Create);
    schema::createRegistry(dm.ADOConnZT);
}

namespace {
// One set made per test program; each test gets a byte copy of it.
const QString &templateFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        AppSettings s;
        s.programFolder = dir.path();
        s.databasePassword = QString::fromLatin1(kTestPassword);
        createBooks(s);
        made = true;
    }
    static const QString path = dir.path();
    return path;
}
} // namespace

void BooksFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_settings.programFolder = m_dir.path();
    m_settings.databasePassword = QString::fromLatin1(kTestPassword);
    QDir().mkpath(m_settings.dataFolder());
    const QString from = templateFolder() + QStringLiteral("/data/");
    for (const char *f : {"jxc.mdb", "codeinfo.dll"})
        ASSERT_TRUE(QFile::copy(from + QLatin1String(f), m_settings.dataFolder() + u'/' + QLatin1String(f)));
    m_dm = std::make_unique<TF_DataModule>(m_settings, true);
}

void BooksFixture::TearDown()
{
    m_dm.reset();
}

QString BooksFixture::rowsText(const QString &sql)
{
    Recordset rs = F_DataModule->ADOConn.query(sql);
    QStringList rows;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rs.fieldCount(); ++c)
            cells << rs.cellText(r, c);
        rows << cells.join(u'|');
    }
    return rows.join(u'\n');
}

} // namespace jxc::test
