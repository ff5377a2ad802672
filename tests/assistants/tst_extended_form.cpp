/*
 * Tests the palette of special characters as a user meets it: drawn on screen, driven by the
 * keyboard and read out by a screen reader. Each test makes its own Palette, which shows the form
 * and waits until it is active, because focus and key events depend on that. The tests then find
 * buttons by object name, send keys to them and check the focused button, or the entity and result
 * the form holds after it has been accepted.
 */
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include "assistants/extended_form.h"
#include "support/form_control.h"

using namespace korvel;
using korvel::test::child;

namespace {

/// The palette on screen, active, with the keyboard on its first button.
struct Palette {
    // Held by value, so the form is destroyed with the Palette at the end of each test and no
    // focus carries over to the next.
    TExtendedForm form;

    Palette() {
        form.show();
        QApplication::setActiveWindow(&form);
        if (!QTest::qWaitForWindowActive(&form))
            qFatal("the palette did not become active");
    }

    QToolButton* button(const char* name) const { return child<QToolButton>(form, name); }
    // An empty string when nothing has the focus, so a comparison fails with a readable message
    // instead of following a null pointer.
    QString focused() const {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
};

} // namespace

class TstExtendedForm : public QObject {
    Q_OBJECT
private slots:
    void everyButtonShowsItsCharacter();
    void arrowKeysMoveBetweenTheButtons_data();
    void arrowKeysMoveBetweenTheButtons();
    void keysInsertWhatTheMouseButtonsInsert_data();
    void keysInsertWhatTheMouseButtonsInsert();
    void buttonsAreNamedForScreenReaders();
    void captionHasRoom();
};

void TstExtendedForm::everyButtonShowsItsCharacter() {
    Palette palette;
    const QList<QToolButton*> buttons = palette.form.findChildren<QToolButton*>();
    QCOMPARE(buttons.size(), 36);
    for (QToolButton* button : buttons) {
        // The button is drawn once with its caption and once without. Equal pictures would mean
        // that the character never became visible, for instance for want of room. The caption is
        // put back afterwards.
        const QImage drawn = button->grab().toImage();
        const QString text = button->text();
        button->setText(QString());
        QVERIFY2(drawn != button->grab().toImage(), qPrintable(button->objectName()));
        button->setText(text);
    }
    // A single ampersand in a button's text marks a mnemonic and is not drawn, so the caption
    // needs two to show one.
    QCOMPARE(palette.button("ampButton")->text(), u"&&"_qs);
}

void TstExtendedForm::arrowKeysMoveBetweenTheButtons_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::newRow("right along a row") << "agraveButton" << int(Qt::Key_Right) << "aacuteButton";
    QTest::newRow("down a column") << "aacuteButton" << int(Qt::Key_Down) << "eacuteButton";
    // The rows are joined end to end: right from the last button of one goes to the first of the
    // next, and the row below goes back the same way.
    QTest::newRow("right from the end of a row to the next")
        << "ethButton" << int(Qt::Key_Right) << "igraveButton";
    QTest::newRow("left to the end of the row above")
        << "igraveButton" << int(Qt::Key_Left) << "ethButton";
    // A row too short to have that column is skipped, so the focus keeps its column instead of
    // sliding to the end of the short row.
    QTest::newRow("down over a row without that column")
        << "iacuteButton" << int(Qt::Key_Down) << "uacuteButton";
    QTest::newRow("up over rows without that column")
        << "oslashButton" << int(Qt::Key_Up) << "aringButton";
    QTest::newRow("down to the last row") << "aeligButton" << int(Qt::Key_Down) << "gtButton";
    // At the outer edges the focus stays where it is and does not wrap around.
    QTest::newRow("nothing further left") << "agraveButton" << int(Qt::Key_Left) << "agraveButton";
    QTest::newRow("nothing further down") << "regButton" << int(Qt::Key_Down) << "regButton";
}

void TstExtendedForm::arrowKeysMoveBetweenTheButtons() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    Palette palette;
    // The form itself chooses the first button; the test has not moved the focus yet.
    QCOMPARE(palette.focused(), u"agraveButton"_qs);
    QWidget* start = child<QToolButton>(palette.form, from);
    start->setFocus();
    // Confirms the starting point, so that a failure below is due to the key alone.
    QCOMPARE(palette.focused(), from);
    QTest::keyClick(start, Qt::Key(key));
    QCOMPARE(palette.focused(), to);
    // An arrow key must not close the palette, as a key that inserts does.
    QVERIFY(palette.form.isVisible());
}

void TstExtendedForm::keysInsertWhatTheMouseButtonsInsert_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    // Keys and modifiers travel as int, because QFETCH demands exactly the column's type; the test
    // casts them back.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("entity");
    const int shift = int(Qt::ShiftModifier);
    QTest::newRow("Enter") << "eacuteButton" << int(Qt::Key_Return) << 0 << "&eacute;";
    // The keypad's Enter is a key code of its own and carries a modifier, which must not be
    // mistaken for Shift.
    QTest::newRow("Enter on the keypad")
        << "eacuteButton" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "&eacute;";
    QTest::newRow("Space") << "agraveButton" << int(Qt::Key_Space) << 0 << "&agrave;";
    QTest::newRow("Shift+Enter for the capital")
        << "eacuteButton" << int(Qt::Key_Return) << shift << "&Eacute;";
    // The capital is not always a matter of the first letter: eacute becomes Eacute, but thorn
    // becomes THORN in full.
    QTest::newRow("Shift+Enter on thorn")
        << "thornButton" << int(Qt::Key_Return) << shift << "&THORN;";
    // A sign has no capital, so Shift changes nothing.
    QTest::newRow("Shift+Enter on a sign")
        << "ampButton" << int(Qt::Key_Return) << shift << "&amp;";
    // This entity is expected without a semicolon, unlike the others in the table.
    QTest::newRow("Enter on the registered sign")
        << "regButton" << int(Qt::Key_Return) << 0 << "&reg";
}

void TstExtendedForm::keysInsertWhatTheMouseButtonsInsert() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, entity);
    Palette palette;
    QWidget* chosen = child<QToolButton>(palette.form, button);
    chosen->setFocus();
    QTest::keyClick(chosen, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The key has to close the form as accepted as well as choose the entity. The form object
    // outlives its closing, so entity() can still be read.
    QCOMPARE(palette.form.result(), int(QDialog::Accepted));
    QCOMPARE(palette.form.entity(), entity);
}

void TstExtendedForm::buttonsAreNamedForScreenReaders() {
    Palette palette;
    // The name is the character, a comma with a blank, and the entity, which tells apart
    // characters that may sound alike when read out.
    QCOMPARE(palette.button("eacuteButton")->accessibleName(), u"\u00E9, &eacute;"_qs);
    // One ampersand here, not two: the doubling belongs to the caption and must not leak into the
    // spoken name.
    QCOMPARE(palette.button("ampButton")->accessibleName(), u"&, &amp;"_qs);
    QCOMPARE(palette.button("regButton")->accessibleName(), u"\u00AE, &reg"_qs);
    QCOMPARE(palette.button("thornButton")->accessibleName(), u"\u00FE, &thorn;"_qs);
    QCOMPARE(palette.button("ethButton")->accessibleName(), u"\u00F0, &eth;"_qs);
    for (QToolButton* button : palette.form.findChildren<QToolButton*>()) {
        // Without Tab focus a button could not be reached from the keyboard by tabbing.
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        QVERIFY2(button->accessibleName().contains(u", &"_qs), qPrintable(button->objectName()));
    }
}

void TstExtendedForm::captionHasRoom() {
    // The caption in a bold title font, beside a title bar's icon and its
    // three buttons.
    Palette palette;
    QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    bold.setBold(true);
    // The icon and the three buttons are each reckoned as a square as high as the title bar, hence
    // 4 times its height.
    const int buttons = 4 * palette.form.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QVERIFY(palette.form.width() >=
            QFontMetrics(bold).horizontalAdvance(palette.form.windowTitle()) + buttons);
}

// Needs the full QApplication, since the tests show widgets and read the style.
QTEST_MAIN(TstExtendedForm)
#include "tst_extended_form.moc"
