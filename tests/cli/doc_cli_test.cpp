// Documents, entries and imports through jxc-cli on a fixture's books: the windows' flow
// reached from the shell, its refusals leaving the books as they were.
#include "support/books_fixture.h"
#include "support/cli_run.h"
#include "support/engine_sql.h"

#include "admin/set_store.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <xlsxwriter.h>

using namespace jxc;

namespace {

// Fixture over the shared books that adds supplier 100002, customer 100002 and two goods with no
// stock. Goods 10010001 has barcode 6901, preset price 1.5 and sale price 2. Goods 10010002 has
// barcode 6902 and sale price 1.5. It then saves and audits one receipt, so every test starts with
// 20 pieces of 10010001 at an average cost of 3 and one audited document, CJ240301010001.
class DocCli : public test::BooksFixture
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so these rows go into the books it prepared.
        BooksFixture::SetUp();
        // Raw SQL in UTF-8, because the names are Chinese; each string is turned into a QString
        // with fromUtf8 before it runs.
        const char *const rows[] = {
            "insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,ghs_forbid) values ('100002','宏达五金','HDWJ',0,0,0)",
            "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_forbid) values ('100002','东方商场','DFSC',0,0,0)",
            "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,g_sj,g_jj,g_scjj,g_cgpl,g_xspl,g_jgpl,g_jy,gc_sn,g_sptm) "
            "values ('10010001','螺丝','LS','个',0,0,2,1.5,0,0,0,0,0,'1000','6901')",
            "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_kc,g_pjjj,g_sj,g_jj,g_scjj,g_cgpl,g_xspl,g_jgpl,g_jy,gc_sn,g_sptm) "
            "values ('10010002','螺母','LM','个',0,0,1.5,1,0,0,0,0,0,'1000','6902')",
        };
        // Each row is inserted straight into the tables, without the windows' checks; only the
        // receipt below goes through the command line.
        for (const char *sql : rows)
            execSql(QString::fromUtf8(sql));
        // 20 of 10010001 at 3, received from 宏达五金 and paid in full.
        const test::CliResult r = cli({QStringLiteral("doc"), QStringLiteral("new"), QStringLiteral("cgjh"), QStringLiteral("--date"),
                                       QStringLiteral("2024-03-01"), QStringLiteral("--partner"), QStringLiteral("100002"),
                                       QStringLiteral("10010001:20:3")});
        // An ASSERT in SetUp stops the setup at the first failure; the program's error stream is
        // streamed to explain why.
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Only auditing posts the receipt, which gives the stock of 20 at 3 that the later
        // expectations count from.
        ASSERT_EQ(cli({QStringLiteral("doc"), QStringLiteral("audit"), QStringLiteral("CJ240301010001")}).code, 0);
    }

    // Runs the command-line program against this fixture's books, described by m_settings, and
    // returns its exit code, output and error text.
    test::CliResult cli(const QStringList &args) { return test::runCliOn(m_settings, args); }
    // Splits at single spaces and drops empty pieces, so no argument can hold a space; commands
    // whose arguments contain spaces use the list overload instead.
    test::CliResult cli(const char *line) { return cli(QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts)); }

    // The books as a whole: every table's rows, and on a file its bytes too.
    QString footprint()
    {
        // The result concatenates every jxc table's name with its rows, so two footprints are
        // equal only when no table's content changed.
        QString all;
        // Ordering by id makes the text of unchanged tables come out the same each time; this
        // relies on every jxc table having an id column.
        for (const QString &t : test::tableNames(F_DataModule->ADOConn, QStringLiteral("jxc")))
            all += t + u'\n' + rowsText(QStringLiteral("select * from ") + t + QStringLiteral(" order by id")) + u'\n';
        // A set kept on a server has no local file, so only its rows are compared.
        if (!m_settings.onServer) {
            F_DataModule->ADOConn.checkpoint(); // what is committed is in the file itself
            // The path is the one the set store gives for jxc.mdb, inside this set's place.
            QFile f(admin::SetStore::of(m_settings)->place(QStringLiteral("jxc.mdb")));
            // If the file cannot be opened, its bytes are left out; both footprints then lack them
            // alike.
            if (f.open(QIODevice::ReadOnly))
                all += QString::fromLatin1(f.readAll().toHex());
        }
        return all;
    }

    // Takes the last space-separated word of the trimmed output, where the commands print the new
    // number. For example, a line ending "CJ240305010001\n" gives "CJ240305010001".
    static QString lastWord(const QString &out) { return out.trimmed().section(u' ', -1); }
    // The current stock of 10010001 as rowsText prints it, for example "20".
    static QString stock() { return rowsText(QStringLiteral("select g_kc from jxc_goods where g_sn='10010001'")); }
};

// Each kind saved, audited, shown, withdrawn and deleted on 2024-03-05, from 20 pieces at 3.
TEST_F(DocCli, EachKindGoesThroughItsLife)
{
    // A later pending sale: a customer return takes only goods sold before; no stock moves.
    ASSERT_EQ(cli("doc new spxs --date 2024-03-20 --partner 100002 10010001:1:2").code, 0);
    // One row per document kind, each starting from 20 pieces at a cost of 3. For example, cgjh
    // adds 10 pieces at 4, so the stock is 30 and the money row is 40 owed, 40 paid and a balance
    // of 0. spxs sells 4 pieces at 2, which is 8; the audit is given 5 paid, so the stock is 16
    // and the balance is 3. kcpd counts 18 against 20, giving a difference of -2 and a stock of
    // 18. An empty money field means the kind writes no money row.
    const struct {
        const char *newArgs;   // after "doc new"
        const char *auditArgs; // after "doc audit NUMBER"
        const char *number;
        const char *head;      // the show's head row without the audit date
        const char *lines;     // the show's lines with their captions
        const char *stockAfter;
        const char *money;     // k_ghskh|k_type|k_yfje|k_sfje|k_ljje of its money row
    } cases[] = {
        {"cgjh --date 2024-03-05 --partner 100002 --note 第一批 10010001:10:4", "", "CJ240305010001",
         "CJ240305010001\t采购入库\t2024-03-05\t宏达五金\t40\t40\t按实付款结算\t第一批\tadmin\t已审核\tadmin",
         "商品编号\t商品名称\t单位\t规格型号\t颜色\t单价\t数量\t总金额\n10010001\t螺丝\t个\t\t\t4\t10\t40", "30", "100002|ghs|40|40|0"},
        // the default price: the average cost 3; 10 of 15 refunded, 5 less owed to the supplier
        {"cgth --date 2024-03-05 --partner 100002 --paid 10 --note 第一批 6901:5", "", "CT240305010001",
         "CT240305010001\t采购退货\t2024-03-05\t宏达五金\t15\t10\t余款记入应付帐款\t第一批\tadmin\t已审核\tadmin",
         "商品编号\t商品名称\t单位\t规格型号\t颜色\t单价\t数量\t总金额\n10010001\t螺丝\t个\t\t\t3\t5\t15", "15", "100002|ghs|-15|-10|-5"},
        {"scrk --date 2024-03-05 --partner 100001 --note 第一批 10010001:4:3.5", "", "SC240305010001",
         "SC240305010001\t生产入库\t2024-03-05\t生产部\t14\t第一批\tadmin\t已审核\tadmin",
         "商品编号\t商品名称\t单位\t规格型号\t颜色\t单价\t生产数量\t总成本\n10010001\t螺丝\t个\t\t\t3.5\t4\t14", "24", ""},
        {"sctk --date 2024-03-05 --partner 100001 --note 第一批 10010001:2", "", "ST240305010001",
         "ST240305010001\t次品返工\t2024-03-05\t生产部\t6\t第一批\tadmin\t已审核\tadmin",
         "商品编号\t商品名称\t单位\t规格型号\t颜色\t单价\t返工数量\t返工成本\n10010001\t螺丝\t个\t\t\t3\t2\t6", "18", ""},
        // the audit dialog: 5 of 8 received, the rest to the customer's account
        {"spxs --date 2024-03-05 --partner 100002 --note 第一批 10010001:4", "--paid 5 --mode 1", "XS240305010001",
         "XS240305010001\t商品销售\t2024-03-05\t东方商场\t8\t5\t余款记入应收帐\t第一批\tadmin\t已审核\tadmin",
         "商品编号\t商品名称\t单位\t规格型号\t颜色\t单价\t折扣\t数量\t总金额\n10010001\t螺丝\t个\t\t\t2\t1\t4\t8", "16", "100002|kh|8|5|3"},
        {"xsth --date 2024-03-05 --partner 100002 --paid 0 --note 第一批 10010001:1", "", "XT240305010001",
         "XT240305010001\t顾客退货\t2024-03-05\t东方商场\t2\t0\t余款记入应收帐款\t第一批\tadmin\t已审核\tadmin",
         "商品编号\t商品名称\t单位\t规格型号\t颜色\t单价\t折扣\t数量\t总金额\n10010001\t螺丝\t个\t\t\t2\t1\t1\t2", "21", "100002|kh|-2|0|-2"},
        // valued at the preset purchase price 1.5
        {"bmly --date 2024-03-05 --partner 100002 --note 第一批 10010001:3", "", "LY240305010001",
         "LY240305010001\t部门领用\t2024-03-05\t设备部\t4.5\t第一批\tadmin\t已审核\tadmin",
         "商品编号\t商品名称\t单位\t规格型号\t颜色\t单价\t领用数量\t总成本\n10010001\t螺丝\t个\t\t\t1.5\t3\t4.5", "17", ""},
        {"bmth --date 2024-03-05 --partner 100002 --note 第一批 10010001:3", "", "LT240305010001",
         "LT240305010001\t部门退回\t2024-03-05\t设备部\t4.5\t第一批\tadmin\t已审核\tadmin",
         "商品编号\t商品名称\t单位\t规格型号\t颜色\t单价\t退回数量\t总成本\n10010001\t螺丝\t个\t\t\t1.5\t3\t4.5", "23", ""},
        {"kcpd --date 2024-03-05 --note 第一批 10010001:18", "", "PD240305010001",
         "PD240305010001\t库存盘点\t2024-03-05\t第一批\tadmin\t已审核\tadmin",
         "商品编号\t商品名称\t单位\t规格型号\t颜色\t盘点数量\t库存数量\t差异数量\n10010001\t螺丝\t个\t\t\t18\t20\t-2", "18", ""},
    };
    // Each case can expect a stock counted from 20 because the previous case was withdrawn and
    // deleted; the check at the unaudit step confirms this.
    for (const auto &c : cases) {
        // Failures name the kind's arguments, so a broken row in the table can be told apart from
        // the others.
        SCOPED_TRACE(c.newArgs);
        // Each kind has its own prefix and is the first of its kind on 2024-03-05, so every
        // expected number ends in the same serial.
        const QString number = QString::fromLatin1(c.number);
        // The arguments hold single spaces only, so a plain split needs no SkipEmptyParts.
        test::CliResult r = cli(QStringLiteral("doc new ").append(QString::fromUtf8(c.newArgs)).split(u' '));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // The number printed by doc new must be the one the table expects, because all later steps
        // address the document by it.
        EXPECT_EQ(lastWord(r.out), number);

        // For most kinds auditArgs is empty; the joining space then leaves an empty piece, which
        // SkipEmptyParts drops.
        r = cli((QStringLiteral("doc audit ") + number + u' ' + QString::fromUtf8(c.auditArgs)).split(u' ', Qt::SkipEmptyParts));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // The audit must move both the goods record and the running stock on the document's ledger
        // row to the same figure.
        EXPECT_EQ(stock(), QString::fromLatin1(c.stockAfter));
        EXPECT_EQ(rowsText(QStringLiteral("select gl_kc from jxc_goodslist where gl_djh='%1'").arg(number)), QString::fromLatin1(c.stockAfter));
        // rowsText joins the columns with '|'. Kinds without a partner must write no money row,
        // which shows as an empty string.
        EXPECT_EQ(rowsText(QStringLiteral("select k_ghskh,k_type,k_yfje,k_sfje,k_ljje from jxc_ysyfk where gl_djh='%1'").arg(number)),
                  QString::fromLatin1(c.money));

        // The list form is used so the document number is passed as one argument.
        r = cli({QStringLiteral("doc"), QStringLiteral("show"), number});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // The show prints a head block and a lines block separated by a blank line; any other
        // count of blocks fails here before the comparisons.
        const QStringList parts = r.out.split(QStringLiteral("\n\n"));
        ASSERT_EQ(parts.size(), 2) << r.out.toStdString();
        // section('\n', 1) drops the caption line. section('\t', 0, -2) then drops the last field,
        // the audit date, which is the day the test runs.
        EXPECT_EQ(parts[0].section(u'\n', 1).section(u'\t', 0, -2), QString::fromUtf8(c.head));
        // Trimming removes the trailing newline after the last goods line.
        EXPECT_EQ(parts[1].trimmed(), QString::fromUtf8(c.lines));

        // Withdrawing the audit must reverse everything the audit posted.
        r = cli({QStringLiteral("doc"), QStringLiteral("unaudit"), number});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // A stock back at 20 is what lets the next case's expectations hold.
        EXPECT_EQ(stock(), QStringLiteral("20"));
        // Withdrawing removes the document's ledger rows and money rows rather than leaving them
        // with zero amounts.
        EXPECT_EQ(rowsText(QStringLiteral("select count(*) from jxc_goodslist where gl_djh='%1'").arg(number)), QStringLiteral("0"));
        EXPECT_EQ(rowsText(QStringLiteral("select count(*) from jxc_ysyfk where gl_djh='%1'").arg(number)), QStringLiteral("0"));
        // The kind is the first word of newArgs. The first line after the captions must be this
        // document, which shows it is pending again.
        r = cli({QStringLiteral("doc"), QStringLiteral("list"), QString::fromLatin1(c.newArgs).section(u' ', 0, 0), QStringLiteral("--pending")});
        EXPECT_EQ(r.out.section(u'\n', 1, 1).section(u'\t', 0, 0), number);

        // Only a pending document can be deleted; the refusal test shows that an audited one is
        // refused.
        r = cli({QStringLiteral("doc"), QStringLiteral("delete"), number});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // After deletion, show fails with the missing-document message on the error stream.
        EXPECT_EQ(cli({QStringLiteral("doc"), QStringLiteral("show"), number}).err, QStringLiteral("单据%1不存在\n").arg(number));
    }
    // the operator's log holds each step
    EXPECT_EQ(rowsText(QStringLiteral("select count(*) from jxc_log where log_note like '%CJ240305010001%'")), QStringLiteral("3"));
}

// What the windows refuse is refused with their message, exit 1, and the books stay as they were.
TEST_F(DocCli, RefusalsLeaveTheBooksAsTheyWere)
{
    // A pending sale of more than the stock, a pending count overtaken by a later receipt,
    // a settled year, and going below zero forbidden.
    ASSERT_EQ(cli("doc new spxs --date 2024-03-05 --partner 100002 10010001:25").code, 0);
    // A count of 19 dated 2024-03-02 is left pending; the receipt audited on 2024-03-03 is the
    // later business that makes its audit refused.
    ASSERT_EQ(cli("doc new kcpd --date 2024-03-02 10010001:19").code, 0);
    // This uses goods 10010002 at 1, so the stock of 10010001 that the other refusals count
    // against stays 20.
    ASSERT_EQ(cli("doc new cgjh --date 2024-03-03 --partner 100002 10010002:1:1").code, 0);
    ASSERT_EQ(cli("doc audit CJ240303010001").code, 0);
    // Marks 2023 as settled, so documents and entries dated in 2023 are refused.
    execSql(QStringLiteral("insert into jxc_nj (nj_year) values ('2023')"));
    // out of stock, and disabled
    for (const char *goods : {"'10010003','垫圈',0,0", "'10010004','垫片',5,1"})
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_kc,g_jy,g_jm,dw_name,g_pjjj,g_sj,g_jj,g_scjj,g_cgpl,g_xspl,g_jgpl,gc_sn,"
                               "g_sptm) values (%1,'','个',1,1,1,0,0,0,0,'1000','')")
                    .arg(QString::fromUtf8(goods)));
    // an operator who may neither enter purchases nor audit sales
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl) values ('100009','仓管','00000000','10000000','11')"));
    // 李四 is the operator named by the --operator cases; role 100009 gives the limited rights
    // described above.
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd) values ('100009','李四','100009','')"));
    // Set before the footprint is taken, so every case runs against this setting and these rows.
    execSql(QStringLiteral("update jxc_xtcs set cs_kc=0"));
    // One footprint serves for every case, because each refusal must leave the books exactly as
    // they were.
    const QString before = footprint();

    // Each row pairs a command with the exact message its refusal must print.
    const struct {
        const char *args;
        const char *message;
    } cases[] = {
        {"doc audit XS240305010001", "单据XS240305010001中商品“螺丝”的数量25大于库存数量20，不能审核！"},
        {"doc new bmly --date 2024-03-05 --partner 100002 10010001:25", "领用数量不能大于库存数量，重新输入！"},
        {"doc new spxs --date 2024-03-05 --partner 100002 10010002:0", "数量不能为0！"},
        {"doc new cgjh --date 2023-06-01 --partner 100002 10010001:1:3", "日期2023-06-01在已年终结算的年度内（已结算至2023年），不能保存！"},
        {"doc delete CJ240301010001", "已审核的单据不能删除"},
        {"doc audit CJ240301010001", "单据CJ240301010001已经审核"},
        {"doc unaudit XS240305010001", "单据XS240305010001没有审核"},
        {"doc new cgjh --date 2024-03-05 --partner 100002 99999999:1:3", "没有编号或条码为“99999999”的商品！"},
        {"doc new cgjh --date 2024-03-05 --partner 100002 10010001:1:3 99999999:1:3", "没有编号或条码为“99999999”的商品！"},
        {"doc new cgjh --date 2024-03-05 --partner 999999 10010001:1:3", "请选择供货商！"},
        {"doc new spxs --date 2024-03-05 --partner 999999 10010001:1", "请选择客户！"},
        {"doc new bmly --date 2024-03-05 --partner 999999 10010001:1", "请选择领用部门！"},
        {"doc audit PD240302010001", "在【2024-03-02】日期之后已发生业务，不能盘点，该盘点单 PD240302010001 不能审核！"},
        {"doc new kcpd --date 2024-03-01 10010001:19", "在【2024-03-01】日期之后已有盘点单，不能再次盘点！"},
        {"doc new cgjh --date 2024-03-05 --partner 100002 --operator 张三 10010001:1:3", "该操作员已不存在！"},
        {"doc new cgjh --date 2024-03-05 --partner 100002 --operator 李四 10010001:1:3", "您没有权限进行采购入库！"},
        {"doc audit XS240305010001 --operator 李四", "您没有权限进行单据审核！"},
        {"doc new spxs --date 2024-03-05 --partner 100002 10010003:1", "库存为零不能销售！"},
        {"doc new cgjh --date 2024-03-05 --partner 100002 10010004:1:1", "商品“垫片”已禁用，不能开单！"},
        {"doc new xsth --date 2024-03-05 --partner 100002 10010002:1", "商品“螺母”不在本单据可选的商品中！"},
        {"doc new bmly --date 2024-03-05 --partner 100002 10010001:1:9", "部门领用的单价不能修改！"},
        {"entry new ysk --partner 100002 --date 2024-03-05 --amount 0", "应收款不能为0！"},
        {"entry new ysk --partner 999999 --date 2024-03-05 --amount 5", "请选择客户！"},
        {"entry new fk --partner 100002 --date 2023-12-31 --amount 5", "日期2023-12-31在已年终结算的年度内（已结算至2023年），不能保存！"},
        {"entry delete CJ240301010001", "该记录不是登记的款项，不能修改或删除！"},
    };
    // The refusals do not depend on one another, since none of them changes the books.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        // The char* overload splits the command at spaces, and no argument in these rows holds
        // one.
        const test::CliResult r = cli(c.args);
        // Exit code 1 is expected for every refusal.
        EXPECT_EQ(r.code, 1);
        // The message is printed on the error stream, followed by a newline.
        EXPECT_EQ(r.err, QString::fromUtf8(c.message) + u'\n');
        // Nothing is printed on the output stream, so a refused document has no number to report.
        EXPECT_EQ(r.out, QString());
        // Also covers the two-goods receipt whose second line is unknown: the first line must not
        // be saved either.
        EXPECT_EQ(footprint(), before);
    }
}

TEST_F(DocCli, EntriesAreSavedListedAndDeleted)
{
    // A receivable of 50 for customer 100002, with a note.
    test::CliResult r = cli("entry new ysk --partner 100002 --date 2024-03-05 --amount 50 --note 货款");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The entry's number is taken from the output, because the test cannot predict it.
    const QString ys = lastWord(r.out);
    // A receipt of 20 for the same customer on the next day.
    r = cli("entry new sk --partner 100002 --date 2024-03-06 --amount 20");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString sk = lastWord(r.out);
    // Ordering by k_rq follows the running balance. YS: 0 + 50 owed gives 50. SK: 50 - 20 paid
    // gives 30.
    EXPECT_EQ(rowsText(QStringLiteral("select k_djlx,k_yfje,k_sfje,k_ljje from jxc_ysyfk where k_ghskh='100002' and k_type='kh' order by k_rq")),
              QStringLiteral("YS|50|0|50\nSK|0|20|30"));
    // CSV lines end in CRLF. The empty payment method and note still keep their commas.
    r = cli("entry list sk --format csv");
    EXPECT_EQ(r.out, QStringLiteral("单据编号,开单日期,客户名称,收款金额,收款方式,操作员,备注\r\n%1,2024-03-06,东方商场,20,,admin,\r\n").arg(sk));
    // Without a kind, both entries for the partner are listed, in date order, with the kind
    // written in words.
    r = cli("entry list --partner 100002 --format json");
    EXPECT_EQ(r.out, QStringLiteral("[\n  {\"单据编号\":\"%1\",\"类型\":\"应收款登记\",\"开单日期\":\"2024-03-05\",\"往来单位\":\"东方商场\",\"金额\":\"50\","
                                    "\"操作员\":\"admin\",\"备注\":\"货款\"},\n  {\"单据编号\":\"%2\",\"类型\":\"收款登记\",\"开单日期\":\"2024-03-06\","
                                    "\"往来单位\":\"东方商场\",\"金额\":\"20\",\"操作员\":\"admin\",\"备注\":\"\"}\n]\n")
                             .arg(ys, sk));
    // Deleting the earlier entry must recompute the balance of the later one.
    r = cli({QStringLiteral("entry"), QStringLiteral("delete"), ys});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Without the 50, the receipt's running balance becomes 0 - 20 = -20.
    EXPECT_EQ(rowsText(QStringLiteral("select k_djlx,k_ljje from jxc_ysyfk where k_ghskh='100002' and k_type='kh'")), QStringLiteral("SK|-20"));
}

TEST_F(DocCli, ListsAndShowsInEachFormat)
{
    // The partner is given by name and the goods by barcode 6902, at a price of 1.25, so 2 pieces
    // come to 2.5. The note holds a comma, a space and quotes to test each format's escaping,
    // which is why the list form is used.
    ASSERT_EQ(cli({QStringLiteral("doc"), QStringLiteral("new"), QStringLiteral("spxs"), QStringLiteral("--date"), QStringLiteral("2024-03-05"),
                   QStringLiteral("--partner"), QStringLiteral("东方商场"), QStringLiteral("--note"), QStringLiteral("送货, \"加急\""),
                   QStringLiteral("6902:2:1.25")})
                  .code,
              0);
    // The same pending sale in three formats. TSV writes the note raw. CSV quotes the field,
    // doubles its quotes and ends lines in CRLF. JSON escapes the quotes with backslashes and
    // writes every value as a string.
    const struct {
        const char *format;
        const char *out;
    } cases[] = {
        {"tsv", "单据号\t单据类型\t出货日期\t客户名称\t应收金额\t实收金额\t结算方式\t备注\t操作员\t状态\t审核人\t审核日期\n"
                "XS240305010001\t商品销售\t2024-03-05\t东方商场\t2.5\t2.5\t按实付款结算\t送货, \"加急\"\tadmin\t未审核\t\t\n"},
        {"csv", "单据号,单据类型,出货日期,客户名称,应收金额,实收金额,结算方式,备注,操作员,状态,审核人,审核日期\r\n"
                "XS240305010001,商品销售,2024-03-05,东方商场,2.5,2.5,按实付款结算,\"送货, \"\"加急\"\"\",admin,未审核,,\r\n"},
        {"json", "[\n  {\"单据号\":\"XS240305010001\",\"单据类型\":\"商品销售\",\"出货日期\":\"2024-03-05\",\"客户名称\":\"东方商场\","
                 "\"应收金额\":\"2.5\",\"实收金额\":\"2.5\",\"结算方式\":\"按实付款结算\",\"备注\":\"送货, \\\"加急\\\"\",\"操作员\":\"admin\","
                 "\"状态\":\"未审核\",\"审核人\":\"\",\"审核日期\":\"\"}\n]\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        // --from 2024-03-01 keeps the sale, which is dated 2024-03-05.
        const test::CliResult r = cli({QStringLiteral("doc"), QStringLiteral("list"), QStringLiteral("spxs"), QStringLiteral("--pending"),
                                       QStringLiteral("--from"), QStringLiteral("2024-03-01"), QStringLiteral("--format"), QLatin1String(c.format)});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // The output must match exactly, captions and line ends included.
        EXPECT_EQ(r.out, QString::fromUtf8(c.out));
    }
    // the audited ones, another partner, a range without documents: none
    for (const char *args : {"doc list spxs --audited", "doc list spxs --partner 100001", "doc list spxs --to 2024-03-04"}) {
        // Each filter must exclude the only sale: it is pending, its partner is 100002 and its
        // date is after 2024-03-04.
        SCOPED_TRACE(args);
        // A single newline means only the caption line was printed.
        EXPECT_EQ(cli(args).out.count(u'\n'), 1);
    }
    // The show in JSON is the head object, with the document's lines nested as an array under 商品.
    const test::CliResult r = cli("doc show XS240305010001 --format json");
    EXPECT_EQ(r.out, QStringLiteral("{\"单据号\":\"XS240305010001\",\"单据类型\":\"商品销售\",\"出货日期\":\"2024-03-05\",\"客户名称\":\"东方商场\","
                                    "\"应收金额\":\"2.5\",\"实收金额\":\"2.5\",\"结算方式\":\"按实付款结算\",\"备注\":\"送货, \\\"加急\\\"\","
                                    "\"操作员\":\"admin\",\"状态\":\"未审核\",\"审核人\":\"\",\"审核日期\":\"\",\"商品\":[\n"
                                    "  {\"商品编号\":\"10010002\",\"商品名称\":\"螺母\",\"单位\":\"个\",\"规格型号\":\"\",\"颜色\":\"\",\"单价\":\"1.25\","
                                    "\"折扣\":\"1\",\"数量\":\"2\",\"总金额\":\"2.5\"}\n]\n}\n"));
}

// Two good documents go in whole, audited; one with an unknown goods is refused whole and
// written beside the file; the second run adds nothing.
TEST_F(DocCli, ImportsEachDocumentOnceAndRefusesABadOneWhole)
{
    // The file is written in the fixture's folder, next to which the refused rows are expected.
    const QString path = m_dir.path() + QStringLiteral("/orders.csv");
    {
        // A scope closes the file before the import reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes start with the UTF-8 byte order mark and use CRLF line ends. Rows of one
        // document need not be adjacent: W-1's second line comes after W-3. W-1 is 10 pieces at 4
        // plus 2 pieces of 6902 at 1, which is 42. W-2 sells 3 pieces of 6901 at 2.5, which is
        // 7.5. W-3 has an unknown goods.
        f.write("\xEF\xBB\xBF外部单号,单据类型,日期,往来单位,商品,数量,单价,备注\r\n"
                "W-1,cgjh,2024-03-05,宏达五金,10010001,10,4,\"第一车, 上午\"\r\n"
                "W-2,spxs,2024-03-06,100002,6901,3,2.5,\r\n"
                "W-3,cgjh,2024-03-06,100002,10010001,1,4,\r\n"
                "W-1,cgjh,2024-03-05,宏达五金,6902,2,1,\r\n"
                "W-3,cgjh,2024-03-06,100002,99999999,1,4,\r\n");
    }
    // The refused rows go to the import file's path with .refused.csv appended.
    const QString refusedPath = path + QStringLiteral(".refused.csv");
    // Every line of the refused document is written back with the document's reason, including its
    // good line, so the whole document can be mended and imported again.
    const QByteArray refused = "\xEF\xBB\xBF外部单号,单据类型,日期,往来单位,商品,数量,单价,备注,原因\r\n"
                               "W-3,cgjh,2024-03-06,100002,10010001,1,4,,没有编号或条码为“99999999”的商品！\r\n"
                               "W-3,cgjh,2024-03-06,100002,99999999,1,4,,没有编号或条码为“99999999”的商品！\r\n";
    // The receipt from SetUp is excluded, so only imported receipts show.
    const QString receipts = QStringLiteral("select gl_djh,j_jhrq,ghs_sn,j_yfje,j_status,j_note from jxc_jhd where gl_djh<>'CJ240301010001'");
    const QString sales = QStringLiteral("select gl_djh,ls_xsrq,kh_sn,ls_yfje,ls_status,ls_note from jxc_lsxsd");
    // The first run adds W-1 and W-2. The second run finds both already imported and skips them.
    // Both runs refuse W-3.
    const struct {
        const char *out;
    } runs[] = {{"增加单据 2 张, 已导入过而跳过 0 张, 拒绝 1 张\n"}, {"增加单据 0 张, 已导入过而跳过 2 张, 拒绝 1 张\n"}};
    for (const auto &run : runs) {
        SCOPED_TRACE(run.out);
        // Removing the file first means the check reads what this run wrote, not the previous
        // run's file.
        QFile::remove(refusedPath);
        // --audit audits each imported document, so the stock moves.
        const test::CliResult r = cli({QStringLiteral("import"), QStringLiteral("docs"), path, QStringLiteral("--audit")});
        // Any refused document makes the exit code 1, even when others went in.
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromUtf8(run.out) + QStringLiteral("被拒绝的行已写到 ") + refusedPath + u'\n');
        QFile f(refusedPath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), refused);
        // 42 = 10×4 + 2×1. Status 1 is audited, and the note keeps its comma.
        EXPECT_EQ(rowsText(receipts), QStringLiteral("CJ240305010001|2024-03-05|100002|42|1|第一车, 上午"));
        EXPECT_EQ(rowsText(sales), QStringLiteral("XS240306010001|2024-03-06|100002|7.5|1|"));
        // 10010001: 20 + 10 received - 3 sold (6901 is its barcode) gives 27. 10010002 receives 2.
        // Goods 00000000 is left out.
        EXPECT_EQ(rowsText(QStringLiteral("select g_sn,g_kc from jxc_goods where g_sn<>'00000000' order by g_sn")),
                  QStringLiteral("10010001|27\n10010002|2"));
        // The imported documents are recorded by external number and kind against the document
        // numbers; the second run's skips rely on these rows. W-3 has none.
        EXPECT_EQ(rowsText(QStringLiteral("select im_wbdh,im_djlx,gl_djh from jxc_importdoc order by id")),
                  QStringLiteral("W-1|cgjh|CJ240305010001\nW-2|spxs|XS240306010001"));
    }

    // Mended, only the refused document comes in; a spreadsheet's numbers and dates read as typed.
    const QString sheet = m_dir.path() + QStringLiteral("/mended.xlsx");
    {
        // The sheet has no kind column and no note column; the kind comes from --kind below.
        lxw_workbook *wb = workbook_new(QFile::encodeName(sheet).constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        const char *titles[] = {"外部单号", "日期", "往来单位", "商品", "数量", "单价"};
        for (int c = 0; c < 6; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), titles[c], nullptr);
        // Rows 1 and 2 are the two lines of the mended W-3.
        for (int row : {1, 2}) {
            worksheet_write_string(ws, lxw_row_t(row), 0, "W-3", nullptr);
            worksheet_write_number(ws, lxw_row_t(row), 1, 45358, nullptr); // 2024-03-07
            worksheet_write_string(ws, lxw_row_t(row), 2, "宏达五金", nullptr);
            // The quantity is the row index: 1 and then 2.
            worksheet_write_number(ws, lxw_row_t(row), 4, row, nullptr);
            worksheet_write_number(ws, lxw_row_t(row), 5, 4, nullptr);
        }
        // The goods codes are written as strings, so they are read as typed rather than as
        // numbers.
        worksheet_write_string(ws, 1, 3, "10010001", nullptr);
        worksheet_write_string(ws, 2, 3, "6902", nullptr);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    // Without --audit the document is saved pending.
    const test::CliResult r = cli({QStringLiteral("import"), QStringLiteral("docs"), sheet, QStringLiteral("--kind"), QStringLiteral("cgjh")});
    // No refused document means exit code 0.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("增加单据 1 张, 已导入过而跳过 0 张, 拒绝 0 张\n"));
    // No refused rows means no .refused.csv is written beside the sheet.
    EXPECT_FALSE(QFileInfo::exists(sheet + QStringLiteral(".refused.csv")));
    // Total 1×4 + 2×4 = 12. Status 0, because it is not audited.
    EXPECT_EQ(rowsText(QStringLiteral("select gl_djh,j_jhrq,ghs_sn,j_yfje,j_status from jxc_jhd where gl_djh='CJ240307010001'")),
              QStringLiteral("CJ240307010001|2024-03-07|100002|12|0"));
    // Barcode 6902 resolves to 10010002, and the lines keep the sheet's order.
    EXPECT_EQ(rowsText(QStringLiteral("select g_sn,jh_sl,jh_dj from jxc_jhsp where gl_djh='CJ240307010001' order by id")),
              QStringLiteral("10010001|1|4\n10010002|2|4"));
}

// Every command has its help, and the README an example of it.
TEST(CliHelp, DescribesEveryCommand)
{
    // A fresh home folder, so each help run starts without saved state.
    QTemporaryDir home;
    // The 14 commands that each need their own help, a line in the whole help and a row in the
    // README.
    const char *const commands[] = {"init", "sql",     "check",  "repair", "demo", "backup", "restore",
                                    "year-end", "upgrade", "report", "doc",    "entry", "import", "sets"};
    // The whole help, from --help alone.
    const test::CliResult all = test::runCli({QStringLiteral("--help")}, QStringLiteral("help-key"), home.path());
    EXPECT_EQ(all.code, 0);
    // The help must start with the usage header and the version line.
    EXPECT_TRUE(all.out.startsWith(QStringLiteral("用法:\n  jxc-cli --version\n")));
    // The README is found relative to the test data folder.
    QFile readme(QStringLiteral(JXC_TEST_DATA "/../../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString readmeText = QString::fromUtf8(readme.readAll());
    for (const char *c : commands) {
        SCOPED_TRACE(c);
        const QString name = QString::fromLatin1(c);
        // Each command's own help must start with a usage line naming that command.
        const test::CliResult one = test::runCli({name, QStringLiteral("--help")}, QStringLiteral("help-key"), home.path());
        EXPECT_EQ(one.code, 0);
        EXPECT_TRUE(one.out.startsWith(QStringLiteral("用法:\n  jxc-cli ") + name + u' ')) << one.out.toStdString();
        EXPECT_TRUE(all.out.contains(QStringLiteral("  jxc-cli ") + name + u' '));
        // The README must have a table row starting with the command.
        EXPECT_TRUE(readmeText.contains(QStringLiteral("| `jxc-cli ") + name)) << "README";
    }
    // The doc help must show the pending and audited filters of doc list.
    EXPECT_TRUE(test::runCli({QStringLiteral("doc"), QStringLiteral("--help")}, QStringLiteral("help-key"), home.path())
                    .out.contains(QStringLiteral("jxc-cli doc list KIND [--pending|--audited]")));
    // a command that is none: the whole help, on the error stream
    const test::CliResult wrong = test::runCli({QStringLiteral("docs")}, QStringLiteral("help-key"), home.path());
    // An unknown command exits with code 2. Its help goes to the error stream and is identical to
    // what --help prints on the output stream.
    EXPECT_EQ(wrong.code, 2);
    EXPECT_EQ(wrong.err, all.out);
}

} // namespace
