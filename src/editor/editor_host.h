/// @file What a document window asks of the main window that holds it.
#pragma once

#include <QString>

class QMenu;
class QObject;

namespace korvel {

class Asker;
class ConversationServices;
class PathPolicy;
class SpellChecker;
class FindAndReplace;
class TemporaryFolder;
struct AssistantResults;
struct EditorOptions;
struct UserTag;

/// Commands of the main window that a document window's menus carry.
enum class FrameCommand {
    ProjectManager,
    NewProjectFile,
    OpenProjectFile,
    AddFile,
    RemoveFile,
    NewFile,
    OpenFile,
    CloseAll,
    Browsers,
    FileAssembly,
    FindNext,
    Upload,
    Exit,
    /// Options > Toolbar Icons: icons on the toolbar buttons that have one, or captions.
    ToolbarIcons,
    /// Assistants > Check Site: the site check of the current project.
    CheckSite,
    /// Options > Check Site Before Upload.
    CheckSiteBeforeUpload
};

/// The main window as its document windows see it: the program-wide state
/// they read and change, the project routines and the retained-file list.
class EditorHost {
public:
    virtual ~EditorHost() = default;

    virtual Asker& asker() const = 0;
    virtual EditorOptions& options() = 0;
    virtual AssistantResults& assistantResults() = 0;
    /// Where the program's own files are.
    virtual const QString& editorDirectory() const = 0;
    /// The program's own folder for temporary files, such as the table preview.
    virtual TemporaryFolder& temporaryFolder() const = 0;
    /// User tag 1 to 4.
    virtual const UserTag& userTag(int number) const = 0;

    /// The project root followed by the project HTML directory: where file
    /// dialogs start.
    virtual QString htmlDirectory() const = 0;
    /// The project root (empty without a project) and how paths compare.
    virtual const QString& projectRoot() const = 0;
    virtual const PathPolicy& pathPolicy() const = 0;
    /// The project root followed by the project images directory: where the
    /// image dialog starts.
    virtual QString imagesDirectory() const = 0;
    /// The project e-mail address as the settings hold it ("None" when unset).
    virtual const QString& emailAddress() const = 0;
    /// The current project's list file.
    virtual QString GetIniPathName() const = 0;
    /// The root check: on success path becomes its entry below the root.
    virtual bool CheckForRoot(QString& path) = 0;
    /// Records entry in the project list file; false when that failed (and
    /// was reported).
    virtual bool ProjectIni(const QString& entry) = 0;

    /// Whether the files of the last session are being reopened.
    virtual bool reopenPending() const = 0;
    /// Removes the last entry of the retained-file list equal to path.
    virtual void removeRetained(const QString& path) = 0;

    /// Shows a file or an address in the switched-on browsers.
    virtual void Test(QObject* sender, const QString& fileName) = 0;
    /// Shows a file in the live preview, starting its browser the first time.
    virtual void preview(const QString& fileName) = 0;
    /// A page was written to the file at path: the live preview reloads it where it shows it.
    virtual void pageWritten(const QString& path) = 0;
    /// The services a document window's conversations reach.
    virtual const ConversationServices& conversations() const = 0;

    virtual void run(FrameCommand command) = 0;
    /// File > Recent Files, which the File menu of every window shows.
    virtual QMenu* recentFilesMenu() const = 0;

    /// The search state and the hidden memo, which every window's search commands share.
    virtual FindAndReplace& findAndReplace() = 0;
    /// Spell checking, which every window shares.
    virtual SpellChecker& spellChecker() = 0;
};

} // namespace korvel
