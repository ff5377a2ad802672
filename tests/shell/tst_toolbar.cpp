/*
 * Clicks the toolbar's buttons and compares the effect with that of the menu item each stands for,
 * on text, selection, clipboard or the question asked. The tables of names drive the data-driven
 * tests, and everyButtonIsInATable holds them against the real toolbar, so a new button needs an
 * entry in one of them. Tests that click open a document with documentWith, wait until it is the
 * active child, because the toolbar acts on that one, and only then click. Settings changed by the
 * user are checked again after a restart on the same EditorHome.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "editor/edit_form.h"
#include "shell/toolbar.h"
#include "support/accessible_names.h"
#include "support/editor_home.h"

using namespace korvel;
using korvel::test::documentWith;
using korvel::test::EditorHome;

namespace {

// The mouse event goes to the widget itself, so the button must be there, visible and enabled for
// its command to run. A failed check returns from click() only: the test is marked failed but goes
// on after the call.
void click(TFrameForm& frame, const QString& button) {
    QToolButton* b = frame.toolbar().button(button);
    QVERIFY2(b, qPrintable(button));
    QVERIFY2(b->isVisible() && b->isEnabled(), qPrintable(button));
    QTest::mouseClick(b, Qt::LeftButton);
}

/// Buttons that stand for a menu item of the document window.
const char* const menuButtons[][2] = {
    {"CutButton", "Cut1"},
    {"CopyButton", "Copy1"},
    {"PasteButton", "Paste1"},
    {"EraseButton", "RemoveTags1"},
    {"StyleButton1", "Bold1"},
    {"StyleButton2", "Italic1"},
    {"StyleButton3", "Underline1"},
    {"StyleButton4", "Center1"},
    {"H1Button", "N1TopLevel1"},
    {"H2Button", "N2SecondLevel1"},
    {"H3Button", "N3ThirdLevel1"},
    {"H4Button", "N4FourthLevel1"},
    {"H5Button", "N5FifthLevel1"},
    {"H6Button", "N6BottomLevel1"},
    {"ListButton1", "Numbered1"},
    {"ListButton2", "Bulleted1"},
    {"ListButton3", "ListItem1"},
    {"ListButton4", "Definition1"},
    {"FormButton1", "Form1"},
    {"FormButton3", "TextArea1"},
    {"FormButton4", "Listbox1"},
    {"FormButton5", "Option1"},
    {"F1Button", "FontSizeMinus2"},
    {"F2Button", "FontSizeMinus1"},
    {"F4Button", "FontSizePlus1"},
    {"F5Button", "FontSizePlus2"},
    {"F6Button", "FontSizePlus3"},
    {"F7Button", "FontSizePlus4"},
    {"TableButton1", "Table2"},
    {"TableButton2", "RowwithCell1"},
    {"TableButton3", "Cell1"},
    {"ParagraphButton1", "LineBreak1"},
    {"ParagraphButton2", "Paragraph2"},
    {"ParagraphButton3", "HorizontalRule1"},
    {"LinkButton1", "URL1"},
    {"LinkButton3", "Anchor1"},
    {"LinkButton4", "Email1"},
    {"LinkButton5", "Newsgroup1"},
};

/// Buttons of commands that ask the user first (the project commands, Image
/// and the input field): the button asks what its menu item asks.
const char* const askingButtons[][2] = {
    {"FileButton1", "SelectProjectFile1"},
    {"FileButton2", "AddFile1"},
    {"LinkButton2", "Image1"},
    {"FormButton2", "Input1"},
    {"FTPButton", "Upload1"},
};

/// ReplaceSection's buttons with their captions: they decide a replacement that waits (the
/// search tests click them).
const char* const replaceButtons[][2] = {
    {"ReplaceButton", "&Replace"},
    {"SkipButton", "&Skip"},
    {"AllButton", "&All"},
    {"AbortButton", "A&bort"},
};

/// Buttons whose commands tst_page_testing and tst_preview_command follow to the browser.
const char* const browserButtons[] = {"TestButton", "PreviewButton"};

// They can be clicked but do nothing; they are listed so that the tables cover the whole toolbar.
const char* const reservedButtons[] = {"LinkButton6", "UserDefButton"};
// The order counts: entry k goes with defaultUserTags()[k], as UserButton1 does with userTags[0].
const char* const userButtons[] = {"UserButton1", "UserButton2", "UserButton3", "UserButton4"};

/// What a command can change: the text, the selection and the clipboard.
struct Outcome {
    QString text;
    qsizetype selStart;
    qsizetype selLength;
    // Shows the effect of Copy, which leaves text and selection alone.
    QString clipboard;

    // Compares all four members, which QCOMPARE needs to set a button's outcome against its
    // item's.
    bool operator==(const Outcome&) const = default;
};

// The clipboard belongs to the whole application, so this must be read before the next command or
// setText() changes it.
Outcome outcomeOf(TEditForm& form) {
    return {form.memo().text(), form.memo().selStart(), form.memo().selLength(),
            QGuiApplication::clipboard()->text()};
}

// QCOMPARE finds this overload through the argument's type and prints both outcomes with it on
// failure; QTest frees the returned string, so it must be allocated as QTest::toString does.
char* toString(const Outcome& o) {
    return QTest::toString(QStringLiteral("\"%1\" selected %2+%3, clipboard \"%4\"")
                               .arg(o.text)
                               .arg(o.selStart)
                               .arg(o.selLength)
                               .arg(o.clipboard));
}

} // namespace

// Each test starts from a new EditorHome, so settings do not carry over; the clipboard does, being
// shared.
class TstToolbar : public QObject {
    Q_OBJECT
private slots:
    void everyButtonIsInATable();
    void buttonsAreNamedByTheirHints();
    void buttonDoesWhatItsMenuItemDoes_data();
    void buttonDoesWhatItsMenuItemDoes();
    void askingButtonAsksWhatItsMenuItemAsks_data();
    void askingButtonAsksWhatItsMenuItemAsks();
    void replaceSectionWaitsHiddenOverEditSection();
    void userButtonInsertsItsTag_data();
    void userButtonInsertsItsTag();
    void reservedButtonsDoNothing();
    void userTagRedefinedSurvivesRestart();
    void cancelledRedefinitionChangesNothing();
    void popupMenuOffersTheSameCommands();
    void iconsShowWhereUsersKnowOne();
};

void TstToolbar::everyButtonIsInATable() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    QStringList onToolbar;
    for (const QToolButton* b : frame->toolbar().findChildren<QToolButton*>())
        onToolbar << b->objectName();
    QStringList inTables;
    for (const auto& row : menuButtons)
        inTables << QString::fromLatin1(row[0]);
    for (const char* name : browserButtons)
        inTables << QString::fromLatin1(name);
    for (const auto& row : askingButtons)
        inTables << QString::fromLatin1(row[0]);
    for (const auto& row : replaceButtons)
        inTables << QString::fromLatin1(row[0]);
    for (const char* name : reservedButtons)
        inTables << QString::fromLatin1(name);
    for (const char* name : userButtons)
        inTables << QString::fromLatin1(name);
    // Sorting leaves duplicates in, so a button named in two tables fails as surely as one in
    // none.
    onToolbar.sort();
    inTables.sort();
    QCOMPARE(onToolbar, inTables);
}

// A screen reader reads what the pointer shows, "Open project file" rather than "Prj".
void TstToolbar::buttonsAreNamedByTheirHints() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    documentWith(*frame, QString(), 0, 0);
    QStringList misnamed;
    for (QToolButton* b : frame->toolbar().findChildren<QToolButton*>()) {
        // Without a hint the caption counts, less its accelerator mark: "A&bort" gives "Abort".
        const QString expected =
            b->toolTip().isEmpty() ? QString(b->text()).remove(u'&') : b->toolTip();
        if (test::accessibleName(*b) != expected)
            misnamed << b->objectName() + u' ' + test::accessibleName(*b);
    }
    // Comparing the joined list puts every misnamed button in one failure message.
    QCOMPARE(misnamed.join(u", "), QString());
}

void TstToolbar::buttonDoesWhatItsMenuItemDoes_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("item");
    for (const auto& row : menuButtons)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TstToolbar::buttonDoesWhatItsMenuItemDoes() {
    QFETCH(QString, button);
    QFETCH(QString, item);
    EditorHome home;
    auto frame = home.startWithoutProject();
    const QString text = u"one <I>two</I>\r\nthree"_qs;
    const QString clipboard = u"clip"_qs;

    // Set afresh before each run: Cut or Copy from the menu would otherwise change what the
    // button's run starts with.
    QGuiApplication::clipboard()->setText(clipboard);
    // The selection starts at the "<" of <I>, takes in the whole element and runs over the line
    // break into "three", so there are tags to remove and more than one line to work on.
    TEditForm& byMenu = documentWith(*frame, text, 4, 13);
    const Outcome before = outcomeOf(byMenu);
    byMenu.item(item)->trigger();
    const Outcome menu = outcomeOf(byMenu);

    QGuiApplication::clipboard()->setText(clipboard);
    TEditForm& byButton = documentWith(*frame, text, 4, 13);
    // byMenu is still open; the toolbar must have turned to the new document before the click.
    QTRY_COMPARE(frame->activeChild(), &byButton);
    click(*frame, button);
    QCOMPARE(outcomeOf(byButton), menu);
    // Without this, a button and an item that both do nothing would pass.
    QVERIFY(menu != before);
}

void TstToolbar::askingButtonAsksWhatItsMenuItemAsks_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("item");
    for (const auto& row : askingButtons)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TstToolbar::askingButtonAsksWhatItsMenuItemAsks() {
    QFETCH(QString, button);
    QFETCH(QString, item);
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"abc"_qs, 1, 1);
    QTRY_COMPARE(frame->activeChild(), &form);
    // Queues one refusal of the kind that item brings up: a file dialog, a message for Upload1 as
    // no project is open, or a form. It is called once before each trigger, since an answer serves
    // one question.
    const auto cancel = [&] {
        if (item == u"AddFile1" || item == u"Image1")
            home.asker.answerFile(std::nullopt);
        else if (item == u"Upload1")
            home.asker.expect(u"Select a project first."_qs);
        else
            home.asker.fillForm([](QDialog&) { return false; });
    };
    cancel();
    form.item(item)->trigger();
    cancel();
    click(*frame, button);
    const QList<test::Question>& asked = home.asker.questions();
    QCOMPARE(asked.size(), 3); // the start-up message, the menu item's, the button's
    // Entry 1 is the menu item's question and entry 2 the button's; both kind and text must agree.
    QCOMPARE(asked.at(2).kind, asked.at(1).kind);
    QCOMPARE(asked.at(2).text, asked.at(1).text);
}

void TstToolbar::replaceSectionWaitsHiddenOverEditSection() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    documentWith(*frame, u"abc"_qs, 1, 1);
    const Toolbar& toolbar = frame->toolbar();
    auto* section = toolbar.findChild<QWidget*>(u"ReplaceSection"_qs);
    QVERIFY(!section->isVisible());
    // Both sections take the same place, so ReplaceSection has to stay hidden for EditSection to
    // be reached.
    QCOMPARE(section->geometry(), toolbar.findChild<QWidget*>(u"EditSection"_qs)->geometry());
    for (const auto& [button, caption] : replaceButtons) {
        QVERIFY2(toolbar.button(QString::fromLatin1(button))->isEnabled(), button);
        QCOMPARE(toolbar.button(QString::fromLatin1(button))->text(), QString::fromUtf8(caption));
    }
}

void TstToolbar::userButtonInsertsItsTag_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    const std::array<UserTag, 4> tags = defaultUserTags();
    // The whole of "word" is selected in the test, so the tag pair ends up around it.
    for (int k = 0; k < 4; ++k)
        QTest::newRow(userButtons[k]) << QString::fromLatin1(userButtons[k])
                                      << tags[k].openTag + u"word"_qs + tags[k].closeTag;
}

void TstToolbar::userButtonInsertsItsTag() {
    QFETCH(QString, button);
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"word"_qs, 0, 4);
    QTRY_COMPARE(frame->activeChild(), &form);
    click(*frame, button);
    QTEST(form.memo().text(), "text");
}

void TstToolbar::reservedButtonsDoNothing() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"abc"_qs, 1, 1);
    QTRY_COMPARE(frame->activeChild(), &form);
    // click() requires the button to be enabled, so what is shown here is an enabled button
    // without effect.
    click(*frame, u"LinkButton6"_qs);
    click(*frame, u"UserDefButton"_qs);
    QCOMPARE(form.memo().text(), u"abc"_qs);
    QCOMPARE(form.memo().selLength(), 1);
    QVERIFY(home.asker.questions().size() == 1); // only the start-up message
}

void TstToolbar::userTagRedefinedSurvivesRestart() {
    EditorHome home;
    {
        auto frame = home.startWithoutProject();
        documentWith(*frame, u"word"_qs, 0, 4);
        home.asker.fillForm([](QDialog& form) {
            // Refusing any other form leaves the tag as it was, and the hint check below then
            // fails.
            if (form.windowTitle() != u"User Defined Tags")
                return false;
            form.findChild<QLineEdit*>(u"HintEdit"_qs)->setText(u"Bold it"_qs);
            form.findChild<QLineEdit*>(u"OpenTagEdit"_qs)->setText(u"<B>"_qs);
            form.findChild<QLineEdit*>(u"CloseTagEdit"_qs)->setText(u"</B>"_qs);
            return true;
        });
        // The press alone brings up the form, which is filled in before mousePress() returns;
        // hence the answer is queued first.
        QTest::mousePress(frame->toolbar().button(u"UserButton2"_qs), Qt::RightButton);
        QCOMPARE(frame->toolbar().button(u"UserButton2"_qs)->toolTip(), u"Bold it"_qs);
        QCOMPARE(test::accessibleName(*frame->toolbar().button(u"UserButton2"_qs)), u"Bold it"_qs);
        // documentWith typed "word", so closing asks whether to save it.
        home.asker.answer(Answer::No);
        QVERIFY(frame->close());
    }
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"word"_qs, 0, 4);
    QTRY_COMPARE(frame->activeChild(), &form);
    QCOMPARE(frame->toolbar().button(u"UserButton2"_qs)->toolTip(), u"Bold it"_qs);
    click(*frame, u"UserButton2"_qs);
    QCOMPARE(form.memo().text(), u"<B>word</B>"_qs);
}

void TstToolbar::cancelledRedefinitionChangesNothing() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    // A copy, not a reference, or the comparison below would hold the settings against themselves.
    const UserTag before = frame->settings().userTags[0];
    home.asker.fillForm([](QDialog& form) {
        form.findChild<QLineEdit*>(u"OpenTagEdit"_qs)->setText(u"<XMP>"_qs);
        return false;
    });
    QTest::mousePress(frame->toolbar().button(u"UserButton1"_qs), Qt::RightButton);
    QCOMPARE(frame->settings().userTags[0], before);
    QCOMPARE(frame->toolbar().button(u"UserButton1"_qs)->toolTip(), before.hint);
}

void TstToolbar::popupMenuOffersTheSameCommands() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"big"_qs, 0, 3);
    auto* popup = form.popupMenu().findChild<QMenu*>(u"PopupFontSize1"_qs);
    QVERIFY(popup);
    QCOMPARE(popup->actions().size(), 7);
    // Index 3 of the seven entries is font size 4, counting from 1.
    popup->actions().at(3)->trigger();
    QCOMPARE(form.memo().text(), u"<FONT SIZE=\"4\">big</FONT>"_qs);
    // The very same action, not a second one like it, so its state is shared with the menu.
    QCOMPARE(popup->actions().at(3), form.item(u"Big1"_qs));
}

// Open, add, cut, copy, paste, test and upload show pictures; the tag buttons their captions.
// Options > Toolbar Icons, in the main window's menu and in a document window's, switches them
// for the whole toolbar, and the choice is kept.
void TstToolbar::iconsShowWhereUsersKnowOne() {
    const QStringList pictured{u"FileButton1"_qs, u"FileButton2"_qs,  u"CutButton"_qs,
                               u"CopyButton"_qs,  u"PasteButton"_qs,  u"TestButton"_qs,
                               u"FTPButton"_qs,   u"PreviewButton"_qs};
    EditorHome home;
    {
        auto frame = home.startWithoutProject();
        // Kept over the switch of icons below: the buttons stay, and only their icons come and go.
        const QList<QToolButton*> buttons = frame->toolbar().findChildren<QToolButton*>();
        for (QToolButton* b : buttons) {
            QCOMPARE(b->icon().isNull(), !pictured.contains(b->objectName()));
            // Pictured buttons need a caption too, to show once the icons are off.
            QVERIFY2(!b->text().isEmpty(), qPrintable(b->objectName()));
        }
        QCOMPARE(frame->toolbar().button(u"StyleButton1"_qs)->text(), u"B"_qs);
        QCOMPARE(frame->toolbar().button(u"CutButton"_qs)->toolTip(), u"Cut"_qs);

        TEditForm& form = documentWith(*frame, u"x"_qs, 0, 0);
        QAction* item = form.item(u"ToolbarIcons1"_qs);
        QVERIFY(item->isChecked());
        item->trigger();
        for (QToolButton* b : buttons)
            QVERIFY2(b->icon().isNull(), qPrintable(b->objectName()));
        QVERIFY(!item->isChecked());
        home.asker.answer(Answer::No);
        QVERIFY(frame->close());
    }
    // Matches a run of lines, so it also fixes that ToolbarIcons follows HTMLColors at the head of
    // [Korvel].
    QVERIFY(home.readFile(u"KORVEL.INI"_qs).contains("[Korvel]\nHTMLColors=1\nToolbarIcons=0\n"));
    auto frame = home.startWithoutProject();
    QVERIFY(frame->toolbar().button(u"CutButton"_qs)->icon().isNull());
    // Takes the last entry of Options, and the next line makes sure that it is the right one.
    QAction* own = frame->findChild<QMenu*>(u"Options1"_qs)->actions().constLast();
    QCOMPARE(own->objectName(), u"ToolbarIcons1"_qs);
    QVERIFY(!own->isChecked());
    own->trigger();
    QVERIFY(!frame->toolbar().button(u"CutButton"_qs)->icon().isNull());
}

QTEST_MAIN(TstToolbar)
#include "tst_toolbar.moc"
