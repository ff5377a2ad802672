/*
 * Checks the menu of recent files: where it stands, what gets into it, how a choice opens a file
 * and how the list is kept between sessions. The tests open and save files through the frame, then
 * compare recentFiles() with the captions of the menu. The menu's items are made when it is about
 * to show, so the helpers emit that signal before they look for an item or trigger it.
 */
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QTest>

#include "editor/edit_form.h"
#include "platform/ini_file.h"
#include "platform/text_file.h"
#include "support/editor_home.h"

using namespace korvel;
using korvel::test::EditorHome;
using korvel::test::ProjectHome;

namespace {

/// Object names of the items of menu, "-" for a separator.
QStringList itemNames(const QMenu& menu) {
    QStringList names;
    for (const QAction* action : menu.actions())
        names << (action->isSeparator() ? u"-"_qs : action->objectName());
    return names;
}

QMenu& recentMenu(TFrameForm& frame) {
    return *frame.recentFilesMenu();
}

/// The menu as it opens: its items are made then.
QMenu& openedRecentMenu(TFrameForm& frame) {
    // Emitting the signal by hand makes the items without putting the menu on the screen.
    emit recentMenu(frame).aboutToShow();
    return recentMenu(frame);
}

QStringList recentCaptions(TFrameForm& frame) {
    QStringList captions;
    for (const QAction* action : openedRecentMenu(frame).actions())
        if (!action->isSeparator())
            captions << action->text();
    return captions;
}

// Numbers count from 1, the latest file first. The items are made anew here, so number refers to
// the order at this moment, not to that of an earlier choice.
void choose(TFrameForm& frame, int number) {
    openedRecentMenu(frame).findChild<QAction*>(u"RecentFile%1"_qs.arg(number))->trigger();
}

} // namespace

class TstRecentMenu : public QObject {
    Q_OBJECT
private slots:
    void standsBeforeExitInEveryFileMenu();
    void filesOpenedOrSavedComeFirst();
    void choosingAFileOpensItAsItsKind();
    void aFileGoneIsReportedAndDropped();
    void listSurvivesRestartsUntilCleared();
};

void TstRecentMenu::standsBeforeExitInEveryFileMenu() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    const QMenu* own = frame->findChild<QMenu*>(u"File1"_qs);
    QCOMPARE(itemNames(*own).mid(itemNames(*own).indexOf(u"Upload1"_qs)),
             (QStringList{u"Upload1"_qs, u"-"_qs, u"RecentFiles1Item"_qs, u"-"_qs, u"Exit1"_qs}));
    // A child window has a File menu of its own, and the entry must stand before Exit there too.
    TEditForm* child = frame->NewChild(nullptr);
    const QStringList names = itemNames(*child->menus().first());
    QCOMPARE(names.mid(names.indexOf(u"Upload1"_qs)),
             (QStringList{u"Upload1"_qs, u"Print1"_qs, u"PrintSetup1"_qs, u"-"_qs,
                          u"RecentFiles1Item"_qs, u"-"_qs, u"Exit1"_qs}));
    // Nothing to offer yet.
    QVERIFY(!recentMenu(*frame).menuAction()->isEnabled());
    // With an empty list the menu still holds its clearing item, but its entry in the File menu is
    // disabled.
    QCOMPARE(recentCaptions(*frame), QStringList{u"&Clear Recent Files"_qs});
}

void TstRecentMenu::filesOpenedOrSavedComeFirst() {
    EditorHome home;
    home.writeFile(u"a.htm"_qs, "a");
    // The ampersand is there for the caption, where it must be doubled to b&&c.htm; a single one
    // would mark a shortcut letter.
    home.writeFile(u"b&c.htm"_qs, "b");
    home.writeFile(u"retained.htm"_qs, "r");
    // Section number 0 holds the files to reopen when no project is current.
    home.writeFile(u"KORVEL.INI"_qs,
                   "[OpenProject0Files]\n" + home.path(u"retained.htm"_qs).toUtf8() + "=\n");
    auto frame = home.startWithoutProject();
    // Files reopened from the last session were not opened by the user.
    QCOMPARE(frame->children().size(), 1);
    QVERIFY(frame->recentFiles().isEmpty());

    frame->openPlainFile(home.path(u"a.htm"_qs));
    frame->OpenProjectFile(home.path(u"b&c.htm"_qs));
    TEditForm* fresh = frame->NewChild(nullptr);
    fresh->memo().replaceSelection(u"new"_qs);
    home.asker.answerFile(home.path(u"new.htm"_qs));
    QVERIFY(fresh->Save1Click());
    // The windows are retained, a, b&c and new, so index 1 is a.htm. Saving it moves it to the
    // front: new, b&c, a becomes a, new, b&c.
    frame->children().at(1)->Save1Click();
    // A file that cannot be opened is no file opened.
    home.asker.answer(Answer::Ok);
    frame->openPlainFile(home.path(u"missing.htm"_qs));

    QCOMPARE(frame->recentFiles(), (QStringList{home.path(u"a.htm"_qs), home.path(u"new.htm"_qs),
                                                home.path(u"b&c.htm"_qs)}));
    QCOMPARE(recentCaptions(*frame),
             (QStringList{u"&1 "_qs + home.path(u"a.htm"_qs), u"&2 "_qs + home.path(u"new.htm"_qs),
                          u"&3 "_qs + home.path(u"b&&c.htm"_qs), u"&Clear Recent Files"_qs}));
    QVERIFY(recentMenu(*frame).menuAction()->isEnabled());
    QVERIFY(home.asker.allAnswersUsed());
}

void TstRecentMenu::choosingAFileOpensItAsItsKind() {
    ProjectHome home;
    home.addFile(u"pages\\news.htm"_qs, "news");
    home.writeFile(u"outside.htm"_qs, "outside");
    auto frame = home.start();
    // Opened in this order, outside.htm is number 1 and news.htm number 2 when the choices below
    // are made.
    frame->openPlainFile(home.sitePath(u"pages/news.htm"_qs));
    frame->openPlainFile(home.path(u"outside.htm"_qs));
    for (TEditForm* child : frame->children())
        QVERIFY(child->close());
    QTRY_VERIFY(frame->children().isEmpty());

    // A file below the project root opens as Open Project File opens it.
    choose(*frame, 2);
    TEditForm* news = frame->children().last();
    QCOMPARE(news->fileName(), home.sitePath(u"pages/news.htm"_qs));
    QCOMPARE(news->projectFileMark(), 1);
    QCOMPARE(frame->childList(), QStringList{news->fileName()});
    QCOMPARE(frame->recentFiles().first(), news->fileName());

    // Choosing news.htm moved it to the front, so number 2 is now outside.htm. It opens with mark
    // 0 and stays out of childList().
    choose(*frame, 2);
    TEditForm* outside = frame->children().last();
    QCOMPARE(outside->fileName(), home.path(u"outside.htm"_qs));
    QCOMPARE(outside->projectFileMark(), 0);
    QCOMPARE(frame->childList(), QStringList{news->fileName()});

    // A file on screen already comes to the front, under any of its names.
    QVERIFY(QFile::link(home.sitePath(u"pages"_qs), home.path(u"linked"_qs)));
    // The path leads through a link to the news.htm already open. No third window may appear, and
    // the list takes the new path in place of the old one, so it keeps two entries.
    frame->openRecentFile(home.path(u"linked/news.htm"_qs));
    QCOMPARE(frame->children().size(), 2);
    QCOMPARE(frame->activeChild(), news);
    QCOMPARE(frame->recentFiles().first(), home.path(u"linked/news.htm"_qs));
    QCOMPARE(frame->recentFiles().size(), 2);
    QVERIFY(home.asker.questions().isEmpty());
}

void TstRecentMenu::aFileGoneIsReportedAndDropped() {
    EditorHome home;
    home.writeFile(u"kept.htm"_qs, "k");
    home.writeFile(u"gone.htm"_qs, "g");
    auto frame = home.startWithoutProject();
    frame->openPlainFile(home.path(u"kept.htm"_qs));
    frame->openPlainFile(home.path(u"gone.htm"_qs));
    // With its window closed, the file has to be opened from the disk again when it is chosen.
    frame->children().last()->close();
    QVERIFY(QFile::remove(home.path(u"gone.htm"_qs)));
    home.asker.expect(cannotOpenFile(home.path(u"gone.htm"_qs)));
    choose(*frame, 1);
    QCOMPARE(home.asker.questions().last().messageKind, MessageKind::Error);
    QTRY_COMPARE(frame->children().size(), 1);
    QCOMPARE(frame->recentFiles(), QStringList{home.path(u"kept.htm"_qs)});
    // One file and the clearing item are left.
    QCOMPARE(recentCaptions(*frame).size(), 2);
}

void TstRecentMenu::listSurvivesRestartsUntilCleared() {
    EditorHome home;
    QStringList opened;
    // Eleven files are one more than the list keeps. Prepending puts 11.htm first, so index 9 is
    // 2.htm and 1.htm drops out.
    for (int k = 1; k <= 11; ++k) {
        home.writeFile(u"%1.htm"_qs.arg(k), "x");
        opened.prepend(home.path(u"%1.htm"_qs.arg(k)));
    }
    {
        auto frame = home.startWithoutProject();
        for (int k = 1; k <= 11; ++k)
            frame->openPlainFile(home.path(u"%1.htm"_qs.arg(k)));
        // The settings are read once the frame has closed and before the next one starts.
        QVERIFY(frame->close());
    }
    const IniFile ini(home.settingsPath());
    QCOMPARE(ini.readString(u"Korvel"_qs, u"Recent1"_qs, {}), opened.first());
    QCOMPARE(ini.readString(u"Korvel"_qs, u"Recent10"_qs, {}), opened.at(9));
    {
        auto frame = home.startWithoutProject();
        QCOMPARE(frame->recentFiles(), opened.mid(0, 10));
        // The tenth item takes 0 as its shortcut, since a mark before the 1 would repeat that of
        // the first item.
        QCOMPARE(recentCaptions(*frame).at(9), u"1&0 "_qs + opened.at(9));
        openedRecentMenu(*frame).findChild<QAction*>(u"ClearRecentFiles1"_qs)->trigger();
        QVERIFY(!recentMenu(*frame).menuAction()->isEnabled());
        QVERIFY(frame->close());
    }
    // ini was made before the list was cleared, so this read has to see the file as it is now. The
    // key is still there with an empty value; otherwise "absent" would come back.
    QCOMPARE(ini.readString(u"Korvel"_qs, u"Recent1"_qs, u"absent"_qs), QString());
    auto frame = home.startWithoutProject();
    QVERIFY(frame->recentFiles().isEmpty());
}

QTEST_MAIN(TstRecentMenu)
#include "tst_recent_menu.moc"
