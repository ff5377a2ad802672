/// @file A project's list file and the root check that turns paths into entries.
#pragma once

#include <QString>

#include <optional>

namespace korvel {

class PathPolicy;

/// The list file of project number: editorDir/P<number>.INI (P0.INI when no
/// project is current).
QString projectListPath(const QString& editorDir, int number);

/// The entry of path below root: the rest after root and its separator, in
/// the backslash form, folded by the case policy. Nothing when the path does
/// not lie in the root (an empty root contains nothing).
std::optional<QString> entryBelowRoot(const QString& path, const QString& root,
                                      const PathPolicy& paths);

/// Records entry in [AllHTML] and then in [NewHTML] of the list file. Throws
/// IniNameError, writing nothing, for an entry a key cannot hold, and
/// IniWriteError when the file cannot be written.
void recordProjectEntry(const QString& listPath, const QString& entry);

} // namespace korvel
