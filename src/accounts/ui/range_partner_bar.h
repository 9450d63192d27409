#pragma once

#include "ui/partner_config.h"

#include <QWidget>

class QLineEdit;

namespace jxc {

class DateRangeEdit;
class PartnerPicker;

// The search line of the money windows: the date range with its quick dates, the partner
// box with its picker button and 查询(F2). Typing in the box shows the picker filtered by
// the text; the picker's 确定(F5) or a double click takes the partner and searches. The
// picker is a separate panel the window places under the line (picker()).
class RangePartnerBar : public QWidget
{
    Q_OBJECT
public:
    // noun: "客户" / "供货商"; filterFields: what the typed text looks in.
    RangePartnerBar(PartnerConfig config, const QStringList &filterFields, QWidget *parent);

    DateRangeEdit *range() const { return m_range; }
    QLineEdit *partnerBox() const { return m_box; }
    PartnerPicker *picker() const { return m_picker; }

    QString from() const;
    QString to() const;
    // The partner chosen in the picker while the box shows it; empty when none.
    QString chosenCode() const;
    // The partner the search covers: empty (all) for an empty box; text typed without a
    // choice names no partner.
    QString searchCode() const;
    QString partnerName() const { return m_name; }

    // As the window opens: picker hidden, this month, no partner, partner list reloaded.
    void reset();
    // F5 and Esc act on the picker while it is shown, F2 searches; true when handled.
    bool handleKey(int key);

signals:
    void searchRequested();

private:
    void choose(const QString &code, const QString &name);

    DateRangeEdit *m_range;
    QLineEdit *m_box;
    PartnerPicker *m_picker;
    QString m_code;
    QString m_name;
};

} // namespace jxc
