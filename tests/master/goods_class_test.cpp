#include "master_fixture.h"

#include "master/goods_class.h"

using namespace jxc;

namespace {

class ClassTree : public test::MasterFixture
{
protected:
    static void putGoods(const QString &sn, int cid, const QString &classSn)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_cid,gc_sn,g_jy) values (?,'x',?,?,0)"), {sn, cid, classSn});
    }
    static int made(const MasterResult &r)
    {
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return r.value.toInt();
    }
    static QString codeOf(int cid) { return value(QStringLiteral("select gc_sn from jxc_goodsclass where gc_cid=?"), {cid}); }
    static int parentOf(int cid)
    {
        return value(QStringLiteral("select gc_pid from jxc_goodsclass where gc_cid=?"), {cid}).toInt();
    }
    // Goods codes a class filter selects, in code order.
    static QString filtered(int cid)
    {
        const ClassFilter f = goodsOfClassFilter(cid);
        Recordset rs = F_DataModule->ADOConn.query(
            QStringLiteral("select g_sn from jxc_goods where g_sn<>'00000000' and ") + f.where() + QStringLiteral(" order by g_sn"),
            f.params());
        QStringList out;
        for (rs.first(); !rs.eof(); rs.next())
            out << rs.text(QStringLiteral("g_sn"));
        return out.join(u',');
    }
};

TEST_F(ClassTree, GoodsCodesFollowTheClassId)
{
    const struct {
        const char *classId;
        const char *expected;
    } firsts[] = {
        {"3", "30000001"},   {"7", "70000001"},   {"12", "12000001"}, {"123", "12300001"},
        {"2147", "21470001"}, {"2148", "21480001"}, // the product no longer fits 32 bits: still exact
        {"12345", "12345001"}, {"abc", ""},       {"0", ""},
    };
    for (const auto &c : firsts)
        EXPECT_EQ(newGoodsCode(QLatin1String(c.classId)), QLatin1String(c.expected)) << c.classId;

    putGoods(QStringLiteral("70000001"), 7, QStringLiteral("1000"));
    EXPECT_EQ(newGoodsCode(QStringLiteral("7")), QStringLiteral("70000002"));
    // Class ids 1 and 10..19 share one sequence.
    putGoods(QStringLiteral("12000001"), 12, QStringLiteral("1000"));
    EXPECT_EQ(newGoodsCode(QStringLiteral("1")), QStringLiteral("12000002"));
    EXPECT_EQ(newGoodsCode(QStringLiteral("12")), QStringLiteral("12000002"));
    // Codes of another length do not count.
    putGoods(QStringLiteral("799"), 7, QStringLiteral("1000"));
    EXPECT_EQ(newGoodsCode(QStringLiteral("7")), QStringLiteral("70000002"));
}

TEST_F(ClassTree, GoodsCodeProposalIsNeverTaken)
{
    // A non-numeric largest code falls back to the first code, which is taken here.
    putGoods(QStringLiteral("70000001"), 7, QStringLiteral("1000"));
    putGoods(QStringLiteral("7000000A"), 7, QStringLiteral("1000"));
    EXPECT_EQ(newGoodsCode(QStringLiteral("7")), QStringLiteral("70000002"));
    // Class 3 and class 3000 start at the same code.
    putGoods(QStringLiteral("30000001"), 3, QStringLiteral("1000"));
    EXPECT_EQ(newGoodsCode(QStringLiteral("3000")), QStringLiteral("30000002"));
}

TEST_F(ClassTree, ClassCodesGrowByLevel)
{
    const int a = made(createClass(kRootClassId));
    const int a1 = made(createClass(a));
    const int a2 = made(createClass(a));
    const int b = made(createClass(kRootClassId));
    const int a11 = made(createClass(a1));
    // Class ids are one more than the largest, the root being 1.
    EXPECT_EQ(QList<int>({a, a1, a2, b, a11}), QList<int>({2, 3, 4, 5, 6}));
    EXPECT_EQ(codeOf(a), QStringLiteral("1000"));
    EXPECT_EQ(codeOf(a1), QStringLiteral("1000100"));
    EXPECT_EQ(codeOf(a2), QStringLiteral("1000101"));
    EXPECT_EQ(codeOf(b), QStringLiteral("1001"));
    EXPECT_EQ(codeOf(a11), QStringLiteral("1000100100"));
    EXPECT_EQ(rowsText(QStringLiteral("select gc_name,gc_jm,gc_pid from jxc_goodsclass where gc_cid=4")),
              QStringLiteral("新类别|XLB|2"));
    // The list of classes the documents use follows at once.
    EXPECT_EQ(F_DataModule->query(QStringLiteral("ADOQueryGoodsClass2")).rs().recordCount(), 5);
    EXPECT_EQ(classLevel(kRootClassId), 0);
    EXPECT_EQ(classLevel(a11), 3);
    EXPECT_EQ(firstClassId(), a);
}

TEST_F(ClassTree, MovedClassKeepsItsCodeAndCodesStayUnique)
{
    const int a = made(createClass(kRootClassId));
    const int b = made(createClass(kRootClassId));
    const int b1 = made(createClass(b)); // 1001100
    ASSERT_TRUE(dropClass(b1, a).ok);
    EXPECT_EQ(codeOf(b1), QStringLiteral("1001100"));
    EXPECT_EQ(codeOf(made(createClass(a))), QStringLiteral("1000100"));
    EXPECT_EQ(codeOf(made(createClass(b))), QStringLiteral("1001101"));
}

TEST_F(ClassTree, FullLevelsRefuseAFurtherClass)
{
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_pid,gc_cid,gc_sn) values ('满',1,2,'9999')"));
    const int before = count(QStringLiteral("jxc_goodsclass"));
    MasterResult r = createClass(kRootClassId);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("一级类别的编号已用完（1000～9999），不能再创建类别！"));
    EXPECT_EQ(count(QStringLiteral("jxc_goodsclass")), before);

    execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_pid,gc_cid,gc_sn) values ('末',2,3,'9999999')"));
    r = createClass(2);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("该类别下级类别的编号已用完（100～999），不能再创建类别！"));
    EXPECT_EQ(count(QStringLiteral("jxc_goodsclass")), before + 1);
    // One level further down there is room again.
    EXPECT_EQ(codeOf(made(createClass(3))), QStringLiteral("9999999100"));
}

TEST_F(ClassTree, RenameSetsNameAndShortCode)
{
    const int a = made(createClass(kRootClassId));
    EXPECT_TRUE(renameClass(a, QStringLiteral(" 电子产品 ")).ok);
    EXPECT_EQ(rowsText(QStringLiteral("select gc_name,gc_jm from jxc_goodsclass where gc_cid=2")), QStringLiteral("电子产品|DZCP"));
    EXPECT_EQ(renameClass(a, QStringLiteral("  ")).message, QStringLiteral("类别名称必须填写！"));
    EXPECT_FALSE(renameClass(kRootClassId, QStringLiteral("x")).ok);
    EXPECT_EQ(value(QStringLiteral("select gc_name from jxc_goodsclass where gc_cid=1")), QStringLiteral("所有类别"));
}

TEST_F(ClassTree, DeleteTestsEveryClassBelow)
{
    const int a = made(createClass(kRootClassId));
    const int a1 = made(createClass(a));
    const int b = made(createClass(kRootClassId));
    const int b1 = made(createClass(b));

    // Goods in a sub-class block the parent.
    putGoods(QStringLiteral("30000001"), a1, codeOf(a1));
    MasterResult r = checkDeleteClass(a);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("该类别下有商品信息，不能删除！"));
    EXPECT_FALSE(deleteClass(a).ok);
    EXPECT_EQ(count(QStringLiteral("jxc_goodsclass")), 5);

    // A class moved below keeps its code of the other branch: it is tested too.
    putGoods(QStringLiteral("50000001"), b1, codeOf(b1));
    ASSERT_TRUE(dropClass(b1, a).ok);
    execSql(QStringLiteral("delete from jxc_goods where g_sn='30000001'"));
    EXPECT_FALSE(checkDeleteClass(a).ok);
    EXPECT_TRUE(checkDeleteClass(a1).ok);
    // The old branch holds none of them any more, whatever their code begins with: deleting
    // it would leave b1 and its goods in place below a.
    EXPECT_TRUE(checkDeleteClass(b).ok);

    // Without goods below: the question, then the whole branch goes.
    execSql(QStringLiteral("delete from jxc_goods where g_sn='50000001'"));
    r = checkDeleteClass(a);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.question, QStringLiteral("您确定要删除当前类别吗?"));
    EXPECT_TRUE(deleteClass(a).ok);
    EXPECT_EQ(rowsText(QStringLiteral("select gc_cid from jxc_goodsclass order by id")), QStringLiteral("1\n4"));
    EXPECT_EQ(F_DataModule->query(QStringLiteral("ADOQueryGoodsClass2")).rs().recordCount(), 1);

    EXPECT_FALSE(checkDeleteClass(kRootClassId).ok);
}

TEST_F(ClassTree, MovesUpDownAndDrops)
{
    const int a = made(createClass(kRootClassId));
    const int b = made(createClass(kRootClassId));
    const int c = made(createClass(kRootClassId));
    const int a1 = made(createClass(a));
    const int a11 = made(createClass(a1));

    // Up: to the grandparent; a class directly under the root stays.
    EXPECT_EQ(moveClassUp(a11).value, QString::number(a));
    EXPECT_EQ(parentOf(a11), a);
    EXPECT_EQ(moveClassUp(a).value, QString());
    EXPECT_EQ(parentOf(a), kRootClassId);

    // Down: under the next sibling, or the previous one for the last; alone: nothing.
    EXPECT_EQ(moveClassDown(b).value, QString::number(c));
    EXPECT_EQ(parentOf(b), c);
    EXPECT_EQ(moveClassDown(a11).value, QString::number(a1)); // a11 is the last child of a
    EXPECT_EQ(parentOf(a11), a1);
    EXPECT_EQ(moveClassDown(a11).value, QString());

    // Drops: only onto a node nearer the root; never the root itself, never below itself.
    const struct {
        int dragged, target;
        bool ok;
    } drops[] = {
        {a11, kRootClassId, true}, {a11, a, true}, {a1, a11, false}, {a, c, false},
        {kRootClassId, a, false},  {b, a, true},   {a, 999, false},
    };
    for (const auto &d : drops)
        EXPECT_EQ(canDropClass(d.dragged, d.target), d.ok) << d.dragged << "->" << d.target;
    EXPECT_TRUE(dropClass(a11, kRootClassId).ok);
    EXPECT_EQ(parentOf(a11), kRootClassId);
    EXPECT_FALSE(dropClass(a, c).ok);
    EXPECT_EQ(parentOf(a), kRootClassId);
    EXPECT_EQ(codeOf(a11), QStringLiteral("1000100100"));
}

TEST_F(ClassTree, MenuOfTheRootOnlyCreates)
{
    const int a = made(createClass(kRootClassId));
    const ClassMenu root = classMenu(kRootClassId);
    EXPECT_TRUE(root.create);
    EXPECT_FALSE(root.rename || root.remove || root.moveUp || root.moveDown || root.drag);
    const ClassMenu other = classMenu(a);
    EXPECT_TRUE(other.create && other.rename && other.remove && other.moveUp && other.moveDown && other.drag);
}

TEST_F(ClassTree, ClassClickShowsTheGoodsOfTheClassAndTheClassesBelowIt)
{
    const int a = made(createClass(kRootClassId));   // 1000
    const int b = made(createClass(kRootClassId));   // 1001
    const int a1 = made(createClass(a));             // 1000100
    const int a11 = made(createClass(a1));           // 1000100100: contains "1001" inside
    const int b1 = made(createClass(b));             // 1001100
    putGoods(QStringLiteral("20000001"), a, codeOf(a));
    putGoods(QStringLiteral("30000001"), b, codeOf(b));
    putGoods(QStringLiteral("40000001"), a1, codeOf(a1));
    putGoods(QStringLiteral("50000001"), a11, codeOf(a11));
    putGoods(QStringLiteral("60000001"), b1, codeOf(b1));

    EXPECT_EQ(filtered(a), QStringLiteral("20000001,40000001,50000001"));
    EXPECT_EQ(filtered(b), QStringLiteral("30000001,60000001")); // not the goods of 1000100100
    EXPECT_EQ(filtered(a11), QStringLiteral("50000001"));
    EXPECT_EQ(filtered(kRootClassId), QStringLiteral("20000001,30000001,40000001,50000001,60000001"));
    EXPECT_EQ(filtered(999), QString());

    // A class moved below brings its goods along, and its old parent no longer shows them
    // although their code begins with the parent's.
    ASSERT_TRUE(dropClass(b1, a).ok);
    EXPECT_EQ(filtered(a), QStringLiteral("20000001,40000001,50000001,60000001"));
    EXPECT_EQ(filtered(b), QStringLiteral("30000001"));
    EXPECT_EQ(filtered(b1), QStringLiteral("60000001"));

    const ClassFilter f = goodsOfClassFilter(b);
    EXPECT_TRUE(f.matches(QStringLiteral("1001")));
    EXPECT_FALSE(f.matches(QStringLiteral("1001100")));
    EXPECT_FALSE(f.matches(QStringLiteral("1000100100")));
    EXPECT_TRUE(goodsOfClassFilter(a).matches(QStringLiteral("1001100")));
    EXPECT_TRUE(goodsOfClassFilter(kRootClassId).matches(QString()));
}

TEST_F(ClassTree, SearchByShortCodeOrNamePrefix)
{
    const int a = made(createClass(kRootClassId));
    const int b = made(createClass(kRootClassId));
    renameClass(a, QStringLiteral("五金工具"));
    renameClass(b, QStringLiteral("电子元件"));
    EXPECT_EQ(searchClass(QStringLiteral("DZ"))->cid, b);
    EXPECT_EQ(searchClass(QStringLiteral("dz"))->cid, b);
    EXPECT_EQ(searchClass(QStringLiteral("五金"))->cid, a);
    EXPECT_FALSE(searchClass(QStringLiteral("所有")).has_value()); // the root is never found
    EXPECT_FALSE(searchClass(QStringLiteral("金")).has_value());
}

} // namespace
