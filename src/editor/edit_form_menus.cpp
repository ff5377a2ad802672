// The document window's menus: captions, shortcuts and the handlers they call.
#include "common/menus/file_menu_items.h"
#include "common/menus/menu_items.h"
#include "editor/edit_form.h"
#include "editor/editor_host.h"
#include "editor/editor_settings.h"

namespace korvel {

void TEditForm::buildMenus() {
    QMenu& file = *newMenu(this, "File1", tr("&File"));
    QAction* projectManager =
        addItem(file, "ProjectManager1", QStringLiteral("Project &Manager..."));
    addItem(file, "SaveProject1", QStringLiteral("Sa&ve Project"))->setVisible(false);
    file.addSeparator();
    const FileMenuItems items = addFileMenuItems(file);
    QAction* save =
        addItem(file, "Save1", QStringLiteral("&Save File"), QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* saveAs = addItem(file, "SaveAs1", QStringLiteral("Save File &As..."));
    QAction* closeFile = addItem(file, "Close1", QStringLiteral("&Close File"));
    QAction* closeAll = addItem(file, "CloseAll1", QStringLiteral("C&lose All Files"));
    file.addSeparator();
    QAction* test =
        addItem(file, "Test1", QStringLiteral("&Test"), QKeySequence(Qt::CTRL | Qt::Key_T));
    QAction* preview = addItem(file, "Preview1", QStringLiteral("Pr&eview"));
    QAction* upload = addItem(file, "Upload1", QStringLiteral("&Upload..."));
    addItem(file, "Print1", QStringLiteral("&Print"))->setVisible(false);
    addItem(file, "PrintSetup1", QStringLiteral("Prin&t Setup..."))->setVisible(false);
    file.addSeparator();
    file.addMenu(host_.recentFilesMenu());
    file.addSeparator();
    QAction* exit = addItem(file, "Exit1", QStringLiteral("E&xit"));

    const auto passOn = [this](QAction* item, FrameCommand command) {
        connect(item, &QAction::triggered, this, [this, command] { host_.run(command); });
    };
    passOn(projectManager, FrameCommand::ProjectManager);
    passOn(items.newProjectFile, FrameCommand::NewProjectFile);
    passOn(items.openProjectFile, FrameCommand::OpenProjectFile);
    passOn(items.addFile, FrameCommand::AddFile);
    passOn(items.removeFile, FrameCommand::RemoveFile);
    passOn(items.newFile, FrameCommand::NewFile);
    passOn(items.openFile, FrameCommand::OpenFile);
    connect(save, &QAction::triggered, this, [this] { Save1Click(); });
    connect(saveAs, &QAction::triggered, this, [this] { SaveAs1Click(); });
    connect(closeFile, &QAction::triggered, this, &TEditForm::close);
    connect(closeAll, &QAction::triggered, this, &TEditForm::CloseAll1Click);
    connect(test, &QAction::triggered, this, &TEditForm::Test1Click);
    connect(preview, &QAction::triggered, this, &TEditForm::Preview1Click);
    passOn(upload, FrameCommand::Upload);
    passOn(exit, FrameCommand::Exit);

    QMenu& edit = *newMenu(this, "Edit1", tr("&Edit"));
    QAction* cut =
        addItem(edit, "Cut1", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    QAction* copy =
        addItem(edit, "Copy1", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction* paste =
        addItem(edit, "Paste1", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    QAction* del = addItem(edit, "Delete1", QStringLiteral("De&lete"));
    del->setVisible(false);
    del->setEnabled(false);
    edit.addSeparator();
    QAction* removeTags = addItem(edit, "RemoveTags1", QStringLiteral("&Remove Tags"));
    QAction* selectAll = addItem(edit, "SelectAll1", QStringLiteral("Select &All"));
    connect(cut, &QAction::triggered, this, &TEditForm::CutToClipboard);
    connect(copy, &QAction::triggered, this, &TEditForm::CopyToClipboard);
    connect(paste, &QAction::triggered, this, &TEditForm::PasteFromClipboard);
    connect(selectAll, &QAction::triggered, this, &TEditForm::SelectAll1Click);
    connect(removeTags, &QAction::triggered, this,
            [this, removeTags] { RemoveTagsClick(removeTags); });

    QMenu& search = *newMenu(this, "Search1", tr("&Search"));
    connect(addItem(search, "Find1", QStringLiteral("&Find"), QKeySequence(Qt::CTRL | Qt::Key_F)),
            &QAction::triggered, this, &TEditForm::Find1Click);
    connect(addItem(search, "FindNext1", QStringLiteral("Find &Next"), QKeySequence(Qt::Key_F3)),
            &QAction::triggered, this, &TEditForm::FindNext1Click);
    connect(
        addItem(search, "Replace1", QStringLiteral("&Replace"), QKeySequence(Qt::CTRL | Qt::Key_R)),
        &QAction::triggered, this, &TEditForm::Replace1Click);

    QMenu& tags = *newMenu(this, "Tags1", tr("&Tags"));
    QMenu& assistants = *newMenu(this, "Assistants1", tr("&Assistants"));
    buildTagsMenu(tags, assistants);
    assistants.addSeparator();
    QAction* documentStyle = addItem(assistants, "DocumentStyle1",
                                     QStringLiteral("Document &Style"), QKeySequence(Qt::Key_F8));
    documentStyle->setVisible(false);
    QAction* documentColors =
        addItem(assistants, "DocumentColors1", QStringLiteral("&Document Colors"),
                QKeySequence(Qt::SHIFT | Qt::Key_F8));
    QAction* fontColor = addItem(assistants, "FontColor1", QStringLiteral("&Font Color"),
                                 QKeySequence(Qt::CTRL | Qt::Key_F8));
    QAction* table =
        addItem(assistants, "Table3", QStringLiteral("&Table"), QKeySequence(Qt::Key_F5));
    QAction* wordweb =
        addItem(assistants, "Wordweb1", QStringLiteral("&Wordweb"), QKeySequence(Qt::Key_F7));
    assistants.addSeparator();
    QAction* assembly = addItem(assistants, "FileAssembly1", QStringLiteral("File &Assembly"),
                                QKeySequence(Qt::Key_F4));
    passOn(addItem(assistants, "CheckSite1", QStringLiteral("Check &Site")),
           FrameCommand::CheckSite);
    connect(documentStyle, &QAction::triggered, this, &TEditForm::DocumentStyle1Click);
    connect(documentColors, &QAction::triggered, this, &TEditForm::DocumentColors1Click);
    connect(fontColor, &QAction::triggered, this, &TEditForm::FontColor1Click);
    connect(table, &QAction::triggered, this, &TEditForm::Table3Click);
    connect(wordweb, &QAction::triggered, this, &TEditForm::Wordweb1Click);
    wordweb->setVisible(host_.options().wordWeb);
    passOn(assembly, FrameCommand::FileAssembly);

    QMenu& options = *newMenu(this, "Options1", tr("&Options"));
    QAction* browsers = addItem(options, "Browsers1", QStringLiteral("&Browsers..."));
    QAction* font = addItem(options, "Font1", QStringLiteral("&Font..."));
    QAction* urlDialog = addItem(options, "URLDialog1", QStringLiteral("&URL Dialog"));
    QAction* wordWrap = addItem(options, "WordWrap1", QStringLiteral("&WordWrap"));
    QAction* retain = addItem(options, "RetainOpenFiles1", QStringLiteral("&Retain Open Files"));
    QAction* colors = addItem(options, "HTMLColors1", QStringLiteral("HTML &Colors"));
    QAction* checkSite =
        addItem(options, "CheckSiteBeforeUpload1", QStringLiteral("Chec&k Site Before Upload"));
    QAction* icons = addItem(options, "ToolbarIcons1", QStringLiteral("Toolbar &Icons"));
    for (QAction* check : {urlDialog, wordWrap, retain, colors, icons, checkSite})
        check->setCheckable(true);
    checkSite->setChecked(host_.options().checkSiteBeforeUpload);
    passOn(checkSite, FrameCommand::CheckSiteBeforeUpload);
    icons->setChecked(host_.options().toolbarIcons);
    connect(icons, &QAction::triggered, this, [this] { host_.run(FrameCommand::ToolbarIcons); });
    wordWrap->setChecked(true);
    connect(browsers, &QAction::triggered, this, [this] { host_.run(FrameCommand::Browsers); });
    connect(font, &QAction::triggered, this, &TEditForm::Font1Click);
    connect(urlDialog, &QAction::triggered, this, &TEditForm::SetURLDialog);
    connect(wordWrap, &QAction::triggered, this, &TEditForm::WordWrap1Click);
    connect(retain, &QAction::triggered, this, &TEditForm::RetainOpenFiles1Click);
    connect(colors, &QAction::triggered, this, &TEditForm::HTMLColors1Click);
    buildSpellingItems(options);

    buildEditingItems(edit, options);
    menus_ = {&file, &edit, &search, &tags, &assistants, &options};
}

} // namespace korvel
