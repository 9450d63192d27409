/*
 * Builds the nine document kinds once, in a function-local static, and finds one by code or
 * caption, or by the prefix a document number starts with. Each kind carries a factory that makes
 * a new flow on every call.
 */
#include "cli/doc_kinds.h"

#include "inbound/production.h"
#include "inbound/purchase_receipt.h"
#include "inventory/stock_taking.h"
#include "outbound/department.h"
#include "outbound/sale.h"

namespace jxc::cli {

namespace {

template <class Flow>
CliDocKind kind()
{
    // The code and terms come from the flow class's static members, so no flow is built until make
    // is called.
    return {Flow::describe().code, Flow::terms(), [] { return std::make_unique<Flow>(); }};
}

} // namespace

const std::vector<CliDocKind> &docKinds()
{
    static const std::vector<CliDocKind> kinds{kind<PurchaseReceipt>(), kind<PurchaseReturn>(), kind<ProductionReceipt>(),
                                               kind<DefectRework>(),    kind<Sale>(),           kind<CustomerReturn>(),
                                               kind<DeptRequisition>(), kind<DeptReturn>(),     kind<StockTaking>()};
    return kinds;
}

const CliDocKind *findDocKind(const QString &code)
{
    // The code matches in any case; the caption must match exactly.
    for (const CliDocKind &k : docKinds())
        if (k.code.compare(code, Qt::CaseInsensitive) == 0 || k.terms.caption == code)
            return &k;
    return nullptr;
}

const CliDocKind *kindOfNumber(const QString &number)
{
    // A throwaway flow is built per kind to read its prefix, and the first match in list order
    // wins.
    for (const CliDocKind &k : docKinds())
        if (number.startsWith(k.make()->kind().prefix, Qt::CaseInsensitive))
            return &k;
    return nullptr;
}

QStringList docKindCodes()
{
    QStringList codes;
    for (const CliDocKind &k : docKinds())
        codes << k.code;
    return codes;
}

} // namespace jxc::cli
