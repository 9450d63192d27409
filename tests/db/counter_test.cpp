// A table's counter stays past every id, also when a statement writes ids itself: the rows
// added after it draw fresh ids instead of ones already held.
#include "support/books_fixture.h"

using namespace jxc;

namespace {

class Counter : public test::BooksFixture
{
protected:
    void addRows(int n)
    {
        for (int i = 0; i < n; ++i)
            execSql(QStringLiteral("insert into jxc_dw (dw_name) values (?)"), {QStringLiteral("单位%1").arg(++m_added)});
    }
    int m_added = 0;
    static QString ids() { return rowsText(QStringLiteral("select count(*),count(distinct id),max(id) from jxc_dw")); }
};

TEST_F(Counter, RowsAddedAfterIdsWrittenByHandDrawFreshIds)
{
    // The set's two units have ids 1 and 2.
    ASSERT_EQ(ids(), QStringLiteral("2|2|2"));
    struct Case {
        const char *what;
        const char *statement;
        const char *after; // rows, distinct ids, largest id once 150 rows more are added
    };
    const Case cases[] = {
        // ids 1, 2 move to 101, 102: the next 98 counters are free, the 99th is not
        {"an update moving ids up", "update jxc_dw set id=id+100", "152|152|252"},
        {"an insert naming its id", "insert into jxc_dw (id,dw_name) values (400,'箱')", "303|303|550"},
        {"an insert copying rows with their ids", "insert into jxc_dw select id+500,dw_sn,'盒' from jxc_dw where id=400", "454|454|1050"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        execSql(QString::fromUtf8(c.statement));
        EXPECT_NO_THROW(addRows(150));
        EXPECT_EQ(ids(), QString::fromLatin1(c.after));
    }
}

// Inside a transaction as outside.
TEST_F(Counter, MovesInsideATransactionToo)
{
    Transaction tx(F_DataModule->ADOConn);
    execSql(QStringLiteral("update jxc_dw set id=id+10"));
    addRows(20);
    tx.commit();
    EXPECT_EQ(ids(), QStringLiteral("22|22|32"));
}

} // namespace
