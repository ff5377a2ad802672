/*
 * Turns a drop into entries relative to the import directory, one path at a time, and leaves the
 * loop at the first path it cannot take. Entries gathered before that point stay in the result, so
 * a refusal can arrive together with accepted entries. The caller's list is read, not changed.
 */
#include "setup/import_entries.h"

#include "platform/paths.h"
#include "projects/root_paths.h"

namespace korvel {

namespace {

/// An entry of entries that a key would merge with entry though it is
/// spelled differently.
QString caseTwin(const QStringList& entries, const QString& entry) {
    for (const QString& other : entries)
        if (other != entry && other.compare(entry, Qt::CaseInsensitive) == 0)
            return other;
    return {};
}

} // namespace

ImportDrop importDrop(const QStringList& dropped, const QString& importDir,
                      const QStringList& listed, const PathPolicy& paths) {
    ImportDrop drop;
    for (const QString& path : dropped) {
        const std::optional<RootEntry> below = entryBelowRoot(path, importDir, paths);
        if (!below)
            break;
        if (!below->unlistable.isEmpty()) {
            drop.refusal = QStringLiteral("Cannot import %1: a project list cannot hold a name %2.")
                               .arg(path, below->unlistable);
            break;
        }
        // The entries taken so far are searched too: with Index.htm and then index.htm in one
        // drop, the second finds the first as its twin.
        const QString twin = caseTwin(listed + drop.entries, below->entry);
        if (!twin.isEmpty()) {
            drop.refusal = QStringLiteral("Cannot import %1: the list already holds %2, a name "
                                          "that differs only in letter case.")
                               .arg(path, twin);
            break;
        }
        drop.entries << below->entry;
    }
    return drop;
}

} // namespace korvel
