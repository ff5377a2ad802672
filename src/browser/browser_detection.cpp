#include "browser/browser_detection.h"

#include <QDir>
#include <QFileInfo>

#include "platform/ini_file.h"

namespace korvel {

namespace {

const QString none = QStringLiteral("None");

// A file of dir whose name matches name without regard to case.
QString fileIn(const QString& dir, const QString& name) {
    // QDir would read an empty name as the working directory and search there.
    if (dir.isEmpty())
        return {};
    const QDir d(dir);
    for (const QString& entry : d.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return d.filePath(entry);
    return {};
}

// The program that stands in folder of value (up to its last separator).
QString programBeside(const QString& value, const QString& program) {
    if (value == none)
        return {};
    // folderOf keeps the trailing separator, so the program name can be appended directly.
    const QString path = folderOf(value) + program;
    return QFileInfo(path).isFile() ? path : QString();
}

QString readWindowsIni(const BrowserEnvironment& env, const QString& file, const QString& section,
                       const QString& key) {
    const QString path = fileIn(env.windowsDirectory, file);
    if (path.isEmpty())
        return none;
    return IniFile(path).readString(section, key, none);
}

QString onSearchPath(const BrowserEnvironment& env, const QStringList& names) {
    // The names form the outer loop, so their order outranks that of the directories: "firefox" in
    // the last directory wins over "firefox-esr" in the first.
    for (const QString& name : names)
        for (const QString& dir : env.searchPath) {
            const QFileInfo candidate(QDir(dir).filePath(name));
            if (!dir.isEmpty() && candidate.isFile() && candidate.isExecutable())
                return candidate.absoluteFilePath();
        }
    return {};
}

} // namespace

BrowserEnvironment BrowserEnvironment::current() {
    // Without WINDIR the directory is empty, and both INI settings then read as "None".
    return {qEnvironmentVariable("WINDIR"),
            qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts)};
}

QString netscapeIniSetting(const BrowserEnvironment& environment) {
    return readWindowsIni(environment, QStringLiteral("WIN.INI"), QStringLiteral("Netscape"),
                          QStringLiteral("ini"));
}

QString mosaicHistorySetting(const BrowserEnvironment& environment) {
    return readWindowsIni(environment, QStringLiteral("MOSAIC.INI"), QStringLiteral("Main"),
                          QStringLiteral("Global History File"));
}

QString folderOf(const QString& path) {
    if (path == none)
        return {};
    // The later of the two separators counts, so mixed paths work: "C:\NETSCAPE\netscape.ini"
    // gives "C:/NETSCAPE/". With neither present, cut is -1 and left(0) gives an empty folder.
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    QString folder = path.left(cut + 1);
    folder.replace(u'\\', u'/');
    return folder;
}

QString chromiumOnSearchPath(const BrowserEnvironment& environment) {
    return onSearchPath(environment,
                        {QStringLiteral("chromium"), QStringLiteral("chromium-browser"),
                         QStringLiteral("google-chrome"), QStringLiteral("google-chrome-stable")});
}

void BrowserSectionInitiate(BrowserSettings& browsers, const BrowserEnvironment& environment) {
    QString netscape =
        programBeside(netscapeIniSetting(environment), QStringLiteral("netscape.exe"));
    QString mosaic = programBeside(mosaicHistorySetting(environment), QStringLiteral("MOSAIC.EXE"));
    if (netscape.isEmpty() && mosaic.isEmpty()) {
        netscape =
            onSearchPath(environment, {QStringLiteral("firefox"), QStringLiteral("firefox-esr")});
        mosaic = chromiumOnSearchPath(environment);
    }
    if (!netscape.isEmpty()) {
        browsers.netscape = netscape;
        browsers.runNetscape = true;
    }
    if (!mosaic.isEmpty()) {
        browsers.mosaic = mosaic;
        if (!browsers.runNetscape)
            browsers.runMosaic = true;
    }
}

} // namespace korvel
