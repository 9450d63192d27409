/*
 * Shows a delayed busy notice for a BackgroundQuery, floating over a given widget. started() arms
 * a single-shot timer; firstReady() or stopped() stops the timer and hides the notice, so a query
 * that ends within kDelayMs never shows it. When the timer fires, appear() checks that the query
 * is still busy, centres the frame over the widget and focuses 取消. 取消 asks the query to cancel,
 * and the notice stays up until stopped() hides it.
 */
#include "ui/query_progress.h"

#include "ui/background_query.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

QueryProgress::QueryProgress(BackgroundQuery *query, QWidget *over, const QString &busyText)
    : QFrame(over->parentWidget())
    , m_query(query)
    , m_over(over)
    , m_busyText(busyText.isEmpty() ? QStringLiteral("正在查询，请稍候…") : busyText)
{
    setObjectName(QStringLiteral("queryProgress"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *lay = new QVBoxLayout(this);
    m_text = new QLabel(m_busyText, this);
    m_text->setAlignment(Qt::AlignCenter);
    auto *bar = new QProgressBar(this);
    bar->setRange(0, 0); // how long the engine takes is not known beforehand
    bar->setTextVisible(false);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancelQuery"));
    m_cancel->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_cancel);
    row->addStretch();
    lay->addWidget(m_text);
    lay->addWidget(bar);
    lay->addLayout(row);
    // The notice starts hidden and is shown only by appear().
    hide();

    m_delay.setSingleShot(true);
    m_delay.setInterval(kDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &QueryProgress::appear);
    connect(query, &BackgroundQuery::started, this, [this] {
        // The text and the button are reset on each start, because an earlier cancel left them
        // changed.
        m_text->setText(m_busyText);
        m_cancel->setEnabled(true);
        m_delay.start();
    });
    const auto done = [this] {
        m_delay.stop();
        hide();
    };
    connect(query, &BackgroundQuery::firstReady, this, done);
    connect(query, &BackgroundQuery::stopped, this, done);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_text->setText(QStringLiteral("正在取消…"));
        // Disabling the button keeps cancel() from being requested twice while the query stops.
        m_cancel->setEnabled(false);
        m_query->cancel();
    });
}

void QueryProgress::place()
{
    // The width is at least 260. For example, a hint of 200×90 becomes 260×90, placed at the
    // centre of the widget minus (130, 45).
    const QSize s = sizeHint().expandedTo(QSize(260, 0));
    const QRect area = m_over->geometry();
    setGeometry(QRect(area.center() - QPoint(s.width() / 2, s.height() / 2), s));
}

void QueryProgress::appear()
{
    // A query that is no longer busy gets no notice.
    if (!m_query->isBusy())
        return;
    place();
    show();
    raise();
    m_cancel->setFocus();
    emit appeared();
}

} // namespace jxc
