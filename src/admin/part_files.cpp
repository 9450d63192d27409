/*
 * Creates a backup's part file exclusively (O_EXCL, mode 0600) and holds an flock lock on its
 * descriptor until release() or destruction. Other code tells a live writer's file from a leftover
 * by probing that lock. take() clears orphaned engine files first, then creates the file. If the
 * file already exists, take() either reports it busy (another process holds the lock) or removes
 * it and tries once more. removeLeftoverParts applies the same probe to each folder entry the
 * caller's predicate accepts.
 */
#include "admin/part_files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jxc::admin {

namespace {

// The suffixes the database engine keeps beside a file; each is removed together with its part so
// that no stale one stays beside a recreated file.
const char *const kEngineFiles[] = {"-journal", "-wal", "-shm"};

void removeWithEngineFiles(const QString &path)
{
    QFile::remove(path);
    for (const char *suffix : kEngineFiles)
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

PartFile::~PartFile()
{
    release();
}

void PartFile::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QString PartFile::take(const QString &path, int *err)
{
    release();
    m_path = path;
    const QByteArray name = QFile::encodeName(path);
    // An engine file without its part is what a killed run left: never a new part's journal.
    if (!QFile::exists(path))
        for (const char *suffix : kEngineFiles)
            QFile::remove(path + QLatin1String(suffix));
    // At most two tries: the second comes only after a leftover of the same name was removed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // A new file is ours alone: nobody else can have locked it yet.
            ::flock(fd, LOCK_EX | LOCK_NB);
            ::fchmod(fd, 0600);
            m_fd = fd;
            return {};
        }
        // Any error other than an existing file, or a failure on the second try, ends the loop
        // with errno from open still set for the message below.
        if (errno != EEXIST || attempt > 0)
            break;
        if (partFileHeld(path)) {
            if (err)
                *err = EBUSY;
            return QStringLiteral("另一个程序正在写“%1”").arg(QDir::toNativeSeparators(path));
        }
        // What a killed run left behind.
        removeWithEngineFiles(path);
    }
    const int e = errno;
    if (err)
        *err = e;
    return QString::fromLocal8Bit(::strerror(e));
}

bool partFileHeld(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // flock fails with EWOULDBLOCK only while another descriptor holds the lock; when it succeeds,
    // this probe's own lock goes away with the close.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QStringList removeLeftoverParts(const QString &folder, const std::function<bool(const QString &)> &ours)
{
    QStringList removed;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!ours(name))
            continue;
        const QString path = dir.filePath(name);
        if (partFileHeld(path))
            continue;
        removeWithEngineFiles(path);
        removed << path;
    }
    return removed;
}

bool isStampedBackupPart(const QString &fileName)
{
    static const QRegularExpression stamped(QStringLiteral("\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.(DAT|Dat)\\.part$"));
    return stamped.match(fileName).hasMatch();
}

void ownerOnly(const QString &path)
{
    ::chmod(QFile::encodeName(path).constData(), 0600);
}

} // namespace jxc::admin
