/// @file A file of a project as its list names it: the path below the project root in the
/// backslash form ("pages\news.htm"), and the one rule on what such a path may be.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace korvel {

/// Why a path below the project root, given as its names from the root down, cannot be an entry
/// of the project's list, worded to follow "a name" ("with a backslash"); empty when it can. The
/// list file must hold the entry as a key, as it is: no line break or "=", no ";" or "[" first,
/// no blank at either end. The backslash form must hold each name whole: none is empty or a
/// step ("." or ".."), and none holds a backslash. Any other name is kept as it is, such as one
/// beginning with ":" or one of three dots.
QString entryProblem(const QStringList& names);

/// An entry that names a file below the project root: one that entryProblem passes. There is
/// no other way to make one than from(), so that a path built from an entry stays in the root.
class ProjectEntry {
public:
    /// The entry text stands for, as a project list holds it ("pages\news.htm"; a slash parts
    /// names as a backslash does); nothing when it can be no entry.
    static std::optional<ProjectEntry> from(const QString& text);

    /// As the list holds it.
    const QString& text() const { return text_; }
    /// The names of the folders from the root down to the file's; none for a file in the root.
    QStringList folders() const;
    QString fileName() const;
    /// The file on disk below root.
    QString localPath(const QString& root) const;

    bool operator==(const ProjectEntry&) const = default;

private:
    explicit ProjectEntry(QString text) : text_(std::move(text)) {}

    QString text_;
};

} // namespace korvel
