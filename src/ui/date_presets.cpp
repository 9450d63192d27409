/*
 * Maps each quick-date preset to a from–to span counted from a given day and to its menu caption,
 * and lists the presets in menu order. Spans depend only on the day passed in, so the same day
 * always gives the same span.
 */
#include "ui/date_presets.h"

namespace jxc {

namespace {
QDate firstOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}
} // namespace

DateSpan datePresetSpan(DatePreset preset, const QDate &today)
{
    // Shared by both month presets: for 2025-03-15 this is 2025-02-01, and addMonths crosses the
    // year, so 2025-01-10 gives 2024-12-01.
    const QDate previousMonth = firstOfMonth(today).addMonths(-1);
    switch (preset) {
    case DatePreset::Today:
        return {today, today};
    case DatePreset::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case DatePreset::DayBeforeYesterday:
        return {today.addDays(-2), today.addDays(-2)};
    case DatePreset::LastSevenDays:
        // Both ends are included, so this covers eight days: for 2025-03-15 the span is 2025-03-08
        // to 2025-03-15.
        return {today.addDays(-7), today};
    case DatePreset::LastMonth:
        return {previousMonth, today};
    case DatePreset::ThisMonth:
        return {firstOfMonth(today), today};
    case DatePreset::PreviousMonth:
        // The day before this month's first is the previous month's last day whatever its length:
        // for 2025-03-15 this gives 2025-02-01 to 2025-02-28.
        return {previousMonth, firstOfMonth(today).addDays(-1)};
    case DatePreset::AllTime:
        return {QDate(2010, 1, 1), today};
    }
    // Reached only for a value outside the enum; it falls back to today alone.
    return {today, today};
}

QString datePresetCaption(DatePreset preset)
{
    switch (preset) {
    case DatePreset::Today:
        return QStringLiteral("今天(&T)");
    case DatePreset::Yesterday:
        return QStringLiteral("昨天(&U)");
    case DatePreset::DayBeforeYesterday:
        return QStringLiteral("前天(&V)");
    case DatePreset::LastSevenDays:
        return QStringLiteral("最近七天(&W)");
    case DatePreset::LastMonth:
        return QStringLiteral("最近一月(&X)");
    case DatePreset::ThisMonth:
        return QStringLiteral("本月(&Y)");
    case DatePreset::PreviousMonth:
        return QStringLiteral("上月(&Z)");
    case DatePreset::AllTime:
        return QStringLiteral("所有时间(&A)");
    }
    return QString();
}

const QVector<DatePreset> &allDatePresets()
{
    // DatePresetMenu both adds its entries and finds them by index in this list, so this order is
    // the menu order.
    static const QVector<DatePreset> all{DatePreset::Today,         DatePreset::Yesterday, DatePreset::DayBeforeYesterday,
                                         DatePreset::LastSevenDays, DatePreset::LastMonth, DatePreset::ThisMonth,
                                         DatePreset::PreviousMonth, DatePreset::AllTime};
    return all;
}

} // namespace jxc
