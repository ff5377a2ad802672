#include "platform/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a file of this mode is not read as a page; empty for a regular file.
QString refusal(mode_t mode) {
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return systemReason(EISDIR);
    if (S_ISFIFO(mode))
        return QStringLiteral("Is a named pipe, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("Is a device, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("Is a socket, not a regular file");
    return QStringLiteral("Not a regular file");
}

} // namespace

OpenedFile openRegularFile(QFile& file, const QString& path) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer, for ever if none comes.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {std::nullopt, systemReason(errno)};
    struct stat st {};
    QString failure;
    if (::fstat(fd, &st) != 0)
        failure = systemReason(errno);
    else
        failure = refusal(st.st_mode);
    // The flag may stay: reading a regular file never waits anyway.
    if (failure.isEmpty() &&
        !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        failure = file.errorString();
    if (!failure.isEmpty()) {
        ::close(fd);
        return {std::nullopt, failure};
    }
    return {stampOf(st), {}};
}

} // namespace korvel
