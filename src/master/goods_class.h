#pragma once

#include "common/query_filters.h"
#include "master/master_result.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace jxc {

// One row of jxc_goodsclass. The root "所有类别" has cid 1, pid 0 and no code.
struct ClassNode {
    qint64 id = 0;
    int cid = 0;
    int pid = 0;
    QString sn;   // gc_sn: 4 digits at the top, 3 more per level
    QString name;
    QString jm;
    bool isRoot() const { return pid == 0; }
};

constexpr int kRootClassId = 1;

// ---- the shared routines of the class trees (goods window, goods dialogs, import, purchase)

// Next goods code for a class id (gc_cid, not the class code). Class ids 1 and 10..19 share
// one sequence, as the prefix test only looks at the id's digits; a proposal is never a
// code already taken.
QString newGoodsCode(const QString &classId);
// Code for the class whose record (with its gc_pid) already exists; "" when its level is
// full ("9999" at the top, "999" below a class).
QString newClassCode(const QString &classId);
// Gives the class just inserted its code and short code, then refreshes ADOQueryGoodsClass2.
MasterResult initNewClass(int classId);
// New name and short code; refreshes ADOQueryGoodsClass2.
MasterResult renameClass(int classId, const QString &newName);

// ---- the tree
QVector<ClassNode> loadClasses(); // ordered by id
std::optional<ClassNode> findClass(int classId);
int classLevel(int classId);               // the root 0, its children 1, ...; -1 when unknown
QVector<int> classSubtree(int classId);    // the class and every class below it
// First class (not the root) whose short code or name begins with the text.
std::optional<ClassNode> searchClass(const QString &text);
// First class below the root by id (the dialogs preselect it); the root when there is none.
int firstClassId();

// Menu items of the tree for a node: only 创建类别 for the root.
struct ClassMenu {
    bool create = true;
    bool rename = true;
    bool remove = true;
    bool moveUp = true;
    bool moveDown = true;
    bool drag = true;
};
ClassMenu classMenu(int classId);

MasterResult createClass(int parentId, const QString &name = QStringLiteral("新类别")); // value: new cid
MasterResult checkDeleteClass(int classId); // refusal, or the question to ask
MasterResult deleteClass(int classId);      // the class and every class below it
MasterResult moveClassUp(int classId);      // value: new parent, "" when nothing moved
MasterResult moveClassDown(int classId);    // value: new parent, "" when nothing moved
bool canDropClass(int draggedId, int targetId);
MasterResult dropClass(int draggedId, int targetId);

// The goods a class click shows: those of the class and of every class below it in the
// tree (a class moved keeps its code, so the tree decides, not the code). Every goods for
// the root.
struct ClassFilter {
    bool all = false;
    ClassScope scope;
    // SQL condition on the given column with its bound values ("1=1" for all).
    QString where(const QString &column = QStringLiteral("gc_sn")) const;
    QVariantList params() const;
    bool matches(const QString &goodsClassCode) const; // for the grid's in-memory filter
};
ClassFilter goodsOfClassFilter(int classId);

} // namespace jxc
