/// @file The size, time and SHA-256 of a file's bytes, as the upload ledger records them.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace korvel {

/// One version of a file: its size and modification time, which tell most changes at a
/// glance, and the SHA-256 of its bytes, which tells the rest.
struct FileDigest {
    std::int64_t size = 0;
    /// Nanoseconds since the epoch, as the file system keeps them.
    std::int64_t modifiedNs = 0;
    /// 32 bytes.
    QByteArray sha256;

    bool operator==(const FileDigest&) const = default;
    /// Size and time are those of other: the same version unless the file was changed and
    /// its time set back.
    bool sameStamp(const FileDigest& other) const {
        return size == other.size && modifiedNs == other.modifiedNs;
    }
};

/// The digest of the regular file at path (links followed), read whole; nothing when it
/// cannot be read, or is no regular file.
std::optional<FileDigest> digestOf(const QString& path);

} // namespace korvel
