#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace jxc {

// The machine-wide lock "qhinvmtx" that keeps a second copy of the program from running.
// The lock file names its holder's process: the lock of a copy that crashed is stale and
// is taken over.
class SingleInstance
{
public:
    SingleInstance();
    bool acquired() const { return m_acquired; }
    static QString lockPath();

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

} // namespace jxc
