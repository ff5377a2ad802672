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

} // namespace

std::optional<RootEntry> entryBelowRoot(const QString& path, const QString& root,
                                        const PathPolicy& paths) {
    const std::optional<QString> rest = restBelowRoot(path, root, paths);
    if (!rest || rest->isEmpty())
        return std::nullopt;
    // Where the backslash is no separator it may be part of a name, which the
    // backslash form would read as two names: the rule refuses it.
    return RootEntry{backslashForm(paths.fold(*rest)), entryProblem(rest->split(u'/'))};
}

std::optional<ProjectEntry> RootEntry::projectEntry() const {
    if (!unlistable.isEmpty())
        return std::nullopt;
    return ProjectEntry::from(entry);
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
    return ProjectEntry::from(entry).has_value();
}

} // namespace korvel
