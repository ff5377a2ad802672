/*
 * Three groups of parallel lists hold the state: the full list with each entry's reason and
 * directory item, the box items with their folders, and the visible lines with their entries and
 * reasons. Lists of one group share an index, so a change to one has to be made to its partners as
 * well. Filling and adding grow the first two groups, show() rebuilds the third from them, and the
 * removing methods cut lines out of the groups in place.
 */
#include "publish/upload_lists.h"

namespace korvel {

const QString UploadLists::allFiles = QStringLiteral("all files");
const QString UploadLists::rootItem = QStringLiteral("root:\\");

QString UploadLists::directoryItem(const ProjectEntry& entry) {
    QString item = rootItem;
    for (const QString& folder : entry.folders())
        item += folder + u'\\';
    return item;
}

qsizetype UploadLists::append(const ProjectEntry& entry, UploadReason reason) {
    const QString item = directoryItem(entry);
    full_ << entry;
    reasons_ << reason;
    fullItems_ << item;
    // The search starts at 1 to pass over "all files".
    const qsizetype at = items_.indexOf(item, 1);
    if (at >= 0)
        return at;
    items_ << item;
    folders_ << entry.folders();
    return items_.size() - 1;
}

void UploadLists::fill(const QList<ListedFile>& files) {
    full_.clear();
    reasons_.clear();
    fullItems_.clear();
    items_ = {allFiles};
    // The empty folder list is the partner of "all files"; without it every directory item would
    // be one off from its folders.
    folders_ = {QStringList()};
    for (const ListedFile& file : files)
        append(file.entry, file.reason);
    show(0);
}

void UploadLists::fill(const QList<ProjectEntry>& entries) {
    QList<ListedFile> files;
    for (const ProjectEntry& entry : entries)
        files << ListedFile{entry, UploadReason::SavedHere};
    fill(files);
}

void UploadLists::choose(int item) {
    if (item != shown_)
        show(item);
}

void UploadLists::show(int item) {
    shown_ = item;
    visible_.clear();
    shownEntries_.clear();
    shownReasons_.clear();
    if (item == 0) {
        for (const ProjectEntry& entry : full_)
            visible_ << entry.text();
        shownEntries_ = full_;
        shownReasons_ = reasons_;
        return;
    }
    const QString& chosen = items_.at(item);
    for (qsizetype i = 0; i < full_.size(); ++i)
        if (fullItems_.at(i) == chosen) {
            visible_ << full_.at(i).fileName();
            shownEntries_ << full_.at(i);
            shownReasons_ << reasons_.at(i);
        }
}

void UploadLists::add(const ProjectEntry& entry) {
    show(static_cast<int>(append(entry, UploadReason::AddedHere)));
}

bool UploadLists::remove(int row) {
    if (row < 0 || row >= visible_.size())
        return false;
    const ProjectEntry entry = shownEntries_.takeAt(row);
    shownReasons_.removeAt(row);
    visible_.removeAt(row);
    const qsizetype at = full_.indexOf(entry);
    const QString item = fullItems_.takeAt(at);
    full_.removeAt(at);
    reasons_.removeAt(at);
    if (shown_ != 0) {
        // Under a directory item the visible lines are all the files of that directory, so none
        // left means that the item goes too.
        if (visible_.isEmpty()) {
            removeItem(shown_);
            show(0);
        }
        return true;
    }
    // The removed file's own item has already left fullItems_, so a match here belongs to another
    // file of the same directory.
    if (!fullItems_.contains(item))
        removeItem(items_.indexOf(item, 1));
    return true;
}

void UploadLists::removeItem(qsizetype item) {
    items_.removeAt(item);
    folders_.removeAt(item);
}

void UploadLists::takeStored(const ProjectEntry& entry) {
    const qsizetype at = full_.indexOf(entry);
    if (at < 0)
        return;
    full_.removeAt(at);
    reasons_.removeAt(at);
    fullItems_.removeAt(at);
    const qsizetype row = shownEntries_.indexOf(entry);
    if (row >= 0) {
        visible_.removeAt(row);
        shownEntries_.removeAt(row);
        shownReasons_.removeAt(row);
    }
}

void UploadLists::dropEmptyItems() {
    // Going down, a removal moves only items already looked at. With item 3 shown, the loss of
    // item 1 makes it item 2.
    for (qsizetype item = items_.size() - 1; item > 0; --item) {
        if (fullItems_.contains(items_.at(item)))
            continue;
        removeItem(item);
        if (shown_ == item)
            shown_ = 0;
        else if (shown_ > item)
            --shown_;
    }
    show(shown_);
}

UploadReason UploadLists::reasonOf(int row) const {
    return shownReasons_.at(row);
}

void UploadLists::clear() {
    // The type is spelled out because a bare {} would fit both overloads of fill().
    fill(QList<ListedFile>());
}

} // namespace korvel
