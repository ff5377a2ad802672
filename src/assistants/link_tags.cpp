/*
 * Builds and takes apart the text of links with plain string scans; nothing here checks that an
 * address is valid.
 */
#include "assistants/link_tags.h"

#include <QFileInfo>

#include "platform/ini_file.h"

namespace korvel {

QString linkOpenTag(const LinkFields& fields) {
    QString tag = QStringLiteral("<A HREF=\"") + fields.url + u'"';
    if (!fields.description.isEmpty())
        tag += QStringLiteral(" onMouseOver=\"window.status='") + fields.description +
               QStringLiteral("!'; return true\"");
    if (fields.targetOn)
        tag += QStringLiteral(" target=\"") + fields.target + u'"';
    return tag + u'>';
}

// A tag runs to the next closing bracket, so an unclosed one drops the rest of the selection.
QString anchorName(const QString& selection) {
    QString name;
    bool inTag = false;
    for (const QChar c : selection) {
        if (inTag)
            inTag = c != u'>';
        else if (c == u'<')
            inTag = true;
        else
            name += c == u' ' ? QChar(u'_') : c;
    }
    return name;
}

WindowInfo parseWindowInfo(const QString& reply) {
    if (reply.size() < 2)
        return {};
    // Starts at 1, taking the first character as the opening quote without checking it.
    const qsizetype close = reply.indexOf(u'"', 1);
    // A length of -1 takes everything to the end, so a reply without a closing quote still gives
    // an address.
    WindowInfo info{reply.mid(1, close < 0 ? -1 : close - 1), {}};
    if (close < 0)
        return info;
    const qsizetype open = reply.indexOf(u'[', close);
    if (open < 0)
        return info;
    const qsizetype end = reply.indexOf(u']', open + 1);
    info.linkText = reply.mid(open + 1, end < 0 ? -1 : end - open - 1);
    return info;
}

bool isInternetShortcut(const QString& path) {
    return QFileInfo(path).fileName().endsWith(QLatin1String(".url"), Qt::CaseInsensitive);
}

QString shortcutURL(const QString& path) {
    // The empty default is what a missing key returns.
    return IniFile(path).readString(QStringLiteral("InternetShortcut"), QStringLiteral("URL"),
                                    QString());
}

} // namespace korvel
