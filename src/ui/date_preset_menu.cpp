/*
 * Builds one menu entry per preset, in allDatePresets order. Choosing an entry, or calling apply,
 * computes the span from the replaceable today clock, writes it into both date boxes and then
 * emits presetChosen.
 */
#include "ui/date_preset_menu.h"

#include <QDateEdit>

namespace jxc {

DatePresetMenu::DatePresetMenu(QDateEdit *from, QDateEdit *to, QWidget *parent)
    : QMenu(parent)
    , m_from(from)
    , m_to(to)
    , m_today([] { return QDate::currentDate(); })
{
    setObjectName(QStringLiteral("PopupMenu_Date"));
    for (DatePreset p : allDatePresets()) {
        QAction *a = addAction(datePresetCaption(p));
        connect(a, &QAction::triggered, this, [this, p] { apply(p); });
        m_actions << a;
    }
}

// Finds the action by the preset's position in allDatePresets, the same list the entries were
// added from; value() gives null for a preset not in that list.
QAction *DatePresetMenu::action(DatePreset preset) const
{
    return m_actions.value(allDatePresets().indexOf(preset));
}

void DatePresetMenu::apply(DatePreset preset)
{
    const DateSpan span = datePresetSpan(preset, m_today());
    m_from->setDate(span.from);
    m_to->setDate(span.to);
    emit presetChosen(preset);
}

} // namespace jxc
