/*
 * Switches the main window's QMdiArea between windows and tabs, through showTabs or the Window
 * menu, and checks that captions, closing, the window list and the saved setting follow. Helpers
 * read menu and tab bar from the frame at each call, since both change with the view and the list
 * of windows. Where the tab bar may lag behind a document, the tests wait with QTRY_COMPARE.
 */
#include <QMdiArea>
#include <QMenu>
#include <QTabBar>
#include <QTest>

#include "editor/edit_form.h"
#include "platform/ini_file.h"
#include "support/editor_home.h"

using namespace korvel;
using korvel::test::EditorHome;

namespace {

// Gives null for a name the menu lacks. The tests call this anew for each step instead of keeping
// the pointer over the next filling of the menu.
QAction* windowItem(TFrameForm& frame, const QString& name) {
    // The Window menu is made afresh each time it opens, as the window list changes.
    QMenu* window = frame.findChild<QMenu*>(u"Window1"_qs);
    emit window->aboutToShow();
    return window->findChild<QAction*>(name);
}

QTabBar* tabBar(TFrameForm& frame) {
    return frame.clientArea().findChild<QTabBar*>();
}

QStringList tabTexts(TFrameForm& frame) {
    QStringList texts;
    QTabBar* bar = tabBar(frame);
    // QMdiArea has a tab bar only in tabbed view; without one the list is empty.
    for (int i = 0; bar && i < bar->count(); ++i)
        texts << bar->tabText(i);
    return texts;
}

} // namespace

class TstTabs : public QObject {
    Q_OBJECT
private slots:
    void tabsAreKeptAcrossRestarts();
    void tabsShowCaptionsWithTheirStar();
    void closingATabAsksAsClosingAWindowDoes();
    void windowMenuWorksWithTabs();
};

void TstTabs::tabsAreKeptAcrossRestarts() {
    EditorHome home;
    {
        auto frame = home.startWithoutProject();
        QCOMPARE(frame->clientArea().viewMode(), QMdiArea::SubWindowView);
        QVERIFY(!windowItem(*frame, u"Tabs1"_qs)->isChecked());
        windowItem(*frame, u"Tabs1"_qs)->trigger();
        QCOMPARE(frame->clientArea().viewMode(), QMdiArea::TabbedView);
        // Closing writes the setting, which is read from the file once the frame is gone.
        QVERIFY(frame->close());
    }
    QCOMPARE(IniFile(home.settingsPath()).readString(u"Korvel"_qs, u"Tabs"_qs, {}), u"1"_qs);
    {
        // A fresh frame gets the view from the file alone; the trigger below turns it off again,
        // for the third start to find.
        auto frame = home.startWithoutProject();
        QCOMPARE(frame->clientArea().viewMode(), QMdiArea::TabbedView);
        QVERIFY(frame->clientArea().tabsClosable());
        QVERIFY(frame->clientArea().tabsMovable());
        QVERIFY(windowItem(*frame, u"Tabs1"_qs)->isChecked());
        windowItem(*frame, u"Tabs1"_qs)->trigger();
        QVERIFY(frame->close());
    }
    auto frame = home.startWithoutProject();
    QCOMPARE(frame->clientArea().viewMode(), QMdiArea::SubWindowView);
}

void TstTabs::tabsShowCaptionsWithTheirStar() {
    EditorHome home;
    home.writeFile(u"a.htm"_qs, "a");
    auto frame = home.startWithoutProject();
    frame->showTabs(true);
    frame->NewChild(nullptr);
    frame->openPlainFile(home.path(u"a.htm"_qs));
    QCOMPARE(tabTexts(*frame), (QStringList{u"Untitled"_qs, u"a.htm"_qs}));
    TEditForm* page = frame->children().last();
    // Typing marks the page modified, which the star shows until a save.
    page->memo().replaceSelection(u"changed "_qs);
    QTRY_COMPARE(tabTexts(*frame), (QStringList{u"Untitled"_qs, u"a.htm*"_qs}));
    QVERIFY(page->Save1Click());
    QTRY_COMPARE(tabTexts(*frame), (QStringList{u"Untitled"_qs, u"a.htm"_qs}));
    // Save As names the tab anew.
    home.asker.answerFile(home.path(u"b.htm"_qs));
    QVERIFY(page->SaveAs1Click());
    QTRY_COMPARE(tabTexts(*frame), (QStringList{u"Untitled"_qs, u"b.htm"_qs}));
}

void TstTabs::closingATabAsksAsClosingAWindowDoes() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    frame->showTabs(true);
    TEditForm* page = frame->NewChild(nullptr);
    page->memo().replaceSelection(u"unsaved"_qs);
    // QVERIFY inside the lambda leaves only the lambda, not the test.
    const auto closeTab = [&] {
        QWidget* button = tabBar(*frame)->tabButton(0, QTabBar::RightSide);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // Cancel must leave both window and tab; the second round answers No, which drops the text and
    // closes them.
    home.asker.expect(u"Save Changes to 'Untitled'?"_qs, Answer::Cancel);
    closeTab();
    QCOMPARE(home.asker.questions().last().messageKind, MessageKind::Confirmation);
    QCOMPARE(frame->children().size(), 1);
    QCOMPARE(tabTexts(*frame), QStringList{u"Untitled*"_qs});

    home.asker.expect(u"Save Changes to 'Untitled'?"_qs, Answer::No);
    closeTab();
    QTRY_VERIFY(frame->children().isEmpty());
    QVERIFY(home.asker.allAnswersUsed());
}

void TstTabs::windowMenuWorksWithTabs() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    frame->showTabs(true);
    TEditForm* first = frame->NewChild(nullptr);
    frame->NewChild(nullptr);
    QVERIFY(!windowItem(*frame, u"ArrangeIcons1"_qs)->isEnabled());
    // The window list chooses the tab.
    QMenu* window = frame->findChild<QMenu*>(u"Window1"_qs);
    emit window->aboutToShow();
    // Two windows are open and their entries end the menu, so size - 2 is the first and size - 1
    // the second, which is active now.
    window->actions().at(window->actions().size() - 2)->trigger();
    QCOMPARE(frame->activeChild(), first);
    QCOMPARE(tabBar(*frame)->currentIndex(), 0);

    // Cascaded windows are windows: the tabs give way to them, and stay off.
    windowItem(*frame, u"Cascade1"_qs)->trigger();
    QCOMPARE(frame->clientArea().viewMode(), QMdiArea::SubWindowView);
    QVERIFY(!windowItem(*frame, u"Tabs1"_qs)->isChecked());
    QVERIFY(!frame->settings().tabs);
    // Tabbed view keeps its windows maximized; one left so would cover the cascade.
    for (TEditForm* child : frame->children())
        QVERIFY(!child->isMaximized());
    QVERIFY(windowItem(*frame, u"ArrangeIcons1"_qs)->isEnabled());
}

QTEST_MAIN(TstTabs)
#include "tst_tabs.moc"
