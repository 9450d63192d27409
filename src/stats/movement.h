#pragma once

#include "db/recordset.h"

#include <QString>
#include <QVector>

namespace jxc::stats {

// The filter bar of the movement windows (进销存明细表, 进销存汇总表).
struct MovementFilter {
    QString from;    // "yyyy-MM-dd"
    QString to;      // "yyyy-MM-dd"; the whole day counts
    QString classSn; // goods class, sub-classes included; "" for every class
    QString key;     // goods code, short code, name or model contains it
};

// One column of a movement grid: the band it sits under and how its figures read.
struct MovementColumn {
    enum Kind { Text, Date, DocNumber, Quantity, Price, Amount };
    QString band;
    QString field;
    QString caption;
    Kind kind = Text;
    bool sum = false;

    QString qualifiedCaption() const { return band + u'/' + caption; }
};

// Bands and columns of the detail and the summary, in the order the grids show them.
const QVector<MovementColumn> &movementDetailColumns();
const QVector<MovementColumn> &movementSummaryColumns();

// A statement with its values, as the reports run it.
struct MovementStatement {
    QString sql;
    QVariantList params;
};
MovementStatement movementDetailStatement(const MovementFilter &filter);
MovementStatement movementSummaryStatement(const MovementFilter &filter);

// Every ledger row of a receipt or issue kind in the range, by date then posting order, with
// its movement under 入库 (rkdj, rksl, rkje) or 出库 (ckdj, cksl, ckje), positive as the
// document reads, and the running stock after it (gl_kc, gl_pjjj, gl_kczje). A stock-taking
// row is a receipt with its own sign (a loss is negative); opening rows ("qc") count as receipts.
Recordset movementDetail(const MovementFilter &filter);

// One line per goods of the chosen classes, by code, whether it moved in the range or not:
// stock and value after the goods' last row before the range (gl_kc, gl_kczje) and after its
// last row up to the range's end (glkc, glkczje), both by date then id; the receipts
// (rksl, rkzje) and issues (cksl, ckzje) of the range summed as the detail shows them, so
// opening + receipts - issues = closing.
Recordset movementSummary(const MovementFilter &filter);

// The code of the goods class of that name ("" for "所有类别" or an empty name); throws
// SqlError when there is no such class.
QString goodsClassSn(const QString &className);

} // namespace jxc::stats
