/*
 * Keeps the stored versions in a hash table between load() and save(), with the text file as their
 * lasting form. A file whose first two lines are not exactly the expected header and destination
 * contributes no records, and the next save() replaces it. Changes made by record() reach the disk
 * only through save().
 */
#include "publish/ledger/upload_ledger.h"

#include <QFile>

#include <algorithm>

#include "platform/file_replacement.h"

namespace korvel {

namespace {

const QByteArray header = "Korvel upload ledger 1";
const QByteArray destinationKey = "Destination=";
constexpr qsizetype kHashHex = 64;

/// The folder part of a destination without the separators a user may add or leave off.
QString trimmedFolder(QString folder) {
    // Only trailing separators go, so "/site/" and "/site" are one destination while "site" is
    // another.
    while (!folder.isEmpty() && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

/// One record line; false when line is none.
bool parseRecord(const QByteArray& line, QString& entry, FileDigest& digest) {
    // The hash fills positions 0 to 63 and a space stands at 64, so the size starts at 65. With
    // size 1200 the next space is at 69 and the time starts at 70. The entry comes last and runs
    // to the end of the line, so it may contain spaces.
    const qsizetype sizeEnd = line.indexOf(' ', kHashHex + 1);
    const qsizetype timeEnd = sizeEnd < 0 ? -1 : line.indexOf(' ', sizeEnd + 1);
    if (line.size() <= kHashHex || line.at(kHashHex) != ' ' || timeEnd < 0 ||
        timeEnd + 1 >= line.size())
        return false;
    bool sizeRead = false;
    bool timeRead = false;
    digest.sha256 = QByteArray::fromHex(line.left(kHashHex));
    digest.size = line.mid(kHashHex + 1, sizeEnd - kHashHex - 1).toLongLong(&sizeRead);
    digest.modifiedNs = line.mid(sizeEnd + 1, timeEnd - sizeEnd - 1).toLongLong(&timeRead);
    entry = QString::fromUtf8(line.mid(timeEnd + 1));
    // fromHex() skips characters that are not hex digits, so a damaged hash shows up as fewer than
    // 32 bytes.
    return sizeRead && timeRead && digest.sha256.size() == kHashHex / 2;
}

} // namespace

QString UploadLedger::pathFor(const QString& editorDir, int number) {
    return editorDir + QStringLiteral("/P%1.LEDGER").arg(number);
}

QString UploadLedger::destinationOf(const QString& loginName, const QString& ftpAddress,
                                    const QString& ftpDirectory) {
    return loginName + u'@' + ftpAddress.trimmed() + u'/' + trimmedFolder(ftpDirectory.trimmed());
}

UploadLedger::UploadLedger(QString path, QString destination)
    : path_(std::move(path))
    , destination_(std::move(destination)) {}

bool UploadLedger::load() {
    records_.clear();
    changed_ = false;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Still true, because a ledger exists: the caller can tell a project that never kept one from
    // one whose records do not count here.
    if (lines.size() < 2 || lines.at(0) != header ||
        lines.at(1) != destinationKey + destination_.toUtf8())
        return true;
    records_.reserve(lines.size());
    QString entry;
    FileDigest digest;
    // Lines that do not parse are skipped singly, among them the empty piece after the final line
    // break.
    for (qsizetype i = 2; i < lines.size(); ++i)
        if (parseRecord(lines.at(i), entry, digest))
            records_.insert(entry, digest);
    return true;
}

const FileDigest* UploadLedger::find(const QString& entry) const {
    const auto found = records_.constFind(entry);
    return found == records_.cend() ? nullptr : &found.value();
}

void UploadLedger::record(const QString& entry, const FileDigest& digest) {
    records_.insert(entry, digest);
    changed_ = true;
}

bool UploadLedger::save() {
    QStringList entries = records_.keys();
    // The hash table has no fixed order; sorting makes equal records give an equal file.
    std::sort(entries.begin(), entries.end());
    QByteArray text = header + '\n' + destinationKey + destination_.toUtf8() + '\n';
    text.reserve(text.size() + entries.size() * 128);
    for (const QString& entry : entries) {
        const FileDigest& digest = records_.value(entry);
        text += digest.sha256.toHex() + ' ' + QByteArray::number(digest.size) + ' ' +
                QByteArray::number(digest.modifiedNs) + ' ' + entry.toUtf8() + '\n';
    }
    FileReplacement replacement(path_, FileReplacement::NewFile::Private);
    if (!replacement.open()) {
        error_ = replacement.errorString();
        return false;
    }
    if (replacement.device().write(text) != text.size()) {
        error_ = replacement.device().errorString();
        return false;
    }
    // Until the commit succeeds, changed_ stays as it was, so a failed save still shows as
    // pending.
    if (!replacement.commit()) {
        error_ = replacement.errorString();
        return false;
    }
    changed_ = false;
    error_.clear();
    return true;
}

} // namespace korvel
