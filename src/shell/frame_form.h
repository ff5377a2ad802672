/// @file The main window: program-wide state, document windows, menus, toolbar.
#pragma once

#include <QMainWindow>

#include "browser/browser_detection.h"
#include "editor/editor_host.h"
#include "platform/paths.h"
#include "shell/program_settings.h"

class QMdiArea;
class QMenu;

namespace korvel {

class Asker;
class FrameSearch;
class OuterGeometry;
class TEditForm;
class Toolbar;

/// What the main window is given from outside: where its files live, how it
/// asks the user, how paths compare, and where browsers are looked for.
struct FrameContext {
    QString editorDirectory;
    Asker& asker;
    PathPolicy paths;
    BrowserEnvironment browsers;
};

/// The one main window of the editor. It owns the program-wide state that
/// document windows and dialogs read and change, the retained-file list, and
/// every document window; it reads the settings file when it is created and
/// writes it back when it closes.
class TFrameForm : public QMainWindow, public EditorHost {
    Q_OBJECT
public:
    explicit TFrameForm(const FrameContext& context);
    ~TFrameForm() override;

    ProgramSettings& settings() { return settings_; }
    Asker& asker() const override { return asker_; }
    EditorOptions& options() override { return settings_.options; }
    const UserTag& userTag(int number) const override { return settings_.userTags[number - 1]; }
    const QString& editorDirectory() const { return editorDirectory_; }
    QString settingsPath() const;
    /// The project root followed by the project HTML directory: where file
    /// dialogs start.
    QString htmlDirectory() const override;

    /// The retained-file list: paths of open project files, for the next start.
    const QStringList& childList() const { return settings_.retainedFiles; }
    /// Removes the last entry equal to path (case counts).
    void removeRetained(const QString& path) override;
    bool reopenPending() const override { return reopenPending_; }

    QList<TEditForm*> children() const;
    TEditForm* activeChild() const;
    Toolbar& toolbar() const { return *toolbar_; }
    QMdiArea& clientArea() const { return *mdiArea_; }

    /// The main window's "New Project File" item, which NewChild recognises.
    QObject* newProjectFileCommand() const;

    TEditForm* NewChild(QObject* sender);
    void OpenChild();
    /// Opens path as a plain file (project-file mark 0) in a new window.
    void openPlainFile(const QString& path);
    void OpenChildWith(const QString& entry);
    void OpenProjectFile(const QString& path);
    void EnableFile();
    void EnableProject();
    void KillChild(const QString& path);
    void closeAll();

    QString GetIniPathName() const;
    /// The root check: on success path becomes its entry below the project root.
    bool CheckForRoot(QString& path) override;
    void ProjectIni(const QString& entry) override;
    void run(FrameCommand command) override;
    FindAndReplace& findAndReplace() override;
    /// The buttons of ReplaceSection.
    void ReplaceSectionClick(QObject* sender);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void readSettings();
    void writeSettings();
    void buildMenus();
    void updateMenuBar();
    void fillWindowMenu();
    void arrangeIcons();
    void showAbout();
    void reopenRetainedFiles();
    TEditForm* createChild();
    void openIn(TEditForm& child, const QString& path);
    void childGone();
    void showStatusNote();

    const QString editorDirectory_;
    Asker& asker_;
    const PathPolicy paths_;
    const BrowserEnvironment browsers_;
    ProgramSettings settings_;
    bool reopenPending_ = false;

    OuterGeometry* outer_;
    QMdiArea* mdiArea_;
    Toolbar* toolbar_;
    FrameSearch* search_;
    QList<QMenu*> ownMenus_; ///< File, Assistants, Options
    QMenu* windowMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QList<QAction*> projectItems_;
};

} // namespace korvel
