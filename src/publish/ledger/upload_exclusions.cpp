/*
 * Turns the user's patterns into regular expressions once, in the constructor, and tests name
 * lists against them. Patterns for a single name and patterns for a path are kept apart, because
 * the first see only the last name and the second the whole joined path.
 */
#include "publish/ledger/upload_exclusions.h"

namespace korvel {

namespace {

/// A pattern as an expression over whole names: "*" and "?" never cross a backslash.
QRegularExpression expressionOf(const QString& pattern) {
    // For example, "*.psd" becomes [^\\]*\.psd, anchored at both ends, so it matches "a.psd" but
    // not "a.psd.txt".
    QString expression;
    for (const QChar c : pattern) {
        if (c == u'*')
            expression += QStringLiteral("[^\\\\]*");
        else if (c == u'?')
            expression += QStringLiteral("[^\\\\]");
        else
            expression += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption);
}

bool hidden(const QString& name) {
    return name.startsWith(u'.');
}

} // namespace

UploadExclusions::UploadExclusions(const QString& patterns) {
    for (QString pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed().replace(u'/', u'\\');
        // Decided before the separators are stripped, since they alone may make it a path:
        // "drafts/" ends up as "drafts" among the paths and matches only at the root, while plain
        // "drafts" matches at any depth.
        const bool isPath = pattern.contains(u'\\');
        while (pattern.startsWith(u'\\'))
            pattern.remove(0, 1);
        while (pattern.endsWith(u'\\'))
            pattern.chop(1);
        if (pattern.isEmpty())
            continue;
        (isPath ? paths_ : names_) << expressionOf(pattern);
    }
}

bool UploadExclusions::excludesFile(const QStringList& names) const {
    if (names.isEmpty())
        return false;
    const QString& name = names.constLast();
    return hidden(name) || name.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive) ||
           named(names);
}

bool UploadExclusions::excludesFolder(const QStringList& names) const {
    return !names.isEmpty() && (hidden(names.constLast()) || named(names));
}

bool UploadExclusions::named(const QStringList& names) const {
    for (const QRegularExpression& pattern : names_)
        if (pattern.match(names.constLast()).hasMatch())
            return true;
    if (paths_.isEmpty())
        return false;
    // "drafts\*" matches "drafts\old" but neither "drafts" nor "drafts\old\a.htm". The last is
    // kept off only because the walk does not enter "drafts\old".
    const QString path = names.join(u'\\');
    for (const QRegularExpression& pattern : paths_)
        if (pattern.match(path).hasMatch())
            return true;
    return false;
}

} // namespace korvel
