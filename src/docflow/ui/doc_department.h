#pragma once

#include "docflow/doc_kind.h"
#include "docflow/ui/doc_window_config.h"

namespace jxc {

// The captions that differ between the department windows.
struct DepartmentCaptions {
    QString party;       // beside the entry box: "生产部门：", "领用部门："
    QString noParty;     // "请选择生产部门！"
    QString partyColumn; // "生产部门", "领用部门"
    QString date;        // "生产日期", "领用日期"
    QString qty;         // "生产数量", "领用数量"
    QString cost;        // "总成本", "返工成本"
    QString listTitle;   // stem of the list prints: "生产入库"
};

// The frame of a window whose documents are booked on a department and owe nothing: the
// department lists (entry and query tab), the total of the lines, the questions of saving and
// auditing (no audit dialog), and the statements and grids of the pending and query tabs,
// all derived from the kind's tables and signs. Quantities and amounts show positive.
DocWindowConfig departmentWindowConfig(const DocKind &kind, const DepartmentCaptions &captions);

} // namespace jxc
