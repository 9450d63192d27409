#pragma once

#include "docflow/document_flow.h"
#include "inbound/purchase_receipt.h"
#include "outbound/sale.h"

#include <functional>
#include <memory>
#include <vector>

namespace jxc::test {

// Every stock document kind the tests drive, with the partner its documents are booked on
// in DocFixture's books. A new kind joins the life-cycle and fault tables by a line here.
struct KindEntry {
    const char *name;
    std::function<std::unique_ptr<DocumentFlow>()> make;
    const char *partner;
};

inline const std::vector<KindEntry> &docKinds()
{
    static const std::vector<KindEntry> kinds{
        {"purchase receipt", [] { return std::make_unique<PurchaseReceipt>(); }, "100002"},
        {"sale", [] { return std::make_unique<Sale>(); }, "100002"},
        {"purchase return", [] { return std::make_unique<PurchaseReturn>(); }, "100002"},
        {"customer return", [] { return std::make_unique<CustomerReturn>(); }, "100002"},
    };
    return kinds;
}

} // namespace jxc::test
