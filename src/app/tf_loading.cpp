/*
 * Shows a frameless, always-on-top splash dialog with a banner and a status line, and steps the
 * status text on a timer. showEvent centres the dialog on the primary screen, starts the timer and
 * sets state 1. Each tick then moves the state from 1 to 2 to 3; at 3 it stops the timer and
 * accepts. With the default 1000 ms, the dialog closes about three seconds after it is shown.
 */
#include "app/tf_loading.h"

#include "app/pictures.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace jxc {

TF_Loading::TF_Loading(int intervalMs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_interval(intervalMs)
{
    setObjectName(QStringLiteral("TF_Loading"));
    setWindowTitle(QStringLiteral("禾衡通用进销存"));
    setModal(true);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgLoading"));
    picture->setPixmap(bannerPixmap(QSize(440, 200), QStringLiteral("禾衡通用进销存"),
                                    QStringLiteral("采购 · 销售 · 库存 · 往来帐款")));
    m_lMsg = new QLabel(this);
    m_lMsg->setObjectName(QStringLiteral("lMsg"));
    m_lMsg->setContentsMargins(12, 6, 12, 8);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(picture);
    layout->addWidget(m_lMsg);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer, &QTimer::timeout, this, &TF_Loading::timerTick);
}

QString TF_Loading::message() const
{
    return m_lMsg->text();
}

void TF_Loading::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The size is fixed before centring so rect() has its final size. The move puts the window's
    // centre on the centre of the screen's available area.
    adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Dates are written as yyyy-MM-dd by every code path (date_format.h); nothing of the
    // user's regional settings is changed.
    m_timer->start(m_interval);
    // The timer is already running, so the first tick comes one interval after this first message.
    m_lMsg->setText(QStringLiteral("正在装载系统......"));
    // State 1 means the first message is up; state() reads 0 until the first show.
    m_state = 1;
}

// One step per tick, tested from the last state down.
void TF_Loading::timerTick()
{
    if (m_state == 3) {
        m_timer->stop();
        accept();
    } else if (m_state == 2) {
        m_lMsg->setText(QStringLiteral("系统即将启动......"));
        m_state = 3;
    } else if (m_state == 1) {
        // Each message change comes with the next state, so the third tick accepts and the
        // dialog's exec returns.
        m_lMsg->setText(QStringLiteral("正在设置环境参数......"));
        m_state = 2;
    }
}

void TF_Loading::keyPressEvent(QKeyEvent *event)
{
    // It closes itself; Esc does not.
    if (event->key() == Qt::Key_Escape)
        return;
    // Every key other than Esc keeps the dialog's usual handling.
    QDialog::keyPressEvent(event);
}

} // namespace jxc
