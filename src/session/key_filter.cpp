#include "session/key_filter.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace jxc {

bool PunctuationKeyFilter::isRejected(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 33 && u <= 47 && u != u'*') || u == u'?' || u == u'@';
}

void PunctuationKeyFilter::install(QLineEdit *edit)
{
    edit->installEventFilter(new PunctuationKeyFilter(edit));
}

bool PunctuationKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.size() == 1 && isRejected(text.at(0)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace jxc
