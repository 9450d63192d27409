/*
 * Builds the print layouts for the entry lists and the two ledger views, and turns each into a
 * report filled from a grid's rows. withRange sets the range's ends as the text variables date1
 * and date2. For the summary report, the caption in the summary band is also relabelled.
 */
#include "accounts/ui/money_prints.h"

#include "ui/report_files.h"
#include "ui/voucher_design.h"

namespace jxc {

namespace {

// Format name attached to every money column in these layouts.
const QString kAmount = QStringLiteral("amount");

ListLayoutSpec base(const QString &name, const QString &title)
{
    return ListLayoutSpec::ranged(name, title);
}

// gridList may produce no report; the range variables are set only when it does.
std::optional<Report> withRange(const ListLayoutSpec &spec, const DataGrid &grid, const QString &from, const QString &to)
{
    std::optional<Report> report = ReportFiles::gridList(spec, grid);
    if (report) {
        report->setTextVariable(QStringLiteral("date1"), from);
        report->setTextVariable(QStringLiteral("date2"), to);
    }
    return report;
}

} // namespace

ListLayoutSpec entryListLayout(const EntryKindSpec &k)
{
    ListLayoutSpec s = base(k.reportName, k.reportTitle);
    s.columns = {
        {QStringLiteral("发生日期"), QStringLiteral("k_rq"), 24},
        {QStringLiteral("单据编号"), QStringLiteral("gl_djh"), 32},
        {k.partnerCaption, k.partner.prefix + QStringLiteral("_name")},
        {k.amountCaption, k.amountColumn(), 26, kAmount},
    };
    // The payment-method column is added only when the kind has a caption for it, as in the list
    // grid.
    if (!k.fkfsCaption.isEmpty())
        s.columns.push_back({k.fkfsCaption, QStringLiteral("k_fkfs"), 20});
    s.columns.push_back({QStringLiteral("备注"), QStringLiteral("k_note")});
    s.columns.push_back({QStringLiteral("操作员"), QStringLiteral("a_name"), 18});
    // The list's only total is the sum of the amount column.
    s.totals = {{QStringLiteral("金额合计："), k.amountColumn()}};
    return s;
}

ListLayoutSpec ledgerDetailLayout(const LedgerViewSpec &v)
{
    // The report name is chosen by window name; any window other than the receivable one gets the
    // payable name.
    ListLayoutSpec s = base(v.windowName == u"TF_Yskgl" ? QStringLiteral("yskgl_mxb") : QStringLiteral("yfkgl_mxb"),
                            v.detailTitle);
    s.landscape = true;
    s.columns = {
        {QStringLiteral("发生日期"), QStringLiteral("k_rq"), 24},
        {QStringLiteral("单据号"), QStringLiteral("gl_djh"), 32},
        {v.nameCaption, v.nameField()},
        {QStringLiteral("单据类型"), QStringLiteral("k_djtxt"), 28},
        {v.openingCaption, QStringLiteral("k_qcje"), 26, kAmount},
        {v.owedCaption, QStringLiteral("k_yfje"), 26, kAmount},
        {v.paidCaption, QStringLiteral("k_sfje"), 26, kAmount},
        {v.closingCaption, QStringLiteral("k_ljje"), 26, kAmount},
    };
    // Only owed and paid are totalled; opening and closing balances get no total.
    s.totals = {{v.owedTotal, QStringLiteral("k_yfje")}, {v.paidTotal, QStringLiteral("k_sfje")}};
    return s;
}

ListLayoutSpec ledgerSummaryLayout(const LedgerViewSpec &v)
{
    ListLayoutSpec s = base(v.windowName == u"TF_Yskgl" ? QStringLiteral("yskgl_hzb") : QStringLiteral("yfkgl_hzb"),
                            v.summaryTitle);
    s.columns = {
        {v.codeCaption, QStringLiteral("k_ghskh"), 24},
        {v.nameCaption, v.nameField()},
        {v.openingCaption, QStringLiteral("qcje"), 28, kAmount, true},
        {v.owedSumCaption, QStringLiteral("yfje"), 28, kAmount, true},
        {v.paidSumCaption, QStringLiteral("sfje"), 28, kAmount, true},
        {v.closingCaption, QStringLiteral("wfje"), 28, kAmount, true},
    };
    return s;
}

std::optional<Report> entryListReport(const EntryKindSpec &kind, const DataGrid &grid, const QString &from,
                                      const QString &to)
{
    return withRange(entryListLayout(kind), grid, from, to);
}

std::optional<Report> ledgerReport(const LedgerViewSpec &spec, bool summary, const DataGrid &grid, const QString &from,
                                   const QString &to)
{
    if (!summary)
        return withRange(ledgerDetailLayout(spec), grid, from, to);
    // Only objects in summary bands whose text is exactly the plain total caption are relabelled;
    // every other object is left as built.
    std::optional<Report> report = withRange(ledgerSummaryLayout(spec), grid, from, to);
    // The sums under the columns are the amounts' totals.
    if (report)
        for (ReportBand &band : report->layout().bands)
            for (ReportObject &o : band.objects)
                if (band.type == BandType::Summary && o.text == u"合计")
                    o.text = QStringLiteral("金额合计：");
    return report;
}

} // namespace jxc
