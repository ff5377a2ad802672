/// @file The browser switches, paths and remote-control ports as [Browsers]
/// of KORVEL.INI holds them.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace korvel {

class IniAccess;

/// The three browsers, in the order pages are shown in them.
enum class Browser { Netscape, Mosaic, Explorer };
constexpr std::array<Browser, 3> allBrowsers{Browser::Netscape, Browser::Mosaic, Browser::Explorer};

struct BrowserSettings {
    bool runNetscape = false;
    bool runExplorer = false;
    bool runMosaic = false;
    QString netscape = QStringLiteral("None");
    QString explorer = QStringLiteral("None");
    QString mosaic = QStringLiteral("None");
    /// The port of the browser's remote-control (DevTools) endpoint on
    /// 127.0.0.1; 0 for none.
    quint16 netscapePort = 0;
    quint16 explorerPort = 0;
    quint16 mosaicPort = 0;

    bool anySwitchOn() const { return runNetscape || runExplorer || runMosaic; }

    bool& run(Browser b);
    bool run(Browser b) const;
    QString& path(Browser b);
    const QString& path(Browser b) const;
    quint16& port(Browser b);
    quint16 port(Browser b) const;
};

/// "Netscape", "Mosaic" or "Explorer": the browser's name in captions and keys.
QString browserName(Browser b);

/// A port as the settings file and the preferences dialog write it: empty for none.
QString portText(quint16 port);
/// 1 to 65535 in decimal; anything else is none (0).
quint16 portFromText(const QString& text);

/// Reads [Browsers]; a missing or unreadable value gives its default.
BrowserSettings readBrowserSettings(const IniAccess& file);

/// Records what the start-up browser detection found.
void writeDetectedBrowsers(IniAccess& file, const BrowserSettings& browsers);

/// Records the three switches and ports, and the path of installed when there
/// is one.
void writeBrowserChoice(IniAccess& file, const BrowserSettings& browsers,
                        std::optional<Browser> installed);

} // namespace korvel
