/// @file The editor's command line: options, and the files it names.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvel {

/// A file to open, with the line to show first (1 for the first line, 0 for
/// wherever the file opens).
struct FileToOpen {
    QString path;
    int line = 0;

    bool operator==(const FileToOpen&) const = default;
};

/// What the command line asks for.
struct CommandLine {
    enum class Action {
        Run,       ///< start the editor (or hand the files to the one running)
        Help,      ///< print usage and stop
        Version,   ///< print the version and stop
        CheckSite, ///< check the site below siteRoot, print its problems and stop
        Refuse     ///< print message and stop with status 2
    };
    Action action = Action::Run;
    /// Absolute paths, in the order given.
    QList<FileToOpen> files;
    /// --new-window: start an editor of its own even when one runs.
    bool newWindow = false;
    QString message;
    /// --check-site: the site's root, absolute.
    QString siteRoot = {};
};

/// Reads the arguments after the program's name. Files are paths (relative
/// ones from workingDirectory) or file:// addresses; "name:N" and "+N name"
/// open at line N, unless a file with the whole name exists. The toolkit's
/// own options (-platform, -style, ...) are passed over with their values.
/// "--" ends the options. "--check-site DIR" (or "--check-site=DIR") checks the
/// site whose root is DIR and names no file to open.
CommandLine parseCommandLine(const QStringList& arguments, const QString& workingDirectory,
                             const std::function<bool(const QString&)>& exists);

/// What --help prints.
QString usageText();
/// What --version prints.
QString versionText();

} // namespace korvel
