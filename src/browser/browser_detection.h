/// @file Finding the installed browsers when none is switched on.
#pragma once

#include <QStringList>

#include "browser/browser_settings.h"

namespace korvel {

/// Where detection looks: the Windows directory with WIN.INI and MOSAIC.INI
/// (empty when there is none) and the program search path.
struct BrowserEnvironment {
    QString windowsDirectory;
    QStringList searchPath;

    /// $WINDIR and $PATH of this process.
    static BrowserEnvironment current();
};

/// WIN.INI's [Netscape] "ini" in the Windows directory, or "None".
QString netscapeIniSetting(const BrowserEnvironment& environment);
/// MOSAIC.INI's [Main] "Global History File" in the Windows directory, or "None".
QString mosaicHistorySetting(const BrowserEnvironment& environment);
/// The folder of a path (up to its last backslash or slash) as a native
/// folder; empty for "None" or a bare name.
QString folderOf(const QString& path);

/// The first Chromium-family program on the search path (chromium, chromium-browser,
/// google-chrome, google-chrome-stable); empty when there is none.
QString chromiumOnSearchPath(const BrowserEnvironment& environment);

/// Looks for Netscape through WIN.INI and Mosaic through MOSAIC.INI; where
/// those find nothing, a Firefox-family program on the search path takes the
/// Netscape place and a Chromium-family one the Mosaic place. The Mosaic
/// switch goes on only when the Netscape switch is off.
void BrowserSectionInitiate(BrowserSettings& browsers, const BrowserEnvironment& environment);

} // namespace korvel
