/// @file What a search needs from around it: the open windows, the project's files and the
/// user. The main window provides them; tests provide plain ones.
#pragma once

#include <QStringList>

namespace korvel {

class Memo;

/// The document windows, as a search walks them.
class SearchWindows {
public:
    virtual ~SearchWindows() = default;

    virtual int count() const = 0;
    /// The memo of the active document window; null when there is none.
    virtual Memo* activeMemo() = 0;
    /// Gives the active window's memo the keyboard focus and shows its caret.
    virtual void focusActive() = 0;
    /// Activates the next document window in the order the windows keep.
    virtual void activateNext() = 0;
    /// Whether the retained-file list holds path exactly.
    virtual bool isRetained(const QString& path) const = 0;
    /// Activates the window that shows the file at path, under this name or another; false
    /// when there is none.
    virtual bool activateFile(const QString& path) = 0;
    /// Opens path as a project file in a new document window, which becomes the active one;
    /// false when it cannot be opened (the failure was reported).
    virtual bool openProjectFile(const QString& path) = 0;
};

/// The current project's files.
class SearchProject {
public:
    virtual ~SearchProject() = default;

    /// The current project's number; 0 when there is none.
    virtual int number() const = 0;
    /// The entries of the project's list file, in list order, read afresh.
    virtual QStringList entries() = 0;
    /// The full path of an entry, below the project root.
    virtual QString pathOf(const QString& entry) const = 0;
    /// A project file that no window shows was written back to disk at path.
    virtual void pageWritten(const QString& path) = 0;
};

/// The buttons of ReplaceSection.
enum class Decision { Replace, All, Skip, Abort };

/// The user, as a search tells and asks.
class SearchUser {
public:
    virtual ~SearchUser() = default;

    virtual void inform(const QString& text) = 0;
    virtual void warn(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    /// A Yes/No question; true for Yes.
    virtual bool confirm(const QString& text) = 0;
    /// Shows the replace buttons and waits, every window staying usable, until one of them is
    /// clicked. Abort when the wait ends otherwise (the program closes).
    virtual Decision awaitDecision() = 0;
};

} // namespace korvel
