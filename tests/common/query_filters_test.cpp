// The shared filters of the queries: a class choice by the tree (also after a class moved),
// a key matched as typed, the order of a date range.
#include "common/query_filters.h"

#include "support/books_fixture.h"

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace jxc;

namespace {

// Classes (code, cid, parent) and one goods in each:
//   1000 A (2, root)   -> 1000100 A1 (3, A)
//   1001 B (4, root)   -> 1001100 B1 (5, B), moved below A1 by the test
//   1002 C (6, root)
// Goods 20000001 in A, 20000002 in A1, 20000003 in B, 20000004 in B1, 20000005 in C.
class QueryFilters : public test::BooksFixture
{
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        const struct {
            const char *sn, *name;
            int cid, pid;
        } classes[] = {{"1000", "A", 2, 1}, {"1000100", "A1", 3, 2}, {"1001", "B", 4, 1}, {"1001100", "B1", 5, 4}, {"1002", "C", 6, 1}};
        for (const auto &c : classes)
            execSql(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_cid,gc_pid) values (?,?,'',?,?)"),
                    {QLatin1String(c.sn), QLatin1String(c.name), c.cid, c.pid});
        const struct {
            const char *sn, *name, *model, *cls;
        } goods[] = {{"20000001", "ST4.2_25", "", "1000"},  {"20000002", "50%棉", "", "1000100"}, {"20000003", "AB", "", "1001"},
                     {"20000004", "aXb", "", "1001100"},    {"20000005", "板", "m4", "1002"}};
        for (const auto &g : goods)
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,gg_name,gc_sn,g_jy) values (?,?,'',?,?,0)"),
                    {QLatin1String(g.sn), QString::fromUtf8(g.name), QLatin1String(g.model), QLatin1String(g.cls)});
    }

    static QString goodsWhere(const SqlCondition &c)
    {
        Recordset rs = books().query(
            QStringLiteral("select g_sn from jxc_goods where g_sn<>'00000000' and ") + c.sql + QStringLiteral(" order by g_sn"),
            c.params);
        QStringList out;
        for (rs.first(); !rs.eof(); rs.next())
            out << rs.text(QStringLiteral("g_sn")).right(1);
        return out.join(u',');
    }
    static Database &books() { return F_DataModule->ADOConn; }
};

TEST_F(QueryFilters, ClassChoiceFollowsTheTreeAfterAMove)
{
    execSql(QStringLiteral("update jxc_goodsclass set gc_pid=3 where gc_cid=5")); // B1 below A1
    const struct {
        const char *code;
        const char *goods; // last digits of the goods codes
    } cases[] = {
        {"1000", "1,2,4"},  // A takes A1 and, through it, B1 with its foreign code
        {"1000100", "2,4"},
        {"1001", "3"},      // B no longer holds B1, whose code still begins with B's
        {"1001100", "4"},
        {"1002", "5"},
        {"", "1,2,3,4,5"},  // no class chosen
        {"9999", ""},       // no such class
    };
    for (const auto &c : cases)
        EXPECT_EQ(goodsWhere(classScopeOfCode(books(), QLatin1String(c.code)).on(QStringLiteral("gc_sn"))),
                  QLatin1String(c.goods))
            << c.code;
    EXPECT_EQ(goodsWhere(classScopeOfId(books(), 1).on(QStringLiteral("gc_sn"))), QStringLiteral("1,2,3,4,5")); // the root
    EXPECT_EQ(goodsWhere(classScopeOfId(books(), 3).on(QStringLiteral("gc_sn"))), QStringLiteral("2,4"));
    EXPECT_EQ(goodsWhere(classScopeOfId(books(), 77).on(QStringLiteral("gc_sn"))), QString());

    // A's classes are ids 2, 3 and 5: two runs, "between 2 and 3" and "=5".
    const ClassScope a = classScopeOfCode(books(), QStringLiteral("1000"));
    EXPECT_EQ(a.on(QStringLiteral("gc_sn")).params, (QVariantList{2, 3, 5}));
    EXPECT_TRUE(a.contains(QStringLiteral("1001100")));
    EXPECT_FALSE(a.contains(QStringLiteral("1001")));
    EXPECT_FALSE(classScopeOfCode(books(), QStringLiteral("1001")).contains(QStringLiteral("1001100")));
    EXPECT_TRUE(classScopeOfId(books(), 1).contains(QString()));

    // The top-level class of each class is the one it hangs below now.
    const QHash<QString, QString> top = topClassOfCodes(books());
    EXPECT_EQ(top.value(QStringLiteral("1001100")), QStringLiteral("1000"));
    EXPECT_EQ(top.value(QStringLiteral("1000100")), QStringLiteral("1000"));
    EXPECT_EQ(top.value(QStringLiteral("1001")), QStringLiteral("1001"));
    EXPECT_EQ(top.value(QStringLiteral("1002")), QStringLiteral("1002"));
}

TEST_F(QueryFilters, KeysMatchAsTyped)
{
    const QStringList columns{QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("gg_name")};
    const struct {
        const char *key;
        const char *goods;
    } cases[] = {
        {"_", "1"},           // an underscore, not any one character
        {"%", "2"},           // a per cent sign, not anything
        {"4.2_2", "1"},
        {"a_b", ""},          // like would take "aXb"
        {"ab", "3"},          // case is ignored as like ignores it
        {"M4", "5"},
        {"板", "5"},
        {"000000", "1,2,3,4,5"},
        {"'", ""},
        {"", "1,2,3,4,5"},    // no key: every goods
    };
    for (const auto &c : cases)
        EXPECT_EQ(goodsWhere(containsText(columns, QString::fromUtf8(c.key))), QLatin1String(c.goods)) << c.key;
}

TEST(DateRanges, AStartAfterTheEndIsRefused)
{
    const struct {
        const char *from, *to;
        bool refused;
    } cases[] = {
        {"2024-03-31", "2024-03-01", true}, {"2025-01-01", "2024-12-31", true}, {"2024-03-01", "2024-03-01", false},
        {"2024-03-01", "2024-03-31", false}, {"", "2024-03-01", false},         {"2024-03-01", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rangeRefusal(QLatin1String(c.from), QLatin1String(c.to)),
                  c.refused ? QStringLiteral("开始日期不能晚于结束日期！") : QString())
            << c.from << " " << c.to;
}

} // namespace
