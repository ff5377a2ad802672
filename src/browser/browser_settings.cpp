/*
 * Translates between the "Browsers" section of an ini file and a BrowserSettings object. The run,
 * path and port accessors pick the member that belongs to a browser, while the key helpers build
 * the matching entry names, so reading and saving can loop over browsers. Ports pass through
 * portText and portFromText in both directions, which keeps 0 and an empty entry equivalent.
 */
#include "browser/browser_settings.h"

#include "platform/ini_file.h"

namespace korvel {

namespace {

const QString section = QStringLiteral("Browsers");

// Browser::Mosaic gives "RunMosaic"; its port entry is "MosaicPort".
QString runKey(Browser b) {
    return QStringLiteral("Run") + browserName(b);
}

QString portKey(Browser b) {
    return browserName(b) + QStringLiteral("Port");
}

} // namespace

bool& BrowserSettings::run(Browser b) {
    // A value that is neither Netscape nor Mosaic falls through to the Explorer member, here and
    // in path and port.
    return b == Browser::Netscape ? runNetscape : b == Browser::Mosaic ? runMosaic : runExplorer;
}

bool BrowserSettings::run(Browser b) const {
    // Casting const away is sound because the other overload only selects a member and writes
    // nothing.
    return const_cast<BrowserSettings&>(*this).run(b);
}

QString& BrowserSettings::path(Browser b) {
    return b == Browser::Netscape ? netscape : b == Browser::Mosaic ? mosaic : explorer;
}

const QString& BrowserSettings::path(Browser b) const {
    return const_cast<BrowserSettings&>(*this).path(b);
}

quint16& BrowserSettings::port(Browser b) {
    return b == Browser::Netscape ? netscapePort : b == Browser::Mosaic ? mosaicPort : explorerPort;
}

quint16 BrowserSettings::port(Browser b) const {
    return const_cast<BrowserSettings&>(*this).port(b);
}

QString browserName(Browser b) {
    switch (b) {
    case Browser::Netscape:
        return QStringLiteral("Netscape");
    case Browser::Mosaic:
        return QStringLiteral("Mosaic");
    case Browser::Explorer:
        return QStringLiteral("Explorer");
    }
    return {};
}

QString portText(quint16 port) {
    return port == 0 ? QString() : QString::number(port);
}

quint16 portFromText(const QString& text) {
    bool ok = false;
    // Parsed as int so that the range check sees the real number: "70000" is refused, where a bare
    // cast to quint16 would wrap it to 4464.
    const int port = text.trimmed().toInt(&ok, 10);
    return ok && port >= 1 && port <= 65535 ? static_cast<quint16>(port) : 0;
}

BrowserSettings readBrowserSettings(const IniAccess& file) {
    BrowserSettings b;
    for (Browser browser : allBrowsers) {
        // The fresh object's own member is passed as the fallback, so the defaults live only in
        // the struct.
        b.run(browser) = file.readBool(section, runKey(browser), b.run(browser));
        b.path(browser) = file.readString(section, browserName(browser), b.path(browser));
        b.port(browser) = portFromText(file.readString(section, portKey(browser), QString()));
    }
    return b;
}

void writeDetectedBrowsers(IniAccess& file, const BrowserSettings& browsers) {
    // Explorer's switch and path and the three ports are not written here.
    file.writeBool(section, QStringLiteral("RunNetscape"), browsers.runNetscape);
    file.writeBool(section, QStringLiteral("RunMosaic"), browsers.runMosaic);
    file.writeString(section, QStringLiteral("Netscape"), browsers.netscape);
    file.writeString(section, QStringLiteral("Mosaic"), browsers.mosaic);
}

void writeBrowserChoice(IniAccess& file, const BrowserSettings& browsers,
                        std::optional<Browser> installed) {
    for (Browser b : {Browser::Netscape, Browser::Explorer, Browser::Mosaic})
        file.writeBool(section, runKey(b), browsers.run(b));
    // Without an installed browser no path entry is written at all.
    if (installed)
        file.writeString(section, browserName(*installed), browsers.path(*installed));
    // Port 0 is written as empty text, which portFromText turns back into 0.
    for (Browser b : {Browser::Netscape, Browser::Explorer, Browser::Mosaic})
        file.writeString(section, portKey(b), portText(browsers.port(b)));
}

} // namespace korvel
