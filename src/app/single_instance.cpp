#include "app/single_instance.h"

#include <QDir>

namespace jxc {

QString SingleInstance::lockPath()
{
    return QDir::tempPath() + QStringLiteral("/qhinvmtx.lock");
}

SingleInstance::SingleInstance()
    : m_lock(std::make_unique<QLockFile>(lockPath()))
{
    // Only a dead holder makes the lock stale, however old it is.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}

} // namespace jxc
