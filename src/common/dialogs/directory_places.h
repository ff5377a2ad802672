/// @file What the directory chooser shows and does, apart from its widgets:
/// the places a user starts from, the rows of the directory list, MakeDir.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace korvel {

/// A mounted file system as the system reports it.
struct Volume {
    QString rootPath;
    QString device;
    QString fileSystemType;
    QString name;
};

/// One entry of the drive box.
struct Place {
    QString label;
    QString path;

    bool operator==(const Place&) const = default;
};

/// The mounted file systems of this machine whose top is a directory.
QList<Volume> mountedVolumes();

/// The places the drive box offers: home, the file-system root, then the
/// volumes of block devices a user keeps files on (not the system's own
/// boot and snap images), each once.
QList<Place> startingPlaces(const QString& home, const QList<Volume>& volumes);

/// The place that holds dir, the deepest one when several do; -1 for none.
qsizetype placeOf(const QString& dir, const QList<Place>& places);

/// One row of the directory list.
struct DirectoryRow {
    QString path;
    QString label;
    int depth;

    bool operator==(const DirectoryRow&) const = default;
};

/// The rows of the directory list for dir: the top directory, each parent
/// down to dir itself, then dir's subdirectories in alphabetical order.
QList<DirectoryRow> directoryRows(const QString& dir);

/// MakeDir: dir joined with name (a "\" or "/" in name makes a nested chain),
/// created with every missing parent when it does not exist yet. The new
/// directory, or nothing when it does not exist afterwards.
std::optional<QString> makeDirectoryIn(const QString& dir, const QString& name);

} // namespace korvel
