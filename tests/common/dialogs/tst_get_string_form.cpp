/*
 * Types into the string prompt as a user would and checks the result, the OK button, the masking
 * of passwords and the field's accessible name. The password cases are short scripts which play()
 * turns into key presses and mouse clicks, so one table row describes a whole editing session.
 * After each session the hidden text must equal the expected string and the display must be as
 * many asterisks. Tests that involve the clipboard set it first, since it is shared with the rest
 * of the system.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/dialogs/get_string_form.h"
#include "support/accessible_names.h"

using namespace korvel;

namespace {

// Both finders return a pointer owned by the form, valid only as long as the form lives, and null
// if the object name changes.
QLineEdit* field(TGetStringForm& form) {
    return form.findChild<QLineEdit*>(u"Edit1"_qs);
}

QPushButton* okButton(TGetStringForm& form) {
    return form.findChild<QPushButton*>(u"BitBtn1"_qs);
}

/// Plays a script on the field: plain characters are typed; "<Key>" presses
/// a key ("<Left>", "<S-Home>" with Shift, "<C-v>" with Control); "@n"
/// clicks the mouse at the n-th caret position.
void play(QLineEdit& edit, const QString& script) {
    // The names are looked up after any "S-" or "C-" has been cut off, so the single letters serve
    // for shortcuts such as "<C-v>". A key missing here fails the check in the loop below.
    static const QHash<QString, Qt::Key> keys{
        {u"Left"_qs, Qt::Key_Left},    {u"Right"_qs, Qt::Key_Right}, {u"Up"_qs, Qt::Key_Up},
        {u"Down"_qs, Qt::Key_Down},    {u"Home"_qs, Qt::Key_Home},   {u"End"_qs, Qt::Key_End},
        {u"BS"_qs, Qt::Key_Backspace}, {u"Del"_qs, Qt::Key_Delete},  {u"a"_qs, Qt::Key_A},
        {u"c"_qs, Qt::Key_C},          {u"v"_qs, Qt::Key_V},         {u"x"_qs, Qt::Key_X},
    };
    // The index also moves inside the loop, since "<Key>" and "@n" take up several characters of
    // the script.
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (c == u'<') {
            // For "<Left>" at 0 the end is 5 and the name is the 4 characters from 1. A "<" always
            // opens a key name, so it needs its ">" and cannot be typed as plain text; nor can
            // "@".
            const qsizetype end = script.indexOf(u'>', i);
            QString name = script.mid(i + 1, end - i - 1);
            Qt::KeyboardModifiers modifiers;
            if (name.startsWith(u"S-"))
                modifiers = Qt::ShiftModifier;
            else if (name.startsWith(u"C-"))
                modifiers = Qt::ControlModifier;
            // "S-Home" becomes "Home". One modifier per key is understood, not a combination.
            if (modifiers)
                name = name.mid(2);
            // A failure returns from play() only. The calling test is marked as failed but still
            // runs its remaining lines.
            QVERIFY2(keys.contains(name), qPrintable(name));
            QTest::keyClick(&edit, keys.value(name), modifiers);
            // Stops on the ">", which the loop's own step then passes.
            i = end;
        } else if (c == u'@') {
            // A single digit is read, so positions 0 to 9 can be clicked.
            const int at = script.at(++i).digitValue();
            // The cursor visits the wanted position just to learn where it is drawn, and goes back
            // before the click. Without that return the cursor would already be in place and the
            // click would prove nothing.
            const int keep = edit.cursorPosition();
            edit.setCursorPosition(at);
            const QPoint point = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            edit.setCursorPosition(keep);
            QTest::mouseClick(&edit, Qt::LeftButton, {}, point);
        } else {
            QTest::keyClicks(&edit, QString(c));
        }
    }
}

} // namespace

class TstGetStringForm : public QObject {
    Q_OBJECT
private slots:
    void okFollowsTheText();
    void okWithoutTextWhenNotRequired();
    void passwordEditing_data();
    void passwordEditing();
    void passwordNeverLeavesTheField();
    void upAndDownMoveSideways();
    void noLengthLimit();
    void fieldIsNamedByTheCaption();
};

// OK is enabled exactly while the field holds something. Two spaces are enough: they are neither
// trimmed nor taken for empty.
void TstGetStringForm::okFollowsTheText() {
    TGetStringForm form;
    form.show();
    QVERIFY(!okButton(form)->isEnabled());
    QTest::keyClicks(field(form), u"x"_qs);
    QVERIFY(okButton(form)->isEnabled());
    QTest::keyClick(field(form), Qt::Key_Backspace);
    QVERIFY(!okButton(form)->isEnabled());
    QTest::keyClicks(field(form), u"  "_qs);
    QVERIFY(okButton(form)->isEnabled());
    QCOMPARE(form.result(), u"  "_qs);
}

void TstGetStringForm::okWithoutTextWhenNotRequired() {
    TGetStringForm form;
    form.setPasswordMode(true);
    form.setTextRequired(false);
    // Set before the form is shown, so that OK is on while the field is still empty. The later
    // typing and erasing must not switch it off again.
    form.setOkEnabled(true);
    form.show();
    QVERIFY(okButton(form)->isEnabled());
    QTest::keyClicks(field(form), u"a"_qs);
    QTest::keyClick(field(form), Qt::Key_Backspace);
    QVERIFY(okButton(form)->isEnabled());
    // Return in the field acts as OK: the form closes, and its result is the empty text.
    QTest::keyClick(field(form), Qt::Key_Return);
    QCOMPARE(form.result(), QString());
    QCOMPARE(form.result(), field(form)->text());
    QVERIFY(form.isHidden());
}

void TstGetStringForm::passwordEditing_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("hidden");
    QTest::newRow("three typed") << "abc"
                                 << "abc";
    // The caret goes from 3 to 1, so "d" lands behind the "a".
    QTest::newRow("Left twice, then a fourth") << "abc<Left><Left>d"
                                               << "adbc";
    QTest::newRow("Left and Backspace take the second") << "abc<Left><BS>"
                                                        << "ac";
    QTest::newRow("Left three times and Delete take the first") << "abc<Left><Left><Left><Del>"
                                                                << "bc";
    QTest::newRow("Left at the start stays at the start") << "abc<Left><Left><Left><Left>d"
                                                          << "dabc";
    QTest::newRow("Right at the end stays at the end") << "abc<Left><Right><Right>d"
                                                       << "abcd";
    QTest::newRow("Backspace at the start") << "ab<Home><BS>"
                                            << "ab";
    QTest::newRow("Delete at the end") << "ab<Del>"
                                       << "ab";
    QTest::newRow("Home and End") << "bc<Home>a<End>d"
                                  << "abcd";
    // Up twice takes the caret from 3 to 1 and "x" gives "axbc" with the caret at 2. Down moves it
    // to 3, before the "c", where "y" goes in.
    QTest::newRow("Up and Down as Left and Right") << "abc<Up><Up>x<Down>y"
                                                   << "axbyc";
    QTest::newRow("mouse click between characters") << "abcd@2x"
                                                    << "abxcd";
    // Left puts the caret at 3; the two shifted steps select back to 1, that is "bc", which "x"
    // replaces.
    QTest::newRow("selection typed over") << "abcd<Left><S-Left><S-Left>x"
                                          << "axd";
    QTest::newRow("all selected and deleted") << "abcd<C-a><Del>e"
                                              << "e";
    QTest::newRow("paste in the middle") << "ad<Left><C-v>"
                                         << "aPWd";
    // "PW" is what passwordEditing() puts on the clipboard. It replaces the selected "ab".
    QTest::newRow("paste over a selection") << "abcd<Home><S-Right><S-Right><C-v>"
                                            << "PWcd";
}

// The field shows one "*" per character of the hidden text, which the
// dialog gives as its result, whatever edited it.
void TstGetStringForm::passwordEditing() {
    QFETCH(QString, script);
    QFETCH(QString, hidden);
    QApplication::clipboard()->setText(u"PW"_qs);
    TGetStringForm form;
    form.setPasswordMode(true);
    form.show();
    // The "@" step clicks at a point taken from the drawn cursor, so the field must be laid out
    // and on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    play(*field(form), script);
    QCOMPARE(form.result(), hidden);
    // Comparing the whole display checks the length too: a stray or missing asterisk would give
    // the password's length wrongly.
    QCOMPARE(field(form)->displayText(), QString(hidden.size(), u'*'));
}

// Neither copying nor cutting a selected password may reach the clipboard. A known text is put
// there first, so that any change shows. Everything is selected anew before the cut, so that it
// does not depend on what the copy left selected.
void TstGetStringForm::passwordNeverLeavesTheField() {
    QApplication::clipboard()->setText(u"before"_qs);
    TGetStringForm form;
    form.setPasswordMode(true);
    form.show();
    play(*field(form), u"secret<C-a><C-c><C-a><C-x>"_qs);
    QCOMPARE(QApplication::clipboard()->text(), u"before"_qs);
}

// The same holds without password mode. "abc", Up and "x" give "abxc"; Down twice stops at the
// end, where "y" is added; Shift with Up twice selects "cy", and "z" replaces it, leaving "abxz".
void TstGetStringForm::upAndDownMoveSideways() {
    TGetStringForm form;
    form.show();
    play(*field(form), u"abc<Up>x<Down><Down>y<S-Up><S-Up>z"_qs);
    QCOMPARE(form.result(), u"abxz"_qs);
}

void TstGetStringForm::noLengthLimit() {
    TGetStringForm form;
    // A QLineEdit left alone cuts its text at 32767 characters, so 100000 shows that the form
    // raises that limit.
    const QString longName(100000, u'n');
    field(form)->setText(longName);
    QCOMPARE(form.result(), longName);
}

// The main function may stand before the last test body, because the class above has already
// declared that slot. Widgets and the clipboard need the full QApplication this macro creates.
QTEST_MAIN(TstGetStringForm)
// The caption, which the caller sets, is what the field asks for: "Password", a folder's name.
void TstGetStringForm::fieldIsNamedByTheCaption() {
    TGetStringForm form;
    form.setWindowTitle(u"Password"_qs);
    QCOMPARE(test::unnamedControls(form), QString());
    QCOMPARE(test::accessibleName(*field(form)), u"Password"_qs);
    // A second caption shows that the name follows the title and is not fixed when it is first
    // set.
    form.setWindowTitle(u"Rename Definition Name"_qs);
    QCOMPARE(test::accessibleName(*field(form)), u"Rename Definition Name"_qs);
}

#include "tst_get_string_form.moc"
