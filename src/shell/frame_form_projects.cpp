// The main window's project commands: the Project Manager with the project
// switch, the project file commands of the File menu, file assembly and Upload.
#include <QFile>

#include "common/ask/asker.h"
#include "editor/edit_form.h"
#include "platform/ini_edit.h"
#include "projects/make_form.h"
#include "projects/project_files.h"
#include "projects/project_man.h"
#include "projects/root_paths.h"
#include "projects/select_file_form.h"
#include "projects/site_check/site_check_form.h"
#include "projects/site_check/upload_offer.h"
#include "publish/upload_command.h"
#include "shell/frame_form.h"

namespace korvel {

// Carries the user's project choices into the settings file, the open windows and settings_. A
// choice in the Project Manager goes through applyProjectChoice, which commits the file before it
// touches a window or settings_, so a failed write leaves the old project current. Opening and
// removing project files share one dialog, told apart by the sender. Upload can run a site check
// first, and its problems are shown only after the upload command has returned.
void TFrameForm::SelectProject1Click() {
    TProjectMan form({editorDirectory_, settings_.project.number, asker_, paths_}, this);
    if (!asker_.showForm(form) || !form.choice())
        return;
    try {
        applyProjectChoice(*form.choice());
    } catch (const IniWriteError& e) {
        asker_.error(QString::fromUtf8(e.what()));
    }
}

void TFrameForm::applyProjectChoice(const ProjectChoice& choice) {
    const int old = settings_.project.number;
    // Number 0 means that no project was current. Going from 0 to 3 is no switch and closes
    // nothing, 3 to 3 only stores the record again, and 3 to 5 closes the windows of project 3.
    const bool switching = old > 0 && old != choice.number;
    const bool retain = settings_.options.retainOpenFiles;
    // Everything OK stores reaches the settings file together, before any window closes.
    IniEdit settings(settingsPath());
    if (choice.discardsList)
        settings.eraseSection(ini::openFilesSection(old));
    storeProjectChoice(settings, choice);
    QList<IniNameError> refused;
    QStringList reopened;
    if (switching) {
        // This has to come before switchProject, which replaces retainedFiles with the list of the
        // new project. Refused names are only collected here and are reported after the commit.
        refused = writeOpenFiles(settings, old, retain, settings_.retainedFiles);
        if (retain)
            reopened = settings.readSection(ini::openFilesSection(choice.number));
    }
    writeCurrentProject(settings, choice.number);
    // An exception up to this point leaves the method with the windows and settings_ as they were;
    // SelectProject1Click reports it.
    settings.commit();
    // The list goes once the new root is stored: a failed write keeps both.
    const QString list = projectListPath(editorDirectory_, choice.number);
    if (choice.discardsList && QFile::exists(list) && !QFile::remove(list))
        asker_.error(QStringLiteral("Unable to write to ") + list);
    for (const IniNameError& name : refused)
        asker_.error(QString::fromUtf8(name.what()));
    if (switching)
        switchProject(reopened);
    setWindowTitle(QStringLiteral("Korvel [") + choice.record.name + u']');
    if (old == 0)
        EnableProject();
    const ProjectRecord& r = choice.record;
    settings_.project = {choice.number,       r.name, heldRoot(r.root, paths_), belowRoot(r.html),
                         belowRoot(r.images), r.email};
}

void TFrameForm::switchProject(const QStringList& reopened) {
    // Each window closes as if the user closed it; one kept at its save
    // prompt stays open, and the switch goes on.
    for (TEditForm* form : children())
        form->close();
    // Assigned even when empty, so that no names of the project just left remain in the list.
    settings_.retainedFiles = reopened;
    if (!reopened.isEmpty()) {
        reopenPending_ = true;
        reopenRetainedFiles();
    }
}

void TFrameForm::SelectProjectFile1Click(QObject* sender) {
    // A null sender counts as opening. RemoveFile1Click passes the stored item itself, so removal
    // does not depend on what triggered it.
    const bool remove = sender && sender == removeFileItem_;
    TSelectFileForm form(*this, remove ? SelectUse::Remove : SelectUse::Open, this);
    asker_.showForm(form);
}

void TFrameForm::RemoveFile1Click() {
    SelectProjectFile1Click(removeFileItem_);
}

void TFrameForm::FileAssembly1Click() {
    if (settings_.project.number <= 0) {
        asker_.error(QStringLiteral("Sorry, you need to select a project first."));
        return;
    }
    TMakeForm form(*this, this);
    hide();
    asker_.showForm(form);
    show();
}

void TFrameForm::Upload1Click() {
    UploadContext context{asker_,
                          *this,
                          settingsPath(),
                          GetIniPathName(),
                          settings_.project.number,
                          settings_.project.root,
                          settings_.options.htmToHtml,
                          paths_};
    // Declared outside the callback so that the report outlives it: the callback fills it during
    // the upload command, and it is read after that returns.
    std::optional<std::pair<SiteCheckInput, SiteReport>> problems;
    if (settings_.options.checkSiteBeforeUpload)
        context.beforeUpload = [this, &problems](QWidget& manager) {
            // A project without a root uploads as it always has; the upload tells what fails.
            const std::optional<SiteCheckInput> input = siteCheckInput(false);
            if (!input)
                return UploadCheck::Upload;
            UploadOffer offer = offerSiteCheck(asker_, *input, &manager);
            switch (offer.choice) {
            case UploadOffer::Choice::Upload:
                return UploadCheck::Upload;
            case UploadOffer::Choice::Back:
                return UploadCheck::Stay;
            case UploadOffer::Choice::ShowProblems:
                break;
            }
            // Reached only for ShowProblems. The input is kept with the report because showReport
            // needs both, and the manager is told to close.
            problems.emplace(*input, std::move(offer.report));
            return UploadCheck::Close;
        };
    // The qualification is needed: inside this class the plain name finds the member function,
    // which takes no arguments.
    korvel::Upload1Click(context);
    if (problems)
        siteCheckForm().showReport(problems->first, problems->second);
}

void TFrameForm::AddFile1Click() {
    const std::optional<QString> path = askFileToOpen();
    if (!path)
        return;
    // CheckForRoot rewrites its argument to the entry below the root, which is what ProjectIni
    // records. The full path is kept apart for OpenProjectFile, and a refusal by either call ends
    // the command before anything is opened.
    QString entry = *path;
    if (!CheckForRoot(entry) || !ProjectIni(entry))
        return;
    OpenProjectFile(*path);
}

} // namespace korvel
