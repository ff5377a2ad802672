#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "editor/edit_form.h"
#include "shell/toolbar.h"
#include "support/editor_home.h"

using namespace korvel;
using korvel::test::EditorHome;

namespace {

TEditForm& documentWith(TFrameForm& frame, const QString& text, qsizetype start, qsizetype length) {
    TEditForm* form = frame.NewChild(nullptr);
    form->memo().replaceSelection(text);
    form->memo().setSelection(start, length);
    return *form;
}

void click(TFrameForm& frame, const QString& button) {
    QToolButton* b = frame.toolbar().button(button);
    QVERIFY2(b, qPrintable(button));
    QVERIFY2(b->isVisible() && b->isEnabled(), qPrintable(button));
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class TstToolbar : public QObject {
    Q_OBJECT
private slots:
    void buttonDoesWhatItsMenuItemDoes_data();
    void buttonDoesWhatItsMenuItemDoes();
    void reservedButtonsDoNothing();
    void userTagRedefinedSurvivesRestart();
    void cancelledRedefinitionChangesNothing();
    void popupMenuOffersTheSameCommands();
};

void TstToolbar::buttonDoesWhatItsMenuItemDoes_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("item");
    const char* rows[][2] = {
        {"StyleButton1", "Bold1"},
        {"StyleButton4", "Center1"},
        {"H2Button", "N2SecondLevel1"},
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
        {"F7Button", "FontSizePlus4"},
        {"TableButton1", "Table2"},
        {"TableButton2", "RowwithCell1"},
        {"TableButton3", "Cell1"},
        {"ParagraphButton1", "LineBreak1"},
        {"ParagraphButton2", "Paragraph2"},
        {"ParagraphButton3", "HorizontalRule1"},
        {"CutButton", "Cut1"},
        {"EraseButton", "RemoveTags1"},
    };
    for (const auto& row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TstToolbar::buttonDoesWhatItsMenuItemDoes() {
    QFETCH(QString, button);
    QFETCH(QString, item);
    EditorHome home;
    auto frame = home.startWithoutProject();
    const QString text = u"one <I>two</I>\r\nthree"_qs;

    TEditForm& byMenu = documentWith(*frame, text, 4, 13);
    byMenu.item(item)->trigger();
    const QString menuText = byMenu.memo().text();
    const qsizetype menuCaret = byMenu.memo().selStart();

    TEditForm& byButton = documentWith(*frame, text, 4, 13);
    QTRY_COMPARE(frame->activeChild(), &byButton);
    click(*frame, button);
    QCOMPARE(byButton.memo().text(), menuText);
    QCOMPARE(byButton.memo().selStart(), menuCaret);
    QVERIFY(menuText != text);
}

void TstToolbar::reservedButtonsDoNothing() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"abc"_qs, 1, 1);
    QTRY_COMPARE(frame->activeChild(), &form);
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
            if (form.windowTitle() != u"User Defined Tags")
                return false;
            form.findChild<QLineEdit*>(u"HintEdit"_qs)->setText(u"Bold it"_qs);
            form.findChild<QLineEdit*>(u"OpenTagEdit"_qs)->setText(u"<B>"_qs);
            form.findChild<QLineEdit*>(u"CloseTagEdit"_qs)->setText(u"</B>"_qs);
            return true;
        });
        QTest::mousePress(frame->toolbar().button(u"UserButton2"_qs), Qt::RightButton);
        QCOMPARE(frame->toolbar().button(u"UserButton2"_qs)->toolTip(), u"Bold it"_qs);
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
    auto* popup = form.findChild<QMenu*>(u"PopupFontSize1"_qs);
    QVERIFY(popup);
    QCOMPARE(popup->actions().size(), 7);
    popup->actions().at(3)->trigger();
    QCOMPARE(form.memo().text(), u"<FONT SIZE=\"4\">big</FONT>"_qs);
    QCOMPARE(popup->actions().at(3), form.item(u"Big1"_qs));
}

QTEST_MAIN(TstToolbar)
#include "tst_toolbar.moc"
