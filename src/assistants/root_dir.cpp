#include "assistants/root_dir.h"

#include <QDir>
#include <QUrl>

#include "projects/root_paths.h"

namespace korvel {

namespace {

const QString fileScheme = QStringLiteral("file:///");

bool isSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}

bool allDots(const QString& step) {
    // Without the first test an empty step would count as all dots, since 0 equals 0.
    return !step.isEmpty() && step.count(u'.') == step.size();
}

/// The file a "file:///" address names, its escapes already read.
QString fileOfAddress(const QString& address) {
    QString path = address.mid(fileScheme.size());
    // A name may begin with ":", which opens no absolute path.
    if (path.startsWith(u':') || !QDir::isAbsolutePath(path))
        path.prepend(u'/');
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

} // namespace

void TRootDir::SetRoot(const QString& dir) {
    root_ = QDir::fromNativeSeparators(dir);
    if (!root_.endsWith(u'/'))
        root_ += u'/';
    root_ = QDir::toNativeSeparators(root_);
}

QString TRootDir::belowRoot(const QString& path) const {
    const std::optional<RootEntry> below = entryBelowRoot(path, root_, paths_);
    return below && below->unlistable.isEmpty() ? below->entry : QString();
}

bool TRootDir::IsInRoot(const QString& path) const {
    return !belowRoot(path).isEmpty();
}

QString TRootDir::RelativePath(const QString& fromFile, const QString& toFile) const {
    const QStringList from = fromFile.split(u'\\');
    const QStringList to = toFile.split(u'\\');
    const qsizetype fromDirs = from.size() - 1;
    qsizetype shared = 0;
    while (shared < fromDirs && shared < to.size() - 1 && paths_.same(from[shared], to[shared]))
        ++shared;
    QString path = QStringLiteral("..\\").repeated(fromDirs - shared);
    // A first name of dots alone would read as climbing: it comes after a step that stays.
    if (path.isEmpty() && shared < to.size() - 1 && allDots(to[shared]))
        path = QStringLiteral(".\\");
    path += to.mid(shared).join(u'\\');
    return paths_.fold(path);
}

QString TRootDir::ToSlashes(QString path) {
    return path.replace(u'\\', u'/');
}

QString TRootDir::ResolvePath(const QString& relPath, const QString& baseFile) const {
    const QString path = QUrl::fromPercentEncoding(relPath.toUtf8());
    if (path.startsWith(fileScheme, Qt::CaseInsensitive))
        return fileOfAddress(path);
    QStringList steps;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= path.size(); ++i)
        if (i == path.size() || isSeparator(path[i])) {
            steps << path.mid(start, i - start);
            start = i + 1;
        }
    qsizetype climb = 0;
    qsizetype first = 0;
    for (; first < steps.size() - 1; ++first) {
        const QString& step = steps[first];
        if (step.isEmpty() || step == u".")
            continue;
        if (step == u"..")
            ++climb;
        else if (first == 0 && allDots(step))
            climb += step.size() - 1; // the older way: "..." two levels, "...." three
        else
            break;
    }

    QString dir = QDir::fromNativeSeparators(baseFile);
    dir.truncate(dir.lastIndexOf(u'/') + 1);
    // Climbing stops at the top of the file system, as it does in a browser.
    for (; climb > 0 && dir.size() > 1; --climb)
        dir.truncate(dir.lastIndexOf(u'/', -2) + 1);
    return QDir::toNativeSeparators(QDir::cleanPath(dir + steps.mid(first).join(u'/')));
}

ImageAddress TRootDir::ImageURL(const QString& imageFile, const QString& pageFile) const {
    ImageAddress address{fileAddress(imageFile), {}, false};
    if (pageFile.isEmpty()) {
        address.notice = QStringLiteral(
            "The file has not been saved yet. The relative path can not be determined.");
        return address;
    }
    const QString page = belowRoot(pageFile);
    if (page.isEmpty()) {
        address.notice = QStringLiteral("Hey, this is not a real project file!");
        address.error = true;
        return address;
    }
    const std::optional<RootEntry> image = entryBelowRoot(imageFile, root_, paths_);
    if (!image) {
        address.notice = QStringLiteral("Imagefile is not in the root");
        return address;
    }
    if (!image->unlistable.isEmpty()) {
        address.notice = QStringLiteral("Imagefile is in the root, but a project cannot hold a "
                                        "name %1: the page refers to it by its file address.")
                             .arg(image->unlistable);
        return address;
    }
    address.url = urlPath(ToSlashes(RelativePath(page, image->entry)));
    return address;
}

QString ToUnix(const QString& path) {
    QString unix = QDir::fromNativeSeparators(path);
    if (unix.startsWith(u'/'))
        unix.remove(0, 1);
    return unix;
}

QString urlPath(const QString& path) {
    // The sub-delimiters, ":" and "@" may stand in a path as they are; "&"
    // is written encoded all the same, as a page would read "&copy" in an
    // attribute as a character.
    return QString::fromLatin1(QUrl::toPercentEncoding(path, "/!$'()*+,;=:@"));
}

QString fileAddress(const QString& path) {
    return fileScheme + urlPath(ToUnix(path));
}

} // namespace korvel
