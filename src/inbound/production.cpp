/*
 * Describes the two production document kinds for DocumentFlow. A shared DocKind base gives both
 * the same tables and columns, with departments from jxc_dept as the partner. Each describe adds
 * its own code, number prefix, flag value, rights and log texts. Their entry terms share the
 * department wording and price each new line at the goods' g_pjjj.
 */
#include "inbound/production.h"

#include "db/datamodule.h"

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
    // flagValue 1 marks receipt rows in the shared tables, while rework uses -1.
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
    // Rework negates rowSign and stockSign, which the receipt leaves at their defaults, so its
    // lines count in the opposite direction to a receipt's.
    k.rowSign = -1;
    k.stockSign = -1;
    k.logSave = QStringLiteral("增加次品返工商品%1，共%2种商品");
    k.logAudit = QStringLiteral("生产入库单%1通过审核，共%2种商品");
    k.logUnaudit = QStringLiteral("取消审核次品返工单：%1");
    k.entryRight = 7;
    k.auditRight = 8;
    return k;
}

namespace {
// The unit cost starts at the goods' moving-average cost.
EntryTerms productionTerms(const QString &caption, const QString &qtyCaption, const QString &amountCaption)
{
    EntryTerms t = departmentTerms(caption, QStringLiteral("请选择生产部门！"), QStringLiteral("生产部门"), qtyCaption, amountCaption);
    // The bool argument is ignored; the price is the goods' g_pjjj column, looked up by code.
    t.defaultPrice = [](const QString &goods, bool) {
        return getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {goods}).toDouble();
    };
    return t;
}
} // namespace

EntryTerms ProductionReceipt::terms()
{
    // The two kinds' terms differ only in the captions of quantity and amount.
    return productionTerms(QStringLiteral("生产入库"), QStringLiteral("生产数量"), QStringLiteral("总成本"));
}

EntryTerms DefectRework::terms()
{
    return productionTerms(QStringLiteral("次品返工"), QStringLiteral("返工数量"), QStringLiteral("返工成本"));
}

// Each constructor hands its describe() result to DocumentFlow, so the kind is fixed when the flow
// is built.
ProductionReceipt::ProductionReceipt()
    : DocumentFlow(describe())
{
}

DefectRework::DefectRework()
    : DocumentFlow(describe())
{
}

} // namespace jxc
