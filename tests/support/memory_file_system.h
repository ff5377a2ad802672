/// @file A folder on another file system than the temporary folder, kept in memory.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace korvel::test {

/// "/dev/shm" when it lies on a file system of its own, else empty.
inline QString memoryFileSystem() {
    const QString folder = QStringLiteral("/dev/shm");
    struct stat memory {};
    struct stat temporary {};
    if (::stat(QFile::encodeName(folder).constData(), &memory) != 0 ||
        ::stat(QFile::encodeName(QDir::tempPath()).constData(), &temporary) != 0 ||
        memory.st_dev == temporary.st_dev)
        return {};
    return folder;
}

} // namespace korvel::test
