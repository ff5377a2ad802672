/*
 * Decides whether a path can be an entry of a project's list, and takes entries apart.
 * ProjectEntry::from() splits the text into names and lets entryProblem() judge them; folders(),
 * fileName() and localPath() then rely on that check having passed.
 */
#include "projects/project_entry.h"

#include "platform/paths.h"

namespace korvel {

namespace {

/// The names of text, an entry as a list holds it.
QStringList namesOf(QString text) {
    // Empty names are kept: "pages//news.htm" gives "pages", "" and "news.htm", which
    // entryProblem() refuses.
    return text.replace(u'/', u'\\').split(u'\\');
}

/// Why a key of an initialization file could not hold entry, or empty.
QString keyProblem(const QString& entry) {
    if (entry.contains(u'\r') || entry.contains(u'\n') || entry.contains(QChar(0)))
        return QStringLiteral("with a line break");
    if (entry.contains(u'='))
        return QStringLiteral("with \"=\"");
    if (entry.startsWith(u';'))
        return QStringLiteral("beginning with \";\"");
    if (entry.startsWith(u'['))
        return QStringLiteral("beginning with \"[\"");
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    // front() and back() need a text that is not empty; entryProblem() rules that out before it
    // calls here.
    if (blank(entry.front()) || blank(entry.back()))
        return QStringLiteral("beginning or ending with a blank");
    return {};
}

} // namespace

QString entryProblem(const QStringList& names) {
    const QString entry = names.join(u'\\');
    if (entry.isEmpty())
        return QStringLiteral("that is empty");
    if (const QString key = keyProblem(entry); !key.isEmpty())
        return key;
    for (const QString& name : names) {
        if (name.isEmpty())
            return QStringLiteral("that is empty");
        if (name == u"." || name == u"..")
            return u'"' + name + u'"';
        // Names from namesOf() hold no backslash, but a caller may pass a list of its own.
        if (name.contains(u'\\'))
            return QStringLiteral("with a backslash");
    }
    return {};
}

std::optional<ProjectEntry> ProjectEntry::from(const QString& text) {
    if (!entryProblem(namesOf(text)).isEmpty())
        return std::nullopt;
    return ProjectEntry(text);
}

QStringList ProjectEntry::folders() const {
    QStringList names = namesOf(text_);
    // The last name is the file's. There is at least one, as splitting even an empty text gives
    // one name.
    names.removeLast();
    return names;
}

QString ProjectEntry::fileName() const {
    return namesOf(text_).constLast();
}

QString ProjectEntry::localPath(const QString& root) const {
    return nativeBelowRoot(root, text_);
}

} // namespace korvel
