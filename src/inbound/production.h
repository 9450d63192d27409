#pragma once

#include "docflow/document_flow.h"
#include "docflow/entry_terms.h"

namespace jxc {

// 生产入库 (SC) and 次品返工 (ST): goods coming in from, or going back to, a production
// department. One table pair, told apart by sc_flag; only the stock ledger is posted, at the
// running average, and the production counter g_jgpl grows with each audited line.
class ProductionReceipt : public DocumentFlow
{
public:
    ProductionReceipt();
    static DocKind describe();
    static EntryTerms terms();
};

class DefectRework : public DocumentFlow
{
public:
    DefectRework();
    static DocKind describe();
    static EntryTerms terms();
};

} // namespace jxc
