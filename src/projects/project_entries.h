/// @file The entries of a project's list file, for walks over every file of the project.
#pragma once

#include <QStringList>

#include <optional>

#include "platform/file_stamp.h"

namespace korvel {

/// The key names of [AllHTML] of a project list file that name files inside the root (see
/// entryStaysInRoot), in file order: a walk over the project's files never reaches a file
/// outside it. Each call reads the file afresh, but while it is unchanged on disk (see
/// FileStamp) the answer comes from the last reading, so that a walk over ten thousand entries
/// does not read the list ten thousand times.
class ProjectEntries {
public:
    QStringList read(const QString& listPath);

private:
    QString path_;
    std::optional<FileStamp> stamp_;
    QStringList entries_;
};

} // namespace korvel
