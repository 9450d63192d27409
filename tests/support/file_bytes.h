#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace jxc::test {

// Writes `bytes` as the whole of the file at `path` (a damaged or cut-short copy of a set,
// made by hand); returns the path.
inline QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

} // namespace jxc::test
