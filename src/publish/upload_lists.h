/// @file The Upload Manager's lists: the files to upload, the directory box,
/// and what the visible upload list shows.
#pragma once

#include <QList>
#include <QStringList>

#include "projects/project_entry.h"
#include "publish/ledger/change_listing.h"

namespace korvel {

/// The full upload list holds entries ("pages\news.htm") in order, each with
/// why it is listed. The directory box holds "all files" and one directory
/// item ("root:\pages\", "root:\" for the root itself) per directory of the
/// list, in the order of first occurrence. The visible list shows whole entries
/// under "all files", the bare file names of a directory's entries under its
/// item.
class UploadLists {
public:
    static const QString allFiles;
    /// The directory item of the root; every item begins with it.
    static const QString rootItem;

    /// "root:\" followed by the entry's folders, each followed by a backslash.
    static QString directoryItem(const ProjectEntry& entry);

    UploadLists() = default;

    /// The list as the dialog shows it first: files in order, the directory
    /// box with their items, "all files" chosen.
    void fill(const QList<ListedFile>& files);
    /// The same with entries saved in the editor.
    void fill(const QList<ProjectEntry>& entries);
    /// Shows the box's item, unless it is the one shown already.
    void choose(int item);
    /// Shows the box's item, rebuilding the visible list even when it is shown.
    void show(int item);
    /// Appends entry, added here (again, if it is listed already), and shows
    /// its directory.
    void add(const ProjectEntry& entry);
    /// Takes the visible line row out of both lists; a directory left without
    /// files loses its item. False when row is no line.
    bool remove(int row);
    /// Entry has been stored: its first line leaves the full list, and the
    /// visible list where it shows it. The directory box stays as it is.
    void takeStored(const ProjectEntry& entry);
    /// Directory items without files left leave the box; "all files" is shown
    /// when the item shown goes.
    void dropEmptyItems();
    /// Nothing left to upload: the lists empty, "all files" alone in the box.
    void clear();

    const QList<ProjectEntry>& full() const { return full_; }
    /// The directory box; item 0 is "all files".
    const QStringList& items() const { return items_; }
    /// The folders below the root that a directory item stands for.
    const QStringList& folders(int item) const { return folders_.at(item); }
    const QStringList& visible() const { return visible_; }
    /// The item shown.
    int chosen() const { return shown_; }
    /// Why the file of a visible line is listed.
    UploadReason reasonOf(int row) const;

private:
    /// Appends entry to the full list, and its item to the box unless the box
    /// has it; the item's number.
    qsizetype append(const ProjectEntry& entry, UploadReason reason);
    void removeItem(qsizetype item);

    QList<ProjectEntry> full_;
    QList<UploadReason> reasons_;
    /// The directory item of each entry of full_, made once.
    QStringList fullItems_;
    QStringList items_{allFiles};
    QList<QStringList> folders_{QStringList()};
    QStringList visible_;
    /// The entry of each visible line, and why it is listed.
    QList<ProjectEntry> shownEntries_;
    QList<UploadReason> shownReasons_;
    int shown_ = 0;
};

} // namespace korvel
