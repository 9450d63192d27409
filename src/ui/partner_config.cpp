/*
 * Holds the three fixed chooser setups (supplier, customer and department) and the rule that turns
 * the text of a search box into a filter key. Each factory fills every field of PartnerConfig
 * except canEdit, which stays true. The chooser classes use these fields as follows: queryName and
 * sql open the shared query, codeField and nameField report the choice, filterFields drive the
 * typed search, and the two column lists dress the panel and the picker.
 */
#include "ui/partner_config.h"

namespace jxc {

QString PartnerConfig::searchKey(const QString &boxText) const
{
    // Trimming comes first, so a word padded with spaces still counts as that word.
    const QString t = boxText.trimmed();
    // Any other text is returned trimmed: " abc " gives "abc". Text that merely contains a word,
    // such as "全部客户x", is kept as a key.
    return (t == allWord || t == currentWord) ? QString() : t;
}

PartnerConfig PartnerConfig::supplier()
{
    PartnerConfig c;
    c.noun = QStringLiteral("供货商");
    c.queryName = QStringLiteral("Q_Ghsxx");
    // Only rows with ghs_forbid=0 are read, so the 禁用 check column of the panel shows every listed
    // row unchecked. "order by id" sets the grid's order until a column is sorted.
    c.sql = QStringLiteral("select * from jxc_ghsxx where ghs_forbid=0 order by id");
    c.codeField = QStringLiteral("ghs_sn");
    c.nameField = QStringLiteral("ghs_name");
    // These are the fields the typed text is matched against. ghs_jm is among them even though
    // neither column list shows it.
    c.filterFields = {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn"),
                      QStringLiteral("ghs_tele"), QStringLiteral("ghs_address")};
    // The panel list has no 编号 column, while the picker list starts with one. The chosen code is
    // read through codeField, not through a column.
    c.panelColumns = {
        GridColumn::text(QStringLiteral("ghs_name"), QStringLiteral("供货商名称")),
        GridColumn::text(QStringLiteral("ghs_lxr"), QStringLiteral("联系人")),
        GridColumn::text(QStringLiteral("ghs_tele"), QStringLiteral("联系电话")),
        GridColumn::text(QStringLiteral("ghs_address"), QStringLiteral("联系地址")),
        GridColumn::text(QStringLiteral("gt_name"), QStringLiteral("供货商类型")),
        GridColumn::text(QStringLiteral("z_name"), QStringLiteral("所属地区")),
        // The balance the ledger keeps, not the copy the supplier window refreshes.
        GridColumn::amount(QStringLiteral("ghs_lwje"), QStringLiteral("我方应付金额")),
        GridColumn::check(QStringLiteral("ghs_default"), QStringLiteral("默认供货商")),
        GridColumn::check(QStringLiteral("ghs_forbid"), QStringLiteral("禁用")),
        GridColumn::text(QStringLiteral("ghs_note"), QStringLiteral("备注")),
    };
    // Both lists carry the ghs_lwje amount column.
    c.pickerColumns = {
        GridColumn::text(QStringLiteral("ghs_sn"), QStringLiteral("编号")),
        GridColumn::text(QStringLiteral("ghs_name"), QStringLiteral("供货商名称")),
        GridColumn::text(QStringLiteral("ghs_lxr"), QStringLiteral("联系人")),
        GridColumn::text(QStringLiteral("ghs_tele"), QStringLiteral("联系电话")),
        GridColumn::text(QStringLiteral("ghs_address"), QStringLiteral("联系地址")),
        GridColumn::amount(QStringLiteral("ghs_lwje"), QStringLiteral("我方应付金额")),
    };
    // The picker's two buttons write these words into its box. searchKey() maps both to an empty
    // key.
    c.allWord = QStringLiteral("全部供货商");
    c.currentWord = QStringLiteral("当前供货商");
    c.hint = QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询");
    return c;
}

PartnerConfig PartnerConfig::customer()
{
    PartnerConfig c;
    c.noun = QStringLiteral("客户");
    c.queryName = QStringLiteral("Q_Khxx");
    // This follows the supplier setup but filters on kh_forbid.
    c.sql = QStringLiteral("select * from jxc_khxx where kh_forbid=0 order by id");
    c.codeField = QStringLiteral("kh_sn");
    c.nameField = QStringLiteral("kh_name");
    c.filterFields = {QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn"),
                      QStringLiteral("kh_tele"), QStringLiteral("kh_address")};
    // Unlike the supplier panel, this list has no check columns.
    c.panelColumns = {
        GridColumn::text(QStringLiteral("kh_name"), QStringLiteral("客户名称")),
        GridColumn::text(QStringLiteral("kh_lxr"), QStringLiteral("联系人")),
        GridColumn::text(QStringLiteral("kh_tele"), QStringLiteral("联系电话")),
        GridColumn::text(QStringLiteral("kh_address"), QStringLiteral("联系地址")),
        GridColumn::text(QStringLiteral("kt_name"), QStringLiteral("客户类型")),
        GridColumn::text(QStringLiteral("z_name"), QStringLiteral("所属地区")),
        GridColumn::amount(QStringLiteral("kh_lwje"), QStringLiteral("我方应收金额")),
    };
    c.pickerColumns = {
        GridColumn::text(QStringLiteral("kh_sn"), QStringLiteral("编号")),
        GridColumn::text(QStringLiteral("kh_name"), QStringLiteral("客户名称")),
        GridColumn::text(QStringLiteral("kh_lxr"), QStringLiteral("联系人")),
        GridColumn::text(QStringLiteral("kh_tele"), QStringLiteral("联系电话")),
        GridColumn::text(QStringLiteral("kh_address"), QStringLiteral("联系地址")),
        GridColumn::amount(QStringLiteral("kh_lwje"), QStringLiteral("我方应收金额")),
    };
    c.allWord = QStringLiteral("全部客户");
    c.currentWord = QStringLiteral("当前客户");
    c.hint = QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询");
    return c;
}

PartnerConfig PartnerConfig::department()
{
    PartnerConfig c;
    c.noun = QStringLiteral("部门");
    c.queryName = QStringLiteral("Q_Dept");
    // There is no forbid condition here, so every row of jxc_dept is listed.
    c.sql = QStringLiteral("select * from jxc_dept order by id");
    c.codeField = QStringLiteral("de_sn");
    c.nameField = QStringLiteral("de_name");
    // Only the code and the name are searched, which matches the hint below.
    c.filterFields = {QStringLiteral("de_name"), QStringLiteral("de_sn")};
    c.panelColumns = {
        GridColumn::text(QStringLiteral("de_sn"), QStringLiteral("部门编号")),
        GridColumn::text(QStringLiteral("de_name"), QStringLiteral("部门名称")),
    };
    // For departments, the picker shows the same two columns as the panel.
    c.pickerColumns = c.panelColumns;
    c.allWord = QStringLiteral("全部部门");
    c.currentWord = QStringLiteral("当前部门");
    // The hint names only the two fields that filterFields searches.
    c.hint = QStringLiteral("输入部门编号或名称进行查询");
    return c;
}

} // namespace jxc
