/*
 * Declares the tip-of-the-day dialog. The tips and which one is marked live in the database; the
 * dialog itself keeps only the id shown and an exit guard.
 */
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace jxc {

// Tip of the day.
class TF_Mryt : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Mryt(QWidget *parent = nullptr);

    // "0" until a tip has been shown during the current showing.
    QString currentId() const { return m_currentId; }
    void reject() override; // Esc and closing act as "退出"

protected:
    void showEvent(QShowEvent *event) override;

private:
    void formActivate();
    void showTip(const QString &id, const QString &text);
    void step(bool forward);
    void btnExitClick();

    QLabel *m_lMsg;
    QCheckBox *m_chkDisp;
    QPushButton *m_btnPrior;
    QPushButton *m_btnNext;
    QPushButton *m_btnExit;
    QString m_currentId = QStringLiteral("0");
    // Set by the first exit, cleared by showEvent.
    bool m_exiting = false;
};

} // namespace jxc
