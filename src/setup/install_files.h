/// @file The files the setup program copies into the editor directory.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace korvel {

class PathPolicy;

/// The editor's program.
inline const QString editorProgram = QStringLiteral("korvel");
/// The read-me that joins the editor in the program group.
inline const QString readMeFile = QStringLiteral("README.TXT");

/// The names copied, in the order they are copied: the program, the manual's
/// pages and the read-me.
const QStringList& installedFiles();

/// "Did not find korvel." when the editor's program is not in setupDir, which
/// holds the files to copy; nothing when it is there.
std::optional<QString> missingEditor(const QString& setupDir);

/// dir as the wizard's directory labels show it: absolute, native, ending
/// with one separator.
QString labelDirectory(const QString& dir);

/// Whether two directories are one: the same path under the case policy, or
/// the same directory on the disk.
bool sameDirectory(const QString& a, const QString& b, const PathPolicy& paths);

/// What became of one copy.
enum class CopyOutcome { Copied, SourceMissing, TargetRefused };

/// Copies every byte of source into target, which takes its place whole or
/// not at all; an existing target is replaced. The target keeps the source's
/// permissions, so that a program stays a program.
CopyOutcome fileAppend(const QString& source, const QString& target);

} // namespace korvel
