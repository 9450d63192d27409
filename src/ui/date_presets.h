#pragma once

#include <QDate>
#include <QString>
#include <QVector>

namespace jxc {

// The quick dates of every query tab (menu PopupMenu_Date).
enum class DatePreset {
    Today,              // 今天(&T): today to today
    Yesterday,          // 昨天(&U): that day only
    DayBeforeYesterday, // 前天(&V): that day only
    LastSevenDays,      // 最近七天(&W): today - 7 days to today
    LastMonth,          // 最近一月(&X): first day of the previous month to today
    ThisMonth,          // 本月(&Y): first day of this month to today
    PreviousMonth,      // 上月(&Z): first to last day of the previous month
    AllTime,            // 所有时间(&A): 2010-01-01 to today
};

struct DateSpan {
    QDate from;
    QDate to;
    bool operator==(const DateSpan &) const = default;
};

DateSpan datePresetSpan(DatePreset preset, const QDate &today);
QString datePresetCaption(DatePreset preset);
const QVector<DatePreset> &allDatePresets();

} // namespace jxc
