/// @file Which dropped files the import window takes, and as what.
#pragma once

#include <QString>
#include <QStringList>

namespace korvel {

class PathPolicy;

/// What one drop gives the import list.
struct ImportDrop {
    /// The entries taken, in the order of the drop.
    QStringList entries;
    /// Why the drop stopped at a file that lies in the import directory but
    /// cannot be a project file; empty otherwise.
    QString refusal;
};

/// Takes the dropped files (full paths, in the order of the drop) that lie
/// in importDir as entries relative to it, in the form of project entries,
/// until the first that does not: a file outside stops the drop silently; a
/// name a project list cannot hold, or one that differs only in letter case
/// from an entry of listed or of this drop, stops it with a refusal. The
/// same entry dropped again is taken again.
ImportDrop importDrop(const QStringList& dropped, const QString& importDir,
                      const QStringList& listed, const PathPolicy& paths);

} // namespace korvel
