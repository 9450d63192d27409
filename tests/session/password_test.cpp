// Password cleaning, hashing and the operator checks on a fresh account set.
#include "db/datamodule.h"
#include "session/operator_auth.h"
#include "session/password.h"
#include "support/books_fixture.h"

#include <gtest/gtest.h>

using namespace jxc;

namespace {

class PasswordTest : public test::BooksFixture
{
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        setHashStrength(HashStrength::Minimum);
    }
    static QString storedPwd(const QString &name)
    {
        return getSqlValue(QStringLiteral("select a_pwd from jxc_admin where a_name=?"), {name});
    }
    static void addOperator(const QString &name, const QString &stored)
    {
        execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values ('100002',?,'100001',?,0)"),
                {name, stored});
    }
};

struct CleanCase {
    const char *typed;
    const char *cleaned;
};

TEST(CleanPassword, TrimsThenReplacesLikeTheSearchKeys)
{
    const CleanCase cases[] = {
        {"abc123", "abc123"},   {"  abc  ", "abc"},   {"a.b", "a。b"},     {"a-b/c", "a－bc"},
        {"it's", "it‘s"},       {"x*y#z", "x*y#z"},   {"(1+1)", "（1＋1）"}, {"a@b?c!", "a＠b？c！"},
        {"", ""},               {"   ", ""},          {"密码", "密码"},     {"50%$", "50％￥"},
    };
    for (const CleanCase &c : cases)
        EXPECT_EQ(cleanPassword(QString::fromUtf8(c.typed)), QString::fromUtf8(c.cleaned)) << c.typed;
}

TEST(HashPassword, SaltedArgon2idThatVerifiesOnlyItsPassword)
{
    setHashStrength(HashStrength::Minimum);
    const QString h1 = hashPassword(QStringLiteral("secret"));
    const QString h2 = hashPassword(QStringLiteral("secret"));
    EXPECT_TRUE(h1.startsWith(QStringLiteral("$argon2id$"))) << h1.toStdString();
    EXPECT_NE(h1, h2) << "each hash has its own salt";
    EXPECT_TRUE(verifyPassword(QStringLiteral("secret"), h1));
    EXPECT_TRUE(verifyPassword(QStringLiteral("secret"), h2));
    EXPECT_FALSE(verifyPassword(QStringLiteral("Secret"), h1));
    EXPECT_FALSE(verifyPassword(QString(), h1));
    EXPECT_FALSE(verifyPassword(QStringLiteral("secret "), h1));
}

TEST(HashPassword, InteractiveStrengthIsTheDefault)
{
    setHashStrength(HashStrength::Interactive);
    const QString h = hashPassword(QStringLiteral("pw"));
    // libsodium's interactive limits: 64 MiB and 2 passes
    EXPECT_TRUE(h.contains(QStringLiteral("m=65536,t=2"))) << h.toStdString();
    EXPECT_TRUE(verifyPassword(QStringLiteral("pw"), h));
    setHashStrength(HashStrength::Minimum);
}

TEST(HashPassword, EmptyMeansNoPassword)
{
    EXPECT_EQ(hashPassword(QString()), QString());
    EXPECT_TRUE(verifyPassword(QString(), QString()));
    EXPECT_FALSE(verifyPassword(QStringLiteral("x"), QString()));
}

TEST(HashPassword, ChineseAndFullWidthCharactersHashAsUtf8)
{
    setHashStrength(HashStrength::Minimum);
    const QString h = hashPassword(cleanPassword(QStringLiteral("密码.1")));
    EXPECT_TRUE(verifyPassword(cleanPassword(QStringLiteral(" 密码.1 ")), h));
    EXPECT_TRUE(verifyPassword(QStringLiteral("密码。1"), h)) << "a full stop is compared as 。";
    EXPECT_FALSE(verifyPassword(QStringLiteral("密码.1"), h)) << "uncleaned text differs";
}

TEST_F(PasswordTest, SeededAdminHasNoPassword)
{
    EXPECT_EQ(storedPwd(QStringLiteral("admin")), QString());
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("admin"), QString()));
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("   ")));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("x")));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("nobody"), QString()));
}

TEST_F(PasswordTest, StoredHashIsLongerThanTheDeclaredColumnAndKeptWhole)
{
    storeOperatorPassword(QStringLiteral("admin"), QStringLiteral(" s3cret* "));
    const QString stored = storedPwd(QStringLiteral("admin"));
    EXPECT_GT(stored.size(), 32) << "a_pwd is varchar(32) but SQLite keeps the whole hash";
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    const auto op = findOperator(QStringLiteral("admin"), QStringLiteral("s3cret*"));
    ASSERT_TRUE(op.has_value());
    EXPECT_EQ(op->adminName, QStringLiteral("admin"));
    EXPECT_EQ(op->roleSn, QStringLiteral("100001"));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("admin"), QString()));
}

TEST_F(PasswordTest, LoginNameComparesWithoutCaseLikeEveryTextColumn)
{
    storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw"));
    const auto op = findOperator(QStringLiteral("ADMIN"), QStringLiteral("pw"));
    ASSERT_TRUE(op.has_value());
    EXPECT_EQ(op->adminName, QStringLiteral("admin")) << "the session takes the stored spelling";
}

TEST_F(PasswordTest, OldPlainTextPasswordIsAcceptedOnceAndReplacedByItsHash)
{
    addOperator(QStringLiteral("王五"), QStringLiteral("1234"));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("王五"), QStringLiteral("123")));
    EXPECT_EQ(storedPwd(QStringLiteral("王五")), QStringLiteral("1234")) << "a failed try changes nothing";
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("王五"), QStringLiteral("1234")));
    const QString after = storedPwd(QStringLiteral("王五"));
    EXPECT_TRUE(after.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("王五"), QStringLiteral("1234")));
}

struct ChangeCase {
    const char *name;
    const char *current;
    const char *newPassword;
    const char *confirmation;
    PasswordChange expected;
    const char *validAfter; // the password that opens the account afterwards
};

TEST_F(PasswordTest, OwnPasswordChange)
{
    const ChangeCase cases[] = {
        {"mismatch", "old", "new1", "new2", PasswordChange::Mismatch, "old"},
        {"mismatch checked first", "wrong", "a", "b", PasswordChange::Mismatch, "old"},
        {"wrong current", "olD", "new1", "new1", PasswordChange::WrongCurrent, "old"},
        {"blanks around do not count", " old ", " new1", "new1 ", PasswordChange::Changed, "new1"},
        {"empty new password clears it", "old", "", "  ", PasswordChange::Changed, ""},
        {"punctuation cleaned the same way as the login", "old", "a.b", "a.b", PasswordChange::Changed, "a.b"},
    };
    for (const ChangeCase &c : cases) {
        storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("old"));
        EXPECT_EQ(changeOwnPassword(QStringLiteral("admin"), QString::fromUtf8(c.current),
                                    QString::fromUtf8(c.newPassword), QString::fromUtf8(c.confirmation)),
                  c.expected)
            << c.name;
        EXPECT_TRUE(checkOperatorPassword(QStringLiteral("admin"), QString::fromUtf8(c.validAfter))) << c.name;
        if (c.expected == PasswordChange::Changed)
            EXPECT_FALSE(checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("old"))) << c.name;
    }
}

TEST_F(PasswordTest, AStoredValueWithSqlInItIsJustText)
{
    storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("x' or '1'='1"));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("' or '1'='1")));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("admin' --"), QString()));
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("x' or '1'='1")));
}

} // namespace
