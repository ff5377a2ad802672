/*
 * Turns the machine's mounted volumes and directories into plain lists, keeping no state between
 * calls. The result of mountedVolumes() feeds startingPlaces(), which filters and labels it;
 * placeOf() then returns an index into that list, valid only while the list stays unchanged.
 * directoryRows() reads the disk on each call, so rows built before makeDirectoryIn() ran lack the
 * new directory.
 */
#include "common/dialogs/directory_places.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

#include "platform/paths.h"

namespace korvel {

namespace {

/// Mounted at start-up for the system itself, not for the user's files.
bool systemMount(const Volume& volume) {
    const QString& path = volume.rootPath;
    // Matches whole path components: "/boot" covers "/boot" and "/boot/efi" but not "/bootcamp".
    const auto below = [&](const char* top) {
        const QString t = QString::fromLatin1(top);
        return path == t || path.startsWith(t + u'/');
    };
    return volume.fileSystemType == u"squashfs" || below("/boot") || below("/snap");
}

bool holds(const QString& place, const QString& dir, const PathPolicy& paths) {
    if (paths.same(place, dir))
        return true;
    // The separator keeps "/data" from holding "/database"; "/" already ends in one and must not
    // become "//".
    const QString top = place.endsWith(u'/') ? place : place + u'/';
    return paths.fold(dir).startsWith(paths.fold(top));
}

} // namespace

QList<Volume> mountedVolumes() {
    QList<Volume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes())
        if (storage.isValid() && QFileInfo(storage.rootPath()).isDir())
            volumes.append({storage.rootPath(), QString::fromLocal8Bit(storage.device()),
                            QString::fromLatin1(storage.fileSystemType()), storage.name()});
    return volumes;
}

QList<Place> startingPlaces(const QString& home, const QList<Volume>& volumes) {
    const QString top = QDir::rootPath();
    QList<Place> places{{home + QStringLiteral(" [Home]"), home},
                        {top + QStringLiteral(" [File system]"), top}};
    for (const Volume& volume : volumes) {
        // Virtual and network file systems have no "/dev/" device. Snap images do, as loop
        // devices, so they need the second test.
        if (!volume.device.startsWith(u"/dev/") || systemMount(volume))
            continue;
        // A volume mounted at "/" or at home is already listed, and one mount point can be
        // reported twice.
        const bool known = std::any_of(places.begin(), places.end(),
                                       [&](const Place& p) { return p.path == volume.rootPath; });
        if (known)
            continue;
        const QString label = volume.name.isEmpty()
                                  ? volume.rootPath
                                  : volume.rootPath + QStringLiteral(" [") + volume.name + u']';
        places.append({label, volume.rootPath});
    }
    return places;
}

qsizetype placeOf(const QString& dir, const QList<Place>& places) {
    const PathPolicy paths;
    // Places that hold dir lie on one path, so the longest is the deepest: for "/media/disk/a",
    // "/media/disk" (11 characters) beats "/" (1).
    qsizetype best = -1;
    for (qsizetype i = 0; i < places.size(); ++i)
        if (holds(places[i].path, dir, paths) &&
            (best < 0 || places[i].path.size() > places[best].path.size()))
            best = i;
    return best;
}

QList<DirectoryRow> directoryRows(const QString& dir) {
    QStringList trail;
    // Climbs from dir to the top, prepending, so "/home/u" gives "/", "/home", "/home/u". A
    // relative path ends at ".", which is its own parent; without that second test the loop would
    // not stop.
    for (QString path = QDir::cleanPath(dir);; path = QFileInfo(path).path()) {
        trail.prepend(path);
        if (QDir(path).isRoot() || QFileInfo(path).path() == path)
            break;
    }
    QList<DirectoryRow> rows;
    int depth = 0;
    for (const QString& path : trail) {
        // The top directory has an empty file name, so its path serves as label.
        const QString name = QFileInfo(path).fileName();
        rows.append({path, name.isEmpty() ? path : name, depth++});
    }
    // The loop left depth one below dir: 3 for the children of "/home/u". An unreadable directory
    // yields no children, and hidden ones are not listed.
    const QDir current(trail.last());
    const QStringList subdirectories =
        current.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subdirectories)
        rows.append({current.filePath(name), name, depth});
    return rows;
}

std::optional<QString> makeDirectoryIn(const QString& dir, const QString& name) {
    QString below = name;
    below.replace(u'\\', u'/');
    // Joining first keeps a name with a leading slash below dir: "/x" in "/home/u" becomes
    // "/home/u/x".
    const QString target = QDir::cleanPath(dir.endsWith(u'/') ? dir + below : dir + u'/' + below);
    if (!QFileInfo(target).isDir())
        QDir().mkpath(target);
    // Looking again, instead of using mkpath's result, also accepts a directory another program
    // made meanwhile; a plain file of that name gives nothing.
    if (!QFileInfo(target).isDir())
        return std::nullopt;
    return target;
}

} // namespace korvel
