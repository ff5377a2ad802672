/*
 * Checks how pages reach the browser: detection at start, the Test command, help and about links,
 * and the Test Preferences form. The browser is played by home.conversations, which answers only
 * the topics registered with it and logs each open, request, close or refusal. Tests trigger an
 * action on the frame or a child window and compare that log with the exact sequence expected, so
 * an extra or missing conversation fails as well. Dialog answers are queued beforehand through
 * home.asker.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "editor/edit_form.h"
#include "editor/memo/memo_editor.h"
#include "platform/ini_file.h"
#include "shell/toolbar.h"
#include "support/editor_home.h"

using namespace korvel;
using korvel::test::EditorHome;

namespace {

/// An editor directory whose settings switch Netscape on, with Netscape
/// answering its conversations.
struct NetscapeHome : EditorHome {
    // The settings must be on disk before a frame is started. With a switch already on, no
    // detection runs, so the paths given here stay in force.
    NetscapeHome() {
        writeFile(u"KORVEL.INI"_qs, "[Browsers]\nRunNetscape=1\nNetscape=/opt/netscape\n");
        conversations.answer(u"Netscape"_qs, u"WWW_OpenURL"_qs);
        conversations.answer(u"Netscape"_qs, u"WWW_Activate"_qs);
    }

    /// What Netscape is sent for address.
    static QStringList shown(const QString& address) {
        // Showing a page takes two conversations in this order: the first hands over the address,
        // the second brings the browser forward. Each is closed before the next begins. The
        // address goes in unescaped, so a space in a file name stays a space.
        return {u"open Netscape|WWW_OpenURL"_qs,
                u"request Netscape|WWW_OpenURL "_qs + address + u",,0xFFFFFFFF,0x0,,,"_qs,
                u"close Netscape|WWW_OpenURL"_qs,
                u"open Netscape|WWW_Activate"_qs,
                u"request Netscape|WWW_Activate 0xFFFFFFFF,0x0"_qs,
                u"close Netscape|WWW_Activate"_qs};
    }
};

// Looks up an action by object name and yields null when the window has none of that name.
QAction* item(QObject& window, const char* name) {
    return window.findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

class TstPageTesting : public QObject {
    Q_OBJECT
private slots:
    void detectionRunsAtStartWhileNoSwitchIsOn();
    void testSavesThenShowsThePage_data();
    void testSavesThenShowsThePage();
    void cancelledSaveAsIsTestedAllTheSame();
    void helpIndexShowsTheManual();
    void aboutBoxLinksShowTheirPages();
    void getURLIsOfferedWhileNetscapeAnswers();
    void browsersOpensTestPreferencesFromBothWindows();
};

// The user switched every browser off: the next start looks again, records
// what it found and leaves the Explorer keys alone; once a switch is on it
// no longer looks.
void TstPageTesting::detectionRunsAtStartWhileNoSwitchIsOn() {
    EditorHome home;
    QDir().mkpath(home.path(u"windows"_qs));
    QDir().mkpath(home.path(u"ns"_qs));
    // The browser's directory is taken from the path of its ini file: ns\netscape.ini leads to
    // netscape.exe in ns, which therefore has to exist.
    home.writeFile(u"windows/WIN.INI"_qs,
                   "[Netscape]\nini=" + home.path(u"ns"_qs).toUtf8() + "\\netscape.ini\n");
    home.writeFile(u"ns/netscape.exe"_qs, "");
    // Points detection at the directory made here, so the result does not depend on what the
    // machine has installed.
    home.browsers.windowsDirectory = home.path(u"windows"_qs);
    home.writeFile(u"KORVEL.INI"_qs, "[Browsers]\nRunNetscape=0\nRunExplorer=0\nRunMosaic=0\n"
                                     "Explorer=/opt/iexplore\n");
    // Reads the file anew at each call. "-" marks a key that is absent, which differs from the
    // "None" recorded for a browser that was looked for and not found.
    const auto browsers = [&] {
        QStringList values;
        for (const char* key :
             {"RunNetscape", "RunExplorer", "RunMosaic", "Netscape", "Explorer", "Mosaic"})
            values << IniFile(home.settingsPath())
                          .readString(u"Browsers"_qs, QString::fromLatin1(key), u"-"_qs);
        return values;
    };
    const QStringList found = {
        u"1"_qs,   u"0"_qs, u"0"_qs, home.path(u"ns/netscape.exe"_qs), u"/opt/iexplore"_qs,
        u"None"_qs};
    // The returned frame is dropped at once, without close(): what detection found is already in
    // the file by the time the start is over.
    home.startWithoutProject();
    QCOMPARE(browsers(), found);
    // A second copy is now the one WIN.INI names. Had the next start looked again, the Netscape
    // key would hold the ns2 path; since RunNetscape is 1, the old path stays.
    QDir().mkpath(home.path(u"ns2"_qs));
    home.writeFile(u"ns2/netscape.exe"_qs, "");
    home.writeFile(u"windows/WIN.INI"_qs,
                   "[Netscape]\nini=" + home.path(u"ns2"_qs).toUtf8() + "\\netscape.ini\n");
    home.startWithoutProject();
    QCOMPARE(browsers(), found);
}

// "menu" and "keys" select a route in the test; other values are taken as the name of a toolbar
// button.
void TstPageTesting::testSavesThenShowsThePage_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("File > Test") << "menu";
    QTest::newRow("Ctrl+T") << "keys";
    QTest::newRow("toolbar") << "TestButton";
}

void TstPageTesting::testSavesThenShowsThePage() {
    QFETCH(QString, how);
    NetscapeHome home;
    home.writeFile(u"a b.htm"_qs, "old");
    auto frame = home.startWithoutProject();
    frame->openPlainFile(home.path(u"a b.htm"_qs));
    TEditForm& form = *frame->children().last();
    // The toolbar button belongs to the main window and acts for a child, so the child has to be
    // active before the command is given.
    QTRY_COMPARE(frame->activeChild(), &form);
    // The caret is still at the start of the text, so "old" becomes "new old". Nothing is saved
    // yet; the file changes only if Test saves first.
    form.memo().replaceSelection(u"new "_qs);
    if (how == u"menu") {
        form.item(u"Test1"_qs)->trigger();
    } else if (how == u"keys") {
        // Qt delivers a shortcut only in an active window, and the memo needs the focus for the
        // key event to start there.
        QApplication::setActiveWindow(frame.get());
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        form.memoControl().setFocus();
        QTest::keySequence(&form.memoControl(), QKeySequence(Qt::CTRL | Qt::Key_T));
    } else {
        QToolButton* button = frame->toolbar().button(how);
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(home.readFile(u"a b.htm"_qs), QByteArray("new old"));
    QCOMPARE(home.conversations.log(),
             NetscapeHome::shown(u"file://"_qs + home.path(u"a b.htm"_qs)));
}

void TstPageTesting::cancelledSaveAsIsTestedAllTheSame() {
    NetscapeHome home;
    auto frame = home.startWithoutProject();
    TEditForm* form = frame->NewChild(nullptr);
    home.asker.answerFile(std::nullopt);
    form->item(u"Test1"_qs)->trigger();
    QCOMPARE(home.conversations.log(), NetscapeHome::shown(u"file:///"_qs));
}

void TstPageTesting::helpIndexShowsTheManual() {
    NetscapeHome home;
    auto frame = home.startWithoutProject();
    item(*frame, "Index1")->trigger();
    QCOMPARE(home.conversations.log(),
             NetscapeHome::shown(u"file://"_qs + home.path(u"manual.htm"_qs)));
}

void TstPageTesting::aboutBoxLinksShowTheirPages() {
    NetscapeHome home;
    auto frame = home.startWithoutProject();
    QStringList tips;
    // Both flags start with the value that fails the test, so a callback that never runs cannot
    // pass unnoticed.
    bool closedByLink = true;
    bool closedElsewhere = false;
    home.asker.fillForm([&](QDialog& about) {
        for (const char* name : {"TitleLabel", "AuthorLabel", "TesterLabel"}) {
            auto* line = about.findChild<QLabel*>(QString::fromLatin1(name));
            tips << line->toolTip();
            QTest::mouseClick(line, Qt::LeftButton);
        }
        // A click on a link must leave the dialog open, while a click on the panel accepts it. The
        // result is read after each step because the later click would hide an earlier closing.
        closedByLink = about.result() == QDialog::Accepted;
        QTest::mouseClick(about.findChild<QWidget*>(u"Panel1"_qs), Qt::LeftButton);
        closedElsewhere = about.result() == QDialog::Accepted;
        return false;
    });
    item(*frame, "About1")->trigger();
    QCOMPARE(tips, (QStringList{u"Click and visit Korvel"_qs, u"Click and visit the Korvel team"_qs,
                                u"Click and visit the beta testers"_qs}));
    QVERIFY(!closedByLink);
    QVERIFY(closedElsewhere);
    // Three page views are expected one after the other, in the order the labels were clicked.
    QCOMPARE(home.conversations.log(),
             NetscapeHome::shown(u"http://korvel.example/"_qs) +
                 NetscapeHome::shown(u"http://korvel.example/team/"_qs) +
                 NetscapeHome::shown(u"http://korvel.example/testers/"_qs));
}

void TstPageTesting::getURLIsOfferedWhileNetscapeAnswers() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm* form = frame->NewChild(nullptr);
    QMenu* popup = &form->popupMenu();
    QAction* getURL = item(*popup, "GetURL1");
    // popup() returns at once, unlike exec(), so the action can be examined while the menu is
    // open. The item's state is worked out afresh each time the menu opens.
    popup->popup(QPoint());
    QVERIFY(!getURL->isEnabled());
    popup->close();
    home.conversations.answer(u"Netscape"_qs, u"WWW_GetWindowInfo"_qs);
    popup->popup(QPoint());
    QVERIFY(getURL->isEnabled());
    popup->close();
    // Asking whether the browser is there means opening the topic and closing it again without a
    // request. The first popup is refused and the second gets through.
    const QStringList log = {u"refused Netscape|WWW_GetWindowInfo"_qs,
                             u"open Netscape|WWW_GetWindowInfo"_qs,
                             u"close Netscape|WWW_GetWindowInfo"_qs};
    QCOMPARE(home.conversations.log(), log);
}

void TstPageTesting::browsersOpensTestPreferencesFromBothWindows() {
    NetscapeHome home;
    auto frame = home.startWithoutProject();
    // Returning true accepts the form, so the changed check box reaches the settings.
    home.asker.fillForm([](QDialog& form) {
        form.findChild<QCheckBox*>(u"NetscapeCheck"_qs)->setChecked(false);
        return true;
    });
    item(*frame, "Browsers1")->trigger();
    QVERIFY(!frame->settings().browsers.runNetscape);

    TEditForm* form = frame->NewChild(nullptr);
    home.asker.fillForm([](QDialog& form) {
        form.findChild<QCheckBox*>(u"NetscapeCheck"_qs)->setChecked(true);
        return true;
    });
    // The child window's own action changes the same settings as the main window's.
    form->item(u"Browsers1"_qs)->trigger();
    QVERIFY(frame->settings().browsers.runNetscape);
    QCOMPARE(home.asker.questions().last().text, u"BrowserForm"_qs);
    // The switch is in the file straight after the form is accepted; no shut-down was needed.
    QCOMPARE(IniFile(home.settingsPath()).readString(u"Browsers"_qs, u"RunNetscape"_qs, {}),
             u"1"_qs);
}

QTEST_MAIN(TstPageTesting)
#include "tst_page_testing.moc"
