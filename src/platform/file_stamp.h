/// @file What tells one version of a file on disk from another without reading it.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

struct stat;

namespace korvel {

class PathPolicy;

/// Identity, size and modification time of a file. Files the program writes are replaced by a
/// new file (a new identity); a file changed in place changes its time, to the nanosecond where
/// the file system keeps them.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;

    bool operator==(const FileStamp&) const = default;
    /// Whether other is of the same file (device and inode), in whatever version.
    bool sameFileAs(const FileStamp& other) const {
        return device == other.device && inode == other.inode;
    }
};

/// The stamp of the file at path (symbolic links followed); nothing when it cannot be read.
std::optional<FileStamp> fileStamp(const QString& path);
/// The stamp of a file whose attributes are st.
FileStamp stampOf(const struct stat& st);
/// Whether a and b name one file: the same file on disk (device and inode) where both lead to
/// one (links, a folder reached through a link), else the same name as paths compare.
bool sameFile(const QString& a, const QString& b, const PathPolicy& paths);

} // namespace korvel
