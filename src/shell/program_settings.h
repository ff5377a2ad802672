/// @file The program-wide settings as KORVEL.INI holds them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

#include "browser/browser_settings.h"
#include "editor/editor_settings.h"
#include "editor/search/search_memory.h"
#include "platform/ini_file.h"
#include "projects/project_registry.h"

namespace korvel {

class PathPolicy;

/// The four user tags as they are before anybody redefines them.
std::array<UserTag, 4> defaultUserTags();

struct WindowPlacement {
    int top = 1;
    int left = 1;
    int height = 200;
    int width = 400;
};

/// The current project as the main window keeps it.
struct CurrentProject {
    int number = 0;
    QString name;
    QString root;      ///< native, no trailing separator; empty when not set
    QString htmlDir;   ///< below the root, beginning with a backslash, or empty
    QString imagesDir; ///< the same form
    QString email;
};

/// Everything the main window reads from the settings file at start.
struct ProgramSettings {
    WindowPlacement placement;
    EditorOptions options;
    std::array<UserTag, 4> userTags = defaultUserTags();
    CurrentProject project;
    BrowserSettings browsers;
    QStringList retainedFiles;
    /// The browser program of the live preview, [Korvel] PreviewBrowser; "None" to look for one.
    QString previewBrowser = QStringLiteral("None");
    SearchMemory search;
    /// Window > Tabs: the document area shows its windows as tabs.
    bool tabs = false;
};

namespace ini {
inline const QString userDefined = QStringLiteral("UserDefined");
/// Options of this editor that the settings file had no key for; written
/// after every other key.
inline const QString korvel = QStringLiteral("Korvel");
inline const QString version = QStringLiteral("Beta 3c");
} // namespace ini

/// Reads the settings in the order the main window needs them; a missing or
/// unreadable value gives its default.
ProgramSettings readProgramSettings(const IniAccess& file, const PathPolicy& paths);

/// Writes what the editor owns at shut-down, in its fixed order. Throws
/// IniWriteError at the first write that fails; later keys stay unwritten.
/// A retained file whose path the file cannot hold as a key is left out and
/// the rest are written: the refusals are returned, one per such file.
[[nodiscard]] QList<IniNameError> writeShutdownSettings(IniAccess& file,
                                                        const ProgramSettings& settings);

/// Erases [OpenProject<number>Files] and, when retain is on, writes each path
/// of the retained-file list into it, in list order. A path the file cannot
/// hold as a key is left out: the refusals are returned, one per such path.
[[nodiscard]] QList<IniNameError> writeOpenFiles(IniAccess& file, int number, bool retain,
                                                 const QStringList& retained);

} // namespace korvel
