/// @file The files last opened or saved, newest first, as File > Recent Files offers them.
#pragma once

#include <QString>
#include <QStringList>

namespace korvel {

class IniAccess;
class PathPolicy;

namespace recent {
/// How many files the list holds.
inline constexpr int capacity = 10;
/// The key of the number-th newest file (from 1) in [Korvel]: "Recent1" to "Recent10". The
/// paths are values, so that a path holding "=" or opening with ";" is kept as it is.
QString key(int number);
} // namespace recent

/// Makes path the newest file of recent. An entry naming the same file (see sameFile: two
/// names of one file on disk are one file) goes, and so does the oldest beyond the capacity.
void addRecentFile(QStringList& recent, const QString& path, const PathPolicy& paths);

/// Recent1 to Recent10 of [Korvel], newest first; empty values and second names of a file
/// listed before are left out.
QStringList readRecentFiles(const IniAccess& file, const PathPolicy& paths);

/// Writes Recent1 to Recent10 of [Korvel], newest first, the keys without a file empty. A path
/// that the file could not give back as written (one holding a line break, or longer than a
/// value is read) is left out; one ending in blanks is written in quotes, which reading removes.
void writeRecentFiles(IniAccess& file, const QStringList& recent);

} // namespace korvel
