/// @file The main window: program-wide state, document windows, menus, toolbar.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>

#include "browser/browser_detection.h"
#include "browser/devtools_back_end.h"
#include "browser/preview/live_preview.h"
#include "editor/editor_host.h"
#include "editor/spelling/spell_checker.h"
#include "platform/conversation.h"
#include "platform/paths.h"
#include "platform/piped_program.h"
#include "projects/project_host.h"
#include "projects/site_check/site_check.h"
#include "shell/program_settings.h"

class QMdiArea;
class QMenu;

namespace korvel {

class Asker;
class DocumentStatus;
class FrameSearch;
class OuterGeometry;
class TemporaryFolder;
class TEditForm;
class TSiteCheckForm;
class Toolbar;

/// What the main window is given from outside: where its files live, where
/// its temporary files go, how it asks the user, how paths compare, where
/// browsers are looked for, and what serves its conversations (given the
/// browser settings they may read).
struct FrameContext {
    QString editorDirectory;
    TemporaryFolder& temporaries;
    Asker& asker;
    PathPolicy paths;
    BrowserEnvironment browsers;
    std::function<void(ConversationServices&, const BrowserSettings&)> services =
        addBrowserServices;
    /// Where the program's own files are when the editor directory lacks them (the manual of
    /// an installed editor); empty for none.
    QString dataDirectory = {};
    /// How the live preview starts its browser.
    PreviewStarter previewBrowser = startPipedProgram;
    /// Where spelling dictionaries are looked for.
    QStringList dictionaryFolders = systemDictionaryFolders();
};

/// The one main window of the editor. It owns the program-wide state that
/// document windows and dialogs read and change, the retained-file list, and
/// every document window; it reads the settings file when it is created and
/// writes it back when it closes.
class TFrameForm : public QMainWindow, public EditorHost, public ProjectHost {
    Q_OBJECT
public:
    explicit TFrameForm(const FrameContext& context);
    ~TFrameForm() override;

    ProgramSettings& settings() { return settings_; }
    Asker& asker() const override { return asker_; }
    EditorOptions& options() override { return settings_.options; }
    const UserTag& userTag(int number) const override { return settings_.userTags[number - 1]; }
    AssistantResults& assistantResults() override { return assistantResults_; }
    const QString& editorDirectory() const override { return editorDirectory_; }
    TemporaryFolder& temporaryFolder() const override { return temporaries_; }
    QString settingsPath() const;
    /// The project root followed by the project HTML directory: where file
    /// dialogs start.
    QString htmlDirectory() const override;
    QString imagesDirectory() const override;
    const QString& emailAddress() const override { return settings_.project.email; }
    const PathPolicy& pathPolicy() const override { return paths_; }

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
    void OpenChildWith(const QString& entry) override;
    /// The new window, or null when the file could not be opened (which was reported).
    TEditForm* OpenProjectFile(const QString& path);
    void EnableFile();
    void EnableProject();
    void KillChild(const QString& path) override;
    /// The first document window that shows the file at path: the same file on disk (device
    /// and inode) where both names lead to one, else the same name as paths compare.
    TEditForm* childShowing(const QString& path) const;
    void closeAll();

    QString GetIniPathName() const override;
    const QString& projectRoot() const override { return settings_.project.root; }
    const PathPolicy& paths() const override { return paths_; }
    /// The root check: on success path becomes its entry below the project root.
    bool CheckForRoot(QString& path) override;
    bool ProjectIni(const QString& entry) override;
    void run(FrameCommand command) override;
    FindAndReplace& findAndReplace() override;
    SpellChecker& spellChecker() override { return spellChecker_; }
    /// The buttons of ReplaceSection.
    void ReplaceSectionClick(QObject* sender);

    /// Shows fileName (a path or an address) in every switched-on browser.
    void Test(QObject* sender, const QString& fileName) override;
    const ConversationServices& conversations() const override { return services_; }
    /// Shows fileName in the live preview; says once when no browser for it was found.
    void preview(const QString& fileName) override;
    void pageWritten(const QString& path) override;
    LivePreview& livePreview() const { return *preview_; }
    /// Options > Browsers: the Test Preferences dialog.
    void Browsers1Click();
    // The project commands of the File menu.
    void SelectProject1Click();
    void SelectProjectFile1Click(QObject* sender);
    void AddFile1Click();
    void RemoveFile1Click();
    /// Assistants > File Assembly: the Assembly Assistent, with the main window hidden.
    void FileAssembly1Click();
    /// File > Upload: the Upload Manager over the files changed since the last upload.
    void Upload1Click();
    /// Assistants > Check Site: the Check Site window over the current project's site.
    void CheckSite1Click();
    /// Opens the project file at path, or brings its window forward, with the caret at line
    /// and column (both from 1).
    void openAtPlace(const QString& path, int line, int column);

    /// File > Recent Files: the files last opened or saved, newest first.
    const QStringList& recentFiles() const { return recentFiles_; }
    QMenu* recentFilesMenu() const override { return recentMenu_; }
    /// Opens a file of Recent Files as Open File does, or as Open Project File does when the
    /// root check takes it for a file of the current project; a window that shows it already
    /// comes to the front.
    void openRecentFile(const QString& path);
    void ClearRecentFiles1Click();
    /// Window > Tabs: the document windows as tabs, or as windows.
    void showTabs(bool on);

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
    /// Options > Toolbar Icons, in every Options menu.
    void showToolbarIcons(bool on);
    /// Options > Check Site Before Upload, in every Options menu.
    void checkSiteBeforeUpload(bool on);
    /// What a check of the current project's site reads; nothing, after telling the user why,
    /// without a project or its root.
    std::optional<SiteCheckInput> siteCheckInput(bool tell);
    /// The Check Site window, made when first needed, shown in front.
    TSiteCheckForm& siteCheckForm();
    void Index1Click();
    /// The main window's File > Preview: a page chosen with the file dialog.
    void Preview1Click();
    void reopenRetainedFiles();
    /// The main window's file dialog; the chosen path as it returns it.
    std::optional<QString> askFileToOpen();
    TEditForm* createChild();
    /// Opens path in child and shows it; a child that cannot load it is discarded, after the
    /// failure is reported.
    bool openIn(TEditForm& child, const QString& path);
    void childGone();
    void showStatusNote();
    /// path was opened or saved: it becomes the newest of Recent Files.
    void noteRecentFile(const QString& path);
    /// Recent Files can be opened while it lists a file.
    void offerRecentFiles();
    void fillRecentMenu();
    /// The Project Manager's OK after the dialog: stores the choice, with the
    /// open files of the project it leaves, and makes the chosen project
    /// current. Throws IniWriteError, changing nothing, when the settings
    /// cannot be written.
    void applyProjectChoice(const ProjectChoice& choice);
    /// Closes every window and opens the remembered files of the project
    /// chosen.
    void switchProject(const QStringList& reopened);

    const QString editorDirectory_;
    const QString dataDirectory_;
    TemporaryFolder& temporaries_;
    Asker& asker_;
    const PathPolicy paths_;
    const BrowserEnvironment browsers_;
    ProgramSettings settings_;
    AssistantResults assistantResults_;
    SpellChecker spellChecker_;
    bool reopenPending_ = false;
    ConversationServices services_;
    DdeClientConv DdeClientConv1;
    LivePreview* preview_;
    bool toldNoPreviewBrowser_ = false;

    OuterGeometry* outer_;
    QMdiArea* mdiArea_;
    Toolbar* toolbar_;
    FrameSearch* search_;
    DocumentStatus* documentStatus_;
    QList<QMenu*> ownMenus_; ///< File, Assistants, Options
    QMenu* windowMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    /// New Project File, Open Project File, Add File, Remove File, separator.
    QList<QAction*> projectItems_;
    QAction* removeFileItem_ = nullptr;
    QAction* toolbarIconsItem_ = nullptr;
    QAction* checkSiteItem_ = nullptr;
    QPointer<TSiteCheckForm> siteCheck_;
    /// Read with the settings and written with them at shut-down, to Recent1 to Recent10.
    QStringList recentFiles_;
    QMenu* recentMenu_ = nullptr;
};

} // namespace korvel
