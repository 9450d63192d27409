#include "stats/report_registry.h"

#include "stats/movement.h"

namespace jxc::stats {

namespace {

// The window's rows under the band-qualified captions ("上期结存/数量").
ReportStatement movementStatement(const QVector<MovementColumn> &columns, const MovementStatement &st)
{
    ReportStatement r{st.sql, st.params, {}};
    for (const MovementColumn &c : columns)
        r.columns.push_back({c.field, c.qualifiedCaption()});
    return r;
}

// As the windows open: this month up to today, unless told otherwise.
MovementFilter movementFilter(const ReportFilter &r)
{
    const QDate from = filterFrom(r);
    const QDate to = filterTo(r);
    return {from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd")),
            goodsClassSn(r.className), r.key};
}

} // namespace

// Movement detail and summary.
void registerMovementReports()
{
    registerStatementReport(QStringLiteral("jxcmx"), [](const ReportFilter &f) {
        return movementStatement(movementDetailColumns(), movementDetailStatement(movementFilter(f)));
    });
    registerStatementReport(QStringLiteral("jxchz"), [](const ReportFilter &f) {
        return movementStatement(movementSummaryColumns(), movementSummaryStatement(movementFilter(f)));
    });
}

} // namespace jxc::stats
