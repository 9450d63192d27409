#pragma once

#include "ui/date_presets.h"

#include <QMenu>
#include <functional>

class QDateEdit;

namespace jxc {

// The quick-date menu of a query tab: each entry sets the two date boxes and reports the
// choice, after which the window runs its query.
class DatePresetMenu : public QMenu
{
    Q_OBJECT
public:
    DatePresetMenu(QDateEdit *from, QDateEdit *to, QWidget *parent = nullptr);

    void apply(DatePreset preset); // as if the entry had been chosen
    QAction *action(DatePreset preset) const;
    // The clock the presets count from (tests fix it); default today.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

signals:
    void presetChosen(jxc::DatePreset preset);

private:
    QDateEdit *m_from;
    QDateEdit *m_to;
    std::function<QDate()> m_today;
    QList<QAction *> m_actions;
};

} // namespace jxc
