/*
 * Builds the print layouts for a document window's list tabs. Each function fills a ListLayoutSpec
 * with a name, title, column list and flags, and fromColumns derives one from a grid's own
 * columns. Ranged specs start from ListLayoutSpec::ranged; the others set name and title directly.
 * Column entries are brace-initialised as caption, field, width, format and sum flag, and the
 * format is one of the two shared keys below.
 */
#include "docflow/ui/doc_lists.h"

namespace jxc::doclists {

namespace {
// The two format keys that amount and quantity columns carry. fromColumns maps ColumnKind to these
// same keys, so a list built either way formats alike.
const QString kAmount = QStringLiteral("amount");
const QString kQuantity = QStringLiteral("quantity");

// Local shorthand for ListLayoutSpec::ranged. fromColumns reaches it as doclists::ranged because
// its own bool parameter of the same name hides this function.
ListLayoutSpec ranged(const QString &name, const QString &title)
{
    return ListLayoutSpec::ranged(name, title);
}
} // namespace

// Starts from an empty spec rather than ranged(), since the pending statement takes no date range.
ListLayoutSpec pending(const QString &name, const QString &title, const QString &dateField, const QString &partnerCaption,
                       const QString &partnerField)
{
    ListLayoutSpec s;
    s.name = name;
    s.title = title;
    // Entries given no width, such as the partner column, keep the spec's default width. Only the
    // two money columns carry the trailing true that sums them.
    s.columns = {
        {QStringLiteral("单据号"), QStringLiteral("gl_djh"), 30},
        {QStringLiteral("开单日期"), dateField, 22},
        {partnerCaption, partnerField},
        {QStringLiteral("应付金额"), QStringLiteral("yfje"), 24, kAmount, true},
        {QStringLiteral("实付金额"), QStringLiteral("sfje"), 24, kAmount, true},
        {QStringLiteral("操作员"), QStringLiteral("a_name"), 18},
    };
    return s;
}

ListLayoutSpec documents(const QString &name, const QString &title, const QString &partnerCaption,
                         const QString &partnerField, const QString &kindField)
{
    // Here the amount columns have no sum flag; instead the totals below pair each caption with
    // the field it totals.
    ListLayoutSpec s = ranged(name, title);
    s.columns = {
        {QStringLiteral("日期"), QStringLiteral("rq"), 22},
        {partnerCaption, partnerField},
        {QStringLiteral("单据号"), QStringLiteral("djh"), 30},
        {QStringLiteral("内容摘要"), kindField, 20},
        {QStringLiteral("应付金额"), QStringLiteral("yfje"), 24, kAmount},
        {QStringLiteral("实付金额"), QStringLiteral("sfje"), 24, kAmount},
        {QStringLiteral("操作员"), QStringLiteral("a_name"), 18},
        {QStringLiteral("备注"), QStringLiteral("dnote"), 26},
    };
    s.totals = {{QStringLiteral("应付金额合计："), QStringLiteral("yfje")}, {QStringLiteral("实付金额合计："), QStringLiteral("sfje")}};
    return s;
}

ListLayoutSpec goodsSummary(const QString &name, const QString &title)
{
    ListLayoutSpec s = ranged(name, title);
    // rowCount is switched on. Quantity and total amount are summed, while the stock quantity g_kc
    // is formatted as a quantity but not summed.
    s.rowCount = true;
    s.columns = {
        {QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
        {QStringLiteral("商品名称"), QStringLiteral("g_name")},
        {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
        {QStringLiteral("数量"), QStringLiteral("sl"), 18, kQuantity, true},
        {QStringLiteral("总金额"), QStringLiteral("zje"), 24, kAmount, true},
        {QStringLiteral("库存数量"), QStringLiteral("g_kc"), 18, kQuantity},
        {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 22},
        {QStringLiteral("颜色"), QStringLiteral("color_name"), 14},
    };
    return s;
}

ListLayoutSpec ledgerDetail(const QString &name, const QString &title, const QString &numberCaption)
{
    ListLayoutSpec s = ranged(name, title);
    s.rowCount = true;
    // Nine columns print in landscape, matching the fromColumns rule that switches to landscape
    // past eight columns.
    s.landscape = true;
    s.columns = {
        {QStringLiteral("开单日期"), QStringLiteral("gl_kdrq"), 22},
        {numberCaption, QStringLiteral("gl_djh"), 30},
        {QStringLiteral("商品名称"), QStringLiteral("g_name")},
        {QStringLiteral("单价"), QStringLiteral("gl_dj"), 22, kAmount},
        {QStringLiteral("数量"), QStringLiteral("sl"), 18, kQuantity, true},
        {QStringLiteral("总金额"), QStringLiteral("zje"), 24, kAmount, true},
        {QStringLiteral("单位"), QStringLiteral("dw_name"), 14},
        {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 24},
        {QStringLiteral("颜色"), QStringLiteral("color_name"), 16},
    };
    return s;
}

// Width 0 leaves each column's width to the layout. Ranged specs also get the range caption
// printed with the query range.
ListLayoutSpec fromColumns(const QString &name, const QString &title, const GridColumns &columns, bool ranged)
{
    ListLayoutSpec s;
    if (ranged) {
        s = doclists::ranged(name, title);
        s.rangeCaption = QStringLiteral("查询日期：");
    } else {
        s.name = name;
        s.title = title;
    }
    for (const GridColumn &c : columns) {
        const QString format = c.kind == ColumnKind::Amount ? kAmount : c.kind == ColumnKind::Quantity ? kQuantity : QString();
        s.columns.push_back({c.caption, c.field, 0, format, c.sum});
    }
    // Example: a grid of 9 columns prints landscape, and one of 8 prints portrait.
    s.landscape = columns.size() > 8;
    return s;
}

} // namespace jxc::doclists
