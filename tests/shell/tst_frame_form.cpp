/*
 * Drives the main window, TFrameForm, through whole sessions. An EditorHome supplies the folder
 * with settings and pages, starts the frame on it, and answers message boxes and dialogs through
 * its asker, which also records them. Many tests write KORVEL.INI, start the frame, work with its
 * child windows, close it and read the file back, since shut-down writes the settings. Answers and
 * expected messages are queued before the step that asks for them, and the QTRY checks wait for
 * changes that may need the event loop to run.
 */
#include <QDir>
#include <QFrame>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "editor/edit_form.h"
#include "platform/ini_file.h"
#include "platform/text_file.h"
#include "shell/toolbar.h"
#include "support/editor_home.h"
#include "support/file_size_limit.h"
#include "support/named_pipe.h"

using namespace korvel;
using korvel::test::EditorHome;
using korvel::test::shownFiles;

namespace {

// Gives the titles in menu bar order, so comparing lists checks the order as well. The ampersands
// that mark keyboard shortcuts are taken out of a copy of the text; the actions keep theirs.
QStringList menuTitles(TFrameForm& frame) {
    QStringList titles;
    for (QAction* action : frame.menuBar()->actions())
        titles << action->text().remove(u'&');
    return titles;
}

// True only while all three sections are visible, so a negated check passes as soon as one of them
// is hidden. A widget also counts as not visible while its window is hidden.
bool sectionsShown(TFrameForm& frame) {
    const auto* edit = frame.findChild<QFrame*>(QStringLiteral("EditSection"));
    const auto* tag = frame.findChild<QFrame*>(QStringLiteral("TagSection"));
    const auto* user = frame.findChild<QFrame*>(QStringLiteral("UserSection"));
    return edit->isVisible() && tag->isVisible() && user->isVisible();
}

} // namespace

class TstFrameForm : public QObject {
    Q_OBJECT
private slots:
    void startsWithoutSettingsFile();
    void showsTheCurrentProject();
    void reopensRetainedFilesInOrder();
    void closingWindowsKeepsTheListHonest();
    void cancelledShutdownKeepsEverything();
    void settingsWriteFailureIsReported();
    void fullDiskAtShutdownKeepsTheSettingsWhole();
    void garbledSettingsFileGivesDefaults();
    void menusFollowTheActiveWindow();
    void killChildComparesByPolicy();
    void helpMenu();
    void opensProjectFilesByEntry();
    void outerSizeSurvivesRestarts();
    void formsAppearCentredOnTheScreen_data();
    void formsAppearCentredOnTheScreen();
    void namesASettingsFileCannotHoldAreReported();
    void windows1252SettingsStayWindows1252();
    void newWindowsCascadeInsideTheClientArea();
};

void TstFrameForm::startsWithoutSettingsFile() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    QCOMPARE(home.asker.messages(), QStringList{u"No default project available."_qs});
    QCOMPARE(home.asker.questions().first().messageKind, MessageKind::Information);
    // The blank at the end is part of the title when there is no project; with one, its name
    // follows in brackets.
    QCOMPARE(frame->windowTitle(), u"Korvel "_qs);
    QVERIFY(!sectionsShown(*frame));
    QVERIFY(frame->children().isEmpty());

    QVERIFY(frame->close());
    // The home began without a settings file, so these values are defaults that the program wrote
    // out itself.
    const IniFile ini(home.settingsPath());
    QCOMPARE(ini.readString(u"VovAzadadi"_qs, u"Version"_qs, {}), u"Beta 3c"_qs);
    QCOMPARE(ini.readString(u"VovAzadadi"_qs, u"FontSize"_qs, {}), u"24"_qs);
    QCOMPARE(ini.readString(u"UserDefined"_qs, u"Hint1"_qs, {}),
             u"Preformatted, click right to customize"_qs);
}

void TstFrameForm::showsTheCurrentProject() {
    EditorHome home;
    // The HTML entry starts with Project_Root: and uses a backslash; it must come out as the pages
    // folder under the project's root, with forward slashes.
    home.writeFile(u"KORVEL.INI"_qs, "[VovAzadadi]\nCurrentProject=1\n[Project1]\nName=Site\n"
                                     "Root=" +
                                         home.path(u"site"_qs).toUtf8() +
                                         "\nHTML=Project_Root:\\pages\n");
    auto frame = home.start();
    QVERIFY(home.asker.messages().isEmpty());
    QCOMPARE(frame->windowTitle(), u"Korvel [Site]"_qs);
    QCOMPARE(frame->htmlDirectory(), home.path(u"site/pages"_qs));
    QVERIFY(frame->findChild<QAction*>(u"NewProjectFile1"_qs)->isVisible());
}

void TstFrameForm::reopensRetainedFilesInOrder() {
    EditorHome home;
    home.writeFile(u"b.htm"_qs, "<P>b");
    home.writeFile(u"a.htm"_qs, "<P>a");
    const QString missing = home.path(u"gone.htm"_qs);
    // A page that became a named pipe would hold up the start for ever.
    const QString pipe = home.path(u"pipe.htm"_qs);
    const test::NamedPipe named(pipe);
    QVERIFY(named.made());
    // Each retained file is a key with an empty value, and the order of the keys is the order of
    // opening. As b.htm stands before a.htm, a sorted list would fail the test.
    home.writeFile(u"KORVEL.INI"_qs, "[VovAzadadi]\nCurrentProject=1\n[Project1]\nName=Site\n"
                                     "[OpenProject1Files]\n" +
                                         home.path(u"b.htm"_qs).toUtf8() + "=\n" +
                                         missing.toUtf8() + "=\n" + pipe.toUtf8() + "=\n" +
                                         home.path(u"a.htm"_qs).toUtf8() + "=\n");
    // Both failures occur while the frame starts, so they are announced to the asker beforehand,
    // in the order of the keys.
    const QStringList failures{cannotOpenFile(missing, u"No such file or directory"_qs),
                               cannotOpenFile(pipe, u"Is a named pipe, not a regular file"_qs)};
    for (const QString& failure : failures)
        home.asker.expect(failure);
    auto frame = home.start();
    QCOMPARE(shownFiles(*frame), (QStringList{u"b.htm"_qs, u"a.htm"_qs}));
    QCOMPARE(home.asker.messages(), failures);
    QVERIFY(!named.released());
    QCOMPARE(home.asker.questions().first().messageKind, MessageKind::Error);
    QVERIFY(sectionsShown(*frame));
    // Reopened files count as project files, mark 1; a file opened with openPlainFile gets mark 0.
    for (TEditForm* child : frame->children())
        QCOMPARE(child->projectFileMark(), 1);

    // This opens a.htm a second time, as a plain file. The list written at shut-down still names
    // it once, for its project window, and the two files that failed to open are gone from it.
    frame->openPlainFile(home.path(u"a.htm"_qs));
    QCOMPARE(frame->children().last()->projectFileMark(), 0);
    QVERIFY(frame->close());
    QCOMPARE(IniFile(home.settingsPath()).readSection(u"OpenProject1Files"_qs),
             (QStringList{home.path(u"b.htm"_qs), home.path(u"a.htm"_qs)}));
}

void TstFrameForm::closingWindowsKeepsTheListHonest() {
    EditorHome home;
    home.writeFile(u"a.htm"_qs, "a");
    auto frame = home.startWithoutProject();
    const QString a = home.path(u"a.htm"_qs);
    // The same file gets two windows, one as a project file and one as a plain file, and childList
    // names it for the first only.
    frame->OpenProjectFile(a);
    frame->openPlainFile(a);
    QCOMPARE(frame->childList(), QStringList{a});
    // Closing the project window empties the list although the plain window still shows the file.
    // The sections stay, because they go away only with the last window.
    frame->children().first()->close();
    QCOMPARE(frame->childList(), QStringList{});
    QVERIFY(sectionsShown(*frame));
    frame->children().first()->close();
    QTRY_VERIFY(!sectionsShown(*frame));
}

void TstFrameForm::cancelledShutdownKeepsEverything() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm* child = frame->NewChild(nullptr);
    // The inserted text makes the window count as changed; that is what brings up the question
    // when the frame closes.
    child->memo().replaceSelection(u"unsaved"_qs);
    home.asker.answer(Answer::Cancel);
    QVERIFY(!frame->close());
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->children().size(), 1);
    QCOMPARE(home.asker.messages().last(), u"Save Changes to 'Untitled'?"_qs);
    // The default "unwritten" comes back only if the key is missing, so it shows that the
    // cancelled shut-down did not write the version.
    const IniFile ini(home.settingsPath());
    QCOMPARE(ini.readString(u"VovAzadadi"_qs, u"Version"_qs, u"unwritten"_qs), u"unwritten"_qs);

    home.asker.answer(Answer::No);
    QVERIFY(frame->close());
    // The ini object dates from before this close, so the check relies on it seeing what has been
    // written to the file since.
    QCOMPARE(ini.readString(u"VovAzadadi"_qs, u"Version"_qs, u"unwritten"_qs), u"Beta 3c"_qs);
}

void TstFrameForm::settingsWriteFailureIsReported() {
    EditorHome home;
    // A folder at the path of the settings file makes writing fail for every user, where a
    // read-only file would not stop root.
    QVERIFY(QDir().mkdir(home.settingsPath()));
    const QString unwritable = u"Unable to write to "_qs + home.settingsPath();
    home.asker.expect(u"No default project available."_qs);
    home.asker.expect(unwritable); // the browsers found at start
    auto frame = home.start();
    home.asker.expect(unwritable); // the settings at shut-down
    QVERIFY(frame->close());
    QCOMPARE(home.asker.messages().last(), u"Unable to write to "_qs + home.settingsPath());
    QCOMPARE(home.asker.questions().last().messageKind, MessageKind::Error);
}

// Written back key by key, the retained-file list ended where the disk filled up.
void TstFrameForm::fullDiskAtShutdownKeepsTheSettingsWhole() {
    EditorHome home;
    // With RetainOpenFiles=0 the start does not try to open the 200 listed names, which the test
    // never creates.
    QByteArray settings = "[VovAzadadi]\nRetainOpenFiles=0\n[OpenProject0Files]\n";
    QStringList retained;
    for (int i = 0; i < 200; ++i) {
        settings += "/o/" + QByteArray::number(i) + ".htm=\n";
        retained << home.path(u"site/pages/a-longer-name-%1.htm"_qs.arg(i));
    }
    home.writeFile(u"KORVEL.INI"_qs, settings);
    auto frame = home.startWithoutProject();
    // The option is switched on only now, and longer names replace the list, so shut-down has more
    // to write than the file holds.
    frame->settings().options.retainOpenFiles = true;
    frame->settings().retainedFiles = retained;
    // Read after the start, which may write to the file as well, so that the comparison concerns
    // the shut-down alone.
    const QByteArray before = home.readFile(u"KORVEL.INI"_qs);
    home.asker.expect(u"Unable to write to "_qs + home.settingsPath());
    {
        // The limit allows the present size plus half the length of the new names. An old entry
        // such as "/o/199.htm=" takes at most 12 bytes with its line end, and a new name more than
        // 30, so the new list cannot fit. The block ends the limit before the file is checked.
        const test::FileSizeLimit limit(before.size() + retained.join(u'\n').size() / 2);
        QVERIFY(frame->close());
    }
    QCOMPARE(home.readFile(u"KORVEL.INI"_qs), before);
    QVERIFY(home.asker.allAnswersUsed());
}

void TstFrameForm::garbledSettingsFileGivesDefaults() {
    EditorHome home;
    // The first header lacks its closing bracket but still opens the section: FontSize is 11 from
    // there, not 99 from the second one. The unreadable Width gives way to the default of 400.
    QByteArray garbled("[VovAzadadi\nWidth=\x01\x02\xFF\xFE\nFontSize=11\n"
                       "[VovAzadadi]\nFontSize=99\n; kept comment\n");
    garbled += "Long=" + QByteArray(1 << 20, 'x') + "\n";
    // The length is given because the text begins with a zero byte, at which a C string would end:
    // 1 + 6 + 1 + 4 + 1 makes 13.
    garbled.append("\0binary\0line\n", 13);
    home.writeFile(u"KORVEL.INI"_qs, garbled);
    auto frame = home.startWithoutProject();
    QCOMPARE(frame->settings().options.fontSize, 11);
    QCOMPARE(frame->settings().placement.width, 400);
    QVERIFY(frame->close());
    const QByteArray after = home.readFile(u"KORVEL.INI"_qs);
    // Lines that are no settings must survive the rewriting, down to their zero bytes.
    QVERIFY(after.contains("; kept comment\n"));
    QVERIFY(after.contains(QByteArray("\0binary\0line\n", 13)));
    QVERIFY(after.contains("Version=Beta 3c"));
    const IniFile ini(home.settingsPath());
    QCOMPARE(ini.readString(u"UserDefined"_qs, u"OpenTag2"_qs, {}), u"<DL><DT>"_qs);
}

void TstFrameForm::menusFollowTheActiveWindow() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    const QStringList own{u"File"_qs, u"Assistants"_qs, u"Options"_qs, u"Window"_qs, u"Help"_qs};
    QCOMPARE(menuTitles(*frame), own);
    TEditForm* child = frame->NewChild(nullptr);
    // The menus of the active child take their places among those of the frame: Edit, Search and
    // Tags come between File and Assistants, and leave again when the child closes.
    QTRY_COMPARE(menuTitles(*frame),
                 (QStringList{u"File"_qs, u"Edit"_qs, u"Search"_qs, u"Tags"_qs, u"Assistants"_qs,
                              u"Options"_qs, u"Window"_qs, u"Help"_qs}));
    QVERIFY(child->close());
    QTRY_COMPARE(menuTitles(*frame), own);
}

void TstFrameForm::killChildComparesByPolicy() {
    EditorHome home;
    home.writeFile(u"index.htm"_qs, "x");
    // Ignoring case, INDEX.HTM names the open index.htm, and its window closes.
    auto frame = home.startWithoutProject(CaseRule::Ignore);
    frame->openPlainFile(home.path(u"index.htm"_qs));
    frame->KillChild(home.path(u"INDEX.HTM"_qs));
    QTRY_VERIFY(frame->children().isEmpty());

    // When case is kept, no file answers to INDEX.HTM, so the window must stay.
    auto exact = home.startWithoutProject(CaseRule::Keep);
    exact->openPlainFile(home.path(u"index.htm"_qs));
    exact->KillChild(home.path(u"INDEX.HTM"_qs));
    QCOMPARE(exact->children().size(), 1);

    // The same file under another name is the same file.
    QVERIFY(QFile::link(home.path(u"index.htm"_qs), home.path(u"link.htm"_qs)));
    exact->KillChild(home.path(u"link.htm"_qs));
    QTRY_VERIFY(exact->children().isEmpty());
}

void TstFrameForm::helpMenu() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    QAction* dutch = frame->findChild<QAction*>(u"Nederlands1"_qs);
    // The answer is queued first because the message comes up within the trigger call.
    home.asker.answer(Answer::Ok);
    dutch->trigger();
    QVERIFY(home.asker.messages().last().startsWith(u"De laatste helpfiles"_qs));
    home.asker.answer(Answer::Ok);
    frame->findChild<QAction*>(u"American1"_qs)->trigger();
    QVERIFY(home.asker.messages().last().startsWith(u"The most recent version"_qs));
    home.asker.fillForm([](QDialog&) { return false; });
    frame->findChild<QAction*>(u"About1"_qs)->trigger();
    // A dialog is recorded as a question of kind Form, with the form's name in place of a message
    // text.
    QCOMPARE(home.asker.questions().last().kind, test::Question::Kind::Form);
    QCOMPARE(home.asker.questions().last().text, u"AboutForm"_qs);
}

void TstFrameForm::opensProjectFilesByEntry() {
    EditorHome home;
    home.writeFile(u"KORVEL.INI"_qs, "[VovAzadadi]\nCurrentProject=1\n[Project1]\nRoot=" +
                                         home.path(u"site"_qs).toUtf8() + "\n");
    QDir().mkpath(home.path(u"site/pages"_qs));
    home.writeFile(u"site/pages/news.htm"_qs, "news");
    auto frame = home.start();
    // The entry is relative to the project's root and has a backslash; the window gets the full
    // path with forward slashes and counts as a project file.
    frame->OpenChildWith(u"pages\\news.htm"_qs);
    TEditForm* form = frame->children().last();
    QCOMPARE(form->fileName(), home.path(u"site/pages/news.htm"_qs));
    QCOMPARE(form->projectFileMark(), 1);
    QCOMPARE(frame->childList(), QStringList{form->fileName()});
    QCOMPARE(frame->GetIniPathName(), home.path(u"P1.INI"_qs));
}

void TstFrameForm::outerSizeSurvivesRestarts() {
    EditorHome home;
    home.writeFile(u"KORVEL.INI"_qs,
                   "[VovAzadadi]\nOFFSETY=40\nOFFSETX=30\nHeight=500\nWidth=900\n");
    // The second round starts from what the first one saved. If the client area were stored in
    // place of the outer rectangle, the window would change with every restart.
    for (int start = 1; start <= 2; ++start) {
        auto frame = home.startWithoutProject();
        // Without a frame around the window the outer and inner rectangles are equal, and the test
        // could not tell them apart.
        QVERIFY2(frame->frameGeometry() != frame->geometry(), "the window has no frame here");
        // QRect takes x before y, so OFFSETX=30 comes first and OFFSETY=40 second.
        QTRY_COMPARE(frame->frameGeometry(), QRect(30, 40, 900, 500));
        QVERIFY(frame->close());
        const IniFile ini(home.settingsPath());
        const QString program = u"VovAzadadi"_qs;
        QCOMPARE(ini.readInteger(program, u"OFFSETY"_qs, 0), 40);
        QCOMPARE(ini.readInteger(program, u"OFFSETX"_qs, 0), 30);
        QCOMPARE(ini.readInteger(program, u"Height"_qs, 0), 500);
        QCOMPARE(ini.readInteger(program, u"Width"_qs, 0), 900);
    }
}

void TstFrameForm::formsAppearCentredOnTheScreen_data() {
    QTest::addColumn<QString>("form");
    QTest::newRow("about box") << u"AboutForm"_qs;
    QTest::newRow("User Defined Tags") << u"UserDefForm"_qs;
    QTest::newRow("Test Preferences") << u"BrowserForm"_qs;
}

// The main window sits in the top left corner, so a form centred on it would
// stand off the screen's centre and touch the top edge.
void TstFrameForm::formsAppearCentredOnTheScreen() {
    QFETCH(QString, form);
    EditorHome home;
    auto frame = home.startWithoutProject();
    QRect shown;
    QScreen* screen = nullptr;
    // The function fills in the local variables while the dialog is up. It shows the dialog first,
    // because only then do its frame and its final place exist to be measured.
    home.asker.fillForm([&](QDialog& dialog) {
        dialog.show();
        shown = dialog.frameGeometry();
        screen = dialog.screen();
        return false;
    });
    if (form == u"AboutForm")
        frame->findChild<QAction*>(u"About1"_qs)->trigger();
    else if (form == u"BrowserForm")
        frame->findChild<QAction*>(u"Browsers1"_qs)->trigger();
    else
        QTest::mousePress(frame->toolbar().button(u"UserButton1"_qs), Qt::RightButton);
    QCOMPARE(home.asker.questions().last().text, form);
    // Stays null if the function above was not called, which means that no dialog came up.
    QVERIFY(screen);
    // QRect::center gives whole pixels, so halves get lost; a horizontal and vertical distance of
    // two pixels together is allowed for that.
    const QPoint off = shown.center() - screen->availableGeometry().center();
    QVERIFY2(off.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2 off the centre").arg(off.x()).arg(off.y())));
}

void TstFrameForm::namesASettingsFileCannotHoldAreReported() {
    EditorHome home;
    home.writeFile(u"a=b.htm"_qs, "a");
    home.writeFile(u"c.htm"_qs, "c");
    auto frame = home.startWithoutProject();
    const QString listPath = frame->GetIniPathName();
    home.asker.answer(Answer::Ok);
    // At the start of a line this name would read as a section header, so it cannot serve as a
    // key. It is refused with a message, and no list file is created.
    frame->ProjectIni(u"[x].htm"_qs);
    QVERIFY(home.asker.messages().last().startsWith(u"Unable to write to "_qs + listPath +
                                                    u"\n\nThe key \"[x].htm\""_qs));
    QCOMPARE(home.asker.questions().last().messageKind, MessageKind::Error);
    QVERIFY(!QFile::exists(listPath));

    // An equals sign ends a key, so the path with a=b.htm cannot be written. The other open file
    // must still be saved, and the message names the one left out.
    frame->OpenProjectFile(home.path(u"a=b.htm"_qs));
    frame->OpenProjectFile(home.path(u"c.htm"_qs));
    home.asker.answer(Answer::Ok);
    QVERIFY(frame->close());
    QVERIFY(home.asker.messages().last().startsWith(u"Unable to write to "_qs +
                                                    home.settingsPath() + u"\n\nThe key \""_qs +
                                                    home.path(u"a=b.htm"_qs)));
    QCOMPARE(IniFile(home.settingsPath()).readSection(u"OpenProject0Files"_qs),
             QStringList{home.path(u"c.htm"_qs)});
}

void TstFrameForm::windows1252SettingsStayWindows1252() {
    EditorHome home;
    // Byte 81 has no character in Windows-1252, so these lines can return unchanged only if their
    // bytes are kept as they were.
    const QByteArray unowned = "; r\xE9glages \x81\xFF\r\n[Mine]\r\nNote=\x93quoted\x94\r\n";
    // In Windows-1252 byte E9 is é and byte 80 is the euro sign; in Latin-1, byte 80 would be a
    // control character.
    home.writeFile(u"KORVEL.INI"_qs, "[UserDefined]\r\nHint1=Caf\xE9 \x80\r\n" + unowned);
    auto frame = home.startWithoutProject();
    QCOMPARE(frame->settings().userTags[0].hint, u"Caf\u00e9 \u20ac"_qs);
    QVERIFY(frame->close());
    const QByteArray after = home.readFile(u"KORVEL.INI"_qs);
    // As UTF-8 the é would take two bytes, so this also shows that the file was not converted when
    // it was saved.
    QVERIFY(after.startsWith("[UserDefined]\r\nHint1=Caf\xE9 \x80\r\n"));
    QVERIFY(after.contains(unowned));
}

void TstFrameForm::newWindowsCascadeInsideTheClientArea() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    // A fixed size keeps the number of steps before the cascade starts again within the twelve
    // windows opened below.
    frame->resize(1000, 700);
    QTRY_COMPARE(frame->size(), QSize(1000, 700));
    // The rectangle of the viewport starts at 0,0, and the positions of the child windows are
    // measured from the same corner.
    const QRect area = frame->clientArea().viewport()->rect();
    QList<QPoint> places;
    for (int k = 0; k < 12; ++k) {
        const TEditForm* child = frame->NewChild(nullptr);
        QVERIFY2(area.contains(child->geometry()), qPrintable(QStringLiteral("window %1").arg(k)));
        places << child->pos();
    }
    // Each window a step down and to the right of the one before it, until the next one would
    // not fit: it starts again at the top left.
    QCOMPARE(places.first(), QPoint(0, 0));
    // The first window is at 0,0, so the position of the second is the step itself.
    const QPoint step = places.at(1);
    QVERIFY(step.x() > 0 && step.y() > 0);
    // The search begins at index 1 to pass over the first window. It gives -1 if no window returns
    // to the corner and 1 if the second never moved; the check below refuses both.
    const qsizetype wrap = places.indexOf(QPoint(0, 0), 1);
    QVERIFY2(wrap > 1, "the cascade never started again");
    for (qsizetype k = 1; k < places.size(); ++k)
        if (k != wrap)
            QCOMPARE(places.at(k) - places.at(k - 1), step);
}

QTEST_MAIN(TstFrameForm)
#include "tst_frame_form.moc"
