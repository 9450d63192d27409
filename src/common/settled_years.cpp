#include "common/settled_years.h"

#include "db/datamodule.h"
#include "db/set_lock.h"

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

int mendOlderSettlements()
{
    Database &db = F_DataModule->ADOConn;
    int mended = 0;
    const Recordset years = db.query(QStringLiteral("select distinct nj_year from jxc_nj order by nj_year"));
    for (int r = 0; r < years.recordCount(); ++r) {
        bool ok = false;
        const int year = years.cellText(r, 0).toInt(&ok);
        if (!ok)
            continue;
        const QString lastDay = QString::number(year) + QStringLiteral("-12-31");
        const QString firstDay = QString::number(year + 1) + QStringLiteral("-01-01");
        // The older carried rows came first on their day: one day earlier they stay first.
        mended += db.execute(QStringLiteral("update jxc_goodslist set gl_kdrq=? where gl_flag='qc' and gl_note='年终结转' "
                                            "and gl_kdrq=? and (gl_djh is null or gl_djh='')"),
                             {lastDay, firstDay});
        // Told apart from a new partner's opening row by the settlement text in k_fkfs.
        mended += db.execute(QStringLiteral("update jxc_ysyfk set k_qcje=k_yfje,k_yfje=0,k_rq=? where k_djtxt='期初金额' "
                                            "and k_fkfs='期初金额' and k_rq=? and k_qcje=0 and k_sfje=0 and k_yfje<>0"),
                             {lastDay, firstDay});
    }
    moveCounterPastIds(db, QStringLiteral("jxc_goodslist"));
    moveCounterPastIds(db, QStringLiteral("jxc_ysyfk"));
    return mended;
}

} // namespace jxc
