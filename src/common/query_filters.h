#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <QPair>

namespace jxc {

class Database;

// A condition with its bound values, joined into a statement with " and ".
struct SqlCondition {
    QString sql;
    QVariantList params;
};

// The goods classes a class choice stands for: the class and every class below it in the
// tree (gc_cid / gc_pid). A moved class keeps its code, so its code tells nothing about
// where it now hangs: the tree decides, never a code prefix.
struct ClassScope {
    bool all = false;  // the root (or no choice): every goods
    QStringList codes; // gc_sn of the class and of each class below it
    // The classes by gc_cid as runs of the ids in id order, each [first, last]: a handful
    // of bound values for the usual tree, however many classes it holds.
    QVector<QPair<int, int>> idRuns;

    // Condition on a column holding goods' class codes: "1=1" for all, "1=0" for none.
    SqlCondition on(const QString &column) const;
    bool contains(const QString &goodsClassCode) const; // for in-memory filters
};

// By class id; an unknown id stands for no class.
ClassScope classScopeOfId(Database &db, int classId);
// By class code; "" stands for every class, an unknown code for none.
ClassScope classScopeOfCode(Database &db, const QString &classSn);
// Each class code mapped to the code of its top-level class (the one right below the
// root), by the tree.
QHash<QString, QString> topClassOfCodes(Database &db);

// Any of the columns contains `key` as typed: "_" and "%" are characters like any other;
// case is ignored as like ignores it. An empty key keeps every row.
SqlCondition containsText(const QStringList &columns, const QString &key);

// The refusal of a date range whose start lies after its end.
extern const QString kReversedRange;
// Empty when the range is in order (or a side is open); dates as "yyyy-MM-dd".
QString rangeRefusal(const QString &from, const QString &to);

} // namespace jxc
