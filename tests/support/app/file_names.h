// Whether the file system under a test takes a name: POSIX file systems take
// 255 bytes of UTF-8 a name, Windows counts the whole path (260 characters).
#pragma once

#include <QFile>
#include <QString>

// Creates and removes an empty file at `path`; false when it cannot be made.
inline bool file_system_takes(const QString& path)
{
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    return QFile::remove(path);
}
