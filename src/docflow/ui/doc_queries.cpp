/*
 * Builds the SQL text of a document window's pending and query tabs from a DocKind's table and
 * column names. It also fills a DocWindowConfig with those statements and their grid columns. Each
 * statement leaves its search values as ? placeholders, and the window binds them in the order the
 * config's parameter lists name them, so a statement and its list must change together. Amounts of
 * kinds with a negative rowSign are wrapped to come out positive.
 */
#include "docflow/ui/doc_queries.h"

#include "docflow/ui/doc_columns.h"
#include "docflow/ui/doc_window_config.h"

namespace jxc::docqueries {

namespace {
// The partner's column stem: "ghs" of ghs_sn.
QString stem(const DocKind &k)
{
    // Takes everything before the first underscore: "ghs_sn" gives "ghs", and %9_jm then becomes
    // the short-code column "ghs_jm". With no underscore, indexOf gives -1 and left(-1) returns
    // the whole name.
    return k.partnerCol.left(k.partnerCol.indexOf(u'_'));
}

QString shown(const DocKind &k, const QString &expr)
{
    // Example: with rowSign -1 and expr a.x-a.y this yields -1*(a.x-a.y). The parentheses negate
    // the difference as a whole.
    return k.rowSign < 0 ? QStringLiteral("-1*(%1)").arg(expr) : expr;
}
} // namespace

QString pending(const DocKind &k)
{
    const QString p = stem(k);
    // The first arg call fills %1 to %9 and the second fills the remaining lowest marker, %10. %7
    // is used twice to join head and partner on the partner column. A status of 0 keeps the
    // pending documents, where documents() takes status 1.
    return QStringLiteral("select a.*,b.%1,%2 as yfje,%3 as sfje,%4 as wfje from %5 a,%6 b where a.%7=b.%7 and a.%8=0 "
                          "and (b.%1 like ? or b.%9_jm like ? or b.%7 like ?) and (a.gl_djh like ? or a.%10 like ?) "
                          "order by a.id desc")
        .arg(k.partnerNameCol, shown(k, QStringLiteral("a.") + k.payableCol), shown(k, QStringLiteral("a.") + k.paidCol),
             shown(k, QStringLiteral("a.%1-a.%2").arg(k.payableCol, k.paidCol)), k.headTable, k.partnerTable, k.partnerCol,
             k.statusCol, p)
        .arg(k.noteCol);
}

QString documents(const DocKind &k, const QString &typeText)
{
    const QString p = stem(k);
    // Same two-step filling: nine values for %1 to %9, then five for %10 to %14. typeText is
    // pasted in quotes as the constant gtype column, and yhje is always 0. The two date
    // placeholders come before the three search keys, matching the d1, d2, key, key, key order.
    return QStringLiteral("select a.gl_djh as djh,a.%1,a.%2 as rq,%3 as yfje,%4 as sfje,%5 as wfje,0 as yhje,'%6' as gtype,"
                          "a.%7 as dnote,a.a_name,b.%8,b.%9_jm,a.%10,a.%11 from %12 a,%13 b where a.%1=b.%1 and a.%14=1 "
                          "and a.%2>=? and a.%2<=? and (a.gl_djh like ? or b.%8 like ? or b.%9_jm like ?) order by a.id desc")
        .arg(k.partnerCol, k.dateCol, shown(k, QStringLiteral("a.") + k.payableCol), shown(k, QStringLiteral("a.") + k.paidCol),
             shown(k, QStringLiteral("a.%1-a.%2").arg(k.payableCol, k.paidCol)), typeText, k.noteCol, k.partnerNameCol, p)
        .arg(k.checkerCol, k.checkDateCol, k.headTable, k.partnerTable, k.statusCol);
}

QString goodsSummary(const DocKind &k)
{
    const QString p = stem(k);
    // The inner query sums each goods' line quantities and amounts, grouped by g_sn, over
    // documents passing the same status, date and search filters as documents(). The outer join
    // adds the goods' own facts, so goods with no qualifying lines drop out. The short-code prefix
    // %10 is filled by the second arg call.
    return QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,"
                          "(select c.g_sn,sum(c.%1) as sl,sum(c.%2) as zje from %3 c,%4 d,%5 e where c.gl_djh=d.gl_djh and "
                          "d.%6=e.%6 and d.%7=1 and d.%8>=? and d.%8<=? and (d.gl_djh like ? or e.%9 like ? or e.%10_jm like ?) "
                          "group by c.g_sn) b where a.g_sn=b.g_sn order by a.id")
        .arg(k.qtyCol, k.amountCol, k.lineTable, k.headTable, k.partnerTable, k.partnerCol, k.statusCol, k.dateCol,
             k.partnerNameCol)
        .arg(p);
}

QString ledgerOfGoods(const DocKind &k)
{
    // ledgerFlag is pasted as a quoted literal and picks the kind's rows out of the shared
    // jxc_goodslist table. Only the goods code is bound.
    return QStringLiteral("select *,%1 as sl,%2 as zje from jxc_goodslist where gl_flag='%3' and g_sn=? order by id")
        .arg(shown(k, QStringLiteral("gl_sl")), shown(k, QStringLiteral("gl_zje")), k.ledgerFlag);
}

QString ledgerRows(const DocKind &k)
{
    // The number and partner-name keys come first and the dates after them. That order is why
    // useKindStatements lists the detail parameters as key, key, d1, d2.
    return QStringLiteral("select *,%1 as sl,%2 as zje from jxc_goodslist where gl_flag='%3' "
                          "and (gl_djh like ? or ghs_name like ?) and gl_kdrq>=? and gl_kdrq<=? order by id")
        .arg(shown(k, QStringLiteral("gl_sl")), shown(k, QStringLiteral("gl_zje")), k.ledgerFlag);
}

} // namespace jxc::docqueries

namespace jxc {

// Columns built with a true last argument to amount() or quantity() are the ones the grid sums.
void useKindStatements(DocWindowConfig &c, const DocKind &k, const char *partnerCaption, const QString &typeText)
{
    using namespace doccols;
    // Converts each of the kind's column names into the Latin-1 bytes passed to the column
    // builders.
    const auto col = [](const QString &field) { return field.toLatin1(); };
    const QByteArray dateField = col(k.dateCol), note = col(k.noteCol), partner = col(k.partnerNameCol);
    const QByteArray price = col(k.priceCol), qty = col(k.qtyCol), amt = col(k.amountCol);
    const QByteArray checker = col(k.checkerCol), checkDate = col(k.checkDateCol);
    c.lineColumns = {text("g_name", "商品名称"), text("dw_name", "单位"),     text("gg_name", "规格型号"), text("color_name", "颜色"),
                     amount(price, "单价"),      quantity(qty, "数量", true), amount(amt, "总金额", true)};
    c.pendingSql = docqueries::pending(k);
    // yfje, sfje and wfje are the aliases pending() gives its computed amounts, so renaming an
    // alias there breaks these columns.
    c.pendingColumns = {docNumber("gl_djh", "单据号"),       date(dateField, "开单日期"),         amount("yfje", "应付金额", true),
                        amount("sfje", "实付金额", true), amount("wfje", "未付金额", true), text(partner, partnerCaption),
                        text("a_name", "操作员"),        text(note, "备注")};
    c.pendingLineColumns = {docNumber("gl_djh", "单据号"), text("g_sn", "商品编号"),     text("g_name", "商品名称"),
                            text("dw_name", "单位"),   text("gg_name", "规格型号"),  text("color_name", "颜色"),
                            amount(price, "单价"),     quantity(qty, "数量", true), amount(amt, "总金额", true)};
    c.docsSql = docqueries::documents(k, typeText);
    // gtype carries typeText and yhje is the constant 0 from documents(). The checker and
    // check-date columns come from the kind's own column names.
    c.docsColumns = {docNumber("djh", "单据号"),           date("rq", "开单日期"),           text(partner, partnerCaption),
                     amount("yfje", "应付金额", true), amount("sfje", "实付金额", true), amount("wfje", "欠款金额", true),
                     amount("yhje", "优惠金额", true), text("gtype", "单据类型"),       text("a_name", "操作员"),
                     text("dnote", "备注"),            text(checker, "审核人"),         date(checkDate, "审核日期")};
    c.summarySql = docqueries::goodsSummary(k);
    c.summaryLedgerSql = docqueries::ledgerOfGoods(k);
    // ledgerOfGoods has a single placeholder for the goods code, so its list names only goods.
    c.summaryLedgerParams = {QStringLiteral("goods")};
    c.detailSql = docqueries::ledgerRows(k);
    // Matches ledgerRows' placeholders: two search keys, then the range start and end.
    c.detailParams = {QStringLiteral("key"), QStringLiteral("key"), QStringLiteral("d1"), QStringLiteral("d2")};
    // These columns also serve the summary tab's lower ledger grid in DocWindow, which shows
    // ledgerOfGoods rows. ghs_name is named directly here, the same column ledgerRows filters on.
    c.detailColumns = {date("gl_kdrq", "开单日期"),  docNumber("gl_djh", "单据号"),      text("g_sn", "商品编号"),
                       text("g_name", "商品名称"),    amount("gl_dj", "单价"),        quantity("sl", "数量", true),
                       amount("zje", "总金额", true), text("dw_name", "单位"),        text("gg_name", "规格型号"),
                       text("color_name", "颜色"),    text("ghs_name", partnerCaption), text("gl_checker", "审核人"),
                       date("gl_chkrq", "审核日期")};
}

} // namespace jxc
