// The ledger-row statistics, statements and gross profit on the hand-made ledger of
// StatsBooks: footers, partner and department choice, classes with their sub-classes, gross
// profit per row, the chart figures and the command line.
#include "stats/stats_fixture.h"
#include "support/cli_run.h"

#include "stats/business_charts.h"
#include "stats/ledger_rows.h"
#include "stats/report_registry.h"

using namespace jxc;
using namespace jxc::stats;

namespace {

struct FooterCase {
    const char *name;
    LedgerRows window;
    const char *partner;
    const char *classSn;
    const char *key;
    int count;
    double quantity;
    double amount;
};

class LedgerRowsTest : public test::StatsBooks
{
protected:
    static RowsFilter march(const char *partner = "", const char *classSn = "", const char *key = "")
    {
        return {QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QString::fromLatin1(partner),
                QString::fromLatin1(classSn), QString::fromUtf8(key)};
    }
    // Each case's footer over March: row count, quantity and amount.
    template <std::size_t N>
    static void expectFooters(const FooterCase (&cases)[N])
    {
        for (const FooterCase &c : cases) {
            SCOPED_TRACE(c.name);
            const RowsTotals t = rowsTotals(ledgerRows(c.window, march(c.partner, c.classSn, c.key)));
            EXPECT_EQ(t.count, c.count);
            EXPECT_DOUBLE_EQ(t.quantity, c.quantity);
            EXPECT_DOUBLE_EQ(t.amount, c.amount);
        }
    }
    // The rows as "number|goods|quantity|amount", newest posting first.
    static QString rows(LedgerRows id, const RowsFilter &f)
    {
        const Recordset rs = ledgerRows(id, f);
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r)
            out << QStringList{rs.cellText(r, rs.fieldIndex(QStringLiteral("gl_djh"))),
                               rs.cellText(r, rs.fieldIndex(QStringLiteral("g_sn"))),
                               rs.cellText(r, rs.fieldIndex(QStringLiteral("sl"))),
                               rs.cellText(r, rs.fieldIndex(QStringLiteral("zje")))}
                       .join(u'|');
        return out.join(u'\n');
    }
};


// Each window's footer over March: returns net in the statements, shown positive in the
// windows that list returns only; "d" + code chooses a department's documents.
TEST_F(LedgerRowsTest, FootersHoldNetSums)
{
    const FooterCase cases[] = {
        {"receipts", LedgerRows::Rktj, "", "", "", 4, 45, 140},
        {"receipts of the supplier", LedgerRows::Rktj, "100002", "", "", 3, 40, 130},
        {"receipts of the department", LedgerRows::Rktj, "d100001", "", "", 1, 5, 10},
        {"returns to suppliers shown positive", LedgerRows::Rkthtj, "", "", "", 1, 2, 2},
        {"issues", LedgerRows::Cktj, "", "", "", 3, 9, 44},
        {"issues to the department", LedgerRows::Cktj, "d100002", "", "", 1, 4, 4},
        {"issues to the customer", LedgerRows::Cktj, "100001", "", "", 1, 2, 10},
        {"issue returns shown positive", LedgerRows::Cktktj, "", "", "", 1, 1, 10},
        {"goods received", LedgerRows::Shdzd, "", "", "", 5, 43, 138},
        {"goods received from the supplier, net of the return", LedgerRows::Shdzd, "100002", "", "", 4, 38, 128},
        {"goods received from the department", LedgerRows::Shdzd, "d100001", "", "", 1, 5, 10},
        {"a department code is no supplier", LedgerRows::Shdzd, "d100002", "", "", 0, 0, 0},
        {"class with its sub-class", LedgerRows::Shdzd, "", "1000", "", 4, 38, 128},
        {"the sub-class alone", LedgerRows::Shdzd, "", "1000100", "", 2, 18, 18},
        {"another class", LedgerRows::Shdzd, "", "1002", "", 1, 5, 10},
        {"goods shipped, net of the return", LedgerRows::Fhdzd, "", "", "", 4, 8, 34},
        {"goods shipped to the customer", LedgerRows::Fhdzd, "100002", "", "", 2, 2, 20},
        {"goods shipped to the department", LedgerRows::Fhdzd, "d100002", "", "", 1, 4, 4},
        {"goods key on the name", LedgerRows::Fhdzd, "", "", "螺母", 1, 4, 4},
        {"goods key on the code", LedgerRows::Fhdzd, "", "", "1002", 1, 2, 10},
        {"gross profit", LedgerRows::Xsmltj, "", "", "", 3, 4, 30},
        {"gross profit of the customer", LedgerRows::Xsmltj, "100002", "", "", 2, 2, 20},
    };
    expectFooters(cases);
}

// 数据过滤 is kept by the statement: over March the rows of the kind alone, within what the
// partner allows (a department's code never brings a supplier's kind).
TEST_F(LedgerRowsTest, TheKindChosenIsKeptByTheStatement)
{
    struct KindCase {
        const char *name;
        LedgerRows window;
        const char *partner;
        const char *kind;
        int count;
        double quantity, amount, cost, profit;
    };
    const KindCase cases[] = {
        {"purchase receipts", LedgerRows::Rktj, "", "cj", 3, 40, 130, 0, 0},
        {"production receipts", LedgerRows::Rktj, "", "sc", 1, 5, 10, 0, 0},
        {"every kind", LedgerRows::Rktj, "", "", 4, 45, 140, 0, 0},
        {"defect rework: none in March", LedgerRows::Rkthtj, "", "st", 0, 0, 0, 0, 0},
        {"customer returns shown positive", LedgerRows::Cktktj, "", "xt", 1, 1, 10, 0, 0},
        {"purchase returns of the supplier, stored negative", LedgerRows::Shdzd, "100002", "ct", 1, -2, -2, 0, 0},
        {"a supplier's kind with a department", LedgerRows::Shdzd, "d100001", "cj", 0, 0, 0, 0, 0},
        {"requisitions", LedgerRows::Fhdzd, "", "ly", 1, 4, 4, 0, 0},
        {"sales", LedgerRows::Fhdzd, "", "xs", 2, 5, 40, 0, 0},
        {"sales with their cost and profit", LedgerRows::Xsmltj, "", "xs", 2, 5, 40, 20.5, 19.5},
        {"a customer return's negative cost and profit", LedgerRows::Xsmltj, "100002", "xt", 1, -1, -10, -5.5, -4.5},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.name);
        RowsFilter f = march(c.partner);
        f.kind = QString::fromLatin1(c.kind);
        const RowsTotals t = rowsTotals(ledgerRows(c.window, f));
        EXPECT_EQ(t.count, c.count);
        EXPECT_DOUBLE_EQ(t.quantity, c.quantity);
        EXPECT_DOUBLE_EQ(t.amount, c.amount);
        EXPECT_DOUBLE_EQ(t.cost, c.cost);
        EXPECT_DOUBLE_EQ(t.profit, c.profit);
    }
}

// Newest posting first; the back-dated receipt comes after the earlier-dated one it was
// audited after; opening rows never show; the end day counts whole.
TEST_F(LedgerRowsTest, RowsComeNewestPostingFirst)
{
    EXPECT_EQ(rows(LedgerRows::Shdzd, march()),
              QStringList({ct + "|10010002|-2|-2", cj2 + "|10010001|10|70", sc + "|10020001|5|10", cj1 + "|10010002|20|20",
                           cj1 + "|10010001|10|40"})
                  .join(u'\n'));
    EXPECT_EQ(rows(LedgerRows::Cktktj, march()), xt + "|10010001|1|10");
    RowsFilter oneDay{QStringLiteral("2024-03-10"), QStringLiteral("2024-03-10")};
    EXPECT_EQ(rows(LedgerRows::Fhdzd, oneDay), xs1 + "|10010001|3|30");
    EXPECT_EQ(rows(LedgerRows::Rktj, {QStringLiteral("2010-01-01"), QStringLiteral("2030-12-31"), QString(),
                                      QStringLiteral("1002")}),
              sc + "|10020001|5|10"); // 电容's opening row is not listed
}

// Cost = the row's running average × quantity, so it follows the back-dated receipt (5.5,
// not the 4 the sale was posted at); a customer return gives negative cost and profit.
TEST_F(LedgerRowsTest, GrossProfitPerRowAndTotal)
{
    const Recordset rs = ledgerRows(LedgerRows::Xsmltj, march());
    QStringList got;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList cells;
        for (const char *f : {"gl_djh", "sl", "gl_pjjj", "glcbj", "gl_dj", "zje", "xslr"})
            cells << rs.cellText(r, rs.fieldIndex(QLatin1String(f)));
        got << cells.join(u'|');
    }
    EXPECT_EQ(got, QStringList({xs2 + "|2|2|4|5|10|6", xt + "|-1|5.5|-5.5|10|-10|-4.5", xs1 + "|3|5.5|16.5|10|30|13.5"}));
    EXPECT_EQ(value(QStringLiteral("select gl_lr from jxc_goodslist where gl_djh=?"), {xs1}), QStringLiteral("18"));
    const RowsTotals t = rowsTotals(rs);
    EXPECT_DOUBLE_EQ(t.quantity, 4);
    EXPECT_DOUBLE_EQ(t.amount, 30);
    EXPECT_DOUBLE_EQ(t.cost, 15);
    EXPECT_DOUBLE_EQ(t.profit, 15);
}

// The charts' months and goods add up to the gross-profit window's totals of the same range.
TEST_F(LedgerRowsTest, ChartFiguresAgreeWithTheGrossProfit)
{
    const RowsFilter spring{QStringLiteral("2024-03-01"), QStringLiteral("2024-04-30")};
    const RowsTotals t = rowsTotals(ledgerRows(LedgerRows::Xsmltj, spring));
    EXPECT_DOUBLE_EQ(t.amount, 45);
    EXPECT_DOUBLE_EQ(t.profit, 25);
    const BusinessCharts c = businessCharts(spring);
    EXPECT_DOUBLE_EQ(c.sales, t.amount);
    EXPECT_DOUBLE_EQ(c.profit, t.profit);
    ASSERT_EQ(c.months.size(), 2u);
    EXPECT_EQ(c.months[0].month, QStringLiteral("2024-03"));
    EXPECT_DOUBLE_EQ(c.months[0].sales, 30);
    EXPECT_DOUBLE_EQ(c.months[0].profit, 15);
    EXPECT_EQ(c.months[1].month, QStringLiteral("2024-04"));
    EXPECT_DOUBLE_EQ(c.months[1].sales, 15);
    EXPECT_DOUBLE_EQ(c.months[1].profit, 10);
    double monthSales = 0, monthProfit = 0, goodsProfit = 0;
    for (const MonthFigures &m : c.months) {
        monthSales += m.sales;
        monthProfit += m.profit;
    }
    QStringList goods;
    for (const GoodsProfit &g : c.topGoods) {
        goodsProfit += g.profit;
        goods << g.sn + u' ' + QString::number(g.profit);
    }
    EXPECT_DOUBLE_EQ(monthSales, t.amount);
    EXPECT_DOUBLE_EQ(monthProfit, t.profit);
    EXPECT_DOUBLE_EQ(goodsProfit, t.profit); // three goods: all of them are in the ten
    EXPECT_EQ(goods, QStringList({QStringLiteral("10010002 10"), QStringLiteral("10010001 9"), QStringLiteral("10020001 6")}));

    // Stock value at the end day by top-level class: 螺丝 17 × 5.5 and 螺母 9 × 1 under
    // 五金工具 (螺母 through its sub-class); 电阻 3 × 2 and 电容's opening 10 under 电子元件.
    QStringList stock;
    for (const ClassStock &s : c.stockByClass)
        stock << s.name + u' ' + QString::number(s.value);
    EXPECT_EQ(stock, QStringList({QStringLiteral("五金工具 102.5"), QStringLiteral("电子元件 16")}));
    stock.clear();
    for (const ClassStock &s : businessCharts(march()).stockByClass)
        stock << s.name + u' ' + QString::number(s.value);
    EXPECT_EQ(stock, QStringList({QStringLiteral("五金工具 107.5"), QStringLiteral("电子元件 16")}));
}

TEST_F(LedgerRowsTest, MonthsWithoutSalesBetweenShowAsZero)
{
    post(Sale(), "2024-06-03", "100002", {{"10010001", 1, 8}});
    const BusinessCharts c = businessCharts({QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")});
    QStringList months;
    for (const MonthFigures &m : c.months)
        months << m.month + u' ' + QString::number(m.sales);
    EXPECT_EQ(months, QStringList({QStringLiteral("2024-03 30"), QStringLiteral("2024-04 15"), QStringLiteral("2024-05 0"),
                                   QStringLiteral("2024-06 8")}));
}

TEST_F(LedgerRowsTest, ClassNamesAndMissingDates)
{
    EXPECT_EQ(classSnOfName(QStringLiteral("紧固件")), QStringLiteral("1000100"));
    EXPECT_EQ(classSnOfName(QStringLiteral("所有类别")), QString());
    EXPECT_THROW(classSnOfName(QStringLiteral("没有的类别")), SqlError);
    const QDate today = QDate::currentDate();
    const RowsFilter f = rowsFilter(ReportFilter{{}, {}, QStringLiteral("d100001"), QStringLiteral("五金工具"), QStringLiteral("螺'丝")});
    EXPECT_EQ(f.from, QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(f.to, today.toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(f.classSn, QStringLiteral("1000"));
    EXPECT_EQ(f.partner, QStringLiteral("d100001"));
    EXPECT_EQ(f.key, QStringLiteral("螺'丝")); // as typed: it travels as a bound value
}

// 紧固件 (1000100) moved below 电子元件 takes 螺母 along: the class filters of every window
// and the chart's stock by top-level class follow the tree, not the code.
TEST_F(LedgerRowsTest, ClassFiltersFollowTheTreeAfterAMove)
{
    execSql(QStringLiteral("update jxc_goodsclass set gc_pid=4 where gc_cid=3"));
    const FooterCase cases[] = {
        // 螺丝 10 at 4 and 10 at 7 only
        {"the old parent keeps its own goods", LedgerRows::Shdzd, "", "1000", "", 2, 20, 110},
        // 电阻 5 (10) and 螺母 20 (20) less the return of 2 (2)
        {"the new parent takes the moved class", LedgerRows::Shdzd, "", "1002", "", 3, 23, 28},
        {"the moved class itself", LedgerRows::Shdzd, "", "1000100", "", 2, 18, 18},
        // 电阻 2 at 5 and 螺母 4 at 1 to the department
        {"issues of the new parent", LedgerRows::Cktj, "", "1002", "", 2, 6, 14},
    };
    expectFooters(cases);
    // Stock value at 04-30: 螺丝 17 x 5.5 under 五金工具; 螺母 9 x 1 now under 电子元件 with
    // 电阻 3 x 2 and 电容's 10.
    QStringList stock;
    for (const ClassStock &s : businessCharts({QStringLiteral("2024-03-01"), QStringLiteral("2024-04-30")}).stockByClass)
        stock << s.name + u' ' + QString::number(s.value);
    EXPECT_EQ(stock, QStringList({QStringLiteral("五金工具 93.5"), QStringLiteral("电子元件 25")}));
    stock.clear();
    for (const ClassStock &s :
         businessCharts({QStringLiteral("2024-03-01"), QStringLiteral("2024-04-30"), {}, QStringLiteral("1002")}).stockByClass)
        stock << s.name + u' ' + QString::number(s.value);
    EXPECT_EQ(stock, QStringList({QStringLiteral("电子元件 25")}));
}

// The goods key is text as typed: "." and "-" are kept, "_" and "%" are characters, not
// wildcards; case is ignored.
TEST_F(LedgerRowsTest, KeyMatchesAsTyped)
{
    execSql(QStringLiteral("update jxc_goodslist set g_name='自攻螺丝ST4.2-25' where g_sn='10010001'"));
    const struct {
        const char *key;
        int rows; // of 螺丝 in March: the two receipts (收货对帐单), the sale and the return (发货对帐单)
    } cases[] = {
        {"自攻螺丝ST4.2-25", 4},
        {"st4.2-2", 4},
        {"ST4.2_25", 0},
        {"ST4%25", 0},
        {"1001_00", 0}, // like would take 10010001 and 10010002
        {"%", 0},
    };
    for (const auto &c : cases) {
        const int rows = ledgerRows(LedgerRows::Shdzd, march("", "", c.key)).recordCount()
            + ledgerRows(LedgerRows::Fhdzd, march("", "", c.key)).recordCount();
        EXPECT_EQ(rows, c.rows) << c.key;
    }
}

// jxc-cli report prints the window's rows under its captions, tab-separated.
TEST_F(LedgerRowsTest, CommandLinePrintsTheWindowRows)
{
    m_dm->ADOConn.checkpoint();
    const test::CliResult r = test::runCli({QStringLiteral("report"), QStringLiteral("xsmltj"), QStringLiteral("--from"),
                                            QStringLiteral("2024-03-01"), QStringLiteral("--to=2024-03-31"),
                                            QStringLiteral("--partner"), QStringLiteral("100002")},
                                           QString::fromLatin1(test::kTestPassword), m_settings.programFolder);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("单据号\t客户名称\t商品编号\t商品名称\t数量\t成本价\t成本额\t销售价\t销售额\t毛利\t销售日期\t单位\t规格型号\t颜色\t备注"));
    EXPECT_EQ(lines[1], xt + QStringLiteral("\t东方商场\t10010001\t螺丝\t-1\t5.5\t-5.5\t10\t-10\t-4.5\t2024-03-12\t个\t\t\t"));
    EXPECT_EQ(lines[2], xs1 + QStringLiteral("\t东方商场\t10010001\t螺丝\t3\t5.5\t16.5\t10\t30\t13.5\t2024-03-10\t个\t\t\t"));

    const test::CliResult charts = test::runCli({QStringLiteral("report"), QStringLiteral("charts"), QStringLiteral("--from"),
                                                 QStringLiteral("2024-03-01"), QStringLiteral("--to"), QStringLiteral("2024-04-30")},
                                                QString::fromLatin1(test::kTestPassword), m_settings.programFolder);
    ASSERT_EQ(charts.code, 0) << charts.err.toStdString();
    EXPECT_EQ(charts.out, QStringLiteral("系列\t项目\t数值\n销售额\t2024-03\t30\n销售额\t2024-04\t15\n毛利\t2024-03\t15\n"
                                         "毛利\t2024-04\t10\n商品毛利\t10010002 螺母\t10\n商品毛利\t10010001 螺丝\t9\n"
                                         "商品毛利\t10020001 电阻\t6\n库存金额\t五金工具\t102.5\n库存金额\t电子元件\t16\n"));

    const test::CliResult unknown = test::runCli({QStringLiteral("report"), QStringLiteral("rktj"), QStringLiteral("--class"),
                                                  QStringLiteral("没有的类别")},
                                                 QString::fromLatin1(test::kTestPassword), m_settings.programFolder);
    EXPECT_EQ(unknown.code, 1);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("没有这个商品类别：没有的类别"))) << unknown.err.toStdString();
}

// A partner code the window does not offer, --partner for the charts (whose window has no
// partner choice) and a reversed range are refused with exit 2, nothing printed; a key is
// searched as typed.
TEST_F(LedgerRowsTest, CommandLineRefusesUnknownPartnersAndReversedRanges)
{
    execSql(QStringLiteral("update jxc_goodslist set g_name='自攻螺丝ST4.2-25' where g_sn='10010001'"));
    m_dm->ADOConn.checkpoint();
    const auto run = [this](const QStringList &args) {
        return test::runCli(QStringList{QStringLiteral("report")} + args + QStringList{QStringLiteral("--from"),
                                                                                       QStringLiteral("2024-03-01")},
                            QString::fromLatin1(test::kTestPassword), m_settings.programFolder);
    };
    const QString to = QStringLiteral("--to=2024-03-31");
    const struct {
        QStringList args;
        const char *message;
    } refused[] = {
        {{QStringLiteral("rktj"), to, QStringLiteral("--partner"), QStringLiteral("999999")}, "没有这个供货商或部门：999999"},
        {{QStringLiteral("rktj"), to, QStringLiteral("--partner"), QStringLiteral("d999999")}, "没有这个供货商或部门：d999999"},
        {{QStringLiteral("xsmltj"), to, QStringLiteral("--partner"), QStringLiteral("d100001")}, "没有这个客户：d100001"},
        {{QStringLiteral("charts"), to, QStringLiteral("--partner"), QStringLiteral("100002")}, "统计 charts 不按往来单位查询，不能用 --partner"},
        {{QStringLiteral("rktj"), QStringLiteral("--to=2024-02-29")}, "开始日期不能晚于结束日期！"},
    };
    for (const auto &c : refused) {
        const test::CliResult r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(u' ').toStdString();
        EXPECT_EQ(r.err, QString::fromUtf8(c.message) + u'\n');
        EXPECT_EQ(r.out, QString());
    }
    const test::CliResult known = run({QStringLiteral("fhdzd"), to, QStringLiteral("--partner"), QStringLiteral("d100002")});
    ASSERT_EQ(known.code, 0) << known.err.toStdString();
    EXPECT_EQ(known.out.count(u'\n'), 2) << known.out.toStdString(); // the caption line and 螺母 to 设备部
    const test::CliResult key = run({QStringLiteral("rktj"), to, QStringLiteral("--key"), QStringLiteral("自攻螺丝ST4.2-25")});
    ASSERT_EQ(key.code, 0) << key.err.toStdString();
    EXPECT_EQ(key.out.count(u'\n'), 3) << key.out.toStdString(); // the captions and the two receipts of 螺丝
}

} // namespace
