// File > Recent Files: the files last opened or saved, and opening them again.
#include <QFileInfo>
#include <QMdiArea>

#include "common/ask/asker.h"
#include "common/menus/menu_items.h"
#include "editor/edit_form.h"
#include "platform/text_file.h"
#include "projects/project_files.h"
#include "shell/frame_form.h"
#include "shell/recent/recent_files.h"

namespace korvel {

namespace {

/// "&1 /home/ann/site/index.htm" to "1&0 ...", an "&" of the path shown as itself.
QString recentCaption(int number, const QString& path) {
    QString shown = path;
    shown.replace(u'&', QStringLiteral("&&"));
    // The last digit becomes the access key: 7 gives "&7" and 10 gives "1&0", so entries 1 to 10
    // each have a different one.
    const QString digits = QString::number(number);
    return digits.chopped(1) + u'&' + digits.back() + u' ' + shown;
}

} // namespace

void TFrameForm::noteRecentFile(const QString& path) {
    addRecentFile(recentFiles_, path, paths_);
    offerRecentFiles();
}

void TFrameForm::offerRecentFiles() {
    // The items are made when the menu opens: one of them may be what changed the list.
    recentMenu_->menuAction()->setEnabled(!recentFiles_.isEmpty());
}

void TFrameForm::fillRecentMenu() {
    recentMenu_->clear();
    int number = 1;
    for (const QString& path : recentFiles_) {
        QAction* item = recentMenu_->addAction(recentCaption(number, path));
        item->setObjectName(QStringLiteral("RecentFile%1").arg(number++));
        // The lambda holds its own copy of the path, since opening a file can reorder or shorten
        // recentFiles_ while the path is still in use.
        connect(item, &QAction::triggered, this, [this, path] { openRecentFile(path); });
    }
    recentMenu_->addSeparator();
    connect(addItem(*recentMenu_, "ClearRecentFiles1", QStringLiteral("&Clear Recent Files")),
            &QAction::triggered, this, &TFrameForm::ClearRecentFiles1Click);
}

void TFrameForm::openRecentFile(const QString& path) {
    // Open windows are looked at before the disk, so a window whose file has since been deleted
    // still comes to the front.
    if (TEditForm* shown = childShowing(path)) {
        mdiArea_->setActiveSubWindow(shown);
        noteRecentFile(path);
        return;
    }
    if (!QFileInfo::exists(path)) {
        // A file that is gone leaves the list for good, and Recent Files is disabled if that was
        // the last entry.
        recentFiles_.removeAll(path);
        offerRecentFiles();
        asker_.error(cannotOpenFile(path));
        return;
    }
    const CurrentProject& project = settings_.project;
    // Without a project the check is skipped. A refusal is not reported here; it only means that
    // the file opens as a plain one.
    const bool projectFile =
        project.number != 0 &&
        checkProjectFile(path, project.root, paths_, GetIniPathName()).refusal.isEmpty();
    if (projectFile)
        OpenProjectFile(path);
    else
        openPlainFile(path);
}

void TFrameForm::ClearRecentFiles1Click() {
    // Only the list is emptied; the old menu items stay until fillRecentMenu next runs.
    recentFiles_.clear();
    offerRecentFiles();
}

} // namespace korvel
