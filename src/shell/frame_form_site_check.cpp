// The main window's site check: the Check Site window, and opening a page at a finding.
#include <QFileInfo>
#include <QMdiArea>

#include "assistants/image_size.h"
#include "common/ask/asker.h"
#include "common/memo/memo_place.h"
#include "editor/edit_form.h"
#include "projects/site_check/site_check_form.h"
#include "shell/frame_form.h"

namespace korvel {

// Gives nothing when no project is selected or its root is not an existing folder, so callers must
// test the result. The tell flag only decides whether the user hears the reason; the checks are
// the same either way.
std::optional<SiteCheckInput> TFrameForm::siteCheckInput(bool tell) {
    const CurrentProject& project = settings_.project;
    if (project.number == 0) {
        if (tell)
            asker_.inform(QStringLiteral("Select a project first."));
        return std::nullopt;
    }
    if (project.root.isEmpty() || !QFileInfo(project.root).isDir()) {
        if (tell)
            asker_.error(QStringLiteral("The project's root folder %1 cannot be found. Choose "
                                        "it with the Project Manager.")
                             .arg(project.root));
        return std::nullopt;
    }
    return SiteCheckInput{project.root, paths_, GetIniPathName(), &pictureSize};
}

TSiteCheckForm& TFrameForm::siteCheckForm() {
    // Made at the first check and kept, with the main window as parent, so that later checks reuse
    // it. Its callback leads from a finding back to openAtPlace.
    if (!siteCheck_)
        siteCheck_ = new TSiteCheckForm(
            [this](const QString& path, int line, int column) { openAtPlace(path, line, column); },
            this);
    siteCheck_->show();
    siteCheck_->raise();
    siteCheck_->activateWindow();
    return *siteCheck_;
}

void TFrameForm::CheckSite1Click() {
    if (const std::optional<SiteCheckInput> input = siteCheckInput(true))
        siteCheckForm().check(*input);
}

void TFrameForm::openAtPlace(const QString& path, int line, int column) {
    // A window already showing the page is preferred to opening the file again. When neither way
    // gives a window, the focus and the caret stay where they are.
    TEditForm* form = childShowing(path);
    if (!form)
        form = OpenProjectFile(path);
    if (!form)
        return;
    mdiArea_->setActiveSubWindow(form);
    form->memo().setCaret(memoPlace(form->memo(), line, column));
    raise();
    activateWindow();
}

} // namespace korvel
