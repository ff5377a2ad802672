/*
 * Tests the document window from opening a page to closing it: loading, saving with a backup,
 * prompts, caption, wrapping, colours, fonts and keys. A test writes its pages into its own home,
 * starts a frame, opens windows with openPage or NewChild and changes text with type(). Answers to
 * dialogs are queued on home.asker before the call that raises them. Results are read from the
 * memo, the frame's options and the bytes on disk; where a window or title may change only after
 * the event loop has run, the checks poll with the QTRY macros.
 */
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

#include <functional>
#include <optional>
#include <unistd.h>

#include "editor/edit_form.h"
#include "editor/memo/memo_editor.h"
#include "editor/memo/page_file.h"
#include "platform/ini_file.h"
#include "platform/text_file.h"
#include "support/editor_home.h"
#include "support/file_size_limit.h"
#include "support/named_pipe.h"

using namespace korvel;
using korvel::test::EditorHome;
using korvel::test::ProjectHome;

namespace {

/// Opens the file name of home as a plain document and returns its window.
TEditForm* openPage(EditorHome& home, TFrameForm& frame, const QString& name) {
    // Fit only for a page that loads. A new window is added at the end of children(), so last() is
    // the one just opened; after a refused page it would be some earlier window, or the list would
    // be empty.
    frame.openPlainFile(home.path(name));
    return frame.children().last();
}

void type(TEditForm& form, const QString& text) {
    // The caret goes to the end first, which drops any selection, so the text is appended and
    // replaces nothing.
    form.memo().setCaret(form.memo().textLength());
    form.memo().replaceSelection(text);
}

/// A window's title as it is shown: the toolkit shows the place holder "[*]" as "*" while the
/// window is modified, and drops it otherwise.
QString shownTitle(const QWidget& window) {
    return QString(window.windowTitle())
        .replace(u"[*]"_qs, window.isWindowModified() ? u"*"_qs : QString());
}

using Sci = QsciScintillaBase;

/// Every style of the memo whose font is not family at points, as
/// "style: family points".
QStringList stylesNotIn(const MemoEditor& memo, const QString& family, int points) {
    QStringList odd;
    // STYLE_MAX is the highest style number and not a count, so the loop includes it.
    for (int style = 0; style <= Sci::STYLE_MAX; ++style) {
        char name[256] = {};
        // Scintilla writes the name into the buffer and is not told its size, hence the generous
        // 256 bytes. The cast picks the overload for a buffer to be written; a bare char pointer
        // would match the one for constant text.
        memo.SendScintilla(Sci::SCI_STYLEGETFONT, style, static_cast<void*>(name));
        const long size = memo.send(Sci::SCI_STYLEGETSIZE, style);
        if (QString::fromUtf8(name) != family || size != points)
            odd << QStringLiteral("%1: %2 %3").arg(style).arg(QString::fromUtf8(name)).arg(size);
    }
    return odd;
}

/// The width in pixels of a line of tags, attributes and entities in each style.
QList<long> widthsOfStyles(const MemoEditor& memo) {
    QList<long> widths;
    // Widths complete the check by family and size: a style that became bold, for example, can
    // keep both and still measure differently.
    for (int style = 0; style <= Sci::STYLE_MAX; ++style)
        widths << memo.SendScintilla(Sci::SCI_TEXTWIDTH, style, "<P CLASS=\"x\">caf&eacute;</P>");
    return widths;
}

/// Lines of HTML filling size bytes.
QByteArray pageOf(qsizetype size) {
    const QByteArray line("<P CLASS=\"x\">Some text &amp; more text.</P>\n");
    // One line is 44 bytes. The extra repeat covers the rounding down of the division: for 100
    // bytes, 3 lines make 132, cut to 100, so the last line may be incomplete.
    return line.repeated(size / line.size() + 1).first(size);
}

} // namespace

// The tests share no state: each one makes its own home and frame, and the options a test changes
// belong to its own frame. Slots ending in _data supply the rows for the slot they are named
// after.
class TstEditForm : public QObject {
    Q_OBJECT
private slots:
    void unchangedFileSavesBackByteForByte_data();
    void unchangedFileSavesBackByteForByte();
    void savePrompt_data();
    void savePrompt();
    void saveKeepsBackup();
    void saveAsChecksTheProjectRoot();
    void saveOfUnnamedDocumentAsksForName();
    void captionMarksUnsavedChanges();
    void pageThatCannotBeLoadedOpensNoWindow_data();
    void pageThatCannotBeLoadedOpensNoWindow();
    void pageTooLargeForAWindowIsRefused();
    void failedSaveLosesNothing();
    void characterOutsideWindows1252AsksFirst();
    void closeAllSavesThenCloses();
    void wordWrapSetsTheOptionToTheWindowsState();
    void fontBecomesTheEditorFont();
    void tagCommandIsOneUndoStep();
    void tagShortcutsReachTheirCommands_data();
    void tagShortcutsReachTheirCommands();
    void everyMenuKeyIsLeftToTheMenus();
    void largePageOpensUncolouredOrUnwrapped_data();
    void largePageOpensUncolouredOrUnwrapped();
    void htmlColorsItemSwitchesColours();
    void everyStyleTakesTheEditorFont();
    void largePageNoteSaysWhatTheWindowIsNow();
    void rightClickOpensThePopupMenu();
};

void TstEditForm::unchangedFileSavesBackByteForByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8 with LF") << QByteArray("<P>caf\xC3\xA9\n<BR>\n");
    QTest::newRow("UTF-8 with BOM and CRLF") << QByteArray("\xEF\xBB\xBF<P>a\r\nb");
    // E9 A0 80 is three characters in Windows-1252 but also one well-formed UTF-8 sequence
    // (U+9800). Whichever way the page is read, the save has to give back the same three bytes.
    QTest::newRow("Windows-1252 with CRLF and no-break space")
        << QByteArray("<P>caf\xE9\xA0\x80\r\n\r\n");
    // The length is given because a QByteArray made from a plain C string would end at the NUL,
    // after 3 of the 6 bytes.
    QTest::newRow("tabs and NUL") << QByteArray("a\tb\0c\n", 6);
    QTest::newRow("one stray CR before LF lines") << QByteArray("a\rb\nc\nd\n");
    QTest::newRow("CR LF and LF mixed") << QByteArray("a\r\nb\nc\r\nd\ne");
    QTest::newRow("LF then CR") << QByteArray("x\n\ry\n");
    QTest::newRow("CR only") << QByteArray("a\rb\r");
}

void TstEditForm::unchangedFileSavesBackByteForByte() {
    QFETCH(QByteArray, bytes);
    EditorHome home;
    home.writeFile(u"page.htm"_qs, bytes);
    auto frame = home.startWithoutProject();
    TEditForm& form = *openPage(home, *frame, u"page.htm"_qs);
    QVERIFY(!form.memo().isModified());
    // Save does its work on an unmodified page too: the backup must appear, holding the bytes that
    // were on disk before.
    QVERIFY(form.Save1Click());
    QCOMPARE(home.readFile(u"page.htm"_qs), bytes);
    QCOMPARE(home.readFile(u"page.BAK"_qs), bytes);
}

void TstEditForm::savePrompt_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("onDisk");
    // The answer travels through the table as an int, a type Qt Test can store without further
    // registration, and is cast back where it is queued.
    QTest::newRow("Yes saves and closes") << int(Answer::Yes) << true << QByteArray("old new");
    QTest::newRow("No closes without saving") << int(Answer::No) << true << QByteArray("old");
    QTest::newRow("Cancel keeps the window") << int(Answer::Cancel) << false << QByteArray("old");
}

void TstEditForm::savePrompt() {
    QFETCH(int, answer);
    EditorHome home;
    home.writeFile(u"a.htm"_qs, "old");
    auto frame = home.startWithoutProject();
    TEditForm* form = openPage(home, *frame, u"a.htm"_qs);
    type(*form, u" new"_qs);
    home.asker.answer(Answer(answer));
    form->close();
    QCOMPARE(home.asker.messages().last(), u"Save Changes to 'a.htm'?"_qs);
    QCOMPARE(home.asker.questions().last().buttons, Buttons::YesNoCancel);
    // QTEST compares with the column of the given name in the current row. After Cancel the window
    // must still be there, and the file must still hold the old text.
    QTEST(frame->children().isEmpty(), "closed");
    QTEST(home.readFile(u"a.htm"_qs), "onDisk");
}

void TstEditForm::saveKeepsBackup() {
    EditorHome home;
    home.writeFile(u"index.htm"_qs, "htm before");
    home.writeFile(u"index.txt"_qs, "txt before");
    auto frame = home.startWithoutProject();
    frame->openPlainFile(home.path(u"index.htm"_qs));
    frame->openPlainFile(home.path(u"index.txt"_qs));
    // The backup name replaces the extension, so both pages share index.BAK and the later save
    // wins. The backup holds the file as it was before the save, without the exclamation mark, and
    // the unmodified text page replaces it all the same.
    type(*frame->children().first(), u"!"_qs);
    QVERIFY(frame->children().first()->Save1Click());
    QCOMPARE(home.readFile(u"index.BAK"_qs), QByteArray("htm before"));
    QVERIFY(frame->children().last()->Save1Click());
    QCOMPARE(home.readFile(u"index.BAK"_qs), QByteArray("txt before"));
    QCOMPARE(home.readFile(u"index.htm"_qs), QByteArray("htm before!"));
}

void TstEditForm::saveAsChecksTheProjectRoot() {
    ProjectHome home;
    auto frame = home.start();
    TEditForm* form = frame->NewChild(frame->newProjectFileCommand());
    // A project page without a name stands in childList as an empty string.
    QCOMPARE(frame->childList(), QStringList{QString()});
    type(*form, u"<P>"_qs);

    const QString outside = home.path(u"outside.htm"_qs);
    home.asker.answerFile(outside);
    home.asker.expect(u"Not in the Project Root Directory!"_qs);
    QVERIFY(!form->SaveAs1Click());
    QCOMPARE(home.asker.messages().last(), u"Not in the Project Root Directory!"_qs);
    QVERIFY(!QFile::exists(outside));
    QCOMPARE(form->caption(), u"Untitled"_qs);
    // The refused name is not kept: the next Save asks for a name again.
    QCOMPARE(form->fileName(), QString());
    home.asker.answerFile(std::nullopt);
    QVERIFY(!form->Save1Click());
    QCOMPARE(home.asker.questions().last().kind, test::Question::Kind::SaveFile);
    QVERIFY(!QFile::exists(outside));
    QVERIFY(form->memo().isModified());

    const QString news = home.path(u"site/pages/News.htm"_qs);
    home.asker.answerFile(news);
    QVERIFY(form->SaveAs1Click());
    QVERIFY(!form->memo().isModified());
    QCOMPARE(form->caption(), u"News.htm"_qs);
    const IniFile list(home.path(u"P1.INI"_qs));
    // The project list names pages relative to the root and with a backslash, so
    // site/pages/News.htm is entered as pages\News.htm. A page saved for the first time goes into
    // both sections.
    QCOMPARE(list.readSection(u"AllHTML"_qs), QStringList{u"pages\\News.htm"_qs});
    QCOMPARE(list.readSection(u"NewHTML"_qs), QStringList{u"pages\\News.htm"_qs});
    QCOMPARE(home.asker.questions().last().file.initialDirectory, home.path(u"site"_qs));
    // Saving under a name leaves the window's entry in childList as it was when the window opened:
    // empty.
    QCOMPARE(frame->childList(), QStringList{QString()});

    // A named page keeps its name, and Save writes it there, not outside the root.
    type(*form, u"more"_qs);
    home.asker.answerFile(outside);
    home.asker.expect(u"Not in the Project Root Directory!"_qs);
    QVERIFY(!form->SaveAs1Click());
    QCOMPARE(form->fileName(), news);
    QCOMPARE(form->caption(), u"News.htm"_qs);
    QVERIFY(form->Save1Click());
    QVERIFY(!QFile::exists(outside));
    QCOMPARE(home.readFile(u"site/pages/News.htm"_qs), QByteArray("<P>more"));
    QVERIFY(!form->memo().isModified());
}

void TstEditForm::saveOfUnnamedDocumentAsksForName() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm* form = frame->NewChild(nullptr);
    type(*form, u"x"_qs);
    home.asker.answerFile(std::nullopt);
    QVERIFY(!form->Save1Click());
    QCOMPARE(home.asker.questions().last().kind, test::Question::Kind::SaveFile);
    // A name typed without an extension is saved as a page, not as a bare text.
    QCOMPARE(home.asker.questions().last().file.defaultExtension, u"htm"_qs);
    QVERIFY(form->memo().isModified());

    // Yes at the prompt, then Cancel in the save dialog: nothing is lost.
    home.asker.answer(Answer::Yes);
    home.asker.answerFile(std::nullopt);
    QVERIFY(!form->close());
    QCOMPARE(frame->children().size(), 1);
}

void TstEditForm::captionMarksUnsavedChanges() {
    EditorHome home;
    home.writeFile(u"a.htm"_qs, "old");
    auto frame = home.startWithoutProject();
    QCOMPARE(shownTitle(*frame->NewChild(nullptr)), u"Untitled"_qs);
    TEditForm& form = *openPage(home, *frame, u"a.htm"_qs);
    QCOMPARE(shownTitle(form), u"a.htm"_qs);
    type(form, u"!"_qs);
    QCOMPARE(shownTitle(form), u"a.htm*"_qs);
    // Undoing back to the text as it was loaded must clear the mark, so the mark follows the saved
    // state and not merely the fact that something was typed.
    form.memoControl().undo();
    QCOMPARE(shownTitle(form), u"a.htm"_qs);
    type(form, u"!"_qs);

    // Maximised, the window's caption is part of the main window's title.
    form.showMaximized();
    // The title is read from the native window, where the place holder is already resolved. The
    // main window's own title is Korvel with a space at its end, as the check after showNormal()
    // shows, and Qt adds a space, a hyphen and the bracketed caption; hence the two spaces.
    QTRY_COMPARE(frame->windowHandle()->title(), u"Korvel  - [a.htm*]"_qs);
    QVERIFY(form.Save1Click());
    QTRY_COMPARE(frame->windowHandle()->title(), u"Korvel  - [a.htm]"_qs);
    QCOMPARE(shownTitle(form), u"a.htm"_qs);
    type(form, u"?"_qs);
    QTRY_COMPARE(frame->windowHandle()->title(), u"Korvel  - [a.htm*]"_qs);
    // Another window brought up in its place shows its own state.
    TEditForm* first = frame->children().first();
    frame->clientArea().setActiveSubWindow(first);
    QTRY_COMPARE(frame->windowHandle()->title(), u"Korvel  - [Untitled]"_qs);
    frame->clientArea().setActiveSubWindow(&form);
    QTRY_COMPARE(frame->windowHandle()->title(), u"Korvel  - [a.htm*]"_qs);
    form.showNormal();
    QTRY_COMPARE(frame->windowHandle()->title(), u"Korvel "_qs);
    QCOMPARE(shownTitle(form), u"a.htm*"_qs);

    home.asker.expect(u"Save Changes to 'a.htm'?"_qs, Answer::No);
    QVERIFY(form.close());
}

void TstEditForm::pageThatCannotBeLoadedOpensNoWindow_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << u"missing"_qs << u"No such file or directory"_qs;
    QTest::newRow("folder in its place") << u"folder"_qs << u"Is a directory"_qs;
    QTest::newRow("no read permission") << u"unreadable"_qs << u"Permission denied"_qs;
    QTest::newRow("named pipe") << u"pipe"_qs << u"Is a named pipe, not a regular file"_qs;
}

// Neither through Open File nor as a project file: a window that took the name of a page it
// could not load would write its empty text over the page at the next Save. Nor does opening
// wait on a pipe.
void TstEditForm::pageThatCannotBeLoadedOpensNoWindow() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    EditorHome home;
    const QString page = home.path(u"page.htm"_qs);
    // Filled for the pipe row alone. It is declared out here so that the pipe still exists during
    // both attempts to open it.
    std::optional<test::NamedPipe> pipe;
    if (kind == u"folder") {
        QVERIFY(QDir().mkdir(page));
    } else if (kind == u"pipe") {
        QVERIFY(pipe.emplace(page).made());
    } else if (kind == u"unreadable") {
        if (::geteuid() == 0)
            QSKIP("the super-user reads any file; the folder row takes the same path");
        home.writeFile(u"page.htm"_qs, "kept");
        // The page can be written but not read, so a save of an empty window would really destroy
        // it. The comparison at the end shows that its text survived.
        QVERIFY(QFile::setPermissions(page, QFileDevice::WriteOwner));
    }
    auto frame = home.startWithoutProject();

    home.asker.answerFile(page);
    home.asker.expect(cannotOpenFile(page, reason));
    frame->OpenChild();
    QCOMPARE(home.asker.questions().last().messageKind, MessageKind::Error);
    // Polled, because a window that failed to load may be removed only once the event loop runs.
    QTRY_VERIFY(frame->children().isEmpty());

    home.asker.expect(cannotOpenFile(page, reason));
    frame->OpenProjectFile(page);
    QTRY_VERIFY(frame->children().isEmpty());
    QCOMPARE(frame->childList(), QStringList());
    if (pipe)
        QVERIFY(!pipe->released());
    if (kind == u"unreadable") {
        // The test itself has to read the page next, so the read permission comes back first.
        QVERIFY(QFile::setPermissions(page, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(home.readFile(u"page.htm"_qs), QByteArray("kept"));
    }
}

void TstEditForm::pageTooLargeForAWindowIsRefused() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    // A sparse file: its size costs no disk, and none of it is read.
    const QString huge = home.path(u"huge.htm"_qs);
    QFile file(huge);
    // The cast comes before the addition, because INT_MAX + 4 would overflow an int. The size is
    // 2147483651 bytes, just beyond what an int can count.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(INT_MAX) + 4));
    file.close();
    const QString refusal = u"Cannot open file "_qs + huge +
                            u"\n\nThe page is too large: a document window holds at most 2 GB "
                            u"of text."_qs;
    home.asker.expect(refusal);
    frame->openPlainFile(huge);
    QCOMPARE(home.asker.messages().last(), refusal);
    QTRY_VERIFY(frame->children().isEmpty());
}

void TstEditForm::failedSaveLosesNothing() {
    EditorHome home;
    home.writeFile(u"big.htm"_qs, "small");
    auto frame = home.startWithoutProject();
    TEditForm* form = openPage(home, *frame, u"big.htm"_qs);
    type(*form, QString(64 * 1024, u'x'));

    home.asker.answer(Answer::Ok); // the failure, with the system's reason
    // The page is now 5 + 65536 bytes, far over the limit of 4096, so the write has to fail. The
    // limit lasts as long as the object in this lambda; it is lifted before the checks, and the
    // second save can succeed.
    const bool saved = [&] {
        test::FileSizeLimit limit(4096);
        return form->Save1Click();
    }();

    QVERIFY(!saved);
    QVERIFY(home.asker.messages().last().startsWith(u"Cannot open file "_qs +
                                                    home.path(u"big.htm"_qs)));
    QCOMPARE(home.asker.questions().last().messageKind, MessageKind::Error);
    QCOMPARE(home.readFile(u"big.htm"_qs), QByteArray("small"));
    // A failed save must not leave a backup behind, and the page stays modified so that closing
    // would still ask.
    QVERIFY(!QFile::exists(home.path(u"big.BAK"_qs)));
    QVERIFY(form->memo().isModified());
    QVERIFY(form->Save1Click());
    QCOMPARE(home.readFile(u"big.htm"_qs).size(), 5 + 64 * 1024);
}

void TstEditForm::characterOutsideWindows1252AsksFirst() {
    EditorHome home;
    home.writeFile(u"old.htm"_qs, "caf\xE9");
    auto frame = home.startWithoutProject();
    TEditForm* form = openPage(home, *frame, u"old.htm"_qs);
    // U+0100 has no place in Windows-1252, so saving has to ask. No leaves the file untouched. Yes
    // turns the whole page into UTF-8: the old E9 becomes C3 A9, and the new letter is C4 80.
    type(*form, u" \u0100"_qs);
    home.asker.answer(Answer::No);
    QVERIFY(!form->Save1Click());
    QCOMPARE(home.readFile(u"old.htm"_qs), QByteArray("caf\xE9"));
    home.asker.answer(Answer::Yes);
    QVERIFY(form->Save1Click());
    QCOMPARE(home.readFile(u"old.htm"_qs), QByteArray("caf\xC3\xA9 \xC4\x80"));
}

void TstEditForm::closeAllSavesThenCloses() {
    EditorHome home;
    home.writeFile(u"a.htm"_qs, "a");
    auto frame = home.startWithoutProject();
    type(*openPage(home, *frame, u"a.htm"_qs), u"1"_qs);
    TEditForm* unnamed = frame->NewChild(nullptr);
    type(*unnamed, u"2"_qs);
    home.asker.answerFile(std::nullopt); // Close All's save of the unnamed one
    home.asker.answer(Answer::Cancel);   // its save prompt when closing
    // Close All first saves: a.htm is written, and the unnamed page asks for a file and gets none.
    // Then it closes: a.htm goes without a question, while the unnamed page, still modified,
    // prompts and stays on Cancel. The order of the two answers follows from this.
    frame->children().first()->CloseAll1Click();
    QCOMPARE(home.readFile(u"a.htm"_qs), QByteArray("a1"));
    QTRY_COMPARE(frame->children(), QList<TEditForm*>{unnamed});
    QVERIFY(home.asker.allAnswersUsed());
}

void TstEditForm::wordWrapSetsTheOptionToTheWindowsState() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm* first = frame->NewChild(nullptr);
    TEditForm* second = frame->NewChild(nullptr);
    // New windows start wrapped, so each click switches its own window off. If a click merely
    // flipped the shared option, the second one would switch it on again.
    first->WordWrap1Click();
    second->WordWrap1Click();
    QVERIFY(!first->memoControl().isWrapped());
    QCOMPARE(first->memoControl().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(first->memoControl().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!first->item(u"WordWrap1"_qs)->isChecked());
    // Both windows were switched off: so is the option, whatever it was in between.
    QVERIFY(!frame->settings().options.wordWrap);
    TEditForm* third = frame->NewChild(nullptr);
    QVERIFY(!third->memoControl().isWrapped());
    QCOMPARE(third->memoControl().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    third->WordWrap1Click();
    QVERIFY(frame->settings().options.wordWrap);
    QVERIFY(third->memoControl().isWrapped());
    // Wrapped lines never run past the edge, so the horizontal bar goes; the vertical one stays in
    // both states.
    QCOMPARE(third->memoControl().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(third->memoControl().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void TstEditForm::fontBecomesTheEditorFont() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm* form = frame->NewChild(nullptr);
    home.asker.answerFont(QFont(u"DejaVu Sans Mono"_qs, 13));
    form->Font1Click();
    // The stored name is compared with the family the memo reports and not with the name asked
    // for: what counts is that option and window agree.
    QCOMPARE(frame->settings().options.fontName, form->memoControl().textFont().family());
    QCOMPARE(frame->settings().options.fontSize, 13);
    QVERIFY(!form->memo().isModified());
}

void TstEditForm::tagCommandIsOneUndoStep() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm* form = frame->NewChild(nullptr);
    type(*form, u"ab"_qs);
    form->memo().setSelection(1, 1);
    form->item(u"Bold1"_qs)->trigger();
    QCOMPARE(form->memo().text(), u"a<B>b</B>"_qs);
    // The opening and closing tags must go in a single step. The text typed earlier is a step of
    // its own and has to survive.
    form->memoControl().undo();
    QCOMPARE(form->memo().text(), u"ab"_qs);
}

void TstEditForm::tagShortcutsReachTheirCommands_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("Bold") << QKeySequence(u"Ctrl+B"_qs) << u"<B></B>"_qs;
    QTest::newRow("Italic") << QKeySequence(u"Ctrl+I"_qs) << u"<I></I>"_qs;
    QTest::newRow("Paragraph") << QKeySequence(u"Ctrl+P"_qs) << u"<P>"_qs;
    QTest::newRow("Line Break") << QKeySequence(u"Ctrl+L"_qs) << u"<BR>"_qs;
    QTest::newRow("Horizontal Rule") << QKeySequence(u"Ctrl+H"_qs) << u"<HR>"_qs;
}

void TstEditForm::tagShortcutsReachTheirCommands() {
    QFETCH(QKeySequence, keys);
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm* form = frame->NewChild(nullptr);
    // Qt delivers shortcuts only in the active window, so the test waits for the frame to become
    // active before it sends keys.
    QApplication::setActiveWindow(frame.get());
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    form->memoControl().setFocus();
    // The keys are sent to the memo as in real use. Scintilla has bindings of its own, such as
    // Ctrl+L for cutting a line, and the menu command has to win over them.
    QTest::keySequence(&form->memoControl(), keys);
    QTEST(form->memo().text(), "text");
}

void TstEditForm::everyMenuKeyIsLeftToTheMenus() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm* form = frame->NewChild(nullptr);
    QList<QKeySequence> keys;
    // A std::function, because the lambda calls itself for submenus and needs a name it can
    // capture.
    std::function<void(const QMenu&)> collect = [&](const QMenu& menu) {
        for (const QAction* action : menu.actions()) {
            keys << action->shortcuts();
            if (action->menu())
                collect(*action->menu());
        }
    };
    for (const QMenu* menu : form->menus())
        collect(*menu);
    // Guards against a loop over an empty list, which would pass without testing anything.
    QVERIFY(keys.size() >= 20);
    for (const QKeySequence& key : keys) {
        // Qt offers a key to the focused widget as a ShortcutOverride before it looks for a
        // shortcut. A widget that accepts the event gets the key as ordinary input and the menu
        // never sees it, so the memo must leave it unaccepted.
        QKeyEvent override(QEvent::ShortcutOverride, key[0].key(), key[0].keyboardModifiers());
        QApplication::sendEvent(&form->memoControl(), &override);
        QVERIFY2(!override.isAccepted(), qPrintable(key.toString()));
    }
}

void TstEditForm::largePageOpensUncolouredOrUnwrapped_data() {
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qsizetype>("lineLength");
    QTest::addColumn<bool>("coloured");
    QTest::addColumn<bool>("wrapped");
    QTest::addColumn<QString>("note");
    const qsizetype lines = 100;
    const qsizetype veryLong = 20000;
    // The limits are inclusive: a page of exactly wrapLimit bytes is still wrapped, and one byte
    // more is not. Past colourLimit a page loses both colours and wrapping.
    QTest::newRow("small") << wrapLimit << lines << true << true << QString();
    QTest::newRow("too large to wrap")
        << wrapLimit + 1 << lines << true << false
        << u"page.htm is too large to wrap quickly: it is shown unwrapped."_qs;
    QTest::newRow("too large to colour")
        << colourLimit + 1 << lines << false << false
        << u"page.htm is too large to colour and wrap quickly: it is shown without HTML colors "
           "and unwrapped."_qs;
    // 60000 bytes make three lines of 20000. Such lines alone cost the window neither its colours
    // nor its wrapping; they only bring a note.
    QTest::newRow("very long lines")
        << 3 * veryLong << veryLong << true << true
        << u"page.htm has very long lines: they are shown in pieces; the file keeps them "
           "whole."_qs;
    QTest::newRow("too large to wrap, with very long lines")
        << wrapLimit + 1 << veryLong << true << false
        << u"page.htm is too large to wrap quickly: it is shown unwrapped. Its very long lines "
           "are shown in pieces; the file keeps them whole."_qs;
}

void TstEditForm::largePageOpensUncolouredOrUnwrapped() {
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, lineLength);
    EditorHome home;
    QByteArray page(size, 'x');
    // The line length counts the line feed: with 100, the breaks stand at 99, 199 and so on, after
    // 99 letters each.
    for (qsizetype at = lineLength - 1; at < size; at += lineLength)
        page[at] = '\n';
    home.writeFile(u"page.htm"_qs, page);
    auto frame = home.startWithoutProject();
    TEditForm& form = *openPage(home, *frame, u"page.htm"_qs);
    QTEST(form.memoControl().isColoured(), "coloured");
    QTEST(form.memoControl().isWrapped(), "wrapped");
    QTEST(form.item(u"HTMLColors1"_qs)->isChecked(), "coloured");
    QTEST(form.item(u"WordWrap1"_qs)->isChecked(), "wrapped");
    QTEST(form.statusNote(), "note");
    QTEST(frame->statusBar()->currentMessage(), "note");
    // A page's size affects its own window only. The options stay on, so the next page of ordinary
    // size opens coloured and wrapped.
    QVERIFY(frame->settings().options.wordWrap);
    QVERIFY(frame->settings().options.htmlColors);
    // The pieces a long line is shown in must not reach the file as line breaks.
    QVERIFY(form.Save1Click());
    QCOMPARE(home.readFile(u"page.htm"_qs), page);
}

void TstEditForm::htmlColorsItemSwitchesColours() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm* first = frame->NewChild(nullptr);
    QVERIFY(first->memoControl().isColoured());
    // The item changes this window and the option together, and the option decides how the next
    // window opens. The second window therefore starts without colours, and its click turns both
    // back on.
    first->item(u"HTMLColors1"_qs)->trigger();
    QVERIFY(!first->memoControl().isColoured());
    QVERIFY(!first->item(u"HTMLColors1"_qs)->isChecked());
    QVERIFY(!frame->settings().options.htmlColors);
    TEditForm* second = frame->NewChild(nullptr);
    QVERIFY(!second->memoControl().isColoured());
    second->item(u"HTMLColors1"_qs)->trigger();
    QVERIFY(second->memoControl().isColoured());
    QVERIFY(frame->settings().options.htmlColors);
}

void TstEditForm::everyStyleTakesTheEditorFont() {
    EditorHome home;
    // A tag, an attribute, an entity and a comment, so that colouring has different kinds of text
    // to style.
    home.writeFile(u"page.htm"_qs, "<P CLASS=\"x\">a &amp; b<!-- c --></P>\n");
    auto frame = home.startWithoutProject();
    EditorOptions& options = frame->settings().options;
    // Set before the page is opened, because the window takes its font from the options as it
    // opens.
    options.fontName = u"DejaVu Serif"_qs;
    options.fontSize = 13;
    TEditForm& form = *openPage(home, *frame, u"page.htm"_qs);
    const MemoEditor& memo = form.memoControl();
    QVERIFY(memo.isColoured());
    QCOMPARE(stylesNotIn(memo, u"DejaVu Serif"_qs, 13), QStringList());
    const QList<long> coloured = widthsOfStyles(memo);

    QAction& colours = *form.item(u"HTMLColors1"_qs);
    colours.trigger();
    QVERIFY(!memo.isColoured());
    QCOMPARE(stylesNotIn(memo, u"DejaVu Serif"_qs, 13), QStringList());
    QCOMPARE(widthsOfStyles(memo), coloured);
    colours.trigger();
    QVERIFY(memo.isColoured());
    QCOMPARE(stylesNotIn(memo, u"DejaVu Serif"_qs, 13), QStringList());
    QCOMPARE(widthsOfStyles(memo), coloured);

    // The font changes while the colours are off. Switching them on again must bring the new size
    // to the coloured styles too, and not the 13 points they had when they were last in use.
    colours.trigger();
    home.asker.answerFont(QFont(u"DejaVu Serif"_qs, 22));
    form.Font1Click();
    QCOMPARE(stylesNotIn(memo, u"DejaVu Serif"_qs, 22), QStringList());
    const QList<long> uncoloured = widthsOfStyles(memo);
    colours.trigger();
    QCOMPARE(stylesNotIn(memo, u"DejaVu Serif"_qs, 22), QStringList());
    QCOMPARE(widthsOfStyles(memo), uncoloured);

    colours.trigger(); // colours off when the next window opens
    TEditForm& second = *openPage(home, *frame, u"page.htm"_qs);
    QVERIFY(!second.memoControl().isColoured());
    QCOMPARE(stylesNotIn(second.memoControl(), u"DejaVu Serif"_qs, 22), QStringList());
    QCOMPARE(widthsOfStyles(second.memoControl()), uncoloured);
}

void TstEditForm::largePageNoteSaysWhatTheWindowIsNow() {
    EditorHome home;
    // One page is half as large again as wrapLimit, the other an eighth over colourLimit, so they
    // fall on either side of colourLimit.
    home.writeFile(u"wide.htm"_qs, pageOf(wrapLimit + wrapLimit / 2));
    home.writeFile(u"huge.htm"_qs, pageOf(colourLimit + colourLimit / 8));
    auto frame = home.startWithoutProject();
    auto noteIs = [&](const TEditForm& form, const QString& note) {
        return form.statusNote() == note && frame->statusBar()->currentMessage() == note;
    };
    const QString unwrapped = u"wide.htm is too large to wrap quickly: it is shown unwrapped."_qs;
    TEditForm& wide = *openPage(home, *frame, u"wide.htm"_qs);
    QVERIFY(noteIs(wide, unwrapped));
    // The size keeps a page from being wrapped as it opens, but the user may still wrap it, and
    // then the note has nothing left to say.
    wide.WordWrap1Click();
    QVERIFY(wide.memoControl().isWrapped());
    QVERIFY2(noteIs(wide, QString()), qPrintable(wide.statusNote()));
    wide.WordWrap1Click(); // unwrapped by choice, not for its size
    QVERIFY2(noteIs(wide, QString()), qPrintable(wide.statusNote()));
    wide.close();

    // The last click on the other page switched the option off. Without this line the huge page
    // would be unwrapped by choice, and its note would not mention wrapping.
    frame->settings().options.wordWrap = true;
    TEditForm& huge = *openPage(home, *frame, u"huge.htm"_qs);
    const QString both = u"huge.htm is too large to colour and wrap quickly: it is shown without "
                         "HTML colors and unwrapped."_qs;
    QVERIFY(noteIs(huge, both));
    // Colouring, unlike wrapping, cannot be forced on a page over its limit: the item leaves the
    // window uncoloured and the note unchanged.
    huge.item(u"HTMLColors1"_qs)->trigger();
    QVERIFY(!huge.memoControl().isColoured());
    QVERIFY2(noteIs(huge, both), qPrintable(huge.statusNote()));
    // Wrapping does take effect here, so the note shrinks to the part about colours.
    huge.WordWrap1Click();
    const QString uncoloured =
        u"huge.htm is too large to colour quickly: it is shown without HTML colors."_qs;
    QVERIFY2(noteIs(huge, uncoloured), qPrintable(huge.statusNote()));
    huge.item(u"HTMLColors1"_qs)->trigger();
    QVERIFY2(noteIs(huge, uncoloured), qPrintable(huge.statusNote()));
}

void TstEditForm::rightClickOpensThePopupMenu() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm* form = frame->NewChild(nullptr);
    // Emitting the signal stands in for a right click at that point, so the test does not depend
    // on the mouse or on which window is on top.
    emit form->memoControl().customContextMenuRequested(QPoint(5, 5));
    QTRY_VERIFY(form->popupMenu().isVisible());
    QCOMPARE(form->popupMenu().objectName(), u"PopupMenu1"_qs);
    form->popupMenu().hide();
}

// With widgets in use this macro creates a QApplication, which the windows, menus and key events
// above need, before it runs the slots.
QTEST_MAIN(TstEditForm)
#include "tst_edit_form.moc"
