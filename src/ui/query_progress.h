#pragma once

#include <QFrame>
#include <QTimer>

class QLabel;
class QPushButton;

namespace jxc {

class BackgroundQuery;

// The notice over a grid whose statement runs in the background: when no result has come
// after half a second, "正在查询，请稍候…" with a moving bar and 取消, which stops the statement.
class QueryProgress : public QFrame
{
    Q_OBJECT
public:
    // `busyText` says what the statement is for ("正在查询，请稍候…" unless given).
    QueryProgress(BackgroundQuery *query, QWidget *over, const QString &busyText = QString());

    static constexpr int kDelayMs = 500;
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void appeared(); // the notice is up (tests press 取消 then)

private:
    void appear();
    void place();

    BackgroundQuery *m_query;
    QWidget *m_over;
    QString m_busyText;
    QLabel *m_text;
    QPushButton *m_cancel;
    QTimer m_delay;
};

} // namespace jxc
