// A statement run beside its caller on either engine: the first rows at once, the rest as
// they are asked for, the count and sums from the engine over every row; a cancel ends it.
#include "movement_fixture.h"
#include "stats/stats_fixture.h"

#include "db/spreadsheet.h"
#include "stats/ledger_rows.h"
#include "stats/movement.h"
#include "ui/background_query.h"
#include "ui/grid_exporter.h"

#include <QFile>
#include <QTemporaryDir>

using namespace jxc;

namespace {

class BackgroundQueryTest : public test::MovementBooks
{
protected:
    static QString sums(const BackgroundQuery &q, const QStringList &fields)
    {
        QStringList out;
        for (const QString &f : fields)
            out << QString::number(q.sums().value(f));
        return out.join(u'|');
    }
};

// March of the hand-made ledger: 8 rows, 23 received worth 112.25, 10 issued worth 84.50.
TEST_F(BackgroundQueryTest, ReadsOnDemandAndTotalsInTheEngine)
{
    BackgroundQuery q;
    const stats::MovementStatement st =
        stats::movementDetailStatement({QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QString(), QString()});
    const QStringList fields{QStringLiteral("rksl"), QStringLiteral("rkje"), QStringLiteral("cksl"), QStringLiteral("ckje")};
    q.start(st.sql, st.params, fields, 3);
    ASSERT_TRUE(q.waitFirst()) << q.error().toStdString();
    EXPECT_EQ(q.rows()->recordCount(), 3);
    EXPECT_FALSE(q.atEnd());
    EXPECT_EQ(q.count(), 8);
    EXPECT_EQ(sums(q, fields), QStringLiteral("23|112.25|10|84.5"));
    EXPECT_EQ(fieldsText(*q.rows(), {QStringLiteral("gl_djh")}),
              QStringLiteral("CJ240305010001\nPD240308010001\nXS240310010001"));

    q.readAll();
    EXPECT_TRUE(q.atEnd());
    EXPECT_EQ(q.rows()->recordCount(), 8);
    EXPECT_EQ(fieldsText(*q.rows(), {QStringLiteral("gl_djh"), QStringLiteral("cksl")}).section(u'\n', 5),
              QStringLiteral("PD240320010001|0\nLY240320010001|2\nXS240325010001|5"));

    // A new statement replaces the last, whose rows were all read; an empty one gives nothing.
    const stats::MovementStatement none =
        stats::movementDetailStatement({QStringLiteral("2023-01-01"), QStringLiteral("2023-01-31"), QString(), QString()});
    q.start(none.sql, none.params, fields, 3);
    ASSERT_TRUE(q.waitFirst()) << q.error().toStdString();
    EXPECT_EQ(q.rows()->recordCount(), 0);
    EXPECT_TRUE(q.atEnd());
    EXPECT_EQ(q.count(), 0);
}

// A result read to its end says so as soon as it is shown: the worker's closing word may
// still be on its way, and the window must not take the query for one still running. Many
// short statements give that word every chance to come late.
TEST_F(BackgroundQueryTest, AWholeResultIsFinishedWhenShown)
{
    BackgroundQuery q;
    for (int i = 0; i < 200; ++i) {
        q.start(QStringLiteral("select g_sn from jxc_goods order by g_sn"), {}, {}, 100);
        ASSERT_TRUE(q.waitFirst()) << q.error().toStdString();
        ASSERT_TRUE(q.atEnd());
        ASSERT_EQ(q.outcome(), BackgroundQuery::Outcome::Finished) << "round " << i;
    }
}

// A statement the engine refuses ends as failed with its message; the next one runs.
TEST_F(BackgroundQueryTest, ARefusedStatementFailsAndTheNextRuns)
{
    BackgroundQuery q;
    q.start(QStringLiteral("select nope from jxc_goods order by g_sn"), {}, {}, 10);
    EXPECT_FALSE(q.waitFirst());
    EXPECT_EQ(q.outcome(), BackgroundQuery::Outcome::Failed);
    EXPECT_TRUE(q.error().contains(QStringLiteral("nope"))) << q.error().toStdString();
    EXPECT_EQ(q.rows(), nullptr);
    q.start(QStringLiteral("select g_sn from jxc_goods where g_sn<>? order by g_sn"), {QStringLiteral("00000000")}, {}, 10);
    ASSERT_TRUE(q.waitFirst()) << q.error().toStdString();
    EXPECT_EQ(fieldsText(*q.rows(), {QStringLiteral("g_sn")}), QStringLiteral("10010001\n10010002\n10020001\n10020002"));
    EXPECT_EQ(q.count(), 4);
}

// The ledger-rows windows' statement with a kind chosen under 数据过滤: one row read, the
// count and sums the engine's over every row of the kind in March (worked by hand from the
// ledger of StatsBooks).
class LedgerKindsInTheBackground : public test::StatsBooks
{
};

TEST_F(LedgerKindsInTheBackground, FootersOfTheKindWhileOneRowIsRead)
{
    struct Case {
        stats::LedgerRows window;
        const char *kind;
        int count;
        const char *sums; // in the columns' order: sl, [glcbj,] zje[, xslr]
    };
    const Case cases[] = {
        {stats::LedgerRows::Shdzd, "cj", 3, "40|130"},
        {stats::LedgerRows::Shdzd, "ct", 1, "-2|-2"},
        {stats::LedgerRows::Cktj, "xs", 2, "5|40"},
        {stats::LedgerRows::Cktktj, "xt", 1, "1|10"},
        {stats::LedgerRows::Xsmltj, "xs", 2, "5|20.5|40|19.5"},
        {stats::LedgerRows::Xsmltj, "xt", 1, "-1|-5.5|-10|-4.5"},
    };
    BackgroundQuery q;
    for (const Case &c : cases) {
        const stats::LedgerRowsConfig &cfg = stats::ledgerRowsConfig(c.window);
        SCOPED_TRACE((cfg.window + u' ' + QLatin1String(c.kind)).toStdString());
        stats::RowsFilter f{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")};
        f.kind = QString::fromLatin1(c.kind);
        const stats::RowsStatement st = stats::ledgerRowsListStatement(c.window, f);
        QStringList fields;
        for (const stats::RowsColumn &col : cfg.columns)
            if (col.sum)
                fields << col.field;
        q.start(st.sql, st.params, fields, 1);
        ASSERT_TRUE(q.waitFirst()) << q.error().toStdString();
        EXPECT_EQ(q.rows()->recordCount(), 1);
        EXPECT_EQ(q.count(), c.count);
        QStringList sums;
        for (const QString &field : fields)
            sums << QString::number(q.sums().value(field));
        EXPECT_EQ(sums.join(u'|'), QString::fromLatin1(c.sums));
    }
}

// A stream hands each row to its sink as the engine yields it and keeps none: nothing is
// left to show. A sink that says no more ends the statement as cancelled.
TEST_F(BackgroundQueryTest, StreamsEachRowToItsSinkAndKeepsNone)
{
    BackgroundQuery q;
    const stats::MovementStatement st =
        stats::movementDetailStatement({QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QString(), QString()});
    struct Case {
        int stopAfter; // rows the sink takes; 0 takes all
        BackgroundQuery::Outcome outcome;
        QString numbers;
    };
    const Case cases[] = {
        {0, BackgroundQuery::Outcome::Finished,
         QStringLiteral("CJ240305010001|PD240308010001|XS240310010001|XT240312010001|CJ240315010001|PD240320010001|"
                        "LY240320010001|XS240325010001")},
        {2, BackgroundQuery::Outcome::Cancelled, QStringLiteral("CJ240305010001|PD240308010001")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stopAfter);
        int djh = -1;
        QStringList numbers;
        q.stream(
            st.sql, st.params,
            [&](const std::vector<FieldInfo> &fields) {
                for (int f = 0; f < int(fields.size()); ++f)
                    if (fields[f].name.toLower() == u"gl_djh")
                        djh = f;
            },
            [&](std::vector<QVariant> &&row) {
                numbers << row.at(djh).toString();
                return c.stopAfter == 0 || numbers.size() < c.stopAfter;
            });
        EXPECT_TRUE(q.isBusy());
        EXPECT_FALSE(q.waitFirst()); // nothing to show: the stream ends with stopped()
        EXPECT_EQ(q.outcome(), c.outcome) << q.error().toStdString();
        EXPECT_EQ(numbers.join(u'|'), c.numbers);
        EXPECT_EQ(q.rows(), nullptr);
    }
}

// A statement written to a file as the engine yields it, under the columns as a grid takes
// them: hidden ones left out, Auto ones judged by the field, a field the statement lacks
// empty, money and quantities as numbers. The purchases of the hand-made ledger by id:
// 4 (10 for 40), 5 (16 for 52), 9 (5 for 50), 13 (3 for 6).
TEST_F(BackgroundQueryTest, WritesAStatementToAFileAsItStreams)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sql = QStringLiteral("select gl_djh,g_name,gl_sl,gl_zje,gl_sl*2 as twice from jxc_goodslist "
                                       "where gl_flag=? order by id");
    const GridColumns columns = {GridColumn::text(QStringLiteral("gl_djh"), QStringLiteral("单据号")),
                                 GridColumn::hidden(QStringLiteral("g_name")),
                                 {QStringLiteral("gl_sl"), QStringLiteral("数量")},
                                 GridColumn::amount(QStringLiteral("gl_zje"), QStringLiteral("金额")),
                                 {QStringLiteral("twice"), QStringLiteral("两倍")},
                                 GridColumn::text(QStringLiteral("nosuch"), QStringLiteral("无, 此列"))};
    BackgroundQuery q;
    QString error;
    const QString csv = dir.filePath(QStringLiteral("进货.csv"));
    ASSERT_TRUE(GridExporter::writeQuery(q, sql, {QStringLiteral("cj")}, columns, csv, &error)) << error.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)).toStdString(), QStringLiteral("单据号,数量,金额,两倍,\"无, 此列\"\r\n"
                                                             "CJ240220010001,10,40,20,\r\n"
                                                             "CJ240305010001,16,52,32,\r\n"
                                                             "CJ240315010001,5,50,10,\r\n"
                                                             "CJ240405010001,3,6,6,\r\n").toStdString());
    EXPECT_FALSE(QFile::exists(GridExporter::partName(csv)));

    const QString xlsx = dir.filePath(QStringLiteral("进货.xlsx"));
    ASSERT_TRUE(GridExporter::writeQuery(q, sql, {QStringLiteral("cj")}, columns, xlsx, &error)) << error.toStdString();
    const SheetData sheet = SpreadsheetFile::open(xlsx).sheet(QStringLiteral("Sheet1"));
    EXPECT_EQ(sheet.columns, (QStringList{"单据号", "数量", "金额", "两倍", "无, 此列"}));
    ASSERT_EQ(sheet.rows.size(), 4);
    EXPECT_EQ(sheet.rows[1][0], QVariant(QStringLiteral("CJ240305010001")));
    EXPECT_EQ(sheet.rows[1][1], QVariant(qlonglong(16))); // numbers stay numbers
    EXPECT_EQ(sheet.rows[1][2], QVariant(qlonglong(52)));
    EXPECT_EQ(sheet.rows[1][3], QVariant(qlonglong(32)));
    EXPECT_EQ(sheet.rows[1][4], QVariant());

    // A statement the engine refuses: its message, and no file.
    const QString refused = dir.filePath(QStringLiteral("refused.csv"));
    EXPECT_FALSE(GridExporter::writeQuery(q, QStringLiteral("select nope from jxc_goods"), {}, columns, refused, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nope"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(refused));
    EXPECT_FALSE(QFile::exists(GridExporter::partName(refused)));
}

} // namespace
