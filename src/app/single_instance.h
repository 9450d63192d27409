#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace jxc {

// The lock "qhinvmtx" that keeps a user from running a second copy of the program. It lies
// in the user's runtime folder, so several users of one machine each run their own copy.
// The lock file names its holder's process: the lock of a copy that crashed is stale and
// is taken over. The copy that holds the lock listens on a local socket; a later start
// asks it to bring its window to the front (showRequested) and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    SingleInstance();
    ~SingleInstance() override;

    bool acquired() const { return m_acquired; }
    // $XDG_RUNTIME_DIR, else the user's own folder jxc-<uid> in the temporary folder.
    static QString runtimeFolder();
    static QString lockPath();
    static QString serverName();

    // The holder of the lock: take the requests of later starts.
    bool listen();
    // A later start: ask the running copy to come forward; false when none answered.
    static bool askRunningCopyToShow(int timeoutMs = 2000);

signals:
    void showRequested();

private:
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_acquired = false;
};

} // namespace jxc
