/*
 * Runs the main window against real files and checks which document windows appear and where the
 * caret lands. Files reach the window three ways: by a direct openNamedFiles call, by a drop, and
 * from a second process that hands its argument to the instance claimed here. Each test builds its
 * own ProjectHome, and expected questions are queued on home.asker before the action that raises
 * them.
 */
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "editor/edit_form.h"
#include "platform/editor_instance.h"
#include "shell/open_named_files.h"
#include "shell/toolbar.h"
#include "support/editor_home.h"
#include "support/file_drop.h"

using namespace korvel;
using namespace korvel::test;

class TstNamedFiles : public QObject {
    Q_OBJECT
private slots:
    void openAtALineAndNeverTwice();
    void pagesDroppedOnTheMainWindowOpen();
    void secondStartHandsItsFilesToTheFirst();
};

void TstNamedFiles::openAtALineAndNeverTwice() {
    ProjectHome home;
    home.writeFile(u"page.htm"_qs, "<HTML>\n<BODY>\n<P>Third\n</BODY>\n");
    auto frame = home.start();
    openNamedFiles(*frame, {{home.path(u"page.htm"_qs), 3}});
    QCOMPARE(shownFiles(*frame), QStringList{u"page.htm"_qs});
    TEditForm* form = frame->children().constLast();
    QCOMPARE(form->memo().selStart(), qsizetype(16)); // "<HTML>\r\n<BODY>\r\n"

    documentWith(*frame, u"other"_qs, 0, 0);
    openNamedFiles(*frame, {{home.path(u"page.htm"_qs), 1}, {home.path(u"page.htm"_qs), 0}});
    QCOMPARE(frame->children().size(), 2);
    QCOMPARE(frame->activeChild(), form);
    QCOMPARE(form->memo().selStart(), qsizetype(0));
}

// Beside the document windows, or with none open: pages and text files open,
// internet shortcuts still become links in the newest window.
void TstNamedFiles::pagesDroppedOnTheMainWindowOpen() {
    ProjectHome home;
    home.writeFile(u"page.htm"_qs, "<P>page");
    home.writeFile(u"notes.txt"_qs, "notes");
    home.writeFile(u"Site.url"_qs, "[InternetShortcut]\r\nURL=page.htm\r\n");
    home.writeFile(u"logo.png"_qs, "\x89PNG\r\n\x1a\n");
    auto frame = home.start();
    QWidget& area = *frame->clientArea().viewport();
    dropFiles(area, {home.path(u"page.htm"_qs), home.path(u"notes.txt"_qs)});
    QCOMPARE(shownFiles(*frame), (QStringList{u"page.htm"_qs, u"notes.txt"_qs}));

    home.asker.expect(home.path(u"logo.png"_qs) + u" is not an HTML or text file."_qs, Answer::Ok);
    TEditForm& newest = documentWith(*frame, u"b"_qs, 1, 0);
    dropFiles(area, {home.path(u"Site.url"_qs), home.path(u"logo.png"_qs)});
    // The link goes in at the caret, after the "b". Its target is the shortcut's URL value and its
    // text is the file name. The window count of 3 shows that neither the shortcut nor the refused
    // image got a window.
    QCOMPARE(newest.memo().text(), u"b<A HREF=\"page.htm\">Site.url</A>"_qs);
    QCOMPARE(frame->children().size(), 3);
    QVERIFY(home.asker.allAnswersUsed());

    // The toolbar is part of the main window too.
    home.writeFile(u"more.html"_qs, "<P>more");
    dropFiles(frame->toolbar(), {home.path(u"more.html"_qs)});
    QCOMPARE(shownFiles(*frame).constLast(), u"more.html"_qs);
}

// The real program, started a second time on the same editor directory.
void TstNamedFiles::secondStartHandsItsFilesToTheFirst() {
    QTemporaryDir runtime;
    // Set before systemEnvironment() is copied below, so the second process inherits the same
    // value as this one.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    ProjectHome home;
    home.writeFile(u"page.htm"_qs, "<HTML>\n<P>Second\n");
    const QString editorDirectory = QFileInfo(home.settingsPath()).path();
    EditorInstance first(editorDirectory);
    QCOMPARE(first.claim(), EditorInstance::Claim::First);
    auto frame = home.start();
    acceptHandOvers(first, *frame);

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"KORVEL_HOME"_qs, editorDirectory);
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(editorDirectory);
    second.start(QStringLiteral(KORVEL_PROGRAM), {u"page.htm:2"_qs});
    // The QTRY macros keep this process's event loop turning while the second one runs; a blocking
    // waitForFinished() would not.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(shownFiles(*frame), QStringList{u"page.htm"_qs});
    QCOMPARE(frame->activeChild()->memo().selStart(), qsizetype(8));
    // Shutdown writes the Version key, so its absence shows that handing over did not save
    // settings.
    QCOMPARE(home.readFile(u"KORVEL.INI"_qs).contains("Version="), false);
    qunsetenv("XDG_RUNTIME_DIR");
}

QTEST_MAIN(TstNamedFiles)
#include "tst_named_files.moc"
