/*
 * Walks the disk once, when constructed, and fills the tables that lookups then use without
 * listing the disk again. Files are numbered in the order they are met, and both the exact and the
 * lower-case table of files hold those numbers. match tries the exact spelling as a file, then as
 * a folder, and only then ignores letter case.
 */
#include "projects/site_check/site_files.h"

#include <QDirIterator>
#include <QFileInfo>

#include "platform/paths.h"

namespace korvel {

namespace {

QString joined(const QString& folder, const QString& name) {
    return folder.isEmpty() ? name : folder + u'/' + name;
}

} // namespace

SiteFiles::SiteFiles(const QString& root) : root_(root) {
    // The root itself is the empty path, so an empty path leads to the root's start page.
    folders_.insert(QString());
    foldedFolders_[QString()].append(QString());
    walk(root, QString());
}

void SiteFiles::walk(const QString& folder, const QString& below) {
    QStringList subfolders;
    QDirIterator entries(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        const QString name = info.fileName();
        if (name.startsWith(u'.'))
            continue;
        const QString path = joined(below, name);
        if (info.isDir()) {
            // A link to a folder above it would make the walk go round without end.
            if (info.isSymLink())
                continue;
            folders_.insert(path);
            foldedFolders_[lowerAsciiLetters(path)].append(path);
            subfolders.append(name);
        } else {
            // The size before the append is the new file's index.
            exact_.insert(path, files_.size());
            folded_[lowerAsciiLetters(path)].append(files_.size());
            files_.append(path);
        }
    }
    // Folders in a fixed order, so that the files are numbered the same on every run.
    subfolders.sort();
    for (const QString& name : subfolders)
        walk(pathInFolder(folder, name), joined(below, name));
}

qsizetype SiteFiles::startPage(const QString& folder) const {
    for (const QString& name : startPageNames)
        if (const qsizetype page = find(joined(folder, name)); page >= 0)
            return page;
    return -1;
}

FileMatch SiteFiles::match(const QString& path, bool folder, const PathPolicy& paths) const {
    FileMatch found;
    if (!folder) {
        found.file = find(path);
        if (found.file >= 0)
            return found;
    }
    if (folders_.contains(path)) {
        found.file = startPage(path);
        found.folderWithoutStart = found.file < 0;
        return found;
    }
    // With "pages/news.htm" on the disk, "Pages/News.htm" gets that spelling in otherCase under
    // either policy; file is set only where paths.same accepts the two, and otherwise stays -1.
    const QString folded = lowerAsciiLetters(path);
    QString other;
    if (!folder && folded_.contains(folded))
        other = files_[folded_.value(folded).first()];
    else if (foldedFolders_.contains(folded))
        other = foldedFolders_.value(folded).first();
    if (other.isEmpty())
        return found;
    found.otherCase = other;
    if (paths.same(path, other)) {
        const bool isFolder = folders_.contains(other);
        found.file = isFolder ? startPage(other) : find(other);
        found.folderWithoutStart = isFolder && found.file < 0;
    }
    return found;
}

} // namespace korvel
