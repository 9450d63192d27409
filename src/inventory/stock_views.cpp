/*
 * Builds the SQL for the three stock views and runs it on the data module's connection. Each view
 * has a ...Sql builder that returns the statement with its bound values, and a runner that passes
 * them to query. A window can therefore load a recordset at once, or hand the statement to a
 * background search. Class-scope and text conditions come from shared helpers, and their fragments
 * and parameters are joined in the order the placeholders appear.
 */
#include "inventory/stock_views.h"

#include "common/query_filters.h"
#include "db/datamodule.h"

namespace jxc::stockviews {

namespace {
Database &books()
{
    // Every query in this file goes through this one connection.
    return F_DataModule->ADOConn;
}
} // namespace

BoundSql stockSql(const QString &classSn, const QString &text)
{
    // The class with every class below it in the tree; the root (no code) lists every goods
    // that has a class.
    const SqlCondition cls = classScopeOfCode(books(), classSn).on(QStringLiteral("a.gc_sn"));
    // key.sql comes after cls.sql in the statement, so the values are bound as cls.params followed
    // by key.params, in the same order.
    const SqlCondition key = containsText({QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"),
                                           QStringLiteral("a.gg_name"), QStringLiteral("a.dw_name"), QStringLiteral("a.color_name")},
                                          text.trimmed());
    // The join to jxc_goodsclass drops goods whose gc_sn has no class row, and supplies gc_name
    // for the grid.
    return {QStringLiteral("select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn and ") + cls.sql
                + QStringLiteral(" and ") + key.sql + QStringLiteral(" order by a.g_sn"),
            cls.params + key.params};
}

Recordset stock(const QString &classSn, const QString &text)
{
    const BoundSql b = stockSql(classSn, text);
    return books().query(b.sql, b.params);
}

bool belowMinimum(double stock, double minimum)
{
    // The test is strict: stock 5 against a minimum of 5 is not flagged. This is the same rule as
    // g_kc<g_zdkc in alarmsSql.
    return stock < minimum;
}

BoundSql movementsSql(const QString &goods, const QString &from, const QString &to, const QString &kind)
{
    QString sql = QStringLiteral("select * from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=? and g_sn=?");
    // The upper bound is pushed to the end of its day, so rows timed later on the last day still
    // match.
    QVariantList params{from, to + QStringLiteral(" 23:59:59"), goods};
    // An empty kind adds no gl_flag condition, and only three values are bound.
    if (!kind.isEmpty()) {
        sql += QStringLiteral(" and gl_flag=?");
        params << kind;
    }
    // Newest first by id, which is insertion order rather than document date.
    return {sql + QStringLiteral(" order by id desc"), params};
}

Recordset movements(const QString &goods, const QString &from, const QString &to, const QString &kind)
{
    const BoundSql b = movementsSql(goods, from, to, kind);
    return books().query(b.sql, b.params);
}

BoundSql alarmsSql(const QString &text)
{
    const SqlCondition key = containsText(
        {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("gg_name")}, text.trimmed());
    // g_kc is returned as kc, which is the field the alarm window's columns read.
    return {QStringLiteral("select g_sn,g_name,dw_name,gg_name,color_name,g_zdkc,g_kc as kc from jxc_goods "
                           "where g_kc<g_zdkc and ")
                + key.sql + QStringLiteral(" order by g_kc"),
            key.params};
}

Recordset alarms(const QString &text)
{
    const BoundSql b = alarmsSql(text);
    return books().query(b.sql, b.params);
}

} // namespace jxc::stockviews
