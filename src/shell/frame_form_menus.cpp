// The main window's own menus, and the merging with the active document
// window's menus.
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>

#include "common/ask/asker.h"
#include "common/menus/file_menu_items.h"
#include "common/menus/menu_items.h"
#include "editor/edit_form.h"
#include "shell/about_form.h"
#include "shell/frame_form.h"
#include "shell/toolbar.h"

namespace korvel {

namespace {

// Builds the main window's menus and keeps what they show in step with the settings and the open
// windows. buildMenus stores the actions and menus that the other methods change later, so it has
// to run before them. updateMenuBar then puts the active document window's menus, or the main
// window's own, in front of the shared Window and Help menus. The Window menu is filled afresh
// each time it opens. The two checkable options have a copy in each document window, so a change
// is stored in settings_ and then set on all the copies.
const QString hintEnglish = QStringLiteral(
    "The most recent version of the helpfiles can be found at the homepage. Click on Help|About "
    "and then on Korvel. For offline use you might want to turn off Verify Documents. With "
    "Netscape this option is under Options|Network Preferences...|Cache.");
const QString hintDutch = QStringLiteral(
    "De laatste helpfiles staan op de homepage. Klik op Help|About en daarna op Korvel. Voor "
    "offline gebruik is het handig om Verify Documents uit te zetten. Bij Netscape zit deze "
    "optie onder Options|Network Preferences...|Cache.");

} // namespace

void TFrameForm::buildMenus() {
    QMenu& file = *newMenu(this, "File1", tr("&File"));
    QAction* projectManager =
        addItem(file, "ProjectManager1", QStringLiteral("Project &Manager..."));
    file.addSeparator();
    const FileMenuItems items = addFileMenuItems(file);
    QAction* projectSeparator = file.addSeparator();
    QAction* preview = addItem(file, "Preview1", QStringLiteral("Pr&eview..."));
    QAction* upload = addItem(file, "Upload1", QStringLiteral("&Upload..."));
    file.addSeparator();
    recentMenu_ = addSubmenu(file, "RecentFiles1", QStringLiteral("Recent &Files"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &TFrameForm::fillRecentMenu);
    file.addSeparator();
    QAction* exit = addItem(file, "Exit1", QStringLiteral("E&xit"));
    // New Project File has to stay first, because newProjectFileCommand returns the first entry.
    // The separator is in the list so that it is hidden and shown together with the items above
    // it.
    projectItems_ = {items.newProjectFile, items.openProjectFile, items.addFile, items.removeFile,
                     projectSeparator};
    // Hidden until EnableProject shows them; applyProjectChoice calls that when the first project
    // is chosen.
    for (QAction* action : projectItems_)
        action->setVisible(false);
    removeFileItem_ = items.removeFile;
    connect(projectManager, &QAction::triggered, this, &TFrameForm::SelectProject1Click);
    // The item is passed explicitly as the sender, which marks the new window as a project file;
    // New File below passes nullptr and gets a plain one.
    connect(items.newProjectFile, &QAction::triggered, this,
            [this] { NewChild(newProjectFileCommand()); });
    // The dialog opens for removing only when the sender is removeFileItem_, so passing this item
    // selects opening.
    connect(items.openProjectFile, &QAction::triggered, this,
            [this, item = items.openProjectFile] { SelectProjectFile1Click(item); });
    connect(items.addFile, &QAction::triggered, this, &TFrameForm::AddFile1Click);
    connect(items.removeFile, &QAction::triggered, this, &TFrameForm::RemoveFile1Click);
    connect(items.newFile, &QAction::triggered, this, [this] { NewChild(nullptr); });
    connect(items.openFile, &QAction::triggered, this, &TFrameForm::OpenChild);
    connect(preview, &QAction::triggered, this, &TFrameForm::Preview1Click);
    connect(upload, &QAction::triggered, this, &TFrameForm::Upload1Click);
    connect(exit, &QAction::triggered, this, &TFrameForm::close);

    QMenu& assistants = *newMenu(this, "Assistants1", tr("&Assistants"));
    connect(addItem(assistants, "FileAssembly1", QStringLiteral("File &Assembly"),
                    QKeySequence(Qt::Key_F4)),
            &QAction::triggered, this, &TFrameForm::FileAssembly1Click);
    connect(addItem(assistants, "CheckSite1", QStringLiteral("Check &Site")), &QAction::triggered,
            this, &TFrameForm::CheckSite1Click);
    QMenu& options = *newMenu(this, "Options1", tr("&Options"));
    connect(addItem(options, "Browsers1", QStringLiteral("&Browsers")), &QAction::triggered, this,
            &TFrameForm::Browsers1Click);
    checkSiteItem_ =
        addItem(options, "CheckSiteBeforeUpload1", QStringLiteral("Chec&k Site Before Upload"));
    checkSiteItem_->setCheckable(true);
    // Only the command goes to run, not the item's new check state. The mark is set again from the
    // setting in checkSiteBeforeUpload.
    connect(checkSiteItem_, &QAction::triggered, this,
            [this] { run(FrameCommand::CheckSiteBeforeUpload); });
    toolbarIconsItem_ = addItem(options, "ToolbarIcons1", QStringLiteral("Toolbar &Icons"));
    toolbarIconsItem_->setCheckable(true);
    connect(toolbarIconsItem_, &QAction::triggered, this,
            [this] { run(FrameCommand::ToolbarIcons); });
    ownMenus_ = {&file, &assistants, &options};

    windowMenu_ = newMenu(this, "Window1", tr("&Window"));
    connect(windowMenu_, &QMenu::aboutToShow, this, &TFrameForm::fillWindowMenu);
    // Filled here as well, so that the items exist before the menu is first opened. This reads
    // settings_.tabs and the list of document windows, which must be usable by now.
    fillWindowMenu();

    helpMenu_ = newMenu(this, "Help1", tr("&Help"));
    connect(addItem(*helpMenu_, "Index1", QStringLiteral("&Index")), &QAction::triggered, this,
            &TFrameForm::Index1Click);
    QMenu& hint = *addSubmenu(*helpMenu_, "Hint1", QStringLiteral("&Hint"));
    connect(addItem(hint, "American1", QStringLiteral("&American")), &QAction::triggered, this,
            [this] { asker_.inform(hintEnglish); });
    connect(addItem(hint, "English1", QStringLiteral("&English")), &QAction::triggered, this,
            [this] { asker_.inform(hintEnglish); });
    connect(addItem(hint, "Nederlands1", QStringLiteral("&Nederlands")), &QAction::triggered, this,
            [this] { asker_.inform(hintDutch); });
    connect(addItem(*helpMenu_, "About1", QStringLiteral("&About")), &QAction::triggered, this,
            &TFrameForm::showAbout);
}

// Valid only after buildMenus, since the list is empty before that.
QObject* TFrameForm::newProjectFileCommand() const {
    return projectItems_.first();
}

void TFrameForm::EnableProject() {
    for (QAction* action : projectItems_)
        action->setVisible(true);
}

void TFrameForm::updateMenuBar() {
    QMenuBar& bar = *menuBar();
    // Clearing takes the menus off the bar without deleting them, so the same menus can be added
    // again on the next call.
    bar.clear();
    const TEditForm* active = activeChild();
    // A document window brings its own File, Assistants and Options menus, so ownMenus_ appears
    // only while no document window is active.
    for (QMenu* menu : active ? active->menus() : ownMenus_)
        bar.addMenu(menu);
    bar.addMenu(windowMenu_);
    bar.addMenu(helpMenu_);
}

void TFrameForm::fillWindowMenu() {
    // Starting from an empty menu keeps closed windows out of the list and brings captions, the
    // active mark and the tab setting up to date.
    windowMenu_->clear();
    // Tiled or cascaded windows are what the user asks to see: tabs give way to them.
    connect(addItem(*windowMenu_, "Tile1", QStringLiteral("&Tile")), &QAction::triggered, this,
            [this] {
                showTabs(false);
                mdiArea_->tileSubWindows();
            });
    connect(addItem(*windowMenu_, "Cascade1", QStringLiteral("&Cascade")), &QAction::triggered,
            this, [this] {
                showTabs(false);
                mdiArea_->cascadeSubWindows();
            });
    QAction* arrange = addItem(*windowMenu_, "ArrangeIcons1", QStringLiteral("&Arrange Icons"));
    // Tabs have no icons to arrange.
    arrange->setEnabled(!settings_.tabs);
    connect(arrange, &QAction::triggered, this, &TFrameForm::arrangeIcons);
    QAction* tabs = addItem(*windowMenu_, "Tabs1", QStringLiteral("&Tabs"));
    tabs->setCheckable(true);
    tabs->setChecked(settings_.tabs);
    connect(tabs, &QAction::triggered, this, &TFrameForm::showTabs);
    const QList<TEditForm*> forms = children();
    if (!forms.isEmpty())
        windowMenu_->addSeparator();
    int number = 1;
    for (TEditForm* form : forms) {
        // The third window, captioned "a.htm", becomes "&3 a.htm". The number is filled in first
        // and the caption last, so a caption that contains "%1" is not taken for a place marker.
        QAction* entry =
            windowMenu_->addAction(QStringLiteral("&%1 %2").arg(number++).arg(form->caption()));
        entry->setCheckable(true);
        entry->setChecked(form == activeChild());
        // The window may be closed after the menu was filled. The QPointer is null then and
        // choosing the entry does nothing, where a plain pointer would dangle.
        connect(entry, &QAction::triggered, this, [this, form = QPointer<TEditForm>(form)] {
            if (form)
                mdiArea_->setActiveSubWindow(form);
        });
    }
}

void TFrameForm::showTabs(bool on) {
    // The Window menu shows the choice when it next opens: its items are made afresh then.
    settings_.tabs = on;
    mdiArea_->setViewMode(on ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
}

void TFrameForm::arrangeIcons() {
    // Minimised windows line up along the bottom edge, left to right.
    int x = 0;
    // With a viewport 600 high and icons of 160 by 30, the first goes to (0, 570) and the second
    // to (160, 570). Windows that are not minimised are skipped and take up no width in the row.
    for (TEditForm* form : children()) {
        if (!form->isMinimized())
            continue;
        form->move(x, mdiArea_->viewport()->height() - form->height());
        x += form->width();
    }
}

void TFrameForm::showToolbarIcons(bool on) {
    settings_.options.toolbarIcons = on;
    toolbar_->showIcons(on);
    // setChecked does not emit triggered, so setting the marks here cannot run the command again.
    toolbarIconsItem_->setChecked(on);
    // Each document window must have an item of this name, because the result of the lookup is
    // used directly.
    for (TEditForm* form : children())
        form->item(QStringLiteral("ToolbarIcons1"))->setChecked(on);
}

void TFrameForm::checkSiteBeforeUpload(bool on) {
    // Upload1Click reads this option each time it runs, so a change takes effect with the next
    // upload.
    settings_.options.checkSiteBeforeUpload = on;
    checkSiteItem_->setChecked(on);
    for (TEditForm* form : children())
        form->item(QStringLiteral("CheckSiteBeforeUpload1"))->setChecked(on);
}

void TFrameForm::showAbout() {
    // A link clicked in the About box goes through Test and so opens in the switched-on browsers,
    // like a page under test.
    TAboutForm about([this](QObject* link, const QString& address) { Test(link, address); }, this);
    asker_.showForm(about);
}

} // namespace korvel
