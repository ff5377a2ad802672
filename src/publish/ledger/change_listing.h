/// @file What the Upload Manager offers: the files saved in the editor since the last
/// upload, and every other file below the root that the server does not have as it is.
#pragma once

#include <QList>
#include <QStringList>

#include "platform/paths.h"
#include "projects/project_entry.h"

namespace korvel {

class UploadExclusions;
class UploadLedger;

/// Why a file is offered for upload.
enum class UploadReason {
    /// Saved (or added) in the editor since the last upload: [NewHTML].
    SavedHere,
    /// Stored before, and different on disk now.
    ChangedOnDisk,
    /// Never stored.
    New,
    /// Added in the Upload Manager.
    AddedHere,
};

/// "saved here", "changed on disk", "new", "added here".
QString reasonText(UploadReason reason);

struct ListedFile {
    ProjectEntry entry;
    UploadReason reason;
};

struct ChangeListing {
    /// The saved entries first, in their order; then the other files, folder by folder
    /// from the root down, each folder's files by name.
    QList<ListedFile> files;
    /// Files below the root, changed or new, whose names a project list cannot hold (see
    /// entryProblem), in the backslash form: they are not offered.
    QStringList unlistable;
    /// Files changed or new that the exclusions keep off.
    int excluded = 0;
};

/// Lists saved as they are, then walks the root for every other regular file (links to
/// files followed, links to folders not) that the exclusions do not keep off and that the
/// ledger does not hold as it is: a file whose size and time are those recorded is taken
/// as stored without reading it; one whose size differs as changed; one whose time alone
/// differs is read, and taken as stored when its SHA-256 is the one recorded, its new time
/// then recorded in the ledger. Entries are folded by paths.
ChangeListing listChanges(const QString& root, const QList<ProjectEntry>& saved,
                          UploadLedger& ledger, const UploadExclusions& exclusions,
                          const PathPolicy& paths);

/// Records in the ledger every file the listing offers as changed or new, as it is on disk
/// now: what a project that had no ledger counts as uploaded when its user says so. Files
/// that cannot be read are passed over.
void recordAsStored(const ChangeListing& listing, const QString& root, UploadLedger& ledger);

} // namespace korvel
