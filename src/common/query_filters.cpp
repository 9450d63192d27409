/*
 * Turns a goods-class choice into SQL conditions and in-memory tests by reading the whole class
 * table and walking it as a tree by gc_cid and gc_pid. It also builds a case-insensitive text
 * match over several columns and checks a date range. classScopeOfId and classScopeOfCode both
 * load the table through loadTree and pass it to scopeOf. ClassScope::on renders the result as a
 * subquery on gc_cid runs, and contains answers the same question for codes in memory.
 */
#include "common/query_filters.h"

#include "db/database.h"

#include <QVector>
#include <algorithm>

namespace jxc {

const QString kReversedRange = QStringLiteral("开始日期不能晚于结束日期！");

namespace {

struct ClassRow {
    int cid = 0;
    int pid = 0;
    QString sn;
};

QVector<ClassRow> loadTree(Database &db)
{
    // Rows come in gc_cid order, and scopeOf relies on that order to join neighbouring members
    // into id runs.
    const Recordset rs = db.query(QStringLiteral("select gc_cid,gc_pid,gc_sn from jxc_goodsclass order by gc_cid"));
    QVector<ClassRow> rows;
    rows.reserve(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r)
        rows.append({rs.cell(r, 0).toInt(), rs.cell(r, 1).toInt(), rs.cell(r, 2).toString()});
    return rows;
}

ClassScope scopeOf(const QVector<ClassRow> &tree, int classId)
{
    ClassScope s;
    const auto self = std::find_if(tree.begin(), tree.end(), [&](const ClassRow &c) { return c.cid == classId; });
    if (self == tree.end())
        return s; // no such class: no goods
    if (self->pid == 0) {
        s.all = true;
        return s;
    }
    // Rows that name themselves as parent stay out of the map, so a class is never its own child.
    QHash<int, QVector<int>> children;
    for (const ClassRow &c : tree)
        if (c.cid != c.pid)
            children[c.pid].append(c.cid);
    QVector<int> order{classId};
    QSet<int> in{classId};
    for (int i = 0; i < order.size(); ++i)
        for (int child : children.value(order[i]))
            if (!in.contains(child)) { // a damaged tree must not loop
                in.insert(child);
                order.append(child);
            }
    // The tree is in gc_cid order: members next to each other make one run.
    bool open = false;
    // For rows with gc_cid 1, 2, 3, 5, 6 and members 2, 3, 6, the walk gives runs [2,3] and [6,6]:
    // row 5 is not a member, so 6 opens a new run.
    for (const ClassRow &c : tree) {
        const bool member = in.contains(c.cid);
        if (member) {
            if (!c.sn.isEmpty())
                s.codes << c.sn;
            if (open)
                s.idRuns.last().second = c.cid;
            else
                s.idRuns.append({c.cid, c.cid});
        }
        open = member;
    }
    return s;
}

} // namespace

SqlCondition ClassScope::on(const QString &column) const
{
    if (all)
        return {QStringLiteral("1=1"), {}};
    if (idRuns.isEmpty())
        return {QStringLiteral("1=0"), {}};
    SqlCondition c;
    QStringList runs;
    // Runs [4,7] and [9,9] give "col in (select gc_sn from jxc_goodsclass where gc_cid between ?
    // and ? or gc_cid=?)", bound to 4, 7, 9.
    for (const auto &[first, last] : idRuns) {
        if (first == last) {
            runs << QStringLiteral("gc_cid=?");
            c.params << first;
        } else {
            runs << QStringLiteral("gc_cid between ? and ?");
            c.params << first << last;
        }
    }
    c.sql = column + QStringLiteral(" in (select gc_sn from jxc_goodsclass where ") + runs.join(QStringLiteral(" or "))
        + u')';
    return c;
}

bool ClassScope::contains(const QString &goodsClassCode) const
{
    // An empty code matches only a scope that stands for every goods.
    return all || (!goodsClassCode.isEmpty() && codes.contains(goodsClassCode));
}

ClassScope classScopeOfId(Database &db, int classId)
{
    return scopeOf(loadTree(db), classId);
}

ClassScope classScopeOfCode(Database &db, const QString &classSn)
{
    const QString sn = classSn.trimmed();
    if (sn.isEmpty()) {
        ClassScope s;
        s.all = true;
        return s;
    }
    const QVector<ClassRow> tree = loadTree(db);
    // The first class carrying the code is taken; an unknown code gives the empty scope, whose
    // condition is 1=0.
    const auto self = std::find_if(tree.begin(), tree.end(), [&](const ClassRow &c) { return c.sn == sn; });
    return self == tree.end() ? ClassScope{} : scopeOf(tree, self->cid);
}

QHash<QString, QString> topClassOfCodes(Database &db)
{
    const QVector<ClassRow> tree = loadTree(db);
    QHash<int, const ClassRow *> byId;
    for (const ClassRow &c : tree)
        byId.insert(c.cid, &c);
    QHash<QString, QString> top;
    for (const ClassRow &c : tree) {
        if (c.sn.isEmpty())
            continue;
        const ClassRow *at = &c;
        // Up to the class whose parent is the root; a damaged tree stops after as many steps
        // as there are classes.
        for (int steps = 0; steps < tree.size(); ++steps) {
            const ClassRow *parent = byId.value(at->pid, nullptr);
            if (!parent || parent->pid == 0)
                break;
            at = parent;
        }
        // A class right below the root maps to itself, and so does a class whose parent is missing
        // from the table.
        top.insert(c.sn, at->sn);
    }
    return top;
}

SqlCondition containsText(const QStringList &columns, const QString &key)
{
    if (key.isEmpty() || columns.isEmpty())
        return {QStringLiteral("1=1"), {}};
    SqlCondition c;
    QStringList parts;
    for (const QString &column : columns) {
        // The key is bound once for each column, so there are as many parameters as columns.
        parts << QStringLiteral("instr(lcase(%1),lcase(?))>0").arg(column);
        c.params << key;
    }
    c.sql = u'(' + parts.join(QStringLiteral(" or ")) + u')';
    return c;
}

QString rangeRefusal(const QString &from, const QString &to)
{
    if (from.isEmpty() || to.isEmpty())
        return {};
    // Only the first ten characters are compared, as text, which orders yyyy-MM-dd correctly and
    // ignores any time part.
    return from.left(10) > to.left(10) ? kReversedRange : QString();
}

} // namespace jxc
