#include "cli/doc_kinds.h"

#include "common/services.h"
#include "common/session_context.h"
#include "db/datamodule.h"
#include "inbound/production.h"
#include "inbound/purchase_receipt.h"
#include "inventory/stock_taking.h"
#include "outbound/department.h"
#include "outbound/sale.h"

namespace jxc::cli {

namespace {

QString firstDepartment()
{
    return getSqlValue(QStringLiteral("select top 1 de_sn from jxc_dept order by id"));
}

double averageCost(const QString &goods)
{
    return getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {goods}).toDouble();
}

CliDocKind purchase(const QString &code, const QString &caption)
{
    CliDocKind k;
    k.code = code;
    k.caption = caption;
    k.auditRightName = QStringLiteral("单据审核");
    k.noPartnerMsg = QStringLiteral("请选择供货商！");
    k.partnerCaption = QStringLiteral("供货商名称");
    k.dateCaption = QStringLiteral("入库日期");
    k.qtyCaption = QStringLiteral("数量");
    k.amountCaption = QStringLiteral("总金额");
    k.payableCaption = QStringLiteral("应付金额");
    k.paidCaption = QStringLiteral("实付金额");
    k.defaultPrice = PurchaseReceipt::defaultPrice;
    k.defaultPartner = getDefaultGhsSn;
    return k;
}

CliDocKind sale(const QString &code, const QString &caption)
{
    CliDocKind k;
    k.code = code;
    k.caption = caption;
    k.auditRightName = QStringLiteral("单据审核");
    k.noPartnerMsg = QStringLiteral("请选择客户！");
    k.partnerCaption = QStringLiteral("客户名称");
    k.dateCaption = QStringLiteral("出货日期");
    k.qtyCaption = QStringLiteral("数量");
    k.amountCaption = QStringLiteral("总金额");
    k.payableCaption = QStringLiteral("应收金额");
    k.paidCaption = QStringLiteral("实收金额");
    k.defaultPrice = [](const QString &goods) { return Sale::defaultPrice(goods, true); };
    k.defaultPartner = getDefaultKhSn;
    return k;
}

bool never()
{
    return false;
}

// Production and department kinds: a department, quantities and costs, no money owed.
CliDocKind department(const QString &code, const QString &caption, const QString &noParty, const QString &party,
                      const QString &qty, const QString &cost)
{
    CliDocKind k;
    k.code = code;
    k.caption = caption;
    k.auditRightName = caption + QStringLiteral("审核");
    k.noPartnerMsg = noParty;
    k.partnerCaption = party;
    k.dateCaption = QStringLiteral("开单日期");
    k.qtyCaption = qty;
    k.amountCaption = cost;
    k.payableCaption = QStringLiteral("总金额");
    k.defaultPartner = firstDepartment;
    return k;
}

std::vector<CliDocKind> makeKinds()
{
    std::vector<CliDocKind> all;
    CliDocKind k = purchase(QStringLiteral("cgjh"), QStringLiteral("采购入库"));
    k.auditDialog = true;
    k.make = [] { return std::make_unique<PurchaseReceipt>(); };
    all.push_back(k);

    k = purchase(QStringLiteral("cgth"), QStringLiteral("采购退货"));
    k.auditRightName = QStringLiteral("采购退货审核");
    k.dateCaption = QStringLiteral("退货日期");
    k.payableCaption = QStringLiteral("应收金额");
    k.paidCaption = QStringLiteral("实收金额");
    k.overStockMsg = QStringLiteral("退货数量大于库存数量，不能退货！");
    k.zeroStockMsg = QStringLiteral("库存为零不能退货！");
    // With cs_ct only goods received from the return's supplier (pending receipts count).
    k.offeredFrom = PurchaseReceipt::describe();
    k.restrict = [] { return SessionContext::isOn(session().cs_ct); };
    k.perPartner = [] { return true; };
    k.make = [] { return std::make_unique<PurchaseReturn>(); };
    all.push_back(k);

    k = department(QStringLiteral("scrk"), QStringLiteral("生产入库"), QStringLiteral("请选择生产部门！"), QStringLiteral("生产部门"),
                   QStringLiteral("生产数量"), QStringLiteral("总成本"));
    k.defaultPrice = averageCost;
    k.make = [] { return std::make_unique<ProductionReceipt>(); };
    all.push_back(k);

    k = department(QStringLiteral("sctk"), QStringLiteral("次品返工"), QStringLiteral("请选择生产部门！"), QStringLiteral("生产部门"),
                   QStringLiteral("返工数量"), QStringLiteral("返工成本"));
    k.defaultPrice = averageCost;
    k.make = [] { return std::make_unique<DefectRework>(); };
    all.push_back(k);

    k = sale(QStringLiteral("spxs"), QStringLiteral("商品销售"));
    k.auditDialog = true;
    k.zeroStockMsg = QStringLiteral("库存为零不能销售！");
    k.make = [] { return std::make_unique<Sale>(); };
    all.push_back(k);

    k = sale(QStringLiteral("xsth"), QStringLiteral("顾客退货"));
    k.auditRightName = QStringLiteral("顾客退货审核");
    k.dateCaption = QStringLiteral("收货日期");
    k.priceEditable = [] { return SessionContext::isOn(session().cs_xgdj); };
    // Only goods sold before; with cs_xt, sold to this customer.
    k.offeredFrom = Sale::describe();
    k.restrict = [] { return true; };
    k.perPartner = [] { return SessionContext::isOn(session().cs_xt); };
    k.make = [] { return std::make_unique<CustomerReturn>(); };
    all.push_back(k);

    k = department(QStringLiteral("bmly"), QStringLiteral("部门领用"), QStringLiteral("请选择领用部门！"), QStringLiteral("领用部门"),
                   QStringLiteral("领用数量"), QStringLiteral("总成本"));
    k.overStockMsg = QStringLiteral("领用数量不能大于库存数量，重新输入！");
    k.defaultPrice = DeptRequisition::defaultPrice;
    k.priceEditable = never; // valued at the preset purchase price
    k.make = [] { return std::make_unique<DeptRequisition>(); };
    all.push_back(k);

    k = department(QStringLiteral("bmth"), QStringLiteral("部门退回"), QStringLiteral("请选择领用部门！"), QStringLiteral("退回部门"),
                   QStringLiteral("退回数量"), QStringLiteral("总成本"));
    k.defaultPrice = DeptRequisition::defaultPrice;
    k.priceEditable = never;
    k.make = [] { return std::make_unique<DeptReturn>(); };
    all.push_back(k);

    k = CliDocKind();
    k.code = QStringLiteral("kcpd");
    k.caption = QStringLiteral("库存盘点");
    k.auditRightName = QStringLiteral("库存盘点审核");
    k.dateCaption = QStringLiteral("开单日期");
    k.qtyCaption = QStringLiteral("盘点数量");
    k.make = [] { return std::make_unique<StockTaking>(); };
    all.push_back(k);
    return all;
}

} // namespace

const std::vector<CliDocKind> &docKinds()
{
    static const std::vector<CliDocKind> kinds = makeKinds();
    return kinds;
}

const CliDocKind *findDocKind(const QString &code)
{
    for (const CliDocKind &k : docKinds())
        if (k.code.compare(code, Qt::CaseInsensitive) == 0 || k.caption == code)
            return &k;
    return nullptr;
}

const CliDocKind *kindOfNumber(const QString &number)
{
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
