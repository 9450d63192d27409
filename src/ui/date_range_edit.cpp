/*
 * Builds the labelled from–to date row: two DateInput boxes, a tool button that pops up a
 * DatePresetMenu bound to those boxes, and a start on the current month. The text accessors format
 * the boxes' dates for queries. checkOrder runs the shared range check before a query, showing any
 * refusal and sending focus back to the start box.
 */
#include "ui/date_range_edit.h"

#include "ui/date_input.h"
#include "ui/date_preset_menu.h"
#include "ui/message_service.h"

#include "common/query_filters.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace jxc {

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
}

DateRangeEdit::DateRangeEdit(QWidget *parent, const QString &caption)
    : QWidget(parent)
    , m_caption(new QLabel(caption, this))
    , m_from(new DateInput(this))
    , m_to(new DateInput(this))
    , m_button(new QToolButton(this))
{
    m_from->setObjectName(QStringLiteral("tdate1"));
    m_to->setObjectName(QStringLiteral("tdate2"));
    setUpDateEdit(m_from);
    setUpDateEdit(m_to);
    // The menu writes into both boxes, so it is made only after they exist; its presetChosen is
    // relayed as this widget's own signal.
    m_menu = new DatePresetMenu(m_from, m_to, this);
    m_button->setObjectName(QStringLiteral("btnMenu"));
    m_button->setText(QStringLiteral("▼"));
    m_button->setMenu(m_menu);
    // InstantPopup opens the menu on any click, since the button has no action of its own.
    m_button->setPopupMode(QToolButton::InstantPopup);
    connect(m_menu, &DatePresetMenu::presetChosen, this, &DateRangeEdit::presetChosen);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_caption);
    layout->addWidget(m_from);
    layout->addWidget(new QLabel(QStringLiteral("至"), this));
    layout->addWidget(m_to);
    layout->addWidget(m_button);
    // Replaces the today date that setUpDateEdit put into both boxes.
    setThisMonth();
}

void DateRangeEdit::setUpDateEdit(QDateEdit *edit)
{
    edit->setDisplayFormat(kDateFormat);
    edit->setCalendarPopup(true);
    // A fresh QDateEdit starts at 2000-01-01, which is taken as unset and replaced by today; any
    // other date the box already holds is kept.
    if (!edit->date().isValid() || edit->date() == QDate(2000, 1, 1))
        edit->setDate(QDate::currentDate());
}

void DateRangeEdit::setRange(const QDate &from, const QDate &to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

void DateRangeEdit::setThisMonth()
{
    const DateSpan span = datePresetSpan(DatePreset::ThisMonth, QDate::currentDate());
    setRange(span.from, span.to);
}

QString DateRangeEdit::fromText() const
{
    return m_from->date().toString(kDateFormat);
}

QString DateRangeEdit::toText() const
{
    return m_to->date().toString(kDateFormat);
}

QString DateRangeEdit::toEndText() const
{
    // Makes the end date inclusive for timestamp comparisons: 2025-03-15 becomes 2025-03-15
    // 23:59:59.
    return toText() + QStringLiteral(" 23:59:59");
}

bool DateRangeEdit::checkOrder()
{
    // An empty text from rangeRefusal means the range is accepted; otherwise the text is the
    // message shown.
    const QString refusal = rangeRefusal(fromText(), toText());
    if (refusal.isEmpty())
        return true;
    showMsg(refusal, this);
    m_from->setFocus();
    return false;
}

} // namespace jxc
