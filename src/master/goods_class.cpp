/*
 * Keeps the goods class tree stored in jxc_goodsclass: it reads rows into ClassNode values, hands
 * out class and goods codes, and creates, renames, moves and deletes classes. Rows link through
 * gc_cid and gc_pid, and the tree is walked in memory by subtreeOf and classLevel. Class codes
 * (gc_sn) have 4 digits at the top and 3 more per level. Creating and deleting run in a
 * Transaction on books() and commit before refreshClassList reopens ADOQueryGoodsClass2. Goods
 * filters and the delete check take their scope from classScopeOfId, not from code prefixes.
 */
#include "master/goods_class.h"

#include "common/services.h"
#include "db/datamodule.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace jxc {

namespace {

Database &books()
{
    return F_DataModule->ADOConn;
}

// Refusal texts; the two level-full messages quote the ranges newClassCode enforces.
const QString kNoGoodsInClass = QStringLiteral("该类别下有商品信息，不能删除！");
const QString kTopLevelFull = QStringLiteral("一级类别的编号已用完（1000～9999），不能再创建类别！");
const QString kSubLevelFull = QStringLiteral("该类别下级类别的编号已用完（100～999），不能再创建类别！");

// The list of classes document windows use follows every change of the tree.
void refreshClassList()
{
    // Closing before opening makes the shared query read the table again, so it picks up the
    // change just written.
    Query &q = F_DataModule->query(QStringLiteral("ADOQueryGoodsClass2"));
    q.close();
    q.open();
}

// Column positions must follow kClassColumns: id, gc_cid, gc_pid, gc_sn, gc_name, gc_jm.
ClassNode nodeAt(const Recordset &rs, int row)
{
    ClassNode n;
    n.id = rs.cell(row, 0).toLongLong();
    n.cid = rs.cell(row, 1).toInt();
    n.pid = rs.cell(row, 2).toInt();
    n.sn = rs.cell(row, 3).toString();
    n.name = rs.cell(row, 4).toString();
    n.jm = rs.cell(row, 5).toString();
    return n;
}

const QString kClassColumns = QStringLiteral("select id,gc_cid,gc_pid,gc_sn,gc_name,gc_jm from jxc_goodsclass ");

// Breadth-first walk over a child map built from pid. With 2 under 1, 3 under 2 and 4 under 1,
// subtreeOf(all, 2) gives [2, 3].
QVector<int> subtreeOf(const QVector<ClassNode> &all, int classId)
{
    QHash<int, QVector<int>> children;
    // A row that is its own parent is left out, so it never lists itself as a child.
    for (const ClassNode &n : all)
        if (n.cid != n.pid)
            children[n.pid].append(n.cid);
    QVector<int> out{classId};
    QSet<int> seen{classId};
    // The loop uses an index because out grows while it is walked; the walk ends once no new
    // children appear.
    for (int i = 0; i < out.size(); ++i)
        for (int child : children.value(out[i]))
            if (!seen.contains(child)) { // a damaged tree must not loop
                seen.insert(child);
                out.append(child);
            }
    return out;
}

bool goodsCodeTaken(const QString &code)
{
    // An empty result means no goods row holds the code.
    return !getSqlValue(QStringLiteral("select top 1 g_sn from jxc_goods where g_sn=?"), {code}).isEmpty();
}

// Gives an existing class record its code and short code; refused when the level is full.
MasterResult assignClassCode(int classId)
{
    // newClassCode returns "" when the level is full, and also when the record or its parent code
    // cannot be read. A missing record reads an empty pid, so it gets kSubLevelFull.
    const QString code = newClassCode(QString::number(classId));
    if (code.isEmpty()) {
        const QString pid = getSqlValue(QStringLiteral("select gc_pid from jxc_goodsclass where gc_cid=?"), {classId});
        return MasterResult::refused(pid == QString::number(kRootClassId) ? kTopLevelFull : kSubLevelFull);
    }
    const QString name = getSqlValue(QStringLiteral("select gc_name from jxc_goodsclass where gc_cid=?"), {classId});
    // The code and the short code are written together, so a class never keeps a code without a
    // short code.
    execSql(QStringLiteral("update jxc_goodsclass set gc_sn=?,gc_jm=? where gc_cid=?"), {code, getPyJm(name).left(kShortCodeWidth), classId});
    return MasterResult::done(code);
}

} // namespace

QString newGoodsCode(const QString &classId)
{
    bool ok = false;
    const qint64 cid = classId.trimmed().toLongLong(&ok);
    // Only a positive integer id yields a code; anything else returns "".
    if (!ok || cid <= 0)
        return {};
    const QString digits = QString::number(cid);
    // Only 8-character codes that begin with the id's digits count, and max compares them as text.
    const QString max = getSqlValue(QStringLiteral("select max(g_sn) from jxc_goods where len(g_sn)=8 and g_sn like ?"),
                                    {digits + u'%'});
    bool numeric = false;
    // A numeric max gives max + 1, so 12000037 gives 12000038. Otherwise the class's first code is
    // built: id 12 gives 12 * 1000000 = 12000000, whose first 7 digits plus a final 1 make
    // 12000001.
    const qint64 last = max.toLongLong(&numeric);
    // The product is taken in 64 bits, so class ids above 2147 keep the same rule.
    QString code = (!max.isEmpty() && numeric && last >= 0) ? QString::number(last + 1)
                                                            : QString::number(cid * 1000000).left(7) + u'1';
    // The largest code may be followed by a code of another class of the same digits.
    for (int guard = 0; guard < 10000 && goodsCodeTaken(code); ++guard)
        code = QString::number(code.toLongLong() + 1);
    return code;
}

QString newClassCode(const QString &classId)
{
    // An empty pid means no class has this id.
    const QString pid = getSqlValue(QStringLiteral("select gc_pid from jxc_goodsclass where gc_cid=?"), {classId.toInt()});
    if (pid.isEmpty())
        return {};
    if (pid == QString::number(kRootClassId)) {
        // Every 4-character code counts as top level. Codes start at 1000, and a max of 1003 gives
        // 1004.
        const QString max = getSqlValue(QStringLiteral("select max(gc_sn) as gcsn from jxc_goodsclass where len(gc_sn)=4"));
        if (max.isEmpty())
            return QStringLiteral("1000");
        const int last = max.toInt();
        if (last >= 9999 || last < 1000)
            return {};
        return QString::number(last + 1);
    }
    // Children of parent 1004 have 7 characters, from 1004100 up to 1004999. After 1004105 comes
    // 1004106.
    const QString parentCode = getSqlValue(QStringLiteral("select gc_sn from jxc_goodsclass where gc_cid=?"), {pid.toInt()});
    if (parentCode.isEmpty())
        return {};
    const QString max = getSqlValue(
        QStringLiteral("select max(gc_sn) as gcsn from jxc_goodsclass where gc_sn like ? and len(gc_sn)=?"),
        {parentCode + u'%', int(parentCode.size()) + 3});
    if (max.isEmpty())
        return parentCode + QStringLiteral("100");
    bool ok = false;
    // Only the last three digits are stepped; a suffix that is not a number in 100..999 reads as a
    // full level.
    const int last = max.right(3).toInt(&ok);
    if (!ok || last >= 999 || last < 100)
        return {};
    return parentCode + QString::number(last + 1);
}

MasterResult initNewClass(int classId)
{
    Transaction tx(books());
    // The list is refreshed only after the commit, so it never shows an uncommitted code.
    const MasterResult r = assignClassCode(classId);
    if (!r)
        return r;
    tx.commit();
    refreshClassList();
    return r;
}

MasterResult renameClass(int classId, const QString &newName)
{
    const std::optional<ClassNode> node = findClass(classId);
    if (!node)
        return MasterResult::refused(QStringLiteral("请选择类别！"));
    if (node->isRoot())
        return MasterResult::refused(QStringLiteral("根类别不能重命名！"));
    const QString name = newName.trimmed();
    if (name.isEmpty())
        return MasterResult::refused(QStringLiteral("类别名称必须填写！"), QStringLiteral("name"));
    // A single update needs no transaction; the short code follows the new name.
    execSql(QStringLiteral("update jxc_goodsclass set gc_name=?,gc_jm=? where gc_cid=?"), {name, getPyJm(name).left(kShortCodeWidth), classId});
    refreshClassList();
    return MasterResult::done();
}

QVector<ClassNode> loadClasses()
{
    const Recordset rs = books().query(kClassColumns + QStringLiteral("order by id"));
    QVector<ClassNode> out;
    out.reserve(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r)
        out.append(nodeAt(rs, r));
    return out;
}

std::optional<ClassNode> findClass(int classId)
{
    // If several rows share a gc_cid, the one with the lowest id is used.
    const Recordset rs = books().query(kClassColumns + QStringLiteral("where gc_cid=? order by id"), {classId});
    if (rs.recordCount() == 0)
        return std::nullopt;
    return nodeAt(rs, 0);
}

int classLevel(int classId)
{
    const QVector<ClassNode> all = loadClasses();
    QHash<int, int> parent;
    for (const ClassNode &n : all)
        parent.insert(n.cid, n.pid);
    if (!parent.contains(classId))
        return -1;
    int level = 0;
    // Counts the steps up to a pid of 0, or to a parent that is not in the table. Root 1, 2 under
    // 1 and 3 under 2 give classLevel(3) = 2. Capping at the row count ends the loop on a cyclic
    // tree.
    for (int c = classId; parent.value(c, 0) != 0 && level <= all.size(); c = parent.value(c))
        ++level;
    return level;
}

QVector<int> classSubtree(int classId)
{
    return subtreeOf(loadClasses(), classId);
}

std::optional<ClassNode> searchClass(const QString &text)
{
    const QString pattern = text + u'%';
    // The text is a LIKE prefix, so % or _ typed in it act as wildcards. gc_pid<>0 keeps the root
    // out.
    const QString cid = getSqlValue(QStringLiteral("select top 1 gc_cid from jxc_goodsclass where (gc_jm like ? or "
                                                   "gc_name like ?) and gc_pid<>0 order by id"),
                                    {pattern, pattern});
    if (cid.isEmpty())
        return std::nullopt;
    return findClass(cid.toInt());
}

int firstClassId()
{
    const QString cid = getSqlValue(QStringLiteral("select top 1 gc_cid from jxc_goodsclass where gc_pid<>0 order by id"));
    return cid.isEmpty() ? kRootClassId : cid.toInt();
}

ClassMenu classMenu(int classId)
{
    ClassMenu m;
    const std::optional<ClassNode> node = findClass(classId);
    // Every item starts enabled; the root and an unknown id lose all of them except create.
    if (!node || node->isRoot())
        m.rename = m.remove = m.moveUp = m.moveDown = m.drag = false;
    // create depends only on the class existing, so the root keeps it.
    m.create = node.has_value();
    return m;
}

MasterResult createClass(int parentId, const QString &name)
{
    if (!findClass(parentId))
        return MasterResult::refused(QStringLiteral("请选择类别！"));
    Transaction tx(books());
    // On an empty table max reads "", which converts to 0, so the first class gets cid 1.
    const int cid = getSqlValue(QStringLiteral("select max(gc_cid) from jxc_goodsclass")).toInt() + 1;
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_name,gc_pid,gc_cid) values (?,?,?)"), {name, parentId, cid});
    // The insert and the code share the transaction, so a full level leaves no uncoded row behind.
    const MasterResult code = assignClassCode(cid);
    if (!code)
        return code; // rolled back: no class without a code
    tx.commit();
    refreshClassList();
    return MasterResult::done(QString::number(cid));
}

MasterResult checkDeleteClass(int classId)
{
    const QVector<ClassNode> all = loadClasses();
    const auto self = std::find_if(all.begin(), all.end(), [&](const ClassNode &n) { return n.cid == classId; });
    if (self == all.end())
        return MasterResult::refused(QStringLiteral("请选择类别！"));
    if (self->isRoot())
        return MasterResult::refused(QStringLiteral("根类别不能删除！"));
    // Every class below it in the tree counts, also one moved there from another branch; one
    // moved away no longer does.
    const SqlCondition below = classScopeOfId(books(), classId).on(QStringLiteral("gc_sn"));
    // Any single goods row in the scope refuses the deletion.
    if (!getSqlValue(QStringLiteral("select top 1 g_sn from jxc_goods where ") + below.sql, below.params).isEmpty())
        return MasterResult::refused(kNoGoodsInClass);
    return MasterResult::ask(QStringLiteral("您确定要删除当前类别吗?"));
}

MasterResult deleteClass(int classId)
{
    Transaction tx(books());
    // The check runs again here, so a call made without asking first is still refused when goods
    // exist.
    const MasterResult check = checkDeleteClass(classId);
    if (!check)
        return check;
    // Deletes row by row, covering the class and all its descendants.
    for (int cid : classSubtree(classId))
        execSql(QStringLiteral("delete from jxc_goodsclass where gc_cid=?"), {cid});
    tx.commit();
    refreshClassList();
    return MasterResult::done();
}

// Moves the class under its grandparent: 3 under 2 under 1 goes to 1. A top-level class, or the
// root, stays put and returns an empty value.
MasterResult moveClassUp(int classId)
{
    const std::optional<ClassNode> node = findClass(classId);
    if (!node || node->isRoot())
        return MasterResult::done();
    const std::optional<ClassNode> parent = findClass(node->pid);
    if (!parent || parent->isRoot())
        return MasterResult::done();
    execSql(QStringLiteral("update jxc_goodsclass set gc_pid=? where gc_cid=?"), {parent->pid, classId});
    refreshClassList();
    return MasterResult::done(QString::number(parent->pid));
}

// Makes the class a child of its next sibling by id, or of the previous one when it is the last
// sibling.
MasterResult moveClassDown(int classId)
{
    const QVector<ClassNode> all = loadClasses();
    const auto self = std::find_if(all.begin(), all.end(), [&](const ClassNode &n) { return n.cid == classId; });
    if (self == all.end() || self->isRoot())
        return MasterResult::done();
    // Siblings in the tree's order (by id): the next one, or the previous one for the last.
    const ClassNode *before = nullptr;
    const ClassNode *after = nullptr;
    for (const ClassNode &n : all) {
        if (n.pid != self->pid || n.cid == self->cid)
            continue;
        // Rows arrive by ascending id, so before keeps the nearest smaller id and after takes the
        // first larger one.
        if (n.id < self->id)
            before = &n;
        else if (!after)
            after = &n;
    }
    const ClassNode *target = after ? after : before;
    if (!target)
        return MasterResult::done();
    execSql(QStringLiteral("update jxc_goodsclass set gc_pid=? where gc_cid=?"), {target->cid, classId});
    refreshClassList();
    return MasterResult::done(QString::number(target->cid));
}

bool canDropClass(int draggedId, int targetId)
{
    const std::optional<ClassNode> dragged = findClass(draggedId);
    if (!dragged || dragged->isRoot() || !findClass(targetId))
        return false;
    // A lower level is nearer the root, so a class never lands below itself.
    return classLevel(targetId) < classLevel(draggedId);
}

MasterResult dropClass(int draggedId, int targetId)
{
    // An empty refusal text tells the caller there is nothing to show.
    if (!canDropClass(draggedId, targetId))
        return MasterResult::refused(QString()); // the tree just ignores the drop
    execSql(QStringLiteral("update jxc_goodsclass set gc_pid=? where gc_cid=?"), {targetId, draggedId});
    refreshClassList();
    return MasterResult::done(QString::number(targetId));
}

QString ClassFilter::where(const QString &column) const
{
    return scope.on(column).sql;
}

QVariantList ClassFilter::params() const
{
    return scope.on(QStringLiteral("gc_sn")).params;
}

bool ClassFilter::matches(const QString &goodsClassCode) const
{
    return scope.contains(goodsClassCode);
}

ClassFilter goodsOfClassFilter(int classId)
{
    ClassFilter f;
    f.scope = classScopeOfId(books(), classId);
    // all mirrors the scope's flag, so callers can test it without touching the scope.
    f.all = f.scope.all;
    return f;
}

} // namespace jxc
