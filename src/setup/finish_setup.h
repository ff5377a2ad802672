/// @file Finish: what the wizard leaves on the disk and in the program group.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace korvel {

class DdeClientConv;
class PathPolicy;
struct SetupChoices;

/// The three commands that make the program group with the editor and its
/// read-me, each ended by a line break.
QString groupCommands(const SetupChoices& choices);

/// Tells the user something Finish passes over, and lets it go on.
using SetupWarning = std::function<void(const QString& text)>;

/// Finish, in order: copies the editor's files when the editor is not
/// installed and the editor directory is not the setup directory (a missing
/// one is warned about and skipped),
/// writes the settings file unless it exists, the first project's list file
/// when the user has pages and it does not exist, and, when the user agreed,
/// sends the group commands to "Progman". The error that stopped it, with the
/// later steps left undone; nothing when it finished.
std::optional<QString> finishSetup(const SetupChoices& choices, const PathPolicy& paths,
                                   DdeClientConv& progman, const SetupWarning& warn);

} // namespace korvel
