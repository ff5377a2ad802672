/// @file The main window's part in Find and Replace.
#pragma once

#include <QObject>

#include "editor/search/find_and_replace.h"
#include "projects/project_entries.h"

class QEventLoop;

namespace korvel {

class TEditForm;
class TFrameForm;

/// Owns the search state and the hidden memo for the main window. It shows the search the
/// document windows in the main window's order, the current project's files straight from its
/// list file, and the user through the main window's asker; a replace decision waits in a
/// nested event loop until a button of ReplaceSection is clicked, every window staying usable.
class FrameSearch final : public QObject,
                          private SearchWindows,
                          private SearchProject,
                          private SearchUser {
    Q_OBJECT
public:
    explicit FrameSearch(TFrameForm& frame);

    FindAndReplace& search() { return search_; }
    /// Find Next, run from the event loop rather than from the command that asks for it, so
    /// that no window's command is under way while a run waits: the user may close that window
    /// meanwhile.
    void findNextSoon();
    /// A button of ReplaceSection: "&Replace", "&All", "&Skip" or "A&bort".
    void ReplaceSectionClick(QObject* sender);
    /// Ends a wait for a decision as Abort: the main window is closing.
    void abortWait();

private:
    TEditForm* currentChild() const;

    int count() const override;
    Memo* activeMemo() override;
    void focusActive() override;
    void activateNext() override;
    bool isRetained(const QString& path) const override;
    bool activateFile(const QString& path) override;
    bool openProjectFile(const QString& path) override;

    int number() const override;
    QStringList entries() override;
    QString pathOf(const QString& entry) const override;
    void pageWritten(const QString& path) override;

    void inform(const QString& text) override;
    void warn(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;
    Decision awaitDecision() override;

    TFrameForm& frame_;
    ProjectEntries entries_;
    FindAndReplace search_;
    Decision decision_ = Decision::Abort;
    QEventLoop* wait_ = nullptr;
};

} // namespace korvel
