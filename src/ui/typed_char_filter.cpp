/*
 * Swallows key presses that would type certain punctuation into the widgets it is installed on,
 * using one filter object shared by all of them.
 */
#include "ui/typed_char_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace jxc {

TypedCharFilter::TypedCharFilter(QObject *parent)
    : QObject(parent)
{
}

bool TypedCharFilter::isRefused(QChar c)
{
    const char16_t u = c.unicode();
    // Refuses code points 33–47 except "*", plus "?" and "@"; space, digits, letters and other
    // characters such as ":" pass.
    return (u >= 33 && u <= 47 && u != u'*') || u == u'?' || u == u'@';
}

void TypedCharFilter::install(QWidget *widget)
{
    // Created once, with the application object as its parent, so it outlives the widgets it
    // watches.
    static TypedCharFilter *shared = new TypedCharFilter(QCoreApplication::instance());
    widget->installEventFilter(shared);
}

bool TypedCharFilter::eventFilter(QObject *watched, QEvent *event)
{
    // A key press whose text contains any refused character is dropped whole; all other events
    // pass on unchanged.
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        for (QChar c : text) {
            if (isRefused(c))
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace jxc
