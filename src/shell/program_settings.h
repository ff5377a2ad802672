/// @file The program-wide settings as KORVEL.INI holds them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

#include "platform/ini_file.h"

namespace korvel {

class PathPolicy;

/// One of the four tags of the user buttons U1 to U4.
struct UserTag {
    QString hint;
    QString openTag;
    QString closeTag;

    bool operator==(const UserTag&) const = default;
};

/// The four user tags as they are before anybody redefines them.
std::array<UserTag, 4> defaultUserTags();

struct WindowPlacement {
    int top = 1;
    int left = 1;
    int height = 200;
    int width = 400;
};

struct EditorOptions {
    QString fontName = QStringLiteral("None");
    int fontSize = 24;
    bool wordWrap = true;
    bool retainOpenFiles = true;
    bool urlDialog = false;
    bool htmToHtml = true;
    bool wordWeb = false;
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

struct BrowserSettings {
    bool runNetscape = false;
    bool runExplorer = false;
    bool runMosaic = false;
    QString netscape = QStringLiteral("None");
    QString explorer = QStringLiteral("None");
    QString mosaic = QStringLiteral("None");

    bool anySwitchOn() const { return runNetscape || runExplorer || runMosaic; }
};

/// Everything the main window reads from the settings file at start.
struct ProgramSettings {
    WindowPlacement placement;
    EditorOptions options;
    std::array<UserTag, 4> userTags = defaultUserTags();
    CurrentProject project;
    BrowserSettings browsers;
    QStringList retainedFiles;
};

namespace ini {
inline const QString program = QStringLiteral("VovAzadadi");
inline const QString userDefined = QStringLiteral("UserDefined");
inline const QString browsers = QStringLiteral("Browsers");
inline const QString version = QStringLiteral("Beta 3c");
QString projectSection(int number);
QString openFilesSection(int number);
} // namespace ini

/// Reads the settings in the order the main window needs them; a missing or
/// unreadable value gives its default.
ProgramSettings readProgramSettings(const IniFile& file, const PathPolicy& paths);

/// Records what the start-up browser detection found.
void writeDetectedBrowsers(IniFile& file, const BrowserSettings& browsers);

/// Writes what the editor owns at shut-down, in its fixed order. Throws
/// IniWriteError at the first write that fails; later keys stay unwritten.
/// A retained file whose path the file cannot hold as a key is left out and
/// the rest are written: the refusals are returned, one per such file.
[[nodiscard]] QList<IniNameError> writeShutdownSettings(IniFile& file,
                                                        const ProgramSettings& settings);

/// A stored directory such as "Project_Root:\pages" without "Project_Root:",
/// or empty for "None".
QString belowRoot(const QString& stored);

} // namespace korvel
