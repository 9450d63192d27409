#include "stats/movement.h"

#include "common/query_filters.h"
#include "db/datamodule.h"
#include "db/sql_error.h"

namespace jxc::stats {

namespace {

Database &books()
{
    return F_DataModule->ADOConn;
}

// The kinds of the ledger as the movement windows read them. The stored signs are those of
// the posting documents; a return is stored negative on its own side and shown positive on
// the other one.
struct KindNote {
    const char *flag;
    const char *note;
};
const KindNote kKinds[] = {
    {"cj", "采购入库单"}, {"sc", "生产入库单"}, {"ct", "采购退货单"}, {"st", "次品返工单"}, {"xs", "商品销售单"},
    {"ly", "部门领用单"}, {"xt", "顾客退货单"}, {"lt", "部门退回单"}, {"pd", "库存盘点单"}, {"qc", "期初数"},
};

// Rows that add to the stock as stored, and rows that add to it with the sign undone. A
// stock-taking row stays a receipt with its own sign: a loss is a receipt of less than nothing.
const QString kInAsStored = QStringLiteral("a.gl_flag in ('cj','sc','qc','pd')");
const QString kInNegated = QStringLiteral("a.gl_flag in ('xt','lt')");
// Rows that take from the stock as stored, and with the sign undone (returns to the supplier).
const QString kOutAsStored = QStringLiteral("a.gl_flag in ('xs','ly')");
const QString kOutNegated = QStringLiteral("a.gl_flag in ('ct','st')");

// The column's value on the side, positive as the document reads, 0 off that side.
QString sided(const QString &asStored, const QString &negated, const QString &column)
{
    return QStringLiteral("iif(%1,a.%3,iif(%2,0-a.%3,0))").arg(asStored, negated, column);
}
QString receipt(const QString &column)
{
    return sided(kInAsStored, kInNegated, column);
}
QString issue(const QString &column)
{
    return sided(kOutAsStored, kOutNegated, column);
}

QString kindNote()
{
    QString e = QStringLiteral("''");
    for (auto it = std::rbegin(kKinds); it != std::rend(kKinds); ++it)
        e = QStringLiteral("iif(a.gl_flag='%1','%2',%3)").arg(QLatin1String(it->flag), QString::fromUtf8(it->note), e);
    return e;
}

// The class with every class below it in the tree, and the goods key as typed, on jxc_goods b.
QString goodsCondition(const MovementFilter &f, QVariantList &params)
{
    QString sql;
    if (!f.classSn.trimmed().isEmpty()) {
        const SqlCondition cls = classScopeOfCode(books(), f.classSn).on(QStringLiteral("b.gc_sn"));
        sql += QStringLiteral(" and ") + cls.sql;
        params << cls.params;
    }
    const SqlCondition key = containsText({QStringLiteral("b.g_sn"), QStringLiteral("b.g_jm"), QStringLiteral("b.g_name"),
                                           QStringLiteral("b.gg_name")},
                                          f.key.trimmed());
    sql += QStringLiteral(" and ") + key.sql;
    params << key.params;
    return sql;
}

QString rangeEnd(const MovementFilter &f)
{
    return f.to + QStringLiteral(" 23:59:59");
}

using C = MovementColumn;

} // namespace

const QVector<MovementColumn> &movementDetailColumns()
{
    static const QString goods = QStringLiteral("商品信息"), in = QStringLiteral("入库"), out = QStringLiteral("出库"),
                         stock = QStringLiteral("结存"), other = QStringLiteral("其他信息");
    static const QVector<MovementColumn> columns = {
        {goods, QStringLiteral("gl_djh"), QStringLiteral("单据号"), C::DocNumber},
        {goods, QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), C::Date},
        {goods, QStringLiteral("ghs_name"), QStringLiteral("相关单位")},
        {goods, QStringLiteral("g_sn"), QStringLiteral("商品编号")},
        {goods, QStringLiteral("g_name"), QStringLiteral("商品名称")},
        {goods, QStringLiteral("gc_name"), QStringLiteral("商品类别")},
        {goods, QStringLiteral("dw_name"), QStringLiteral("单位")},
        {goods, QStringLiteral("gg_name"), QStringLiteral("规格型号")},
        {goods, QStringLiteral("dnote"), QStringLiteral("单据类型")},
        {in, QStringLiteral("rksl"), QStringLiteral("数量"), C::Quantity, true},
        {in, QStringLiteral("rkdj"), QStringLiteral("单价"), C::Price},
        {in, QStringLiteral("rkje"), QStringLiteral("金额"), C::Amount, true},
        {out, QStringLiteral("cksl"), QStringLiteral("数量"), C::Quantity, true},
        {out, QStringLiteral("ckdj"), QStringLiteral("单价"), C::Price},
        {out, QStringLiteral("ckje"), QStringLiteral("金额"), C::Amount, true},
        {stock, QStringLiteral("gl_kc"), QStringLiteral("数量"), C::Quantity},
        {stock, QStringLiteral("gl_pjjj"), QStringLiteral("单价"), C::Price},
        {stock, QStringLiteral("gl_kczje"), QStringLiteral("金额"), C::Amount},
        {other, QStringLiteral("a_name"), QStringLiteral("操作员")},
        {other, QStringLiteral("gl_checker"), QStringLiteral("审核人")},
        {other, QStringLiteral("gl_chkrq"), QStringLiteral("审核日期")},
        {other, QStringLiteral("gl_note"), QStringLiteral("备注")},
    };
    return columns;
}

const QVector<MovementColumn> &movementSummaryColumns()
{
    static const QString goods = QStringLiteral("商品信息");
    static const QVector<MovementColumn> columns = {
        {goods, QStringLiteral("g_sn"), QStringLiteral("商品编号")},
        {goods, QStringLiteral("g_name"), QStringLiteral("商品名称")},
        {goods, QStringLiteral("dw_name"), QStringLiteral("单位")},
        {goods, QStringLiteral("gg_name"), QStringLiteral("规格型号")},
        {goods, QStringLiteral("color_name"), QStringLiteral("颜色")},
        {goods, QStringLiteral("gc_name"), QStringLiteral("类别名称")},
        {QStringLiteral("上期结存"), QStringLiteral("gl_kc"), QStringLiteral("数量"), C::Quantity, true},
        {QStringLiteral("上期结存"), QStringLiteral("gl_kczje"), QStringLiteral("金额"), C::Amount, true},
        {QStringLiteral("本期入库"), QStringLiteral("rksl"), QStringLiteral("数量"), C::Quantity, true},
        {QStringLiteral("本期入库"), QStringLiteral("rkzje"), QStringLiteral("金额"), C::Amount, true},
        {QStringLiteral("本期出库"), QStringLiteral("cksl"), QStringLiteral("数量"), C::Quantity, true},
        {QStringLiteral("本期出库"), QStringLiteral("ckzje"), QStringLiteral("金额"), C::Amount, true},
        {QStringLiteral("期末存量"), QStringLiteral("glkc"), QStringLiteral("数量"), C::Quantity, true},
        {QStringLiteral("期末存量"), QStringLiteral("glkczje"), QStringLiteral("金额"), C::Amount, true},
    };
    return columns;
}

MovementStatement movementDetailStatement(const MovementFilter &f)
{
    QString flags;
    for (const KindNote &k : kKinds)
        flags += (flags.isEmpty() ? QStringLiteral("'") : QStringLiteral(",'")) + QLatin1String(k.flag) + u'\'';
    QString sql = QStringLiteral(
                      "select a.id,a.gl_flag,a.gl_djh,a.gl_kdrq,a.ghs_name,a.g_sn,a.g_name,k.gc_name,a.dw_name,a.gg_name,"
                      "a.color_name,%1 as dnote,iif(%2 or %3,a.gl_dj,0) as rkdj,%4 as rksl,%5 as rkje,"
                      "iif(%6 or %7,a.gl_dj,0) as ckdj,%8 as cksl,%9 as ckje,a.gl_kc,a.gl_pjjj,a.gl_kczje,a.a_name,"
                      "a.gl_checker,a.gl_chkrq,a.gl_note from (jxc_goodslist a inner join jxc_goods b on a.g_sn=b.g_sn) "
                      "left join jxc_goodsclass k on b.gc_sn=k.gc_sn ")
                      .arg(kindNote(), kInAsStored, kInNegated, receipt(QStringLiteral("gl_sl")),
                           receipt(QStringLiteral("gl_zje")), kOutAsStored, kOutNegated, issue(QStringLiteral("gl_sl")),
                           issue(QStringLiteral("gl_zje")));
    // An opening row without stock moves nothing. The kind is tested on a copy of the
    // flag so the engine reads the date index in the order asked for: through the
    // kind/date index it sorted a temporary copy of the whole range before the first row
    // (a year of a million-row ledger: 150 MB, and nothing shown until it was done).
    sql += QStringLiteral("where a.gl_kdrq>=? and a.gl_kdrq<=? and (a.gl_flag & '') in (%1) and not (a.gl_flag='qc' and a.gl_sl=0)")
               .arg(flags);
    QVariantList params{f.from, rangeEnd(f)};
    sql += goodsCondition(f, params);
    sql += QStringLiteral(" order by a.gl_kdrq,a.id");
    return {sql, params};
}

MovementStatement movementSummaryStatement(const MovementFilter &f)
{
    // Opening and closing come from the goods' own last row before the range and up to its
    // end (by date, then id: a back-dated row has a greater id than rows dated after it); an
    // opening row ("qc") has an empty date and so comes before every range.
    const auto lastRow = [](const char *column, const char *cmp) {
        return QStringLiteral("(select top 1 x.%1 from jxc_goodslist x where x.g_sn=b.g_sn and x.gl_kdrq%2? "
                              "order by x.gl_kdrq desc,x.id desc)")
            .arg(QLatin1String(column), QLatin1String(cmp));
    };
    // Grouped by the code alone, so the engine reads the goods in code order and sums each
    // one's rows of the range from the goods/date index that carries kind, quantity and
    // amount. The goods' other columns are one value per code, taken with max(): a server
    // refuses a column the group does not name, and grouping by them made the engine sort
    // every ledger row of the range (3.6 times the plain statement). A derived table summing
    // the ledger per goods first was slower still: the engine reads it through the date
    // index and sorts it.
    QString sql = QStringLiteral(
                      "select b.g_sn,max(b.g_name) as g_name,max(b.dw_name) as dw_name,max(b.gg_name) as gg_name,"
                      "max(b.color_name) as color_name,max(k.gc_name) as gc_name,nz(%1,0) as gl_kc,"
                      "nz(%2,0) as gl_kczje,nz(sum(%3),0) as rksl,nz(sum(%4),0) as rkzje,nz(sum(%5),0) as cksl,"
                      "nz(sum(%6),0) as ckzje,nz(%7,0) as glkc,nz(%8,0) as glkczje "
                      "from (jxc_goods b left join jxc_goodsclass k on b.gc_sn=k.gc_sn) left join jxc_goodslist a on "
                      "(a.g_sn=b.g_sn and a.gl_kdrq>=? and a.gl_kdrq<=?) where b.g_sn<>'00000000'")
                      .arg(lastRow("gl_kc", "<"), lastRow("gl_kczje", "<"), receipt(QStringLiteral("gl_sl")),
                           receipt(QStringLiteral("gl_zje")), issue(QStringLiteral("gl_sl")), issue(QStringLiteral("gl_zje")),
                           lastRow("gl_kc", "<="), lastRow("gl_kczje", "<="));
    QVariantList params{f.from, f.from, rangeEnd(f), rangeEnd(f), f.from, rangeEnd(f)};
    sql += goodsCondition(f, params);
    sql += QStringLiteral(" group by b.g_sn order by b.g_sn");
    return {sql, params};
}

Recordset movementDetail(const MovementFilter &f)
{
    const MovementStatement s = movementDetailStatement(f);
    return books().query(s.sql, s.params);
}

Recordset movementSummary(const MovementFilter &f)
{
    const MovementStatement s = movementSummaryStatement(f);
    return books().query(s.sql, s.params);
}

QString goodsClassSn(const QString &className)
{
    const QString name = className.trimmed();
    if (name.isEmpty())
        return {};
    const Recordset rs = books().query(QStringLiteral("select gc_sn from jxc_goodsclass where gc_name=? order by id"), {name});
    if (rs.isEmpty())
        throw SqlError(QStringLiteral("没有这个商品类别：%1").arg(name));
    return rs.cellText(0, 0);
}

} // namespace jxc::stats
