#pragma once

#include <QString>

class QApplication;
class QDate;
class QDateTime;

namespace jxc {

// Every date the program turns into text reads year-month-day, whatever the locale.
inline constexpr const char *kDateFormat = "yyyy-MM-dd";
inline constexpr const char *kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

QString dateText(const QDate &date);
QString dateTimeText(const QDateTime &time);

// Date and date-time edits show yyyy-MM-dd unless their window chose another format.
// Qt offers no process-wide short date format, so the edits are set as they are polished.
void installDateConventions(QApplication &app);

} // namespace jxc
