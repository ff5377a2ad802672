// The document window's editing aids: Undo and Redo, Go to Line, the matching tag, tag
// completion, line numbers and folding, and what the status bar shows of the caret and the page.
#include <QMenu>

#include "common/ask/asker.h"
#include "common/dialogs/get_string_form.h"
#include "common/menus/menu_items.h"
#include "editor/assist/page_margins.h"
#include "editor/assist/tag_assist.h"
#include "editor/edit_form.h"
#include "editor/editor_host.h"
#include "editor/editor_settings.h"
#include "editor/memo/memo_editor.h"

namespace korvel {

namespace {

using Sci = QsciScintillaBase;

/// Undo and Redo are enabled while there is something to undo or redo, as the menu opens; closed,
/// they stay enabled, so that their keys always reach the text.
void enableWhileShown(QMenu& menu, QAction* undo, QAction* redo, const MemoEditor& memo) {
    // The action is the context of the connection, which therefore ends with it. The memo is held
    // by reference and must live as long as the menu can open.
    QObject::connect(&menu, &QMenu::aboutToShow, undo, [undo, redo, &memo] {
        undo->setEnabled(memo.isUndoAvailable());
        redo->setEnabled(memo.isRedoAvailable());
    });
    QObject::connect(&menu, &QMenu::aboutToHide, undo, [undo, redo] {
        undo->setEnabled(true);
        redo->setEnabled(true);
    });
}

} // namespace

void TEditForm::buildEditingItems(QMenu& edit, QMenu& options) {
    // The Edit menu must already have an item here, as first() needs a list that is not empty.
    QAction* first = edit.actions().first();
    QAction* undo =
        addItem(edit, "Undo1", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo =
        addItem(edit, "Redo1", QStringLiteral("Re&do"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    // Replaces the single key given above, so Ctrl+Y has to be repeated; as the first of the two
    // it is the one the menu displays.
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // insertAction() moves an action the menu already holds. Each goes directly before the old
    // first item, so the calls in this order give Undo, Redo, separator, and then the old items.
    edit.insertAction(first, undo);
    edit.insertAction(first, redo);
    edit.insertSeparator(first);
    connect(undo, &QAction::triggered, this, &TEditForm::Undo1Click);
    connect(redo, &QAction::triggered, this, &TEditForm::Redo1Click);
    enableWhileShown(edit, undo, redo, *Memo1);

    edit.addSeparator();
    connect(addItem(edit, "GoToLine1", QStringLiteral("&Go to Line..."),
                    QKeySequence(Qt::CTRL | Qt::Key_G)),
            &QAction::triggered, this, &TEditForm::GoToLine1Click);
    connect(addItem(edit, "GoToMatchingTag1", QStringLiteral("Go to &Matching Tag")),
            &QAction::triggered, this, &TEditForm::GoToMatchingTag1Click);

    options.addSeparator();
    // Makes one checkable item for one option. The member pointer is captured by value because it
    // is a parameter of this lambda, gone by the time the item is clicked.
    const auto option = [&](const char* name, const QString& caption, bool EditorOptions::*on) {
        QAction* item = addItem(options, name, caption);
        item->setCheckable(true);
        // triggered comes from a user's click and not from setChecked(), so applyEditingOptions()
        // can set the marks without ending up here again.
        connect(item, &QAction::triggered, this, [this, on](bool checked) {
            host_.options().*on = checked;
            applyEditingOptions();
        });
    };
    option("TagCompletion1", QStringLiteral("Tag Com&pletion"), &EditorOptions::tagCompletion);
    option("EndTags1", QStringLiteral("Insert &End Tags"), &EditorOptions::endTags);
    option("MatchingTag1", QStringLiteral("Highlight &Matching Tag"), &EditorOptions::matchingTag);
    option("LineNumbers1", QStringLiteral("&Line Numbers"), &EditorOptions::lineNumbers);
    option("Folding1", QStringLiteral("F&olding"), &EditorOptions::folding);
}

// These items get no keys: the Edit menu's Undo and Redo have them, and Qt treats a key shared by
// two enabled actions as ambiguous.
void TEditForm::addUndoItems(QMenu& menu) {
    QAction* undo = addItem(menu, "Undo2", QStringLiteral("Undo"));
    QAction* redo = addItem(menu, "Redo2", QStringLiteral("Redo"));
    connect(undo, &QAction::triggered, this, &TEditForm::Undo1Click);
    connect(redo, &QAction::triggered, this, &TEditForm::Redo1Click);
    enableWhileShown(menu, undo, redo, *Memo1);
    menu.addSeparator();
}

// Needs the items made by buildEditingItems(), since applying the options looks them up by name.
void TEditForm::setUpEditing() {
    connect(Memo1, &Sci::SCN_UPDATEUI, this, [this](int updated) {
        // Scintilla sends this notification for scrolling too; the mask lets through only changes
        // of caret, selection or text, so scrolling does not refresh the status fields.
        if (updated & (Sci::SC_UPDATE_SELECTION | Sci::SC_UPDATE_CONTENT))
            emit statusFieldsChanged();
    });
    applyEditingOptions();
}

// Sets every editing option at once, which serves both a new window and a change to a single
// option. The marks are set from the same values as the memo, so the two cannot drift apart.
void TEditForm::applyEditingOptions() {
    const EditorOptions& options = host_.options();
    assist_->setCompletion(options.tagCompletion);
    assist_->setEndTags(options.endTags);
    assist_->setMatchingTag(options.matchingTag);
    margins_->setLineNumbers(options.lineNumbers);
    margins_->setFolding(options.folding);
    item(QStringLiteral("TagCompletion1"))->setChecked(options.tagCompletion);
    item(QStringLiteral("EndTags1"))->setChecked(options.endTags);
    item(QStringLiteral("MatchingTag1"))->setChecked(options.matchingTag);
    item(QStringLiteral("LineNumbers1"))->setChecked(options.lineNumbers);
    item(QStringLiteral("Folding1"))->setChecked(options.folding);
}

void TEditForm::Undo1Click() {
    Memo1->undo();
}

void TEditForm::Redo1Click() {
    Memo1->redo();
}

void TEditForm::GoToLine1Click() {
    const long lines = Memo1->send(Sci::SCI_GETLINECOUNT);
    TGetStringForm prompt(this);
    prompt.setWindowTitle(QStringLiteral("Go to Line (1-%1)").arg(lines));
    if (!host_.asker().showForm(prompt))
        return;
    bool number = false;
    // Spaces around the number are accepted. Text that is no number, or one too long for the type,
    // leaves number false and ends in the message, as do zero and negative values.
    const qlonglong line = prompt.result().trimmed().toLongLong(&number);
    if (!number || line < 1) {
        host_.asker().error(
            QStringLiteral("%1 is not a line number: lines are numbered from 1 to %2.")
                .arg(prompt.result())
                .arg(lines));
        return;
    }
    // A line beyond the last is the last, as a line number in a link to a shorter page would be.
    const long shown = long(std::min<qlonglong>(line, lines) - 1);
    // A line inside a closed fold is hidden, so the fold is opened before the caret goes there.
    Memo1->send(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, shown);
    Memo1->send(Sci::SCI_GOTOLINE, shown);
    Memo1->setFocus();
}

void TEditForm::GoToMatchingTag1Click() {
    assist_->goToMatchingTag();
    Memo1->setFocus();
}

TEditForm::CaretPlace TEditForm::caretPlace() const {
    const long caret = Memo1->send(Sci::SCI_GETCURRENTPOS);
    const long line = Memo1->send(Sci::SCI_LINEFROMPOSITION, caret);
    const long start = Memo1->send(Sci::SCI_POSITIONFROMLINE, line);
    return {line + 1, Memo1->utf16Position(caret) - Memo1->utf16Position(start) + 1};
}

} // namespace korvel
