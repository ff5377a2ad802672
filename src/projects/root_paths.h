/// @file The project root and what lies below it: the root check that turns
/// a full path into an entry, the root prefix of stored directories, and the
/// test that keeps an entry read from a list file inside the root.
#pragma once

#include <QString>

#include <optional>

#include "projects/project_entry.h"

namespace korvel {

class PathPolicy;

/// The text that stands for the project root at the start of a stored
/// directory: "Project_Root:\" alone is the root, Project_Root:\pics below it.
inline const QString rootPrefix = QStringLiteral("Project_Root:\\");

/// A full path as the root check sees it.
struct RootEntry {
    /// The path below the root in the backslash form, folded by the case policy.
    QString entry;
    /// Why entry can be no entry of a project list ("with \"=\"", see
    /// entryProblem), or empty when it can.
    QString unlistable;

    /// The entry, when it can be one.
    std::optional<ProjectEntry> projectEntry() const;
};

/// The entry of path below root, or nothing when path does not lie in root
/// (an empty root contains nothing; the root itself is no entry).
std::optional<RootEntry> entryBelowRoot(const QString& path, const QString& root,
                                        const PathPolicy& paths);

/// Directory dir as stored for a project whose root is root: rootPrefix, then
/// the rest of dir below root in the backslash form. Nothing when dir does not
/// lie in root; dir equal to root gives rootPrefix alone.
std::optional<QString> prefixedDirectory(const QString& dir, const QString& root,
                                         const PathPolicy& paths);

/// A stored directory as the main window keeps it: "None" gives empty, any
/// other text loses its first 13 characters ("Project_Root:"), which leaves
/// "\pics" or "\".
QString belowRoot(const QString& stored);

/// A root as the Project Manager stores it: one trailing separator removed
/// (the file-system root keeps its own), folded by the case policy, and
/// "None" kept as it is.
QString storedRoot(const QString& field, const PathPolicy& paths);

/// A stored root as the main window holds it: empty for "None", folded by the
/// case policy otherwise.
QString heldRoot(const QString& stored, const PathPolicy& paths);

/// Whether entry, read from a list file, names a file inside the root: whether
/// it can be an entry at all (see ProjectEntry), so that an absolute one or one
/// with a ".." step is none.
bool entryStaysInRoot(const QString& entry);

} // namespace korvel
