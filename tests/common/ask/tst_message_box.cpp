/*
 * Builds message boxes through messageBox() and checks what a user would meet: the text shown
 * literally, a width that leaves the caption whole, and the buttons of the upload question. The
 * first two tests are driven by their _data tables, one box for each row. The upload test clicks
 * real buttons and hands the box's result to boxAnswer(), which turns it into an Answer. No box
 * runs its own event loop, so nothing here waits for a user.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "common/ask/dialog_asker.h"

using namespace korvel;

class TstMessageBox : public QObject {
    Q_OBJECT
private slots:
    void showsTheTextAsWritten_data();
    void showsTheTextAsWritten();
    void leavesRoomForItsCaption_data();
    void leavesRoomForItsCaption();
    void uploadQuestionHasButtonsOfItsOwn();
};

void TstMessageBox::showsTheTextAsWritten_data() {
    QTest::addColumn<QString>("text");
    // Each row holds something Qt takes for markup, so a label that guessed its format would
    // swallow or translate part of the text: "&lt;p&gt;" would show as "<p>".
    QTest::newRow("a tag") << u"Searchstring <b> was not found"_qs;
    QTest::newRow("an entity") << u"Searchstring &lt;p&gt; was not found"_qs;
    QTest::newRow("an image") << u"Searchstring <img src=\"x.gif\"> was not found"_qs;
}

void TstMessageBox::showsTheTextAsWritten() {
    QFETCH(QString, text);
    QVERIFY(Qt::mightBeRichText(text)); // what a box left to guess would show as markup
    const auto box = messageBox(MessageKind::Information, text, Buttons::Ok, nullptr);
    // "qt_msgbox_label" is the object name QMessageBox gives its text label. The box has no
    // accessor for that label, hence the search by name.
    const auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_qs);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    // The text alone proves little, since text() returns the source string even when the label
    // renders it as markup. The format decides what is seen.
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void TstMessageBox::leavesRoomForItsCaption_data() {
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("information") << MessageKind::Information << u"Now logging out."_qs;
    QTest::newRow("error") << MessageKind::Error << u"Access Denied"_qs;
    QTest::newRow("confirmation") << MessageKind::Confirmation << u"Ok?"_qs;
    QTest::newRow("warning") << MessageKind::Warning << u"x"_qs;
}

// A window manager draws the caption centred in a bold title font, the window's icon and its
// three buttons to either side, each about as wide as a line is high; a box narrower than
// that shows "Infor...tion".
void TstMessageBox::leavesRoomForItsCaption() {
    QFETCH(MessageKind, kind);
    QFETCH(QString, text);
    const auto box = messageBox(kind, text, Buttons::Ok, nullptr);
    box->show();
    // The width is read only once the window is on screen, after the layout has given the box its
    // final size.
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QFont title = box->font();
    title.setBold(true);
    const QFontMetrics metrics(title);
    // Four items, the icon and three buttons, each one line high in width. They count twice
    // because a centred caption loses as much room on one side as on the other: a line height of
    // 20 asks for 160 pixels beside the caption.
    const int decorations = 2 * 4 * metrics.height();
    QVERIFY2(box->width() >= metrics.horizontalAdvance(box->windowTitle()) + decorations,
             qPrintable(QStringLiteral("%1 is %2 wide").arg(box->windowTitle()).arg(box->width())));
}

void TstMessageBox::uploadQuestionHasButtonsOfItsOwn() {
    const Buttons buttons = Buttons::UploadAnywayShowProblems;
    // Each answer gets a box of its own, because a click finishes the box and sets its result.
    for (const auto& [caption, answer] : {std::pair(u"&Upload anyway"_qs, Answer::UploadAnyway),
                                          std::pair(u"&Show problems"_qs, Answer::ShowProblems)}) {
        const auto box = messageBox(MessageKind::Warning, u"Problems"_qs, buttons, nullptr);
        QStringList captions;
        for (const QAbstractButton* button : box->buttons())
            captions << button->text();
        // The order of buttons() is not part of what is checked, so the captions are sorted first;
        // "&Show" then comes before "&Upload".
        captions.sort();
        QCOMPARE(captions, (QStringList{u"&Show problems"_qs, u"&Upload anyway"_qs}));
        // Escape and Enter leave the files where they are.
        QCOMPARE(box->escapeButton()->text(), u"&Show problems"_qs);
        QCOMPARE(box->defaultButton()->text(), u"&Show problems"_qs);
        for (QAbstractButton* button : box->buttons())
            if (button->text() == caption)
                button->click();
        // The result code means something only together with the set of buttons the box was made
        // with, so both go to boxAnswer().
        QCOMPARE(boxAnswer(*box, box->result(), buttons), answer);
    }
    // A box closed without a click ends as Rejected. That has to count as the harmless answer,
    // never as an upload.
    const auto closed = messageBox(MessageKind::Warning, u"Problems"_qs, buttons, nullptr);
    QCOMPARE(boxAnswer(*closed, QDialog::Rejected, buttons), Answer::ShowProblems);
}

QTEST_MAIN(TstMessageBox)
#include "tst_message_box.moc"
