/// @file An editor directory with projects whose roots lie inside it.
#pragma once

#include <QList>

#include <utility>

#include "platform/ini_file.h"
#include "support/editor_home.h"

namespace korvel::test {

/// An editor directory whose settings name projects, each with its root in a
/// folder of the editor directory.
class ProjectsHome : public EditorHome {
public:
    /// Settings naming projects (name, root folder) in number order, and the
    /// current one; the root folders are made.
    void writeSettings(const QList<std::pair<QString, QString>>& projects, int current);
    /// A page of the editor directory, written; its full path.
    QString page(const QString& name, const QByteArray& text = "<P>");
    IniFile settings() const { return IniFile(settingsPath()); }
};

} // namespace korvel::test
