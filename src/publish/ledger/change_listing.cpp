/*
 * Builds the list of files to offer for upload by putting the editor's saved entries first and
 * then comparing the folder tree below the root with the upload ledger. The walk turns each name
 * path into a folded backslash text, which is the key for both the saved set and the ledger. A
 * file drops out as soon as one check settles it, so its bytes are read only when size and time
 * leave the question open. Listing can itself update ledger records in memory, and nothing here
 * saves them, so that is left to the caller.
 */
#include "publish/ledger/change_listing.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_stamp.h"
#include "publish/ledger/upload_exclusions.h"
#include "publish/ledger/upload_ledger.h"

namespace korvel {

namespace {

/// Walks the folders below a root depth first, each folder's names in order.
class RootWalk {
public:
    RootWalk(const QString& root, const QSet<QString>& saved, UploadLedger& ledger,
             const UploadExclusions& exclusions, const PathPolicy& paths, ChangeListing& listing)
        : root_(root)
        , saved_(saved)
        , ledger_(ledger)
        , exclusions_(exclusions)
        , paths_(paths)
        , listing_(listing) {}

    void walk() {
        const int fd =
            ::open(QFile::encodeName(root_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
            folder(fd, {});
    }

private:
    /// Lists the folder open as fd (which it closes), whose names from the root are names.
    void folder(int fd, const QStringList& names) {
        // From here the stream owns fd, and closedir() at the end closes it. Only when fdopendir()
        // fails is fd still ours to close.
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        // The stat result is kept with the name, so that the files can be sorted before they are
        // considered without asking the file system twice.
        struct Found {
            QString name;
            struct stat st;
        };
        QList<Found> files;
        QList<QString> folders;
        while (const dirent* item = ::readdir(dir)) {
            const char* raw = item->d_name;
            if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
                continue;
            struct stat st {};
            // Links to files are followed; a link to a folder is not entered, so that no
            // folder is walked twice and no loop is walked at all.
            if (::fstatat(::dirfd(dir), raw, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // The second fstatat() overwrites st with the link's target, so the size and time
            // compared later are the target's. A dangling link fails here and is left out.
            if (S_ISLNK(st.st_mode) &&
                (::fstatat(::dirfd(dir), raw, &st, 0) != 0 || !S_ISREG(st.st_mode)))
                continue;
            // Sockets, pipes and devices match neither branch and are dropped.
            if (S_ISDIR(st.st_mode))
                folders << QFile::decodeName(raw);
            else if (S_ISREG(st.st_mode))
                files << Found{QFile::decodeName(raw), st};
        }
        std::sort(files.begin(), files.end(),
                  [](const Found& a, const Found& b) { return a.name < b.name; });
        std::sort(folders.begin(), folders.end());
        QStringList path = names;
        for (const Found& file : files) {
            path << file.name;
            consider(path, stampOf(file.st));
            path.removeLast();
        }
        for (const QString& name : folders) {
            path << name;
            // The exclusions are asked before the folder is opened, because excludesFile() does
            // not test the folders above a file.
            if (!exclusions_.excludesFolder(path)) {
                // Opening relative to dir needs no full path, and O_NOFOLLOW refuses a folder that
                // became a link after it was listed. This level's stream stays open during the
                // descent, so one descriptor is held for each level of depth.
                const int child = ::openat(::dirfd(dir), QFile::encodeName(name).constData(),
                                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (child >= 0)
                    folder(child, path);
            }
            path.removeLast();
        }
        ::closedir(dir);
    }

    void consider(const QStringList& names, const FileStamp& stamp) {
        const QString text = paths_.fold(names.join(u'\\'));
        if (saved_.contains(text))
            return;
        // The pointer leads into the ledger's table, so it must not be used after record() has
        // inserted.
        const FileDigest* stored = ledger_.find(text);
        if (stored && stored->size == stamp.size && stored->modifiedNs == stamp.modifiedNs)
            return;
        // Asked only after the stamp check, so excluded files that match their record are not
        // counted. An excluded file that was merely touched is counted without being read.
        const bool excluded = exclusions_.excludesFile(names);
        // With 1200 bytes recorded at time 5000 and 1200 bytes found at time 9000, the file is
        // hashed. An equal hash moves the record to 9000, and the next listing skips the file by
        // its stamp. A different hash, or a file that cannot be read, falls through and is listed
        // as changed.
        if (stored && !excluded && stored->size == stamp.size) {
            // Touched, perhaps changed: only the bytes tell.
            const std::optional<FileDigest> now = digestOf(nativeBelowRoot(root_, text));
            if (now && now->sha256 == stored->sha256) {
                ledger_.record(text, *now);
                return;
            }
        }
        if (excluded) {
            ++listing_.excluded;
            return;
        }
        const std::optional<ProjectEntry> entry = ProjectEntry::from(text);
        if (!entry) {
            listing_.unlistable << text;
            return;
        }
        listing_.files << ListedFile{*entry,
                                     stored ? UploadReason::ChangedOnDisk : UploadReason::New};
    }

    const QString& root_;
    const QSet<QString>& saved_;
    UploadLedger& ledger_;
    const UploadExclusions& exclusions_;
    const PathPolicy& paths_;
    ChangeListing& listing_;
};

} // namespace

QString reasonText(UploadReason reason) {
    switch (reason) {
    case UploadReason::SavedHere:
        return QStringLiteral("saved here");
    case UploadReason::ChangedOnDisk:
        return QStringLiteral("changed on disk");
    case UploadReason::New:
        return QStringLiteral("new");
    // Shares the return after the switch, which also gives a value outside the enumeration a text.
    case UploadReason::AddedHere:
        break;
    }
    return QStringLiteral("added here");
}

ChangeListing listChanges(const QString& root, const QList<ProjectEntry>& saved,
                          UploadLedger& ledger, const UploadExclusions& exclusions,
                          const PathPolicy& paths) {
    ChangeListing listing;
    QSet<QString> savedTexts;
    for (const ProjectEntry& entry : saved) {
        listing.files << ListedFile{entry, UploadReason::SavedHere};
        // Brought to the same separators and folding as the walk's texts; otherwise a saved file
        // would be listed a second time as changed or new.
        savedTexts << paths.fold(QString(entry.text()).replace(u'/', u'\\'));
    }
    RootWalk(root, savedTexts, ledger, exclusions, paths, listing).walk();
    return listing;
}

void recordAsStored(const ChangeListing& listing, const QString& root, UploadLedger& ledger) {
    for (const ListedFile& file : listing.files) {
        // Entries saved or added in the editor get no record here, so they do not come to count as
        // stored.
        if (file.reason != UploadReason::ChangedOnDisk && file.reason != UploadReason::New)
            continue;
        if (const std::optional<FileDigest> digest = digestOf(file.entry.localPath(root)))
            ledger.record(file.entry.text(), *digest);
    }
}

} // namespace korvel
