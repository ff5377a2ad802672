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

qsizetype UploadLists::append(const ProjectEntry& entry) {
    const QString item = directoryItem(entry);
    full_ << entry;
    fullItems_ << item;
    const qsizetype at = items_.indexOf(item, 1);
    if (at >= 0)
        return at;
    items_ << item;
    folders_ << entry.folders();
    return items_.size() - 1;
}

void UploadLists::fill(const QList<ProjectEntry>& entries) {
    full_.clear();
    fullItems_.clear();
    items_ = {allFiles};
    folders_ = {QStringList()};
    for (const ProjectEntry& entry : entries)
        append(entry);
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
    if (item == 0) {
        for (const ProjectEntry& entry : full_)
            visible_ << entry.text();
        shownEntries_ = full_;
        return;
    }
    const QString& chosen = items_.at(item);
    for (qsizetype i = 0; i < full_.size(); ++i)
        if (fullItems_.at(i) == chosen) {
            visible_ << full_.at(i).fileName();
            shownEntries_ << full_.at(i);
        }
}

void UploadLists::add(const ProjectEntry& entry) {
    show(static_cast<int>(append(entry)));
}

bool UploadLists::remove(int row) {
    if (row < 0 || row >= visible_.size())
        return false;
    const ProjectEntry entry = shownEntries_.takeAt(row);
    visible_.removeAt(row);
    const qsizetype at = full_.indexOf(entry);
    const QString item = fullItems_.takeAt(at);
    full_.removeAt(at);
    if (shown_ != 0) {
        if (visible_.isEmpty()) {
            items_.removeAt(shown_);
            folders_.removeAt(shown_);
            show(0);
        }
        return true;
    }
    if (fullItems_.contains(item))
        return true;
    const qsizetype box = items_.indexOf(item, 1);
    items_.removeAt(box);
    folders_.removeAt(box);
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
