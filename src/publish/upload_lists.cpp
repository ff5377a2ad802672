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

qsizetype UploadLists::itemOf(const ProjectEntry& entry) {
    const QString item = directoryItem(entry);
    const qsizetype at = items_.indexOf(item, 1);
    if (at >= 0)
        return at;
    items_ << item;
    folders_ << entry.folders();
    return items_.size() - 1;
}

void UploadLists::fill(const QList<ProjectEntry>& entries) {
    full_ = entries;
    items_ = {allFiles};
    folders_ = {QStringList()};
    for (const ProjectEntry& entry : entries)
        itemOf(entry);
    show(0);
}

void UploadLists::choose(int item) {
    if (item != shown_)
        show(item);
}

void UploadLists::show(int item) {
    shown_ = item;
    visible_.clear();
    shownEntries_.clear();
    const QString& chosen = items_.at(item);
    for (const ProjectEntry& entry : full_) {
        if (item == 0) {
            visible_ << entry.text();
        } else if (directoryItem(entry) == chosen) {
            visible_ << entry.fileName();
        } else {
            continue;
        }
        shownEntries_ << entry;
    }
}

void UploadLists::add(const ProjectEntry& entry) {
    full_ << entry;
    show(static_cast<int>(itemOf(entry)));
}

bool UploadLists::remove(int row) {
    if (row < 0 || row >= visible_.size())
        return false;
    const ProjectEntry entry = shownEntries_.takeAt(row);
    visible_.removeAt(row);
    full_.removeAt(full_.indexOf(entry));
    const QString item = directoryItem(entry);
    if (shown_ != 0) {
        if (visible_.isEmpty()) {
            items_.removeAt(shown_);
            folders_.removeAt(shown_);
            show(0);
        }
        return true;
    }
    for (const ProjectEntry& line : shownEntries_)
        if (directoryItem(line) == item)
            return true;
    const qsizetype at = items_.indexOf(item, 1);
    items_.removeAt(at);
    folders_.removeAt(at);
    return true;
}

void UploadLists::takeFirst() {
    if (visible_.isEmpty())
        return;
    visible_.removeFirst();
    shownEntries_.removeFirst();
}

void UploadLists::clear() {
    fill({});
}

} // namespace korvel
