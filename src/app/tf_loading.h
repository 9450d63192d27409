#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace jxc {

// The loading window: three timer steps, then it closes itself.
class TF_Loading : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Loading(int intervalMs = 1000, QWidget *parent = nullptr);

    int state() const { return m_state; }
    QString message() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void timerTick();

    QLabel *m_lMsg;
    QTimer *m_timer;
    int m_interval;
    int m_state = 0;
};

} // namespace jxc
