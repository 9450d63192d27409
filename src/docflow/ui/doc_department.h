#pragma once

#include "docflow/doc_kind.h"
#include "docflow/entry_terms.h"
#include "docflow/ui/doc_window_config.h"

namespace jxc {

// The captions of a department window beyond its kind's terms.
struct DepartmentCaptions {
    QString party;       // beside the entry box: "生产部门：", "领用部门："
    QString date;        // the query grids' date column: "生产日期", "领用日期"
};

// The frame of a window whose documents are booked on a department and owe nothing: the
// department lists (entry and query tab), the total of the lines, the questions of saving and
// auditing (no audit dialog), and the statements and grids of the pending and query tabs,
// all derived from the kind's tables, signs and terms (whose caption heads the list prints).
// Quantities and amounts show positive.
DocWindowConfig departmentWindowConfig(const DocKind &kind, const EntryTerms &terms, const DepartmentCaptions &captions);

} // namespace jxc
