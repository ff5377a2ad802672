/// @file The project root and the addresses by which a page refers to files
/// below it: relative image paths, and their way back to files on disk.
#pragma once

#include <QString>

#include "platform/paths.h"

namespace korvel {

/// The address under which a page refers to an image, and why it is the
/// image's own file address when it could not be made relative to the page.
struct ImageAddress {
    QString url;
    /// The message for the user when url is the file address; empty when url
    /// is relative to the page.
    QString notice;
    /// Whether notice is an error rather than information.
    bool error = false;

    bool relative() const { return notice.isEmpty(); }
};

/// The images a page's image dialog offers: GIF, JPEG and PNG, in either case,
/// all three at first.
inline const QString imageFilter = QStringLiteral(
    "All Images (*.gif *.jpg *.png)|*.gif;*.GIF;*.jpg;*.jpeg;*.JPG;*.JPEG;*.png;*.PNG|"
    "Images (*.gif)|*.gif;*.GIF|Images (*.jpg)|*.jpg;*.jpeg;*.JPG;*.JPEG|Images (*.png)|*.png;"
    "*.PNG");

/// What a user is told who wants an image in a project page never saved.
inline const QString imageSaveMessage = QStringLiteral(
    "Save this file first. Korvel needs to know the filename in order to determine the "
    "relative pathname of the image you want to link.");

/// Knows a project root and turns files below it into addresses relative to
/// a page, and such addresses back into files. Paths on disk are native;
/// paths relative to the root are in the backslash form ("pages\news.htm").
/// Names are compared, and addresses folded, by the case policy.
class TRootDir {
public:
    explicit TRootDir(PathPolicy paths = PathPolicy()) : paths_(paths) {}

    /// Root := dir with a separator at its end.
    void SetRoot(const QString& dir);
    const QString& Root() const { return root_; }

    /// Whether path lies below the root, the root followed by a separator
    /// beginning it, as a path a project can hold (see entryProblem).
    bool IsInRoot(const QString& path) const;

    /// The path of toFile as seen from the directory of fromFile, both
    /// relative to the root: "..\" for each directory of fromFile that toFile
    /// does not share, then the rest of toFile; folded by the case policy. A
    /// first name of dots alone ("...") comes after ".\", so that it reads
    /// as the name it is.
    QString RelativePath(const QString& fromFile, const QString& toFile) const;

    /// path with every backslash written as a slash.
    static QString ToSlashes(QString path);

    /// The file that relPath, an address in a page, names when seen from the
    /// directory of baseFile. Leading steps climb: "./" none, "../" one
    /// level; and a first step of more dots too, as pages written with one
    /// dot per level have it ("..../" three levels). Any later step of dots
    /// alone is a name. A "file:///" address names its own file.
    /// Percent-encoded characters stand for themselves ("%20" a blank).
    QString ResolvePath(const QString& relPath, const QString& baseFile) const;

    /// The address under which the page pageFile refers to imageFile: relative
    /// to the page when both lie below the root as paths a project can hold,
    /// else the image's file address with the notice to show; either written
    /// as urlPath writes.
    ImageAddress ImageURL(const QString& imageFile, const QString& pageFile) const;

private:
    /// The rest of path below the root in the backslash form, folded; empty
    /// when path does not lie below the root as a path a project can hold.
    QString belowRoot(const QString& path) const;

    PathPolicy paths_;
    QString root_;
};

/// A full path with slashes and without its leading slash, so that "file:///"
/// followed by it is the file's address ("/home/ann/a.gif" gives
/// "home/ann/a.gif"). Where the backslash is no separator it stays, part of
/// a name; fileAddress escapes it.
QString ToUnix(const QString& path);

/// A path with slashes as the path of an address: "/" and the characters
/// such a path holds as they are stay; every other character (a blank, "#",
/// "?", "%", "&", quotes, characters beyond ASCII) is percent-encoded, as
/// UTF-8, so "my bg.gif" gives "my%20bg.gif".
QString urlPath(const QString& path);

/// The address of a file on disk: "file:///" and its full path, as urlPath
/// writes it ("/home/ann/my bg.gif" gives "file:///home/ann/my%20bg.gif").
QString fileAddress(const QString& path);

} // namespace korvel
