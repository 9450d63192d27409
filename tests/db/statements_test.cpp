// Every statement the system runs translates and runs on a fresh account set.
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
    for (const test::JetStatement &s : all) {
        SCOPED_TRACE(s.label.toStdString());
        Database &db = s.registry ? registry : books;
        try {
            const QString head = s.sql.section(QRegularExpression(QStringLiteral("\\s")), 0, 0).toLower();
            if (head == u"select" || head.startsWith(u'('))
                db.query(s.sql);
            else
                db.execute(s.sql);
        } catch (const SqlError &e) {
            ADD_FAILURE() << e.what();
        }
    }
    registry.rollback();
    books.rollback();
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
