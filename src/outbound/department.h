#pragma once

#include "docflow/document_flow.h"
#include "docflow/entry_terms.h"

namespace jxc {

// 部门领用 (LY) and 部门退回 (LT): goods issued to, or taken back from, an internal
// department. One table pair, the number prefix telling them apart (ly_flag on the lines);
// only the stock ledger is posted.
class DeptRequisition : public DocumentFlow
{
public:
    DeptRequisition();
    static DocKind describe();
    static EntryTerms terms();
    // The line price: the goods' preset purchase price.
    static double defaultPrice(const QString &goods);

    // Replaces the lines of the document by the components of a kit, `count` kits at their
    // preset sale prices; returns the note "…：【数量：…】  配料领用出库。".
    QString issueKit(const QString &number, const QString &kitSn, const QString &count) const;
};

class DeptReturn : public DocumentFlow
{
public:
    DeptReturn();
    static DocKind describe();
    static EntryTerms terms();
};

} // namespace jxc
