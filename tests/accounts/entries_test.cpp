#include "accounts_fixture.h"

#include "common/ledger.h"
#include "common/services.h"

#include <QDate>

using namespace jxc;

namespace {

class Entries : public test::AccountsFixture
{
};

QString today(const char *format)
{
    return QDate::currentDate().toString(QString::fromLatin1(format));
}

// What each kind writes: prefix, kind text, the column of the amount, settlement text and the
// direction of the balance.
TEST_F(Entries, EachKindWritesItsRow)
{
    const QString c = customer(QStringLiteral("东方商场"), 100);
    const QString s = supplier(QStringLiteral("宏达五金"), 100);
    struct Case {
        EntryKind kind;
        QString partner;
        QString type;
        QString row; // gl_djh|k_djlx|k_djtxt|k_fkfs|k_yfje|k_sfje|k_qcje|k_ljje|k_note|k_flag|a_name|u_sn
    };
    // The opening rows took the first YS and YF numbers of the day.
    const Case cases[] = {
        {EntryKind::Receivable, c, QStringLiteral("kh"), QStringLiteral("YS@010002|YS|增加应收款|应收款|12.5|0|0|112.5|月底补记|1|admin|")},
        {EntryKind::Collection, c, QStringLiteral("kh"), QStringLiteral("SK@010001|SK|收款||0|12.5|0|100|月底补记|1|admin|")},
        {EntryKind::Payable, s, QStringLiteral("ghs"), QStringLiteral("YF@010002|YF|增加应付款|应付款|12.5|0|0|112.5|月底补记|1|admin|")},
        {EntryKind::Payment, s, QStringLiteral("ghs"), QStringLiteral("FK@010001|FK|付款||0|12.5|0|100|月底补记|1|admin|")},
    };
    for (const Case &k : cases) {
        const qint64 id = enter(k.kind, k.partner, QStringLiteral("2026-02-01"), 12.5, QStringLiteral("  月底补记 "));
        EXPECT_EQ(rowsText(QStringLiteral("select gl_djh,k_djlx,k_djtxt,k_fkfs,k_yfje,k_sfje,k_qcje,k_ljje,k_note,k_flag,"
                                          "a_name,u_sn from jxc_ysyfk where id=%1")
                               .arg(id)),
                  QString(k.row).replace(u'@', today("yyMMdd")));
        EXPECT_EQ(rowsText(QStringLiteral("select k_rq,k_type,k_ghskh from jxc_ysyfk where id=%1").arg(id)),
                  QStringLiteral("2026-02-01|%1|%2").arg(k.type, k.partner));
    }
    // Both entries of each partner count: +12.5 − 12.5.
    EXPECT_EQ(value(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn=?"), {c}), QStringLiteral("100"));
    EXPECT_EQ(value(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn=?"), {s}), QStringLiteral("100"));
}

// A note is stored as typed, trimmed and cut to 64 characters: "2.5" stays "2.5".
TEST_F(Entries, NotesAreStoredAsTyped)
{
    const QString c = customer(QStringLiteral("东方商场"), 100);
    const AccountEntries receivables(EntryKind::Receivable);
    const qint64 id = enter(EntryKind::Receivable, c, QStringLiteral("2026-02-01"), 2.5,
                            QStringLiteral(" 单价2.5元, 100%付清 'O'Neil'?! "));
    const auto note = [&] { return value(QStringLiteral("select k_note from jxc_ysyfk where id=?"), {id}); };
    EXPECT_EQ(note(), QStringLiteral("单价2.5元, 100%付清 'O'Neil'?!"));
    ASSERT_TRUE(receivables.modify(id, {QString(), QStringLiteral("2026-02-01"), 2.5, QStringLiteral("折扣_2.5%")}).ok);
    EXPECT_EQ(note(), QStringLiteral("折扣_2.5%"));
    ASSERT_TRUE(receivables.modify(id, {QString(), QStringLiteral("2026-02-01"), 2.5, QString(70, u'.')}).ok);
    EXPECT_EQ(note(), QString(64, u'.'));
}

TEST_F(Entries, RefusalsWriteNothing)
{
    const QString c = customer(QStringLiteral("东方商场"));
    const int before = count(QStringLiteral("jxc_ysyfk"));
    struct Case {
        EntryKind kind;
        EntryInput in;
        QString message;
    };
    const Case cases[] = {
        {EntryKind::Receivable, {c, QStringLiteral("2026-02-01"), 0, {}}, QStringLiteral("应收款不能为0！")},
        {EntryKind::Collection, {c, QStringLiteral("2026-02-01"), 0.00001, {}}, QStringLiteral("收款不能为0！")},
        {EntryKind::Payable, {QStringLiteral("100001"), QStringLiteral("2026-02-01"), 0, {}}, QStringLiteral("应付款不能为0！")},
        {EntryKind::Payment, {QStringLiteral("100001"), QStringLiteral("2026-02-01"), 0, {}}, QStringLiteral("付款不能为0！")},
        {EntryKind::Receivable, {QString(), QStringLiteral("2026-02-01"), 5, {}}, QStringLiteral("请选择客户！")},
        {EntryKind::Payment, {QStringLiteral("999999"), QStringLiteral("2026-02-01"), 5, {}}, QStringLiteral("请选择供货商！")},
        {EntryKind::Receivable, {c, QStringLiteral("2026-02-30"), 5, {}}, QStringLiteral("开单日期不对！")},
    };
    for (const Case &k : cases) {
        const MasterResult r = AccountEntries(k.kind).add(k.in);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, k.message);
    }
    EXPECT_EQ(count(QStringLiteral("jxc_ysyfk")), before);
}

// A negative amount is an entry too: it lowers a receivable and raises it as a collection.
TEST_F(Entries, NegativeAmountsTurnTheDirection)
{
    const QString c = customer(QStringLiteral("东方商场"), 100);
    enter(EntryKind::Receivable, c, QStringLiteral("2026-02-01"), -30);
    enter(EntryKind::Collection, c, QStringLiteral("2026-02-02"), -5);
    EXPECT_EQ(ledgerOf(QStringLiteral("kh"), c),
              QStringLiteral("2026-01-01|期初金额|100|0|100\n2026-02-01|增加应收款|-30|0|70\n2026-02-02|收款|0|-5|75"));
}

// An entry, a collection, a back-dated entry, a modification to an earlier and to a later
// date, and a deletion: after each, every row of the partner holds its running balance and
// the customer record the last one.
TEST_F(Entries, ChangesReRunEveryLaterBalance)
{
    const QString c = customer(QStringLiteral("东方商场"), 100);
    const QString other = customer(QStringLiteral("新华书店"), 7);
    const AccountEntries receivables(EntryKind::Receivable);
    const AccountEntries collections(EntryKind::Collection);
    const auto balance = [&] { return value(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn=?"), {c}); };

    enter(EntryKind::Receivable, c, QStringLiteral("2026-03-10"), 50);
    const qint64 sk = enter(EntryKind::Collection, c, QStringLiteral("2026-03-20"), 30);
    EXPECT_EQ(ledgerOf(QStringLiteral("kh"), c), QStringLiteral("2026-01-01|期初金额|100|0|100\n"
                                                                "2026-03-10|增加应收款|50|0|150\n"
                                                                "2026-03-20|收款|0|30|120"));
    EXPECT_EQ(balance(), QStringLiteral("120"));

    // Dated before the rows already there.
    const qint64 late = enter(EntryKind::Receivable, c, QStringLiteral("2026-03-05"), 20);
    EXPECT_EQ(ledgerOf(QStringLiteral("kh"), c), QStringLiteral("2026-01-01|期初金额|100|0|100\n"
                                                                "2026-03-05|增加应收款|20|0|120\n"
                                                                "2026-03-10|增加应收款|50|0|170\n"
                                                                "2026-03-20|收款|0|30|140"));
    EXPECT_EQ(balance(), QStringLiteral("140"));
    // The dialog's balance is the last row by date, not the last inserted.
    EXPECT_DOUBLE_EQ(receivables.partnerBalance(c), 140);

    // The collection moves to an earlier date with another amount and note.
    ASSERT_TRUE(collections.modify(sk, {QString(), QStringLiteral("2026-03-01"), 35, QStringLiteral("改期")}).ok);
    EXPECT_EQ(ledgerOf(QStringLiteral("kh"), c), QStringLiteral("2026-01-01|期初金额|100|0|100\n"
                                                                "2026-03-01|收款|0|35|65\n"
                                                                "2026-03-05|增加应收款|20|0|85\n"
                                                                "2026-03-10|增加应收款|50|0|135"));
    EXPECT_EQ(balance(), QStringLiteral("135"));
    const std::optional<EntryRecord> moved = collections.find(sk);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->note, QStringLiteral("改期"));
    EXPECT_EQ(moved->partnerName, QStringLiteral("东方商场"));
    EXPECT_DOUBLE_EQ(moved->amount, 35);

    // The back-dated entry moves past a later row: that row no longer holds it.
    ASSERT_TRUE(receivables.modify(late, {other, QStringLiteral("2026-04-01"), 20, QString()}).ok);
    EXPECT_EQ(ledgerOf(QStringLiteral("kh"), c), QStringLiteral("2026-01-01|期初金额|100|0|100\n"
                                                                "2026-03-01|收款|0|35|65\n"
                                                                "2026-03-10|增加应收款|50|0|115\n"
                                                                "2026-04-01|增加应收款|20|0|135"));
    EXPECT_EQ(balance(), QStringLiteral("135"));

    // Deleting takes it out of every later balance.
    const QString fifty = value(QStringLiteral("select id from jxc_ysyfk where k_ghskh=? and k_yfje=50"), {c});
    ASSERT_TRUE(receivables.remove(fifty.toLongLong()).ok);
    EXPECT_EQ(ledgerOf(QStringLiteral("kh"), c), QStringLiteral("2026-01-01|期初金额|100|0|100\n"
                                                                "2026-03-01|收款|0|35|65\n"
                                                                "2026-04-01|增加应收款|20|0|85"));
    EXPECT_EQ(balance(), QStringLiteral("85"));
    // The other customer was never touched (a modification keeps the row's partner).
    EXPECT_EQ(ledgerOf(QStringLiteral("kh"), other), QStringLiteral("2026-01-01|期初金额|7|0|7"));
}

// Opening rows and year-end carried rows carry "YS"/"YF" too, but they are no entries.
TEST_F(Entries, OpeningAndCarriedRowsAreNoEntries)
{
    const QString s = supplier(QStringLiteral("宏达五金"), 80);
    execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_qcje,k_yfje,k_sfje,k_flag) "
                           "values ('YF130101010001','2013-01-01',?,'ghs','YF','期初金额',0,25,0,1)"),
            {s});
    reCalcLjje(s, QStringLiteral("ghs"), QString());
    const qint64 entry = enter(EntryKind::Payable, s, QStringLiteral("2026-02-01"), 5);
    const AccountEntries payables(EntryKind::Payable);

    const Recordset listed = payables.list(QStringLiteral("2010-01-01"), QStringLiteral("2026-12-31"), QString());
    ASSERT_EQ(listed.recordCount(), 1);
    EXPECT_EQ(listed.cellText(0, listed.fieldIndex(QStringLiteral("id"))), QString::number(entry));
    EXPECT_EQ(listed.cellText(0, listed.fieldIndex(QStringLiteral("ghs_name"))), QStringLiteral("宏达五金"));

    for (const QString &kind : {QStringLiteral("2013-01-01"), QStringLiteral("2026-01-01")}) {
        const qint64 id = value(QStringLiteral("select id from jxc_ysyfk where k_ghskh=? and k_rq=?"), {s, kind}).toLongLong();
        EXPECT_FALSE(payables.find(id).has_value());
        EXPECT_EQ(payables.modify(id, {s, QStringLiteral("2026-02-01"), 1, {}}).message,
                  QStringLiteral("该记录不是登记的款项，不能修改或删除！"));
        EXPECT_EQ(payables.remove(id).message, QStringLiteral("该记录不是登记的款项，不能修改或删除！"));
    }
    // Nor is an entry of another window one of this window's.
    EXPECT_FALSE(AccountEntries(EntryKind::Payment).remove(entry).ok);
    EXPECT_EQ(ledgerOf(QStringLiteral("ghs"), s), QStringLiteral("2013-01-01|期初金额|25|0|25\n"
                                                                 "2026-01-01|期初金额|80|0|105\n"
                                                                 "2026-02-01|增加应付款|5|0|110"));
}

// The list: a date range up to the end of its last day, one partner or all, newest first.
TEST_F(Entries, ListByRangeAndPartner)
{
    const QString a = customer(QStringLiteral("东方商场"));
    const QString b = customer(QStringLiteral("新华书店"));
    const qint64 first = enter(EntryKind::Collection, a, QStringLiteral("2026-03-01"), 1);
    const qint64 second = enter(EntryKind::Collection, b, QStringLiteral("2026-03-31"), 2);
    enter(EntryKind::Collection, a, QStringLiteral("2026-04-01"), 3);
    enter(EntryKind::Receivable, a, QStringLiteral("2026-03-15"), 4);
    const AccountEntries collections(EntryKind::Collection);
    const auto ids = [](const Recordset &rs) {
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r)
            out << rs.cellText(r, rs.fieldIndex(QStringLiteral("id")));
        return out.join(u',');
    };
    EXPECT_EQ(ids(collections.list(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"), QString())),
              QStringLiteral("%1,%2").arg(second).arg(first));
    EXPECT_EQ(ids(collections.list(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"), a)), QString::number(first));
}

} // namespace

// The dialog names the partner's balance and the amount entered differently.
TEST(EntryCaptions, AmountAndBalanceLabelsOfTheFourKinds)
{
    const struct {
        EntryKind kind;
        const char *balance, *amount;
    } cases[] = {
        {EntryKind::Receivable, "应收金额：", "应收金额："},
        {EntryKind::Collection, "应收金额：", "收款金额："},
        {EntryKind::Payable, "应付金额：", "应付金额："},
        {EntryKind::Payment, "应付金额：", "付款金额："},
    };
    for (const auto &c : cases) {
        const EntryKindSpec &s = EntryKindSpec::of(c.kind);
        EXPECT_EQ(s.balanceLabel, QString::fromUtf8(c.balance)) << s.caption.toStdString();
        EXPECT_EQ(s.amountLabel, QString::fromUtf8(c.amount)) << s.caption.toStdString();
    }
}
