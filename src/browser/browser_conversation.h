/// @file What the editor says to a browser in a conversation: the service
/// of each browser, the topics, the items requested and the answers.
#pragma once

#include <QString>

#include <optional>

#include "browser/browser_settings.h"

namespace korvel {

/// "Netscape", "Mosaic" or "Iexplore".
QString browserService(Browser b);

/// Open an address in a window of the browser.
inline const QString topicOpenUrl = QStringLiteral("WWW_OpenURL");
/// Bring a window of the browser to the front.
inline const QString topicActivate = QStringLiteral("WWW_Activate");
/// The address and title of the page a window shows.
inline const QString topicWindowInfo = QStringLiteral("WWW_GetWindowInfo");

/// The most recently active window, as items name it.
inline const QString mostRecentWindow = QStringLiteral("0xFFFFFFFF");

/// The WWW_OpenURL item for address: Netscape takes it bare, followed by
/// ",,0xFFFFFFFF,0x0,,,"; Mosaic and Internet Explorer take it in double
/// quotes, followed by ",,0xFFFFFFFF,0x4,,,".
QString openUrlItem(Browser b, const QString& address);
/// The WWW_Activate item that follows an opened address: "0xFFFFFFFF,0x0".
QString activateItem();

/// The address of a WWW_OpenURL item, bare or quoted; the six fields after
/// it are cut off, so commas inside the address stay. Nothing when the item
/// has no such fields.
std::optional<QString> addressOfOpenUrlItem(const QString& item);
/// The window named by the first field of an item ("0xFFFFFFFF,0x0" or
/// "\"0xFFFFFFFF\"" give 0xFFFFFFFF), without quotes.
QString windowOfItem(const QString& item);

/// The answer to WWW_GetWindowInfo: "<address>","[<title>]". The reader
/// takes the address up to the next double quote and the title up to the
/// next "]", so the address has its double quotes as "%22", and the title,
/// which becomes the text of a link, is written as HTML text with "&", "<",
/// ">" and "]" as character references.
QString windowInfoReply(const QString& address, const QString& title);

} // namespace korvel
