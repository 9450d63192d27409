/*
 * DateInput is a QDateEdit whose typing goes through its own parser instead of the base class's
 * sections. It accepts yyyy-MM-dd, yyyyMMdd, or one of '/' and '.' as the separator, and
 * full-width digits and separators are folded to ASCII first. Printable keys and input-method
 * commits go to type() and erase(), which build the line-edit text with its signals blocked and
 * check each step with read(), refusing text that can no longer become a date. The typing state
 * lives in m_typing, m_replacing and m_typed. finishTyping() commits it on focus loss, wheel,
 * mouse press or any other key, and cancelTyping() on Escape puts back the current date.
 */
#include "ui/date_input.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolTip>
#include <algorithm>

namespace jxc {

namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd");

bool isSeparator(QChar c)
{
    return c == u'-' || c == u'/' || c == u'.';
}

struct Reading {
    DateInput::Shape shape;
    QDate date;
};

// Classifies text as a whole date, a prefix that can still become one (Partial), or Wrong. For
// example, "2024" is Partial, "20242" is Wrong because the month cannot start with 2, "20240230"
// is Wrong because QDate rejects it, and "2024-1-5" is Whole.
Reading read(const QString &text)
{
    using Shape = DateInput::Shape;
    if (text.isEmpty())
        return {Shape::Partial, {}};
    if (text.size() > 10)
        return {Shape::Wrong, {}};
    QChar sep;
    for (QChar c : text) {
        // Only ASCII digits pass; digits of other scripts make the text Wrong.
        if (c.isDigit() && c.unicode() < 128)
            continue;
        // Only one kind of separator may appear, so "2024-1/5" is Wrong.
        if (!isSeparator(c) || (!sep.isNull() && c != sep))
            return {Shape::Wrong, {}};
        sep = c;
    }
    const auto number = [](const QString &digits) { return digits.toInt(); };
    if (sep.isNull()) { // yyyyMMdd
        const int n = int(text.size());
        // The month's first digit may only be 0 or 1 and the day's only 0 to 3, so impossible
        // prefixes are refused while still being typed.
        if (n > 8 || (n >= 5 && text[4] > u'1') || (n >= 7 && text[6] > u'3'))
            return {Shape::Wrong, {}};
        if (n >= 6 && (number(text.mid(4, 2)) < 1 || number(text.mid(4, 2)) > 12))
            return {Shape::Wrong, {}};
        if (n < 8)
            return {Shape::Partial, {}};
        const QDate d(number(text.left(4)), number(text.mid(4, 2)), number(text.mid(6, 2)));
        return d.isValid() ? Reading{Shape::Whole, d} : Reading{Shape::Wrong, {}};
    }
    const QStringList parts = text.split(sep);
    // More than three parts, an empty year, or a year longer than four digits is Wrong.
    if (parts.size() > 3 || parts[0].isEmpty() || parts[0].size() > 4)
        return {Shape::Wrong, {}};
    for (int i = 1; i < parts.size(); ++i) {
        // Only the part after a separator just typed may still be empty.
        if (parts[i].size() > 2 || (parts[i].isEmpty() && i + 1 < parts.size()))
            return {Shape::Wrong, {}};
        // Only two-digit parts are range-checked here; a single digit such as "0" may still become
        // "01".
        if (parts[i].size() == 2 && (number(parts[i]) < 1 || number(parts[i]) > (i == 1 ? 12 : 31)))
            return {Shape::Wrong, {}};
    }
    // A year shorter than four digits, or a zero month or day, keeps the text Partial, so "24-1-5"
    // is never taken as a date.
    if (parts.size() < 3 || parts[0].size() < 4 || parts[2].isEmpty() || number(parts[1]) == 0 || number(parts[2]) == 0)
        return {Shape::Partial, {}};
    const QDate d(number(parts[0]), number(parts[1]), number(parts[2]));
    return d.isValid() ? Reading{Shape::Whole, d} : Reading{Shape::Wrong, {}};
}

} // namespace

DateInput::DateInput(QWidget *parent)
    : QDateEdit(QDate::currentDate(), parent)
{
    setDisplayFormat(kFormat);
    setCalendarPopup(true);
}

// Maps U+FF10 to U+FF19 to '0' to '9', and the full-width hyphen-minus, solidus and full stop to
// their ASCII forms. Every other character is left as it is.
QString DateInput::plainText(const QString &typed)
{
    QString out = typed;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19) // full-width digits
            c = QChar(u'0' + (u - 0xFF10));
        else if (u == 0xFF0D)
            c = u'-';
        else if (u == 0xFF0F)
            c = u'/';
        else if (u == 0xFF0E)
            c = u'.';
    }
    return out;
}

DateInput::Shape DateInput::shapeOf(const QString &text)
{
    return read(plainText(text)).shape;
}

QDate DateInput::dateOf(const QString &text)
{
    return read(plainText(text)).date;
}

// Unlike shapeOf, this also applies the widget's minimum and maximum dates: a real date outside
// them counts as Wrong.
DateInput::Shape DateInput::shapeHere(const QString &text) const
{
    const Reading r = read(plainText(text));
    if (r.shape == Shape::Whole && (r.date < minimumDate() || r.date > maximumDate()))
        return Shape::Wrong;
    return r.shape;
}

QValidator::State DateInput::validate(QString &input, int &) const
{
    switch (shapeHere(input)) {
    case Shape::Whole:
        return QValidator::Acceptable;
    case Shape::Partial:
        return QValidator::Intermediate;
    case Shape::Wrong:
        break;
    }
    return QValidator::Invalid;
}

void DateInput::fixup(QString &input) const
{
    // Rewrites an accepted entry in the display format; for example, "2024/1/5" becomes
    // "2024-01-05".
    if (shapeHere(input) == Shape::Whole)
        input = dateOf(input).toString(kFormat);
}

QDateTime DateInput::dateTimeFromText(const QString &text) const
{
    // The time part of the current value is kept and only the date is replaced; text that is not a
    // whole date goes to the base class.
    const QDate d = dateOf(text);
    if (!d.isValid())
        return QDateEdit::dateTimeFromText(text);
    QDateTime dt = dateTime();
    dt.setDate(d);
    return dt;
}

void DateInput::show(const QString &text, int cursor)
{
    // The base class would read the text by its sections while it is being typed.
    const QSignalBlocker block(lineEdit());
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(cursor);
}

void DateInput::refuse(const QString &text)
{
    QApplication::beep();
    // The tooltip is shown only when the widget is visible, but the beep and inputRefused always
    // happen.
    if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), QStringLiteral("不是有效的日期：") + text, this);
    emit inputRefused(text);
}

// Each typed key is tried in place (over the selection or at the cursor); when that can no
// longer be a date, the keys typed so far are taken as the whole date instead.
void DateInput::type(const QString &typed)
{
    QLineEdit *e = lineEdit();
    // The first key of a typing run clears what was typed before.
    if (!m_typing) {
        m_typing = true;
        m_replacing = false;
        m_typed.clear();
    }
    const QString keys = m_typed + typed;
    QString inPlace = e->text();
    int at = e->cursorPosition();
    if (e->hasSelectedText()) {
        at = e->selectionStart();
        inPlace.remove(at, e->selectedText().size());
    }
    inPlace.insert(at, typed);
    // In-place editing is tried until it fails once. For example, "2024-01-05" with the cursor at
    // the end plus "3" makes eleven characters, which is Wrong, so the keys of this run, "3",
    // replace the whole text and m_replacing stays set.
    if (!m_replacing && shapeHere(inPlace) != Shape::Wrong) {
        m_typed = keys;
        show(inPlace, at + int(typed.size()));
        return;
    }
    if (shapeHere(keys) != Shape::Wrong) {
        m_replacing = true;
        m_typed = keys;
        show(keys, int(keys.size()));
        return;
    }
    // The refused text named is the one that would have been shown.
    refuse(m_replacing ? keys : inPlace);
}

void DateInput::erase(bool backward)
{
    QLineEdit *e = lineEdit();
    if (!m_typing) {
        m_typing = true;
        m_replacing = false;
        m_typed.clear();
    }
    QString text = e->text();
    int at = e->cursorPosition();
    if (e->hasSelectedText()) {
        at = e->selectionStart();
        text.remove(at, e->selectedText().size());
    } else if (backward && at > 0) {
        text.remove(--at, 1);
    } else if (!backward && at < text.size()) {
        text.remove(at, 1);
    }
    // When replacing, the keys follow the shown text. Otherwise a backward erase drops the last
    // key, and a forward delete leaves the keys unchanged.
    if (m_replacing)
        m_typed = text;
    else if (backward)
        m_typed.chop(1);
    show(text, at);
}

void DateInput::finishTyping()
{
    if (!m_typing)
        return;
    m_typing = false;
    const QString shown = lineEdit()->text();
    // The shown text is tried first and the keys of the run second; if neither is a whole date in
    // range, the entry is refused and the date before is kept.
    QDate d = shapeHere(shown) == Shape::Whole ? dateOf(shown) : QDate();
    if (!d.isValid() && shapeHere(m_typed) == Shape::Whole)
        d = dateOf(m_typed);
    m_typed.clear();
    if (!d.isValid()) {
        refuse(shown);
        d = date();
    }
    const QDate before = date();
    setDate(d);
    if (d == before) // no change: the typed text still needs its usual form
        show(d.toString(kFormat), 0);
}

void DateInput::cancelTyping()
{
    m_typing = false;
    m_typed.clear();
    show(date().toString(kFormat), 0);
}

void DateInput::keyPressEvent(QKeyEvent *event)
{
    // Shift is not counted as a modifier, so shifted characters still take the typing path.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString text = plainText(event->text());
    // Every printable key without Ctrl, Alt or Meta is consumed here. Date characters are typed,
    // and anything else is refused rather than passed to the base class.
    if (!mods && !text.isEmpty() && text.at(0).isPrint()) {
        const bool dateChars = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return (c.isDigit() && c.unicode() < 128) || isSeparator(c);
        });
        if (dateChars)
            type(text);
        else
            refuse(text);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (!mods) {
            erase(event->key() == Qt::Key_Backspace);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        // During typing the cursor keys move within the line edit, with signals blocked, instead
        // of going to the base class.
        if (m_typing && !mods) {
            const bool mark = event->modifiers() & Qt::ShiftModifier;
            const QSignalBlocker block(lineEdit());
            switch (event->key()) {
            case Qt::Key_Left: lineEdit()->cursorBackward(mark); break;
            case Qt::Key_Right: lineEdit()->cursorForward(mark); break;
            case Qt::Key_Home: lineEdit()->home(mark); break;
            default: lineEdit()->end(mark); break;
            }
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (m_typing) { // back to the date; a second Esc closes the window
            cancelTyping();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    // Any other key, such as Enter, Tab, Up or Down, or a modified key, commits the typed text
    // first and then gets the base class's handling.
    finishTyping();
    QDateEdit::keyPressEvent(event);
}

void DateInput::inputMethodEvent(QInputMethodEvent *event)
{
    const QString text = plainText(event->commitString());
    if (!text.isEmpty()) {
        // Each committed character goes through type() on its own, so one bad character is refused
        // while the others are still typed. Preedit text is not shown, because the event is always
        // accepted here.
        for (QChar c : text) {
            if ((c.isDigit() && c.unicode() < 128) || isSeparator(c))
                type(QString(c));
            else
                refuse(QString(c));
        }
    }
    event->accept();
}

void DateInput::focusOutEvent(QFocusEvent *event)
{
    finishTyping();
    QDateEdit::focusOutEvent(event);
}

void DateInput::wheelEvent(QWheelEvent *event)
{
    finishTyping();
    QDateEdit::wheelEvent(event);
}

void DateInput::mousePressEvent(QMouseEvent *event)
{
    // Committing first means the drop-down or the arrows start from the typed date.
    finishTyping(); // the drop-down or the arrows
    QDateEdit::mousePressEvent(event);
}

} // namespace jxc
