/*
 * Drives each code list (colours, units, shelves, departments, supplier types, customer types and
 * zones) through add, modify and delete, and checks the rules behind them. Those rules are
 * trimming and length cuts of names, a single default choice, refusal to delete a code that is
 * still in use, renames carried into posted rows, and the choice lists the dialogs fill. The first
 * test runs one loop over a table of cases, one row per list. The later tests build their own
 * small case tables. All of them rely on the rows seeded by MasterFixture, whose first codes are
 * 100001 and up.
 */
#include "master_fixture.h"

#include "master/code_list.h"

using namespace jxc;

namespace {

class Lists : public test::MasterFixture
{
protected:
    static QString nameOf(const CodeList &list, const QString &code) { return list.nameOf(code); }
    // Joins the codes of the rows flagged isDefault with commas. An empty result means no default
    // is set, and two codes would mean the default is not unique.
    static QString defaults(const CodeList &list)
    {
        QStringList out;
        for (const CodeListRow &r : list.rows())
            if (r.isDefault)
                out << r.code;
        return out.join(u',');
    }
};

// One row per list kind. list is the factory that builds that CodeList, and firstNewCode is the
// code the first successful add must receive, one past the seeded codes.
struct ListCase {
    const char *what;
    CodeList (*list)();
    const char *firstNewCode;
    const char *typed;
    const char *stored; // as typed, trimmed: values reach SQL bound, nothing is replaced
    const char *nameRequired;
    const char *deleteQuestion;
};

// The typed names carry spaces, dashes, brackets, a slash, a quote and an at-sign. Each is stored
// exactly as typed once trimmed, so " 深-红 " becomes "深-红".
const ListCase kLists[] = {
    {"colours", &CodeList::colours, "100003", " 深-红 ", "深-红", "颜色名称必须填写！", "您确定要删除该颜色信息吗！"},
    {"units", &CodeList::units, "100003", " 箱(大) ", "箱(大)", "单位名称必须填写！", "您确定要删除该单位信息吗！"},
    {"shelves", &CodeList::shelves, "100002", "A-1", "A-1", "货架名称必须填写！", "您确定要删除该货架信息吗！"},
    {"departments", &CodeList::departments, "100005", "销售/二部", "销售/二部", "部门名称必须填写！", "您确定要删除该部门信息吗！"},
    {"supplier types", &CodeList::supplierTypes, "100004", " D-级 ", "D-级", "供货商类型名称必须填写！", "您确定要删除当前类型吗！"},
    {"customer types", &CodeList::customerTypes, "100004", "D'级", "D'级", "客户类型名称必须填写！", "您确定要删除当前类型吗！"},
    {"zones", &CodeList::zones, "100004", "华南(一) a@b.com", "华南(一) a@b.com", "地区名称必须填写！", "您确定要删除当前地区吗！"},
};

TEST_F(Lists, AddModifyAndDeleteEveryList)
{
    for (const ListCase &c : kLists) {
        SCOPED_TRACE(c.what);
        const CodeList list = c.list();
        const int rows = list.rows().size();

        // A name of blanks only is refused with the list's own message, and the row count must not
        // change.
        MasterResult r = list.add(QStringLiteral("  "));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromUtf8(c.nameRequired));
        EXPECT_EQ(list.rows().size(), rows);

        r = list.add(QString::fromUtf8(c.typed));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.value, QLatin1String(c.firstNewCode));
        EXPECT_EQ(nameOf(list, r.value), QString::fromUtf8(c.stored));
        const QString code = r.value;

        // Modify enforces the same required-name rule as add, and it trims too: " 改名 " is stored
        // as "改名".
        EXPECT_EQ(list.modify(code, QString()).message, QString::fromUtf8(c.nameRequired));
        EXPECT_TRUE(list.modify(code, QStringLiteral(" 改名 ")).ok);
        EXPECT_EQ(nameOf(list, code), QStringLiteral("改名"));

        // checkDelete does not delete. It returns ok and the confirmation question for the dialog,
        // and remove does the deletion. A second remove of the same code must fail.
        r = list.checkDelete(code);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.question, QString::fromUtf8(c.deleteQuestion));
        EXPECT_TRUE(list.remove(code).ok);
        EXPECT_EQ(list.rows().size(), rows);
        EXPECT_FALSE(list.remove(code).ok);
    }
}

TEST_F(Lists, NamesAreCutToTheBoxesLimit)
{
    // At 40 characters the name is longer than every limit. Colours cut it to 16 and the other
    // four lists cut it to 32.
    const QString longName(40, u'色');
    const struct {
        CodeList list;
        int length;
    } cases[] = {{CodeList::colours(), 16}, {CodeList::units(), 32}, {CodeList::supplierTypes(), 32},
                 {CodeList::customerTypes(), 32}, {CodeList::zones(), 32}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list.kind().table.toStdString());
        const QString code = c.list.add(longName).value;
        EXPECT_EQ(nameOf(c.list, code).size(), c.length);
    }
}

TEST_F(Lists, DefaultChoiceStaysUnique)
{
    for (const CodeList &list : {CodeList::supplierTypes(), CodeList::customerTypes(), CodeList::zones()}) {
        SCOPED_TRACE(list.kind().table.toStdString());
        // Each add with the default flag set takes the default over, so after adding 甲 and then 乙
        // only 乙's code is listed.
        const QString a = list.add(QStringLiteral("甲"), true).value;
        EXPECT_EQ(defaults(list), a);
        const QString b = list.add(QStringLiteral("乙"), true).value;
        EXPECT_EQ(defaults(list), b);
        // Keeping the name but setting the flag moves the default back to 100001. Clearing the
        // flag on that row then leaves no default at all.
        ASSERT_TRUE(list.modify(QStringLiteral("100001"), list.nameOf(QStringLiteral("100001")), true).ok);
        EXPECT_EQ(defaults(list), QStringLiteral("100001"));
        ASSERT_TRUE(list.modify(QStringLiteral("100001"), QStringLiteral("丙"), false).ok);
        EXPECT_EQ(defaults(list), QString());
    }
}

TEST_F(Lists, TypesAndZonesInUseByName)
{
    // Suppliers and customers refer to types and zones by name, so these updates make those names
    // in use.
    execSql(QStringLiteral("update jxc_ghsxx set gt_name='A级供货商' where ghs_sn='100001'"));
    execSql(QStringLiteral("update jxc_khxx set kt_name='B级客户',z_name='地市区域' where kh_sn='100001'"));
    const struct {
        CodeList list;
        const char *code;
        const char *message; // "" = free
    } cases[] = {
        {CodeList::supplierTypes(), "100001", "该类型供货商在使用，不能删除！"},
        {CodeList::supplierTypes(), "100002", ""},
        {CodeList::customerTypes(), "100002", "该类型客户在使用，不能删除！"},
        {CodeList::customerTypes(), "100001", ""},
        {CodeList::zones(), "100002", "该地区供货商在使用，不能删除！"}, // used by a customer only
        {CodeList::zones(), "100001", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list.kind().table.toStdString() + c.code);
        const MasterResult r = c.list.checkDelete(QLatin1String(c.code));
        // An empty message string marks a code that is free to delete. Its first character is then
        // the terminating zero.
        EXPECT_EQ(r.ok, *c.message == 0);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
    // remove applies the same in-use check, so the zone count stays at 3.
    EXPECT_FALSE(CodeList::zones().remove(QStringLiteral("100002")).ok);
    EXPECT_EQ(count(QStringLiteral("jxc_zone")), 3);
}

TEST_F(Lists, DictionariesKeepGoodsTexts)
{
    // The goods row holds the colour, unit and shelf as plain texts, not as codes.
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,color_name,dw_name,hj_name) values ('1','x','红色','台','二号架')"));
    const CodeList shelves = CodeList::shelves();
    // The shelf 100001 is refused as the default shelf, whatever goods name it.
    EXPECT_EQ(shelves.remove(QStringLiteral("100001")).message, QStringLiteral("默认货架不能删除！"));
    const QString second = shelves.add(QStringLiteral("二号架")).value;
    EXPECT_TRUE(shelves.remove(second).ok); // goods naming it do not hold it
    EXPECT_TRUE(CodeList::colours().remove(QStringLiteral("100001")).ok);
    EXPECT_TRUE(CodeList::units().remove(QStringLiteral("100001")).ok);
    // Deleting the list entries leaves the texts in the goods row untouched.
    EXPECT_EQ(rowsText(QStringLiteral("select color_name,dw_name,hj_name from jxc_goods where g_sn='1'")),
              QStringLiteral("红色|台|二号架"));
    // Colours and units list newest first, shelves and departments oldest first.
    EXPECT_EQ(CodeList::units().rows().first().name, QStringLiteral("套"));
    EXPECT_EQ(CodeList::departments().rows().first().name, QStringLiteral("生产部"));
}

TEST_F(Lists, DepartmentInUseByDocumentsAndPostings)
{
    const CodeList depts = CodeList::departments();
    // Each case inserts one row, asks about department 100002 and then empties that table, so no
    // case sees rows left over from another.
    const struct {
        const char *insert;
        bool used;
    } cases[] = {
        {"insert into jxc_scrkd (gl_djh,de_sn,sc_status) values ('SC1','100002',0)", true},
        {"insert into jxc_bmlyd (gl_djh,de_sn,ly_status) values ('LY1','100002',0)", true},
        {"insert into jxc_wfjgd (de_sn) values ('100002')", true},
        {"insert into jxc_scjgd (de_sn) values ('100002')", true},
        {"insert into jxc_scjgdwsh (de_sn) values ('100002')", true},
        {"insert into jxc_goodslist (gl_flag,gl_djh,ghs_sn) values ('lt','LT1','100002')", true},
        {"insert into jxc_goodslist (gl_flag,gl_djh,ghs_sn) values ('st','ST1','100002')", true},
        // A supplier of the same code is no use of the department.
        {"insert into jxc_goodslist (gl_flag,gl_djh,ghs_sn) values ('cj','CJ1','100002')", false},
        {"insert into jxc_scrkd (gl_djh,de_sn,sc_status) values ('SC2','100003',1)", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.insert);
        // The third space-separated word of the statement is the table name: "insert into
        // jxc_scrkd (...)" gives "jxc_scrkd".
        const QString table = QString::fromLatin1(c.insert).section(u' ', 2, 2);
        execSql(QString::fromLatin1(c.insert));
        const MasterResult r = depts.checkDelete(QStringLiteral("100002"));
        EXPECT_EQ(r.ok, !c.used);
        EXPECT_EQ(r.message, c.used ? QStringLiteral("该部门已经在使用，不能删除！") : QString());
        execSql(QStringLiteral("delete from ") + table);
    }
    // Books made before the three old tables existed still delete departments.
    dropTableIfExists(QStringLiteral("jxc_wfjgd"));
    // Called after the drop so the connection learns the table is gone; the delete check must then
    // pass without jxc_wfjgd.
    F_DataModule->ADOConn.schemaChanged();
    EXPECT_TRUE(depts.remove(QStringLiteral("100002")).ok);
    // Four seeded departments less the one removed leave 3.
    EXPECT_EQ(depts.rows().size(), 3);
}

TEST_F(Lists, DepartmentRenameFollowsItsPostedRowsByCode)
{
    // Six posted rows carry code 100001 and the old name under different flags. Only the
    // department flags sc, st, ly and lt follow the rename, while cj and xs keep 生产部 because there
    // the code belongs to a supplier or customer.
    for (const char *flag : {"sc", "st", "ly", "lt", "cj", "xs"})
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,ghs_sn,ghs_name) values (?,'D','100001','生产部')"),
                {QLatin1String(flag)});
    ASSERT_TRUE(CodeList::departments().modify(QStringLiteral("100001"), QStringLiteral("生产一部")).ok);
    EXPECT_EQ(rowsText(QStringLiteral("select gl_flag,ghs_name from jxc_goodslist order by id")),
              QStringLiteral("sc|生产一部\nst|生产一部\nly|生产一部\nlt|生产一部\ncj|生产部\nxs|生产部"));
}

TEST_F(Lists, ChoiceListsOfTheDialogs)
{
    // The four departments come oldest first, followed by the 添加新部门... entry with the value "-1".
    const ComboItems depts = departmentChoices();
    ASSERT_EQ(depts.size(), 5);
    EXPECT_EQ(depts.first().text, QStringLiteral("生产部"));
    EXPECT_EQ(depts.first().value, QStringLiteral("100001"));
    EXPECT_EQ(depts.last().text, QStringLiteral("添加新部门..."));
    EXPECT_EQ(depts.last().value, QStringLiteral("-1"));

    // pickChoices puts an empty entry first, so the first zone, 省会地区, sits at index 1.
    const ComboItems zones = pickChoices(CodeList::zones());
    ASSERT_EQ(zones.size(), 4);
    EXPECT_EQ(zones.first().text, QString());
    EXPECT_EQ(zones[1].text, QStringLiteral("省会地区"));
}

} // namespace
