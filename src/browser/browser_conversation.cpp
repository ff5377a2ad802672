/*
 * Writes and parses the comma-separated items exchanged with a browser. Building and parsing
 * mirror each other: the tail added after an address has six commas, and the parser cuts six
 * fields off the end to get the address back.
 */
#include "browser/browser_conversation.h"

namespace korvel {

namespace {

const QString openUrlTail = QStringLiteral(",,0xFFFFFFFF,0x%1,,,");

QString linkText(QString title) {
    // The ampersand goes first, or those of the later references would be escaped again: "<" would
    // end as "&amp;lt;".
    title.replace(u'&', QStringLiteral("&amp;"));
    title.replace(u'<', QStringLiteral("&lt;"));
    title.replace(u'>', QStringLiteral("&gt;"));
    title.replace(u']', QStringLiteral("&#93;"));
    return title;
}

QString unquoted(const QString& text) {
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return text.mid(1, text.size() - 2);
    return text;
}

} // namespace

QString browserService(Browser b) {
    switch (b) {
    case Browser::Netscape:
        return QStringLiteral("Netscape");
    case Browser::Mosaic:
        return QStringLiteral("Mosaic");
    case Browser::Explorer:
        return QStringLiteral("Iexplore");
    }
    return {};
}

QString openUrlItem(Browser b, const QString& address) {
    // arg() is applied to the tail alone, so a "%20" in the address is not taken for a
    // placeholder.
    if (b == Browser::Netscape)
        return address + openUrlTail.arg(0);
    return u'"' + address + u'"' + openUrlTail.arg(4);
}

QString activateItem() {
    return mostRecentWindow + QStringLiteral(",0x0");
}

std::optional<QString> addressOfOpenUrlItem(const QString& item) {
    qsizetype cut = item.size();
    for (int field = 0; field < 6; ++field) {
        // Steps back one comma per round. At position 0 the search must stop, because lastIndexOf
        // reads a start of -1 as the last character and would begin again from the end.
        cut = cut > 0 ? item.lastIndexOf(u',', cut - 1) : -1;
        if (cut < 0)
            return std::nullopt;
    }
    return unquoted(item.left(cut));
}

QString windowOfItem(const QString& item) {
    // Blanks go before the quotes are tested, as a blank outside them would hide them.
    return unquoted(item.section(u',', 0, 0).trimmed());
}

QString windowInfoReply(const QString& address, const QString& title) {
    QString quotable = address;
    quotable.replace(u'"', QStringLiteral("%22"));
    return u'"' + quotable + QStringLiteral("\",\"[") + linkText(title) + QStringLiteral("]\"");
}

} // namespace korvel
