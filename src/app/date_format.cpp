/*
 * Turns dates into year-month-day text. An application-wide event filter switches date and
 * date-time edits from the locale's own patterns to these formats as each edit is polished.
 */
#include "app/date_format.h"

#include <QApplication>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLocale>

namespace jxc {

QString dateText(const QDate &date)
{
    return date.toString(QLatin1String(kDateFormat));
}

QString dateTimeText(const QDateTime &time)
{
    return time.toString(QLatin1String(kDateTimeFormat));
}

namespace {

class DateEditFormatter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto *edit = qobject_cast<QDateTimeEdit *>(watched))
                fix(edit);
        }
        // Returning false lets every event go on to its widget: the filter only adjusts the format
        // and never consumes an event.
        return false;
    }

private:
    // Only the locale's own patterns are replaced: a format a window set on purpose stays.
    static void fix(QDateTimeEdit *edit)
    {
        const QString current = edit->displayFormat();
        // Both the edit's own locale and the default locale are tried, since an edit may carry a
        // locale of its own; the first pattern that matches decides the new format.
        for (const QLocale &loc : {edit->locale(), QLocale()}) {
            if (current == loc.dateFormat(QLocale::ShortFormat) || current == loc.dateFormat(QLocale::LongFormat)) {
                edit->setDisplayFormat(QLatin1String(kDateFormat));
                return;
            }
            if (current == loc.dateTimeFormat(QLocale::ShortFormat)
                || current == loc.dateTimeFormat(QLocale::LongFormat)) {
                edit->setDisplayFormat(QLatin1String(kDateTimeFormat));
                return;
            }
        }
    }
};

} // namespace

void installDateConventions(QApplication &app)
{
    // The static pointer keeps a second call from installing another filter; the application, as
    // parent, owns the filter.
    static DateEditFormatter *filter = nullptr;
    if (!filter) {
        filter = new DateEditFormatter(&app);
        app.installEventFilter(filter);
    }
}

} // namespace jxc
