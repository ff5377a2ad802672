/// @file Opening a file to read that surely is a regular file, without waiting on anything else.
#pragma once

#include <QFile>
#include <QString>

#include <optional>

#include "platform/file_stamp.h"

namespace korvel {

/// What openRegularFile found: the stamp of the file it opened, or why it opened none.
struct OpenedFile {
    std::optional<FileStamp> stamp; ///< nothing when no file was opened
    QString failure;                ///< the system's reason, when none was

    explicit operator bool() const { return stamp.has_value(); }
};

/// Opens the file at path (links followed) in file to read, unbuffered, when it is a regular
/// file. A named pipe, a device, a socket or a folder is refused at once: the file is opened
/// without waiting for a writer, and its type is read from what was opened, so that one swapped
/// in after a look at the name cannot hold the program either.
OpenedFile openRegularFile(QFile& file, const QString& path);

} // namespace korvel
