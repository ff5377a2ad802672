/*
 * Checks spelling marks in the real editor windows: which words are underlined, how the marks
 * follow edits, scrolling and options, and what the pop-up menu offers at a marked word. init()
 * gives every test a fresh home folder and frame, open() writes a page there and opens it, and
 * marked() reads the marks back from Scintilla. Marking happens some time after an edit or a
 * scroll, so the tests mostly wait with QTRY_COMPARE. The spell checker belongs to the frame, so
 * adding a word or changing an option in one window must show in the others.
 */
#include <QDir>
#include <QMenu>
#include <QTest>

#include "editor/edit_form.h"
#include "editor/memo/memo_editor.h"
#include "editor/memo/page_file.h"
#include "editor/page/page_codec.h"
#include "editor/spelling/spell_checker.h"
#include "editor/spelling/spelling_marks.h"
#include "support/editor_home.h"

using namespace korvel;
using korvel::test::EditorHome;

namespace {

using Sci = QsciScintillaBase;

/// The words the window marks as misspelt, in page order.
QStringList marked(const MemoEditor& memo) {
    QStringList words;
    const qsizetype length = memo.length();
    for (qsizetype at = 0; at < length;) {
        const qsizetype end = memo.send(Sci::SCI_INDICATOREND, SpellingMarks::indicator, at);
        // A position that does not move forward means there is no further boundary; without this
        // check the loop would never end.
        if (end <= at)
            break;
        if (memo.send(Sci::SCI_INDICATORVALUEAT, SpellingMarks::indicator, at))
            words << windowText(memo.bytes(at, end));
        at = end;
    }
    return words;
}

/// Where the memo's viewport shows the middle of the word starting at byte.
QPoint pointOf(const MemoEditor& memo, qsizetype byte) {
    const long height = memo.send(Sci::SCI_TEXTHEIGHT, 0);
    return QPoint(int(memo.send(Sci::SCI_POINTXFROMPOSITION, 0, byte)) + 3,
                  int(memo.send(Sci::SCI_POINTYFROMPOSITION, 0, byte) + height / 2));
}

/// The names of the pop-up menu's items, as the right mouse button at the word
/// starting at byte shows it.
QStringList popupAt(TEditForm& form, qsizetype byte) {
    // The signal is sent directly in place of a real click. Its handler has filled the menu by the
    // time emit returns, and the tests hide the menu again themselves.
    emit form.memoControl().customContextMenuRequested(pointOf(form.memoControl(), byte));
    QStringList names;
    for (const QAction* action : form.popupMenu().actions())
        names << (action->isSeparator()                            ? u"-"_qs
                  : action->objectName().startsWith(u"Suggestion") ? action->text()
                                                                   : action->objectName());
    return names;
}

// Gives null when the menu has no such item, which one test uses to see the spelling items
// disappear.
QAction* popupItem(TEditForm& form, const QString& name) {
    return form.popupMenu().findChild<QAction*>(name);
}

/// A French dictionary in ISO 8859-1 that knows "café" and "été".
void writeFrenchDictionary(const QString& folder) {
    QDir().mkpath(folder);
    QFile aff(folder + u"/fr_FR.aff"_qs);
    QFile dic(folder + u"/fr_FR.dic"_qs);
    QVERIFY(aff.open(QIODevice::WriteOnly) && dic.open(QIODevice::WriteOnly));
    // E9 is "é" in ISO 8859-1. As neither word is English and "hello" is missing, the marks show
    // which dictionary is in use.
    aff.write("SET ISO8859-1\nTRY esianrtolcdugmphbyfvkwz\xE9\n");
    dic.write("2\ncaf\xE9\n\xE9t\xE9\n");
}

// The menu without spelling items. Tests compare the whole list, so an extra separator or a
// leftover suggestion is noticed too.
const QStringList usualPopup{u"PopupStyle1Item"_qs,
                             u"PopupParagraph1Item"_qs,
                             u"GetURL1"_qs,
                             u"PopupImage1"_qs,
                             u"LocalURL1"_qs,
                             u"-"_qs,
                             u"Undo2"_qs,
                             u"Redo2"_qs,
                             u"-"_qs,
                             u"Cut2"_qs,
                             u"Copy2"_qs,
                             u"Paste2"_qs,
                             u"-"_qs,
                             u"Save2"_qs};

} // namespace

class TstSpellingMarks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void misspeltWordsOfTheTextAreMarked();
    void marksFollowEditsOnceTheWordIsLeft();
    void suggestionReplacesTheWordAsOneUndoStep();
    void popupIsTheUsualOneAtAWordSpeltRight();
    void addToDictionaryWritesTheListAndUnmarksEveryWindow();
    void listThatCannotBeWrittenIsReported();
    void ignoreUnmarksUntilTheEditorCloses();
    void optionSwitchesEveryWindow();
    void languageChosenChecksInIt();
    void pageTooLargeToColourIsNotChecked();
    void wordsBelowTheScreenAreMarkedWhenScrolledTo();
    void longLineIsCheckedAroundWhatIsOnScreen_data();
    void longLineIsCheckedAroundWhatIsOnScreen();

private:
    TEditForm& open(const QByteArray& bytes, const QString& name = u"page.htm"_qs);

    // Declared before frame_ so that it is destroyed after it: the frame works with files in this
    // home and must go first.
    std::optional<EditorHome> home_;
    std::unique_ptr<TFrameForm> frame_;
};

void TstSpellingMarks::init() {
    // The old frame has to go before its home is replaced under it.
    frame_.reset();
    home_.emplace();
    // The dictionary the tests expect, whatever the locale.
    home_->writeFile(u"KORVEL.INI"_qs, "[Korvel]\nSpellingLanguage=en_US\n");
    writeFrenchDictionary(home_->path(u"dictionaries"_qs));
    // Put in front, so this small dictionary is used rather than a French one the system may have.
    home_->dictionaryFolders.prepend(home_->path(u"dictionaries"_qs));
    frame_ = home_->startWithoutProject();
    frame_->resize(1000, 800);
    QCOMPARE(frame_->spellChecker().language(), u"en_US"_qs);
}

TEditForm& TstSpellingMarks::open(const QByteArray& bytes, const QString& name) {
    home_->writeFile(name, bytes);
    frame_->openPlainFile(home_->path(name));
    // The window just opened is the last of the frame's children.
    TEditForm& form = *frame_->children().last();
    form.showMaximized();
    return form;
}

void TstSpellingMarks::misspeltWordsOfTheTextAreMarked() {
    TEditForm& form = open("<p title=\"Tite\" class=x>Hello wrold</p>\r\n<!-- hiddn -->\r\n"
                           "<script>var speling;</script><style>p { colr: red }</style>\r\n"
                           "caf&eacute; n\xC3\xABxt w\xC3\xB6rld http://exampel.com &amp; recieve");
    // "nëxt" and "wörld" are two-byte letters in the file and must be marked as whole words. The
    // word with an entity, the address, and the text in attribute, comment, script and style stay
    // unmarked.
    QTRY_COMPARE(marked(form.memoControl()), (QStringList{"wrold", "nëxt", "wörld", "recieve"}));
}

void TstSpellingMarks::marksFollowEditsOnceTheWordIsLeft() {
    TEditForm& form = open("<p>Hello wrold</p>\r\n");
    MemoEditor& memo = form.memoControl();
    QTRY_COMPARE(marked(memo), QStringList{"wrold"});
    memo.send(Sci::SCI_GOTOPOS, memo.length());
    QTest::keyClicks(&memo, u"tpyo then speling"_qs);
    // The word the caret is in is left alone while it is typed.
    QTRY_COMPARE(marked(memo), (QStringList{"wrold", "tpyo"}));
    QTest::keyClick(&memo, Qt::Key_Space);
    QTRY_COMPARE(marked(memo), (QStringList{"wrold", "tpyo", "speling"}));
    // Mending a word takes its mark away; markup typed before text makes it no text.
    memo.send(Sci::SCI_SETSEL, 9, 14);
    QTest::keyClicks(&memo, u"world"_qs);
    // The caret must leave the mended word, since a word holding the caret is not judged.
    QTest::keyClick(&memo, Qt::Key_End);
    QTRY_COMPARE(marked(memo), (QStringList{"tpyo", "speling"}));
    memo.send(Sci::SCI_GOTOPOS, 0);
    QTest::keyClicks(&memo, u"<!--"_qs);
    QTest::keyClick(&memo, Qt::Key_End);
    // The comment is never closed, so it takes in the rest of the page, including the words on the
    // line below.
    QTRY_COMPARE(marked(memo), QStringList());
}

void TstSpellingMarks::suggestionReplacesTheWordAsOneUndoStep() {
    TEditForm& form = open("<p>Hello wrold &amp; more</p>");
    MemoEditor& memo = form.memoControl();
    QTRY_COMPARE(marked(memo), QStringList{"wrold"});
    const QStringList items = popupAt(form, 9);
    QVERIFY2(items.first() == u"world", qPrintable(items.join(u' ')));
    // With n suggestions the separator is at n, the two spelling items at n + 1 and n + 2 and the
    // second separator at n + 3, so the usual items begin at n + 4, which is the index of
    // IgnoreWord1 plus 2.
    const qsizetype spelling = items.indexOf(u"IgnoreWord1"_qs) + 2;
    QVERIFY(spelling <= 1 + 5 + 4);
    QCOMPARE(items.mid(spelling - 4, 4),
             (QStringList{"-", "AddToDictionary1", "IgnoreWord1", "-"}));
    // The usual items follow, unchanged.
    QCOMPARE(items.mid(spelling), usualPopup);
    form.popupMenu().actions().first()->trigger();
    form.popupMenu().hide();
    QCOMPARE(form.memo().text(), u"<p>Hello world &amp; more</p>"_qs);
    QTRY_COMPARE(marked(memo), QStringList());
    // A single undo must bring the old word back, so the replacement may not be recorded as a
    // deletion and an insertion of their own.
    memo.undo();
    QCOMPARE(form.memo().text(), u"<p>Hello wrold &amp; more</p>"_qs);
    // The spelling items went with the menu.
    QTRY_COMPARE(popupItem(form, u"AddToDictionary1"_qs), nullptr);
}

void TstSpellingMarks::popupIsTheUsualOneAtAWordSpeltRight() {
    TEditForm& form = open("<p>Hello wrold</p>");
    QTRY_COMPARE(marked(form.memoControl()), QStringList{"wrold"});
    // Byte 3 is in the correctly spelt "Hello" and byte 0 is in the tag, so neither place has
    // anything to correct.
    QCOMPARE(popupAt(form, 3), usualPopup);
    form.popupMenu().hide();
    QCOMPARE(popupAt(form, 0), usualPopup);
    form.popupMenu().hide();
}

void TstSpellingMarks::addToDictionaryWritesTheListAndUnmarksEveryWindow() {
    TEditForm& first = open("Zorblat here", u"a.htm"_qs);
    TEditForm& second = open("and Zorblat there", u"b.htm"_qs);
    QTRY_COMPARE(marked(first.memoControl()), QStringList{"Zorblat"});
    QTRY_COMPARE(marked(second.memoControl()), QStringList{"Zorblat"});
    popupAt(first, 0);
    popupItem(first, u"AddToDictionary1"_qs)->trigger();
    first.popupMenu().hide();
    // The list is written while the item is being triggered, so it can be read without waiting.
    QCOMPARE(home_->readFile(personalWordsFile), QByteArray("Zorblat\n"));
    QTRY_COMPARE(marked(first.memoControl()), QStringList());
    QTRY_COMPARE(marked(second.memoControl()), QStringList());
    // The next session knows the word from the start.
    frame_.reset();
    frame_ = home_->startWithoutProject();
    frame_->resize(1000, 800);
    TEditForm& again = open("Zorblat and wrold", u"c.htm"_qs);
    QTRY_COMPARE(marked(again.memoControl()), QStringList{"wrold"});
}

void TstSpellingMarks::listThatCannotBeWrittenIsReported() {
    QDir().mkpath(home_->path(personalWordsFile)); // a folder where the list would go
    TEditForm& form = open("Zorblat here");
    QTRY_COMPARE(marked(form.memoControl()), QStringList{"Zorblat"});
    // The answer must be ready beforehand, because the error is reported while the item is being
    // triggered.
    home_->asker.answer(Answer::Ok);
    popupAt(form, 0);
    popupItem(form, u"AddToDictionary1"_qs)->trigger();
    form.popupMenu().hide();
    const test::Question& reported = home_->asker.questions().last();
    QCOMPARE(reported.messageKind, MessageKind::Error);
    // Only the beginning is compared, as the rest of the message may vary.
    QVERIFY2(reported.text.startsWith(u"Unable to write to "_qs + home_->path(personalWordsFile)),
             qPrintable(reported.text));
    // The word is taken all the same until the editor closes.
    QTRY_COMPARE(marked(form.memoControl()), QStringList());
}

void TstSpellingMarks::ignoreUnmarksUntilTheEditorCloses() {
    TEditForm& form = open("Zorblat and wrold");
    QTRY_COMPARE(marked(form.memoControl()), (QStringList{"Zorblat", "wrold"}));
    popupAt(form, 0);
    popupItem(form, u"IgnoreWord1"_qs)->trigger();
    form.popupMenu().hide();
    QTRY_COMPARE(marked(form.memoControl()), QStringList{"wrold"});
    // Ignoring must leave no trace on disk, not even an empty list.
    QVERIFY(!QFile::exists(home_->path(personalWordsFile)));
}

void TstSpellingMarks::optionSwitchesEveryWindow() {
    TEditForm& first = open("wrold one", u"a.htm"_qs);
    TEditForm& second = open("wrold two", u"b.htm"_qs);
    QTRY_COMPARE(marked(second.memoControl()), QStringList{"wrold"});
    // Switched off in the first window and on again from the second, so that the setting, the
    // check mark in the menu and the marks are seen to follow in both directions.
    QAction& item = *first.item(u"SpellChecking1"_qs);
    QVERIFY(item.isCheckable() && item.isChecked());
    item.trigger();
    QVERIFY(!frame_->settings().options.spellChecking);
    QVERIFY(!second.item(u"SpellChecking1"_qs)->isChecked());
    // Compared without waiting: switching off removes the marks at once, whereas after switching
    // on the words have to be checked again.
    QCOMPARE(marked(first.memoControl()), QStringList());
    QCOMPARE(marked(second.memoControl()), QStringList());
    // No corrections are offered while it is off.
    QCOMPARE(popupAt(first, 0), usualPopup);
    first.popupMenu().hide();
    second.item(u"SpellChecking1"_qs)->trigger();
    QVERIFY(frame_->settings().options.spellChecking);
    QVERIFY(item.isChecked());
    QTRY_COMPARE(marked(first.memoControl()), QStringList{"wrold"});
    frame_->close();
    // The settings are read once the frame has closed. They hold both the option and the language.
    const QByteArray ini = home_->readFile(u"KORVEL.INI"_qs);
    QVERIFY(ini.contains("SpellChecking=1\n") && ini.contains("SpellingLanguage=en_US\n"));
}

void TstSpellingMarks::languageChosenChecksInIt() {
    TEditForm& form = open("caf\xC3\xA9 hello");
    QTRY_COMPARE(marked(form.memoControl()), QStringList{"café"});
    QMenu& languages = *form.menus().last()->findChild<QMenu*>(u"SpellingLanguage1"_qs);
    // Sent by hand because the menu is never really shown here; the entries are looked up only
    // after this signal.
    emit languages.aboutToShow();
    QStringList captions;
    // A star is added to the checked entry, so one text comparison covers both the caption and the
    // choice.
    for (const QAction* action : languages.actions())
        captions << action->text() + (action->isChecked() ? u" *"_qs : QString());
    QVERIFY2(captions.contains(u"English (United States) [en_US] *"_qs),
             qPrintable(captions.join(u", ")));
    QVERIFY(captions.contains(u"French (France) [fr_FR]"_qs));
    languages.findChild<QAction*>(u"Language_fr_FR"_qs)->trigger();
    QCOMPARE(frame_->settings().options.spellingLanguage, u"fr_FR"_qs);
    QTRY_COMPARE(marked(form.memoControl()), QStringList{"hello"});
    // Byte 6 is the "h" of "hello", since "é" takes two bytes in the document.
    const QStringList items = popupAt(form, 6);
    form.popupMenu().hide();
    QVERIFY(items.contains(u"AddToDictionary1"_qs));
    frame_->close();
    QVERIFY(home_->readFile(u"KORVEL.INI"_qs).contains("SpellingLanguage=fr_FR\n"));
}

void TstSpellingMarks::pageTooLargeToColourIsNotChecked() {
    // The six bytes in front put the page just over the limit, and the misspelt word at the start
    // would be marked if the page were checked at all.
    QByteArray page = "wrold " + QByteArray(colourLimit, 'a');
    TEditForm& huge = open(page, u"huge.htm"_qs);
    TEditForm& small = open("wrold", u"small.htm"_qs);
    // Waiting for the small page first shows that checking is at work in this frame, so the
    // missing marks in the huge one are not just late.
    QTRY_COMPARE(marked(small.memoControl()), QStringList{"wrold"});
    QVERIFY(!huge.memoControl().findChild<SpellingMarks*>()->isMarking());
    QVERIFY(small.memoControl().findChild<SpellingMarks*>()->isMarking());
    QCOMPARE(marked(huge.memoControl()), QStringList());
    QCOMPARE(popupAt(huge, 0), usualPopup);
    huge.popupMenu().hide();
}

void TstSpellingMarks::wordsBelowTheScreenAreMarkedWhenScrolledTo() {
    // Far enough down that the text before it is read in several pieces, each
    // line's markup carried on from the one before.
    QByteArray page;
    for (int i = 0; i < 4000; ++i)
        page += "<p class=\"a\">Line of fine words <!-- with a\r\ncomment, speling --></p>\r\n";
    // The only mistake outside a comment, some 8000 lines down. If the comment state were not
    // carried over line ends, "speling" would be marked as well.
    page += "<p>the wrold ends here</p>\r\n";
    TEditForm& form = open(page);
    MemoEditor& memo = form.memoControl();
    QTRY_VERIFY(memo.findChild<SpellingMarks*>()->isMarking());
    memo.send(Sci::SCI_DOCUMENTEND);
    QTRY_COMPARE(marked(memo), QStringList{"wrold"});
    // A script opened at the top takes in the rest of the page.
    form.memo().replaceRange(0, 0, u"<script>"_qs);
    // The edit is at byte 0 and the mark is far below it, so marks beyond the edited line must be
    // worked out again too.
    QTRY_COMPARE(marked(memo), QStringList());
}

void TstSpellingMarks::longLineIsCheckedAroundWhatIsOnScreen_data() {
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("wrapped") << true;
    QTest::newRow("unwrapped") << false;
}

// The same line is tested in two layouts: wrapped it fills many rows and scrolls down, unwrapped
// it is a single row that scrolls sideways.
void TstSpellingMarks::longLineIsCheckedAroundWhatIsOnScreen() {
    QFETCH(bool, wrapped);
    // The filler is 20000 times five bytes, so the two mistakes lie about 100,000 bytes apart on
    // one line.
    TEditForm& form = open("<p>wrold " + QByteArray("fine ").repeated(20000) + "tpyo</p>");
    MemoEditor& memo = form.memoControl();
    // The command toggles wrapping, so it is called only when the window is not yet as the row
    // wants it.
    if (memo.isWrapped() != wrapped)
        form.WordWrap1Click();
    // At the end of the line before anything is checked: its start is far off screen.
    memo.send(Sci::SCI_DOCUMENTEND);
    // The comparison is exact: a mark on "wrold" would mean the whole line had been checked and
    // not just the part on screen.
    QTRY_COMPARE(marked(memo), QStringList{"tpyo"});
    memo.send(Sci::SCI_DOCUMENTSTART);
    // Scrolling back adds the first word and keeps the mark on "tpyo", although that is now off
    // screen.
    QTRY_COMPARE(marked(memo), (QStringList{"wrold", "tpyo"}));
}

QTEST_MAIN(TstSpellingMarks)
#include "tst_spelling_marks.moc"
