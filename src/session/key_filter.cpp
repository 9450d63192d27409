/*
 * Event filter for a line edit that discards a key press when its single printable character is
 * rejected by the rule; every other event goes on to the edit unchanged.
 */
#include "session/key_filter.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace jxc {

PunctuationKeyFilter::PunctuationKeyFilter(QObject *parent, Rule rejects)
    : QObject(parent)
    , m_rejects(rejects)
{
}

bool PunctuationKeyFilter::isRejected(QChar c)
{
    const char16_t u = c.unicode();
    // Codes 33 to 47 run from "!" to "/": "!" is refused while "*" (42) passes; "?" and "@" are
    // refused on their own; letters and digits pass.
    return (u >= 33 && u <= 47 && u != u'*') || u == u'?' || u == u'@';
}

void PunctuationKeyFilter::install(QLineEdit *edit, Rule rejects)
{
    edit->installEventFilter(new PunctuationKeyFilter(edit, rejects));
}

bool PunctuationKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Editing and navigation keys (backspace, tab, Esc) carry control characters: they pass.
        if (text.size() == 1 && text.at(0).isPrint() && m_rejects(text.at(0)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace jxc
