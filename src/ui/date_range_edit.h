#pragma once

#include "ui/date_presets.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QToolButton;

namespace jxc {

class DatePresetMenu;

// "查询时间：" [from] "至" [to] with the quick-date button (btnMenu). Dates show and
// read as "yyyy-MM-dd"; the end of a range for queries is the end date + " 23:59:59".
class DateRangeEdit : public QWidget
{
    Q_OBJECT
public:
    explicit DateRangeEdit(QWidget *parent = nullptr, const QString &caption = QStringLiteral("查询时间："));

    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    DatePresetMenu *presetMenu() const { return m_menu; }
    QLabel *captionLabel() const { return m_caption; }

    void setRange(const QDate &from, const QDate &to);
    void setThisMonth(); // first day of this month to today, as the query tabs open
    QString fromText() const;
    QString toText() const;
    QString toEndText() const; // toText() + " 23:59:59"
    // A query of a range whose start lies after its end is refused: shows
    // "开始日期不能晚于结束日期！" and answers false.
    bool checkOrder();

    // A date box as the windows want it: "yyyy-MM-dd", calendar drop-down, today. New boxes
    // are DateInput, which is set up so already.
    static void setUpDateEdit(QDateEdit *edit);

signals:
    void presetChosen(jxc::DatePreset preset);

private:
    QLabel *m_caption;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QToolButton *m_button;
    DatePresetMenu *m_menu;
};

} // namespace jxc
