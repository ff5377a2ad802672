/*
 * Shows a project's fields in a tabbed dialog and turns them into a choice for the caller to
 * store; the settings file is read here but not written. A project's number is its place in the
 * name box plus one, and shown_ holds the number whose fields are on display. Picking another name
 * reloads the fields from the file, New clears them for the next number, and OK gathers them into
 * choice_. loadedRoot_ is the base from which the HTML and image directories are measured, and
 * listGivenUp_ carries the user's answer about the list file on to OK.
 */
#include "projects/project_man.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/ask/asker.h"
#include "common/dialogs/default_dir.h"
#include "common/dialogs/get_string_form.h"
#include "common/forms/dialog_field.h"
#include "common/forms/screen_centre.h"
#include "platform/ini_file.h"
#include "projects/project_files.h"
#include "projects/root_paths.h"

namespace korvel {

namespace {

QLineEdit* newField(const char* name) {
    // Made without a parent; the page's layout hands the field to the page when newPage adds its
    // row.
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

/// A page of labelled rows; a row without a label is a control that says
/// what it is (a check box).
QWidget* newPage(QTabWidget& notebook, const QString& caption,
                 std::initializer_list<std::pair<const char*, QWidget*>> rows) {
    auto* page = new QWidget;
    auto* layout = new QFormLayout(page);
    layout->setRowWrapPolicy(QFormLayout::WrapAllRows);
    for (const auto& [label, field] : rows) {
        if (label)
            layout->addRow(QString::fromLatin1(label), field);
        else
            layout->addRow(field);
    }
    notebook.addTab(page, caption);
    return page;
}

QCheckBox* newPassiveCheck() {
    auto* check = new QCheckBox(QStringLiteral("Passive data connections (through home routers)"));
    check->setObjectName(QStringLiteral("FTPPassiveCheck"));
    return check;
}

/// The protocol box's item data for SFTP; the FTP items hold their
/// FtpTlsChoice.
constexpr int kSftpItem = 100;

// The entries do not follow the order of the enum, so they are found by item data and not by
// index: TLS required is at index 0 but holds 2.
QComboBox* newProtocolCombo() {
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("ProtocolCombo"));
    combo->addItem(QStringLiteral("FTP, TLS required"), int(FtpTlsChoice::Required));
    combo->addItem(QStringLiteral("FTP, TLS when the server offers it"),
                   int(FtpTlsChoice::WhenOffered));
    combo->addItem(QStringLiteral("Plain FTP (password in the clear)"), int(FtpTlsChoice::Plain));
    combo->addItem(QStringLiteral("SFTP (over SSH, port 22)"), kSftpItem);
    return combo;
}

QSpinBox* newTimeoutSpin() {
    auto* spin = new QSpinBox;
    spin->setObjectName(QStringLiteral("FTPTimeoutSpin"));
    // A spin box left at its default range stops at 99, which would cut a stored 300 when it is
    // shown.
    spin->setRange(0, ProjectFtpChoices::kMaxTimeoutSeconds);
    // Qt shows this text in place of the minimum, so it stands for 0 only while the range starts
    // there.
    spin->setSpecialValueText(QStringLiteral("None: wait for ever"));
    return spin;
}

QSpinBox* newConnectionsSpin() {
    auto* spin = new QSpinBox;
    spin->setObjectName(QStringLiteral("ConnectionsSpin"));
    spin->setRange(1, ProjectFtpChoices::kMaxConnections);
    return spin;
}

QCheckBox* newListChangedCheck() {
    auto* check = new QCheckBox(QStringLiteral("List the files changed outside the editor too"));
    check->setObjectName(QStringLiteral("ListChangedCheck"));
    return check;
}

QPushButton* newButton(QHBoxLayout& row, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    row.addWidget(button);
    return button;
}

/// Keys that would type into or edit the text of the project box.
bool typingKey(const QKeyEvent& key) {
    // The text of these two keys is a control character or empty, so the printable test below
    // would miss them.
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete)
        return true;
    // Arrows and function keys carry no text and Enter's is not printable, so they keep their
    // usual work in the box; Ctrl and Alt combinations stay shortcuts.
    return !key.text().isEmpty() && key.text().front().isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

// The setup is copied, but its asker is a reference and must outlive the dialog. The controls are
// made without parents and become the dialog's children through the layouts built below.
TProjectMan::TProjectMan(const ProjectManSetup& setup, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , setup_(setup)
    , settingsPath_(setup.editorDirectory + QStringLiteral("/KORVEL.INI"))
    , ComboBox1(new QComboBox)
    , RootEdit(newField("RootEdit"))
    , EmailEdit(newField("EmailEdit"))
    , FTPLoginNameEdit(newField("FTPLoginNameEdit"))
    , FTPAddressEdit(newField("FTPAddressEdit"))
    , FTPDirEdit(newField("FTPDirEdit"))
    , FTPPassiveCheck(newPassiveCheck())
    , ProtocolCombo(newProtocolCombo())
    , FTPTimeoutSpin(newTimeoutSpin())
    , ConnectionsSpin(newConnectionsSpin())
    , ListChangedCheck(newListChangedCheck())
    , NeverUploadEdit(newField("NeverUploadEdit"))
    , HTMLEdit(newField("HTMLEdit"))
    , ImagesEdit(newField("ImagesEdit")) {
    setObjectName(QStringLiteral("ProjectMan"));
    setWindowTitle(QStringLiteral("Project Manager"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    EmailEdit->setToolTip(QStringLiteral("Will be used for the email tag"));
    for (QLineEdit* chosen : {RootEdit, HTMLEdit, ImagesEdit})
        fillThroughDialog(*chosen, [this, chosen] { EditClick(chosen); });
    ComboBox1->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Current Project:")));
    layout->addWidget(ComboBox1);
    auto* notebook = new QTabWidget;
    notebook->setObjectName(QStringLiteral("TabbedNotebook1"));
    newPage(*notebook, QStringLiteral("Root / E-mail"),
            {{"Project Root Directory:", RootEdit}, {"Project E-mail Adress:", EmailEdit}});
    newPage(*notebook, QStringLiteral("FTP"),
            {{"FTP Login Name:", FTPLoginNameEdit},
             {"FTP Address:", FTPAddressEdit},
             {"FTP Directory:", FTPDirEdit},
             {nullptr, FTPPassiveCheck},
             {"Protocol:", ProtocolCombo},
             {"Time-out in seconds:", FTPTimeoutSpin},
             {"Files sent at once:", ConnectionsSpin},
             {nullptr, ListChangedCheck},
             {"Never list (such as *.psd; drafts\\*):", NeverUploadEdit}});
    newPage(
        *notebook, QStringLiteral("Advanced"),
        {{"Default HTML Directory:", HTMLEdit}, {"Default GIF and JPG Directory:", ImagesEdit}});
    layout->addWidget(notebook);
    auto* buttons = new QHBoxLayout;
    QPushButton* newProject = newButton(*buttons, "Button1", QStringLiteral("&New"));
    QPushButton* rename = newButton(*buttons, "RenameButton", QStringLiteral("&Rename"));
    buttons->addStretch();
    QPushButton* ok = newButton(*buttons, "BitBtn1", tr("OK"));
    QPushButton* cancel = newButton(*buttons, "BitBtn2", tr("Cancel"));
    ok->setDefault(true);
    layout->addLayout(buttons);
    // The height comes from the layout, so all rows and buttons must be in place by now.
    setFixedSize(420, sizeHint().height());
    centreOnScreen(*this);

    connect(newProject, &QPushButton::clicked, this, &TProjectMan::Button1Click);
    connect(rename, &QPushButton::clicked, this, &TProjectMan::RenameButtonClick);
    connect(ok, &QPushButton::clicked, this, &TProjectMan::accept);
    connect(cancel, &QPushButton::clicked, this, &TProjectMan::reject);
    // Qt sends activated for the user's choice alone, so setting the index from code, as below and
    // in Button1Click, does not reload the fields.
    connect(ComboBox1, &QComboBox::activated, this, &TProjectMan::ComboBox1Change);
    // Unlike activated, this signal also follows changes made from code, so the passive box keeps
    // in step when a project is loaded.
    connect(ProtocolCombo, &QComboBox::currentIndexChanged, this,
            &TProjectMan::ProtocolComboChange);
    // The patterns only keep files off the list of files changed outside the editor.
    connect(ListChangedCheck, &QCheckBox::toggled, NeverUploadEdit, &QWidget::setEnabled);

    const IniFile settings(settingsPath_);
    const int current = readCurrentProject(settings);
    // The names are listed even with no current project, so that New takes
    // the number after the last project rather than the number of one.
    ComboBox1->addItems(readProjectNames(settings));
    // Project 3 is at index 2, and 0 (no project) gives -1. Adding names to an empty box selects
    // the first of them, so -1 has to be set to clear that selection.
    ComboBox1->setCurrentIndex(current - 1 < ComboBox1->count() ? current - 1 : -1);
    shown_ = current;
    // With no current project these choices stay on display; otherwise GetSettings replaces them.
    showFtpChoices(ProjectFtpChoices());
    if (current > 0)
        GetSettings(current);
}

// The text fields that New clears. NeverUploadEdit is left out because showFtpChoices sets it with
// the other upload controls.
QList<QLineEdit*> TProjectMan::fields() const {
    return {RootEdit,   EmailEdit, FTPLoginNameEdit, FTPAddressEdit,
            FTPDirEdit, HTMLEdit,  ImagesEdit};
}

// Reads the file afresh, so edits not yet stored for the project shown before are dropped. The
// name is not loaded: the box holds it, perhaps already renamed.
void TProjectMan::GetSettings(int number) {
    const ProjectRecord record = readProjectRecord(IniFile(settingsPath_), number);
    RootEdit->setText(record.root);
    loadedRoot_ = record.root;
    EmailEdit->setText(record.email);
    FTPLoginNameEdit->setText(record.loginName);
    FTPAddressEdit->setText(record.ftpAddress);
    FTPDirEdit->setText(record.ftpDirectory);
    HTMLEdit->setText(record.html);
    ImagesEdit->setText(record.images);
    showFtpChoices(record.ftp);
}

void TProjectMan::showFtpChoices(const ProjectFtpChoices& choices) {
    // Kept apart because the SFTP entry has no room for a TLS choice; ftpChoices puts it back.
    shownTls_ = choices.tls;
    FTPPassiveCheck->setChecked(choices.passive);
    ProtocolCombo->setCurrentIndex(ProtocolCombo->findData(
        choices.protocol == UploadProtocol::Sftp ? kSftpItem : int(choices.tls)));
    FTPTimeoutSpin->setValue(choices.timeoutSeconds);
    ConnectionsSpin->setValue(choices.connections);
    ListChangedCheck->setChecked(choices.listChanged);
    NeverUploadEdit->setText(choices.neverUpload);
    // toggled is sent only when the tick changes, so the field's state is set here for the case
    // where it stays the same. The call below does likewise for the protocol box.
    NeverUploadEdit->setEnabled(choices.listChanged);
    ProtocolComboChange();
}

// The reverse of showFtpChoices. With SFTP chosen the TLS choice is the one last loaded, not one
// picked in between: a project loaded with TLS required, switched to plain FTP and then to SFTP,
// still yields Required. The values are given by position and must follow the order of the fields
// in ProjectFtpChoices.
ProjectFtpChoices TProjectMan::ftpChoices() const {
    const int item = ProtocolCombo->currentData().toInt();
    const bool sftp = item == kSftpItem;
    return {FTPPassiveCheck->isChecked(),
            sftp ? shownTls_ : FtpTlsChoice(item),
            FTPTimeoutSpin->value(),
            ConnectionsSpin->value(),
            ListChangedCheck->isChecked(),
            NeverUploadEdit->text().trimmed(),
            sftp ? UploadProtocol::Sftp : UploadProtocol::Ftp};
}

void TProjectMan::ProtocolComboChange() {
    // Disabling leaves the tick alone, so it is still stored and is there again when the user
    // returns to FTP.
    FTPPassiveCheck->setEnabled(ProtocolCombo->currentData().toInt() != kSftpItem);
}

void TProjectMan::ComboBox1Change(int index) {
    // Picking the entry already shown also sends activated; reloading then would throw away the
    // edits in the fields.
    if (index + 1 == shown_)
        return;
    shown_ = index + 1;
    if (shown_ > 0)
        GetSettings(shown_);
}

void TProjectMan::Button1Click() {
    TGetStringForm prompt(this);
    prompt.setWindowTitle(QStringLiteral("New Project Name"));
    if (!setup_.asker.showForm(prompt))
        return;
    // Taken before the name is added: with three projects the new one is number 4, at index 3.
    shown_ = ComboBox1->count() + 1;
    ComboBox1->addItem(prompt.result());
    ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
    for (QLineEdit* field : fields())
        field->clear();
    showFtpChoices(ProjectFtpChoices());
    // The new project has no root yet: its directories lie in none.
    loadedRoot_.clear();
}

void TProjectMan::RenameButtonClick() {
    TGetStringForm prompt(this);
    prompt.setWindowTitle(QStringLiteral("Rename Project Name"));
    if (!setup_.asker.showForm(prompt))
        return;
    // Changes the box alone; OK takes the name from there.
    if (ComboBox1->currentIndex() >= 0)
        ComboBox1->setItemText(ComboBox1->currentIndex(), prompt.result());
}

// Asks only when the shown project has a list file. Nothing is deleted here.
bool TProjectMan::mayChangeRoot() {
    if (!QFile::exists(projectListPath(setup_.editorDirectory, shown_)))
        return true;
    const Answer answer = setup_.asker.message(
        MessageKind::Warning,
        QStringLiteral("Changing the Project_Root will have serious repercussions. Continue?"),
        Buttons::YesNo);
    if (answer != Answer::Yes)
        return false;
    // The number is kept rather than a flag, since the user may move to another project before OK;
    // BitBtn1Click ignores an agreement given for a different one.
    listGivenUp_ = shown_;
    return true;
}

void TProjectMan::EditClick(QLineEdit* sender) {
    if (sender == RootEdit && !mayChangeRoot())
        return;
    TDefaultDir chooser(setup_.asker, this);
    if (!setup_.asker.showForm(chooser))
        return;
    const QString dir = chooser.directory();
    if (sender == RootEdit) {
        // Directories chosen from now on are measured from the new root, and the two fields return
        // to the bare prefix because their old values belonged to the old root.
        loadedRoot_ = dir;
        RootEdit->setText(dir);
        HTMLEdit->setText(rootPrefix);
        ImagesEdit->setText(rootPrefix);
        return;
    }
    // With root /w/site, /w/site/img is stored as the prefix and img, the root itself as the
    // prefix alone, and /w/site2 is refused. An empty loadedRoot_ holds no directory, so a new
    // project needs its root first.
    const std::optional<QString> stored = prefixedDirectory(dir, loadedRoot_, setup_.paths);
    if (stored)
        sender->setText(*stored);
    else
        setup_.asker.error(dir + QStringLiteral(" is not in the Project Root Directory ") +
                           loadedRoot_ + u'!');
}

void TProjectMan::accept() {
    // A refusal still ends the dialog as accepted, so the caller has to test choice() and not just
    // the dialog's result.
    BitBtn1Click();
    QDialog::accept();
}

void TProjectMan::BitBtn1Click() {
    choice_.reset();
    if (RootEdit->text().isEmpty()) {
        setup_.asker.error(QStringLiteral("No Project Root Directory was given."));
        return;
    }
    int chosen = ComboBox1->currentIndex() + 1;
    // No entry is selected, so the project shown decides; a negative number from the settings file
    // counts as none.
    if (chosen == 0)
        chosen = std::max(shown_, 0);
    if (chosen == 0) {
        setup_.asker.error(QStringLiteral("No project was chosen. Make one with New first."));
        return;
    }
    // One trailing separator is dropped and the path folded before comparing, so /site/ over a
    // stored /site is no new root and keeps the list.
    const QString root = storedRoot(RootEdit->text(), setup_.paths);
    // The list goes only with a root that really differs from the one stored.
    const bool discardsList =
        listGivenUp_ == chosen &&
        storedRoot(readProjectRecord(IniFile(settingsPath_), chosen).root, setup_.paths) != root;
    // Both structures are filled by position: most members are strings, so a swapped pair would
    // compile and store values under the wrong keys. The count includes projects added with New.
    choice_ = ProjectChoice{int(ComboBox1->count()),
                            chosen,
                            {ComboBox1->currentText(), root, EmailEdit->text(),
                             FTPLoginNameEdit->text(), FTPAddressEdit->text(), FTPDirEdit->text(),
                             HTMLEdit->text(), ImagesEdit->text(), ftpChoices()},
                            discardsList};
}

bool TProjectMan::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first because the cast holds only for key events.
    const bool typed =
        event->type() == QEvent::KeyPress && typingKey(*static_cast<QKeyEvent*>(event));
    if (watched == ComboBox1 && (typed || event->type() == QEvent::MouseButtonDblClick)) {
        RenameButtonClick();
        // Stops the box from also acting on the key or double click, such as jumping to a name by
        // its first letter.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel
