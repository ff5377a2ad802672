/*
 * Turns the arguments into one CommandLine in a single pass and asks exists whether a name is a
 * file. Help, version and refusals return at once and drop what was gathered. Otherwise files
 * collect in order, a +N waits in nextLine for the file after it, and the checks that need the
 * whole list follow the loop.
 */
#include "shell/command_line.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include "shell/program_settings.h"

namespace korvel {

namespace {

// The toolkit's options, which it takes off the command line itself.
const QStringList toolkitOptionsWithValue{
    u"platform"_qs,        u"platformpluginpath"_qs, u"platformtheme"_qs, u"plugin"_qs,
    u"qwindowgeometry"_qs, u"qwindowicon"_qs,        u"qwindowtitle"_qs,  u"session"_qs,
    u"display"_qs,         u"geometry"_qs,           u"style"_qs,         u"stylesheet"_qs};
// These take no value, so the argument after them is still read on its own.
const QStringList toolkitFlags{u"reverse"_qs, u"widgetcount"_qs, u"nograb"_qs, u"dograb"_qs,
                               u"testability"_qs};

/// The option's name without its dashes and any "=value"; empty for no option.
QString toolkitOption(const QString& argument) {
    // One dash or two are the same here: "--style=fusion" and "-style" both give "style".
    QString name = argument.startsWith(u"--") ? argument.mid(2) : argument.mid(1);
    name = name.section(u'=', 0, 0);
    // The debugger option is in neither list, so it never takes the next argument for its value.
    if (toolkitOptionsWithValue.contains(name) || toolkitFlags.contains(name) ||
        name == u"qmljsdebugger")
        return name;
    return {};
}

// Starts from a fresh CommandLine, so a refusal carries no files or options read before it.
CommandLine refusal(const QString& text) {
    CommandLine refused;
    refused.action = CommandLine::Action::Refuse;
    refused.message = QStringLiteral("korvel: ") + text +
                      QStringLiteral("\nTry 'korvel --help' for more information.");
    return refused;
}

/// A number of one or more digits, or -1.
int lineNumber(const QString& digits) {
    // Nine digits at most keep the largest number, 999999999, within an int.
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}$"));
    return number.match(digits).hasMatch() ? digits.toInt() : -1;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments, const QString& workingDirectory,
                             const std::function<bool(const QString&)>& exists) {
    static const QRegularExpression address(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    static const QRegularExpression atLine(QStringLiteral("^(.+):([0-9]{1,9})$"));
    const QDir here(workingDirectory);
    CommandLine line;
    // Cleared by "--"; from then on "-x" and "+5" are file names too.
    bool options = true;
    bool checkSite = false;
    int nextLine = 0;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (options && argument == u"--") {
            options = false;
            continue;
        }
        // A lone "-" is too short for an option and is read as a file name.
        if (options && argument.size() > 1 && argument.startsWith(u'-')) {
            // Arguments are judged in order: --help before an unknown option prints the help,
            // after it the refusal has already returned.
            if (argument == u"--help" || argument == u"-h")
                return {CommandLine::Action::Help, {}, false, {}};
            if (argument == u"--version")
                return {CommandLine::Action::Version, {}, false, {}};
            if (argument == u"--new-window") {
                line.newWindow = true;
                continue;
            }
            if (argument == u"--check-site" || argument.startsWith(u"--check-site=")) {
                const bool joined = argument.contains(u'=');
                // Without "=" the folder is the next argument, and ++i steps onto it so that the
                // loop does not read it as a file. A second --check-site is refused like a missing
                // folder.
                if (checkSite || (!joined && ++i >= arguments.size()))
                    return refusal(QStringLiteral("--check-site takes one folder"));
                const QString root = joined ? argument.section(u'=', 1) : arguments[i];
                if (root.isEmpty())
                    return refusal(QStringLiteral("--check-site takes one folder"));
                checkSite = true;
                line.siteRoot = QDir::cleanPath(here.absoluteFilePath(root));
                continue;
            }
            const QString toolkit = toolkitOption(argument);
            if (toolkit.isEmpty())
                return refusal(QStringLiteral("unknown option '%1'").arg(argument));
            // "-style fusion" uses up two arguments, "-style=fusion" one; ++i runs only for the
            // first form.
            if (toolkitOptionsWithValue.contains(toolkit) && !argument.contains(u'=') &&
                ++i >= arguments.size())
                return refusal(QStringLiteral("option '%1' needs a value").arg(argument));
            continue;
        }
        if (options && argument.startsWith(u'+')) {
            const int number = lineNumber(argument.mid(1));
            if (number >= 0 && !exists(here.absoluteFilePath(argument))) {
                nextLine = qMax(number, 1);
                continue;
            }
        }
        FileToOpen file;
        // A waiting +N goes to this file alone.
        file.line = nextLine;
        nextLine = 0;
        if (address.match(argument).hasMatch()) {
            const QUrl url(argument);
            const QString host = url.host();
            if (!url.isLocalFile() || !(host.isEmpty() || host == u"localhost"))
                return refusal(QStringLiteral("'%1' is not a file on this computer").arg(argument));
            file.path = QDir::cleanPath(url.path(QUrl::FullyDecoded));
        } else {
            file.path = QDir::cleanPath(here.absoluteFilePath(argument));
            const QRegularExpressionMatch split = atLine.match(argument);
            if (split.hasMatch() && !exists(file.path)) {
                file.path = QDir::cleanPath(here.absoluteFilePath(split.captured(1)));
                file.line = qMax(split.captured(2).toInt(), 1);
            }
        }
        line.files.append(file);
    }
    // Still set only when no file followed, as in "page.htm +5".
    if (nextLine > 0)
        return refusal(QStringLiteral("'+%1' names no file to open at that line").arg(nextLine));
    if (checkSite) {
        if (!line.files.isEmpty())
            return refusal(QStringLiteral("--check-site opens no file"));
        line.action = CommandLine::Action::CheckSite;
    }
    return line;
}

QString usageText() {
    return QStringLiteral(
        "Usage: korvel [OPTION]... [FILE[:LINE]]...\n"
        "Edit HTML pages: the main window opens with each FILE as a document.\n"
        "\n"
        "A FILE is a path, relative to the current folder or absolute, or a file://\n"
        "address. FILE:LINE, or +LINE before FILE, shows that line first (a file whose\n"
        "whole name is FILE:LINE opens as that file). When an editor already runs on\n"
        "the same settings, the files open in its main window instead.\n"
        "\n"
        "  --new-window      start another editor even when one already runs\n"
        "  --check-site DIR  check the site whose root is DIR and exit: each problem\n"
        "                    as a line FILE:LINE:COLUMN: TEXT (FILE below DIR), and\n"
        "                    external links, listed, never fetched; the project list\n"
        "                    of the project whose root DIR is counts too. Exit status\n"
        "                    0: no problem, 1: problems, 2: DIR is no folder\n"
        "  -h, --help        print this help and exit\n"
        "      --version     print the version and exit\n"
        "  --                every argument after this is a file\n"
        "\n"
        "Settings are kept in KORVEL.INI in the editor directory: $KORVEL_HOME when it\n"
        "is set; else the program's own folder when it holds KORVEL.INI or is yours to\n"
        "write and not a system folder; else $XDG_CONFIG_HOME/korvel (~/.config/korvel).\n");
}

QString versionText() {
    return QStringLiteral("Korvel %1 %2\n").arg(QStringLiteral(KORVEL_VERSION), ini::version);
}

} // namespace korvel
