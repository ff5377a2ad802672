/*
 * Runs a document window from construction to closing: it ties the memo to its helpers and menus,
 * loads and saves the page, and keeps caption, status note and options in step with it. A page
 * comes in through load(), which records the format, the file stamp and what the page's size ruled
 * out; Save1Click() later relies on that format and stamp. Save As, a close with unsaved changes,
 * testing and preview go through Save1Click(), where the questions about the disk and the encoding
 * come before any writing. The menus must exist before anything looks up an item by name.
 */
#include "editor/edit_form.h"

#include <QCloseEvent>
#include <QFileInfo>

#include "browser/browser_conversation.h"
#include "common/ask/asker.h"
#include "common/menus/menu_items.h"
#include "editor/assist/page_margins.h"
#include "editor/assist/tag_assist.h"
#include "editor/editor_host.h"
#include "editor/editor_settings.h"
#include "editor/memo/memo_editor.h"
#include "editor/memo/page_file.h"
#include "editor/spelling/spelling_marks.h"

namespace korvel {

namespace {

// Captions and patterns alternate between the bars; a semicolon separates the patterns that belong
// to one caption.
const QString saveFilter = QStringLiteral(
    "HTML Files (*.htm)(*.html)|*.htm;*.html|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

QString withoutDirectory(const QString& path) {
    return QFileInfo(path).fileName();
}

/// Every shortcut of the menus and their submenus.
QList<QKeySequence> shortcutsOf(const QList<QMenu*>& menus) {
    QList<QKeySequence> keys;
    for (const QMenu* menu : menus)
        for (const QAction* action : menu->actions()) {
            // An item that opens a submenu is an action too, so its own keys are taken first and
            // the submenu's are added by recursion, to any depth.
            keys << action->shortcuts();
            if (action->menu())
                keys << shortcutsOf({action->menu()});
        }
    return keys;
}

} // namespace

// Members are initialised in the order the class declares them, so Memo1 has to stay declared
// before memo_ and the helpers, which are built on it, and memo_ before spelling_, which takes
// both.
TEditForm::TEditForm(EditorHost& host)
    : host_(host)
    , Memo1(new MemoEditor(this))
    , memo_(*Memo1)
    , assist_(new TagAssist(*Memo1))
    , margins_(new PageMargins(*Memo1))
    , spelling_(new SpellingMarks(*Memo1, memo_, host.spellChecker(), host.asker()))
    , DdeClientConv1(host.conversations()) {
    setObjectName(QStringLiteral("EditForm"));
    // An accepted close also deletes the window, so nobody may keep using a pointer to it after a
    // close that went through.
    setAttribute(Qt::WA_DeleteOnClose);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFrameShape(QFrame::NoFrame);
    setWidget(Memo1);
    setCaption(QStringLiteral("Untitled"));
    connect(Memo1, &MemoEditor::textModifiedChanged, this, &QWidget::setWindowModified);
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                // Only the step from inactive to active counts. Maximising a window that is
                // already active has the flag in both states and offers nothing.
                if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                    offerReloadSoon();
            });

    // Has to come before giveUpKeys() and the item() calls below: both search menus_, and the
    // items found are used without a check.
    buildMenus();
    Memo1->giveUpKeys(shortcutsOf(menus_));
    // The pop-up menu is made when first wanted: most windows never need it.
    Memo1->viewport()->installEventFilter(this);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        spelling_->offerCorrections(popupMenu(), at);
        popupMenu().popup(Memo1->viewport()->mapToGlobal(at));
    });
    const EditorOptions& options = host_.options();
    Memo1->setTextFont(QFont(options.fontName, options.fontSize));
    applyColors(options.htmlColors);
    applyWordWrap(options.wordWrap);
    item(QStringLiteral("Wordweb1"))->setVisible(options.wordWeb);
    item(QStringLiteral("RetainOpenFiles1"))->setChecked(options.retainOpenFiles);
    item(QStringLiteral("URLDialog1"))->setChecked(options.urlDialog);
    setUpEditing();
}

QAction* TEditForm::item(const QString& name) const {
    return findItem(menus_, name);
}

void TEditForm::setCaption(const QString& caption) {
    // Kept without the marker, because the save prompt and the notes on large pages quote it.
    caption_ = caption;
    // The place holder shows as "*" while the window is modified; maximised, the main
    // window's title carries it too.
    setWindowTitle(caption + QStringLiteral("[*]"));
}

// Changes this window and its menu mark only. The host's option is written by WordWrap1Click(), so
// load() can unwrap a large page without altering what the user chose.
void TEditForm::applyWordWrap(bool wrap) {
    Memo1->setWrapped(wrap);
    item(QStringLiteral("WordWrap1"))->setChecked(wrap);
}

void TEditForm::applyColors(bool colored) {
    // The item is checked only if colours were asked for and setColoured() returned true, so the
    // mark can stay off after a request for colours.
    item(QStringLiteral("HTMLColors1"))->setChecked(Memo1->setColoured(colored) && colored);
    margins_->refresh();
}

void TEditForm::setStatusNote(const QString& note) {
    if (note == statusNote_)
        return;
    statusNote_ = note;
    emit statusNoteChanged();
}

TEditForm::OpenResult TEditForm::Open(const QString& path) {
    const OpenResult loaded = load(path);
    if (!loaded.ok) {
        if (host_.reopenPending())
            host_.removeRetained(path);
        return loaded;
    }
    fileName_ = path;
    // Caret, name and caption are set here and not in load(), because reload() uses load() as well
    // and puts the caret back on its old line.
    memo_.setCaret(0);
    setCaption(withoutDirectory(path));
    return loaded;
}

TEditForm::OpenResult TEditForm::load(const QString& path) {
    // Colours and wrapping of a large page would hold up opening and typing;
    // both are decided before the page is shown.
    const qint64 size = QFileInfo(path).size();
    // A page of exactly colourLimit bytes still gets colours; one byte more and it does not. A
    // missing file has size 0, passes both limits, and is left for loadPage() to report.
    const bool roomForColors = size <= colourLimit;
    const bool colored = host_.options().htmlColors && roomForColors;
    // True only if wrapping is on now and has to go. A small page never turns wrapping back on
    // here.
    const bool unwrapped = Memo1->isWrapped() && size > wrapLimit;
    // Switching off happens before the text arrives and switching on after it, so a large page is
    // never put into a memo that still colours or wraps it.
    if (!colored)
        applyColors(false);
    if (unwrapped)
        applyWordWrap(false);
    const LoadResult loaded = loadPage(*Memo1, path, roomForColors);
    if (!loaded.ok)
        return {false, loaded.errorText};
    spelling_->pageLoaded(size);
    if (colored)
        applyColors(true);
    format_ = loaded.format;
    // The reference for later checks: mayWriteFile() and offerReload() compare the file on disk
    // with this stamp.
    stamp_ = loaded.stamp;
    longLinesInPieces_ = loaded.longLinesInPieces;
    memo_.setModified(false);
    // With the option on, only the size can have kept colours away, so the flag means just that.
    // Option on and page too large gives true; option off gives false at any size.
    uncoloredForSize_ = host_.options().htmlColors && !colored;
    unwrappedForSize_ = unwrapped;
    noteLargePage(withoutDirectory(path));
    margins_->refresh();
    emit statusFieldsChanged();
    return {true, {}};
}

void TEditForm::noteLargePage(const QString& name) {
    const bool uncolored = uncoloredForSize_;
    const bool unwrapped = unwrappedForSize_;
    QString note;
    if (uncolored && unwrapped)
        note = QStringLiteral("%1 is too large to colour and wrap quickly: it is shown without "
                              "HTML colors and unwrapped.");
    else if (uncolored)
        note =
            QStringLiteral("%1 is too large to colour quickly: it is shown without HTML colors.");
    else if (unwrapped)
        note = QStringLiteral("%1 is too large to wrap quickly: it is shown unwrapped.");
    // The appended sentence has no place holder of its own, so each finished note holds exactly
    // one %1 and a single arg() call fills it. An empty note skips arg() and clears what an
    // earlier page left in the status bar.
    if (longLinesInPieces_)
        note = note.isEmpty() ? QStringLiteral("%1 has very long lines: they are shown in pieces; "
                                               "the file keeps them whole.")
                              : note + QStringLiteral(" Its very long lines are shown in pieces; "
                                                      "the file keeps them whole.");
    setStatusNote(note.isEmpty() ? note : note.arg(name));
}

bool TEditForm::confirmEncoding() {
    if (canStore(*Memo1, format_))
        return true;
    const Answer answer =
        host_.asker().message(MessageKind::Confirmation, asUtf8Question(fileName_), Buttons::YesNo);
    if (answer != Answer::Yes)
        return false;
    // The change stays with the page and is not limited to this save: later saves write UTF-8 too,
    // and the status bar is told.
    format_.encoding = TextEncoding::Utf8;
    emit statusFieldsChanged();
    return true;
}

bool TEditForm::Save1Click() {
    // SaveAs1Click() sets a name and calls back here, so the two functions call each other once
    // and then go on to write.
    if (fileName_.isEmpty())
        return SaveAs1Click();
    // The disk is asked about first. If the user refuses there, the encoding question is not put
    // and format_ stays as it was.
    if (!mayWriteFile() || !confirmEncoding())
        return false;
    const SaveResult saved = savePage(*Memo1, fileName_, format_);
    if (!saved.ok) {
        host_.asker().error(saved.errorText);
        return false;
    }
    // Renewed right after writing; with the old stamp, this window's own save would look like a
    // change by another program.
    stamp_ = saved.stamp;
    host_.pageWritten(fileName_);
    emit fileWritten(fileName_);
    if (projectFileMark_ < 1) {
        memo_.setModified(false);
        return true;
    }
    // A copy, so fileName_ keeps its value whatever the root check does to the string it is given.
    QString entry = fileName_;
    if (host_.CheckForRoot(entry)) {
        host_.ProjectIni(entry);
        memo_.setModified(false);
    }
    // Also reached when the root check refuses the file: the text is on disk, so the result is
    // true, but the window still counts as modified.
    return true;
}

// Asks for a name and leaves the writing to Save1Click(). For a different file the stamp is
// emptied, which lets mayWriteFile() pass without a question; for the same name it is kept and
// compared as in a plain save.
bool TEditForm::SaveAs1Click() {
    const FileRequest request{saveFilter, host_.htmlDirectory(), fileName_, QStringLiteral("htm")};
    const std::optional<QString> chosen = host_.asker().saveFileName(request);
    if (!chosen)
        return false;
    // A name the root check refuses is not taken: the next Save would write outside the root.
    QString entry = *chosen;
    if (projectFileMark_ >= 1 && !host_.CheckForRoot(entry))
        return false;
    // Another file is the user's choice to write over (the dialog has asked); the page's own
    // file is still checked for changes from outside.
    if (*chosen != fileName_)
        stamp_.reset();
    fileName_ = *chosen;
    setCaption(withoutDirectory(fileName_));
    return Save1Click();
}

bool TEditForm::mayClose() {
    if (!memo_.isModified())
        return true;
    const Answer answer = host_.asker().message(
        MessageKind::Confirmation, QStringLiteral("Save Changes to '%1'?").arg(caption_),
        Buttons::YesNoCancel);
    if (answer == Answer::Cancel)
        return false;
    // A save that fails or is cancelled keeps the window, so nothing is lost.
    return answer == Answer::No || Save1Click();
}

void TEditForm::discard() {
    // Must be set before close(), which runs closeEvent() at once and would otherwise show the
    // save prompt.
    discarded_ = true;
    close();
}

void TEditForm::closeEvent(QCloseEvent* event) {
    if (!discarded_) {
        if (!mayClose()) {
            event->ignore();
            return;
        }
        // Comes after the prompt on purpose: a save made from it can go through Save As and change
        // fileName_, and the entry is removed under the name that holds then.
        if (projectFileMark_ > 0)
            host_.removeRetained(fileName_);
    }
    QMdiSubWindow::closeEvent(event);
}

void TEditForm::CloseAll1Click() {
    host_.run(FrameCommand::CloseAll);
}

void TEditForm::Test1Click() {
    // A document left without a name (Save As cancelled) is tested all the
    // same, as "file:///".
    Save1Click();
    host_.Test(item(QStringLiteral("Test1")), fileName_);
}

void TEditForm::Preview1Click() {
    // The preview shows the page as it is on disk, and then follows its every save.
    if (Save1Click() && !fileName_.isEmpty())
        host_.preview(fileName_);
}

// The link is opened only to learn whether the browser answers, and closed again at once; the
// item's state is the whole result.
void TEditForm::enableGetURL(QAction& getURL) {
    DdeClientConv1.setLink(browserService(Browser::Netscape), topicWindowInfo);
    getURL.setEnabled(DdeClientConv1.openLink());
    DdeClientConv1.closeLink();
}

void TEditForm::CutToClipboard() {
    Memo1->cut();
}

void TEditForm::CopyToClipboard() {
    Memo1->copy();
}

void TEditForm::PasteFromClipboard() {
    Memo1->paste();
}

void TEditForm::SelectAll1Click() {
    Memo1->selectAll();
}

void TEditForm::WordWrap1Click() {
    const bool wrap = !Memo1->isWrapped();
    applyWordWrap(wrap);
    host_.options().wordWrap = wrap;
    // From here on wrapping is the user's own choice, so the page's size no longer explains it and
    // the note is built again without that part.
    unwrappedForSize_ = false;
    noteLargePage(caption_);
}

void TEditForm::HTMLColors1Click() {
    // Toggles what the memo shows, not the stored option. On a page too large for colours the
    // option may be on while the memo is plain: the click then asks for colours, and if the memo
    // stays plain, the flag is set and the note remains.
    const bool wanted = !Memo1->isColoured();
    applyColors(wanted);
    host_.options().htmlColors = wanted;
    uncoloredForSize_ = wanted && !Memo1->isColoured();
    noteLargePage(caption_);
}

void TEditForm::Font1Click() {
    const std::optional<QFont> font = host_.asker().font(Memo1->textFont());
    if (!font)
        return;
    Memo1->setTextFont(*font);
    margins_->refresh();
    // Stored with the host, where the constructor of the next window reads them.
    EditorOptions& options = host_.options();
    options.fontName = font->family();
    options.fontSize = font->pointSize();
}

void TEditForm::SetURLDialog() {
    host_.options().urlDialog = item(QStringLiteral("URLDialog1"))->isChecked();
}

void TEditForm::RetainOpenFiles1Click() {
    host_.options().retainOpenFiles = item(QStringLiteral("RetainOpenFiles1"))->isChecked();
}

} // namespace korvel
