/*
 * Keeps each role's rights as one string per group column of jxc_role, with one '0' or '1' per
 * right in the order rightGroups lists them. Roles are read, added, changed and removed through
 * the data module's connection. rightGroups is the single source of column order, so the column
 * lists built by columnsOf and the value lists built by stringsOf line up position by position.
 * Removal repeats its check inside the transaction that deletes.
 */
#include "admin/roles.h"

#include "common/services.h"
#include "db/datamodule.h"

namespace jxc::admin {

namespace {

const QString kNameRequired = QStringLiteral("角色名称必须填写！");
const QString kGone = QStringLiteral("该角色已不存在！");
constexpr int kNameLimit = 32;

QStringList list(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// A group missing from `rights` is written as all '0' of the group's length, so kcgl with its 4
// rights gets 0000.
QVariantList stringsOf(const RoleRights &rights)
{
    QVariantList values;
    for (const RightGroup &g : rightGroups())
        values << rights.value(g.column, QString(g.rights.size(), u'0'));
    return values;
}

// Column names in rightGroups order joined by `separator`; with "=?," this gives
// cggl=?,xsgl=?,...,qtcz, and the caller's trailing "=?" completes the last one.
QString columnsOf(const QString &separator)
{
    QStringList columns;
    for (const RightGroup &g : rightGroups())
        columns << g.column;
    return columns.join(separator);
}

} // namespace

const QVector<RightGroup> &rightGroups()
{
    static const QVector<RightGroup> groups{
        {QStringLiteral("cggl"), QStringLiteral("入库管理"),
         list({"采购入库录入", "采购入库审核", "采购退货录入", "采购退货审核", "生产入库录入", "生产入库审核",
               "次品返工录入", "次品返工审核", "入库统计", "退货统计", "商品库存查询"})},
        {QStringLiteral("xsgl"), QStringLiteral("出库管理"),
         list({"商品销售录入", "商品销售审核", "顾客退货录入", "顾客退货审核", "部门领用录入", "部门领用审核",
               "部门退回录入", "部门退回审核", "出库统计", "退库统计", "商品库存查询"})},
        {QStringLiteral("kcgl"), QStringLiteral("库存管理"), list({"库存盘点录入", "库存盘点审核", "商品库存查询", "库存报警"})},
        {QStringLiteral("tjgl"), QStringLiteral("统计报表"),
         list({"进销存明细表", "进销存汇总表", "收货对帐单", "发货对帐单", "发货成本统计", "销售毛利统计", "商品库存查询"})},
        {QStringLiteral("wlzk"), QStringLiteral("往来帐款"),
         list({"应收登记", "收款登记", "应收帐表", "应付登记", "付款登记", "应付帐表", "商品库存查询"})},
        {QStringLiteral("qtcz"), QStringLiteral("其它操作"),
         list({"商品管理", "供货商设置", "客户设置", "部门管理", "系统设置", "操作员设置", "角色管理", "帐套管理",
               "报表设计", "备份/恢复数据库", "数据清理", "年终结算"})},
    };
    return groups;
}

RoleRights rightsFromTicks(const QMap<QString, QVector<bool>> &ticks)
{
    RoleRights rights;
    for (const RightGroup &g : rightGroups()) {
        const QVector<bool> t = ticks.value(g.column);
        QString s;
        // Ticks shorter than the group are padded with '0'; ticks past the group's length are
        // dropped.
        for (int n = 0; n < g.rights.size(); ++n)
            s += n < t.size() && t[n] ? u'1' : u'0';
        rights.insert(g.column, s);
    }
    return rights;
}

bool granted(const RoleRights &rights, const QString &column, int position)
{
    const QString s = rights.value(column);
    // Positions count from 1; zero, negative positions and positions past the string's end are not
    // granted.
    return position >= 1 && position <= s.size() && s[position - 1] == u'1';
}

QString roleListSql()
{
    return QStringLiteral("select * from jxc_role order by id");
}

std::optional<RoleRecord> findRole(const QString &sn)
{
    const Recordset rs = F_DataModule->ADOConn.query(
        QStringLiteral("select id,r_sn,r_name,%1 from jxc_role where r_sn=? order by id").arg(columnsOf(QStringLiteral(","))), {sn});
    if (rs.recordCount() == 0)
        return std::nullopt;
    RoleRecord r;
    r.id = rs.cell(0, 0).toLongLong();
    r.sn = rs.cellText(0, 1);
    r.name = rs.cellText(0, 2);
    // The group strings start at column 3, in the same order columnsOf listed them in the select.
    int c = 3;
    for (const RightGroup &g : rightGroups())
        r.rights.insert(g.column, rs.cellText(0, c++));
    return r;
}

MasterResult addRole(const QString &typedName, const RoleRights &rights)
{
    const QString name = storedText(typedName, kNameLimit);
    if (name.isEmpty())
        return MasterResult::refused(kNameRequired, QStringLiteral("name"));
    Database &db = F_DataModule->ADOConn;
    Transaction tx(db);
    const QString sn = getNewSn(QStringLiteral("jxc_role"), QStringLiteral("r_sn"));
    QVariantList values{sn, name};
    values << stringsOf(rights);
    // Eight placeholders: code, name and one per group (six groups); rcgl gets an empty string.
    db.execute(QStringLiteral("insert into jxc_role (r_sn,r_name,%1,rcgl) values (?,?,?,?,?,?,?,?,'')")
                   .arg(columnsOf(QStringLiteral(","))),
               values);
    tx.commit();
    return MasterResult::done(sn);
}

MasterResult modifyRole(const QString &sn, const QString &typedName, const RoleRights &rights)
{
    if (sn == kAdministratorRole)
        return MasterResult::refused(QStringLiteral("系统管理员不能修改！"));
    // Checked before the name, so a removed role is reported as gone even when the typed name is
    // empty.
    if (!findRole(sn))
        return MasterResult::refused(kGone);
    const QString name = storedText(typedName, kNameLimit);
    if (name.isEmpty())
        return MasterResult::refused(kNameRequired, QStringLiteral("name"));
    QVariantList values{name};
    values << stringsOf(rights) << sn;
    execSql(QStringLiteral("update jxc_role set r_name=?,%1=? where r_sn=?").arg(columnsOf(QStringLiteral("=?,"))), values);
    return MasterResult::done(sn);
}

MasterResult checkRemoveRole(const QString &sn)
{
    // The in-use check comes first, so a role still given to an operator is refused for being in
    // use even when it is the built-in one.
    if (!getSqlValue(QStringLiteral("select top 1 r_sn from jxc_admin where r_sn=?"), {sn}).isEmpty())
        return MasterResult::refused(QStringLiteral("该角色已在使用，不能删除！"));
    if (sn == kAdministratorRole)
        return MasterResult::refused(QStringLiteral("系统管理员不能删除！"));
    return MasterResult::ask(QStringLiteral("您确定要删除选中的角色吗？"));
}

MasterResult removeRole(const QString &sn)
{
    Database &db = F_DataModule->ADOConn;
    Transaction tx(db);
    // The check runs again inside the transaction, so a role given to an operator since the
    // question was asked is still refused; returning here leaves without commit.
    if (const MasterResult r = checkRemoveRole(sn); !r)
        return r;
    db.execute(QStringLiteral("delete from jxc_role where r_sn=?"), {sn});
    tx.commit();
    return MasterResult::done(sn);
}

} // namespace jxc::admin
