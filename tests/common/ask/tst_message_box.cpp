/*
 * Checks that messageBox shows its text literally, even where it looks like markup. Each row goes
 * into an information box, whose inner label is then asked for its text and format.
 */
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include "common/ask/dialog_asker.h"

using namespace korvel;

class TstMessageBox : public QObject {
    Q_OBJECT
private slots:
    void showsTheTextAsWritten_data();
    void showsTheTextAsWritten();
};

void TstMessageBox::showsTheTextAsWritten_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("a tag") << u"Searchstring <b> was not found"_qs;
    QTest::newRow("an entity") << u"Searchstring &lt;p&gt; was not found"_qs;
    QTest::newRow("an image") << u"Searchstring <img src=\"x.gif\"> was not found"_qs;
}

void TstMessageBox::showsTheTextAsWritten() {
    QFETCH(QString, text);
    QVERIFY(Qt::mightBeRichText(text)); // what a box left to guess would show as markup
    const auto box = messageBox(MessageKind::Information, text, Buttons::Ok, nullptr);
    // Qt itself gives the text label of a QMessageBox this object name; the class has no accessor
    // for the label.
    const auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_qs);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

QTEST_MAIN(TstMessageBox)
#include "tst_message_box.moc"
