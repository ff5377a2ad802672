/*
 * Sorts an address into the forms of LinkAddress and, for a site address, splits off fragment and
 * query and reads the escapes. resolveSitePath then takes the resulting path and walks it from the
 * page's folder to names below the root. Both work on text alone and never look at a disk or a
 * network.
 */
#include "projects/site_check/link_address.h"

#include <QRegularExpression>
#include <QUrl>

namespace korvel {

namespace {

/// Escapes read as UTF-8 ("%C3%A9" as one character).
QString unescaped(const QString& text) {
    return text.contains(u'%') ? QUrl::fromPercentEncoding(text.toUtf8()) : text;
}

} // namespace

LinkAddress readLinkAddress(const QString& value) {
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:([\\\\/]|$)"));
    LinkAddress address;
    const QString text = value.trimmed();
    if (text.isEmpty())
        return address;
    // Comes before the scheme test, which would take the "C" of "C:\web" for a scheme and leave
    // the form None.
    if (text.startsWith(QStringLiteral("\\\\")) || drive.match(text).hasMatch()) {
        address.form = LinkAddress::Form::Local;
        return address;
    }
    if (text.startsWith(QStringLiteral("//"))) {
        address.form = LinkAddress::Form::External;
        return address;
    }
    if (const QRegularExpressionMatch named = scheme.match(text); named.hasMatch()) {
        const QString name = named.captured(1).toLower();
        if (name == u"http" || name == u"https")
            address.form = LinkAddress::Form::External;
        else if (name == u"file")
            address.form = LinkAddress::Form::Local;
        // Any other scheme keeps the form None.
        return address;
    }
    address.form = LinkAddress::Form::Site;
    QString path = text;
    // The fragment goes first, since a "?" after "#" belongs to it: "a.htm#x?y" has the fragment
    // "x?y" and no query. Cutting before reading escapes keeps "%23" and "%3F" as parts of a name.
    if (const qsizetype hash = path.indexOf(u'#'); hash >= 0) {
        address.fragment = unescaped(path.mid(hash + 1));
        path.truncate(hash);
    }
    if (const qsizetype query = path.indexOf(u'?'); query >= 0)
        path.truncate(query);
    // Browsers read a backslash in a web address as a slash.
    address.path = unescaped(path).replace(u'\\', u'/');
    return address;
}

SitePath resolveSitePath(const QStringList& pageFolder, const QString& path) {
    SitePath resolved;
    if (!path.startsWith(u'/'))
        resolved.names = pageFolder;
    const QStringList steps = path.split(u'/');
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString& step = steps[i];
        const bool last = i + 1 == steps.size();
        if (step == u"..") {
            // Once set, outside stays set, even if later steps lead down again.
            if (resolved.names.isEmpty())
                resolved.outside = true;
            else
                resolved.names.removeLast();
        } else if (!step.isEmpty() && step != u".") {
            // From the folder docs/en, "../img/a.gif" drops "en" and gives docs, img, a.gif.
            resolved.names.append(step);
        }
        if (last)
            resolved.folder = step.isEmpty() || step == u"." || step == u"..";
    }
    return resolved;
}

} // namespace korvel
