#include "docflow/doc_fixture.h"

#include "outbound/sale.h"

namespace jxc::test {
namespace {

class NumberRaceTest : public DocFixture
{
protected:
    // Another workstation saves a sale under `number` between this one's look for the
    // number and its insert: a trigger writes that head just before this one's.
    static void otherDeskSavesFirst(const QString &number)
    {
        Database &db = F_DataModule->ADOConn;
        if (db.onServer())
            db.executeNative(QStringLiteral(
                "CREATE FUNCTION other_desk() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "IF pg_trigger_depth() = 1 AND NEW.gl_djh = '%1' THEN "
                "INSERT INTO jxc_lsxsd (gl_djh,kh_sn,ls_xsrq,ls_status) VALUES (NEW.gl_djh,'100001',NEW.ls_xsrq,0); "
                "END IF; RETURN NEW; END $$; "
                "CREATE TRIGGER other_desk BEFORE INSERT ON jxc_lsxsd FOR EACH ROW EXECUTE FUNCTION other_desk()")
                                 .arg(number));
        else
            db.executeNative(QStringLiteral("CREATE TRIGGER other_desk BEFORE INSERT ON jxc_lsxsd WHEN NEW.gl_djh='%1' "
                                            "BEGIN INSERT INTO jxc_lsxsd (gl_djh,kh_sn,ls_xsrq,ls_status) "
                                            "VALUES (NEW.gl_djh,'100001',NEW.ls_xsrq,0); END")
                                 .arg(number));
    }
};

// A second head under a number already saved is refused as a number taken, on either
// engine: what a save that lost the race sees.
TEST_F(NumberRaceTest, TakenHeadNumberIsRefusedAsDuplicate)
{
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ls_xsrq,ls_status) values ('XS260201010001','100001','2026-02-01',0)"));
    try {
        execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ls_xsrq,ls_status) values ('XS260201010001','100001','2026-02-02',0)"));
        FAIL() << "the second head was stored";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.cause(), SqlError::Cause::Duplicate) << e.fullText().toStdString();
    }
    EXPECT_EQ(rowsText(QStringLiteral("select ls_xsrq from jxc_lsxsd")), QStringLiteral("2026-02-01"));
}

// The save that finds its number taken at the insert moves its lines to the next free number
// and is saved there, whole.
TEST_F(NumberRaceTest, SaveMovesToAFreshNumberWhenItsNumberIsTakenMeanwhile)
{
    Sale sale;
    const QString n = sale.newNumber(QStringLiteral("2026-02-01"));
    ASSERT_EQ(n, QStringLiteral("XS260201010001"));
    sale.putLine(LineTarget::NewLine, n, 0, QStringLiteral("10010001"), {5, 2, 1});
    otherDeskSavesFirst(n);

    EXPECT_EQ(sale.save({n, QStringLiteral("100001"), QStringLiteral("2026-02-01"), QStringLiteral("10"), QString(), 0}),
              QStringLiteral("XS260201010002"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_djh,ls_yfje,ls_status from jxc_lsxsd")), QStringLiteral("XS260201010002|10|0"));
    EXPECT_EQ(rowsText(QStringLiteral("select gl_djh,ls_sl from jxc_lsxssp")), QStringLiteral("XS260201010002|2"));
}

} // namespace
} // namespace jxc::test
