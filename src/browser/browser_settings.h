/// @file The browser switches and paths as [Browsers] of KORVEL.INI holds them.
#pragma once

#include <QString>

namespace korvel {

class IniFile;

struct BrowserSettings {
    bool runNetscape = false;
    bool runExplorer = false;
    bool runMosaic = false;
    QString netscape = QStringLiteral("None");
    QString explorer = QStringLiteral("None");
    QString mosaic = QStringLiteral("None");

    bool anySwitchOn() const { return runNetscape || runExplorer || runMosaic; }
};

/// Reads [Browsers]; a missing or unreadable value gives its default.
BrowserSettings readBrowserSettings(const IniFile& file);

/// Records what the start-up browser detection found.
void writeDetectedBrowsers(IniFile& file, const BrowserSettings& browsers);

} // namespace korvel
