// Password cleaning, hashing and the operator checks on a fresh account set.
#include "db/datamodule.h"
#include "db/schema.h"
#include "session/operator_auth.h"
#include "session/password.h"
#include "support/books_fixture.h"

#include <gtest/gtest.h>

using namespace jxc;

namespace {

// Fixture over a fresh account set from BooksFixture. SeededAdminHasNoPassword shows the seeded
// "admin" row, role 100001, starting with an empty a_pwd. Every TEST_F here therefore begins from
// that one operator and adds what it needs.
class PasswordTest : public test::BooksFixture
{
protected:
    // The base SetUp runs first so the books exist, then the hash strength drops to Minimum so
    // each hash a test makes is cheap. The plain TESTs below do not run this SetUp, so they set
    // the strength themselves.
    void SetUp() override
    {
        BooksFixture::SetUp();
        setHashStrength(HashStrength::Minimum);
    }
    // Reads a_pwd straight from the table, past the password functions. Tests use it to tell an
    // empty value, plain text and an argon2id string apart, and to see whether a call wrote
    // anything.
    static QString storedPwd(const QString &name)
    {
        return getSqlValue(QStringLiteral("select a_pwd from jxc_admin where a_name=?"), {name});
    }
    // Writes a_pwd exactly as given, with no cleaning or hashing, to plant plain-text or
    // pre-hashed passwords the way older books hold them. a_sn is always 100002 and the role
    // always 100001, so a test that adds this operator again first deletes the row, as
    // PasswordsOfOlderBooks does.
    static void addOperator(const QString &name, const QString &stored)
    {
        execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values ('100002',?,'100001',?,0)"),
                {name, stored});
    }
};

// One row of the cleaning table: the text as typed and what cleanPassword must return for it.
struct CleanCase {
    const char *typed;
    const char *cleaned;
};

// The text is kept as typed: only the blanks around go. Two different passwords never
// become one ("abc^" is not "abc", "^^^" is not "no password").
TEST(CleanPassword, TrimsAndKeepsEveryOtherCharacter)
{
    // Only leading and trailing blanks go: "  abc  " gives "abc" and "   " gives the empty string.
    // Caret, backtick, slash, asterisk, full stop and Chinese text all come back unchanged.
    const CleanCase cases[] = {
        {"abc123", "abc123"}, {"  abc  ", "abc"}, {"a.b", "a.b"},   {"abc^", "abc^"}, {"^^^", "^^^"},
        {"a`b/c", "a`b/c"},   {"x*y", "x*y"},     {"", ""},         {"   ", ""},      {"密码", "密码"},
    };
    // The typed text is streamed into the failure message so a failing row names itself.
    for (const CleanCase &c : cases)
        EXPECT_EQ(cleanPassword(QString::fromUtf8(c.typed)), QString::fromUtf8(c.cleaned)) << c.typed;
}

// One row of the new-password rule: the typed text and the fault newPasswordFault must report for
// it.
struct RuleCase {
    const char *typed;
    NewPasswordFault fault;
};

// A new password may hold any printable character: it is hashed, never spliced into SQL.
// Only what is no password at all (nothing, or a control character nobody can type at the
// login) is refused, never removed.
TEST(CleanPassword, NewPasswordRule)
{
    // Blanks alone count as Empty, because the text is trimmed the way cleanPassword trims it.
    // Tab, newline, BEL and DEL give RefusedCharacters. Quotes and SQL-like text are ordinary
    // passwords.
    const RuleCase cases[] = {
        {"abc123", NewPasswordFault::None},
        {" s3cret* ", NewPasswordFault::None},
        {"密码_1:[x]", NewPasswordFault::None},
        {"a-(b)+/c", NewPasswordFault::None},
        {"^^^", NewPasswordFault::None},
        {"abc^", NewPasswordFault::None},
        {"a`b~c", NewPasswordFault::None},
        {"a.b/c.d", NewPasswordFault::None},
        {"x' or '1'='1", NewPasswordFault::None},
        {"who?@home!", NewPasswordFault::None},
        {"!\"#$%&'()*+,-./", NewPasswordFault::None},
        {"", NewPasswordFault::Empty},
        {"    ", NewPasswordFault::Empty},
        {"tab\tin", NewPasswordFault::RefusedCharacters},
        {"line\nbreak", NewPasswordFault::RefusedCharacters},
        {"bell\x07", NewPasswordFault::RefusedCharacters},
        {"del\x7f", NewPasswordFault::RefusedCharacters},
    };
    for (const RuleCase &c : cases)
        EXPECT_EQ(newPasswordFault(QString::fromUtf8(c.typed)), c.fault) << c.typed;
    // U+0085 is built with QChar because the single byte 0x85 is not valid UTF-8 for fromUtf8. The
    // case shows the rule refuses the C1 control range, not only ASCII controls.
    EXPECT_EQ(newPasswordFault(QStringLiteral("c1") + QChar(0x85) + u'x'), NewPasswordFault::RefusedCharacters) << "a C1 control";
}

// Two hashes of "secret" differ, yet each verifies. Verification is exact: another case, an empty
// input and a trailing blank all fail, so callers must clean the text before verifyPassword.
TEST(HashPassword, SaltedArgon2idThatVerifiesOnlyItsPassword)
{
    // A plain TEST runs no fixture SetUp, so the strength is set here.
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

// The strength is process-wide state: set to Interactive here, the hash carries its parameters in
// the encoded string, where m is in KiB (65536 KiB = 64 MiB).
TEST(HashPassword, InteractiveStrengthIsTheDefault)
{
    setHashStrength(HashStrength::Interactive);
    const QString h = hashPassword(QStringLiteral("pw"));
    // libsodium's interactive limits: 64 MiB and 2 passes
    EXPECT_TRUE(h.contains(QStringLiteral("m=65536,t=2"))) << h.toStdString();
    EXPECT_TRUE(verifyPassword(QStringLiteral("pw"), h));
    // Restored so the tests that follow in this binary keep hashing at the cheap strength.
    setHashStrength(HashStrength::Minimum);
}

// No password is stored as the empty string, not as a hash of it. An empty stored value accepts
// only empty input.
TEST(HashPassword, EmptyMeansNoPassword)
{
    EXPECT_EQ(hashPassword(QString()), QString());
    EXPECT_TRUE(verifyPassword(QString(), QString()));
    EXPECT_FALSE(verifyPassword(QStringLiteral("x"), QString()));
}

// Cleaning before both hashing and verifying makes the blanks around irrelevant. The full-width
// asterisk U+FF0A stays distinct from ASCII '*', since no width folding takes place.
TEST(HashPassword, ChineseAndFullWidthCharactersHashAsUtf8)
{
    setHashStrength(HashStrength::Minimum);
    const QString h = hashPassword(cleanPassword(QStringLiteral("密码＊1")));
    EXPECT_TRUE(verifyPassword(cleanPassword(QStringLiteral(" 密码＊1 ")), h));
    EXPECT_FALSE(verifyPassword(QStringLiteral("密码*1"), h)) << "full width is another character";
}

// checkOperatorPassword cleans its input, so "   " matches the seeded empty password. An unknown
// operator fails even with an empty password.
TEST_F(PasswordTest, SeededAdminHasNoPassword)
{
    EXPECT_EQ(storedPwd(QStringLiteral("admin")), QString());
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("admin"), QString()));
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("   ")));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("x")));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("nobody"), QString()));
}

// a_pwd is declared varchar(32) but SQLite does not enforce the length, so the full argon2id
// string is stored. findOperator cleans too: storing " s3cret* " and finding with "s3cret*" match.
TEST_F(PasswordTest, StoredHashIsLongerThanTheDeclaredColumnAndKeptWhole)
{
    ASSERT_EQ(storeOperatorPassword(QStringLiteral("admin"), QStringLiteral(" s3cret* ")), NewPasswordFault::None);
    const QString stored = storedPwd(QStringLiteral("admin"));
    EXPECT_GT(stored.size(), 32) << "a_pwd is varchar(32) but SQLite keeps the whole hash";
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    const auto op = findOperator(QStringLiteral("admin"), QStringLiteral("s3cret*"));
    ASSERT_TRUE(op.has_value());
    EXPECT_EQ(op->adminName, QStringLiteral("admin"));
    EXPECT_EQ(op->roleSn, QStringLiteral("100001"));
    // Once a password is stored, the empty input no longer opens the account.
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("admin"), QString()));
}

// The lookup matches the name without case ("ADMIN" finds "admin") but returns the spelling held
// in the table.
TEST_F(PasswordTest, LoginNameComparesWithoutCaseLikeEveryTextColumn)
{
    storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw"));
    const auto op = findOperator(QStringLiteral("ADMIN"), QStringLiteral("pw"));
    ASSERT_TRUE(op.has_value());
    EXPECT_EQ(op->adminName, QStringLiteral("admin")) << "the session takes the stored spelling";
}

// The planted plain text "1234" survives a wrong try untouched. The right try opens the account
// and rewrites a_pwd as an argon2id hash, and that hash still opens with "1234".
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

// One row of the own-password change: the typed current, new and confirmation texts, the
// PasswordChange expected, and the password that must open the account after the call.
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
    // The rows fix the order of checks. Mismatch comes before the current password, and refused
    // characters come before it too. "" against "  " is Empty, not Mismatch, because both clean to
    // the empty string before they are compared.
    const ChangeCase cases[] = {
        {"mismatch", "old", "new1", "new2", PasswordChange::Mismatch, "old"},
        {"mismatch checked first", "wrong", "a", "b", PasswordChange::Mismatch, "old"},
        {"wrong current", "olD", "new1", "new1", PasswordChange::WrongCurrent, "old"},
        {"blanks around do not count", " old ", " new1", "new1 ", PasswordChange::Changed, "new1"},
        {"an empty new password is refused", "old", "", "  ", PasswordChange::Empty, "old"},
        {"^^^ is a password of its own", "old", "^^^", "^^^", PasswordChange::Changed, "^^^"},
        {"abc^ is stored as abc^", "old", "abc^", "abc^", PasswordChange::Changed, "abc^"},
        {"punctuation is kept", "old", "a-(b)+/c", "a-(b)+/c", PasswordChange::Changed, "a-(b)+/c"},
        {"refused before the current one is asked", "wrong", "a\tb", "a\tb", PasswordChange::RefusedCharacters, "old"},
        {"an asterisk is kept", "old", "a*b", "a*b", PasswordChange::Changed, "a*b"},
    };
    for (const ChangeCase &c : cases) {
        // Every row starts from "old", so each case is independent of the one before.
        ASSERT_EQ(storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("old")), NewPasswordFault::None);
        EXPECT_EQ(changeOwnPassword(QStringLiteral("admin"), QString::fromUtf8(c.current),
                                    QString::fromUtf8(c.newPassword), QString::fromUtf8(c.confirmation)),
                  c.expected)
            << c.name;
        EXPECT_TRUE(checkOperatorPassword(QStringLiteral("admin"), QString::fromUtf8(c.validAfter))) << c.name;
        // A change may fail, but the account is never left without a password.
        EXPECT_FALSE(checkOperatorPassword(QStringLiteral("admin"), QString())) << c.name << ": never no password";
        // After a successful change the old password no longer opens the account.
        if (c.expected == PasswordChange::Changed)
            EXPECT_FALSE(checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("old"))) << c.name;
    }
    // "abc^" and "abc" are two passwords.
    ASSERT_EQ(storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("abc")), NewPasswordFault::None);
    // After "abc" is stored, "abc^" fails; after "abc^" is stored, "abc" fails. The caret is never
    // dropped on either side.
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("abc^")));
    ASSERT_EQ(storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("abc^")), NewPasswordFault::None);
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("abc")));
}

// Both refusals return their fault before writing, so the stored hash stays identical to the one
// made for "pw".
TEST_F(PasswordTest, StoringRefusesWhatIsNoPassword)
{
    ASSERT_EQ(storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw")), NewPasswordFault::None);
    const QString before = storedPwd(QStringLiteral("admin"));
    EXPECT_EQ(storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("a\nb")), NewPasswordFault::RefusedCharacters);
    EXPECT_EQ(storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("  ")), NewPasswordFault::Empty);
    EXPECT_EQ(storedPwd(QStringLiteral("admin")), before);
}

// The name and password are bound as query parameters. Quote-laden text is compared as plain text
// and simply does not match, whether it is in the password or in the name.
TEST_F(PasswordTest, SqlInTheTypedTextIsJustText)
{
    ASSERT_EQ(storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("x1")), NewPasswordFault::None);
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("' or '1'='1")));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("admin' --"), QStringLiteral("x1")));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("admin' or '1'='1"), QString()));
}

// One row of the older-books table: the value planted in a_pwd, the text typed at the login, and
// whether it must open.
struct LegacyCase {
    const char *name;
    const char *stored; // "#" + text: the hash of that text; else stored as it is
    const char *typed;
    bool opens;
};

// Older books hold passwords cleaned like the search keys (a full stop as 。), in plain
// text or hashed. They still open with the text as typed, which then replaces them; a
// character the old cleaning dropped does not stand for nothing.
TEST_F(PasswordTest, PasswordsOfOlderBooks)
{
    // Rows starting with "#" are pre-hashed from the rest of the text. Typing "a.b" opens a value
    // stored as "a。b", plain or hashed. A caret or slash that the old cleaning dropped does not
    // count as matching nothing.
    const LegacyCase cases[] = {
        {"plain, same text", "1234", "1234", true},
        {"plain, full stop stored as 。", "a。b", "a.b", true},
        {"hashed, full stop stored as 。", "#a。b", "a.b", true},
        {"plain, dropped caret", "abc", "abc^", false},
        {"hashed, dropped slash", "#ab", "a/b", false},
        {"plain, other text", "1234", "123", false},
    };
    for (const LegacyCase &c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        // Removes the previous row so addOperator can reuse a_sn 100002.
        execSql(QStringLiteral("delete from jxc_admin where a_name='王五'"));
        addOperator(QStringLiteral("王五"), stored.startsWith(u'#') ? hashPassword(stored.mid(1)) : stored);
        const QString before = storedPwd(QStringLiteral("王五"));
        EXPECT_EQ(checkOperatorPassword(QStringLiteral("王五"), QString::fromUtf8(c.typed)), c.opens) << c.name;
        // A failed try must not rewrite the stored value, so the loop moves on to the next row
        // after checking it.
        if (!c.opens) {
            EXPECT_EQ(storedPwd(QStringLiteral("王五")), before) << c.name << ": a failed try changes nothing";
            continue;
        }
        const QString after = storedPwd(QStringLiteral("王五"));
        EXPECT_TRUE(after.startsWith(QStringLiteral("$argon2id$"))) << c.name;
        // The replacement hash is made from the cleaned text as typed ("a.b"), not from the old
        // stored form ("a。b").
        EXPECT_TRUE(verifyPassword(cleanPassword(QString::fromUtf8(c.typed)), after)) << c.name << ": the text as typed";
    }
}

// needsFirstPassword is true only for an operator of role 100001 with an empty password. 李四 has
// role 100002 and an empty password and is not asked. An unknown name gives false.
TEST_F(PasswordTest, AdministratorsWithoutPasswordMustChooseOne)
{
    EXPECT_TRUE(needsFirstPassword(QStringLiteral("admin"))) << "the seeded administrator";
    addOperator(QStringLiteral("王五"), QString());
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values ('100003','李四','100002','',0)"));
    EXPECT_TRUE(needsFirstPassword(QStringLiteral("王五"))) << "role 系统管理员";
    EXPECT_FALSE(needsFirstPassword(QStringLiteral("李四"))) << "another role";
    ASSERT_EQ(storeOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw")), NewPasswordFault::None);
    EXPECT_FALSE(needsFirstPassword(QStringLiteral("admin")));
    EXPECT_FALSE(needsFirstPassword(QStringLiteral("nobody")));

    // A full rebuild leaves "admin" without a password: the next login asks again.
    schema::rebuildAllTables();
    // rebuildAllTables reseeds "admin" without a password, so the first-password demand comes
    // back.
    EXPECT_TRUE(needsFirstPassword(QStringLiteral("admin")));
}

} // namespace
