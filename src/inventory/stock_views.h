#pragma once

#include "db/recordset.h"
#include "master/master_result.h"

#include <QString>

namespace jxc {

// The read-only views of stock: goods with their current stock (库存查询), the ledger
// movements of one goods (商品库存明细表) and the goods below their minimum stock (库存报警).
namespace stockviews {

// Goods of the class and the classes below it in the tree (empty: every goods with a class)
// whose code, name, short code, model (规格), unit or colour contains `text` as typed, by code.
Recordset stock(const QString &classSn, const QString &text);
BoundSql stockSql(const QString &classSn, const QString &text);
// Whether a goods row is below its minimum stock (strictly).
bool belowMinimum(double stock, double minimum);
// Movements of one goods in the range, newest first; `kind` a gl_flag, empty for every kind
// (stock-takings and opening rows among them).
Recordset movements(const QString &goods, const QString &from, const QString &to, const QString &kind);
BoundSql movementsSql(const QString &goods, const QString &from, const QString &to, const QString &kind);
// Goods below their minimum stock whose code, name, short code or model (规格) contains
// `text` as typed, lowest stock first.
Recordset alarms(const QString &text);
BoundSql alarmsSql(const QString &text);

} // namespace stockviews
} // namespace jxc
