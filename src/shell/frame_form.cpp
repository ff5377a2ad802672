/*
 * Builds the main window, a toolbar above a client area of document windows, and carries out its
 * commands. The shared state is settings_: readSettings fills it and hands it to the parts,
 * commands change it, and closeEvent writes it back once every document agrees to close. Windows
 * come from createChild and pages are loaded by openIn. Files opened or begun for the project also
 * get an entry in settings_.retainedFiles, from which the window reopens them when it is first
 * shown.
 */
#include "shell/frame_form.h"

#include <QCloseEvent>
#include <QLocale>
#include <QMdiArea>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "common/ask/asker.h"
#include "editor/edit_form.h"
#include "platform/file_stamp.h"
#include "platform/ini_edit.h"
#include "platform/ini_file.h"
#include "projects/project_files.h"
#include "shell/cascade_place.h"
#include "shell/client_area_drops.h"
#include "shell/document_status.h"
#include "shell/frame_search.h"
#include "shell/outer_geometry.h"
#include "shell/recent/recent_files.h"
#include "shell/toolbar.h"

namespace korvel {

TFrameForm::TFrameForm(const FrameContext& context)
    : editorDirectory_(context.editorDirectory)
    , dataDirectory_(context.dataDirectory)
    , temporaries_(context.temporaries)
    , asker_(context.asker)
    , paths_(context.paths)
    , browsers_(context.browsers)
    , spellChecker_(context.dictionaryFolders, editorDirectory_ + u'/' + personalWordsFile,
                    QLocale::system().name())
    , DdeClientConv1(services_)
    , preview_(new LivePreview(temporaries_, paths_, context.previewBrowser, this))
    , outer_(new OuterGeometry(*this))
    , mdiArea_(new QMdiArea)
    , toolbar_(new Toolbar(*this))
    , search_(new FrameSearch(*this))
    , documentStatus_(new DocumentStatus(*statusBar())) {
    setObjectName(QStringLiteral("FrameForm"));
    setWindowTitle(QStringLiteral("Korvel "));
    mdiArea_->setObjectName(QStringLiteral("ClientArea"));
    mdiArea_->setTabsClosable(true);
    mdiArea_->setTabsMovable(true);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(mdiArea_, 1);
    setCentralWidget(central);
    // The client area is the handler's parent and deletes it, so no pointer is kept.
    new ClientAreaDrops(*this, *mdiArea_);
    // Also comes with no window when none is active any more; showStatusNote then clears the note
    // and hides the fields.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &TFrameForm::updateMenuBar);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &TFrameForm::showStatusNote);

    context.services(services_, settings_.browsers);
    buildMenus();
    readSettings();
    updateMenuBar();
}

TFrameForm::~TFrameForm() {
    // The area reports activations while it is torn down with the window.
    mdiArea_->disconnect(this);
}

QString TFrameForm::settingsPath() const {
    return editorDirectory_ + QStringLiteral("/KORVEL.INI");
}

// Reads KORVEL.INI and passes each setting to the part that works with it, so the toolbar, the
// search and the other parts must exist before the call. The retained files are only marked for
// reopening here.
void TFrameForm::readSettings() {
    IniFile file(settingsPath());
    settings_ = readProgramSettings(file, paths_);
    // The search works on its own copy from here on; writeSettings fetches it back.
    search_->search().memory() = settings_.search;
    recentFiles_ = readRecentFiles(file, paths_);
    offerRecentFiles();
    showTabs(settings_.tabs);
    outer_->place(settings_.placement);
    toolbar_->showUserTags(settings_.userTags);
    showToolbarIcons(settings_.options.toolbarIcons);
    spellChecker_.setChecking(settings_.options.spellChecking);
    spellChecker_.setLanguage(settings_.options.spellingLanguage);
    checkSiteBeforeUpload(settings_.options.checkSiteBeforeUpload);

    const CurrentProject& project = settings_.project;
    if (project.number != 0) {
        setWindowTitle(QStringLiteral("Korvel [") + project.name + u']');
        EnableProject();
    } else {
        asker_.inform(QStringLiteral("No default project available."));
    }

    // With no browser switched on, the browser settings are filled in and written at once instead
    // of waiting for the shutdown. A failed write is reported, and the start goes on.
    if (!settings_.browsers.anySwitchOn()) {
        BrowserSectionInitiate(settings_.browsers, browsers_);
        try {
            IniEdit edit(settingsPath());
            writeDetectedBrowsers(edit, settings_.browsers);
            edit.commit();
        } catch (const IniWriteError& e) {
            asker_.error(QString::fromUtf8(e.what()));
        }
    }
    reopenPending_ = true;
}

// The window's placement and the search memory live in their own parts while the editor runs, so
// both are fetched before writing. Names that were refused are reported after the commit, when the
// rest is already written. If writing fails, that error alone is shown.
void TFrameForm::writeSettings() {
    settings_.placement = outer_->placement();
    settings_.search = search_->search().memory();
    try {
        IniEdit file(settingsPath());
        const QList<IniNameError> refused = writeShutdownSettings(file, settings_);
        writeRecentFiles(file, recentFiles_);
        file.commit();
        for (const IniNameError& name : refused)
            asker_.error(QString::fromUtf8(name.what()));
    } catch (const IniWriteError& e) {
        asker_.error(QString::fromUtf8(e.what()));
    }
}

namespace {

/// A directory of the project as file dialogs start in it.
QString projectDirectory(const CurrentProject& project, const QString& below) {
    // With neither a root nor a directory there is nothing to build a path from.
    if (project.root.isEmpty() && below.isEmpty())
        return {};
    return nativeBelowRoot(project.root, below);
}

} // namespace

QString TFrameForm::htmlDirectory() const {
    return projectDirectory(settings_.project, settings_.project.htmlDir);
}

QString TFrameForm::imagesDirectory() const {
    return projectDirectory(settings_.project, settings_.project.imagesDir);
}

// Removes a single entry, the last match, because the list may hold equal ones: two new project
// files without a name are two empty strings, and removing one must leave the other. A path not on
// the list changes nothing.
void TFrameForm::removeRetained(const QString& path) {
    QStringList& list = settings_.retainedFiles;
    const qsizetype at = list.lastIndexOf(path);
    if (at >= 0)
        list.removeAt(at);
}

// The order of creation matters: createChild places a new window by the last one in this list, and
// dropped shortcuts go to the last one too.
QList<TEditForm*> TFrameForm::children() const {
    QList<TEditForm*> forms;
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder))
        if (auto* form = qobject_cast<TEditForm*>(window))
            forms << form;
    return forms;
}

// Null when no window is active, so callers have to check.
TEditForm* TFrameForm::activeChild() const {
    return qobject_cast<TEditForm*>(mdiArea_->activeSubWindow());
}

void TFrameForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window can be shown more than once; the flag keeps later showings from opening the files
    // again.
    if (reopenPending_)
        reopenRetainedFiles();
}

void TFrameForm::reopenRetainedFiles() {
    // A copy, because a failed load changes the list during the loop.
    const QStringList entries = settings_.retainedFiles;
    for (const QString& path : entries) {
        if (children().isEmpty())
            EnableFile();
        TEditForm* child = createChild();
        // Only the mark is set; unlike in OpenProjectFile nothing is appended, as the entry is on
        // the list already.
        child->setProjectFileMark(1);
        // A failed load takes the entry off the list.
        openIn(*child, path);
    }
    reopenPending_ = false;
}

void TFrameForm::closeEvent(QCloseEvent* event) {
    // All windows are asked before the first is discarded. One refusal therefore leaves every
    // document open and the settings unwritten.
    const QList<TEditForm*> forms = children();
    for (TEditForm* form : forms) {
        if (!form->mayClose()) {
            event->ignore();
            return;
        }
    }
    for (TEditForm* form : forms)
        form->discard();
    writeSettings();
    search_->abortWait();
    event->accept();
}

TEditForm* TFrameForm::createChild() {
    // Taken before the new window joins the area; otherwise the window would be its own
    // predecessor in the cascade.
    const QList<TEditForm*> before = children();
    auto* child = new TEditForm(*this);
    mdiArea_->addSubWindow(child);
    // New windows cascade at three quarters of the client area, as on the
    // system the editor comes from, rather than at the memo's small hint.
    const QSize area = mdiArea_->viewport()->size();
    // An area of 1000 by 600 gives a window of 750 by 450. The lower limits hold in a small one:
    // 360 by 240 gives 300 by 200 instead of 270 by 180.
    child->resize(std::max(area.width() * 3 / 4, 300), std::max(area.height() * 3 / 4, 200));
    // The step is the height of a title bar, so the title of the window before stays visible.
    child->move(cascadePlace(area, child->size(),
                             before.isEmpty() ? std::nullopt : std::optional(before.last()->pos()),
                             child->style()->pixelMetric(QStyle::PM_TitleBarHeight)));
    // Queued, so that childGone counts the windows only after this one has been taken down
    // completely.
    connect(child, &QObject::destroyed, this, &TFrameForm::childGone, Qt::QueuedConnection);
    connect(child, &TEditForm::statusNoteChanged, this, &TFrameForm::showStatusNote);
    connect(child, &TEditForm::fileWritten, this, &TFrameForm::noteRecentFile);
    // Windows in the background report changes too, but the fields belong to the active one. The
    // connection ends with child, so the captured pointer does not outlive it.
    connect(child, &TEditForm::statusFieldsChanged, this, [this, child] {
        if (child == activeChild())
            documentStatus_->show(child);
    });
    return child;
}

// Serves both a changed note and a switch of window, so it asks for the active window each time
// instead of relying on the sender.
void TFrameForm::showStatusNote() {
    const TEditForm* child = activeChild();
    statusBar()->showMessage(child ? child->statusNote() : QString());
    documentStatus_->show(child);
}

// Counterpart of EnableFile: the toolbar sections go when the last document window is gone.
void TFrameForm::childGone() {
    if (children().isEmpty())
        toolbar_->showSections(false);
}

void TFrameForm::EnableFile() {
    toolbar_->showSections(true);
}

// The sender decides the kind of document. Only the new project file command marks the window and
// adds an entry, which is empty because the file has no name yet; any other sender, or null, gives
// a plain document.
TEditForm* TFrameForm::NewChild(QObject* sender) {
    if (children().isEmpty())
        EnableFile();
    TEditForm* child = createChild();
    if (sender && sender == newProjectFileCommand()) {
        child->setProjectFileMark(1);
        settings_.retainedFiles.append(QString());
    }
    child->show();
    return child;
}

// After false the child has been discarded and the caller must not go on using it. The error has
// been shown by then, so callers need no message of their own.
bool TFrameForm::openIn(TEditForm& child, const QString& path) {
    const TEditForm::OpenResult opened = child.Open(path);
    if (!opened.ok) {
        // A window without the page would only be in the way, and saving it would put an
        // empty page in the page's place.
        child.discard();
        asker_.error(opened.errorText);
        return false;
    }
    child.show();
    return true;
}

std::optional<QString> TFrameForm::askFileToOpen() {
    return asker_.openFileName(
        {QStringLiteral("HTML Files (*.htm)(*.html)|*.htm; *.html|Text Files (*.txt)|*.txt|"
                        "Component Files (*.cmp)|*.cmp|All Files (*.*)|*.*"),
         htmlDirectory(), QString()});
}

void TFrameForm::OpenChild() {
    if (const std::optional<QString> path = askFileToOpen())
        openPlainFile(*path);
}

void TFrameForm::openPlainFile(const QString& path) {
    if (children().isEmpty())
        EnableFile();
    // Only a page that did load becomes a recent file.
    if (openIn(*createChild(), path))
        noteRecentFile(path);
}

// Null when the load fails; the path then joins neither the retained nor the recent files. The
// project mark is set before loading, so the window already has it while the page comes in.
TEditForm* TFrameForm::OpenProjectFile(const QString& path) {
    if (children().isEmpty())
        EnableFile();
    TEditForm* child = createChild();
    child->setProjectFileMark(1);
    if (!openIn(*child, path))
        return nullptr;
    settings_.retainedFiles.append(path);
    noteRecentFile(path);
    return child;
}

// The entry is relative to the project's root, whereas OpenProjectFile needs the full path.
void TFrameForm::OpenChildWith(const QString& entry) {
    OpenProjectFile(nativeBelowRoot(settings_.project.root, entry));
}

// Closes through the window's own close, so the window can still object. Does nothing when no
// window shows the file.
void TFrameForm::KillChild(const QString& path) {
    if (TEditForm* child = childShowing(path))
        child->close();
}

// New documents without a file name are passed over. If several windows show the file, the one
// made first is returned.
TEditForm* TFrameForm::childShowing(const QString& path) const {
    // One file may have many names (links, a root reached through a link): the disk tells.
    for (TEditForm* child : children())
        if (!child->fileName().isEmpty() && sameFile(path, child->fileName(), paths_))
            return child;
    return nullptr;
}

void TFrameForm::closeAll() {
    // One list serves both loops, since closing windows changes what children returns. Saving
    // comes first so that saved documents are no longer modified when they are closed.
    const QList<TEditForm*> forms = children();
    for (TEditForm* form : forms)
        if (form->memo().isModified())
            form->Save1Click();
    for (TEditForm* form : forms)
        form->close();
}

void TFrameForm::run(FrameCommand command) {
    switch (command) {
    case FrameCommand::ProjectManager:
        SelectProject1Click();
        break;
    case FrameCommand::NewProjectFile:
        // The command itself is the sender by which NewChild recognises a project file; NewFile
        // passes null for a plain one.
        NewChild(newProjectFileCommand());
        break;
    case FrameCommand::OpenProjectFile:
        SelectProjectFile1Click(nullptr);
        break;
    case FrameCommand::AddFile:
        AddFile1Click();
        break;
    case FrameCommand::RemoveFile:
        RemoveFile1Click();
        break;
    case FrameCommand::NewFile:
        NewChild(nullptr);
        break;
    case FrameCommand::OpenFile:
        OpenChild();
        break;
    case FrameCommand::CloseAll:
        closeAll();
        break;
    case FrameCommand::Browsers:
        Browsers1Click();
        break;
    case FrameCommand::FileAssembly:
        FileAssembly1Click();
        break;
    case FrameCommand::Exit:
        close();
        break;
    case FrameCommand::FindNext:
        search_->findNextSoon();
        break;
    case FrameCommand::Upload:
        Upload1Click();
        break;
    case FrameCommand::ToolbarIcons:
        // A switch: the opposite of the current setting is passed on, as for the site check before
        // uploading below.
        showToolbarIcons(!settings_.options.toolbarIcons);
        break;
    case FrameCommand::CheckSite:
        CheckSite1Click();
        break;
    case FrameCommand::CheckSiteBeforeUpload:
        checkSiteBeforeUpload(!settings_.options.checkSiteBeforeUpload);
        break;
    }
}

FindAndReplace& TFrameForm::findAndReplace() {
    return search_->search();
}

void TFrameForm::ReplaceSectionClick(QObject* sender) {
    search_->ReplaceSectionClick(sender);
}

// Depends on the current project's number, so the path must be asked for again after a change of
// project.
QString TFrameForm::GetIniPathName() const {
    return projectListPath(editorDirectory_, settings_.project.number);
}

// On success path is replaced by the entry for the project list. After a refusal, which is shown
// here, it keeps its old value.
bool TFrameForm::CheckForRoot(QString& path) {
    const ProjectFileCheck check =
        checkProjectFile(path, settings_.project.root, paths_, GetIniPathName());
    if (!check.refusal.isEmpty()) {
        asker_.error(check.refusal);
        return false;
    }
    path = check.entry;
    return true;
}

// False means that the entry was not recorded and the user has been told why.
bool TFrameForm::ProjectIni(const QString& entry) {
    try {
        recordProjectEntry(GetIniPathName(), entry);
        return true;
    } catch (const IniWriteError& e) {
        asker_.error(QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace korvel
