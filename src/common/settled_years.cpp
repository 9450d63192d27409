#include "common/settled_years.h"

#include "db/datamodule.h"

namespace jxc {

int lastSettledYear()
{
    return getSqlValue(QStringLiteral("select max(nj_year) from jxc_nj")).toInt();
}

QString settledDateRefusal(const QString &date, const QString &action)
{
    const int settled = lastSettledYear();
    if (settled == 0)
        return {};
    // A date that does not start with a year is refused as well: it cannot be placed after
    // the settlement.
    bool ok = false;
    const int year = date.trimmed().left(4).toInt(&ok);
    if (ok && year > settled)
        return {};
    return QStringLiteral("日期%1在已年终结算的年度内（已结算至%2年），不能%3！").arg(date.trimmed()).arg(settled).arg(action);
}

} // namespace jxc
