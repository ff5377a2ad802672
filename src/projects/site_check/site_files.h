/// @file The files below a site's root as the disk lists them, looked up by path.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace korvel {

class PathPolicy;

/// The names a folder's start page may have, in the order servers look for them.
inline const QStringList startPageNames{QStringLiteral("index.html"), QStringLiteral("index.htm"),
                                        QStringLiteral("default.htm"),
                                        QStringLiteral("default.html")};

/// What a path below the root leads to.
struct FileMatch {
    /// The file (see SiteFiles::file); -1 for none.
    qsizetype file = -1;
    /// The disk's spelling of a file whose path differs from the one looked up in letter case
    /// only: the file found, where the case policy ignores case; or the one that was probably
    /// meant, where it keeps case and nothing was found. Empty otherwise.
    QString otherCase;
    /// The path names a folder without a start page.
    bool folderWithoutStart = false;
};

/// Every file and folder below a root, read once, with their exact names: what the disk
/// lists, whatever the case policy. Names beginning with "." (hidden, such as ".git") are left
/// out with everything below them, and links to folders are not followed.
class SiteFiles {
public:
    explicit SiteFiles(const QString& root);

    const QString& root() const { return root_; }
    qsizetype size() const { return files_.size(); }
    /// The path below the root with slashes ("pages/news.htm").
    const QString& file(qsizetype index) const { return files_[index]; }
    /// The file of path exactly; -1 when there is none.
    qsizetype find(const QString& path) const { return exact_.value(path, -1); }
    /// What path leads to: a file, or with folder (the path ended with "/") or where a folder
    /// of that name is, the folder's start page. A path the disk spells otherwise in letter
    /// case (A to Z) is found where paths ignore case.
    FileMatch match(const QString& path, bool folder, const PathPolicy& paths) const;

private:
    void walk(const QString& folder, const QString& below);
    qsizetype startPage(const QString& folder) const;

    QString root_;
    QStringList files_;
    QHash<QString, qsizetype> exact_;
    /// Files by path in lower case (A to Z).
    QHash<QString, QList<qsizetype>> folded_;
    QSet<QString> folders_;
    QHash<QString, QStringList> foldedFolders_;
};

} // namespace korvel
