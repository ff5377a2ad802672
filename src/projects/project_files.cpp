/*
 * Keeps a project's list file, where the key names are the data and the values stay empty.
 * checkProjectFile() turns a full path into an entry or a refusal, and the recording functions
 * write such an entry. Removal rewrites the sections through IniEdit, so that its changes reach
 * the disk together at commit().
 */
#include "projects/project_files.h"

#include <algorithm>

#include "platform/ini_edit.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "projects/root_paths.h"

namespace korvel {

namespace {

/// Keys of the list file compare this way.
bool sameKey(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool alphabeticallyBefore(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

/// The key of the list file that equals entry apart from letter case, which
/// a key named entry would merge with; empty when there is none.
QString caseTwin(const IniAccess& list, const QString& entry) {
    // Both sections are searched, since an entry is written to either. A key spelt exactly like
    // entry is no twin: recording the same file again is allowed.
    for (const QString& section : {listing::all, listing::changed})
        for (const QString& key : list.readSection(section))
            if (key != entry && sameKey(key, entry))
                return key;
    return {};
}

/// Erases section and writes keys back, in their order.
void rewrite(IniAccess& list, const QString& section, const QStringList& keys) {
    // Erasing first is what sets the order, as the keys are then written anew one after another.
    // Values are not carried over.
    list.eraseSection(section);
    for (const QString& key : keys)
        list.writeString(section, key, QString());
}

} // namespace

QString projectListPath(const QString& editorDir, int number) {
    return editorDir + QStringLiteral("/P") + QString::number(number) + QStringLiteral(".INI");
}

void recordProjectEntry(const QString& listPath, const QString& entry) {
    IniEdit list(listPath);
    list.writeString(listing::all, entry, QString());
    list.writeString(listing::changed, entry, QString());
    list.commit();
}

void listProjectEntry(IniAccess& list, const QString& entry) {
    list.writeString(listing::all, entry, QString());
}

void removeProjectEntry(const QString& listPath, const QString& entry) {
    IniEdit list(listPath);
    const auto isEntry = [&](const QString& key) { return sameKey(key, entry); };
    QStringList changed = list.readSection(listing::changed);
    // Without a match [NewHTML] is not touched, while [AllHTML] below is written back in any case,
    // because it is also sorted.
    if (changed.removeIf(isEntry) > 0)
        rewrite(list, listing::changed, changed);
    QStringList all = list.readSection(listing::all);
    all.removeIf(isEntry);
    sortEntries(all);
    rewrite(list, listing::all, all);
    list.commit();
}

QString unlistableRefusal(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot add %1 to the project: its list cannot hold a name %2.")
        .arg(path, reason);
}

ProjectFileCheck checkProjectFile(const QString& path, const QString& root, const PathPolicy& paths,
                                  const IniAccess& list) {
    const std::optional<RootEntry> below = entryBelowRoot(path, root, paths);
    if (!below)
        return {{}, QStringLiteral("Not in the Project Root Directory!")};
    if (!below->unlistable.isEmpty())
        return {{}, unlistableRefusal(path, below->unlistable)};
    // Under this rule paths may differ in letter case alone, but keys may not: with "News.htm"
    // listed, "news.htm" is refused, as its key would merge with the listed one.
    if (paths.rule() == CaseRule::Keep) {
        const QString twin = caseTwin(list, below->entry);
        if (!twin.isEmpty())
            return {{},
                    QStringLiteral("Cannot add %1 to the project: it already lists %2, a name "
                                   "that differs only in letter case.")
                        .arg(path, twin)};
    }
    return {below->entry, {}};
}

ProjectFileCheck checkProjectFile(const QString& path, const QString& root, const PathPolicy& paths,
                                  const QString& listPath) {
    return checkProjectFile(path, root, paths, IniFile(listPath));
}

void sortEntries(QStringList& entries) {
    // Stable, so that entries equal apart from letter case keep the order they had.
    std::stable_sort(entries.begin(), entries.end(), alphabeticallyBefore);
}

qsizetype sortedPosition(const QStringList& entries, const QString& entry) {
    // The position after any equal entries: "B.htm" goes to 1 in "a.htm", "c.htm". The list must
    // already be in the order of sortEntries(), or the binary search gives a meaningless place.
    return std::upper_bound(entries.begin(), entries.end(), entry, alphabeticallyBefore) -
           entries.begin();
}

} // namespace korvel
