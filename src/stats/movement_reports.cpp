#include "stats/report_registry.h"

#include "stats/movement.h"

namespace jxc::stats {

namespace {

// The window's rows under the band-qualified captions ("上期结存/数量").
ReportTable movementTable(const QVector<MovementColumn> &columns, const Recordset &rs)
{
    ReportTable t;
    std::vector<int> fields;
    for (const MovementColumn &c : columns) {
        t.header << c.qualifiedCaption();
        fields.push_back(rs.fieldIndex(c.field));
    }
    t.rows.reserve(size_t(rs.recordCount()));
    for (int r = 0; r < rs.recordCount(); ++r) {
        std::vector<QVariant> row;
        row.reserve(fields.size());
        for (int f : fields)
            row.push_back(f < 0 ? QVariant() : rs.cell(r, f));
        t.rows.push_back(std::move(row));
    }
    return t;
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
    registerReport(QStringLiteral("jxcmx"), [](const ReportFilter &f) {
        return movementTable(movementDetailColumns(), movementDetail(movementFilter(f)));
    });
    registerReport(QStringLiteral("jxchz"), [](const ReportFilter &f) {
        return movementTable(movementSummaryColumns(), movementSummary(movementFilter(f)));
    });
}

} // namespace jxc::stats
