/*
 * Shows the project's assembly definitions one at a time, takes edits to them and builds their
 * pages. The constructor lays out and connects the controls and loads the first definition of the
 * list file; after that fields() and showFields() carry a definition between the controls and an
 * AssemblyDefinition. shown_ records which definition the fields belong to, so that
 * ComboBox1Change can store them under the old name before it loads the next. RunButtonClick
 * builds from the screen and hands the page to the host, without storing the definition. The
 * target is checked when focus moves to another control and again before OK stores it.
 */
#include "projects/make_form.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ask/asker.h"
#include "common/dialogs/default_dir.h"
#include "common/dialogs/get_string_form.h"
#include "common/forms/dialog_field.h"
#include "common/forms/override_cursor.h"
#include "common/forms/screen_centre.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "projects/assembly_asker.h"
#include "projects/file_assembly.h"
#include "projects/project_host.h"
#include "projects/root_paths.h"
#include "projects/select_file_form.h"

namespace korvel {

namespace {

// Captions and patterns alternate, parted by "|", and one caption may have several patterns parted
// by ";": the HTML caption goes with "*.htm;*.html".
const QString partFilter = QStringLiteral(
    "Component Files (*.cmp)|*.cmp|Text Files (*.txt)|*.txt|HTML Files (*.htm)(*.html)|*.htm;"
    "*.html|All Files (*.*)|*.*");

QLineEdit* newField(const char* name, const QString& hint = {}) {
    // Made without a parent: the layout it is added to later gives it one, and with it an owner.
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(hint);
    return edit;
}

QPushButton* newButton(const char* name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

/// Focus that leaves the target field for another control of the form: not for a menu, a
/// dialog or another window.
bool leavesForAnotherControl(const QFocusEvent& event) {
    // Menus, popups and window changes fall to the default. Opening the target's own menu to pick
    // a page would otherwise check, and perhaps reset, a target typed only halfway.
    switch (event.reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return false;
    }
}

} // namespace

TMakeForm::TMakeForm(ProjectHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , host_(host)
    , listPath_(host.GetIniPathName())
    , fileStart_(host.htmlDirectory())
    , ComboBox1(new QComboBox)
    , HeaderEdit(newField("HeaderEdit", QStringLiteral("Click and choose")))
    , DirectoryEdit(newField("DirectoryEdit", QStringLiteral("Click and choose")))
    , FromEdit(newField("FromEdit", QStringLiteral("Type filename")))
    , ExtensionEdit(newField("ExtensionEdit"))
    , ToEdit(newField("ToEdit", QStringLiteral("Type filename")))
    , ExtensionEdit2(newField("ExtensionEdit2", QStringLiteral("Equals the - from - extension")))
    , TailEdit(newField("TailEdit", QStringLiteral("Click and choose")))
    , TargetEdit(newField("TargetEdit", QStringLiteral("Type or right click for menu")))
    , PopupMenu1(new QMenu(this))
    , TestButton(newButton("TestButton", QStringLiteral("Run and Test"))) {
    setObjectName(QStringLiteral("MakeForm"));
    setWindowTitle(QStringLiteral("Assembly Assistent"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setToolTip(QStringLiteral("Use buttons on the right"));
    // This field only mirrors ExtensionEdit, so it takes neither typing nor focus, and fields()
    // leaves it out.
    ExtensionEdit2->setReadOnly(true);
    ExtensionEdit2->setFocusPolicy(Qt::NoFocus);
    fillThroughDialog(*HeaderEdit, [this] { EditSectionClick(HeaderEdit); });
    fillThroughDialog(*TailEdit, [this] { EditSectionClick(TailEdit); });
    fillThroughDialog(*DirectoryEdit, [this] { DirectoryEditClick(); });
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* projectFile = PopupMenu1->addAction(QStringLiteral("Project File"));
    projectFile->setObjectName(QStringLiteral("SelectProject1"));
    TargetEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    // eventFilter needs the reason for the loss of focus, which the signals of QLineEdit do not
    // carry.
    TargetEdit->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    auto* definition = new QGroupBox(QStringLiteral("Make definition"));
    auto* definitionRow = new QHBoxLayout(definition);
    QPushButton* newDefinition = newButton("NewButton", QStringLiteral("New"));
    QPushButton* rename = newButton("RenameButton", QStringLiteral("Rename"));
    definitionRow->addWidget(new QLabel(QStringLiteral("Name:")));
    definitionRow->addWidget(ComboBox1, 1);
    definitionRow->addWidget(newDefinition);
    definitionRow->addWidget(rename);
    layout->addWidget(definition);

    auto* parts = new QGroupBox(QStringLiteral("Component files"));
    auto* grid = new QGridLayout(parts);
    grid->addWidget(new QLabel(QStringLiteral("Header file:")), 0, 0);
    grid->addWidget(HeaderEdit, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Body directory:")), 1, 0);
    grid->addWidget(DirectoryEdit, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Body file from:")), 2, 0);
    grid->addWidget(FromEdit, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ext:")), 2, 2);
    grid->addWidget(ExtensionEdit, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("To:")), 3, 0);
    grid->addWidget(ToEdit, 3, 1);
    grid->addWidget(ExtensionEdit2, 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("Tail file:")), 4, 0);
    grid->addWidget(TailEdit, 4, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    for (QLineEdit* extension : {ExtensionEdit, ExtensionEdit2})
        extension->setFixedWidth(extension->fontMetrics().horizontalAdvance(u'M') * 6);
    layout->addWidget(parts);

    auto* result = new QGroupBox(QStringLiteral("Resulting HTML file"));
    auto* resultRow = new QHBoxLayout(result);
    resultRow->addWidget(new QLabel(QStringLiteral("Name:")));
    resultRow->addWidget(TargetEdit, 1);
    layout->addWidget(result);

    auto* buttons = new QHBoxLayout;
    QPushButton* run = newButton("RunButton", QStringLiteral("Run"));
    QPushButton* ok = newButton("BitBtn1", tr("OK"));
    QPushButton* cancel = newButton("BitBtn2", tr("Cancel"));
    for (QPushButton* button : {run, TestButton})
        buttons->addWidget(button);
    buttons->addStretch();
    for (QPushButton* button : {ok, cancel})
        buttons->addWidget(button);
    ok->setDefault(true);
    layout->addLayout(buttons);
    setMinimumWidth(480);
    // The layout must be complete here, as sizeHint() is worked out from it. The size is fixed at
    // the hint but at least 480 wide: a hint of 400 by 300 gives 480 by 300.
    setFixedSize(sizeHint().expandedTo(minimumSize()));
    centreOnScreen(*this);

    // activated comes from a choice by the user, not from setCurrentIndex(), so the calls of
    // setCurrentIndex() in this class do not enter ComboBox1Change. With currentIndexChanged they
    // would store and reload the fields in the middle of another step.
    connect(ComboBox1, &QComboBox::activated, this, &TMakeForm::ComboBox1Change);
    connect(newDefinition, &QPushButton::clicked, this, &TMakeForm::NewButtonClick);
    connect(rename, &QPushButton::clicked, this, &TMakeForm::RenameButtonClick);
    // Connected before the first setText() below, so that the mirror shows the extension from the
    // start.
    connect(ExtensionEdit, &QLineEdit::textChanged, ExtensionEdit2, &QLineEdit::setText);
    // The signal gives the point in the field's coordinates, while popup() wants those of the
    // screen.
    connect(TargetEdit, &QLineEdit::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(TargetEdit->mapToGlobal(at)); });
    connect(projectFile, &QAction::triggered, this, &TMakeForm::SelectProject1Click);
    // The button goes along as sender because RunButtonClick compares it with TestButton.
    connect(run, &QPushButton::clicked, this, [this, run] { RunButtonClick(run); });
    connect(TestButton, &QPushButton::clicked, this, [this] { RunButtonClick(TestButton); });
    connect(ok, &QPushButton::clicked, this, &TMakeForm::accept);
    connect(cancel, &QPushButton::clicked, this, &TMakeForm::reject);

    const QStringList names = readDefinitionNames(listPath_);
    ComboBox1->addItems(names);
    // Set before the return for an empty list, so that a first definition made with New has an
    // extension: NewButtonClick leaves that field alone.
    ExtensionEdit->setText(assembly::defaultExtension);
    if (names.isEmpty())
        return;
    shown_ = 1;
    ComboBox1->setCurrentIndex(0);
    showFields(readDefinition(listPath_, names.first(), rootPrefix));
}

AssemblyDefinition TMakeForm::fields() const {
    // The values are matched to the members by position, and all are strings: a change in the
    // order of AssemblyDefinition would still compile, but would mix up the fields.
    return {HeaderEdit->text(), DirectoryEdit->text(), FromEdit->text(),  ExtensionEdit->text(),
            ToEdit->text(),     TailEdit->text(),      TargetEdit->text()};
}

void TMakeForm::showFields(const AssemblyDefinition& definition) {
    HeaderEdit->setText(definition.header);
    DirectoryEdit->setText(definition.directory);
    FromEdit->setText(definition.from);
    // Sets ExtensionEdit2 as well, through the textChanged connection.
    ExtensionEdit->setText(definition.extension);
    ToEdit->setText(definition.to);
    TailEdit->setText(definition.tail);
    TargetEdit->setText(definition.target);
}

void TMakeForm::ComboBox1Change(int index) {
    // index counts from 0 and shown_ from 1. Choosing the definition already shown must not read
    // it again, or edits not yet stored would be lost.
    if (index + 1 == shown_)
        return;
    if (shown_ > 0) {
        try {
            // The box already stands on the new choice, so the old name comes from shown_. With
            // shown_ at 2 and index 4 chosen, the fields are stored under item 1, and shown_ then
            // becomes 5.
            writeDefinition(listPath_, ComboBox1->itemText(shown_ - 1), fields());
        } catch (const IniWriteError& e) {
            // The fields on the screen stay, and so does the definition they belong to.
            host_.asker().error(QString::fromUtf8(e.what()));
            // Puts the box back on the definition whose fields are still on the screen; shown_ has
            // not changed yet, so the two agree again.
            ComboBox1->setCurrentIndex(shown_ - 1);
            return;
        }
    }
    shown_ = index + 1;
    showFields(readDefinition(listPath_, ComboBox1->itemText(index), assembly::none));
}

bool TMakeForm::acceptableName(const QString& name) {
    const QString refusal = definitionNameRefusal(listPath_, name);
    if (refusal.isEmpty())
        return true;
    host_.asker().error(refusal);
    return false;
}

void TMakeForm::NewButtonClick() {
    TGetStringForm prompt(this);
    prompt.setWindowTitle(QStringLiteral("New Definition Name"));
    // The name is looked at only once the prompt is confirmed. A refused name ends the click after
    // its error; the prompt does not come back.
    if (!host_.asker().showForm(prompt) || !acceptableName(prompt.result()))
        return;
    const QString name = prompt.result();
    // Counted before the item is added at the end: with three items the new one gets index 3,
    // which is position 4.
    shown_ = ComboBox1->count() + 1;
    ComboBox1->addItem(name);
    ComboBox1->setCurrentIndex(ComboBox1->findText(name));
    // ExtensionEdit is left out on purpose of the list: the new definition starts with the
    // extension on the screen.
    for (QLineEdit* field : {HeaderEdit, DirectoryEdit, FromEdit, ToEdit, TailEdit})
        field->clear();
    TargetEdit->setText(rootPrefix);
    // Stores the list of names alone. The new definition's fields are written when another one is
    // chosen or with OK.
    SaveDefinitions();
}

void TMakeForm::RenameButtonClick() {
    TGetStringForm prompt(this);
    prompt.setWindowTitle(QStringLiteral("Rename Definition Name"));
    if (!host_.asker().showForm(prompt) || !acceptableName(prompt.result()))
        return;
    // The index is -1 while the box is empty; there is then no item to rename.
    if (ComboBox1->currentIndex() >= 0)
        ComboBox1->setItemText(ComboBox1->currentIndex(), prompt.result());
    SaveDefinitions();
}

void TMakeForm::SaveDefinitions() {
    QStringList names;
    for (int i = 0; i < ComboBox1->count(); ++i)
        names << ComboBox1->itemText(i);
    try {
        saveDefinitionNames(listPath_, names);
    } catch (const IniWriteError& e) {
        // The failure is reported and goes no further, so the box keeps the names it shows even
        // though the list file did not take them.
        host_.asker().error(QString::fromUtf8(e.what()));
    }
}

void TMakeForm::accept() {
    BitBtn1Click();
    QDialog::accept();
}

void TMakeForm::BitBtn1Click() {
    // With no definition to store there is no target to check either.
    if (ComboBox1->currentText().isEmpty() || !TargetEditCheck())
        return;
    try {
        writeDefinition(listPath_, ComboBox1->currentText(), fields());
    } catch (const IniWriteError& e) {
        // Caught here so that accept() still reaches QDialog::accept() and the dialog ends.
        host_.asker().error(QString::fromUtf8(e.what()));
    }
}

bool TMakeForm::TargetEditCheck() {
    QString target = TargetEdit->text();
    AssemblyAsker user(host_.asker());
    // The qualified name is needed, as the member of the same name hides the free function. The
    // call may reset target, which is why the text goes back into the field whatever the answer.
    const bool inRoot = korvel::TargetEditCheck(target, user);
    TargetEdit->setText(target);
    return inRoot;
}

void TMakeForm::EditSectionClick(QLineEdit* field) {
    const std::optional<QString> chosen =
        host_.asker().openFileName({partFilter, fileStart_, QString()});
    // A cancelled dialog gives nothing, and the field keeps its text.
    if (chosen)
        field->setText(host_.paths().fold(*chosen));
}

void TMakeForm::DirectoryEditClick() {
    TDefaultDir chooser(host_.asker(), this);
    if (!fileStart_.isEmpty())
        chooser.setDirectory(fileStart_);
    if (host_.asker().showForm(chooser))
        DirectoryEdit->setText(chooser.directory());
}

void TMakeForm::SelectProject1Click() {
    TSelectFileForm pick(host_, SelectUse::Pick, this);
    if (!host_.asker().showForm(pick))
        return;
    const QString entry = pick.selectedEntry();
    // The entry is relative to the project root, so it needs the prefix that the target check asks
    // for. With no entry selected the old target stays.
    if (!entry.isEmpty())
        TargetEdit->setText(rootPrefix + entry);
}

void TMakeForm::RunButtonClick(QObject* sender) {
    const OverrideCursor hourglass(Qt::WaitCursor);
    AssemblyDefinition shown = fields();
    AssemblyAsker user(host_.asker());
    const std::optional<QString> page = runAssembly(shown, host_.projectRoot(), user);
    // The run works on a copy and may swap From and To or reset the target. The copy is shown even
    // when no page came of it, so that the screen matches what the run used.
    showFields(shown);
    if (!page)
        return;
    host_.pageWritten(*page);
    // The root check and the project's record work on a copy, so that Test below still gets the
    // page's full path.
    QString entry = *page;
    if (host_.CheckForRoot(entry))
        host_.ProjectIni(entry);
    if (sender == TestButton)
        host_.Test(sender, *page);
}

bool TMakeForm::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, which is valid only for a focus event.
    if (watched == TargetEdit && event->type() == QEvent::FocusOut &&
        leavesForAnotherControl(*static_cast<QFocusEvent*>(event)))
        TargetEditCheck();
    // The event is passed on rather than swallowed, so the field still loses its focus after a
    // failed check.
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel
