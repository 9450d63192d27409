#pragma once

#include "docflow/document_flow.h"
#include "inbound/production.h"
#include "inbound/purchase_receipt.h"
#include "inventory/stock_taking.h"
#include "outbound/department.h"
#include "outbound/sale.h"

#include <functional>
#include <memory>
#include <vector>

namespace jxc::test {

// Every stock document kind the tests drive, with the partner its documents are booked on
// in DocFixture's books (a department code for the department kinds, ignored by the
// stock-taking), and the head columns that follow its lines: status, then the totals. A new
// kind joins the life-cycle and fault tables by a line here.
struct KindEntry {
    const char *name;
    std::function<std::unique_ptr<DocumentFlow>()> make;
    const char *partner;
    const char *headCols;
    bool zeroCounted = false; // a line may count 0
    bool afterEveryMovement = false; // refused while later movements exist (a count)
};

inline const std::vector<KindEntry> &docKinds()
{
    static const std::vector<KindEntry> kinds{
        {"purchase receipt", [] { return std::make_unique<PurchaseReceipt>(); }, "100002", "j_status,j_yfje,j_sfje"},
        {"sale", [] { return std::make_unique<Sale>(); }, "100002", "ls_status,ls_yfje,ls_sfje"},
        {"purchase return", [] { return std::make_unique<PurchaseReturn>(); }, "100002", "th_status,th_yfje,th_sfje"},
        {"customer return", [] { return std::make_unique<CustomerReturn>(); }, "100002", "th_status,th_yfje,th_sfje"},
        {"production receipt", [] { return std::make_unique<ProductionReceipt>(); }, "100002", "sc_status,sc_yfje,sc_sfje,sc_flag"},
        {"defect rework", [] { return std::make_unique<DefectRework>(); }, "100002", "sc_status,sc_yfje,sc_sfje,sc_flag"},
        {"department requisition", [] { return std::make_unique<DeptRequisition>(); }, "100002", "ly_status,ly_zje"},
        {"department return", [] { return std::make_unique<DeptReturn>(); }, "100002", "ly_status,ly_zje"},
        {"stock-taking", [] { return std::make_unique<StockTaking>(); }, "", "pd_status,pd_sl,kc_sl", true, true},
    };
    return kinds;
}

// Goods 10010001 of DocFixture's books holds 20 at an average of 3: an audited receipt of
// 2024-03-01 from the default supplier, paid in full.
inline void seedStock()
{
    PurchaseReceipt seed;
    const QString n = seed.newNumber(QStringLiteral("2024-03-01"));
    seed.putLine(LineTarget::NewLine, n, 0, QStringLiteral("10010001"), {3, 20, 1});
    seed.save({n, QStringLiteral("100001"), QStringLiteral("2024-03-01"), QStringLiteral("60"), QString(), 0});
    seed.checkDj(n);
}

} // namespace jxc::test
