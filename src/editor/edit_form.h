/// @file The document window: one page, its file, its menus.
#pragma once

#include <QMdiSubWindow>

#include "assistants/link_tags.h"
#include "editor/memo/scintilla_memo.h"
#include "platform/conversation.h"
#include "platform/file_stamp.h"
#include "platform/text_file.h"

class QMenu;

namespace korvel {

class EditorHost;
class MemoEditor;
class PageMargins;
class TagAssist;
class SpellingMarks;

/// A document window inside the main window. It owns its memo, its document
/// file name, its project-file mark, the open and close tag fields that tag
/// commands fill, and the menus that replace the main window's while it is
/// active.
class TEditForm : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TEditForm(EditorHost& host);

    /// Whether Open loaded its page; if not, errorText says why ("Cannot open file <path>" and
    /// the reason).
    struct OpenResult {
        bool ok = false;
        QString errorText;
    };
    /// Loads path and takes its name. A page that cannot be loaded leaves the window as it
    /// was, without a name, for the caller to report and discard.
    OpenResult Open(const QString& path);

    const QString& fileName() const { return fileName_; }
    /// "Untitled", or the file name without its directory. The title shows it with a "*"
    /// while the text holds unsaved changes.
    const QString& caption() const { return caption_; }
    int projectFileMark() const { return projectFileMark_; }
    void setProjectFileMark(int mark) { projectFileMark_ = mark; }

    MemoEditor& memoControl() const { return *Memo1; }
    /// Completion and the matching tag of the memo.
    TagAssist& tagAssist() const { return *assist_; }
    PageMargins& margins() const { return *margins_; }
    /// The caret's line and column, from 1; columns count characters.
    struct CaretPlace {
        qsizetype line;
        qsizetype column;
    };
    CaretPlace caretPlace() const;
    /// The encoding and line breaks the page is saved with.
    const TextFormat& textFormat() const { return format_; }
    Memo& memo() { return memo_; }
    /// What the main window's status bar shows while this window is active.
    const QString& statusNote() const { return statusNote_; }
    /// File, Edit, Search, Tags, Assistants and Options, in menu-bar order.
    const QList<QMenu*>& menus() const { return menus_; }
    /// The menu item named name, for the toolbar and for tests.
    QAction* item(const QString& name) const;
    /// The memo's pop-up menu, made the first time it is wanted.
    QMenu& popupMenu();

    /// The save prompt; true when the window may close.
    bool mayClose();
    /// Lets the window go at shut-down without its close handling, so that
    /// its retained-file entry stays for the next start.
    void discard();

    // Commands of the File, Edit and Options menus.
    /// True when the text was written to the file.
    bool Save1Click();
    bool SaveAs1Click();
    void CloseAll1Click();
    /// Saves, then shows the document file in the browsers.
    void Test1Click();
    /// Saves, then shows the document file in the live preview.
    void Preview1Click();
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void SelectAll1Click();
    void WordWrap1Click();
    void HTMLColors1Click();
    void Font1Click();
    void SetURLDialog();
    void RetainOpenFiles1Click();
    void Undo1Click();
    void Redo1Click();
    /// Asks for a line number and moves the caret to the start of that line.
    void GoToLine1Click();
    void GoToMatchingTag1Click();
    void SpellChecking1Click();

    // Commands of the Search menu.
    void Find1Click();
    void Replace1Click();
    void FindNext1Click();

    // Tag commands. Sender is the menu item of the command (a toolbar button
    // passes the item it stands for); a handler serving several commands
    // tells them apart by it.
    void CenterCursor(QObject* sender);
    void HTML1Click(QObject* sender);
    void Head1Click(QObject* sender);
    void Title1Click(QObject* sender);
    void HeaderClick(QObject* sender);
    void FontStyleClick(QObject* sender);
    void SizeRelativeClick(QObject* sender);
    void FontSizeClick(QObject* sender);
    void Paragraph2Click(QObject* sender);
    void LineBreak1Click(QObject* sender);
    void HorizontalRule1Click(QObject* sender);
    void Blockquote1Click(QObject* sender);
    void FormsClick(QObject* sender);
    void TablesClick(QObject* sender);
    void List1Click(QObject* sender);
    void BasicStructure1Click(QObject* sender);
    /// Sender is one of the user buttons "UserButton1" to "UserButton4".
    void UserDefClick(QObject* sender);
    void RemoveTagsClick(QObject* sender);

    // Link and image commands.
    /// URL, Relative URL, Anchor, Email and Newsgroup.
    void URL1Click(QObject* sender);
    /// Shows the link dialog with url and linkText. On OK url holds the open
    /// tag and linkText the link text, the target is remembered, and the
    /// result is true; on Cancel nothing changes.
    bool DoURLDialog(QString& url, QString& linkText);
    /// A link to the page the browser shows.
    void GetURLClick(QObject* sender);
    void Image1Click(QObject* sender);
    /// Takes a drag of local files and their drop into window: true when
    /// event was one, which is then accepted.
    static bool takeFileDrop(QEvent* event, TEditForm& window);
    // Assistants: each builds its tags in a dialog of its own.
    void Table3Click();
    void Input1Click();
    void HorizontalRulePlus1Click();
    void Characters1Click();
    void Wordweb1Click();
    void DocumentColors1Click();
    void FontColor1Click();
    /// Sender is "BodyPlain1" or "BodyBackground1".
    void Body1Click(QObject* sender);
    void DocumentStyle1Click();

signals:
    /// Save wrote the text to the file at path.
    void fileWritten(const QString& path);
    void statusNoteChanged();
    /// The caret moved, or the page's encoding or line breaks changed.
    void statusFieldsChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    /// The main window's return to the front brings the active document window up again.
    bool event(QEvent* event) override;
    /// Files dropped onto the memo.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    /// The Tags menu, and the tag command that opens the Assistants menu.
    void buildTagsMenu(QMenu& tags, QMenu& assistants);
    void buildPopupMenu();
    /// Undo, Redo, Go to Line and Go to Matching Tag in the Edit menu; the options of completion,
    /// the matching tag, line numbers and folding.
    void buildEditingItems(QMenu& edit, QMenu& options);
    /// Undo and Redo in the pop-up menu.
    void addUndoItems(QMenu& menu);
    void setUpEditing();
    /// Takes the editing options of the main window into the memo and the menu.
    void applyEditingOptions();
    /// Tags > Hyperlinks.
    void buildLinksMenu(QMenu& links);
    /// Options > Spell Checking and Spelling Language.
    void buildSpellingItems(QMenu& options);
    /// The installed dictionaries, the one in use checked.
    void fillLanguages(QMenu& languages);
    /// Stores the tags of the plain tag command item and inserts them.
    void insertTagsOf(QObject* item);
    void setCaption(const QString& caption);
    void applyWordWrap(bool wrap);
    void applyColors(bool colored);
    void setStatusNote(const QString& note);
    /// Loads path into the memo, with its colours and wrapping decided by its size.
    OpenResult load(const QString& path);
    /// Tells why the large page name is shown without colours or unwrapped, and that its long
    /// lines are shown in pieces, if it is.
    void noteLargePage(const QString& name);
    /// Whether Save may write the file: it is as the window last read or wrote it, or the user
    /// says so.
    bool mayWriteFile();
    /// Offers to reload an unmodified window whose file was changed on disk, once for each
    /// version found there.
    void offerReload();
    /// The same from the event loop, once the activation that calls for it is over.
    void offerReloadSoon();
    /// Reads the file again, the caret staying on its line.
    void reload();
    bool confirmEncoding();
    /// "Get URL" is offered only while the browser answers on its window topic.
    void enableGetURL(QAction& getURL);
    /// Each internet shortcut among files becomes a link at the caret; every
    /// other file is refused with a message.
    void dropFiles(const QList<QUrl>& files);
    /// Replaces the selection by a link, through the link dialog when the
    /// URL dialog option is on.
    void insertLink(const QString& url, const QString& linkText);

    EditorHost& host_;
    MemoEditor* Memo1;
    ScintillaMemo memo_;
    TagAssist* assist_;
    PageMargins* margins_;
    SpellingMarks* spelling_;
    QList<QMenu*> menus_;
    QString fileName_;
    QString caption_;
    /// The file as the window last read or wrote it; nothing before it has one.
    std::optional<FileStamp> stamp_;
    /// The version on disk the window last offered to reload.
    std::optional<FileStamp> offeredFor_;
    int projectFileMark_ = 0;
    TextFormat format_;
    /// Whether the page loaded has lines shown in pieces.
    bool longLinesInPieces_ = false;
    QString openTag_;
    QString closeTag_;
    QMenu* popup_ = nullptr;
    /// Conversations of this window's commands with the browser.
    DdeClientConv DdeClientConv1;
    /// The target the link dialog offers, as last confirmed in this window.
    RememberedTarget target_;
    QString statusNote_;
    /// Colours are wanted but the page is too large for them.
    bool uncoloredForSize_ = false;
    /// Loading turned wrapping off for the page's size, and it is still off.
    bool unwrappedForSize_ = false;
    bool discarded_ = false;
};

} // namespace korvel
