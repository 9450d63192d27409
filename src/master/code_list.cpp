/*
 * Describes the simple code/name dictionaries as CodeListKind values, and runs listing, adding,
 * renaming and deleting on the data module connection. The table, column and order names are
 * formatted into the SQL; codes, names and flags are bound as values. For kinds with a default
 * column, setting a default first clears the flag on every row. Departments carry a rename into
 * posted ledger rows. A delete is first checked against the kind's probe tables and protected
 * code, inside the same transaction.
 */
#include "master/code_list.h"

#include "common/services.h"
#include "db/datamodule.h"

namespace jxc {

namespace {

Database &books()
{
    return F_DataModule->ADOConn;
}

// Fills the fields every kind shares. maxLength is the limit later passed to storedText for the
// stored name.
CodeListKind dictionary(const char *table, const char *code, const char *name, const char *order, int maxLength)
{
    CodeListKind k;
    k.table = QLatin1String(table);
    k.codeCol = QLatin1String(code);
    k.nameCol = QLatin1String(name);
    k.order = QLatin1String(order);
    k.maxLength = maxLength;
    return k;
}

// A byName probe matches the row's name instead of its code. extra is appended verbatim to the
// probe's where clause, so it starts with " and".
UseProbe probe(const char *table, const char *column, bool byName = false, const char *extra = "")
{
    return UseProbe{QLatin1String(table), QLatin1String(column), byName, QLatin1String(extra)};
}

} // namespace

CodeListKind CodeListKind::colours()
{
    // Colours and units list newest first. The other kinds list by id.
    CodeListKind k = dictionary("jxc_color", "color_sn", "color_name", "id desc", 16);
    k.nameRequired = QStringLiteral("颜色名称必须填写！");
    k.deleteQuestion = QStringLiteral("您确定要删除该颜色信息吗！");
    k.caption = QStringLiteral("颜色管理");
    k.nameCaption = QStringLiteral("颜色名称：");
    k.newEntry = QStringLiteral("增加新颜色...");
    return k;
}

CodeListKind CodeListKind::units()
{
    CodeListKind k = dictionary("jxc_dw", "dw_sn", "dw_name", "id desc", 32);
    k.nameRequired = QStringLiteral("单位名称必须填写！");
    k.deleteQuestion = QStringLiteral("您确定要删除该单位信息吗！");
    k.caption = QStringLiteral("单位管理");
    k.nameCaption = QStringLiteral("单位名称：");
    k.newEntry = QStringLiteral("增加新单位...");
    return k;
}

CodeListKind CodeListKind::shelves()
{
    CodeListKind k = dictionary("jxc_hjxx", "hj_sn", "hj_name", "id", 16);
    k.nameRequired = QStringLiteral("货架名称必须填写！");
    k.deleteQuestion = QStringLiteral("您确定要删除该货架信息吗！");
    // checkDelete refuses this one code with protectedMessage.
    k.protectedCode = QStringLiteral("100001");
    k.protectedMessage = QStringLiteral("默认货架不能删除！");
    k.caption = QStringLiteral("货架信息");
    k.nameCaption = QStringLiteral("货架名称：");
    k.newEntry = QStringLiteral("增加新货架...");
    return k;
}

CodeListKind CodeListKind::departments()
{
    CodeListKind k = dictionary("jxc_dept", "de_sn", "de_name", "id", 16);
    k.nameRequired = QStringLiteral("部门名称必须填写！");
    k.deleteQuestion = QStringLiteral("您确定要删除该部门信息吗！");
    // The three old test tables, the production and requisition headers (pending or posted)
    // and the posted ledger rows, which carry the department in ghs_sn.
    k.inUse = {probe("jxc_wfjgd", "de_sn"), probe("jxc_scjgd", "de_sn"), probe("jxc_scjgdwsh", "de_sn"),
               probe("jxc_scrkd", "de_sn"), probe("jxc_bmlyd", "de_sn"),
               probe("jxc_goodslist", "ghs_sn", false, " and gl_flag in ('sc','st','ly','lt')")};
    k.inUseMessage = QStringLiteral("该部门已经在使用，不能删除！");
    // When a department's name changes, modify rewrites ghs_name on ledger rows with these flags.
    k.ledgerFlags = {QStringLiteral("sc"), QStringLiteral("st"), QStringLiteral("ly"), QStringLiteral("lt")};
    k.caption = QStringLiteral("部门管理");
    k.nameCaption = QStringLiteral("部门名称：");
    k.newEntry = QStringLiteral("添加新部门...");
    return k;
}

CodeListKind CodeListKind::supplierTypes()
{
    CodeListKind k = dictionary("jxc_ghstype", "gt_sn", "gt_name", "id", 32);
    k.defaultCol = QStringLiteral("gt_default");
    k.nameRequired = QStringLiteral("供货商类型名称必须填写！");
    k.deleteQuestion = QStringLiteral("您确定要删除当前类型吗！");
    // Suppliers store the type's name, not its code, so the probe matches by name.
    k.inUse = {probe("jxc_ghsxx", "gt_name", true)};
    k.inUseMessage = QStringLiteral("该类型供货商在使用，不能删除！");
    k.caption = QStringLiteral("供货商类型设置");
    k.nameCaption = QStringLiteral("供货商类型：");
    return k;
}

CodeListKind CodeListKind::customerTypes()
{
    // The box itself has no limit; the column holds 32, and a longer name is cut as in the others.
    CodeListKind k = dictionary("jxc_khtype", "kt_sn", "kt_name", "id", 32);
    k.defaultCol = QStringLiteral("kt_default");
    k.nameRequired = QStringLiteral("客户类型名称必须填写！");
    k.deleteQuestion = QStringLiteral("您确定要删除当前类型吗！");
    k.inUse = {probe("jxc_khxx", "kt_name", true)};
    k.inUseMessage = QStringLiteral("该类型客户在使用，不能删除！");
    k.caption = QStringLiteral("客户类型设置");
    k.nameCaption = QStringLiteral("客户类型：");
    return k;
}

CodeListKind CodeListKind::zones()
{
    CodeListKind k = dictionary("jxc_zone", "z_sn", "z_name", "id", 32);
    k.defaultCol = QStringLiteral("z_default");
    k.nameRequired = QStringLiteral("地区名称必须填写！");
    k.deleteQuestion = QStringLiteral("您确定要删除当前地区吗！");
    // Both supplier and customer tables are probed, but one message serves both.
    k.inUse = {probe("jxc_ghsxx", "z_name", true), probe("jxc_khxx", "z_name", true)};
    k.inUseMessage = QStringLiteral("该地区供货商在使用，不能删除！");
    k.caption = QStringLiteral("所属地区设置");
    k.nameCaption = QStringLiteral("所属地区：");
    return k;
}

CodeList::CodeList(CodeListKind kind)
    : m_kind(std::move(kind))
{
}

QString CodeList::listSql() const
{
    // The table and order come from the kind. Nothing typed is formatted into this statement.
    return QStringLiteral("select * from %1 order by %2").arg(m_kind.table, m_kind.order);
}

QVector<CodeListRow> CodeList::rows() const
{
    Recordset rs = books().query(listSql());
    QVector<CodeListRow> out;
    for (rs.first(); !rs.eof(); rs.next()) {
        CodeListRow r;
        r.id = rs.integer(QStringLiteral("id"));
        r.code = rs.text(m_kind.codeCol);
        r.name = rs.text(m_kind.nameCol);
        // Kinds without a default column read every row as not default.
        r.isDefault = !m_kind.defaultCol.isEmpty() && rs.integer(m_kind.defaultCol) != 0;
        out.append(r);
    }
    return out;
}

QString CodeList::nameOf(const QString &code) const
{
    return getSqlValue(QStringLiteral("select %1 from %2 where %3=?").arg(m_kind.nameCol, m_kind.table, m_kind.codeCol),
                       {code});
}

QString CodeList::storedName(const QString &typed) const
{
    // A longer name is cut to the kind's maxLength before it is stored.
    return storedText(typed, m_kind.maxLength);
}

MasterResult CodeList::add(const QString &name, bool isDefault) const
{
    // A name of only spaces is refused, and the "name" field is pointed at.
    if (name.trimmed().isEmpty())
        return MasterResult::refused(m_kind.nameRequired, QStringLiteral("name"));
    QString code;
    // The code is drawn under its numbering lock; one taken meanwhile by a writer that did
    // not wait is drawn again.
    retryDrawn([&] {
        Transaction tx(books());
        code = getNewSn(m_kind.table, m_kind.codeCol);
        if (m_kind.defaultCol.isEmpty()) {
            execSql(QStringLiteral("insert into %1 (%2,%3) values (?,?)").arg(m_kind.table, m_kind.codeCol, m_kind.nameCol),
                    {code, storedName(name)});
        } else {
            // The other rows' defaults are cleared in the same transaction before the insert, so
            // the new row ends up as the only default.
            if (isDefault)
                execSql(QStringLiteral("update %1 set %2=0").arg(m_kind.table, m_kind.defaultCol));
            execSql(QStringLiteral("insert into %1 (%2,%3,%4) values (?,?,?)")
                        .arg(m_kind.table, m_kind.codeCol, m_kind.nameCol, m_kind.defaultCol),
                    {code, storedName(name), isDefault ? 1 : 0});
        }
        tx.commit();
    });
    return MasterResult::done(code);
}

MasterResult CodeList::modify(const QString &code, const QString &name, bool isDefault) const
{
    if (name.trimmed().isEmpty())
        return MasterResult::refused(m_kind.nameRequired, QStringLiteral("name"));
    // oldName is used both to test that the row exists and to decide whether ledger rows must
    // follow the rename.
    const QString oldName = nameOf(code);
    // An empty name alone does not prove the row is missing, so the id lookup decides.
    if (oldName.isEmpty() && getSqlValue(QStringLiteral("select id from %1 where %2=?").arg(m_kind.table, m_kind.codeCol),
                                         {code})
                                 .isEmpty())
        return MasterResult::refused(QStringLiteral("请选择要修改的记录！"));
    const QString stored = storedName(name);
    Transaction tx(books());
    if (m_kind.defaultCol.isEmpty()) {
        execSql(QStringLiteral("update %1 set %2=? where %3=?").arg(m_kind.table, m_kind.nameCol, m_kind.codeCol),
                {stored, code});
    } else {
        if (isDefault)
            execSql(QStringLiteral("update %1 set %2=0").arg(m_kind.table, m_kind.defaultCol));
        execSql(QStringLiteral("update %1 set %2=?,%3=? where %4=?")
                    .arg(m_kind.table, m_kind.nameCol, m_kind.defaultCol, m_kind.codeCol),
                {stored, isDefault ? 1 : 0, code});
    }
    // Posted rows show the name they were written with: follow the rename by code.
    if (!m_kind.ledgerFlags.isEmpty() && stored != oldName) {
        // The flags are quoted and joined into an IN list, for example 'sc','st','ly','lt'.
        QStringList flags;
        for (const QString &f : m_kind.ledgerFlags)
            flags << u'\'' + f + u'\'';
        execSql(QStringLiteral("update jxc_goodslist set ghs_name=? where ghs_sn=? and gl_flag in (%1)").arg(flags.join(u',')),
                {stored, code});
    }
    tx.commit();
    return MasterResult::done(code);
}

MasterResult CodeList::checkDelete(const QString &code) const
{
    // A code with no row is refused before any other check.
    if (getSqlValue(QStringLiteral("select id from %1 where %2=?").arg(m_kind.table, m_kind.codeCol), {code}).isEmpty())
        return MasterResult::refused(QStringLiteral("请选择要删除的记录！"));
    if (!m_kind.protectedCode.isEmpty() && code == m_kind.protectedCode)
        return MasterResult::refused(m_kind.protectedMessage);
    const QString name = nameOf(code);
    Database &db = books();
    for (const UseProbe &p : m_kind.inUse) {
        // Probes of tables absent from the database are skipped. By-name probes are skipped when
        // the row has no name, since an empty name would match blank names.
        if (!db.hasTable(p.table) || (p.byName && name.isEmpty()))
            continue;
        // For the department ledger probe this reads: select top 1 ghs_sn from jxc_goodslist where
        // ghs_sn=? and gl_flag in ('sc','st','ly','lt').
        const QString sql = QStringLiteral("select top 1 %1 from %2 where %1=?").arg(p.column, p.table) + p.extra;
        if (!getSqlValue(sql, {p.byName ? name : code}).isEmpty())
            return MasterResult::refused(m_kind.inUseMessage);
    }
    // A passing check yields an ask result carrying the question. remove treats it as passed and
    // deletes, so asking is left to the caller before remove.
    return MasterResult::ask(m_kind.deleteQuestion);
}

MasterResult CodeList::remove(const QString &code) const
{
    // The transaction is opened before the check, so the probes and the delete run inside it.
    Transaction tx(books());
    const MasterResult check = checkDelete(code);
    if (!check)
        return check;
    execSql(QStringLiteral("delete from %1 where %2=?").arg(m_kind.table, m_kind.codeCol), {code});
    tx.commit();
    return MasterResult::done(code);
}

ComboItems departmentChoices()
{
    // Department names ordered by id, with de_sn attached, plus the 添加新部门 entry.
    return fillValueComboBoxWhere(QStringLiteral("jxc_dept"), QStringLiteral("de_name"), QStringLiteral("添加新部门..."),
                                  QStringLiteral("where 1=1"), QStringLiteral("id"), QStringLiteral("de_sn"));
}

ComboItems pickChoices(const CodeList &list)
{
    // Names from the kind's table ordered by id, with no add entry.
    return fillCxComboBox(list.kind().table, list.kind().nameCol, QString(), QStringLiteral("1"), QStringLiteral("id"));
}

} // namespace jxc
