/// @file A project's list file: the entries of its files in [AllHTML] and of
/// those changed since the last upload in [NewHTML].
#pragma once

#include <QString>
#include <QStringList>

namespace korvel {

class IniAccess;
class PathPolicy;

namespace listing {
inline const QString all = QStringLiteral("AllHTML");
inline const QString changed = QStringLiteral("NewHTML");
} // namespace listing

/// The list file of project number: editorDir/P<number>.INI (P0.INI when no
/// project is current).
QString projectListPath(const QString& editorDir, int number);

/// Records entry in [AllHTML] and in [NewHTML] of the list file, both in one
/// replacement of the file. Throws IniNameError, writing nothing, for an entry
/// a key cannot hold, and IniWriteError when the file cannot be written.
void recordProjectEntry(const QString& listPath, const QString& entry);

/// Records entry in [AllHTML] of the list alone, as a file dropped into the
/// project. Throws as IniAccess::writeString does.
void listProjectEntry(IniAccess& list, const QString& entry);

/// Takes entry (compared without regard to case, as keys are) out of both
/// sections: [NewHTML] keeps its order, [AllHTML] is written back in
/// alphabetical order, all in one replacement of the file, so that it holds
/// the whole list before or after. Throws IniWriteError, leaving the file as
/// it was, when it cannot be written. The file itself stays on the disk.
void removeProjectEntry(const QString& listPath, const QString& entry);

/// What the root check makes of a full path for a project.
struct ProjectFileCheck {
    /// The entry of the file in the list file; empty when it is refused.
    QString entry;
    /// Why the file cannot be a project file, as the user reads it: it does
    /// not lie in the root, its entry cannot be a key, or a key of that name
    /// would merge with an entry that differs only in letter case.
    QString refusal;
};

/// What the user is told when path, below the root, can be no project file:
/// a project list cannot hold it for reason (see RootEntry::unlistable).
QString unlistableRefusal(const QString& path, const QString& reason);

/// The root check of path against the project of root and its list.
ProjectFileCheck checkProjectFile(const QString& path, const QString& root, const PathPolicy& paths,
                                  const IniAccess& list);
/// The same against the list file at listPath as it is on disk.
ProjectFileCheck checkProjectFile(const QString& path, const QString& root, const PathPolicy& paths,
                                  const QString& listPath);

/// Entries in alphabetical order without regard to case, as Select From
/// Project shows them.
void sortEntries(QStringList& entries);

/// Where entry goes in entries sorted that way.
qsizetype sortedPosition(const QStringList& entries, const QString& entry);

} // namespace korvel
