// jxc-cli report: rows handed on one at a time as the statement yields them, the three
// output forms, and the receivable, payable and stock views on hand-made books.
#include "docflow/doc_fixture.h"
#include "support/cli_run.h"

#include "accounts/account_entries.h"
#include "cli/report_output.h"
#include "db/datamodule.h"
#include "stats/report_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace jxc;

namespace {

// Bytes as they reach the output, with the lines counted.
class CountingOutput : public cli::ByteOutput
{
public:
    // Appends each chunk and adds the newlines it holds, so `lines` rises only when a line's break
    // has actually been written, whatever the chunk boundaries.
    void write(const char *data, qsizetype size) override
    {
        text.append(data, size);
        lines += std::count(data, data + size, '\n');
    }
    // Everything written so far, in order; the tests compare it whole against the expected text.
    QByteArray text;
    // Count of '\n' bytes seen; with one caption line and rows without inner breaks, lines - 1 is
    // the number of rows fully written.
    qint64 lines = 0;
};

// Passes the rows on to the writer and keeps, after each, how many of the rows given have
// not reached the output yet.
class Probe : public stats::ReportSink
{
public:
    // Keeps references only, so the writer and the output must outlive the probe.
    Probe(cli::ReportWriter &writer, const CountingOutput &out)
        : m_writer(writer)
        , m_out(out)
    {
    }
    void begin(const QStringList &header) override { m_writer.begin(header); }
    // Forwards the row first and measures afterwards, so `held` reflects what the writer still
    // keeps after this call returns.
    void row(const std::vector<QVariant> &cells) override
    {
        m_writer.row(cells);
        ++given;
        // `held` is the largest backlog over all calls. Example: after the 3rd row, if out.lines
        // is 4 the backlog is 3 - 3 = 0; if the writer had buffered everything, lines would be 1
        // and the backlog 3. A row whose text held its own line break would lower the figure,
        // which these rows never do.
        held = std::max(held, given - (m_out.lines - 1)); // the caption line first
    }
    qint64 given = 0;
    qint64 held = 0;

private:
    cli::ReportWriter &m_writer;
    const CountingOutput &m_out;
};

// Fixture for reports over a large table of identical receipts.
class ReportStream : public test::DocFixture
{
protected:
    // 40 receipts of one piece at 1 dated in March 2024, doubled six times: 2,560 rows.
    static void manyReceipts()
    {
        // One column list serves both inserts, so the insert-select copies every listed column
        // onto itself in the same order; id is not among them.
        const QString columns = QStringLiteral("gl_flag,gl_djh,gl_kdrq,g_sn,g_name,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,gl_kc,"
                                               "gl_pjjj,gl_kczje,gl_note,ghs_sn,ghs_name");
        // Doc numbers are padded to two digits, e.g. i = 7 gives "CJ2403050007", so the 40 seed
        // rows differ only by number.
        for (int i = 0; i < 40; ++i)
            execSql(QStringLiteral("insert into jxc_goodslist (%1) values ('cj',?,'2024-03-05','10010001','螺丝','个',1,1,1,0,"
                                   "0,0,0,'','100002','宏达五金')")
                        .arg(columns),
                    {QStringLiteral("CJ24030500%1").arg(i, 2, 10, QLatin1Char('0'))});
        // Each pass copies every row present, doubling the count: 40 × 2^6 = 2,560. The copies
        // repeat the seed doc numbers, so the tests count rows, not distinct documents.
        for (int i = 0; i < 6; ++i)
            execSql(QStringLiteral("insert into jxc_goodslist (%1) select %1 from jxc_goodslist").arg(columns));
    }
};

// The engine's rows come through one buffer, each replacing the one before: the result is
// never held whole. The fields come first, once.
TEST_F(ReportStream, RowsPassThroughOneBuffer)
{
    manyReceipts();
    int fieldCalls = 0;
    qint64 rows = 0;
    const void *buffer = nullptr;
    bool sameBuffer = true;
    // forEachRow calls the first callback with the result's fields, then the second with each row
    // in turn.
    F_DataModule->ADOConn.forEachRow(
        QStringLiteral("select id,gl_sl from jxc_goodslist where gl_flag=? order by id"), {QStringLiteral("cj")},
        [&](const std::vector<FieldInfo> &fields) {
            ++fieldCalls;
            EXPECT_EQ(fields.size(), 2u);
            // The field callback must come before any row has been delivered.
            EXPECT_EQ(rows, 0);
        },
        [&](const std::vector<QVariant> &row) {
            // The first row's address is remembered; every later row must arrive at that same
            // address, showing the row vector is refilled in place.
            if (!buffer)
                buffer = &row;
            sameBuffer = sameBuffer && buffer == &row;
            ++rows;
        });
    EXPECT_EQ(fieldCalls, 1);
    // Every 'cj' row is delivered: 40 seeds doubled six times.
    EXPECT_EQ(rows, 2560);
    EXPECT_TRUE(sameBuffer);

    // A failing statement leaves the connection usable.
    EXPECT_THROW(F_DataModule->ADOConn.forEachRow(QStringLiteral("select nosuchcolumn from jxc_goodslist"), {},
                                                  [](const std::vector<FieldInfo> &) {}, [](const std::vector<QVariant> &) {}),
                 SqlError);
    // After the thrown SqlError the same connection still answers a query, and the table is
    // unchanged.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='cj'")).toInt(), 2560);
}

// Only the chosen columns come, in the order chosen; a column the result lacks (-1) is null.
TEST_F(ReportStream, RowsOfChosenColumns)
{
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj) values "
                           "('cj','CJ2403050001','2024-03-05','10010001',3,1.25)"));
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj) values "
                           "('xs','XS2403060001','2024-03-06','10010001',2,4.5)"));
    std::vector<QString> names;
    std::vector<QStringList> rows;
    // forEachRowOf lets the field callback choose which result columns each delivered row holds,
    // by index.
    F_DataModule->ADOConn.forEachRowOf(
        QStringLiteral("select gl_djh,gl_kdrq,gl_sl,gl_dj,gl_flag from jxc_goodslist where g_sn=? order by gl_djh"),
        {QStringLiteral("10010001")},
        [&](const std::vector<FieldInfo> &fields) {
            // The names come from all five result fields, whether chosen or not.
            for (const FieldInfo &f : fields)
                names.push_back(f.name.toLower());
            // The delivered row is gl_flag (4), a null for -1, gl_sl (2), gl_djh (0); gl_kdrq and
            // gl_dj are left out.
            return std::vector<int>{4, -1, 2, 0};
        },
        [&](const std::vector<QVariant> &row) {
            QStringList texts;
            for (const QVariant &v : row)
                texts << (v.isNull() ? QStringLiteral("<null>") : stats::reportValueText(v));
            rows.push_back(texts);
        });
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("gl_djh"), QStringLiteral("gl_kdrq"), QStringLiteral("gl_sl"),
                                           QStringLiteral("gl_dj"), QStringLiteral("gl_flag")}));
    ASSERT_EQ(rows.size(), 2u);
    // The 'cj' row is first because "CJ…" sorts before "XS…"; gl_sl 3 prints as "3", with no
    // decimal part.
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("cj"), QStringLiteral("<null>"), QStringLiteral("3"),
                                    QStringLiteral("CJ2403050001")}));
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("xs"), QStringLiteral("<null>"), QStringLiteral("2"),
                                    QStringLiteral("XS2403060001")}));
}

// A report of 2,560 rows: each row reaches the output within its own call, so no more than
// the one row in hand is ever held between the statement and the output.
TEST_F(ReportStream, ReportHoldsNoRowsWhileTheyPass)
{
    manyReceipts();
    // The reports must be registered before findReportStream can look "rktj" up.
    stats::registerAllReports();
    // The March window takes in every receipt, all dated 2024-03-05.
    stats::ReportFilter f;
    f.from = QDate(2024, 3, 1);
    f.to = QDate(2024, 3, 31);
    // The check runs for the two line-based forms, tsv and csv.
    for (cli::ReportFormat format : {cli::ReportFormat::Tsv, cli::ReportFormat::Csv}) {
        CountingOutput out;
        const std::unique_ptr<cli::ReportWriter> writer = cli::ReportWriter::make(format, out);
        Probe probe(*writer, out);
        (*stats::findReportStream(QStringLiteral("rktj")))(f, probe);
        // finish comes after the stream ends; any trailing output is written then, which the held
        // count does not see.
        writer->finish();
        EXPECT_EQ(probe.given, 2560);
        // Zero means each row's line was out before its own row call returned.
        EXPECT_EQ(probe.held, 0);
        // One caption line plus 2,560 rows.
        EXPECT_EQ(out.lines, 2561);
    }
}

// The forms of the same rows: tsv with breaks turned to spaces, csv quoted as RFC 4180, json
// as objects keyed by the captions with numbers, truth values and nulls as such.
TEST(ReportWriter, Formats)
{
    const QStringList header{QStringLiteral("单据号"), QStringLiteral("备注"), QStringLiteral("数量"), QStringLiteral("禁用")};
    // The first row packs a comma, quotes, a line break and a tab into one cell to exercise
    // quoting; the second has a null, a negative whole number and false.
    const std::vector<std::vector<QVariant>> rows{
        {QStringLiteral("CJ1"), QStringLiteral("a,\"b\"\nc\td"), 2.5, true},
        {QStringLiteral("CJ2"), QVariant(), qlonglong(-3), false},
    };
    // `rows` false checks the output for a header alone.
    const struct {
        cli::ReportFormat format;
        bool rows;
        const char *expected;
    } cases[] = {
        {cli::ReportFormat::Tsv, true, "单据号\t备注\t数量\t禁用\nCJ1\ta,\"b\" c d\t2.5\tTrue\nCJ2\t\t-3\tFalse\n"},
        {cli::ReportFormat::Csv, true,
         "单据号,备注,数量,禁用\r\nCJ1,\"a,\"\"b\"\"\nc\td\",2.5,True\r\nCJ2,,-3,False\r\n"},
        {cli::ReportFormat::Json, true,
         "[\n{\"单据号\":\"CJ1\",\"备注\":\"a,\\\"b\\\"\\nc\\td\",\"数量\":2.5,\"禁用\":true},\n"
         "{\"单据号\":\"CJ2\",\"备注\":null,\"数量\":-3,\"禁用\":false}\n]\n"},
        {cli::ReportFormat::Tsv, false, "单据号\t备注\t数量\t禁用\n"},
        {cli::ReportFormat::Csv, false, "单据号,备注,数量,禁用\r\n"},
        {cli::ReportFormat::Json, false, "[]\n"},
    };
    for (const auto &c : cases) {
        CountingOutput out;
        const std::unique_ptr<cli::ReportWriter> w = cli::ReportWriter::make(c.format, out);
        w->begin(header);
        if (c.rows)
            for (const auto &r : rows)
                w->row(r);
        w->finish();
        EXPECT_EQ(QString::fromUtf8(out.text), QString::fromUtf8(c.expected));
    }
    // An unknown format name gives an empty optional rather than a default form.
    EXPECT_FALSE(cli::reportFormat(QStringLiteral("xml")).has_value());
}

// Each kind of value as tsv and csv print it: text in any script, numbers of every size
// without exponent, whole numbers of both widths, a date.
TEST(ReportWriter, ValueTexts)
{
    // 0.0000125 and 1e20 must print in full positional form; -9007199254740993 is -(2^53 + 1),
    // which no double holds exactly, so it must print from its integer value; the date prints as
    // yyyy-MM-dd.
    const std::vector<QVariant> row{QStringLiteral("螺丝 M8×20"), 0.0000125, 123456789012345.0, -0.5, 1e20,
                                    qlonglong(-9007199254740993), 42, QDate(2024, 3, 5)};
    const struct {
        cli::ReportFormat format;
        const char *expected;
    } cases[] = {
        {cli::ReportFormat::Tsv,
         "a\tb\tc\td\te\tf\tg\th\n螺丝 M8×20\t0.0000125\t123456789012345\t-0.5\t100000000000000000000\t"
         "-9007199254740993\t42\t2024-03-05\n"},
        {cli::ReportFormat::Csv,
         "a,b,c,d,e,f,g,h\r\n螺丝 M8×20,0.0000125,123456789012345,-0.5,100000000000000000000,-9007199254740993,42,"
         "2024-03-05\r\n"},
    };
    for (const auto &c : cases) {
        CountingOutput out;
        const std::unique_ptr<cli::ReportWriter> w = cli::ReportWriter::make(c.format, out);
        // The captions a to h, one per value.
        w->begin(QString::fromLatin1("a b c d e f g h").split(u' '));
        w->row(row);
        w->finish();
        EXPECT_EQ(QString::fromUtf8(out.text), QString::fromUtf8(c.expected));
    }
}

// Receivables, payables and stock of March 2024:
//   customer 100002 东方商场: 50 owed on 02-10 (before the range), 20 collected on 03-05, 35 owed on 03-12
//   customer 100003 老客户:   10 owed on 03-20
//   supplier 100002 宏达五金: 15 owed on 02-20 (before the range), 80 owed on 03-03, 30 paid on 03-15
//   goods 10010001 螺丝 12 (minimum 20), 10010002 螺母 30 (minimum 10, class 紧固件 below 五金工具),
//         10020001 电阻 3 (minimum 5, class 电子元件)
class ViewReports : public test::DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        // If the base setup failed fatally, nothing more is added.
        if (HasFatalFailure())
            return;
        // Adds customer 100003; the entries for 100002 below rely on the partners the fixture
        // already has.
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_forbid) "
                               "values ('100003','老客户','LKH',0,0,0)"));
        // Each entry goes through AccountEntries, as the program's own bookings do, so the reports
        // see the rows they would see in use.
        entry(EntryKind::Receivable, "100002", "2024-02-10", 50, "");
        entry(EntryKind::Collection, "100002", "2024-03-05", 20, "");
        entry(EntryKind::Receivable, "100002", "2024-03-12", 35, "");
        entry(EntryKind::Receivable, "100003", "2024-03-20", 10, "");
        entry(EntryKind::Payable, "100002", "2024-02-20", 15, "");
        entry(EntryKind::Payable, "100002", "2024-03-03", 80, "");
        // This note, with its comma and quotes, later tests csv quoting in the payable detail.
        entry(EntryKind::Payment, "100002", "2024-03-15", 30, "转帐,\"工行\"");

        // Three classes given as (gc_name, gc_sn, gc_pid, gc_cid); 紧固件's code 1000100 begins with
        // 五金工具's 1000.
        for (const char *row : {"('五金工具','1000',1,2)", "('紧固件','1000100',2,3)", "('电子元件','1002',1,4)"})
            execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_sn,gc_pid,gc_cid) values ") + QString::fromUtf8(row));
        // 电阻 gets stock 3 here; its minimum and class are set below.
        addGoods(QStringLiteral("10020001"), QStringLiteral("电阻"), 3, 1, 2);
        // 螺丝 falls below its minimum (12 < 20) and 螺母 stays above it (30 ≥ 10).
        execSql(QStringLiteral("update jxc_goods set g_kc=12,g_zdkc=20 where g_sn='10010001'"));
        execSql(QStringLiteral("update jxc_goods set g_kc=30,g_zdkc=10,gc_sn='1000100' where g_sn='10010002'"));
        execSql(QStringLiteral("update jxc_goods set g_zdkc=5,gc_sn='1002' where g_sn='10020001'"));
        // The checkpoint comes after every setup write, before any test runs the command.
        m_dm->ADOConn.checkpoint();
    }

    // Books one entry and fails the test with the booking's message if it is refused.
    static void entry(EntryKind kind, const char *partner, const char *date, double amount, const char *note)
    {
        const MasterResult r = AccountEntries(kind).add(
            {QString::fromLatin1(partner), QString::fromLatin1(date), amount, QString::fromUtf8(note)});
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }

    // Appends the March 2024 window after the caller's arguments, so every call reports the same
    // range.
    test::CliResult report(const QStringList &args) const
    {
        return test::runCliOn(m_settings, QStringList{QStringLiteral("report")} + args
                                              + QStringList{QStringLiteral("--from"), QStringLiteral("2024-03-01"),
                                                            QStringLiteral("--to"), QStringLiteral("2024-03-31")});
    }

    // The column's figures of tab-separated lines (the caption line left out), summed.
    static double columnSum(const QString &text, int column)
    {
        double sum = 0;
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i)
            sum += lines[i].split(u'\t').value(column).toDouble();
        return sum;
    }
};

TEST_F(ViewReports, ReceivableAndPayableSummaries)
{
    const test::CliResult ys = report({QStringLiteral("yskgl")});
    ASSERT_EQ(ys.code, 0) << ys.err.toStdString();
    // 100002: opening 50 (from 02-10), owed 35, collected 20, closing 50 + 35 - 20 = 65; 100003
    // has no opening, so 0 + 10 = 10.
    EXPECT_EQ(ys.out, QStringLiteral("客户编号\t客户名称\t期初应收\t应收金额\t已收金额\t期末应收\n"
                                     "100002\t东方商场\t50\t35\t20\t65\n"
                                     "100003\t老客户\t0\t10\t0\t10\n"));
    // The window's footers: brought in 50, owed 45, collected 20, left 75.
    EXPECT_EQ(columnSum(ys.out, 2), 50);
    EXPECT_EQ(columnSum(ys.out, 3), 45);
    EXPECT_EQ(columnSum(ys.out, 4), 20);
    EXPECT_EQ(columnSum(ys.out, 5), 75);

    // Only supplier 100002 has payables: 15 + 80 - 30 = 65.
    const test::CliResult yf = report({QStringLiteral("yfkgl"), QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(yf.code, 0) << yf.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(yf.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 1) << yf.out.toStdString();
    const QJsonObject line = rows[0].toObject();
    EXPECT_EQ(line.value(QStringLiteral("供货商编号")).toString(), QStringLiteral("100002"));
    EXPECT_EQ(line.value(QStringLiteral("供货商名称")).toString(), QStringLiteral("宏达五金"));
    EXPECT_EQ(line.value(QStringLiteral("期初应付")).toDouble(), 15);
    EXPECT_EQ(line.value(QStringLiteral("应付金额")).toDouble(), 80);
    EXPECT_EQ(line.value(QStringLiteral("已付金额")).toDouble(), 30);
    EXPECT_EQ(line.value(QStringLiteral("期末应付")).toDouble(), 65);
}

// With --partner: the partner's detail, its opening line (the balance before the range) first.
TEST_F(ViewReports, PartnerDetailOpensWithItsBalance)
{
    // The doc numbers are assigned when the entries are booked, so they are read back by amount.
    const QString payable = value(QStringLiteral("select gl_djh from jxc_ysyfk where k_type='ghs' and k_yfje=80"));
    const QString payment = value(QStringLiteral("select gl_djh from jxc_ysyfk where k_type='ghs' and k_sfje=30"));
    const test::CliResult yf = report({QStringLiteral("yfkgl"), QStringLiteral("--partner"), QStringLiteral("100002"),
                                       QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_EQ(yf.code, 0) << yf.err.toStdString();
    // The opening line carries the range start date and no doc number; the running balance goes
    // 15, 95 (+80), 65 (-30), and the note is quoted with its quotes doubled.
    EXPECT_EQ(yf.out, QStringLiteral("供货商编号,供货商名称,单据号,开单日期,付款方式,单据类型,期初应付,本期应付,本期已付,期末应付,备注\r\n"
                                     "100002,宏达五金,,2024-03-01,期初应付,期初应付,15,0,0,15,\r\n"
                                     "100002,宏达五金,%1,2024-03-03,应付款,增加应付款,0,80,0,95,\r\n"
                                     "100002,宏达五金,%2,2024-03-15,,付款,0,0,30,65,\"转帐,\"\"工行\"\"\"\r\n")
                          .arg(payable, payment));

    // Without --format the output is tsv.
    const test::CliResult ys = report({QStringLiteral("yskgl"), QStringLiteral("--partner"), QStringLiteral("100002")});
    ASSERT_EQ(ys.code, 0) << ys.err.toStdString();
    const QStringList lines = ys.out.split(u'\n', Qt::SkipEmptyParts);
    // Caption, opening line, and the two March entries of 100002.
    ASSERT_EQ(lines.size(), 4) << ys.out.toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("100002\t东方商场\t\t2024-03-01\t期初应收\t期初应收\t50\t0\t0\t50\t"));
    // The footers: brought in 50, owed 35, collected 20; the last balance 65.
    EXPECT_EQ(columnSum(ys.out, 6), 50);
    EXPECT_EQ(columnSum(ys.out, 7), 35);
    EXPECT_EQ(columnSum(ys.out, 8), 20);
    // The last balance: 50 - 20 + 35 = 65.
    EXPECT_EQ(lines[3].split(u'\t').value(9), QStringLiteral("65"));
}

TEST_F(ViewReports, StockQueryAndAlarm)
{
    const struct {
        QStringList args;
        const char *codes;
        // Sum of 当前库存 over the returned rows.
        double stock; // the 当前库存 footer
    } queries[] = {
        {{}, "10010001,10010002,10020001", 45},
        {{QStringLiteral("--class"), QStringLiteral("五金工具")}, "10010001,10010002", 42},
        {{QStringLiteral("--class"), QStringLiteral("所有类别"), QStringLiteral("--key"), QStringLiteral("电")}, "10020001", 3},
    };
    for (const auto &q : queries) {
        const test::CliResult r = report(QStringList{QStringLiteral("kccx"), QStringLiteral("--format"), QStringLiteral("json")} + q.args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QJsonParseError error;
        const QJsonArray rows = QJsonDocument::fromJson(r.out.toUtf8(), &error).array();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
        QStringList codes;
        double stock = 0;
        for (const QJsonValue &v : rows) {
            const QJsonObject o = v.toObject();
            codes << o.value(QStringLiteral("商品编号")).toString();
            stock += o.value(QStringLiteral("当前库存")).toDouble();
            EXPECT_EQ(o.value(QStringLiteral("禁用")), QJsonValue(false));
            // Every stock row has 16 fields.
            EXPECT_EQ(o.size(), 16);
        }
        EXPECT_EQ(codes.join(u','), QString::fromLatin1(q.codes)) << q.args.join(u' ').toStdString();
        EXPECT_EQ(stock, q.stock);
    }

    // Below the minimum, lowest stock first.
    const test::CliResult alarm = report({QStringLiteral("kcbj")});
    ASSERT_EQ(alarm.code, 0) << alarm.err.toStdString();
    // Only goods below their minimum are listed, lowest stock first: 3 before 12; 螺母 is left out.
    EXPECT_EQ(alarm.out, QStringLiteral("商品编号\t商品名称\t单位\t规格型号\t颜色\t当前库存\t最低库存\n"
                                        "10020001\t电阻\t个\t\t\t3\t5\n"
                                        "10010001\t螺丝\t个\t\t\t12\t20\n"));
}

TEST_F(ViewReports, Refusals)
{
    const struct {
        QStringList args;
        const char *message;
    } refused[] = {
        {{QStringLiteral("yskgl"), QStringLiteral("--partner"), QStringLiteral("999999")}, "没有这个客户：999999"},
        {{QStringLiteral("yfkgl"), QStringLiteral("--partner"), QStringLiteral("100003")}, "没有这个供货商：100003"},
        {{QStringLiteral("kcbj"), QStringLiteral("--partner"), QStringLiteral("100002")}, "统计 kcbj 不按往来单位查询，不能用 --partner"},
        {{QStringLiteral("kccx"), QStringLiteral("--format"), QStringLiteral("xml")}, "--format 只能是 tsv, csv 或 json: xml"},
    };
    // Each refusal exits with code 2, prints its message plus a newline on the error stream, and
    // writes nothing to standard output.
    for (const auto &c : refused) {
        const test::CliResult r = report(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(u' ').toStdString();
        EXPECT_EQ(r.err, QString::fromUtf8(c.message) + u'\n');
        EXPECT_EQ(r.out, QString());
    }
}

} // namespace
