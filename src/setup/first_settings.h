/// @file The settings file and the first project's list file that the
/// setup program leaves for the editor.
#pragma once

#include <QString>
#include <QStringList>

namespace korvel {

class PathPolicy;
struct SetupChoices;

/// Creates the settings file at path with the wizard's choices, unless a
/// file of that name exists: the existing one is never touched, even by a
/// wizard that finishes at the same moment. The file appears whole or not at
/// all. False when it existed; throws IniWriteError when it cannot be written.
bool writeFirstSettings(const QString& path, const SetupChoices& choices, const PathPolicy& paths);

/// Creates the list file at path with each entry as a key of [AllHTML], in
/// order, unless a file of that name exists or there is no entry. False when
/// nothing was written; throws IniWriteError as writeFirstSettings does.
bool writeFirstProjectList(const QString& path, const QStringList& entries);

} // namespace korvel
