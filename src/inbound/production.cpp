#include "inbound/production.h"

namespace jxc {

namespace {
// What receipt and rework share: tables, columns, the department as partner, no money.
DocKind productionKind()
{
    DocKind k;
    k.headTable = QStringLiteral("jxc_scrkd");
    k.lineTable = QStringLiteral("jxc_scrksp");
    k.dateCol = QStringLiteral("sc_rq");
    k.payableCol = QStringLiteral("sc_yfje");
    k.paidCol = QStringLiteral("sc_sfje");
    k.noteCol = QStringLiteral("sc_note");
    k.statusCol = QStringLiteral("sc_status");
    k.checkerCol = QStringLiteral("sc_checker");
    k.checkDateCol = QStringLiteral("sc_chkrq");
    k.partnerCol = QStringLiteral("de_sn");
    k.partnerTable = QStringLiteral("jxc_dept");
    k.partnerNameCol = QStringLiteral("de_name");
    k.priceCol = QStringLiteral("sc_dj");
    k.qtyCol = QStringLiteral("sc_sl");
    k.amountCol = QStringLiteral("sc_zje");
    k.headFlagCol = QStringLiteral("sc_flag");
    k.lineFlagCol = QStringLiteral("sc_flag");
    k.goodsCounter = QStringLiteral("g_jgpl");
    k.counterBackOnUnaudit = false; // the production count keeps what the audit added
    k.rightsColumn = QStringLiteral("cggl");
    return k;
}
} // namespace

DocKind ProductionReceipt::describe()
{
    DocKind k = productionKind();
    k.code = QStringLiteral("scrk");
    k.prefix = QStringLiteral("SC");
    k.flagValue = 1;
    k.ledgerFlag = QStringLiteral("sc");
    k.logSave = QStringLiteral("增加未审核生产入库单%1，共%2种商品");
    k.logAudit = QStringLiteral("生产入库单%1通过审核，共%2种商品");
    k.logUnaudit = QStringLiteral("取消审核生产入库单：%1");
    k.entryRight = 5;
    k.auditRight = 6;
    return k;
}

DocKind DefectRework::describe()
{
    DocKind k = productionKind();
    k.code = QStringLiteral("sctk");
    k.prefix = QStringLiteral("ST");
    k.flagValue = -1;
    k.ledgerFlag = QStringLiteral("st");
    k.rowSign = -1;
    k.stockSign = -1;
    k.logSave = QStringLiteral("增加次品返工商品%1，共%2种商品");
    k.logAudit = QStringLiteral("生产入库单%1通过审核，共%2种商品");
    k.logUnaudit = QStringLiteral("取消审核次品返工单：%1");
    k.entryRight = 7;
    k.auditRight = 8;
    return k;
}

ProductionReceipt::ProductionReceipt()
    : DocumentFlow(describe())
{
}

DefectRework::DefectRework()
    : DocumentFlow(describe())
{
}

} // namespace jxc
