/*
 * Drives the editor's typing and viewing aids as a user would, by key clicks into the memo and by
 * triggering menu items. Each test starts its own EditorHome and frame, mostly fills a window
 * through windowWith, and reads the outcome from the memo's text, from Scintilla messages, from
 * status bar labels or from the frame's settings. Tag marks, the caret field and the growing
 * margin may follow a moment after the input, so they are checked with the QTRY macros. Options
 * switched in one window are also looked up in the frame's settings.
 */
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

#include <functional>

#include "editor/assist/page_margins.h"
#include "editor/assist/tag_assist.h"
#include "editor/edit_form.h"
#include "editor/memo/memo_editor.h"
#include "editor/memo/page_file.h"
#include "support/editor_home.h"
#include "support/prompt_answer.h"

using namespace korvel;
using korvel::test::EditorHome;

namespace {

using Sci = QsciScintillaBase;

/// A new document window of frame holding text, the caret at its end.
TEditForm& windowWith(TFrameForm& frame, const QString& text) {
    TEditForm& form = *frame.NewChild(nullptr);
    form.memo().setText(text);
    form.memo().setCaret(form.memo().textLength());
    return form;
}

/// Types text into the memo a key at a time, as the keyboard would.
void typeKeys(TEditForm& form, const QString& text) {
    QTest::keyClicks(&form.memoControl(), text);
}

// Scintilla counts positions in bytes. That equals the QString index while the text is ASCII, as
// it is in the tests that compare the two.
long caret(const TEditForm& form) {
    return form.memoControl().send(Sci::SCI_GETCURRENTPOS);
}

// The label is found by its object name and used unchecked, so a field of that name must exist.
QString statusField(const TFrameForm& frame, const char* name) {
    return frame.statusBar()->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

/// Every shortcut of the menus and their submenus, with the item's name.
void collectShortcuts(const QMenu& menu, QMultiMap<QKeySequence, QString>& keys) {
    for (const QAction* action : menu.actions()) {
        // An action may have several shortcuts, so all of them are gathered. The multimap keeps an
        // entry for each item, and a key held by two items therefore gets a count of 2.
        for (const QKeySequence& key : action->shortcuts())
            if (!key.toString().isEmpty())
                keys.insert(key, action->objectName());
        if (action->menu())
            collectShortcuts(*action->menu(), keys);
    }
}

} // namespace

class TstEditingAids : public QObject {
    Q_OBJECT
private slots:
    void completionListTakesANameWithEnterOrTab_data();
    void completionListTakesANameWithEnterOrTab();
    void completionCanBeSwitchedOff();
    void closeTagCompletesTheInnermostElement_data();
    void closeTagCompletesTheInnermostElement();
    void endTagAfterTheCaretOnlyWhenSwitchedOn();
    void matchingTagIsMarkedAcrossLines();
    void matchingTagWaitsForTypingToPause();
    void goToLine_data();
    void goToLine();
    void statusBarShowsCaretEncodingAndLineBreaks();
    void lineNumberMarginGrowsWithTheLines();
    void foldingFollowsColours();
    void undoAndRedoInTheMenus();
    void newShortcutsTakeNoDesignedKey();
};

// The "text" column is what should follow the "<p>" that the window starts with. The second row
// shows that the name taken from the list follows the case of the typed letters: "<BLO" gives
// "<BLOCKQUOTE".
void TstEditingAids::completionListTakesANameWithEnterOrTab_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("tag name, Enter") << u"<blo"_qs << int(Qt::Key_Return) << u"<blockquote"_qs;
    QTest::newRow("tag name in upper case, Tab")
        << u"<BLO"_qs << int(Qt::Key_Tab) << u"<BLOCKQUOTE"_qs;
    QTest::newRow("attribute") << u"<td cols"_qs << int(Qt::Key_Tab) << u"<td colspan"_qs;
}

void TstEditingAids::completionListTakesANameWithEnterOrTab() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = windowWith(*frame, u"<p>"_qs);
    typeKeys(form, typed);
    // Typing alone has to open the list; no command asks for it.
    QVERIFY(form.memoControl().send(Sci::SCI_AUTOCACTIVE));
    // While the list is open the key takes the entry instead of going into the text: no line break
    // or tab may follow the name, which the comparison below would show.
    QTest::keyClick(&form.memoControl(), Qt::Key(key));
    QVERIFY(!form.memoControl().send(Sci::SCI_AUTOCACTIVE));
    QTEST(form.memo().text().mid(3), "text");
}

// The one switch governs both the list of names and the completion of "</", so both are tried with
// it off. The window starts with an open <li> that "</" could otherwise complete.
void TstEditingAids::completionCanBeSwitchedOff() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = windowWith(*frame, u"<ul><li>a"_qs);
    form.item(u"TagCompletion1"_qs)->trigger();
    QVERIFY(!frame->settings().options.tagCompletion);
    typeKeys(form, u"<blo"_qs);
    QVERIFY(!form.memoControl().send(Sci::SCI_AUTOCACTIVE));
    typeKeys(form, u"</"_qs);
    QCOMPARE(form.memo().text(), u"<ul><li>a<blo</"_qs);
}

// The "completed" column is the expected end of the text once "</" has been typed behind "text".
void TstEditingAids::closeTagCompletesTheInnermostElement_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("completed");
    // <b> is already closed, so the innermost open element is <li>, not <ul> or <div>.
    QTest::newRow("nested") << u"<div>\r\n<ul>\r\n<li><b>x</b>"_qs << u"<li><b>x</b></li>"_qs;
    // The second <LI> is still open, and the end tag takes over its upper case.
    QTest::newRow("unclosed items") << u"<UL>\r\n<LI>one\r\n<LI>two\r\n"_qs << u"</LI>"_qs;
    // The </tr> also ends both cells, which have no end tags of their own, so <table> is what
    // remains open.
    QTest::newRow("after closed items") << u"<table><tr><td>a<td>b</tr>"_qs << u"</tr></table>"_qs;
    // Inside the script, "<b" and "</i>" are not tags. If they were counted, <b> would seem open
    // and "</b>" would be inserted instead of "</p>".
    QTest::newRow("past a script")
        << u"<p><script>if (a<b) x('</i>');</script>"_qs << u"</script></p>"_qs;
}

void TstEditingAids::closeTagCompletesTheInnermostElement() {
    QFETCH(QString, text);
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = windowWith(*frame, text);
    typeKeys(form, u"</"_qs);
    QFETCH(QString, completed);
    QVERIFY2(form.memo().text().endsWith(completed), qPrintable(form.memo().text()));
    // The caret has to end up behind the inserted name and ">", so that typing goes on after the
    // tag.
    QCOMPARE(caret(form), form.memoControl().length());
}

void TstEditingAids::endTagAfterTheCaretOnlyWhenSwitchedOn() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = windowWith(*frame, QString());
    // Off by default: the first "<div>" below stays without an end tag.
    QVERIFY(!form.item(u"EndTags1"_qs)->isChecked());
    typeKeys(form, u"<div>"_qs);
    QCOMPARE(form.memo().text(), u"<div>"_qs);
    form.item(u"EndTags1"_qs)->trigger();
    QVERIFY(frame->settings().options.endTags);
    typeKeys(form, u"<P class=\"a\">"_qs);
    QCOMPARE(form.memo().text(), u"<div><P class=\"a\"></P>"_qs);
    // The caret stays between the two tags, at 18: 5 characters of "<div>" and 13 of the <P> tag.
    // The text typed next thus becomes the content of the element.
    QCOMPARE(caret(form), qsizetype(u"<div><P class=\"a\">"_qs.size()));
    form.memo().setCaret(form.memo().textLength());
    // <br> has no content and no end tag, so none is added even with the option on.
    typeKeys(form, u"<br>"_qs);
    QCOMPARE(form.memo().text(), u"<div><P class=\"a\"></P><br>"_qs);
}

void TstEditingAids::matchingTagIsMarkedAcrossLines() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    const QString text = u"<div>\r\n  <div>\r\n    <p>a\r\n  </div>\r\n</div>\r\n"_qs;
    TEditForm& form = windowWith(*frame, text);
    const MemoEditor& memo = form.memoControl();
    // Skips the "</" to reach the name. The last "</div" begins at 36, so the name of the outer
    // end tag covers 38 up to, but not including, 41.
    const qsizetype outerEnd = text.lastIndexOf(u"</div"_qs) + 2;
    // Just before the "d" of the first <div>. Its partner is the last </div>: the inner pair has
    // to be skipped, and the <p> without an end tag must not upset the count.
    form.memo().setCaret(1);
    QTRY_VERIFY(form.tagAssist().marked().has_value());
    QCOMPARE(form.tagAssist().marked()->match, (completion::NameRange{outerEnd, outerEnd + 3}));
    // Both names carry the indicator, the partner's and the one at the caret.
    QCOMPARE(memo.send(Sci::SCI_INDICATORVALUEAT, matchingTagIndicator, outerEnd + 1), 1);
    QCOMPARE(memo.send(Sci::SCI_INDICATORVALUEAT, matchingTagIndicator, 2), 1);

    // The jump lands on the start of the partner's name. From there the match is the first tag, at
    // 1 to 4, so a second jump leads back to where it began.
    form.item(u"GoToMatchingTag1"_qs)->trigger();
    QCOMPARE(caret(form), outerEnd);
    QTRY_COMPARE(form.tagAssist().marked()->match, (completion::NameRange{1, 4}));
    form.item(u"GoToMatchingTag1"_qs)->trigger();
    QCOMPARE(caret(form), 1);

    // In text, nothing is marked.
    form.memo().setCaret(text.indexOf(u'a'));
    QTRY_VERIFY(!form.tagAssist().marked().has_value());
    QCOMPARE(memo.send(Sci::SCI_INDICATORVALUEAT, matchingTagIndicator, outerEnd + 1), 0);
    // With no tag at the caret the command has nowhere to go and leaves the caret alone.
    form.item(u"GoToMatchingTag1"_qs)->trigger();
    QCOMPARE(caret(form), text.indexOf(u'a'));
}

// The look for the match reads up to a megabyte of the page: a key typed into a tag name is
// painted first, and the marks follow once typing pauses.
void TstEditingAids::matchingTagWaitsForTypingToPause() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = windowWith(*frame, u"<p><b>x</b></p>"_qs);
    // Position 5 is directly behind the "b" of "<b>", which still counts as being in the name. The
    // match is the "b" of "</b>", at 9.
    form.memo().setCaret(5);
    QTRY_VERIFY(form.tagAssist().marked().has_value());
    const completion::NameRange bold = form.tagAssist().marked()->match;
    QCOMPARE(bold, (completion::NameRange{9, 10}));

    // Started before the key, so the time measured covers all of the wait since the typing.
    QElapsedTimer clock;
    clock.start();
    typeKeys(form, u"i"_qs);
    // Runs whatever is already due, so that a look started without a delay would show up in the
    // checks below.
    QCoreApplication::processEvents();
    // Unless the machine was too slow to tell a pause from a key.
    if (clock.elapsed() < 50) {
        QVERIFY(form.tagAssist().marked().has_value());
        QCOMPARE(form.tagAssist().marked()->match, bold);
    }
    // "<bi>" has no end tag.
    QTRY_VERIFY(!form.tagAssist().marked().has_value());

    form.memo().setCaret(1);
    QTRY_VERIFY(form.tagAssist().marked().has_value());
    // The typed "i" moved the rest by one: the "p" of "</p>" was at 13 and is now at 14.
    QCOMPARE(form.tagAssist().marked()->match, (completion::NameRange{14, 15}));
}

void TstEditingAids::goToLine_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("error");
    QTest::newRow("a line") << u"3"_qs << 3 << QString();
    QTest::newRow("blanks around it") << u" 2 "_qs << 2 << QString();
    QTest::newRow("beyond the last") << u"999"_qs << 4 << QString();
    QTest::newRow("not a number") << u"x"_qs << 1
                                  << u"x is not a line number: lines are numbered from 1 to 4."_qs;
    QTest::newRow("zero") << u"0"_qs << 1
                          << u"0 is not a line number: lines are numbered from 1 to 4."_qs;
}

void TstEditingAids::goToLine() {
    QFETCH(QString, answer);
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = windowWith(*frame, u"one\r\ntwo\r\nthree\r\nfour"_qs);
    form.memo().setCaret(0);
    // The title carries the range, here 1-4 for the four lines of the text. Answer and error are
    // both queued before the item is triggered, because they are needed while the command runs.
    korvel::test::answerPrompt(home.asker, u"Go to Line (1-4)"_qs, answer);
    QFETCH(QString, error);
    if (!error.isEmpty())
        home.asker.expect(error);
    form.item(u"GoToLine1"_qs)->trigger();
    QTEST(int(form.caretPlace().line), "line");
    // Columns are numbered from 1, so this is the start of the line.
    QCOMPARE(form.caretPlace().column, 1);
    QVERIFY(home.asker.allAnswersUsed());
    QCOMPARE(form.item(u"GoToLine1"_qs)->shortcut(), QKeySequence(u"Ctrl+G"_qs));
}

void TstEditingAids::statusBarShowsCaretEncodingAndLineBreaks() {
    EditorHome home;
    // The bytes E9 and EF stand for é and ï in Windows-1252. Followed by plain ASCII they are not
    // valid UTF-8, so the page cannot be taken for that.
    home.writeFile(u"old.htm"_qs, "<P>caf\xE9\r\n<P>na\xEFve\r\n");
    auto frame = home.startWithoutProject();
    frame->openPlainFile(home.path(u"old.htm"_qs));
    TEditForm& old = *frame->activeChild();
    QCOMPARE(statusField(*frame, "Encoding"), u"Windows-1252"_qs);
    QCOMPARE(statusField(*frame, "LineBreaks"), u"CR LF"_qs);
    // In "<P>naïve" the "v" is the seventh character. Column 7 thus also shows that ï is counted
    // once, however many bytes it takes.
    old.memo().setCaret(old.memo().text().indexOf(u"ve"_qs));
    QTRY_COMPARE(statusField(*frame, "CaretPlace"), u"Ln 2, Col 7"_qs);

    TEditForm& fresh = windowWith(*frame, u"a\r\nbc"_qs);
    QCOMPARE(frame->activeChild(), &fresh);
    QTRY_COMPARE(statusField(*frame, "CaretPlace"), u"Ln 2, Col 3"_qs);
    QCOMPARE(statusField(*frame, "Encoding"), u"UTF-8"_qs);
    // The text was set with CR LF, yet a new window reports LF: the field does not go by the line
    // breaks passed to the memo.
    QCOMPARE(statusField(*frame, "LineBreaks"), u"LF"_qs);

    home.writeFile(u"mac.htm"_qs, "a\rb\r");
    frame->openPlainFile(home.path(u"mac.htm"_qs));
    QCOMPARE(statusField(*frame, "LineBreaks"), u"CR"_qs);
    QTRY_COMPARE(statusField(*frame, "CaretPlace"), u"Ln 1, Col 1"_qs);

    // Without this the window would hold unsaved text when closeAll gets to it.
    fresh.memo().setModified(false);
    frame->closeAll();
    QTRY_VERIFY(frame->children().isEmpty());
    // With no document open there is nothing to describe, so the field is hidden.
    QVERIFY(!frame->statusBar()->findChild<QLabel*>(u"Encoding"_qs)->isVisible());
}

void TstEditingAids::lineNumberMarginGrowsWithTheLines() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    // 98 line breaks make 99 lines, the last one empty, so two digits are just enough and one more
    // break needs a third.
    TEditForm& form = windowWith(*frame, u"a\r\n"_qs.repeated(98));
    const MemoEditor& memo = form.memoControl();
    QVERIFY(form.item(u"LineNumbers1"_qs)->isChecked());
    QCOMPARE(memo.send(Sci::SCI_GETMARGINTYPEN, 0), long(Sci::SC_MARGIN_NUMBER));
    const long twoDigits = memo.send(Sci::SCI_GETMARGINWIDTHN, 0);
    QVERIFY(twoDigits > 0);
    typeKeys(form, u"\r"_qs); // line 100
    QTRY_VERIFY(memo.send(Sci::SCI_GETMARGINWIDTHN, 0) > twoDigits);
    QVERIFY(memo.send(Sci::SCI_GETMARGINWIDTHN, 0) >
            memo.SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_LINENUMBER, "100"));
    form.item(u"LineNumbers1"_qs)->trigger();
    QCOMPARE(memo.send(Sci::SCI_GETMARGINWIDTHN, 0), 0);
    QVERIFY(!frame->settings().options.lineNumbers);
    // A window created later starts from the setting as well, not just the one whose item was
    // triggered.
    QCOMPARE(frame->NewChild(nullptr)->memoControl().send(Sci::SCI_GETMARGINWIDTHN, 0), 0);
}

void TstEditingAids::foldingFollowsColours() {
    EditorHome home;
    const QByteArray page = "<div>\n<p>a\n</div>\n";
    home.writeFile(u"page.htm"_qs, page);
    QByteArray large = page;
    // Doubling keeps whole copies of the page, so the large file is the same markup and differs
    // from page.htm just by exceeding colourLimit.
    while (large.size() <= colourLimit)
        large += large;
    home.writeFile(u"large.htm"_qs, large);
    auto frame = home.startWithoutProject();
    frame->openPlainFile(home.path(u"page.htm"_qs));
    TEditForm& form = *frame->activeChild();
    MemoEditor& memo = form.memoControl();
    QVERIFY(form.margins().folds());
    QVERIFY(memo.send(Sci::SCI_GETMARGINWIDTHN, 2) > 0);
    memo.send(Sci::SCI_COLOURISE, 0, -1);
    QVERIFY(memo.send(Sci::SCI_GETFOLDLEVEL, 0) & Sci::SC_FOLDLEVELHEADERFLAG);
    memo.send(Sci::SCI_FOLDLINE, 0, Sci::SC_FOLDACTION_CONTRACT);
    QVERIFY(!memo.send(Sci::SCI_GETLINEVISIBLE, 1));

    form.item(u"Folding1"_qs)->trigger(); // off: the folded lines show again
    QVERIFY(!form.margins().folds());
    QCOMPARE(memo.send(Sci::SCI_GETMARGINWIDTHN, 2), 0);
    QVERIFY(memo.send(Sci::SCI_GETLINEVISIBLE, 1));
    form.item(u"Folding1"_qs)->trigger();
    // Folding1 is on again at this point, so the folds disappear because of the colours alone, and
    // they return with them below.
    form.item(u"HTMLColors1"_qs)->trigger(); // no colours, no folds
    QVERIFY(!form.margins().folds());
    QCOMPARE(memo.send(Sci::SCI_GETMARGINWIDTHN, 2), 0);
    form.item(u"HTMLColors1"_qs)->trigger();
    QVERIFY(form.margins().folds());

    frame->openPlainFile(home.path(u"large.htm"_qs));
    TEditForm& largeForm = *frame->activeChild();
    QVERIFY(!largeForm.memoControl().isColoured());
    QVERIFY(!largeForm.margins().folds());
    // The option itself stays on and its item stays checked. It has no effect in this window
    // because the page is too large to be coloured.
    QVERIFY(largeForm.item(u"Folding1"_qs)->isChecked());
    QCOMPARE(largeForm.memoControl().send(Sci::SCI_GETMARGINWIDTHN, 2), 0);
}

void TstEditingAids::undoAndRedoInTheMenus() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = windowWith(*frame, QString());
    typeKeys(form, u"ab"_qs);
    QMenu& edit = *form.menus()[1];
    QCOMPARE(edit.actions().first()->objectName(), u"Undo1"_qs);
    // Emitted by hand in place of opening the menu, so that the items are brought up to date as
    // they would be for a user. aboutToHide below ends the pretended opening.
    emit edit.aboutToShow();
    QVERIFY(form.item(u"Undo1"_qs)->isEnabled());
    QVERIFY(!form.item(u"Redo1"_qs)->isEnabled());
    emit edit.aboutToHide();
    // A single undo takes back both letters, since typing without a break forms one step.
    form.item(u"Undo1"_qs)->trigger();
    QCOMPARE(form.memo().text(), QString());
    // The popup menu has undo and redo items of its own. Triggering a disabled action does
    // nothing, so the text coming back also shows that Redo2 is enabled without its menu having
    // been opened.
    QAction* redo = form.popupMenu().findChild<QAction*>(u"Redo2"_qs);
    QVERIFY(form.popupMenu().findChild<QAction*>(u"Undo2"_qs));
    redo->trigger();
    QCOMPARE(form.memo().text(), u"ab"_qs);
    QVERIFY(form.memo().isModified());
}

// Gathers the shortcuts of the window's menus, submenus included, and requires that each belongs
// to one item. When a key is taken twice, the failure message names it together with the items
// that share it.
void TstEditingAids::newShortcutsTakeNoDesignedKey() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = windowWith(*frame, QString());
    QMultiMap<QKeySequence, QString> keys;
    for (const QMenu* menu : form.menus())
        collectShortcuts(*menu, keys);
    for (const QKeySequence& key : keys.uniqueKeys())
        QVERIFY2(keys.count(key) == 1, qPrintable(key.toString() + u": "_qs +
                                                  QStringList(keys.values(key)).join(u", "_qs)));
    // A key's count of 1 does not tell who holds it, so two of the keys are also checked by owner.
    QCOMPARE(keys.value(QKeySequence(u"Ctrl+G"_qs)), u"GoToLine1"_qs);
    QCOMPARE(keys.value(QKeySequence(u"Ctrl+Z"_qs)), u"Undo1"_qs);
}

QTEST_MAIN(TstEditingAids)
#include "tst_editing_aids.moc"
