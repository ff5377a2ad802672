/*
 * Builds the Find and the Replace dialog with one shared constructor and turns their controls into
 * a FindRequest. The public constructors only choose the kind; Replace adds a replacement text and
 * a prompt box. The search memory is read once, while the dialog is built, and is not written
 * here. request() reads the controls as they stand and tells the kinds apart by whether the added
 * controls exist.
 */
#include "editor/search/find_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

namespace korvel {

namespace {

// Returns the control in its own type, so that it can be created, named and assigned in one
// expression. The object name is what findChild looks it up by.
template <typename Control> Control* named(Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

/// A text edit that takes a text of any length: a pasted text is never cut short.
QLineEdit* textEdit(const char* name) {
    auto* edit = named(new QLineEdit, name);
    // QLineEdit stops at 32767 characters by default and drops the rest.
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

} // namespace

TFindForm::TFindForm(const SearchMemory& memory, QWidget* parent)
    : TFindForm(Kind::Find, memory, parent) {}

TReplaceForm::TReplaceForm(const SearchMemory& memory, QWidget* parent)
    : TFindForm(Kind::Replace, memory, parent) {}

TFindForm::TFindForm(Kind kind, const SearchMemory& memory, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    const bool replace = kind == Kind::Replace;
    setObjectName(replace ? QStringLiteral("ReplaceForm") : QStringLiteral("FindForm"));
    setWindowTitle(replace ? QStringLiteral("Find and Replace") : QStringLiteral("Find"));

    auto* layout = new QGridLayout(this);
    // The dialog keeps the size its layout asks for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FindEdit = named(new QComboBox, "FindEdit");
    FindEdit->setEditable(true);
    // lineEdit() is null until the combo box is editable, so setEditable must come first.
    FindEdit->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    // What is typed stays as typed: the history is there to choose from, not to complete with.
    FindEdit->setCompleter(nullptr);
    // Without this, pressing Enter would add the typed text to the drop-down list.
    FindEdit->setInsertPolicy(QComboBox::NoInsert);
    // The width follows the 24 characters set below, not the longest history entry, which would
    // stretch the whole dialog.
    FindEdit->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FindEdit->setMinimumContentsLength(24);
    FindEdit->addItems(memory.history);
    // Filling an empty combo box selects its first entry; this undoes that, so the dialog opens
    // with no search text.
    FindEdit->setCurrentIndex(-1);
    FindEdit->setEditText(QString());
    // No label stands beside the search text; the dialog's command names it.
    FindEdit->setAccessibleName(QStringLiteral("Find"));
    FindEdit->lineEdit()->setAccessibleName(QStringLiteral("Find"));
    layout->addWidget(FindEdit, 0, 0, 1, 2);
    // Find leaves grid rows 1 and 2 empty, so the groups can sit in row 3 in both dialogs.
    if (replace) {
        auto* label = new QLabel(QStringLiteral("Replace by:"));
        ReplaceEdit = textEdit("ReplaceEdit");
        // The label has no mnemonic, so this adds no shortcut; it ties the label to the edit for
        // accessibility.
        label->setBuddy(ReplaceEdit);
        layout->addWidget(label, 1, 0, 1, 2);
        layout->addWidget(ReplaceEdit, 2, 0, 1, 2);
    }

    auto* target = named(new QGroupBox(QStringLiteral("Target files")), "TargetGroup");
    auto* targets = new QVBoxLayout(target);
    ThisFileButton = named(new QRadioButton(QStringLiteral("This file only")), "ThisFileButton");
    OpenFilesButton = named(new QRadioButton(QStringLiteral("All open files")), "OpenFilesButton");
    ProjectFilesButton =
        named(new QRadioButton(QStringLiteral("All project files")), "ProjectFilesButton");
    // Radio buttons with the same parent exclude each other. With one checked from the start,
    // there is always a choice for request() to read.
    for (QRadioButton* button : {ThisFileButton, OpenFilesButton, ProjectFilesButton})
        targets->addWidget(button);
    ThisFileButton->setChecked(true);

    auto* options = named(new QGroupBox(QStringLiteral("Options")), "OptionsGroup");
    auto* checks = new QVBoxLayout(options);
    // This box and "From top" start unchecked each time; only the regular expression and whole
    // words choices come from memory.
    CaseSensitiveBox = named(new QCheckBox(QStringLiteral("Case sensitive")), "CaseSensitiveBox");
    FromTopBox = named(new QCheckBox(QStringLiteral("From top")), "FromTopBox");
    checks->addWidget(CaseSensitiveBox);
    checks->addWidget(FromTopBox);
    if (replace) {
        PromptBox = named(new QCheckBox(QStringLiteral("Prompt on replace")), "PromptBox");
        // Unchecked, a run replaces every match it finds without asking, so asking is the starting
        // choice.
        PromptBox->setChecked(true);
        checks->addWidget(PromptBox);
    }
    RegularExpressionBox =
        named(new QCheckBox(QStringLiteral("Regular expression")), "RegularExpressionBox");
    RegularExpressionBox->setChecked(memory.regularExpression);
    WholeWordsBox = named(new QCheckBox(QStringLiteral("Whole words")), "WholeWordsBox");
    WholeWordsBox->setChecked(memory.wholeWords);
    checks->addWidget(RegularExpressionBox);
    checks->addWidget(WholeWordsBox);
    layout->addWidget(target, 3, 0);
    layout->addWidget(options, 3, 1);

    auto* buttons = new QVBoxLayout;
    auto* ok =
        named(new QPushButton(replace ? QStringLiteral("&Replace") : QStringLiteral("&Find")),
              "OKButton");
    // Enter in a text field presses this button.
    ok->setDefault(true);
    auto* cancel = named(new QPushButton(tr("Cancel")), "CancelButton");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons, 0, 2, 4, 1);
    // The search text is not checked on closing: an empty text or an invalid expression is
    // accepted here and reported by FindAndReplace::FindNext.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    FindEdit->setFocus();
}

FindRequest TFindForm::request() const {
    FindRequest request;
    request.searchText = FindEdit->currentText();
    if (ReplaceEdit)
        request.replacement = ReplaceEdit->text();
    // Anything but the two wider scopes falls back to this file.
    request.scope = ProjectFilesButton->isChecked() ? SearchScope::ProjectFiles
                    : OpenFilesButton->isChecked()  ? SearchScope::OpenFiles
                                                    : SearchScope::ThisFile;
    request.caseSensitive = CaseSensitiveBox->isChecked();
    request.fromTop = FromTopBox->isChecked();
    // False in the Find dialog, which has no such box, although FindRequest defaults to true;
    // FindAndReplace::Find does not read it.
    request.prompt = PromptBox && PromptBox->isChecked();
    request.regularExpression = RegularExpressionBox->isChecked();
    request.wholeWords = WholeWordsBox->isChecked();
    return request;
}

} // namespace korvel
