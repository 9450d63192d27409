// Company data and account-set names are stored as typed: quotes, points and per cent signs
// stay what they are (the old cleaning turned "2.5" into "2。5").
#include "support/admin_session.h"
#include "support/books_fixture.h"

#include "admin/account_sets.h"
#include "admin/parameters.h"
#include "db/datamodule.h"

namespace jxc::test {
namespace {

// Every test starts from the fixture's books with an admin signed in, because saving company data
// and making account sets are done in that session.
class TextAsTyped : public BooksFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first so the books exist before the sign-in uses them.
        BooksFixture::SetUp();
        signInAsAdmin(false);
    }
};

TEST_F(TextAsTyped, CompanyFieldsKeepEveryCharacter)
{
    // The name carries two blanks at each end. What is stored has them trimmed, while quotes,
    // ampersand, brackets, per cent, dots, semicolon, hash and exclamation mark inside all stay.
    const admin::CompanyInfo typed{QStringLiteral("  O'Neil & Co. (上海) 100%  "), QStringLiteral("O'Neil"),
                                   QStringLiteral("+86-21-5555.1234"), QStringLiteral("a@b.com; 2.5号楼 #3!")};
    // saveCompany answers with an empty string when it accepts, and with a message when it
    // refuses.
    ASSERT_EQ(admin::saveCompany(typed), QString());
    EXPECT_EQ(rowsText(QStringLiteral("select c_name,c_jc,c_tele,c_address from jxc_company")),
              QStringLiteral("O'Neil & Co. (上海) 100%|O'Neil|+86-21-5555.1234|a@b.com; 2.5号楼 #3!"));
    // Reading back returns the trimmed text as stored, so a save followed by a load keeps every
    // inner character.
    const admin::CompanyInfo read = admin::loadCompany();
    EXPECT_EQ(read.name, QStringLiteral("O'Neil & Co. (上海) 100%"));
    EXPECT_EQ(read.address, QStringLiteral("a@b.com; 2.5号楼 #3!"));
}

TEST_F(TextAsTyped, AccountSetNamesAndNotesKeepEveryCharacter)
{
    // The registry connection is opened before addSet and the lookups, and closed at the end of
    // the test.
    openZtConn();
    const admin::SetResult made = admin::addSet(QStringLiteral(" 2025.1 分店'A' "), QStringLiteral("50% 股份?"));
    ASSERT_TRUE(made.ok()) << made.error.toStdString();
    // The lookup joins name and note with '|' using the engine's & operator, keyed by the set
    // number that addSet returned in made.value.
    const auto registry = [&] {
        return getZtSqlValue(QStringLiteral("select zt_name&'|'&zt_note from jxc_xtzt where zt_sn=?"), {made.value});
    };
    EXPECT_EQ(registry(), QStringLiteral("2025.1 分店'A'|50% 股份?"));
    // Modifying replaces both name and note; underscore, dot, hyphen and slash come back
    // unchanged.
    ASSERT_TRUE(admin::modifySet(made.value, QStringLiteral("分店_2.5"), QStringLiteral("a-b/c")).ok());
    EXPECT_EQ(registry(), QStringLiteral("分店_2.5|a-b/c"));
    closeZtConn();
}

} // namespace
} // namespace jxc::test
