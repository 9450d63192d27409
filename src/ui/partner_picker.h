#pragma once

#include "ui/partner_chooser.h"

#include <QPointer>

class QLineEdit;

namespace jxc {

// The partner picker of the pending and query tabs (RzPanel_Ghs2, RzPanel_Kh2): it serves
// one or more partner boxes. Typing in a box opens it filtered by the box text; 查询全部…
// and 查询当前列表中的… put the two words into the box, 确定(F5) or a double click the
// chosen name; each of these hides the picker and asks the window to run that box's query.
class PartnerPicker : public PartnerChooser
{
    Q_OBJECT
public:
    explicit PartnerPicker(const PartnerConfig &config, QWidget *parent = nullptr);

    QPushButton *allButton() const { return m_all; }
    QPushButton *currentButton() const { return m_current; }

    void attachTo(QLineEdit *box);
    void setTarget(QLineEdit *box) { m_target = box; }
    QLineEdit *target() const { return m_target; }

    void accept() override;

signals:
    void queryRequested(QLineEdit *box);

private:
    void putWord(const QString &word);

    QPushButton *m_all;
    QPushButton *m_current;
    QPointer<QLineEdit> m_target;
};

} // namespace jxc
