#include "browser/browser_settings.h"

#include "platform/ini_file.h"

namespace korvel {

namespace {

const QString section = QStringLiteral("Browsers");

} // namespace

BrowserSettings readBrowserSettings(const IniFile& file) {
    const BrowserSettings defaults;
    BrowserSettings b;
    b.runNetscape = file.readBool(section, QStringLiteral("RunNetscape"), defaults.runNetscape);
    b.runExplorer = file.readBool(section, QStringLiteral("RunExplorer"), defaults.runExplorer);
    b.runMosaic = file.readBool(section, QStringLiteral("RunMosaic"), defaults.runMosaic);
    b.netscape = file.readString(section, QStringLiteral("Netscape"), defaults.netscape);
    b.explorer = file.readString(section, QStringLiteral("Explorer"), defaults.explorer);
    b.mosaic = file.readString(section, QStringLiteral("Mosaic"), defaults.mosaic);
    return b;
}

void writeDetectedBrowsers(IniFile& file, const BrowserSettings& browsers) {
    file.writeBool(section, QStringLiteral("RunNetscape"), browsers.runNetscape);
    file.writeBool(section, QStringLiteral("RunMosaic"), browsers.runMosaic);
    file.writeString(section, QStringLiteral("Netscape"), browsers.netscape);
    file.writeString(section, QStringLiteral("Mosaic"), browsers.mosaic);
}

} // namespace korvel
