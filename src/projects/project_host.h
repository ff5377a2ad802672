/// @file What the project dialogs ask of the main window.
#pragma once

#include <QString>

class QObject;

namespace korvel {

class Asker;
class PathPolicy;

/// The main window as the project dialogs see it: the current project's
/// list file and root, the root check and the registration of files, its
/// document windows, and the browsers.
class ProjectHost {
public:
    virtual ~ProjectHost() = default;

    virtual Asker& asker() const = 0;
    /// The current project's list file.
    virtual QString GetIniPathName() const = 0;
    virtual const QString& projectRoot() const = 0;
    /// The project root followed by the project HTML directory.
    virtual QString htmlDirectory() const = 0;
    /// How paths are folded and compared.
    virtual const PathPolicy& paths() const = 0;
    /// The root check: on success path becomes its entry below the root.
    virtual bool CheckForRoot(QString& path) = 0;
    /// Records entry in [AllHTML] and [NewHTML]; false when that failed (and
    /// was reported).
    virtual bool ProjectIni(const QString& entry) = 0;
    /// Opens the file of entry as a project file in a new document window.
    virtual void OpenChildWith(const QString& entry) = 0;
    /// Closes the document window of path, with its save prompt.
    virtual void KillChild(const QString& path) = 0;
    /// Shows a file or an address in the switched-on browsers.
    virtual void Test(QObject* sender, const QString& fileName) = 0;
    /// A page was written to the file at path: the live preview reloads it where it shows it.
    virtual void pageWritten(const QString& path) = 0;
};

} // namespace korvel
