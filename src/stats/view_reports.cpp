// The receivable and payable views and the stock views as reports: the windows' own
// statements under their grids' captions.
#include "accounts/account_views.h"
#include "db/datamodule.h"
#include "inventory/stock_views.h"
#include "stats/movement.h"
#include "stats/report_registry.h"

namespace jxc::stats {

namespace {

QString day(const QDate &d)
{
    // ISO dates, yyyy-MM-dd; QDate gives an empty string for an invalid date.
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Without a partner the summary, one line per partner; with one its detail, opening line first.
ReportStatement ledgerView(const LedgerViewSpec &spec, const ReportFilter &f)
{
    const LedgerViews views(spec);
    // A partner of only spaces counts as none and selects the summary.
    const QString partner = f.partner.trimmed();
    const QString from = day(filterFrom(f)), to = day(filterTo(f));
    const QString name = spec.nameField();
    if (partner.isEmpty()) {
        // The summary is asked for with an empty partner, so it covers every partner.
        const BoundSql b = views.summarySql(from, to, QString());
        // Field names pair with captions; the name field comes from the spec, so it differs
        // between customers and suppliers.
        return {b.sql, b.params,
                        {{QStringLiteral("k_ghskh"), spec.codeCaption},
                         {name, spec.nameCaption},
                         {QStringLiteral("qcje"), spec.openingCaption},
                         {QStringLiteral("yfje"), spec.owedSumCaption},
                         {QStringLiteral("sfje"), spec.paidSumCaption},
                         {QStringLiteral("wfje"), spec.closingCaption}}};
    }
    // The detail reads only the trimmed partner code within the range.
    const BoundSql b = views.detailSql(from, to, partner);
    // The detail's figures come under the k_ fields, apart from the document number gl_djh.
    return {b.sql, b.params,
                    {{QStringLiteral("k_ghskh"), spec.codeCaption},
                     {name, spec.nameCaption},
                     {QStringLiteral("gl_djh"), QStringLiteral("单据号")},
                     {QStringLiteral("k_rq"), QStringLiteral("开单日期")},
                     {QStringLiteral("k_fkfs"), spec.fkfsCaption},
                     {QStringLiteral("k_djtxt"), QStringLiteral("单据类型")},
                     {QStringLiteral("k_qcje"), spec.openingCaption},
                     {QStringLiteral("k_yfje"), spec.owedCaption},
                     {QStringLiteral("k_sfje"), spec.paidCaption},
                     {QStringLiteral("k_ljje"), spec.closingCaption},
                     {QStringLiteral("k_note"), QStringLiteral("备注")}}};
}

PartnerCheck partnerOf(const LedgerViewSpec &spec, const char *what)
{
    return [&spec, what](const QString &partner) {
        const PartnerKind &p = spec.partner;
        // The code is trimmed, as the report filter's partner is in ledgerView.
        const QString code = partner.trimmed();
        const Recordset rs = F_DataModule->ADOConn.query(
            QStringLiteral("select %1_sn from %2 where %1_sn=?").arg(p.prefix, p.table), {code});
        // An unknown code gives a message, e.g. what "客户" and code "K01" give "没有这个客户：K01"; a
        // known code gives an empty string.
        return rs.isEmpty() ? QStringLiteral("没有这个%1：%2").arg(QString::fromUtf8(what), code) : QString();
    };
}

} // namespace

void registerViewReports()
{
    // Customer receivables under yskgl and supplier payables under yfkgl, each with a check that
    // the partner code exists.
    registerStatementReport(
        QStringLiteral("yskgl"), [](const ReportFilter &f) { return ledgerView(LedgerViewSpec::customers(), f); },
        partnerOf(LedgerViewSpec::customers(), "客户"));
    registerStatementReport(
        QStringLiteral("yfkgl"), [](const ReportFilter &f) { return ledgerView(LedgerViewSpec::suppliers(), f); },
        partnerOf(LedgerViewSpec::suppliers(), "供货商"));
    // Goods of the class (and the classes below it) with their stock, by code.
    registerStatementReport(QStringLiteral("kccx"), [](const ReportFilter &f) {
        // The class is looked up by its name through goodsClassSn; the key is trimmed first.
        const BoundSql b = stockviews::stockSql(goodsClassSn(f.className), f.key.trimmed());
        return ReportStatement{b.sql, b.params,
                        {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                         {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                         {QStringLiteral("hj_name"), QStringLiteral("所在货架")},
                         {QStringLiteral("gc_name"), QStringLiteral("商品类别")},
                         {QStringLiteral("dw_name"), QStringLiteral("单位")},
                         {QStringLiteral("gg_name"), QStringLiteral("产品规格")},
                         {QStringLiteral("color_name"), QStringLiteral("颜色")},
                         {QStringLiteral("g_zdkc"), QStringLiteral("最低库存")},
                         {QStringLiteral("g_kc"), QStringLiteral("当前库存")},
                         {QStringLiteral("g_jy"), QStringLiteral("禁用")},
                         {QStringLiteral("g_jj"), QStringLiteral("预设进价")},
                         {QStringLiteral("g_pjjj"), QStringLiteral("平均进价")},
                         {QStringLiteral("g_sj"), QStringLiteral("预设售价")},
                         {QStringLiteral("g_jm"), QStringLiteral("名称简码")},
                         {QStringLiteral("g_sccs"), QStringLiteral("产品产地")},
                         {QStringLiteral("g_bz"), QStringLiteral("备注")}}};
    });
    // Goods below their minimum stock, lowest stock first.
    registerStatementReport(QStringLiteral("kcbj"), [](const ReportFilter &f) {
        // Only the trimmed key narrows the alarm list; no class or range is used.
        const BoundSql b = stockviews::alarmsSql(f.key.trimmed());
        return ReportStatement{b.sql, b.params,
                        {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                         {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                         {QStringLiteral("dw_name"), QStringLiteral("单位")},
                         {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                         {QStringLiteral("color_name"), QStringLiteral("颜色")},
                         {QStringLiteral("kc"), QStringLiteral("当前库存")},
                         {QStringLiteral("g_zdkc"), QStringLiteral("最低库存")}}};
    });
}

} // namespace jxc::stats
