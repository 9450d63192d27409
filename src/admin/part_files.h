#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace jxc::admin {

// A file in the making (a backup's ".part"): created new for its owner alone (0600) and
// locked (flock) for as long as this object lives, so that a later run can tell a file a
// live process is still writing from one a killed process left behind.
class PartFile
{
public:
    PartFile() = default;
    ~PartFile();
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    // Takes `path`: a leftover no live process holds (with the engine's -journal, -wal and
    // -shm beside it) is removed first; then the file is created empty, 0600, and locked.
    // Returns why it could not: another live process is making the same file, or the
    // folder refuses a new file (errno in `err`).
    QString take(const QString &path, int *err = nullptr);
    const QString &path() const { return m_path; }
    // Lets the file go (its lock too), leaving it where it is.
    void release();

private:
    QString m_path;
    int m_fd = -1;
};

// Whether some live process holds the file locked as PartFile does.
bool partFileHeld(const QString &path);

// Removes the files of `folder` that `ours` names as this program's files in the making
// and no live process holds, with the engine's files beside them. Returns the paths removed.
QStringList removeLeftoverParts(const QString &folder, const std::function<bool(const QString &fileName)> &ours);

// Names of the part files of backups made under a time stamp (set name + "yy_MM_dd_HH_mm_ss"
// + ".DAT.part", the year-end's "系统数据库" + stamp + ".Dat.part").
bool isStampedBackupPart(const QString &fileName);

// Makes `path` readable and writable by its owner alone, whatever the umask made of it.
void ownerOnly(const QString &path);

} // namespace jxc::admin
