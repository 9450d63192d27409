/*
 * Holds the fixed description of the nine printable vouchers and answers lookups on it. makeSpecs
 * builds one VoucherSpec per VoucherKind, in the enum's order, from shared column and variable
 * builders. specs() keeps that vector in a function-local static, so it is built once on first use
 * and every later lookup reads the same entries. allVoucherKinds, voucherSpec and voucherKindOf
 * search it by kind or by template base name. voucherLineFields turns a spec's columns into the
 * ordered field list of the line dataset.
 */
#include "ui/voucher_design.h"

#include <QHash>

namespace jxc {

namespace {
// Format tags copied into each numeric column; a non-empty format also makes the layout
// right-align that column's cells.
const QString kAmount = QStringLiteral("amount");
const QString kQuantity = QStringLiteral("quantity");

// Variable names for a trade voucher: the company's three, the partner's four built from the
// prefix ("ghs" gives ghsName, ghsLxr, ghsTele, ghsAddress), then date, note and the two money
// values yf and sf. The layout's partner rows use the same ghs and kh prefixes.
QStringList partnerVariables(const QString &prefix)
{
    return {QStringLiteral("comName"), QStringLiteral("comTele"), QStringLiteral("comAddress"),
            prefix + QStringLiteral("Name"), prefix + QStringLiteral("Lxr"), prefix + QStringLiteral("Tele"),
            prefix + QStringLiteral("Address"), QStringLiteral("jhDate"), QStringLiteral("Note"),
            QStringLiteral("yf"), QStringLiteral("sf")};
}

// Department vouchers name only the date, the department (deName) and the note; having no yf or
// sf, their specs also carry no payable or paid captions.
const QStringList kDeptVariables{QStringLiteral("jhDate"), QStringLiteral("deName"), QStringLiteral("Note")};

// 序号, 商品名称, 商品编号, 单位, 规格型号, 颜色, then the document's price, quantity, amount.
QVector<VoucherColumn> tradeColumns(const QString &price, const QString &qty, const QString &amount)
{
    // The widths add up to 190 (10+38+24+12+24+14+20+20+28). Only quantity and amount set sum, so
    // the totals row puts one 合计 cell over everything left of quantity.
    return {
        {QStringLiteral("序号"), QString(), 10, QString()},
        {QStringLiteral("商品名称"), QStringLiteral("g_name"), 38, QString()},
        {QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24, QString()},
        {QStringLiteral("单位"), QStringLiteral("dw_name"), 12, QString()},
        {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 24, QString()},
        {QStringLiteral("颜色"), QStringLiteral("color_name"), 14, QString()},
        {QStringLiteral("单价"), price, 20, kAmount},
        {QStringLiteral("数量"), qty, 20, kQuantity, true},
        {QStringLiteral("总金额"), amount, 28, kAmount, true},
    };
}

// 序号, 产品编号, 产品名称, 单位, 规格型号, 颜色, then the given columns.
QVector<VoucherColumn> productColumns(const QVector<VoucherColumn> &tail)
{
    // The six fixed columns take 124 of the width; each caller's tail brings the total to 190
    // (production 20+20+26, requisition and return 30+36).
    QVector<VoucherColumn> cols{
        {QStringLiteral("序号"), QString(), 10, QString()},
        {QStringLiteral("产品编号"), QStringLiteral("g_sn"), 24, QString()},
        {QStringLiteral("产品名称"), QStringLiteral("g_name"), 40, QString()},
        {QStringLiteral("单位"), QStringLiteral("dw_name"), 12, QString()},
        {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 24, QString()},
        {QStringLiteral("颜色"), QStringLiteral("color_name"), 14, QString()},
    };
    cols += tail;
    return cols;
}

// Positional initialisers follow VoucherSpec's member order: kind, base, title, party, partyBuys,
// partyCaption, columns, variables, then the payable, paid and signature captions. Specs are
// pushed in the enum's order, which is also the order allVoucherKinds reports.
QVector<VoucherSpec> makeSpecs()
{
    const QString yf = QStringLiteral("应付金额："), sf = QStringLiteral("实付金额：");
    const QString ys = QStringLiteral("应收金额："), ss = QStringLiteral("实收金额：");
    const QString receiver = QStringLiteral("收货人："), checker = QStringLiteral("审核人：");
    QVector<VoucherSpec> specs;
    // The company buys here, so partyBuys is false and the supplier fills the seller block; the
    // purchase return below sets it to true.
    specs.push_back({VoucherKind::PurchaseReceipt, QStringLiteral("cgjh"), QStringLiteral("采购入库单"),
                     VoucherParty::Supplier, false, QString(),
                     tradeColumns(QStringLiteral("jh_dj"), QStringLiteral("jh_sl"), QStringLiteral("jh_zje")),
                     partnerVariables(QStringLiteral("ghs")), yf, sf, receiver});
    specs.push_back({VoucherKind::PurchaseReturn, QStringLiteral("cgth"), QStringLiteral("采购退货单"),
                     VoucherParty::Supplier, true, QString(),
                     tradeColumns(QStringLiteral("th_dj"), QStringLiteral("th_sl"), QStringLiteral("th_zje")),
                     partnerVariables(QStringLiteral("ghs")), QStringLiteral("应退金额："),
                     QStringLiteral("实退金额："), receiver});
    // Shared by the production receipt and the defect rework, which differ only in kind, base and
    // title.
    const QVector<VoucherColumn> production{{QStringLiteral("单价"), QStringLiteral("sc_dj"), 20, kAmount},
                                            {QStringLiteral("数量"), QStringLiteral("sc_sl"), 20, kQuantity, true},
                                            {QStringLiteral("总成本"), QStringLiteral("sc_zje"), 26, kAmount, true}};
    specs.push_back({VoucherKind::ProductionReceipt, QStringLiteral("scrkd"), QStringLiteral("生产入库明细单"),
                     VoucherParty::Department, false, QStringLiteral("生产部门："), productColumns(production),
                     kDeptVariables, QString(), QString(), checker});
    specs.push_back({VoucherKind::DefectRework, QStringLiteral("sctkd"), QStringLiteral("次品返工单"),
                     VoucherParty::Department, false, QStringLiteral("生产部门："), productColumns(production),
                     kDeptVariables, QString(), QString(), checker});
    // The sale has its own eleven columns, narrower so that 折扣 and 折后价 fit; they still add up to
    // 190.
    specs.push_back({VoucherKind::Sale, QStringLiteral("spxs"), QStringLiteral("商品销售单"), VoucherParty::Customer,
                     true, QString(),
                     {
                         {QStringLiteral("序号"), QString(), 10, QString()},
                         {QStringLiteral("商品名称"), QStringLiteral("g_name"), 30, QString()},
                         {QStringLiteral("商品编号"), QStringLiteral("g_sn"), 20, QString()},
                         {QStringLiteral("单位"), QStringLiteral("dw_name"), 10, QString()},
                         {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 20, QString()},
                         {QStringLiteral("颜色"), QStringLiteral("color_name"), 12, QString()},
                         {QStringLiteral("单价"), QStringLiteral("ls_dj"), 18, kAmount},
                         {QStringLiteral("折扣"), QStringLiteral("ls_dzl"), 12, QString()},
                         {QStringLiteral("折后价"), QStringLiteral("sj"), 18, kAmount},
                         {QStringLiteral("数量"), QStringLiteral("ls_sl"), 18, kQuantity, true},
                         {QStringLiteral("总计金额"), QStringLiteral("ls_zje"), 22, kAmount, true},
                     },
                     partnerVariables(QStringLiteral("kh")), ys, ss, receiver});
    specs.push_back({VoucherKind::CustomerReturn, QStringLiteral("xsth"), QStringLiteral("顾客退货单"),
                     VoucherParty::Customer, false, QString(),
                     tradeColumns(QStringLiteral("th_dj"), QStringLiteral("th_sl"), QStringLiteral("th_zje")),
                     partnerVariables(QStringLiteral("kh")), QStringLiteral("应退金额："), QStringLiteral("实退金额："),
                     receiver});
    specs.push_back({VoucherKind::DeptRequisition, QStringLiteral("bmlyd"), QStringLiteral("部门领用明细单"),
                     VoucherParty::Department, false, QStringLiteral("领用部门："),
                     productColumns({{QStringLiteral("领用数量"), QStringLiteral("ly_sl"), 30, kQuantity, true},
                                     {QStringLiteral("总成本"), QStringLiteral("ly_zje"), 36, kAmount, true}}),
                     kDeptVariables, QString(), QString(), checker});
    // Reads the same ly_sl and ly_zje fields as the requisition; only the captions differ.
    specs.push_back({VoucherKind::DeptReturn, QStringLiteral("bmthd"), QStringLiteral("部门退回明细单"),
                     VoucherParty::Department, false, QStringLiteral("退回部门："),
                     productColumns({{QStringLiteral("退回数量"), QStringLiteral("ly_sl"), 30, kQuantity, true},
                                     {QStringLiteral("总成本"), QStringLiteral("ly_zje"), 36, kAmount, true}}),
                     kDeptVariables, QString(), QString(), checker});
    // With party None the layout draws neither partner blocks nor a department line; both quantity
    // columns are summed.
    specs.push_back({VoucherKind::StockTaking, QStringLiteral("kcpdd"), QStringLiteral("库存盘点单"),
                     VoucherParty::None, false, QString(),
                     {
                         {QStringLiteral("序号"), QString(), 10, QString()},
                         {QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24, QString()},
                         {QStringLiteral("商品名称"), QStringLiteral("g_name"), 40, QString()},
                         {QStringLiteral("单位"), QStringLiteral("dw_name"), 12, QString()},
                         {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 24, QString()},
                         {QStringLiteral("颜色"), QStringLiteral("color_name"), 14, QString()},
                         {QStringLiteral("库存数量"), QStringLiteral("kc_sl"), 33, kQuantity, true},
                         {QStringLiteral("盘点数量"), QStringLiteral("pd_sl"), 33, kQuantity, true},
                     },
                     {QStringLiteral("jhDate"), QStringLiteral("Note")}, QString(), QString(), checker});
    return specs;
}

// A function-local static is initialised once, on the first call, and lives until program exit, so
// the references returned by the functions below stay valid.
const QVector<VoucherSpec> &specs()
{
    static const QVector<VoucherSpec> all = makeSpecs();
    return all;
}
} // namespace

const QVector<VoucherKind> &allVoucherKinds()
{
    // Derived once from specs(), so its order is the order of makeSpecs.
    static const QVector<VoucherKind> kinds = [] {
        QVector<VoucherKind> k;
        for (const VoucherSpec &s : specs())
            k << s.kind;
        return k;
    }();
    return kinds;
}

// Linear search over nine entries. Every enumerator has a spec, so the fallback to the first spec
// (the purchase receipt) is reached only by a value outside the enum.
const VoucherSpec &voucherSpec(VoucherKind kind)
{
    for (const VoucherSpec &s : specs()) {
        if (s.kind == kind)
            return s;
    }
    return specs().front();
}

// Compares the template base name without regard to case: "CGJH" and "cgjh" both give
// PurchaseReceipt; an unknown name gives nullopt.
std::optional<VoucherKind> voucherKindOf(const QString &base)
{
    for (const VoucherSpec &s : specs()) {
        if (s.base.compare(base, Qt::CaseInsensitive) == 0)
            return s.kind;
    }
    return std::nullopt;
}

// The document number gl_djh comes first and the operator a_name last. Between them each column's
// field appears once, in column order, and the empty field of 序号 is skipped. For the purchase
// receipt: gl_djh, g_name, g_sn, dw_name, gg_name, color_name, jh_dj, jh_sl, jh_zje, a_name.
QStringList voucherLineFields(const VoucherSpec &spec)
{
    QStringList fields{QStringLiteral("gl_djh")};
    for (const VoucherColumn &c : spec.columns) {
        // A field read by two columns, or one equal to gl_djh, is listed only once.
        if (!c.field.isEmpty() && !fields.contains(c.field))
            fields << c.field;
    }
    fields << QStringLiteral("a_name");
    return fields;
}

} // namespace jxc
