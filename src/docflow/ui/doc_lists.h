#pragma once

#include "ui/grid_column.h"
#include "ui/list_layout.h"

namespace jxc::doclists {

// The list prints of a document window's tabs 2 and 3 that follow one pattern; `name` is
// the base name of a designed copy under report/lists/.
// Pending list: 单据号, 开单日期, the partner, 应付金额 (yfje), 实付金额 (sfje), 操作员.
ListLayoutSpec pending(const QString &name, const QString &title, const QString &dateField, const QString &partnerCaption,
                       const QString &partnerField);
// Documents: 日期, the partner, 单据号, 内容摘要, 应付金额, 实付金额, 操作员, 备注 with totals.
ListLayoutSpec documents(const QString &name, const QString &title, const QString &partnerCaption,
                         const QString &partnerField, const QString &kindField);
// Summary by goods: 商品编号, 商品名称, 单位, 数量, 总金额, 库存数量, 规格型号, 颜色.
ListLayoutSpec goodsSummary(const QString &name, const QString &title);
// Ledger detail: 开单日期, the number, 商品名称, 单价, 数量 (sl), 总金额 (zje), 单位, 规格型号, 颜色.
ListLayoutSpec ledgerDetail(const QString &name, const QString &title, const QString &numberCaption);

// A list of the grid's own columns, amounts and quantities summed where the grid sums them;
// `ranged` prints the query range under the title.
ListLayoutSpec fromColumns(const QString &name, const QString &title, const GridColumns &columns, bool ranged);

} // namespace jxc::doclists
