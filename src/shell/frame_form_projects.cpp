// The main window's project commands: the Project Manager with the project
// switch, the project file commands of the File menu, file assembly and Upload.
#include "common/ask/asker.h"
#include "editor/edit_form.h"
#include "platform/ini_file.h"
#include "projects/make_form.h"
#include "projects/project_man.h"
#include "projects/root_paths.h"
#include "projects/select_file_form.h"
#include "publish/upload_command.h"
#include "shell/frame_form.h"

namespace korvel {

// Shows the Project Manager and hands an accepted choice to applyProjectChoice. A failed write
// ends that method partway: steps already done stay done, while settings_.project, set last there,
// still holds the old project.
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

// The old number is read before settings_.project is overwritten, since switchProject needs it to
// save the old project's open files. With old 2 and choice 5 the windows are switched; with old 2
// and choice 2 just the details are refreshed; with old 0 there is nothing to leave, so no window
// is closed and EnableProject runs instead.
void TFrameForm::applyProjectChoice(const ProjectChoice& choice) {
    IniFile settings(settingsPath());
    storeProjectChoice(settings, choice);
    const int old = settings_.project.number;
    if (old > 0 && old != choice.number)
        switchProject(settings, old, choice.number);
    writeCurrentProject(settings, choice.number);
    setWindowTitle(QStringLiteral("Korvel [") + choice.record.name + u']');
    if (old == 0)
        EnableProject();
    const ProjectRecord& r = choice.record;
    // Root and folders pass through the same conversions as in readProgramSettings, so the values
    // held now have the form they get at the next start.
    settings_.project = {choice.number,       r.name, heldRoot(r.root, paths_), belowRoot(r.html),
                         belowRoot(r.images), r.email};
}

// Saves the old project's list first, because the list in memory is cleared further down and then
// refilled from the chosen project's section. With retaining off, the old section is still erased
// and the list stays empty.
void TFrameForm::switchProject(IniFile& settings, int old, int chosen) {
    const bool retain = settings_.options.retainOpenFiles;
    for (const IniNameError& refused :
         writeOpenFiles(settings, old, retain, settings_.retainedFiles))
        asker_.error(QString::fromUtf8(refused.what()));
    // Each window closes as if the user closed it; one kept at its save
    // prompt stays open, and the switch goes on.
    for (TEditForm* form : children())
        form->close();
    settings_.retainedFiles.clear();
    if (!retain)
        return;
    settings_.retainedFiles = settings.readSection(ini::openFilesSection(chosen));
    if (!settings_.retainedFiles.isEmpty()) {
        reopenPending_ = true;
        reopenRetainedFiles();
    }
}

// The sender selects the use of the form: the Remove item means Remove; another sender or null
// means Open.
void TFrameForm::SelectProjectFile1Click(QObject* sender) {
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
    // The qualified name is needed: inside this member a plain Upload1Click would find the member
    // itself, not the free function.
    korvel::Upload1Click({asker_, *this, settingsPath(), GetIniPathName(), settings_.project.number,
                          settings_.project.root, settings_.options.htmToHtml, paths_});
}

void TFrameForm::AddFile1Click() {
    const std::optional<QString> path = askFileToOpen();
    if (!path)
        return;
    // The checks work on a copy, so the file is opened under the path the user picked, whatever
    // they do to entry.
    QString entry = *path;
    if (!CheckForRoot(entry) || !ProjectIni(entry))
        return;
    OpenProjectFile(*path);
}

} // namespace korvel
