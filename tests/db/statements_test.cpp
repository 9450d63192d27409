// Every statement the system runs translates and runs on a fresh account set, on the engine
// the fixture names (the _pg run: PostgreSQL).
#include "support/books_fixture.h"
#include "support/jet_statements.h"

#include <QRegularExpression>

using namespace jxc;

namespace {

class Statements : public test::BooksFixture
{
};

TEST_F(Statements, AllTranslateAndRun)
{
    const std::vector<test::JetStatement> all = test::loadJetStatements();
    ASSERT_GT(all.size(), 300u);
    openZtConn();
    Database &books = F_DataModule->ADOConn;
    Database &registry = F_DataModule->ADOConnZT;
    books.begin();
    registry.begin();
    // Each statement in its own savepoint: one refused statement ends a server's transaction,
    // and the ones after it must still run (on what the earlier ones made) to be listed.
    QStringList failed;
    for (size_t i = 0; i < all.size(); ++i) {
        const test::JetStatement &s = all[i];
        Database &db = s.registry ? registry : books;
        try {
            Transaction t(db);
            const QString head = s.sql.section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toLower();
            if (head == u"select" || head.startsWith(u'('))
                db.query(s.sql);
            else
                db.execute(s.sql);
            t.commit();
        } catch (const SqlError &e) {
            failed << QStringLiteral("#%1 %2: %3").arg(i + 1).arg(s.label, QString::fromUtf8(e.what()));
        }
    }
    registry.rollback();
    books.rollback();
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " of " << all.size() << " failed:\n"
                                  << failed.join(u'\n').toStdString();
}

TEST_F(Statements, SharedQueriesOpenAsStored)
{
    // Stored statements naming tables outside the schema are always replaced before use.
    openZtConn();
    for (const QString &name : F_DataModule->queryNames()) {
        Query &q = F_DataModule->query(name);
        if (q.sql().contains(QRegularExpression(QStringLiteral("jxc_(kcsp|dhzp|user|ckxx)\\b"))) || name == u"Q_Excel"
            || name == u"Q_GoodsHZ")
            continue;
        SCOPED_TRACE(name.toStdString());
        try {
            q.open();
            q.close();
        } catch (const SqlError &e) {
            ADD_FAILURE() << e.what();
        }
    }
}

} // namespace
