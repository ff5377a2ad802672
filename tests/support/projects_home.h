/// @file An editor directory with projects whose roots lie inside it.
#pragma once

#include "platform/ini_file.h"
#include "support/editor_home.h"

namespace korvel::test {

/// An editor directory whose settings name projects, each with its root in a
/// folder of the editor directory.
class ProjectsHome : public EditorHome {
public:
    /// A page of the editor directory, written; its full path.
    QString page(const QString& name, const QByteArray& text = "<P>");
    IniFile settings() const { return IniFile(settingsPath()); }
};

} // namespace korvel::test
