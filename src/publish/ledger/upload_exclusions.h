/// @file The files found below a project root that are never offered for upload.
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace korvel {

/// Keeps off the list of files changed outside the editor: the editor's backups (".BAK" in
/// any case), hidden files and folders (a name beginning with "."), and what the user's
/// patterns name. Patterns are separated by ";"; "*" stands for any part of one name and
/// "?" for one character, without regard to case. A pattern without a backslash names a
/// file or folder of that name anywhere ("*.psd", "drafts"); one with a backslash names a
/// path from the root ("drafts\*", "pics\raw\", "\notes.txt"). A folder named keeps
/// everything below it off.
class UploadExclusions {
public:
    explicit UploadExclusions(const QString& patterns = {});

    /// The file, by its names from the root down, is never offered. The folders above it
    /// are taken to have been asked about with excludesFolder() on the way down.
    bool excludesFile(const QStringList& names) const;
    /// Nothing below the folder, by its names from the root down, is offered; the folders
    /// above it are taken to have been asked about first.
    bool excludesFolder(const QStringList& names) const;

private:
    /// The last of names, or the path names make, matches a pattern of its kind.
    bool named(const QStringList& names) const;

    /// Patterns for one name anywhere.
    QList<QRegularExpression> names_;
    /// Patterns for a path from the root, its names joined with backslashes.
    QList<QRegularExpression> paths_;
};

} // namespace korvel
