/// @file The upload ledger: for every file of a project stored on its server, the version
/// that was stored, kept in a file of its own beside the project's list file.
#pragma once

#include <QHash>
#include <QString>

#include "publish/ledger/file_digest.h"

namespace korvel {

/// What was last stored on one server (its destination: login, address and folder), entry
/// by entry ("pages\news.htm"). The file, editorDir/P<N>.LEDGER, is a text file of our own:
/// the line "Korvel upload ledger 1", a line "Destination=" with the destination, then one
/// line per file, "<SHA-256 in hex> <size> <modification time in ns> <entry>". It is
/// written whole through a file replacement, so that it is never half-written. Records
/// kept for another destination do not count: a project moved to another server has
/// nothing there yet.
class UploadLedger {
public:
    /// The ledger of project number: editorDir/P<number>.LEDGER.
    static QString pathFor(const QString& editorDir, int number);
    /// The destination of a project's uploads as the ledger tells them apart.
    static QString destinationOf(const QString& loginName, const QString& ftpAddress,
                                 const QString& ftpDirectory);

    UploadLedger(QString path, QString destination);

    /// Reads the file. False when there is none: the project has never kept one.
    bool load();
    /// The version stored of entry; nullptr when none is known.
    const FileDigest* find(const QString& entry) const;
    void record(const QString& entry, const FileDigest& digest);
    /// Records have changed since the last load() or save().
    bool changed() const { return changed_; }
    qsizetype size() const { return records_.size(); }

    /// Writes the file in one replacement. False, with errorString() set, when it cannot be
    /// written; the records stay as they are, to be saved again.
    bool save();
    const QString& errorString() const { return error_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    QString destination_;
    QHash<QString, FileDigest> records_;
    bool changed_ = false;
    QString error_;
};

} // namespace korvel
