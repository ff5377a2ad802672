/*
 * Builds file stamps from stat attributes and uses them to tell whether two paths lead to one
 * file.
 */
#include "platform/file_stamp.h"

#include <QFile>

#include <sys/stat.h>

#include "platform/paths.h"

namespace korvel {

std::optional<FileStamp> fileStamp(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

FileStamp stampOf(const struct stat& st) {
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    return FileStamp{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size),
                     std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool sameFile(const QString& a, const QString& b, const PathPolicy& paths) {
    // A name that leads to no file can only be compared as a name.
    const std::optional<FileStamp> first = fileStamp(a);
    // Without a stamp for a, b is not looked up, since the names decide anyway.
    const std::optional<FileStamp> second = first ? fileStamp(b) : std::nullopt;
    return first && second ? first->sameFileAs(*second) : paths.same(a, b);
}

} // namespace korvel
