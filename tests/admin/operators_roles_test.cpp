// Operators and roles on a fresh account set: the refusals, the protected administrator and
// role, passwords through the login's hashing, copy and paste, the rights strings.
#include "support/admin_session.h"
#include "support/books_fixture.h"

#include "admin/operators.h"
#include "admin/roles.h"
#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "session/operator_auth.h"
#include "session/password.h"

namespace jxc::test {
namespace {

class OperatorsAndRoles : public BooksFixture
{
protected:
    // Base set first, then the administrator's sign-in, then the minimum hash strength, so every
    // password a test stores is hashed at that strength.
    void SetUp() override
    {
        BooksFixture::SetUp();
        signInAsAdmin(false);
        setHashStrength(HashStrength::Minimum);
    }
    // Fills the braced fields in the order name, role, password, confirmation, zreoje. A null pwd1
    // repeats pwd, so the two boxes match unless a case passes a second password. The default role
    // "100001" is the one the administrator row carries (see the expected text of operators()).
    static admin::OperatorInput input(const char *name, const char *pwd, const char *pwd1 = nullptr,
                                      const char *role = "100001", double zreoje = 0)
    {
        return {QString::fromUtf8(name), QString::fromUtf8(role), QString::fromUtf8(pwd),
                QString::fromUtf8(pwd1 ? pwd1 : pwd), zreoje};
    }
    // jxc_admin as text in id order, rows split by newlines and fields by '|'. Tests compare it
    // before and after a call to prove that nothing was written.
    static QString operators() { return rowsText(QStringLiteral("select a_sn,a_name,r_sn,a_zreoje from jxc_admin order by id")); }
    static QString storedPwd(const char *name)
    {
        return getSqlValue(QStringLiteral("select a_pwd from jxc_admin where a_name=?"), {QString::fromUtf8(name)});
    }
    // Makes a role whose only rights are 1-based positions in the cggl group, which has 11 rights.
    // For example, {9, 10} ticks indices 8 and 9 and leaves every other group unticked. A position
    // of 0 or above 11 would index outside ticks. Returns the new role's sn.
    static QString addRoleWith(const char *name, std::initializer_list<int> cggl)
    {
        QVector<bool> ticks(11, false);
        for (int p : cggl)
            ticks[p - 1] = true;
        return admin::addRole(QString::fromUtf8(name), admin::rightsFromTicks({{QStringLiteral("cggl"), ticks}})).value;
    }
};

// One row of a table test: a label printed on failure, the input, and the exact message expected
// back.
struct Refusal {
    const char *what;
    admin::OperatorInput in;
    const char *message;
};

// Every case must fail with its own message. "ADMIN" clashes with the existing "admin", so the
// duplicate check ignores case. A role sn with no row fails like an empty one.
TEST_F(OperatorsAndRoles, AddingRefusesWhatCannotBeAnOperator)
{
    const Refusal cases[] = {
        {"no name", input("   ", "pw"), "用户名称必须填写！"},
        {"passwords differ", input("张三", "pw1", "pw2"), "两次密码输入不一致！"},
        {"no password", input("张三", "  "), "用户密码必须填写！"},
        {"a control character", input("张三", "a\tb"), "用户密码中不能含有控制字符！"},
        {"the name exists (names compare without case)", input("ADMIN", "pw"), "用户名称不能重复！"},
        {"no such role", input("张三", "pw", nullptr, "999999"), "请选择所属角色！"},
        {"no role", input("张三", "pw", nullptr, ""), "请选择所属角色！"},
        {"a negative round-off", input("张三", "pw", nullptr, "100001", -1), "抹零金额不能为负数！"},
    };
    // The snapshot lets the final check prove that no refused input added or changed a row.
    const QString before = operators();
    for (const Refusal &c : cases) {
        const MasterResult r = admin::addOperator(c.in);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.what;
    }
    EXPECT_EQ(operators(), before);
}

// Every printable character may be part of a password: it is hashed from the trimmed text
// and the login takes it as typed.
TEST_F(OperatorsAndRoles, AnAddedOperatorLogsInWithPunctuationInThePassword)
{
    const QString role = addRoleWith("仓管", {1});
    // Name and passwords carry spaces that differ between the two boxes. They are equal once
    // trimmed, the name is stored trimmed, and the round-off is 5.5. Role and operator both come
    // out as 100002 because each table counts its own sns on from 100001.
    const MasterResult r = admin::addOperator(input(" 张三 ", " a-(b)+/c", "a-(b)+/c ", role.toUtf8().constData(), 5.5));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.value, QStringLiteral("100002"));
    EXPECT_EQ(operators(), QStringLiteral("100001|admin|100001|0\n100002|张三|100002|5.5"));
    const QString stored = storedPwd("张三");
    // The column holds an argon2id hash string, and the plain text's distinctive part must not
    // appear in it.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("a-(b)")));

    const auto login = findOperator(QStringLiteral("张三"), QStringLiteral("a-(b)+/c"));
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(login->roleSn, QStringLiteral("100002"));
    // A password that differs only by punctuation is refused, and so is an empty one.
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("张三"), QStringLiteral("a(b)c")));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("张三"), QString()));
}

TEST_F(OperatorsAndRoles, ChangingKeepsTheStoredPasswordUnlessOneIsTyped)
{
    ASSERT_TRUE(admin::addOperator(input("张三", "old-1")).ok);
    ASSERT_TRUE(admin::addOperator(input("李四", "pw")).ok);
    const QString stored = storedPwd("张三");

    // empty boxes: name, role and round-off change, the password stays
    const QString role = addRoleWith("会计", {9, 10});
    // Both password boxes are empty, so name, role and round-off change while the stored hash
    // stays identical (checked next).
    MasterResult r = admin::modifyOperator(QStringLiteral("100002"), input("张三丰", "", "", role.toUtf8().constData(), 2));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(storedPwd("张三丰"), stored);
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("张三丰"), QStringLiteral("old-1")));
    EXPECT_EQ(rowsText(QStringLiteral("select a_name,r_sn,a_zreoje from jxc_admin where a_sn='100002'")),
              QStringLiteral("张三丰|100002|2"));

    // Refused changes on the renamed operator. Each one must leave its hash untouched. "new"
    // against an empty confirmation counts as a typed password that does not match.
    const Refusal cases[] = {
        {"another's name", input("李四", ""), "用户名称不能重复！"},
        {"passwords differ", input("张三丰", "new", ""), "两次密码输入不一致！"},
        {"a control character", input("张三丰", "new\x01", "new\x01"), "用户密码中不能含有控制字符！"},
        {"no name", input("", ""), "用户名称必须填写！"},
    };
    for (const Refusal &c : cases) {
        r = admin::modifyOperator(QStringLiteral("100002"), c.in);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(storedPwd("张三丰"), stored) << c.what;
    }

    // its own name again and a new password
    ASSERT_TRUE(admin::modifyOperator(QStringLiteral("100002"), input("张三丰", "n/e+w", "n/e+w")).ok);
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("张三丰"), QStringLiteral("n/e+w")));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("张三丰"), QStringLiteral("old-1")));

    // the administrator is not changed here
    EXPECT_EQ(admin::modifyOperator(QStringLiteral("100001"), input("admin", "x")).message, QStringLiteral("系统管理员不能修改！"));
    EXPECT_EQ(storedPwd("admin"), QString());
}

// The lock screen and the password window look the signed-in operator up by name.
TEST_F(OperatorsAndRoles, RenamingTheSignedInOperatorFollowsInTheSession)
{
    // The session names the operator being renamed, so modifyOperator also updates
    // session().adminName. A later lookup by the new name then finds the row and its unchanged
    // password.
    ASSERT_TRUE(admin::addOperator(input("张三", "pw")).ok);
    session().adminName = QStringLiteral("张三");
    ASSERT_TRUE(admin::modifyOperator(QStringLiteral("100002"), input("张三丰", "")).ok);
    EXPECT_EQ(session().adminName, QStringLiteral("张三丰"));
    EXPECT_TRUE(checkOperatorPassword(session().adminName, QStringLiteral("pw")));
}

TEST_F(OperatorsAndRoles, DeletingRefusesOperatorsWithPurchasesOrSalesAndTheAdministrator)
{
    // These get sns 100002 to 100005 in order: 买手, 售货员, 退货员, 张三.
    for (const char *name : {"买手", "售货员", "退货员", "张三"})
        ASSERT_TRUE(admin::addOperator(input(name, "pw")).ok) << name;
    // Business is written under the operator's name: a purchase with status 0, a retail sale, a
    // return, and a purchase by admin.
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_status,a_name) values ('CJ250101010001','2025-01-01',0,'买手')"));
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,ls_xsrq,ls_status,a_name) values ('XS250101010001','2025-01-01',1,'售货员')"));
    execSql(QStringLiteral("insert into jxc_thd (gl_djh,th_thrq,th_status,a_name) values ('CT250101010001','2025-01-01',1,'退货员')"));
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_status,a_name) values ('CJ250101010002','2025-01-01',1,'admin')"));
    const QString before = operators();
    const struct {
        const char *sn;
        const char *message;
    } refusals[] = {
        {"100002", "该操作员已发生过业务，不能删除！"},
        {"100003", "该操作员已发生过业务，不能删除！"},
        {"100001", "该操作员已发生过业务，不能删除！"},
        {"100099", "该操作员已不存在！"},
    };
    // checkRemoveOperator gives the message, and removeOperator refuses on its own without it. The
    // administrator with a purchase gets the business message, so business is checked before the
    // administrator rule.
    for (const auto &c : refusals) {
        EXPECT_EQ(admin::checkRemoveOperator(QString::fromLatin1(c.sn)).message, QString::fromUtf8(c.message)) << c.sn;
        EXPECT_FALSE(admin::removeOperator(QString::fromLatin1(c.sn)).ok) << c.sn;
    }
    // With admin's purchase gone, the administrator rule is what refuses.
    execSql(QStringLiteral("delete from jxc_jhd where a_name='admin'"));
    EXPECT_EQ(admin::checkRemoveOperator(QStringLiteral("100001")).message, QStringLiteral("系统管理员不能删除！"));
    // signed in as 张三: without its row the lock screen could not be opened
    session().adminName = QStringLiteral("张三");
    // 100005 is 张三, now the signed-in name, and it has no business.
    EXPECT_EQ(admin::checkRemoveOperator(QStringLiteral("100005")).message, QStringLiteral("当前登录的操作员不能删除！"));
    EXPECT_EQ(operators(), before);

    // returns only are no business here: the question, then the row goes
    const MasterResult ask = admin::checkRemoveOperator(QStringLiteral("100004"));
    EXPECT_TRUE(ask.ok);
    EXPECT_EQ(ask.question, QStringLiteral("您确定要删除当前操作员吗！"));
    ASSERT_TRUE(admin::removeOperator(QStringLiteral("100004")).ok);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_admin where a_name='退货员'")), QStringLiteral("0"));
}

TEST_F(OperatorsAndRoles, PastingACopyOfTheAdministratorMakesAnOrdinaryOperator)
{
    // storeOperatorPassword is called directly because modifyOperator refuses the administrator.
    ASSERT_EQ(storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw.1")), NewPasswordFault::None);
    execSql(QStringLiteral("update jxc_admin set a_zreoje=3 where a_name='admin'"));
    const auto copied = admin::copyOperator(QStringLiteral("100001"));
    ASSERT_TRUE(copied.has_value());
    // Each paste takes the next sn and names the copy "复制 " + source name + new sn. Role,
    // round-off and the password hash come from the source.
    ASSERT_EQ(admin::pasteOperator(*copied).value, QStringLiteral("100002"));
    ASSERT_EQ(admin::pasteOperator(*copied).value, QStringLiteral("100003"));
    EXPECT_EQ(operators(), QStringLiteral("100001|admin|100001|3\n100002|复制 admin100002|100001|3\n100003|复制 admin100003|100001|3"));
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("复制 admin100002"), QStringLiteral("pw.1")));

    // The copy is not protected: it can be renamed while keeping the copied password, and it can
    // be removed. Copying a removed sn yields nothing.
    EXPECT_FALSE(admin::isProtectedOperator(QStringLiteral("复制 admin100002")));
    ASSERT_TRUE(admin::modifyOperator(QStringLiteral("100002"), input("王五", "")).ok);
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("王五"), QStringLiteral("pw.1")));
    ASSERT_TRUE(admin::removeOperator(QStringLiteral("100003")).ok);
    EXPECT_FALSE(admin::copyOperator(QStringLiteral("100003")).has_value());
}

// The grid's rows carry no password, and an operator whose role is gone is still listed.
TEST_F(OperatorsAndRoles, TheListHoldsNoPassword)
{
    ASSERT_TRUE(admin::addOperator(input("张三", "pw")).ok);
    // The role 100077 has no row, yet the operator must still appear, with an empty role name.
    execSql(QStringLiteral("update jxc_admin set r_sn='100077' where a_name='张三'"));
    const Recordset rs = F_DataModule->ADOConn.query(admin::operatorListSql());
    for (const FieldInfo &f : rs.fields())
        EXPECT_NE(f.name, QStringLiteral("a_pwd"));
    // Dropping "a.id," from the list SQL leaves the id column out of the text. If the SQL stops
    // beginning with that text, replace does nothing and the expected text no longer matches.
    EXPECT_EQ(rowsText(admin::operatorListSql().replace(QStringLiteral("select a.id,"), QStringLiteral("select "))),
              QStringLiteral("100001|admin|100001|0|系统管理员\n100002|张三|100077|0|"));
}

// Each group is reduced to column:caption:count:first…last. The counts 11, 11, 4, 7, 7 and 12
// match the lengths of the rights strings read back in the next test.
TEST_F(OperatorsAndRoles, RightsGroupsOfTheTree)
{
    QStringList shape;
    for (const admin::RightGroup &g : admin::rightGroups())
        shape << g.column + u':' + g.caption + u':' + QString::number(g.rights.size()) + u':' + g.rights.first() + u'…' + g.rights.last();
    EXPECT_EQ(shape.join(u'\n'), QStringLiteral("cggl:入库管理:11:采购入库录入…商品库存查询\n"
                                                 "xsgl:出库管理:11:商品销售录入…商品库存查询\n"
                                                 "kcgl:库存管理:4:库存盘点录入…库存报警\n"
                                                 "tjgl:统计报表:7:进销存明细表…商品库存查询\n"
                                                 "wlzk:往来帐款:7:应收登记…商品库存查询\n"
                                                 "qtcz:其它操作:12:商品管理…年终结算"));
}

TEST_F(OperatorsAndRoles, RolesKeepOnePositionPerRightAndTheBuiltInRoleStays)
{
    EXPECT_EQ(admin::addRole(QStringLiteral("  "), {}).message, QStringLiteral("角色名称必须填写！"));
    QMap<QString, QVector<bool>> ticks;
    // Only three ticks are given for cggl: the stored string is padded with '0' to the group's 11
    // positions, giving 10100000000. Groups absent from the map are stored as all zeros.
    ticks.insert(QStringLiteral("cggl"), {true, false, true});
    ticks.insert(QStringLiteral("qtcz"), QVector<bool>(12, true));
    const MasterResult made = admin::addRole(QStringLiteral(" 仓管 "), admin::rightsFromTicks(ticks));
    ASSERT_EQ(made.value, QStringLiteral("100002"));
    // A second role with the same name is accepted, with no rights, as 100003.
    ASSERT_TRUE(admin::addRole(QStringLiteral("仓管"), {}).ok) << "names need not be unique";
    EXPECT_EQ(rowsText(QStringLiteral("select r_sn,r_name,cggl,xsgl,kcgl,tjgl,wlzk,qtcz,rcgl from jxc_role where r_sn>'100001' order by id")),
              QStringLiteral("100002|仓管|10100000000|00000000000|0000|0000000|0000000|111111111111|\n"
                             "100003|仓管|00000000000|00000000000|0000|0000000|0000000|000000000000|"));
    // checkRight reads the session's role at 1-based positions. Position 12 lies past cggl's 11
    // and is false.
    session().roleSn = QStringLiteral("100002");
    EXPECT_TRUE(checkRight(QStringLiteral("cggl"), 3));
    EXPECT_FALSE(checkRight(QStringLiteral("cggl"), 2));
    EXPECT_FALSE(checkRight(QStringLiteral("cggl"), 12));

    // read back as the tree reads it
    const auto role = admin::findRole(QStringLiteral("100002"));
    ASSERT_TRUE(role.has_value());
    EXPECT_TRUE(admin::granted(role->rights, QStringLiteral("cggl"), 1));
    EXPECT_FALSE(admin::granted(role->rights, QStringLiteral("cggl"), 2));
    EXPECT_TRUE(admin::granted(role->rights, QStringLiteral("qtcz"), 12));

    // The same ticks plus kcgl's fourth position: modifyRole renames and rewrites every group, and
    // kcgl becomes 0001.
    ticks.insert(QStringLiteral("kcgl"), {false, false, false, true});
    ASSERT_TRUE(admin::modifyRole(QStringLiteral("100002"), QStringLiteral("库管"), admin::rightsFromTicks(ticks)).ok);
    EXPECT_EQ(rowsText(QStringLiteral("select r_name,kcgl from jxc_role where r_sn='100002'")), QStringLiteral("库管|0001"));
    EXPECT_EQ(admin::modifyRole(QStringLiteral("100002"), QString(), {}).message, QStringLiteral("角色名称必须填写！"));

    const QString builtIn = rowsText(QStringLiteral("select * from jxc_role where r_sn='100001'"));
    EXPECT_EQ(admin::modifyRole(QStringLiteral("100001"), QStringLiteral("x"), {}).message, QStringLiteral("系统管理员不能修改！"));
    // Moving every operator off 100001 ensures the in-use check cannot fire, so the built-in rule
    // is what refuses. The row then stays unchanged.
    execSql(QStringLiteral("update jxc_admin set r_sn='100002'"));
    EXPECT_EQ(admin::checkRemoveRole(QStringLiteral("100001")).message, QStringLiteral("系统管理员不能删除！"));
    EXPECT_FALSE(admin::removeRole(QStringLiteral("100001")).ok);
    EXPECT_EQ(rowsText(QStringLiteral("select * from jxc_role where r_sn='100001'")), builtIn);
}

TEST_F(OperatorsAndRoles, ARoleInUseIsNotDeleted)
{
    const QString used = addRoleWith("采购", {1, 2});
    const QString unused = addRoleWith("闲置", {});
    ASSERT_TRUE(admin::addOperator(input("张三", "pw", nullptr, used.toUtf8().constData())).ok);
    EXPECT_EQ(admin::checkRemoveRole(used).message, QStringLiteral("该角色已在使用，不能删除！"));
    EXPECT_FALSE(admin::removeRole(used).ok);
    // admin still uses role 100001, so the in-use message comes before the built-in one (compare
    // the previous test, where no operator held it).
    EXPECT_EQ(admin::checkRemoveRole(QStringLiteral("100001")).message, QStringLiteral("该角色已在使用，不能删除！"));
    EXPECT_EQ(admin::checkRemoveRole(unused).question, QStringLiteral("您确定要删除选中的角色吗？"));
    ASSERT_TRUE(admin::removeRole(unused).ok);
    // Only the unused role has gone; the built-in and the used role remain, in id order.
    EXPECT_EQ(rowsText(QStringLiteral("select r_sn from jxc_role order by id")), QStringLiteral("100001\n") + used);
}

} // namespace
} // namespace jxc::test
