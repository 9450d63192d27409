#include "inventory/stock_views.h"

#include "db/datamodule.h"

namespace jxc::stockviews {

namespace {
Database &books()
{
    return F_DataModule->ADOConn;
}

QString contains(const QString &text)
{
    return QStringLiteral("%") + text.trimmed() + QStringLiteral("%");
}
} // namespace

Recordset stock(const QString &classSn, const QString &text)
{
    // Class codes grow by level: a class and its sub-classes share its code as their start.
    const QString k = contains(text);
    return books().query(QStringLiteral("select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn "
                                        "and a.gc_sn like ? and (a.g_sn like ? or a.g_name like ? or a.g_jm like ? or "
                                        "a.gg_name like ? or a.dw_name like ? or a.color_name like ?) order by a.g_sn"),
                         {classSn.trimmed() + QStringLiteral("%"), k, k, k, k, k, k});
}

bool belowMinimum(double stock, double minimum)
{
    return stock < minimum;
}

Recordset movements(const QString &goods, const QString &from, const QString &to, const QString &kind)
{
    QString sql = QStringLiteral("select * from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=? and g_sn=?");
    QVariantList params{from, to + QStringLiteral(" 23:59:59"), goods};
    if (!kind.isEmpty()) {
        sql += QStringLiteral(" and gl_flag=?");
        params << kind;
    }
    return books().query(sql + QStringLiteral(" order by id desc"), params);
}

Recordset alarms(const QString &text)
{
    const QString k = contains(text);
    return books().query(QStringLiteral("select g_sn,g_name,dw_name,gg_name,color_name,g_zdkc,g_kc as kc from jxc_goods "
                                        "where g_kc<g_zdkc and (g_sn like ? or g_name like ? or g_jm like ? or gg_name like ?) "
                                        "order by g_kc"),
                         {k, k, k, k});
}

} // namespace jxc::stockviews
