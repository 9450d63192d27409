#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace jxc {

// The nine documents printed as vouchers through a template under report/.
enum class VoucherKind {
    PurchaseReceipt,   // cgjh  采购入库单
    PurchaseReturn,    // cgth  采购退货单
    ProductionReceipt, // scrkd 生产入库明细单
    DefectRework,      // sctkd 次品返工单
    Sale,              // spxs  商品销售单
    CustomerReturn,    // xsth  顾客退货单
    DeptRequisition,   // bmlyd 部门领用明细单
    DeptReturn,        // bmthd 部门退回明细单
    StockTaking,       // kcpdd 库存盘点单
};

// Who stands opposite the company on the voucher.
enum class VoucherParty { Supplier, Customer, Department, None };

struct VoucherColumn {
    QString caption;
    QString field;   // of the line dataset; empty for the line number
    double width;    // mm
    QString format;  // "amount", "quantity" or empty
    bool sum = false;
};

// What a voucher holds: its template's base name, title, counterpart, line columns and
// the named variables its window hands over.
struct VoucherSpec {
    VoucherKind kind;
    QString base;
    QString title;
    VoucherParty party;
    bool partyBuys = false;    // the counterpart is the buyer (sale, purchase return)
    QString partyCaption;      // departments: "生产部门：", "领用部门："...
    QVector<VoucherColumn> columns;
    QStringList variables;
    QString payableCaption;    // empty: no money lines
    QString paidCaption;
    QString signatureCaption;  // beside 操作员
};

// The dataset name every voucher reads its lines from.
inline const QString kVoucherDataset = QStringLiteral("frxDBDataset1");

const QVector<VoucherKind> &allVoucherKinds();
const VoucherSpec &voucherSpec(VoucherKind kind);
std::optional<VoucherKind> voucherKindOf(const QString &base);
// The line fields a voucher reads ("gl_djh", "g_name", ...), in order.
QStringList voucherLineFields(const VoucherSpec &spec);

} // namespace jxc
