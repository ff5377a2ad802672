/*
 * Keeps the entries to upload, the directory box and the visible lines in step. Changes by fill,
 * add and remove go to full_ and items_ together, and show rebuilds visible_ from those two.
 * takeFirst touches the visible lines alone, so after a stopped upload full_ still holds its files
 * for another try.
 */
#include "publish/upload_lists.h"

namespace korvel {

const QString UploadLists::allFiles = QStringLiteral("all files");
const QString UploadLists::rootItem = QStringLiteral("root:\\");

// Without a backslash lastIndexOf gives -1 and the directory part is empty: "news.htm" yields the
// root item, and "pages\news.htm" yields "root:\pages\".
QString UploadLists::directoryItem(const QString& entry) {
    return rootItem + entry.left(entry.lastIndexOf(u'\\') + 1);
}

QString UploadLists::fileName(const QString& entry) {
    return entry.mid(entry.lastIndexOf(u'\\') + 1);
}

void UploadLists::fill(const QStringList& entries) {
    full_.clear();
    items_ = {allFiles};
    for (const QString& entry : entries) {
        full_ << entry;
        const QString item = directoryItem(entry);
        if (!items_.contains(item))
            items_ << item;
    }
    show(0);
}

void UploadLists::choose(int item) {
    if (item != shown_)
        show(item);
}

void UploadLists::show(int item) {
    shown_ = item;
    visible_.clear();
    if (item == 0) {
        visible_ = full_;
        return;
    }
    const QString& chosen = items_.at(item);
    for (const QString& entry : full_)
        if (directoryItem(entry) == chosen)
            visible_ << fileName(entry);
}

void UploadLists::add(const QString& entry) {
    full_ << entry;
    const QString item = directoryItem(entry);
    qsizetype at = items_.indexOf(item, 1);
    if (at < 0) {
        items_ << item;
        at = items_.size() - 1;
    }
    show(static_cast<int>(at));
}

QString UploadLists::entryOf(int row) const {
    if (shown_ == 0)
        return visible_.at(row);
    // Swaps the "root:\" of the item for nothing and puts the name back: "root:\pages\" and
    // "news.htm" give "pages\news.htm".
    return items_.at(shown_).mid(rootItem.size()) + visible_.at(row);
}

bool UploadLists::remove(int row) {
    if (row < 0 || row >= visible_.size())
        return false;
    const QString entry = entryOf(row);
    full_.removeAt(full_.indexOf(entry));
    visible_.removeAt(row);
    const QString item = directoryItem(entry);
    if (shown_ != 0) {
        if (visible_.isEmpty()) {
            // The item goes before show(0), as its index would otherwise stand for the next
            // directory.
            items_.removeAt(shown_);
            show(0);
        }
        return true;
    }
    // Under "all files" the visible lines are whole entries, so they tell whether the directory
    // still has a file.
    for (const QString& line : visible_)
        if (directoryItem(line) == item)
            return true;
    items_.removeOne(item);
    return true;
}

void UploadLists::takeFirst() {
    if (!visible_.isEmpty())
        visible_.removeFirst();
}

void UploadLists::clear() {
    fill({});
}

} // namespace korvel
