/*
 * Checks the shared services of the books: serial codes, document numbers, pinyin initials,
 * amounts in capitals, input cleaning, settlement lists, number formats, session parameters, the
 * log, rights, list fillers, default partners and per-operator scratch lines. Tests that touch the
 * database use the Services fixture, which starts from the seeded books of BooksFixture and resets
 * the session before each test. Pure text services run as plain tests without a database. Several
 * tests also check that the shared QuerySelect or QueryTmp query is left closed, since other code
 * reuses those objects. Seeded rows are put in with run() and item lists are compared through
 * items().
 */
#include "common/services.h"

#include "common/session_context.h"
#include "support/books_fixture.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <ostream>

// Readable failures for Chinese text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace jxc;

namespace {

// Flattens a list to "text=value" pairs joined by commas, so a blank item with no value followed
// by A with value 1 reads "=,A=1"; an empty list gives an empty string.
QString items(const ComboItems &list)
{
    QStringList out;
    for (const ComboItem &i : list)
        out << i.text + u'=' + i.value;
    return out.join(u',');
}

// Runs the statements in list order, which matters where an update relies on rows inserted just
// before it; an empty list runs nothing.
void run(const QStringList &statements)
{
    for (const QString &s : statements)
        execSql(s);
}

class Services : public test::BooksFixture
{
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        // A default-constructed session, set after the books are seeded, keeps roleSn, adminName,
        // xsws and the rest set by one test from leaking into the next.
        session() = SessionContext();
    }
};

// ---- serial codes and document numbers

TEST_F(Services, SerialCodesCountUpFrom100001)
{
    // The new code is the column's maximum plus one; a table with no rows starts at 100001, as the
    // next line shows.
    EXPECT_EQ(getNewSn(QStringLiteral("jxc_goods"), QStringLiteral("ghs_sn")), QStringLiteral("100002"));
    EXPECT_EQ(getNewSn(QStringLiteral("jxc_plxx"), QStringLiteral("pl_gsn")), QStringLiteral("100001")) << "empty table";
    // Codes 100001 to 100009 are inserted, so the maximum 100009 plus one gives 100010.
    for (int i = 1; i <= 9; ++i)
        execSql(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values (?,?)"),
                {QStringLiteral("10000%1").arg(i), QStringLiteral("u%1").arg(i)});
    EXPECT_EQ(getNewSn(QStringLiteral("jxc_dw"), QStringLiteral("dw_sn")), QStringLiteral("100010"));

    // A code that is no number: once it is present, the test expects SqlError instead of a new
    // code.
    execSql(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values ('x1','bad')"));
    EXPECT_THROW(getNewSn(QStringLiteral("jxc_dw"), QStringLiteral("dw_sn")), SqlError) << "a maximum that is no number";

    // The account-set service reads through its own connection, so it is opened before the call
    // and closed after it.
    openZtConn();
    EXPECT_EQ(getNewZtSn(QStringLiteral("jxc_xtzt"), QStringLiteral("zt_sn")), QStringLiteral("100002"));
    closeZtConn();
}

// One numbering scenario: the statements in seed run first, then a number is asked for prefix in
// table, and expected is the number it must return.
struct DjhCase {
    const char *name;
    const char *prefix;
    const char *table;
    QStringList seed;
    const char *expected;
};

TEST_F(Services, DocumentNumbersPerPrefixAndDay)
{
    // A number is the prefix, the date as yymmdd and a six-digit running part starting at 010001,
    // so the first CJ of 2013-05-21 is CJ130521010001. Only rows with the same prefix and day
    // count. The carry cases show 019999 going to 020000, and 099999 going to 100000 with the
    // total still 14 characters. A stored maximum of another length, such as the ten-character
    // CJ13052101, is ignored and numbering restarts.
    const DjhCase cases[] = {
        {"first of the day", "CJ", "jxc_jhd", {}, "CJ130521010001"},
        {"next of the day", "CJ", "jxc_jhd", {"insert into jxc_jhd (gl_djh) values ('CJ130521010001')"}, "CJ130521010002"},
        {"other days do not count", "CJ", "jxc_jhd", {"insert into jxc_jhd (gl_djh) values ('CJ130520010007')"}, "CJ130521010001"},
        {"other prefixes do not count", "CT", "jxc_thd", {"insert into jxc_thd (gl_djh) values ('CJ130521010007')"}, "CT130521010001"},
        {"print table raises CJ", "CJ", "jxc_jhd",
         {"insert into jxc_jhd (gl_djh) values ('CJ130521010002')", "insert into jxc_shdj (gl_djh) values ('CJ130521010005')"},
         "CJ130521010006"},
        {"print table below the maximum", "CJ", "jxc_jhd",
         {"insert into jxc_jhd (gl_djh) values ('CJ130521010008')", "insert into jxc_shdj (gl_djh) values ('CJ130521010005')"},
         "CJ130521010009"},
        {"parked sale lines do not raise CJ", "CJ", "jxc_jhd",
         {"insert into jxc_lsxssptemp (gl_djh) values ('CJ130521010005')"}, "CJ130521010001"},
        {"print table does not raise CT", "CT", "jxc_thd", {"insert into jxc_shdj (gl_djh) values ('CT130521010005')"},
         "CT130521010001"},
        {"print table raises XS", "XS", "jxc_lsxsd", {"insert into jxc_shdj (gl_djh) values ('XS130521010004')"},
         "XS130521010005"},
        {"parked sale lines raise XS", "XS", "jxc_lsxsd",
         {"insert into jxc_lsxsd (gl_djh) values ('XS130521010003')", "insert into jxc_lsxssptemp (gl_djh) values ('XS130521010007')",
          "insert into jxc_shdj (gl_djh) values ('XS130521010005')"},
         "XS130521010008"},
        {"shared table, other prefix", "ST", "jxc_scrkd", {"insert into jxc_scrkd (gl_djh) values ('SC130521010004')"},
         "ST130521010001"},
        {"ledger entries", "SK", "jxc_ysyfk", {"insert into jxc_ysyfk (gl_djh) values ('SK130521010010')"}, "SK130521010011"},
        {"carry into the next ten thousand", "CJ", "jxc_jhd", {"insert into jxc_jhd (gl_djh) values ('CJ130521019999')"},
         "CJ130521020000"},
        {"past 099999 the number keeps 14 characters", "CJ", "jxc_jhd",
         {"insert into jxc_jhd (gl_djh) values ('CJ130521099999')"}, "CJ130521100000"},
        {"a maximum of another length starts again", "CJ", "jxc_jhd", {"insert into jxc_jhd (gl_djh) values ('CJ13052101')"},
         "CJ130521010001"},
    };
    // The parked tables each kind names: receipts are printed from jxc_shdj, sales are also parked.
    const auto alsoIn = [](const QString &prefix) {
        // The extra tables whose numbers also raise the maximum: jxc_shdj for CJ, and jxc_shdj
        // plus jxc_lsxssptemp for XS. Other prefixes search only their own table, so a CT row in
        // jxc_shdj leaves CT at 010001. For XS, the stored numbers 010003, 010007 and 010005 give
        // maximum 010007 and the result 010008.
        if (prefix == u"CJ")
            return QStringList{QStringLiteral("jxc_shdj")};
        if (prefix == u"XS")
            return QStringList{QStringLiteral("jxc_shdj"), QStringLiteral("jxc_lsxssptemp")};
        return QStringList{};
    };
    for (const DjhCase &c : cases) {
        SCOPED_TRACE(c.name);
        run(c.seed);
        EXPECT_EQ(getNewDjhOnDate(QLatin1String(c.table), QStringLiteral("gl_djh"), QLatin1String(c.prefix),
                                  QStringLiteral("2013-05-21"), alsoIn(QLatin1String(c.prefix))),
                  QLatin1String(c.expected));
        // Every table any case seeds is emptied after the case, so one case's numbers cannot raise
        // the next case's maximum.
        for (const char *t : {"jxc_jhd", "jxc_thd", "jxc_lsxsd", "jxc_scrkd", "jxc_ysyfk", "jxc_shdj", "jxc_lsxssptemp"})
            execSql(QStringLiteral("delete from ") + QLatin1String(t));
    }
}

TEST_F(Services, DocumentNumberDates)
{
    // The date passed must be yyyy-MM-dd, the form getNewDjh is compared against for today.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(getNewDjh(QStringLiteral("jxc_kcpd"), QStringLiteral("gl_djh"), QStringLiteral("PD")),
              getNewDjhOnDate(QStringLiteral("jxc_kcpd"), QStringLiteral("gl_djh"), QStringLiteral("PD"), today));
    // A date without leading zeros, such as 2013-5-1, still yields 130501, while a day-first date
    // such as 21/05/2013 is refused with SqlError.
    EXPECT_EQ(getNewDjhOnDate(QStringLiteral("jxc_kcpd"), QStringLiteral("gl_djh"), QStringLiteral("PD"), QStringLiteral("2013-5-1")),
              QStringLiteral("PD130501010001"));
    EXPECT_THROW(getNewDjhOnDate(QStringLiteral("jxc_kcpd"), QStringLiteral("gl_djh"), QStringLiteral("PD"), QStringLiteral("21/05/2013")),
                 SqlError);

    // This row has the right length, prefix and day, so it becomes the maximum, but its running
    // part 0100x1 is no number and the call throws.
    execSql(QStringLiteral("insert into jxc_kcpd (gl_djh) values ('PD1305210100x1')"));
    EXPECT_THROW(getNewDjhOnDate(QStringLiteral("jxc_kcpd"), QStringLiteral("gl_djh"), QStringLiteral("PD"), QStringLiteral("2013-05-21")),
                 SqlError)
        << "a running part that is no number";
}

// ---- text services

TEST(TextServices, PinyinInitials)
{
    // Initials are upper-cased letters and digits. A "-" or a blank drops the single-byte
    // character after it, while a Chinese character after it keeps its initial whole. Brackets
    // give nothing. Characters outside level one, such as 鑫, give no initial, and 啊 and 座 mark the
    // two ends of level one.
    const std::pair<const char *, const char *> cases[] = {
        {"普通客户", "PTKH"},
        {"A-B", "A"},           // the "-" takes the B with it
        {"abc123", "ABC123"},
        {"进销存2013", "JXC2013"},
        {"商品 A", "SP"},        // so does the blank
        {"普通 客户", "PTKH"},   // but never half of a Chinese character
        {"(普通)客户", "PTKH"},
        {"A-普通", "APT"},
        {"ab-", "AB"},          // a trailing lone byte
        {"鑫A", "A"},            // second-level character: no initial
        {"啊座", "AZ"},          // the first and the last level-1 code
        {"", ""},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(getPyJm(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

TEST(TextServices, AmountInCapitals)
{
    // The amount is rounded half up to the fen, so 9.995 becomes 10.00 and reads 壹拾元整. 整 ends an
    // amount with no jiao or fen, and a gap of zeros reads as one 零, as in 1005.00 giving 壹仟零伍元整.
    // A zero amount, a negative one that rounds to zero, and any text that is not a plain signed
    // decimal all give an empty string.
    const std::pair<const char *, const char *> cases[] = {
        {"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
        {"100000.00", "壹拾万元整"},
        {"1005.00", "壹仟零伍元整"},
        {"10.05", "壹拾元零伍分"},
        {"0.50", "伍角"},
        {"-3.00", "负叁元整"},
        {"0", ""},
        {"0.00", ""},
        {"0.29", "贰角玖分"},
        {"4.35", "肆元叁角伍分"},
        {"100", "壹佰元整"},
        {".5", "伍角"},
        {"0.05", "伍分"},
        {"1010.10", "壹仟零壹拾元壹角"},
        {"20000.07", "贰万元零柒分"},
        {"100000000", "壹亿元整"},
        {"100010000", "壹亿零壹万元整"},
        {"1000000000", "壹拾亿元整"},
        {"100100000", "壹亿零壹拾万元整"},
        {"123456789.12", "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分"},
        {"1000000000000", "壹万亿元整"},
        {"1.234", "壹元贰角叁分"},  // beyond the fen: half up
        {"1.235", "壹元贰角肆分"},
        {"9.995", "壹拾元整"},
        {"-0.00", ""},
        {"-0.001", ""},
        {"12a", ""},
        {"1.2.3", ""},
        {"--3", ""},
        {"", ""},
        {"-", ""},
        {".", ""},
        {" 12", ""},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(getDxJe(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

// safeText turns ASCII punctuation into full-width forms and drops "/", "^" and "`". safeValue
// keeps brackets, "+", "-" and "/" as they are, so "a-b/c" is cleaned to "a－bc" but stored
// unchanged. Neither touches "*", "#" or Chinese text.
TEST(TextServices, CleaningOfInput)
{
    // character, safeText, safeValue
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"'", "‘", "‘"}, {"?", "？", "？"}, {".", "。", "。"}, {"%", "％", "％"}, {"!", "！", "！"},
        {"$", "￥", "￥"}, {"&", "＆", "＆"}, {",", "，", "，"}, {"(", "（", "("},  {")", "）", ")"},
        {"+", "＋", "+"},  {"-", "－", "-"},  {"/", "", "/"},   {"@", "＠", "＠"}, {"^", "", ""},
        {"~", "～", "～"}, {"`", "", ""},     {"\"", "“", "“"}, {"*", "*", "*"},   {"#", "#", "#"},
        {"a-b/c", "a－bc", "a-b/c"},
        {"O'Neil & Co.", "O‘Neil ＆ Co。", "O‘Neil ＆ Co。"},
        {"普通客户", "普通客户", "普通客户"},
    };
    for (const auto &[text, cleaned, stored] : cases) {
        EXPECT_EQ(safeText(QString::fromUtf8(text)), QString::fromUtf8(cleaned)) << text;
        EXPECT_EQ(safeValue(QString::fromUtf8(text)), QString::fromUtf8(stored)) << text;
    }
}

TEST(TextServices, SettlementModesAndFormats)
{
    // Purchases offer settling into payables and sales offer settling into receivables, with
    // values 1 and 2. getComboValue returns the value at an index and an empty string for an index
    // out of range, such as 2 or -1.
    EXPECT_EQ(items(fillJsfs(QStringLiteral("cg"))), QStringLiteral("按实付款结算=1,余款记入应付帐=2"));
    EXPECT_EQ(items(fillJsfs(QStringLiteral("xs"))), QStringLiteral("按实付款结算=1,余款记入应收帐=2"));
    EXPECT_EQ(getComboValue(fillJsfs(QStringLiteral("xs")), 1), QStringLiteral("2"));
    EXPECT_EQ(getComboValue(fillJsfs(QStringLiteral("xs")), 2), QString());
    EXPECT_EQ(getComboValue(fillJsfs(QStringLiteral("xs")), -1), QString());

    struct FormatCase {
        int n;
        const char *amountEdit, *amountSummary, *qty;
    };
    // Only three to five decimals change the formats. Any other count keeps an empty format and 2
    // decimals with maxLength 0. With 4 decimals the edit format is ￥,0.0000 and maxLength is 4 +
    // 8 = 12.
    const FormatCase cases[] = {
        {2, "", "", ""},
        {0, "", "", ""},
        {3, "￥,0.000;-￥,0.000", "#.000;-#.000", "#.000;-#.000"},
        {4, "￥,0.0000;-￥,0.0000", "#.0000;-#.0000", "#.0000;-#.0000"},
        {5, "￥,0.00000;-￥,0.00000", "#.00000;-#.00000", "#.00000;-#.00000"},
        {6, "", "", ""},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.n);
        const bool applies = c.n >= 3 && c.n <= 5;
        const NumberFormat edit = amountEditFormat(c.n);
        EXPECT_EQ(edit.displayFormat, QString::fromUtf8(c.amountEdit));
        EXPECT_EQ(edit.decimals, applies ? c.n : 2);
        EXPECT_EQ(edit.maxLength, applies ? c.n + 8 : 0);
        EXPECT_EQ(amountColumnFormat(c.n).displayFormat, QString::fromUtf8(c.amountEdit));
        EXPECT_EQ(amountColumnFormat(c.n).decimals, applies ? c.n : 2);
        EXPECT_EQ(amountSummaryFormat(c.n), QString::fromUtf8(c.amountSummary));
        const NumberFormat qty = qtyEditFormat(c.n);
        EXPECT_EQ(qty.displayFormat, QString::fromUtf8(c.qty));
        EXPECT_EQ(qty.decimals, applies ? c.n : 2);
        EXPECT_EQ(qty.maxLength, applies ? c.n + 8 : 0);
        EXPECT_EQ(qtySummaryFormat(c.n), QString::fromUtf8(c.qty));
    }
}

// ---- session, log and rights

TEST_F(Services, SessionParamsOfTheSeededSet)
{
    // Values that differ from the seeded ones are set first, so the checks show that
    // loadSessionParams overwrites every field. backAuto becomes empty because no backup row
    // exists.
    session().xsws = 9;
    session().backAuto = QStringLiteral("x");
    loadSessionParams();
    const SessionContext &s = session();
    EXPECT_EQ(s.companyName, QStringLiteral("深圳市岚舟科技有限公司"));
    EXPECT_EQ(s.companyShortName, QStringLiteral("禾衡软件"));
    EXPECT_EQ(s.companyAddress, QString());
    EXPECT_EQ(s.xsws, 2);
    EXPECT_EQ(s.cbjs, 0);
    // The cs_ fields are kept as text, with the seeded flags read back as "True" or "False".
    EXPECT_EQ(s.cs_cbjs, QStringLiteral("0"));
    EXPECT_EQ(s.cs_cgdj, QStringLiteral("0"));
    EXPECT_EQ(s.cs_xsdj, QStringLiteral("1"));
    EXPECT_EQ(s.cs_kc, QStringLiteral("True"));
    EXPECT_EQ(s.cs_ysdh, QStringLiteral("False"));
    EXPECT_EQ(s.cs_tmtype, QStringLiteral("0"));
    EXPECT_EQ(s.cs_zerocost, QStringLiteral("False"));
    EXPECT_EQ(s.backSj, 0);
    EXPECT_EQ(s.backAuto, QString()) << "no backup row";
    EXPECT_EQ(s.backExit, QString());
    // The load must leave the shared QuerySelect closed.
    EXPECT_FALSE(F_DataModule->QuerySelect.isActive());

    // After the update, xsws, cbjs and the text copies of the changed settings follow the new row
    // on the next load.
    execSql(QStringLiteral("update jxc_xtcs set cs_xsws=4,cs_cbjs=3,cs_kc=0"));
    execSql(QStringLiteral("insert into jxc_backup (back_auto,back_sj,back_exit) values (1,4,0)"));
    loadSessionParams();
    EXPECT_EQ(s.xsws, 4);
    EXPECT_EQ(s.cbjs, 3);
    EXPECT_EQ(s.cs_cbjs, QStringLiteral("3"));
    EXPECT_EQ(s.cs_kc, QStringLiteral("False"));
    EXPECT_EQ(s.backSj, 4);
    EXPECT_EQ(s.backAuto, QStringLiteral("1"));
    EXPECT_EQ(s.backExit, QStringLiteral("False"));

    execSql(QStringLiteral("update jxc_backup set back_auto=0,back_exit=1"));
    loadSessionParams();
    EXPECT_EQ(s.backAuto, QStringLiteral("False"));
    EXPECT_EQ(s.backExit, QStringLiteral("1"));
}

TEST_F(Services, WriteLogAppendsOneRowWithOperatorAndTime)
{
    session().adminName = QStringLiteral("admin");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The note carries a quote, and the next check shows it is stored exactly as typed.
    writeLog(QStringLiteral("审核单据'CJ130521010001'"));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    EXPECT_EQ(rowsText(QStringLiteral("select a_name,log_note from jxc_log")),
              QStringLiteral("admin|审核单据'CJ130521010001'"));
    const QString time = rowsText(QStringLiteral("select log_time from jxc_log"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(time).hasMatch()) << time.toStdString();
    const QDateTime logged = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(logged >= before.addMSecs(-before.time().msec()) && logged <= after) << time.toStdString();
    EXPECT_FALSE(F_DataModule->QuerySelect.isActive());
}

TEST_F(Services, RightsFromTheRoleString)
{
    // The seeded role grants positions 1 to 32 in each of the seven rights columns, while position
    // 0 and position 33, past the end of the string, are refused.
    session().roleSn = QStringLiteral("100001");
    for (const char *column : {"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"})
        for (int p = 1; p <= 32; ++p)
            EXPECT_TRUE(checkRight(QLatin1String(column), p)) << column << ' ' << p;
    EXPECT_FALSE(checkRight(QStringLiteral("cggl"), 33)) << "past the end of the string";
    EXPECT_FALSE(checkRight(QStringLiteral("cggl"), 0));

    // Only a '1' at position p grants the right. For '1021', positions 1 and 4 are granted, 2
    // ('0') and 3 ('2') are not, and 5 lies past the end.
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl) values ('100002','录入员','1021')"));
    session().roleSn = QStringLiteral("100002");
    const bool expected[] = {true, false, false, true, false};
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(checkRight(QStringLiteral("cggl"), p), expected[p - 1]) << p;
    EXPECT_FALSE(checkRight(QStringLiteral("xsgl"), 1)) << "null rights string";

    // An unknown role, an empty code and a code carrying a quoted condition each give no right;
    // the last one does not widen the lookup to every role.
    for (const char *role : {"100009", "", "x' or '1'='1"}) {
        session().roleSn = QLatin1String(role);
        EXPECT_FALSE(checkRight(QStringLiteral("cggl"), 1)) << role;
    }
}

// ---- lists and defaults

TEST_F(Services, ChoiceListFillers)
{
    // The name is stored with blanks around it and is listed trimmed, as D级.
    execSql(QStringLiteral("insert into jxc_ghstype (gt_sn,gt_name,gt_default) values ('100004','  D级 ',0)"));
    const QString rows = QStringLiteral("A级供货商=,B级供货商=,C级供货商=,D级=");
    const QString table = QStringLiteral("jxc_ghstype"), name = QStringLiteral("gt_name"), sn = QStringLiteral("gt_sn");

    // With flag "1", fillComboBox puts a blank item and then the extra text before the rows, while
    // fillCxComboBox puts the extra text first and the blank after it. With flag "0" and no extra
    // text, only the rows remain.
    EXPECT_EQ(items(fillComboBox(table, name, QStringLiteral("全部"), QStringLiteral("1"), sn)), QStringLiteral("=,全部=,") + rows);
    EXPECT_EQ(items(fillComboBox(table, name, QString(), QStringLiteral("0"), sn)), rows);
    EXPECT_EQ(items(fillCxComboBox(table, name, QStringLiteral("全部"), QStringLiteral("1"), sn)), QStringLiteral("全部=,=,") + rows);
    EXPECT_EQ(items(fillCxComboBox(table, name, QString(), QStringLiteral("1"), sn)), QStringLiteral("=,") + rows);
    // The last argument is used as the order clause, so "gt_sn desc" lists the rows in reverse.
    EXPECT_EQ(items(fillComboBox(table, name, QString(), QString(), QStringLiteral("gt_sn desc"))),
              QStringLiteral("D级=,C级供货商=,B级供货商=,A级供货商="));

    // The extra text comes first with value -1; the rows carry their codes as values.
    EXPECT_EQ(items(fillValueComboBox(table, name, QStringLiteral("全部"), sn, sn)),
              QStringLiteral("全部=-1,A级供货商=100001,B级供货商=100002,C级供货商=100003,D级=100004"));
    EXPECT_EQ(items(fillValueComboBox(table, name, QString(), sn, sn)),
              QStringLiteral("A级供货商=100001,B级供货商=100002,C级供货商=100003,D级=100004"));

    const QString dept = QStringLiteral("jxc_dept"), deName = QStringLiteral("de_name"), deSn = QStringLiteral("de_sn");
    // Here the extra item goes last with value -1, and it appears only when a where clause is
    // given.
    EXPECT_EQ(items(fillValueComboBoxWhere(dept, deName, QStringLiteral("新增"), QStringLiteral("where de_sn<'100003'"), deSn, deSn)),
              QStringLiteral("生产部=100001,设备部=100002,新增=-1"));
    EXPECT_EQ(items(fillValueComboBoxWhere(dept, deName, QStringLiteral("新增"), QString(), deSn, deSn)),
              QStringLiteral("生产部=100001,设备部=100002,工程部=100003,其他部门=100004"))
        << "no extra item without a where clause";
    EXPECT_EQ(items(fillValueComboBoxWhere(dept, deName, QString(), QStringLiteral("where de_sn='100004'"), deSn, deSn)),
              QStringLiteral("其他部门=100004"));

    openZtConn();
    const ComboItems sets = fillZtComboBox(QStringLiteral("jxc_xtzt"), QStringLiteral("zt_name"), QStringLiteral("zt_sn"),
                                           QStringLiteral("zt_dbname"));
    // ASSERT stops the test here, because getComboValue at index 0 needs at least one item.
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(getComboValue(sets, 0), QStringLiteral("jxc.mdb"));
    closeZtConn();
    // The filler must leave the shared QueryTmp closed.
    EXPECT_FALSE(F_DataModule->QueryTmp.isActive());
}

TEST_F(Services, DefaultPartners)
{
    struct Case {
        const char *name;
        QStringList statements;
        const char *ghsSn, *ghsName, *khSn, *khName;
    };
    // A partner marked default and not disabled is chosen. If none is, the first partner not
    // disabled is chosen, and when all are disabled both code and name are empty.
    const Case cases[] = {
        {"seeded", {}, "100001", "普通供货商", "100001", "普通客户"},
        {"later default wins over earlier plain",
         {"insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_default,ghs_forbid) values ('100002','甲',0,0)",
          "insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_default,ghs_forbid) values ('100003','乙',1,0)",
          "update jxc_ghsxx set ghs_default=0 where ghs_sn='100001'",
          "insert into jxc_khxx (kh_sn,kh_name,kh_default,kh_forbid) values ('100002','丙',1,0)",
          "update jxc_khxx set kh_default=0 where kh_sn='100001'"},
         "100003", "乙", "100002", "丙"},
        {"default disabled: first not disabled",
         {"insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_default,ghs_forbid) values ('100002','甲',0,0)",
          "update jxc_ghsxx set ghs_forbid=1 where ghs_sn='100001'",
          "insert into jxc_khxx (kh_sn,kh_name,kh_default,kh_forbid) values ('100002','丙',0,0)",
          "insert into jxc_khxx (kh_sn,kh_name,kh_default,kh_forbid) values ('100003','丁',0,0)",
          "update jxc_khxx set kh_forbid=1 where kh_sn='100001'"},
         "100002", "甲", "100002", "丙"},
        {"all disabled",
         {"update jxc_ghsxx set ghs_forbid=1", "update jxc_khxx set kh_forbid=1"}, "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(c.statements);
        EXPECT_EQ(getDefaultGhsSn(), QLatin1String(c.ghsSn));
        EXPECT_EQ(getDefaultGhsName(), QString::fromUtf8(c.ghsName));
        EXPECT_EQ(getDefaultKhSn(), QLatin1String(c.khSn));
        EXPECT_EQ(getDefaultKhName(), QString::fromUtf8(c.khName));
        // The seeded single default, not disabled partner of each kind is restored, so every case
        // starts from the same rows.
        run({QStringLiteral("delete from jxc_ghsxx where ghs_sn<>'100001'"), QStringLiteral("delete from jxc_khxx where kh_sn<>'100001'"),
             QStringLiteral("update jxc_ghsxx set ghs_default=1,ghs_forbid=0"), QStringLiteral("update jxc_khxx set kh_default=1,kh_forbid=0")});
    }
}

TEST_F(Services, LastSalePriceAndScratchLines)
{
    // Goods 10010001 sold at 10 in XS130521010001 and at 12.5 in XS130521010002; the later
    // document gives 12.5, returned as text without trailing zeros.
    run({QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj) values ('XS130521010001','10010001',10)"),
         QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj) values ('XS130521010002','10010001',12.5)"),
         QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj) values ('XS130521010002','10010002',7)")});
    EXPECT_EQ(getLastSalePrice(QStringLiteral("10010001")), QStringLiteral("12.5"));
    EXPECT_EQ(getLastSalePrice(QStringLiteral("10010002")), QStringLiteral("7"));
    EXPECT_EQ(getLastSalePrice(QStringLiteral("10010003")), QString()) << "never sold";
    EXPECT_EQ(getLastSalePrice(QStringLiteral("x' or '1'='1")), QString());

    // The doubled quote stores the operator name O'Neil. clearTempSp removes only the current
    // operator's rows, so after admin's clear only O'Neil's row remains.
    run({QStringLiteral("insert into jxc_tempspxf (g_sn,a_name) values ('10010001','admin')"),
         QStringLiteral("insert into jxc_tempspxf (g_sn,a_name) values ('10010002','admin')"),
         QStringLiteral("insert into jxc_tempspxf (g_sn,a_name) values ('10010001','O''Neil')")});
    session().adminName = QStringLiteral("admin");
    clearTempSp();
    EXPECT_EQ(rowsText(QStringLiteral("select a_name,g_sn from jxc_tempspxf")), QStringLiteral("O'Neil|10010001"));
    // An operator name with a quote in it must still match and clear its own rows.
    session().adminName = QStringLiteral("O'Neil");
    clearTempSp();
    EXPECT_EQ(rowsText(QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("0"));
}

} // namespace
