/// @file What the project dialogs ask of the main window.
#pragma once

#include <QString>

namespace korvel {

class Asker;

/// The main window as Select From Project sees it: the current project's
/// list file and root, the root check, and its document windows.
class ProjectHost {
public:
    virtual ~ProjectHost() = default;

    virtual Asker& asker() const = 0;
    /// The current project's list file.
    virtual QString GetIniPathName() const = 0;
    virtual const QString& projectRoot() const = 0;
    /// The root check: on success path becomes its entry below the root.
    virtual bool CheckForRoot(QString& path) = 0;
    /// Opens the file of entry as a project file in a new document window.
    virtual void OpenChildWith(const QString& entry) = 0;
    /// Closes the document window of path, with its save prompt.
    virtual void KillChild(const QString& path) = 0;
};

} // namespace korvel
