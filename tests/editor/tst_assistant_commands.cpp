/*
 * Drives the editor's assistant commands through their menu items and checks the text they leave
 * in the document. A test starts a frame in its own EditorHome, opens a document with a given
 * selection, and registers what to do with the next dialog before it triggers the item, because
 * the handler runs while the trigger is still under way. Handlers return true to confirm a form
 * and false to cancel it. The thesaurus window is answered by an event filter instead, and
 * settings or libraries a test needs are put in the home folder first.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "editor/edit_form.h"
#include "support/editor_home.h"
#include "support/file_bytes.h"
#include "support/form_control.h"

using namespace korvel;
using korvel::test::child;
using korvel::test::documentWith;
using korvel::test::EditorHome;

namespace {

/// Fills the next form of ours with fill and presses OK.
void fillAndConfirm(EditorHome& home, std::function<void(QDialog&)> fill) {
    home.asker.fillForm([fill](QDialog& form) {
        fill(form);
        return true;
    });
}

/// Answers the thesaurus window, once it shows, with answer.
class ThesaurusAnswer : public QObject {
public:
    explicit ThesaurusAnswer(std::function<void(QDialog&)> answer) : answer_(std::move(answer)) {
        qApp->installEventFilter(this);
    }
    // Set as soon as the window shows, before the answer runs; tests read it to tell that the
    // window came up at all.
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == u"WordWebForm" && !shown) {
            shown = true;
            auto* form = static_cast<QDialog*>(watched);
            // Queued, because the Show event is still being delivered here. The answer runs from
            // the event loop once the window is up, when it can click buttons and close it. With
            // this as context, a pending call is dropped if the object is destroyed first.
            QMetaObject::invokeMethod(
                this, [this, form] { answer_(*form); }, Qt::QueuedConnection);
        }
        // The event is only watched; returning true would keep the window from receiving its own
        // Show event.
        return false;
    }

private:
    std::function<void(QDialog&)> answer_;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending.
class TstAssistantCommands : public QObject {
    Q_OBJECT
private slots:
    void tableInsertsItsLinesEachWithABlankLine();
    void tablePreviewGoesToTheBrowsers();
    void cancelledAssistantsChangeNothing_data();
    void cancelledAssistantsChangeNothing();
    void inputFieldGoesBeforeTheSelection_data();
    void inputFieldGoesBeforeTheSelection();
    void horizontalRuleReplacesTheSelection();
    void charactersWithBothMouseButtons_data();
    void charactersWithBothMouseButtons();
    void clickBesideTheCharactersInsertsNothing();
    void wordwebItemFollowsTheOption();
    void wordwebReplacesTheSelectionWithTheChosenSynonym();
    void wordwebWithoutTheLibrarySaysSo();
};

void TstAssistantCommands::tableInsertsItsLinesEachWithABlankLine() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    // The caret stands at 7, right after the blank behind "before", with nothing selected, so the
    // table lands between the two words.
    TEditForm& form = documentWith(*frame, u"before after"_qs, 7, 0);
    bool frameHidden = false;
    fillAndConfirm(home, [&](QDialog& table) {
        // Read while the form is open: the frame has to be hidden during the dialog and visible
        // again after the trigger returns.
        frameHidden = !frame->isVisible();
        QTest::mouseClick(child<QPushButton>(table, u"OKButton"_qs), Qt::LeftButton);
    });
    form.item(u"Table3"_qs)->trigger();
    QVERIFY(frameHidden);
    QVERIFY(frame->isVisible());
    // Each line of the table ends in two breaks, which gives the blank line; the untouched form
    // yields three rows of three cells.
    const QString row = u"<TR><TD>Cell</TD><TD>Cell</TD><TD>Cell</TD></TR>\r\n\r\n"_qs;
    QCOMPARE(form.memo().text(), u"before <CENTER><TABLE BORDER=1 WIDTH=90%>\r\n\r\n"_qs +
                                     row.repeated(3) + u"</TABLE></CENTER>\r\n\r\nafter"_qs);
    QCOMPARE(home.asker.questions().last().text, u"TableForm"_qs);
}

void TstAssistantCommands::tablePreviewGoesToTheBrowsers() {
    EditorHome home;
    home.writeFile(u"KORVEL.INI"_qs, "[Browsers]\nRunNetscape=1\nNetscape=/opt/netscape\n");
    // Prepares replies for the two requests, opening the address and bringing the browser to the
    // front.
    home.conversations.answer(u"Netscape"_qs, u"WWW_OpenURL"_qs);
    home.conversations.answer(u"Netscape"_qs, u"WWW_Activate"_qs);
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"text"_qs, 0, 0);
    home.asker.fillForm([&](QDialog& table) {
        QTest::mouseClick(child<QPushButton>(table, u"PreviewButton"_qs), Qt::LeftButton);
        // Cancels the form after the preview, so the page must stay as it was while the preview
        // file is still there to be read.
        return false;
    });
    form.item(u"Table3"_qs)->trigger();
    const QString preview = home.temporaries().path() + u"/TABLE.HTM"_qs;
    QCOMPARE(QFileInfo(home.temporaries().path()).path(), home.path(u"tmp"_qs));
    QVERIFY(test::readAll(preview).startsWith("<TITLE>Preview of your new table</TITLE>"));
    QVERIFY2(home.conversations.log().contains(u"request Netscape|WWW_OpenURL file:///"_qs +
                                               preview.mid(1) + u",,0xFFFFFFFF,0x0,,,"_qs),
             qPrintable(home.conversations.log().join(u'\n')));
    QCOMPARE(form.memo().text(), u"text"_qs);
}

void TstAssistantCommands::cancelledAssistantsChangeNothing_data() {
    QTest::addColumn<QString>("item");
    for (const char* item : {"Table3", "Input1", "HorizontalRulePlus1", "Characters1"})
        QTest::newRow(item) << QString::fromLatin1(item);
}

void TstAssistantCommands::cancelledAssistantsChangeNothing() {
    QFETCH(QString, item);
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"one two"_qs, 4, 3);
    // A tag left from an earlier use. Cancelling the input form has to clear it, so that it can't
    // be taken for a new result; the other items are not checked for this.
    frame->assistantResults().builtInputTag = u"<INPUT old>"_qs;
    home.asker.fillForm([](QDialog&) { return false; });
    form.item(item)->trigger();
    QCOMPARE(form.memo().text(), u"one two"_qs);
    QCOMPARE(form.memo().selectedText(), u"two"_qs);
    if (item == u"Input1")
        QVERIFY(frame->assistantResults().builtInputTag.isEmpty());
}

void TstAssistantCommands::inputFieldGoesBeforeTheSelection_data() {
    QTest::addColumn<QString>("type");
    // Values go to the edits in this order, and a shorter list leaves the remaining edits
    // untouched.
    QTest::addColumn<QStringList>("fields"); // name, value, size, by, max length
    QTest::addColumn<bool>("checked");
    // Names must be listed in the order the test collects them, the five edits first and then the
    // check box, since the lists are compared as they are.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("tag");
    const QStringList all{"NameEdit", "ValueEdit", "SizeEdit", "SizeByEdit", "MaxLengthEdit"};
    QTest::newRow("defaults") << u"TextRadio"_qs << QStringList{} << false << all
                              << u"<INPUT TYPE=\"TEXT\" NAME=\"\" VALUE=\"\" SIZE=, MAXLENGTH=>"_qs;
    // Size 8 and by 1 are joined as SIZE=8,1. The box is ticked here as well, but a password field
    // gets no CHECKED.
    QTest::newRow("password")
        << u"PasswordRadio"_qs << QStringList{"p", "", "8", "1", "12"} << true << all
        << u"<INPUT TYPE=\"PASSWORD\" NAME=\"p\" VALUE=\"\" SIZE=8,1 MAXLENGTH=12>"_qs;
    // The size is filled in although its edit is hidden for this type, and must not reach the tag.
    QTest::newRow("hidden") << u"HiddenRadio"_qs << QStringList{"h", "v", "8"} << true
                            << QStringList{"NameEdit", "ValueEdit"}
                            << u"<INPUT TYPE=\"HIDDEN\" NAME=\"h\" VALUE=\"v\">"_qs;
    QTest::newRow("checkbox ticked")
        << u"CheckboxRadio"_qs << QStringList{"c1", "yes", "20", "2", "9"} << true
        << QStringList{"NameEdit", "ValueEdit", "CheckedBox"}
        << u"<INPUT TYPE=\"CHECKBOX\" NAME=\"c1\" VALUE=\"yes\" CHECKED>"_qs;
    QTest::newRow("radio not ticked") << u"RadioRadio"_qs << QStringList{"r", "1"} << false
                                      << QStringList{"NameEdit", "ValueEdit", "CheckedBox"}
                                      << u"<INPUT TYPE=\"RADIO\" NAME=\"r\" VALUE=\"1\">"_qs;
    // The name is set but its edit is hidden, so the tag carries the value alone.
    QTest::newRow("submit") << u"SubmitRadio"_qs << QStringList{"s", "Go"} << true
                            << QStringList{"ValueEdit"}
                            << u"<INPUT TYPE=\"SUBMIT\" VALUE=\"Go\">"_qs;
    QTest::newRow("reset") << u"ResetRadio"_qs << QStringList{} << false << QStringList{"ValueEdit"}
                           << u"<INPUT TYPE=\"RESET\" VALUE=\"\">"_qs;
}

void TstAssistantCommands::inputFieldGoesBeforeTheSelection() {
    QFETCH(QString, type);
    QFETCH(QStringList, fields);
    QFETCH(bool, checked);
    QFETCH(QStringList, shown);
    QFETCH(QString, tag);
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"one two"_qs, 4, 3);
    frame->assistantResults().builtInputTag = u"<INPUT old>"_qs;
    QStringList visible;
    fillAndConfirm(home, [&](QDialog& dialog) {
        // Children of a window that isn't shown report isVisible() as false, so without this the
        // list of visible fields would be empty.
        dialog.show();
        QTest::mouseClick(child<QRadioButton>(dialog, type), Qt::LeftButton);
        const QStringList edits{"NameEdit", "ValueEdit", "SizeEdit", "SizeByEdit", "MaxLengthEdit"};
        for (int i = 0; i < fields.size(); ++i)
            child<QLineEdit>(dialog, edits.at(i))->setText(fields.at(i));
        // Collected after the click on the type, because that click decides which fields show.
        for (const QString& name : edits + QStringList{u"CheckedBox"_qs})
            if (child<QWidget>(dialog, name)->isVisible())
                visible << name;
        child<QCheckBox>(dialog, u"CheckedBox"_qs)->setChecked(checked);
    });
    form.item(u"Input1"_qs)->trigger();
    QCOMPARE(visible, shown);
    // The selected word stays behind the tag, unlike with the horizontal rule, which replaces the
    // selection.
    QCOMPARE(form.memo().text(), u"one "_qs + tag + u"two"_qs);
    QCOMPARE(frame->assistantResults().builtInputTag, tag);
}

void TstAssistantCommands::horizontalRuleReplacesTheSelection() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"one two"_qs, 4, 3);
    // Confirms the form untouched, which gives the default rule: width 90%, centred, no size.
    fillAndConfirm(home, [](QDialog&) {});
    form.item(u"HorizontalRulePlus1"_qs)->trigger();
    QCOMPARE(form.memo().text(), u"one <HR width=90% align=center>"_qs);

    fillAndConfirm(home, [](QDialog& dialog) {
        child<QCheckBox>(dialog, u"SizeBox"_qs)->setChecked(true);
        auto* size = child<QLineEdit>(dialog, u"SizeEdit"_qs);
        size->clear();
        // Typed as key presses so that the edit's input filtering applies, which setText() would
        // bypass for a validator; the x is refused and size=3 remains.
        QTest::keyClicks(size, u"3x"_qs);
        // Only the tens digit changes: 5 turns the default 90% into 50%.
        child<QComboBox>(dialog, u"TensList"_qs)->setCurrentText(u"5"_qs);
        child<QCheckBox>(dialog, u"NoShadeBox"_qs)->setChecked(true);
    });
    form.memo().setSelection(0, 3);
    form.item(u"HorizontalRulePlus1"_qs)->trigger();
    QCOMPARE(form.memo().text(),
             u"<HR size=3 width=50% align=center noshade> <HR width=90% align=center>"_qs);
}

void TstAssistantCommands::charactersWithBothMouseButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    // Builds a row from a letter and its accent: "a" and "grave" give the button agraveButton,
    // &agrave; for the left mouse button and &Agrave; for the right one. Only the letter after the
    // & is raised, as entity names are case-sensitive.
    const auto letter = [](const char* base, const char* accent) {
        const QString lower =
            QStringLiteral("&%1%2;").arg(QLatin1String(base), QLatin1String(accent));
        QTest::addRow("%s%s", base, accent)
            << QStringLiteral("%1%2Button").arg(QLatin1String(base), QLatin1String(accent)) << lower
            << lower.left(2).toUpper() + lower.mid(2);
    };
    for (const char* base : {"a", "e", "i", "o", "u"})
        letter(base, "grave");
    for (const char* base : {"a", "e", "i", "u", "y"})
        letter(base, "acute");
    for (const char* base : {"a", "e", "i", "o", "u"})
        letter(base, "circ");
    for (const char* base : {"a", "e", "i", "o", "u", "y"})
        letter(base, "uml");
    for (const char* base : {"a", "o", "n"})
        letter(base, "tilde");
    letter("a", "ring");
    letter("o", "slash");
    letter("c", "cedil");
    // These three don't fit the pattern above: the ligature raises two letters, the sharp s gives
    // the same entity for both buttons, and thorn is raised as a whole.
    QTest::newRow("ae ligature") << u"aeligButton"_qs << u"&aelig;"_qs << u"&AElig;"_qs;
    QTest::newRow("sharp s") << u"szligButton"_qs << u"&szlig;"_qs << u"&szlig;"_qs;
    QTest::newRow("thorn") << u"thornButton"_qs << u"&thorn;"_qs << u"&THORN;"_qs;
    // Signs answer the left button only.
    for (const auto& [button, entity] :
         {std::pair{"ethButton", "&eth;"}, std::pair{"ltButton", "&lt;"},
          std::pair{"gtButton", "&gt;"}, std::pair{"ampButton", "&amp;"},
          std::pair{"copyButton", "&copy;"}, std::pair{"regButton", "&reg"}})
        QTest::newRow(button) << QString::fromLatin1(button) << QString::fromLatin1(entity)
                              << QString();
}

void TstAssistantCommands::charactersWithBothMouseButtons() {
    QFETCH(QString, button);
    QFETCH(QString, left);
    QFETCH(QString, right);
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"one two"_qs, 4, 3);
    for (const Qt::MouseButton mouse : {Qt::LeftButton, Qt::RightButton}) {
        bool closed = false;
        home.asker.fillForm([&](QDialog& palette) {
            palette.show();
            QTest::mouseClick(child<QToolButton>(palette, button), mouse);
            // Tells whether the click itself accepted the palette. Returning it cancels the form
            // when the click did nothing.
            closed = palette.result() == QDialog::Accepted;
            return closed;
        });
        // Selects everything after "one ": the word "two" in the first pass, the entity inserted
        // by the left click in the second, so that the right click's entity replaces it.
        form.memo().setSelection(4, form.memo().textLength() - 4);
        form.item(u"Characters1"_qs)->trigger();
        const QString inserted = mouse == Qt::LeftButton ? left : right;
        QCOMPARE(closed, !inserted.isEmpty());
        // When the right click inserts nothing, the text still holds the entity from the left
        // click.
        QCOMPARE(form.memo().text(), u"one "_qs + (inserted.isEmpty() ? left : inserted));
    }
}

void TstAssistantCommands::clickBesideTheCharactersInsertsNothing() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"one two"_qs, 4, 3);
    bool closed = false;
    home.asker.fillForm([&](QDialog& palette) {
        palette.show();
        // Sent to the palette itself, 3 pixels in from its top right corner, rather than to one of
        // its buttons.
        QTest::mouseClick(&palette, Qt::LeftButton, {}, QPoint(palette.width() - 3, 3));
        // Checked before the handler returns, so it is the click that closed the palette and not
        // the cancelling that follows.
        closed = palette.result() == QDialog::Rejected && !palette.isVisible();
        return false;
    });
    form.item(u"Characters1"_qs)->trigger();
    QVERIFY(closed);
    QCOMPARE(form.memo().text(), u"one two"_qs);
}

void TstAssistantCommands::wordwebItemFollowsTheOption() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    QVERIFY(!documentWith(*frame, u"x"_qs, 0, 1).item(u"Wordweb1"_qs)->isVisible());
    frame->options().wordWeb = true;
    // A second document is opened after the option is switched on, and its menu item is the one
    // looked at.
    QAction* wordweb = documentWith(*frame, u"x"_qs, 0, 1).item(u"Wordweb1"_qs);
    QVERIFY(wordweb->isVisible());
    QVERIFY(wordweb->isEnabled());
    QCOMPARE(wordweb->shortcut(), QKeySequence(Qt::Key_F7));
}

// The thesaurus notes a synonym's kind after it; the page gets the word alone.
void TstAssistantCommands::wordwebReplacesTheSelectionWithTheChosenSynonym() {
    EditorHome home;
    // Puts a thesaurus library in the home folder under the name the editor looks for; the path
    // comes from the build.
    QVERIFY(QFile::link(QStringLiteral(WWEB32_PATH), home.path(u"libwweb32.so"_qs)));
    home.writeFile(u"KORVEL.INI"_qs, "[VovAzadadi]\nWordWeb=1\n");
    auto frame = home.startWithoutProject();
    // Longer than 255 characters, so a lookup through a short fixed buffer would cut it.
    const QString longWord = QString(300, u'x');
    // Position 2 with length 5 selects "happy".
    TEditForm& form = documentWith(*frame, u"a happy day "_qs + longWord, 2, 5);
    QStringList meanings;
    QString looked;
    ThesaurusAnswer answer([&](QDialog& thesaurus) {
        looked = child<QLineEdit>(thesaurus, u"WordEdit"_qs)->text();
        auto* meaningList = child<QListWidget>(thesaurus, u"MeaningList"_qs);
        for (int i = 0; i < meaningList->count(); ++i)
            meanings << meaningList->item(i)->text();
        // Picks the second meaning first, since the synonyms searched next belong to the chosen
        // meaning.
        meaningList->setCurrentRow(1);
        auto* synonyms = child<QListWidget>(thesaurus, u"SynonymList"_qs);
        const QList<QListWidgetItem*> found =
            synonyms->findItems(u"fortunate (similar term)"_qs, Qt::MatchExactly);
        // A missing synonym must not reach first() on an empty list; the comparison of the text
        // fails instead.
        if (!found.isEmpty())
            synonyms->setCurrentItem(found.first());
        QTest::mouseClick(child<QPushButton>(thesaurus, u"ReplaceButton"_qs), Qt::LeftButton);
    });
    form.item(u"Wordweb1"_qs)->trigger();
    QVERIFY(answer.shown);
    QCOMPARE(looked, u"happy"_qs);
    QCOMPARE(meanings.size(), 4);
    QCOMPARE(form.memo().text(), u"a fortunate day "_qs + longWord);

    // A long selection reaches the thesaurus whole; Cancel there leaves the text.
    form.memo().setSelection(16, 300);
    // The first answer object is still installed but has already acted, so only this one reacts to
    // the second window.
    ThesaurusAnswer cancel([&](QDialog& thesaurus) {
        looked = child<QLineEdit>(thesaurus, u"WordEdit"_qs)->text();
        QTest::mouseClick(child<QPushButton>(thesaurus, u"CancelButton"_qs), Qt::LeftButton);
    });
    form.item(u"Wordweb1"_qs)->trigger();
    QVERIFY(cancel.shown);
    QCOMPARE(looked, longWord);
    QCOMPARE(form.memo().text(), u"a fortunate day "_qs + longWord);
}

void TstAssistantCommands::wordwebWithoutTheLibrarySaysSo() {
    EditorHome home;
    home.writeFile(u"KORVEL.INI"_qs, "[VovAzadadi]\nWordWeb=1\n");
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, QString(300, u'w'), 0, 300);
    // Announces the message before the trigger, as with forms. The selection must survive the
    // failed call.
    home.asker.expect(u"WordWeb could not be found."_qs);
    form.item(u"Wordweb1"_qs)->trigger();
    QCOMPARE(form.memo().selectedText(), QString(300, u'w'));

    // A library of that name without the entry point is no thesaurus either.
    QVERIFY(QFile::copy(QStringLiteral(NO_ENTRY_POINT_PATH), home.path(u"libwweb32.so"_qs)));
    home.asker.expect(u"WordWeb could not be found."_qs);
    form.item(u"Wordweb1"_qs)->trigger();
    QCOMPARE(form.memo().selectedText(), QString(300, u'w'));
}

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TstAssistantCommands)
#include "tst_assistant_commands.moc"
