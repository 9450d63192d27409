// The movement detail and summary on the hand-made ledger of movement_fixture.h: every figure
// against the one worked out by hand, and the command line printing the same rows.
#include "movement_fixture.h"

#include "support/cli_run.h"

#include "db/sql_error.h"
#include "stats/movement.h"
#include "stats/report_registry.h"

using namespace jxc;
using namespace jxc::stats;

namespace {

class Movement : public test::MovementBooks
{
protected:
    // Renders the movement summary one goods per line, fields joined by "|" in this order: number,
    // opening qty and value, receipts qty and value, issues qty and value, closing qty and value.
    static QString summary(const MovementFilter &f)
    {
        return fieldsText(movementSummary(f), {QStringLiteral("g_sn"), QStringLiteral("gl_kc"), QStringLiteral("gl_kczje"),
                                         QStringLiteral("rksl"), QStringLiteral("rkzje"), QStringLiteral("cksl"),
                                         QStringLiteral("ckzje"), QStringLiteral("glkc"), QStringLiteral("glkczje")});
    }
};

// Rows run by date, then by id, so the B sale of 03-25 (id 12) follows both rows of 03-20 (ids 10
// and 15). The return is valued at the average: 31 in stock is 94.25 + 2 × 3.25 = 100.75, although
// its own amount is 12. B's last row keeps the average 10 at a stock of 0.
const QString kMarchDetail = QStringLiteral(
    // number|kind|in qty|in price|in amount|out qty|out price|out amount|stock|average|value
    "CJ240305010001|采购入库单|16|3.25|52|0|0|0|32|3.25|104\n"
    "PD240308010001|库存盘点单|1|1.5|1.5|0|0|0|8|1.5|12\n"
    "XS240310010001|商品销售单|0|0|0|3|6|18|29|3.25|94.25\n"
    "XT240312010001|顾客退货单|2|6|12|0|0|0|31|3.25|100.75\n"
    "CJ240315010001|采购入库单|5|10|50|0|0|0|5|10|50\n"
    "PD240320010001|库存盘点单|-1|3.25|-3.25|0|0|0|30|3.25|97.5\n"
    "LY240320010001|部门领用单|0|0|0|2|3.25|6.5|28|3.25|91\n"
    "XS240325010001|商品销售单|0|0|0|5|12|60|0|10|0");

TEST_F(Movement, DetailShowsEachMovementOnItsSideWithTheRunningStock)
{
    // The filter reads {from, to, class code, key}; an empty class or key filters nothing.
    const Recordset rs = movementDetail({QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), {}, {}});
    EXPECT_EQ(fieldsText(rs, {QStringLiteral("gl_djh"), QStringLiteral("dnote"), QStringLiteral("rksl"), QStringLiteral("rkdj"),
                        QStringLiteral("rkje"), QStringLiteral("cksl"), QStringLiteral("ckdj"), QStringLiteral("ckje"),
                        QStringLiteral("gl_kc"), QStringLiteral("gl_pjjj"), QStringLiteral("gl_kczje")}),
              kMarchDetail);
    // The goods' own details and its class come along.
    EXPECT_EQ(fieldsText(rs, {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("gc_name"), QStringLiteral("gg_name"),
                        QStringLiteral("ghs_name"), QStringLiteral("gl_kdrq")})
                  .section(u'\n', 0, 0),
              QStringLiteral("10010001|螺丝|螺丝类|M4|宏达五金|2024-03-05"));
}

TEST_F(Movement, DetailNeverShowsOpeningRowsAndTakesTheLastDayWhole)
{
    // 所有时间: the opening rows have no date and stay out; twelve dated rows remain.
    const Recordset all = movementDetail({QStringLiteral("2010-01-01"), QStringLiteral("2024-12-31"), {}, {}});
    // Fifteen rows less the three undated opening rows gives 12.
    EXPECT_EQ(all.recordCount(), 12);
    // Ordered by date rather than id: LY of 02-10 (id 14) comes before CJ of 02-20 (id 4).
    EXPECT_EQ(fieldsText(all, {QStringLiteral("gl_djh")}).section(u'\n', 0, 1), QStringLiteral("LY240210010001\nCJ240220010001"));
    // A range with from equal to to still includes the whole of that day, so D's purchase appears
    // with its stock of 3.
    const Recordset day = movementDetail({QStringLiteral("2024-04-05"), QStringLiteral("2024-04-05"), {}, {}});
    EXPECT_EQ(fieldsText(day, {QStringLiteral("gl_djh"), QStringLiteral("rksl"), QStringLiteral("gl_kc")}),
              QStringLiteral("CJ240405010001|3|3"));
}

// A's receipts: 16 + 2 − 1 = 17 at 52 + 12 − 3.25 = 60.75. Its issues: 3 + 2 = 5 at 18 + 6.5 =
// 24.5.
TEST_F(Movement, SummaryOfMarchFigureByFigure)
{
    // goods|opening qty|value|in qty|value|out qty|value|closing qty|value
    // A: opening from 02-20 (not the back-dated 02-10 row with the greater id); the return
    // is a receipt, the stock-taking loss a receipt of -1; closing from the later row of 03-20.
    // B ends at 0 and C only gained by counting; D has no row before April: all listed.
    EXPECT_EQ(summary({QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), {}, {}}),
              QStringLiteral("10010001|16|52|17|60.75|5|24.5|28|91\n"
                             "10010002|0|0|5|50|5|60|0|0\n"
                             "10020001|7|10.5|1|1.5|0|0|8|12\n"
                             "10020002|0|0|0|0|0|0|0|0"));
}

TEST_F(Movement, SummaryOtherRangesClassesAndKeys)
{
    struct Case {
        const char *what;
        MovementFilter filter;
        const char *expected;
    };
    // In February, A receives only the purchase of 02-20 (10/40); the requisition of 02-10 is an
    // issue (4/8). An opening of 31/100.75 on 03-20 is A's stock after the return of 03-12. A key
    // that matches nothing gives an empty string.
    const Case cases[] = {
        {"February: the opening rows are the opening", {QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"), {}, {}},
         "10010001|10|20|10|40|4|8|16|52\n10010002|0|0|0|0|0|0|0|0\n10020001|7|10.5|0|0|0|0|7|10.5\n"
         "10020002|0|0|0|0|0|0|0|0"},
        {"one day: the loss and the requisition of 03-20, closing after the later one",
         {QStringLiteral("2024-03-20"), QStringLiteral("2024-03-20"), {}, QStringLiteral("螺丝")},
         "10010001|31|100.75|-1|-3.25|2|6.5|28|91"},
        {"a class takes its sub-classes", {QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QStringLiteral("1001"), {}},
         "10010001|16|52|17|60.75|5|24.5|28|91\n10010002|0|0|5|50|5|60|0|0"},
        {"a sub-class alone", {QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QStringLiteral("1001001"), {}},
         "10010001|16|52|17|60.75|5|24.5|28|91"},
        {"the short code as key", {QStringLiteral("2024-04-01"), QStringLiteral("2024-04-30"), {}, QStringLiteral("cz")},
         "10020002|0|0|3|6|0|0|3|6"},
        {"the model as key", {QStringLiteral("2024-04-01"), QStringLiteral("2024-04-30"), {}, QStringLiteral("M6")},
         "10010002|0|0|0|0|0|0|0|0"},
        {"nothing matches", {QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), {}, QStringLiteral("无此商品")}, ""},
    };
    // Each failure is tagged with its case's description.
    for (const Case &c : cases)
        EXPECT_EQ(summary(c.filter), QString::fromUtf8(c.expected)) << c.what;
}

TEST_F(Movement, DetailFollowsTheClassAndKey)
{
    const auto numbers = [](const MovementFilter &f) { return fieldsText(movementDetail(f), {QStringLiteral("gl_djh")}); };
    // Class 1002 in March holds only C's stock-taking row. D's first row is in April.
    EXPECT_EQ(numbers({QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QStringLiteral("1002"), {}}),
              QStringLiteral("PD240308010001"));
    // Class and key apply together: under 1001, "LM" narrows the rows to B's purchase and sale.
    EXPECT_EQ(numbers({QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QStringLiteral("1001"), QStringLiteral("LM")}),
              QStringLiteral("CJ240315010001\nXS240325010001"));
}

// A class moved keeps its code: 螺丝类 (1001001) moved below 电器 counts there with its
// goods A, and no longer under 五金, whose code its own still begins with.
TEST_F(Movement, ClassFilterFollowsTheTreeAfterAMove)
{
    // gc_cid 3 is 螺丝类 and 4 is 电器, as set by the fixture's cls(). Setting gc_pid to 4 makes 螺丝类 a
    // child of 电器, while its gc_sn still begins with 1001.
    execSql(QStringLiteral("update jxc_goodsclass set gc_pid=4 where gc_cid=3"));
    const QString from = QStringLiteral("2024-03-01"), to = QStringLiteral("2024-03-31");
    // 五金 now holds only B, so class filtering follows gc_pid and not the prefix of the code.
    EXPECT_EQ(summary({from, to, QStringLiteral("1001"), {}}), QStringLiteral("10010002|0|0|5|50|5|60|0|0"));
    EXPECT_EQ(summary({from, to, QStringLiteral("1002"), {}}),
              QStringLiteral("10010001|16|52|17|60.75|5|24.5|28|91\n10020001|7|10.5|1|1.5|0|0|8|12\n10020002|0|0|0|0|0|0|0|0"));
    const auto numbers = [](const MovementFilter &f) { return fieldsText(movementDetail(f), {QStringLiteral("gl_djh")}); };
    // The detail follows the same tree: under 1001 only B's two March rows remain.
    EXPECT_EQ(numbers({from, to, QStringLiteral("1001"), {}}), QStringLiteral("CJ240315010001\nXS240325010001"));
    // In April, 电器 now brings A's sale of 04-02 along with D's purchase.
    EXPECT_EQ(numbers({QStringLiteral("2024-04-01"), QStringLiteral("2024-04-30"), QStringLiteral("1002"), {}}),
              QStringLiteral("XS240402010001\nCJ240405010001"));
}

// The key is text as typed: "_" and "%" are no wildcards; case is ignored.
TEST_F(Movement, KeyMatchesAsTyped)
{
    const QString from = QStringLiteral("2024-03-01"), to = QStringLiteral("2024-03-31");
    const struct {
        const char *key;
        const char *expected;
    } cases[] = {
        {"1001_001", ""}, // like would take 10010001
        {"%", ""},
        {"m4", "10010001|16|52|17|60.75|5|24.5|28|91"},
        {"0001", "10010001|16|52|17|60.75|5|24.5|28|91\n10020001|7|10.5|1|1.5|0|0|8|12"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(summary({from, to, {}, QString::fromUtf8(c.key)}), QString::fromUtf8(c.expected)) << c.key;
    // The detail treats "_" as text too, so no row matches.
    EXPECT_EQ(fieldsText(movementDetail({from, to, {}, QStringLiteral("_")}), {QStringLiteral("gl_djh")}), QString());
}

TEST_F(Movement, ClassNamesOfTheCommandLine)
{
    // goodsClassSn turns a class name from the command line into its code.
    EXPECT_EQ(goodsClassSn(QStringLiteral("螺丝类")), QStringLiteral("1001001"));
    // An empty name and 所有类别 both give an empty code, meaning no class filter.
    EXPECT_EQ(goodsClassSn(QString()), QString());
    EXPECT_EQ(goodsClassSn(QStringLiteral("所有类别")), QString());
    try {
        // An unknown name throws SqlError carrying the message that is checked below.
        goodsClassSn(QStringLiteral("家具"));
        ADD_FAILURE() << "no error for an unknown class";
    } catch (const SqlError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("没有这个商品类别：家具"));
    }
}

TEST_F(Movement, CommandLinePrintsTheRowsUnderBandQualifiedCaptions)
{
    // Runs before any runCli, so that the command line, started on the same data folder, reads the
    // rows the fixture wrote.
    F_DataModule->ADOConn.checkpoint();
    const QStringList range = {QStringLiteral("--data"), m_settings.dataFolder(), QStringLiteral("--from"),
                               QStringLiteral("2024-03-01"), QStringLiteral("--to"), QStringLiteral("2024-03-31")};
    // --class takes the class name, and 五金 includes its sub-class, so A is listed with B. Output
    // is tab-separated under captions of the form "band/caption".
    const test::CliResult hz = test::runCli(QStringList{QStringLiteral("report"), QStringLiteral("jxchz")} + range
                                                + QStringList{QStringLiteral("--class"), QStringLiteral("五金")},
                                            QString::fromLatin1(test::kTestPassword), m_settings.programFolder);
    ASSERT_EQ(hz.code, 0) << hz.err.toStdString();
    EXPECT_EQ(hz.out, QStringLiteral("商品信息/商品编号\t商品信息/商品名称\t商品信息/单位\t商品信息/规格型号\t商品信息/颜色\t"
                                     "商品信息/类别名称\t上期结存/数量\t上期结存/金额\t本期入库/数量\t本期入库/金额\t"
                                     "本期出库/数量\t本期出库/金额\t期末存量/数量\t期末存量/金额\n"
                                     "10010001\t螺丝\t个\tM4\t黑\t螺丝类\t16\t52\t17\t60.75\t5\t24.5\t28\t91\n"
                                     "10010002\t螺母\t个\tM6\t黑\t五金\t0\t0\t5\t50\t5\t60\t0\t0\n"));

    // The key 开关 selects C alone, whose only March row is its stock-taking surplus.
    const test::CliResult mx = test::runCli(QStringList{QStringLiteral("report"), QStringLiteral("jxcmx")} + range
                                                + QStringList{QStringLiteral("--key"), QStringLiteral("开关")},
                                            QString::fromLatin1(test::kTestPassword), m_settings.programFolder);
    ASSERT_EQ(mx.code, 0) << mx.err.toStdString();
    const QStringList lines = mx.out.split(u'\n', Qt::SkipEmptyParts);
    // One header line and one data row.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("商品信息/单据号\t商品信息/开单日期\t商品信息/相关单位\t商品信息/商品编号\t商品信息/商品名称\t"
                                       "商品信息/商品类别\t商品信息/单位\t商品信息/规格型号\t商品信息/单据类型\t入库/数量\t"
                                       "入库/单价\t入库/金额\t出库/数量\t出库/单价\t出库/金额\t结存/数量\t结存/单价\t"
                                       "结存/金额\t其他信息/操作员\t其他信息/审核人\t其他信息/审核日期\t其他信息/备注"));
    // The partner column is empty because row() sets a partner only for cj, xs, xt and ly. The
    // trailing tab is the empty note.
    EXPECT_EQ(lines[1], QStringLiteral("PD240308010001\t2024-03-08\t\t10020001\t开关\t电器\t个\t86型\t库存盘点单\t1\t1.5\t1.5\t"
                                       "0\t0\t0\t8\t1.5\t12\tadmin\tadmin\t2024-03-08\t"));

    // An unknown class ends with exit code 1 and the message on stderr.
    const test::CliResult bad = test::runCli({QStringLiteral("report"), QStringLiteral("jxchz"), QStringLiteral("--data"),
                                              m_settings.dataFolder(), QStringLiteral("--class"), QStringLiteral("家具")},
                                             QString::fromLatin1(test::kTestPassword), m_settings.programFolder);
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("没有这个商品类别：家具"))) << bad.err.toStdString();
}

// The movement windows offer no partner choice: --partner is refused, as is a range whose
// start lies after its end; nothing is printed then.
TEST_F(Movement, CommandLineRefusesWhatTheWindowsDoNotOffer)
{
    // The same move as in ClassFilterFollowsTheTreeAfterAMove, so the command line's --class can
    // be checked against the tree.
    execSql(QStringLiteral("update jxc_goodsclass set gc_pid=4 where gc_cid=3")); // 螺丝类 below 电器
    F_DataModule->ADOConn.checkpoint();
    const auto run = [this](const QStringList &args) {
        // Every run gets the data folder appended after the given arguments.
        return test::runCli(QStringList{QStringLiteral("report")} + args + QStringList{QStringLiteral("--data"), m_settings.dataFolder()},
                            QString::fromLatin1(test::kTestPassword), m_settings.programFolder);
    };
    const struct {
        QStringList args;
        const char *message;
    } refused[] = {
        {{QStringLiteral("jxchz"), QStringLiteral("--partner"), QStringLiteral("100001")}, "统计 jxchz 不按往来单位查询，不能用 --partner"},
        {{QStringLiteral("jxcmx"), QStringLiteral("--partner"), QStringLiteral("999999")}, "统计 jxcmx 不按往来单位查询，不能用 --partner"},
        {{QStringLiteral("jxchz"), QStringLiteral("--from"), QStringLiteral("2024-03-31"), QStringLiteral("--to"),
          QStringLiteral("2024-03-01")},
         "开始日期不能晚于结束日期！"},
        {{QStringLiteral("jxcmx"), QStringLiteral("--from"), QStringLiteral("2024-04-01"), QStringLiteral("--to"),
          QStringLiteral("2024-03-31")},
         "开始日期不能晚于结束日期！"},
    };
    // A refused option or a reversed range ends with code 2, unlike the code 1 for an unknown
    // class. The message alone goes to stderr, followed by a newline, and stdout stays empty.
    for (const auto &c : refused) {
        const test::CliResult r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(u' ').toStdString();
        EXPECT_EQ(r.err, QString::fromUtf8(c.message) + u'\n');
        EXPECT_EQ(r.out, QString());
    }

    // --class by the tree: 电器 now holds 螺丝 of the moved class.
    const test::CliResult hz = run({QStringLiteral("jxchz"), QStringLiteral("--from"), QStringLiteral("2024-03-01"),
                                    QStringLiteral("--to"), QStringLiteral("2024-03-31"), QStringLiteral("--class"),
                                    QStringLiteral("电器")});
    ASSERT_EQ(hz.code, 0) << hz.err.toStdString();
    const QStringList lines = hz.out.split(u'\n', Qt::SkipEmptyParts);
    // A header plus A, C and D: after the move, 电器 holds A through 螺丝类.
    ASSERT_EQ(lines.size(), 4) << hz.out.toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("10010001\t螺丝\t个\tM4\t黑\t螺丝类\t16\t52\t17\t60.75\t5\t24.5\t28\t91"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("10020001\t"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("10020002\t"))) << lines[3].toStdString();
}

} // namespace
