#include "projects/root_paths.h"

#include <QDir>

#include "platform/paths.h"

namespace korvel {

namespace {

const QString none = QStringLiteral("None");

/// The rest of path after root and its separator, as path spells it; empty
/// for the root itself; nothing when path does not lie in root.
std::optional<QString> restBelowRoot(const QString& path, const QString& root,
                                     const PathPolicy& paths) {
    if (root.isEmpty() || path.isEmpty())
        return std::nullopt;
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    QString base = QDir::cleanPath(QDir::fromNativeSeparators(root));
    if (paths.same(clean, base))
        return QString();
    if (!base.endsWith(u'/'))
        base += u'/';
    if (!paths.fold(clean).startsWith(paths.fold(base)))
        return std::nullopt;
    return clean.mid(base.size());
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
    if (blank(entry.front()) || blank(entry.back()))
        return QStringLiteral("beginning or ending with a blank");
    return {};
}

} // namespace

std::optional<RootEntry> entryBelowRoot(const QString& path, const QString& root,
                                        const PathPolicy& paths) {
    const std::optional<QString> rest = restBelowRoot(path, root, paths);
    if (!rest || rest->isEmpty())
        return std::nullopt;
    RootEntry below{backslashForm(paths.fold(*rest)), keyProblem(*rest)};
    // Where the backslash is no separator it may be part of a name, which the
    // backslash form would read as two names.
    if (below.unlistable.isEmpty() && QDir::separator() == u'/' && rest->contains(u'\\'))
        below.unlistable = QStringLiteral("with a backslash");
    return below;
}

std::optional<QString> prefixedDirectory(const QString& dir, const QString& root,
                                         const PathPolicy& paths) {
    const std::optional<QString> rest = restBelowRoot(dir, root, paths);
    if (!rest)
        return std::nullopt;
    return rootPrefix + backslashForm(*rest);
}

QString belowRoot(const QString& stored) {
    if (stored == none)
        return {};
    return stored.mid(rootPrefix.size() - 1);
}

QString storedRoot(const QString& field, const PathPolicy& paths) {
    if (field == none)
        return field;
    QString root = field;
    if (root.size() > 1 && (root.endsWith(u'/') || root.endsWith(QDir::separator())))
        root.chop(1);
    return paths.fold(root);
}

QString heldRoot(const QString& stored, const PathPolicy& paths) {
    return stored == none ? QString() : paths.fold(stored);
}

bool entryStaysInRoot(const QString& entry) {
    if (entry.isEmpty() || entry.startsWith(u'\\') || entry.startsWith(u'/'))
        return false;
    QString native = entry;
    native.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(native))
        return false;
    const QStringList steps = native.split(u'/');
    return !steps.contains(QStringLiteral(".."));
}

} // namespace korvel
