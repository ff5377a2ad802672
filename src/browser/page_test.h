/// @file Showing a page or an address in the switched-on browsers.
#pragma once

#include <QString>

#include <functional>

#include "browser/browser_settings.h"

namespace korvel {

class DdeClientConv;

/// The address a browser is given for a file name or an address: every
/// backslash becomes a slash; unless it begins exactly with "http://", the
/// result gets "file:///" in front, with the leading slash of an absolute
/// path dropped ("/home/ann/a.htm" gives "file:///home/ann/a.htm").
QString testAddress(const QString& fileName);

/// Starts a browser's program with the address as its one argument.
using BrowserStarter = std::function<void(const QString& program, const QString& address)>;

/// Shows fileName in each switched-on browser in the order Netscape, Mosaic,
/// Internet Explorer: over a WWW_OpenURL conversation when one opens (for
/// Netscape followed by WWW_Activate), else by starting its program. A
/// browser without a recorded program is then left out; nothing is reported.
void showInBrowsers(const QString& fileName, const BrowserSettings& browsers,
                    DdeClientConv& conversation, const BrowserStarter& start);

} // namespace korvel
