/*
 * Exercises PartnerBook for suppliers and for customers through one parameterized fixture, then
 * checks the partner table and the jxc_ysyfk ledger with raw SQL after each call. Partners turns
 * the Side parameter into a PartnerBook and reads kind() for the table, column names, ledger type,
 * number prefix and expected messages, so each test body serves both sides. Its helpers add a
 * partner, read its stored balance, read its opening ledger row, insert a later movement and
 * re-run the running balance, and load a record back as input for modify. PartnerDocuments then
 * runs a real purchase receipt against a supplier that has an opening payable.
 */
#include "master_fixture.h"

#include "common/ledger.h"
#include "common/services.h"
#include "db/number_text.h"
#include "inbound/purchase_receipt.h"
#include "master/partner_book.h"

#include <QDate>

using namespace jxc;

namespace {

// Chooses which PartnerBook a Partners test runs against; each TEST_P runs once per value.
enum class Side { Supplier, Customer };

class Partners : public test::MasterFixture, public ::testing::WithParamInterface<Side>
{
protected:
    // A new PartnerBook is built on each call from the test parameter, and kind() and col() go
    // through it, so every helper resolves tables and columns for the side under test.
    PartnerBook book() const { return GetParam() == Side::Supplier ? PartnerBook::suppliers() : PartnerBook::customers(); }
    const PartnerKind kind() const { return book().kind(); }
    // Maps a short suffix such as "sn", "lwje" or "name" to the side's own column name, so one SQL
    // text works against either partner table.
    QString col(const char *suffix) const { return book().column(QLatin1String(suffix)); }

    // Adds a partner with only a name, an opening amount and the default flag set. A failed add is
    // a non-fatal failure carrying the book's message, and r.value is still returned so the test
    // can go on.
    QString added(const QString &name, double amount = 0, bool isDefault = false)
    {
        PartnerInput in;
        in.name = name;
        in.amount = amount;
        in.isDefault = isDefault;
        const MasterResult r = book().add(in);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return r.value;
    }
    QString balance(const QString &code) const
    {
        // Returns the stored balance column as the database prints it, so an amount of 150.5 reads
        // back as "150.5" and 250 as "250".
        return value(QStringLiteral("select %1 from %2 where %3=?").arg(col("lwje"), kind().table, col("sn")), {code});
    }
    QString openingRow(const QString &code) const
    {
        // Reads opening amount, k_yfje, k_sfje, running balance and operator of the row whose
        // k_djtxt is 期初金额 for this side's type; the code is spliced into the SQL text rather than
        // bound.
        return rowsText(QStringLiteral("select k_qcje,k_yfje,k_sfje,k_ljje,a_name from jxc_ysyfk where k_type='%1' and "
                                       "k_djtxt='期初金额' and k_ghskh='%2'")
                            .arg(kind().type, code));
    }
    // A movement of the partner's own kind other than its opening row, balance re-run.
    void business(const QString &code, double amount) const
    {
        // The row is dated 2030-01-01 with the text 增加款, so it is not the opening row; the amount
        // goes into k_yfje while k_qcje stays 0.
        execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_qcje,k_yfje,k_sfje,k_flag) "
                               "values ('X1','2030-01-01',?,?,?,'增加款',0,?,0,1)"),
                {code, kind().type, kind().numberPrefix, amount});
        // Re-running balances from that date folds the new amount into the partner's balance: an
        // opening 250 plus 50 reads back as 300.
        reCalcLjje(code, kind().type, QStringLiteral("2030-01-01"));
    }
    PartnerInput edited(const QString &code) const
    {
        // A missing record fails the test but yields a default input, so the caller still has
        // something to modify.
        const std::optional<PartnerRecord> p = book().find(code);
        EXPECT_TRUE(p.has_value());
        return p ? PartnerInput(*p) : PartnerInput{};
    }
};

// Names the instances Supplier and Customer, so each test reports once per side.
INSTANTIATE_TEST_SUITE_P(BothSides, Partners, ::testing::Values(Side::Supplier, Side::Customer),
                         [](const auto &info) { return info.param == Side::Supplier ? "Supplier" : "Customer"; });

TEST_P(Partners, AddWritesTheOpeningRowAndBalance)
{
    // Fresh books already hold the built-in partner 100001, so the first added partner gets
    // 100002.
    const QString code = added(QStringLiteral("东方五金"), 150.5);
    EXPECT_EQ(code, QStringLiteral("100002"));
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The opening document number is the side's prefix, today as yyMMdd and then 010001; the
    // second partner's number ends in 010002, so that last part counts up per opening row.
    const QString number = kind().numberPrefix + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("010001");
    // The whole ledger is this single row: opening amount and running balance both 150.5, payment
    // columns 0, k_flag 1, the signed-in operator as a_name, and u_sn and k_fkfs empty.
    EXPECT_EQ(rowsText(QStringLiteral("select gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_note,k_qcje,k_ljje,k_yfje,k_sfje,"
                                      "k_yhje,k_flag,a_name,u_sn,k_fkfs from jxc_ysyfk")),
              QStringList({number, day, code, kind().type, kind().numberPrefix, QStringLiteral("期初金额"), kind().openingNote,
                           QStringLiteral("150.5"), QStringLiteral("150.5"), QStringLiteral("0"), QStringLiteral("0"),
                           QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("admin"), QString(), QString()})
                  .join(u'|'));
    EXPECT_EQ(balance(code), QStringLiteral("150.5"));
    // Only a kind with a non-empty balanceCopy keeps a second balance; the query reads ghs_lwje2
    // of jxc_ghsxx directly.
    if (!kind().balanceCopy.isEmpty())
        EXPECT_EQ(value(QStringLiteral("select ghs_lwje2 from jxc_ghsxx where ghs_sn=?"), {code}), QStringLiteral("150.5"));
    EXPECT_DOUBLE_EQ(book().find(code)->amount, 150.5);
    // The ledger agrees with the record.
    reCalcLjje(code, kind().type, QString());
    // Re-running from an empty start date recomputes the whole ledger; an unchanged 150.5 shows
    // add wrote the same balance the ledger yields.
    EXPECT_EQ(balance(code), QStringLiteral("150.5"));
    EXPECT_EQ(getLjje(code, kind().type, QStringLiteral("0"), day), QStringLiteral("150.5"));

    // An opening amount of 0 still opens the ledger, under the next number.
    const QString second = added(QStringLiteral("南方"), 0);
    // A zero amount still writes an opening row, with every amount 0 and the operator admin.
    EXPECT_EQ(openingRow(second), QStringLiteral("0|0|0|0|admin"));
    EXPECT_EQ(value(QStringLiteral("select gl_djh from jxc_ysyfk where k_ghskh=?"), {second}).right(6), QStringLiteral("010002"));
    // The partner added second, 100003, starts with pl 0 and the forbid flag off.
    EXPECT_EQ(rowsText(QStringLiteral("select %1,%2 from %3 where %4='100003'")
                           .arg(col("pl"), col("forbid"), kind().table, col("sn"))),
              QStringLiteral("0|False"));
}

TEST_P(Partners, AddChecksNameAndStoresCleanedTexts)
{
    PartnerInput in;
    in.name = QStringLiteral("   ");
    MasterResult r = book().add(in);
    // An all-blank name counts as empty; the result names the field "name" along with the side's
    // message.
    EXPECT_EQ(r.message, kind().nameRequired);
    EXPECT_EQ(r.field, QStringLiteral("name"));

    in.name = QStringLiteral(" A.B商行 ");
    in.contact = QStringLiteral("O'Neil a@b.com");
    in.tele = QStringLiteral("0755-1234");
    in.address = QStringLiteral("1.5号");
    in.note = QString(70, u'x');
    in.typeName = QStringLiteral("A级");
    in.zoneName = QStringLiteral("省会地区");
    r = book().add(in);
    ASSERT_TRUE(r.ok);
    // Each text comes back trimmed but otherwise as typed, quotes and dots included; jm is
    // expected to be ASX for this name.
    EXPECT_EQ(rowsText(QStringLiteral("select %1,%2,%3,%4,%5,%6,z_name from %7 where %8='%9'")
                           .arg(col("name"), col("jm"), col("lxr"), col("tele"), col("address"), kind().typeCol,
                                kind().table, col("sn"), r.value)),
              QStringLiteral("A.B商行|ASX|O'Neil a@b.com|0755-1234|1.5号|A级|省会地区")); // as typed, trimmed
    const int noteLength = value(QStringLiteral("select len(%1) from %2 where %3=?").arg(col("note"), kind().table, col("sn")),
                                 {r.value})
                               .toInt();
    // A kind with a positive noteLimit stores the 70-character note cut to 64; otherwise all 70
    // are kept.
    EXPECT_EQ(noteLength, kind().noteLimit > 0 ? 64 : 70);

    // The same name, typed or as stored, is taken; also in another case.
    for (const char *again : {"A.B商行", " A.B商行", "a.b商行"}) {
        in.name = QString::fromUtf8(again);
        r = book().add(in);
        EXPECT_FALSE(r.ok) << again;
        EXPECT_EQ(r.message, kind().exists);
    }
    // Two partners (built-in and the one added) and one ledger row, so none of the refused adds
    // wrote anything.
    EXPECT_EQ(count(kind().table), 2);
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk")), 1);
}

TEST_P(Partners, DefaultFlagStaysUnique)
{
    added(QStringLiteral("甲"), 0, true);
    // After adding 甲 as default, 100002 is the only row with a non-zero default column.
    EXPECT_EQ(rowsText(QStringLiteral("select %1 from %2 where %3<>0").arg(col("sn"), kind().table, col("default"))),
              QStringLiteral("100002"));
    PartnerInput built = edited(QStringLiteral("100001"));
    built.isDefault = true;
    // Making 100001 default through modify clears 100002's flag, leaving exactly one default.
    ASSERT_TRUE(book().modify(built).ok);
    EXPECT_EQ(rowsText(QStringLiteral("select %1 from %2 where %3<>0").arg(col("sn"), kind().table, col("default"))),
              QStringLiteral("100001"));
}

TEST_P(Partners, OpeningAmountChangesOnlyWithoutBusiness)
{
    const QString code = added(QStringLiteral("甲"), 100);
    EXPECT_TRUE(book().openingAmountEditable(code));
    // Switching the operator shows that modify re-stamps the opening row with whoever is signed
    // in.
    session().adminName = QStringLiteral("clerk");
    PartnerInput in = edited(code);
    in.amount = 250;
    ASSERT_TRUE(book().modify(in).ok);
    // With no other movement, modify rewrites both opening amount and running balance to 250, and
    // the stored balance follows.
    EXPECT_EQ(openingRow(code), QStringLiteral("250|0|0|250|clerk"));
    EXPECT_EQ(balance(code), QStringLiteral("250"));

    business(code, 50);
    EXPECT_EQ(balance(code), QStringLiteral("300"));
    // Once a movement exists the opening amount is locked: modify still saves the new phone number
    // but ignores 999, and find reports the current balance 300 rather than the opening 250.
    EXPECT_FALSE(book().openingAmountEditable(code));
    in = edited(code);
    in.amount = 999;
    in.tele = QStringLiteral("123");
    ASSERT_TRUE(book().modify(in).ok);
    EXPECT_EQ(openingRow(code), QStringLiteral("250|0|0|250|clerk"));
    EXPECT_EQ(balance(code), QStringLiteral("300"));
    EXPECT_DOUBLE_EQ(book().find(code)->amount, 300);
    EXPECT_EQ(book().find(code)->tele, QStringLiteral("123"));
}

TEST_P(Partners, BuiltInPartnerGetsAnOpeningRowWhenGivenAnAmount)
{
    PartnerInput in = edited(QStringLiteral("100001"));
    // Fresh books hold no opening row for the built-in partner, and modifying it with amount 0
    // creates none.
    ASSERT_TRUE(book().modify(in).ok); // nothing to open
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk")), 0);
    in.amount = 80;
    // A non-zero amount on the built-in partner writes its first opening row, stamped with admin.
    ASSERT_TRUE(book().modify(in).ok);
    EXPECT_EQ(openingRow(QStringLiteral("100001")), QStringLiteral("80|0|0|80|admin"));
    EXPECT_EQ(balance(QStringLiteral("100001")), QStringLiteral("80"));
}

TEST_P(Partners, ModifyRefusesEmptyOrTakenName)
{
    added(QStringLiteral("甲"));
    const QString code = added(QStringLiteral("乙"));
    PartnerInput in = edited(code);
    in.name = QStringLiteral(" ");
    EXPECT_EQ(book().modify(in).message, kind().nameRequired);
    in.name = QStringLiteral("甲");
    EXPECT_EQ(book().modify(in).message, kind().exists);
    // A padded form of the partner's own name passes: it is trimmed and the partner's own row does
    // not count as taken.
    in.name = QStringLiteral(" 乙 "); // its own name is fine
    EXPECT_TRUE(book().modify(in).ok);
}

TEST_P(Partners, RenameFollowsThePartnersLedgerRowsByCode)
{
    const QString code = added(QStringLiteral("东方"));
    // Stock-ledger rows of every kind carry code 100002 and the name 东方: a supplier, a
    // customer and a department may share both.
    const QStringList flags{QStringLiteral("qc"), QStringLiteral("cj"), QStringLiteral("ct"), QStringLiteral("pd"),
                            QStringLiteral("xs"), QStringLiteral("xt"), QStringLiteral("sc"), QStringLiteral("ly")};
    for (const QString &f : flags)
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,g_sn,ghs_sn,ghs_name) values (?,'D1','1',?,'东方')"),
                {f, code});
    // Another code, 100009, with the same name and a flag this side does rename, must keep 东方; so
    // the rename matches rows by code, not by name.
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,g_sn,ghs_sn,ghs_name) values (?,'D2','1','100009','东方')"),
            {kind().ledgerFlags.first()});
    PartnerInput in = edited(code);
    in.name = QStringLiteral("东方五金");
    ASSERT_TRUE(book().modify(in).ok);
    QStringList expected;
    for (const QString &f : flags)
        expected << f + u'|' + (kind().ledgerFlags.contains(f) ? QStringLiteral("东方五金") : QStringLiteral("东方"));
    expected << kind().ledgerFlags.first() + QStringLiteral("|东方");
    EXPECT_EQ(rowsText(QStringLiteral("select gl_flag,ghs_name from jxc_goodslist order by id")), expected.join(u'\n'));
}

TEST_P(Partners, DeleteRules)
{
    // The built-in partner, even without business.
    MasterResult r = book().checkDelete(QStringLiteral("100001"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, kind().builtIn);
    EXPECT_FALSE(book().remove(QStringLiteral("100001")).ok);
    EXPECT_EQ(count(kind().table), 1);

    const QString busy = added(QStringLiteral("甲"), 10);
    business(busy, 5);
    // Any movement past the opening row blocks deletion with the hasBusiness message.
    EXPECT_EQ(book().remove(busy).message, kind().hasBusiness);

    // A document not yet audited names it.
    const QString pending = added(QStringLiteral("乙"));
    // Each pendingHeads entry pairs a document-head table with its partner column. A row in the
    // first or the last table blocks deletion, and it is cleared before the next check so each
    // message comes from one table alone.
    const QStringList head = kind().pendingHeads.first();
    execSql(QStringLiteral("insert into %1 (gl_djh,%2) values ('N1',?)").arg(head[0], head[1]), {pending});
    EXPECT_EQ(book().remove(pending).message, kind().pendingDocuments);
    execSql(QStringLiteral("delete from ") + head[0]);
    const QStringList other = kind().pendingHeads.last();
    execSql(QStringLiteral("insert into %1 (gl_djh,%2) values ('N2',?)").arg(other[0], other[1]), {pending});
    EXPECT_EQ(book().remove(pending).message, kind().pendingDocuments);
    execSql(QStringLiteral("delete from ") + other[0]);

    // Free: asked, then the partner and its ledger rows go; the other side's rows of the same code stay.
    const PartnerBook otherSide = GetParam() == Side::Supplier ? PartnerBook::customers() : PartnerBook::suppliers();
    PartnerInput twin;
    twin.name = QStringLiteral("孪生");
    ASSERT_EQ(otherSide.add(twin).value, QStringLiteral("100002"));
    ASSERT_EQ(otherSide.add(twin).message, otherSide.kind().exists);
    // An opening amount, or a balance carried by the year-end settlement, keeps the partner.
    const QString keeps = GetParam() == Side::Supplier ? QStringLiteral("该供货商的往来余额或期初金额不为0，不能删除！")
                                                       : QStringLiteral("该客户的往来余额或期初金额不为0，不能删除！");
    const QString owed = added(QStringLiteral("丙"), 30);
    EXPECT_EQ(book().remove(owed).message, keeps);
    const QString carried = added(QStringLiteral("丁"));
    // An opening-text row with k_qcje 0 and 25 in k_yfje gives 丁 a non-zero balance although its
    // own opening amount was 0.
    execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_qcje,k_yfje,k_sfje,k_flag) "
                           "values ('C1','2013-01-01',?,?,?,'期初金额',0,25,0,1)"),
            {carried, kind().type, kind().numberPrefix});
    reCalcLjje(carried, kind().type, QString());
    EXPECT_EQ(book().remove(carried).message, keeps);
    EXPECT_TRUE(book().find(owed).has_value());
    // 丁 keeps both its own opening row and the inserted one, since its removal was refused.
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ghskh=? and k_type=?"), {carried, kind().type}), 2);

    const QString free = added(QStringLiteral("戊"));
    r = book().checkDelete(free);
    EXPECT_TRUE(r.ok);
    // A free partner passes checkDelete with the side's confirmation question rather than a
    // refusal.
    EXPECT_EQ(r.question, kind().deleteQuestion);
    EXPECT_TRUE(book().remove(free).ok);
    EXPECT_FALSE(book().find(free).has_value());
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ghskh=?"), {free}), 0);
    // The other side's opening row under code 100002 survives, since removal only touches rows of
    // this side's type.
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ghskh='100002' and k_type=?"), {otherSide.kind().type}), 1);
}

TEST_P(Partners, ForbidFlagAndShownBalance)
{
    const QString code = added(QStringLiteral("甲"), 10);
    book().setForbidden(code, true);
    EXPECT_TRUE(book().find(code)->forbidden);
    book().setForbidden(code, false);
    EXPECT_FALSE(book().find(code)->forbidden);

    // Writing the balance column directly, then refreshShownBalance, makes find report 77.
    execSql(QStringLiteral("update %1 set %2=77 where %3=?").arg(kind().table, col("lwje"), col("sn")), {code});
    book().refreshShownBalance();
    EXPECT_DOUBLE_EQ(book().find(code)->amount, 77); // what the modify dialog shows
    EXPECT_EQ(book().listSql(), QStringLiteral("select * from ") + kind().table + QStringLiteral(" order by id"));
    // searchKey only trims: case and the quote are kept.
    EXPECT_EQ(book().searchKey(QStringLiteral(" a'b ")), QStringLiteral("a'b")); // as stored: typed, trimmed
}

// Plain fixture for tests that combine the partner book with document flows.
class PartnerDocuments : public test::MasterFixture
{
};

// A real purchase on top of the opening payable.
TEST_F(PartnerDocuments, PurchaseAfterOpeningPayable)
{
    const PartnerBook suppliers = PartnerBook::suppliers();
    PartnerInput in;
    in.name = QStringLiteral("宏达");
    in.amount = 100;
    const QString code = suppliers.add(in).value;
    // A goods row, so the purchase detail line below names goods that exist.
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,g_jj,g_sj,g_scjj,g_cgpl,g_xspl,g_jy,gc_sn) "
                           "values ('10010001','螺丝','LS','个',0,0,0,0,0,0,0,0,'1000')"));
    PurchaseReceipt flow;
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The detail line is 10 at 4, a total of 40, filed under a number from the receipt's own
    // numbering for today.
    const QString number = flow.newNumber(date);
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,4,10,40,'10010001','admin')"),
            {number});
    DocHeaderInput head;
    head.number = number;
    head.partner = code;
    head.date = date;
    // Nothing is paid, so the whole 40 is added to the payable.
    head.paid = QStringLiteral("0");
    head.mode = 1;
    flow.save(head);
    flow.checkDj(number);
    // Auditing posts the receipt: the opening 100 plus 40 gives a balance of 140.
    EXPECT_EQ(value(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn=?"), {code}), QStringLiteral("140"));
    EXPECT_FALSE(suppliers.openingAmountEditable(code));
    PartnerInput again = *suppliers.find(code);
    again.amount = 5;
    // With business on record, modify ignores the new amount 5; the opening row keeps 100, the
    // balance stays 140 and deletion is refused.
    ASSERT_TRUE(suppliers.modify(again).ok);
    EXPECT_EQ(value(QStringLiteral("select k_qcje from jxc_ysyfk where k_djtxt='期初金额' and k_ghskh=?"), {code}),
              QStringLiteral("100"));
    EXPECT_EQ(value(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn=?"), {code}), QStringLiteral("140"));
    EXPECT_EQ(suppliers.remove(code).message, QStringLiteral("该供货商已发生过业务，不能删除！"));
}

} // namespace
