/*
 * Drives the Project Manager dialog from the frame's own action and then checks the settings file,
 * the frame's state and the open windows. Each test builds a ProjectsHome, starts a frame and
 * queues answers in home.asker; openProjectManager then runs the whole exchange. Answers must be
 * queued in the order the questions come up: the form first, then the prompts its steps raise,
 * then what OK asks. The queued steps work on the form while it is open, so prompts raised by a
 * click are answered before the next step runs.
 */
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/dialogs/default_dir.h"
#include "editor/edit_form.h"
#include "platform/ini_file.h"
#include "projects/project_ftp.h"
#include "support/file_size_limit.h"
#include "support/projects_home.h"
#include "support/prompt_answer.h"

using namespace korvel;
using korvel::test::answerPrompt;
using korvel::test::ProjectsHome;
using korvel::test::ScriptedAsker;
using korvel::test::shownFiles;

namespace {

using Steps = std::function<void(QDialog&)>;

// Gives null when the form has no line edit of that object name. The callers use the result at
// once, so name must match the form exactly.
QLineEdit* edit(QDialog& form, const char* name) {
    return form.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Sends a press and a release through Qt's event handling instead of emitting clicked(), so a
// disabled button does not react, just as for a user.
void click(QDialog& form, const char* button) {
    QTest::mouseClick(form.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

/// Expects the Project Manager: steps work on it, and ok says which button
/// ends it. The questions it asks itself are queued after this.
void expectProjectManager(ProjectsHome& home, Steps steps, bool ok = true) {
    // The closure runs later, from openProjectManager, so it holds copies of steps and ok. Steps
    // that capture a test's locals by reference rely on those locals living until then.
    home.asker.fillForm([steps, ok](QDialog& form) {
        if (form.windowTitle() != u"Project Manager")
            return false;
        // Clicks reach only a form on the screen.
        form.show();
        // A failed QCOMPARE or QVERIFY in steps returns from steps alone. The form is still ended
        // with ok, and the test goes on to its own checks with the failure recorded.
        steps(form);
        return ok;
    });
}

// Callers check files and windows right after this, so the form, its prompts and the storing all
// have to run within trigger().
void openProjectManager(TFrameForm& frame) {
    frame.findChild<QAction*>(u"ProjectManager1"_qs)->trigger();
}

/// The directory chooser, answered with dir (or cancelled for an empty one).
void answerChooser(ScriptedAsker& asker, const QString& dir) {
    // An empty dir gives false, which cancels the chooser. The title is tested before the cast
    // below because static_cast checks nothing at run time, and another dialog taken for a
    // TDefaultDir would be undefined behaviour.
    asker.fillForm([dir](QDialog& chooser) {
        if (chooser.windowTitle() != u"Default Directories" || dir.isEmpty())
            return false;
        static_cast<TDefaultDir&>(chooser).setDirectory(dir);
        return true;
    });
}

} // namespace

// Holds no data members: each slot builds its home and frame as locals. The home is declared
// before the frame, so the frame is destroyed first, while its home still exists.
class TstProjectManager : public QObject {
    Q_OBJECT
private slots:
    void firstProjectFromAnEmptyStart();
    void okWithoutRootWritesNothing();
    void okWithoutProjectWritesNothing();
    void directoriesMustLieInTheRoot();
    void twoNewThenOk();
    void newAfterProjectsWithoutCurrentOne();
    void renameByKeyOrButton();
    void newRootDiscardsTheProjectListOnOk();
    void switchRemembersAndReopensFiles();
    void switchWithRetainOffOpensNothing();
    void switchKeepsAWindowCancelledAtItsPrompt();
    void switchThatCannotBeStoredChangesNothing();
    void okOnTheCurrentProjectKeepsWindows();
    void cancelChangesNothing();
};

// Takes the shortest way to a stored project: New with a name, a root from the chooser, then OK.
// The project gets number 1, becomes the current one, and its directories default to the root
// itself.
void TstProjectManager::firstProjectFromAnEmptyStart() {
    ProjectsHome home;
    auto frame = home.startWithoutProject();
    const QString root = home.path(u"Web/Site"_qs);
    QVERIFY(QDir().mkpath(root));
    expectProjectManager(home, [&](QDialog& form) {
        const auto* box = form.findChild<QComboBox*>(u"ComboBox1"_qs);
        QCOMPARE(box->count(), 0);
        for (const char* name : {"RootEdit", "EmailEdit", "FTPLoginNameEdit", "HTMLEdit"})
            QVERIFY(edit(form, name)->text().isEmpty());
        // Button1 is New. The click returns only after the name prompt has been answered, so the
        // box can be checked on the next line.
        click(form, "Button1");
        QCOMPARE(box->currentText(), u"Site"_qs);
        // A click in the field opens the chooser. It does so without the warning that
        // newRootDiscardsTheProjectListOnOk has to answer for a project with a stored root.
        QTest::mouseClick(edit(form, "RootEdit"), Qt::LeftButton);
        QCOMPARE(edit(form, "RootEdit")->text(), root);
        // Directories are shown and stored relative to the root, behind the prefix Project_Root:\.
        // With nothing after the prefix the directory is the root, which is why htmlDirectory()
        // below must equal root.
        QCOMPARE(edit(form, "HTMLEdit")->text(), u"Project_Root:\\"_qs);
    });
    answerPrompt(home.asker, u"New Project Name"_qs, u"Site"_qs);
    answerChooser(home.asker, root);
    openProjectManager(*frame);
    const IniFile ini = home.settings();
    QCOMPARE(ini.readString(u"VovAzadadi"_qs, u"ProjectCount"_qs, {}), u"1"_qs);
    QCOMPARE(ini.readString(u"VovAzadadi"_qs, u"CurrentProject"_qs, {}), u"1"_qs);
    QCOMPARE(ini.readString(u"Project1"_qs, u"Name"_qs, {}), u"Site"_qs);
    QCOMPARE(ini.readString(u"Project1"_qs, u"Root"_qs, {}), root);
    QCOMPARE(ini.readString(u"Project1"_qs, u"HTML"_qs, {}), u"Project_Root:\\"_qs);
    QCOMPARE(ini.readString(u"Project1"_qs, u"Images"_qs, {}), u"Project_Root:\\"_qs);
    // Passive, TLS required, 60 seconds.
    QCOMPARE(readProjectFtpChoices(ini, 1), ProjectFtpChoices());
    QCOMPARE(frame->windowTitle(), u"Korvel [Site]"_qs);
    for (const char* item : {"NewProjectFile1", "SelectProjectFile1", "AddFile1", "RemoveFile1"})
        QVERIFY2(frame->findChild<QAction*>(QString::fromLatin1(item))->isVisible(), item);
    QCOMPARE(frame->htmlDirectory(), root);
    // The name of the project's own list file follows the project number: P1.INI for project 1,
    // P3.INI for project 3.
    QCOMPARE(frame->GetIniPathName(), home.path(u"P1.INI"_qs));
}

// A name alone is not enough. OK reports the missing root as an error and stores neither the
// section nor the count, and the frame stays without a project.
void TstProjectManager::okWithoutRootWritesNothing() {
    ProjectsHome home;
    auto frame = home.startWithoutProject();
    expectProjectManager(home, [](QDialog& form) { click(form, "Button1"); });
    answerPrompt(home.asker, u"New Project Name"_qs, u"Site"_qs);
    // Queued after the name prompt because it comes up only when the form is ended with OK.
    home.asker.expect(u"No Project Root Directory was given."_qs);
    openProjectManager(*frame);
    QCOMPARE(home.asker.questions().last().messageKind, MessageKind::Error);
    QVERIFY(home.settings().readSection(u"Project1"_qs).isEmpty());
    // The default "none" tells a key that was never written from one written as empty or 0.
    QCOMPARE(home.settings().readString(u"VovAzadadi"_qs, u"ProjectCount"_qs, u"none"_qs),
             u"none"_qs);
    QCOMPARE(frame->windowTitle(), u"Korvel "_qs);
}

// A root chosen before any New: no project to store it under.
void TstProjectManager::okWithoutProjectWritesNothing() {
    ProjectsHome home;
    auto frame = home.startWithoutProject();
    // A key pressed in the field opens the chooser as a click does; the letter is not meant as
    // text for the field.
    expectProjectManager(home,
                         [](QDialog& form) { QTest::keyClick(edit(form, "RootEdit"), Qt::Key_A); });
    answerChooser(home.asker, home.path(QString()));
    home.asker.expect(u"No project was chosen. Make one with New first."_qs);
    openProjectManager(*frame);
    QCOMPARE(home.settings().readString(u"VovAzadadi"_qs, u"CurrentProject"_qs, u"none"_qs),
             u"none"_qs);
    QCOMPARE(frame->windowTitle(), u"Korvel "_qs);
    // The project file items show only while a project is current; firstProjectFromAnEmptyStart
    // checks the other half.
    QVERIFY(!frame->findChild<QAction*>(u"AddFile1"_qs)->isVisible());
}

void TstProjectManager::directoriesMustLieInTheRoot() {
    ProjectsHome home;
    // Each pair is a project's name and its root below the home, numbered from 1 in this order.
    // The last argument is the current project's number, 0 for none.
    home.writeSettings({{u"Site"_qs, u"site"_qs}}, 1);
    QVERIFY(QDir().mkpath(home.path(u"site/Pics"_qs)));
    QVERIFY(QDir().mkpath(home.path(u"elsewhere"_qs)));
    auto frame = home.start();
    const QString outside = home.path(u"elsewhere"_qs);
    expectProjectManager(home, [&](QDialog& form) {
        QTest::mouseClick(edit(form, "ImagesEdit"), Qt::LeftButton);
        QCOMPARE(edit(form, "ImagesEdit")->text(), u"Project_Root:\\Pics"_qs);
        // This click gets the directory outside the root, so the text must still be the Pics of
        // the first click.
        QTest::mouseClick(edit(form, "ImagesEdit"), Qt::LeftButton);
        QCOMPARE(edit(form, "ImagesEdit")->text(), u"Project_Root:\\Pics"_qs);
        // Tab must pass through without opening the chooser. Three chooser answers are queued: two
        // for the clicks on ImagesEdit and one for the X below. A chooser opened by Tab would use
        // up the last one.
        QTest::keyClick(edit(form, "HTMLEdit"), Qt::Key_Tab);
        QTest::keyClick(edit(form, "HTMLEdit"), Qt::Key_X);
        QCOMPARE(edit(form, "HTMLEdit")->text(), u"Project_Root:\\"_qs);
    });
    answerChooser(home.asker, home.path(u"site/Pics"_qs));
    answerChooser(home.asker, outside);
    // The refusal follows directly on the outside directory, so it stands between the second and
    // the third chooser answer.
    home.asker.expect(outside + u" is not in the Project Root Directory "_qs +
                      home.path(u"site"_qs) + u'!');
    answerChooser(home.asker, home.path(u"site"_qs));
    openProjectManager(*frame);
    QCOMPARE(home.settings().readString(u"Project1"_qs, u"Images"_qs, {}),
             u"Project_Root:\\Pics"_qs);
    // In memory the prefix is dropped but the backslash stays: Project_Root:\Pics in the file is
    // \Pics here.
    QCOMPARE(frame->settings().project.imagesDir, u"\\Pics"_qs);
}

// Each New takes the next number, but OK stores only the project selected at that moment. With one
// project stored, First would be 2 and the second New is 3; it may reuse the name Site, which
// project 1 already has.
void TstProjectManager::twoNewThenOk() {
    ProjectsHome home;
    home.writeSettings({{u"Site"_qs, u"site"_qs}}, 1);
    auto frame = home.start();
    const QString root = home.path(u"second"_qs);
    QVERIFY(QDir().mkpath(root));
    expectProjectManager(home, [](QDialog& form) {
        click(form, "Button1");
        click(form, "Button1");
        // The root goes to the second new project, the one selected now. First never gets a root,
        // and OK does not complain about that.
        QTest::mouseClick(edit(form, "RootEdit"), Qt::LeftButton);
    });
    answerPrompt(home.asker, u"New Project Name"_qs, u"First"_qs);
    answerPrompt(home.asker, u"New Project Name"_qs, u"Site"_qs);
    answerChooser(home.asker, root);
    openProjectManager(*frame);
    const IniFile ini = home.settings();
    QCOMPARE(ini.readInteger(u"VovAzadadi"_qs, u"ProjectCount"_qs, 0), 3);
    QCOMPARE(ini.readInteger(u"VovAzadadi"_qs, u"CurrentProject"_qs, 0), 3);
    // Number 2 stays a gap: the count is 3, yet there is no section for it.
    QVERIFY(ini.readSection(u"Project2"_qs).isEmpty());
    QCOMPARE(ini.readString(u"Project3"_qs, u"Name"_qs, {}), u"Site"_qs);
    QCOMPARE(frame->GetIniPathName(), home.path(u"P3.INI"_qs));

    // On reopening, the gap is listed as None instead of being left out. This keeps the row one
    // below the project number: row 2 is project 3. The form is cancelled, so nothing is stored.
    expectProjectManager(
        home,
        [](QDialog& form) {
            const auto* box = form.findChild<QComboBox*>(u"ComboBox1"_qs);
            QCOMPARE(box->count(), 3);
            QCOMPARE(box->itemText(1), u"None"_qs);
            QCOMPARE(box->currentIndex(), 2);
        },
        false);
    openProjectManager(*frame);
}

// Projects exist but none is current: a new one takes the number after them.
void TstProjectManager::newAfterProjectsWithoutCurrentOne() {
    ProjectsHome home;
    home.writeSettings({{u"One"_qs, u"one"_qs}, {u"Two"_qs, u"two"_qs}}, 0);
    // This message comes up during start(), so it has to be queued before the frame is made.
    home.asker.expect(u"No default project available."_qs);
    auto frame = home.start();
    expectProjectManager(home, [](QDialog& form) {
        // Without a current project no row is selected, although two projects are listed.
        QCOMPARE(form.findChild<QComboBox*>(u"ComboBox1"_qs)->currentIndex(), -1);
        click(form, "Button1");
        QTest::mouseClick(edit(form, "RootEdit"), Qt::LeftButton);
    });
    answerPrompt(home.asker, u"New Project Name"_qs, u"Three"_qs);
    // This is the root of project Two as well; two projects may share a root.
    answerChooser(home.asker, home.path(u"two"_qs));
    openProjectManager(*frame);
    const IniFile ini = home.settings();
    QCOMPARE(ini.readString(u"Project1"_qs, u"Name"_qs, {}), u"One"_qs);
    QCOMPARE(ini.readString(u"Project3"_qs, u"Name"_qs, {}), u"Three"_qs);
    // Two projects were stored, so the new one is 2 + 1 = 3 and the count follows it.
    QCOMPARE(ini.readInteger(u"VovAzadadi"_qs, u"ProjectCount"_qs, 0), 3);
}

// A key pressed in the box, or RenameButton, asks for a new name for the selected project. The
// name is stored on OK under the same number.
void TstProjectManager::renameByKeyOrButton() {
    ProjectsHome home;
    home.writeSettings({{u"Site"_qs, u"site"_qs}, {u"Other"_qs, u"other"_qs}}, 1);
    auto frame = home.start();
    expectProjectManager(home, [](QDialog& form) {
        auto* box = form.findChild<QComboBox*>(u"ComboBox1"_qs);
        // Tab must not ask for a name: only one rename answer is queued, and the M below needs it.
        QTest::keyClick(box, Qt::Key_Tab);
        QTest::keyClick(box, Qt::Key_M);
        QCOMPARE(box->itemText(0), u"My Site"_qs);
        // The row's text is replaced in place; a rename must not add a row, as rows stand for
        // project numbers.
        QCOMPARE(box->count(), 2);
    });
    answerPrompt(home.asker, u"Rename Project Name"_qs, u"My Site"_qs);
    openProjectManager(*frame);
    QCOMPARE(home.settings().readString(u"Project1"_qs, u"Name"_qs, {}), u"My Site"_qs);
    QCOMPARE(home.settings().readString(u"Project2"_qs, u"Name"_qs, {}), u"Other"_qs);
    QCOMPARE(frame->windowTitle(), u"Korvel [My Site]"_qs);

    expectProjectManager(home, [](QDialog& form) { click(form, "RenameButton"); });
    answerPrompt(home.asker, u"Rename Project Name"_qs, u"Mine"_qs);
    openProjectManager(*frame);
    QCOMPARE(frame->windowTitle(), u"Korvel [Mine]"_qs);
}

// The list goes with the old root only when OK stores a root that differs from it.
void TstProjectManager::newRootDiscardsTheProjectListOnOk() {
    ProjectsHome home;
    home.writeSettings({{u"Site"_qs, u"site"_qs}}, 1);
    const QString site = home.path(u"site"_qs), other = home.path(u"other"_qs);
    QVERIFY(QDir().mkpath(other));
    const QString a = home.page(u"site/a.htm"_qs);
    // Open files are stored as keys with an empty value, so readSection gives back the list of
    // paths.
    IniFile(home.settingsPath()).writeString(u"OpenProject1Files"_qs, a, {});
    const QByteArray list = "[AllHTML]\na.htm=\n";
    home.writeFile(u"P1.INI"_qs, list);
    auto frame = home.start();
    const QString warning =
        u"Changing the Project_Root will have serious repercussions. Continue?"_qs;
    const auto clickRoot = [](QDialog& form) {
        QTest::mouseClick(edit(form, "RootEdit"), Qt::LeftButton);
    };

    // No, then Yes with the chooser cancelled, then Yes with another root; Cancel.
    expectProjectManager(
        home,
        [&](QDialog& form) {
            clickRoot(form);
            clickRoot(form);
            // Neither the No nor the cancelled chooser may touch the field.
            QCOMPARE(edit(form, "RootEdit")->text(), site);
            clickRoot(form);
            QCOMPARE(edit(form, "RootEdit")->text(), other);
        },
        false);
    home.asker.expect(warning, Answer::No);
    home.asker.expect(warning, Answer::Yes);
    answerChooser(home.asker, QString());
    home.asker.expect(warning, Answer::Yes);
    answerChooser(home.asker, other);
    openProjectManager(*frame);
    QCOMPARE(home.asker.questions().at(1).messageKind, MessageKind::Warning);
    // The form showed the other root when it was cancelled, yet both the project's list and its
    // remembered open files must still be there.
    QCOMPARE(home.readFile(u"P1.INI"_qs), list);
    QCOMPARE(home.settings().readSection(u"OpenProject1Files"_qs), QStringList{a});

    // Yes and a root, then OK: the same root again keeps the list, another one does not.
    const auto chooseRootAndOk = [&](const QString& root) {
        expectProjectManager(home, clickRoot);
        home.asker.expect(warning, Answer::Yes);
        answerChooser(home.asker, root);
        openProjectManager(*frame);
    };
    // The warning was answered with Yes here too. What decides is whether the root differs from
    // the stored one, not that the user agreed to a change.
    chooseRootAndOk(site);
    QCOMPARE(home.readFile(u"P1.INI"_qs), list);
    QCOMPARE(home.settings().readSection(u"OpenProject1Files"_qs), QStringList{a});
    chooseRootAndOk(other);
    // Both go together: the project's own list file and the open files remembered for it in the
    // settings.
    QVERIFY(!QFile::exists(home.path(u"P1.INI"_qs)));
    QVERIFY(home.settings().readSection(u"OpenProject1Files"_qs).isEmpty());
    QCOMPARE(home.settings().readString(u"Project1"_qs, u"Root"_qs, {}), other);
    // Answers left over would mean that a warning or a chooser did not come up.
    QVERIFY(home.asker.allAnswersUsed());
}

// Switches from One to Two and back. Leaving a project stores its open project files, closes the
// windows and reopens the files remembered for the other one.
void TstProjectManager::switchRemembersAndReopensFiles() {
    ProjectsHome home;
    home.writeSettings({{u"One"_qs, u"one"_qs}, {u"Two"_qs, u"two"_qs}}, 1);
    const QString a = home.page(u"one/a.htm"_qs), b = home.page(u"one/b.htm"_qs);
    const QString c = home.page(u"two/c.htm"_qs);
    // Gives project 2 a remembered file before the frame reads its settings.
    IniFile(home.settingsPath()).writeString(u"OpenProject2Files"_qs, c, {});
    auto frame = home.start();
    frame->OpenProjectFile(a);
    frame->OpenProjectFile(b);
    // Opened as a plain file, so it must not get into project 1's list, which is checked below to
    // be a and b only.
    frame->openPlainFile(c);

    expectProjectManager(home, [](QDialog& form) {
        auto* box = form.findChild<QComboBox*>(u"ComboBox1"_qs);
        box->setCurrentIndex(1);
        // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so
        // the test emits it itself. Row 1 is project 2.
        emit box->activated(1);
        QCOMPARE(form.findChild<QLineEdit*>(u"RootEdit"_qs)->text().right(3), u"two"_qs);
    });
    openProjectManager(*frame);
    QCOMPARE(home.settings().readSection(u"OpenProject1Files"_qs), (QStringList{a, b}));
    // Keeps the event loop running until the windows match or time runs out, since windows may go
    // and come only after the form has closed.
    QTRY_COMPARE(shownFiles(*frame), QStringList{u"c.htm"_qs});
    // Mark 1 is that of a project file. The earlier window of c.htm was a plain one, so this shows
    // it was opened again from project 2's list.
    QCOMPARE(frame->children().last()->projectFileMark(), 1);
    QCOMPARE(frame->childList(), QStringList{c});
    QCOMPARE(frame->windowTitle(), u"Korvel [Two]"_qs);
    QCOMPARE(frame->GetIniPathName(), home.path(u"P2.INI"_qs));
    QCOMPARE(frame->htmlDirectory(), home.path(u"two"_qs));
    QCOMPARE(home.settings().readInteger(u"VovAzadadi"_qs, u"CurrentProject"_qs, 0), 2);

    // The way back uses the list that the first switch stored, so a and b must return in their old
    // order.
    expectProjectManager(home, [](QDialog& form) {
        auto* box = form.findChild<QComboBox*>(u"ComboBox1"_qs);
        box->setCurrentIndex(0);
        emit box->activated(0);
    });
    openProjectManager(*frame);
    QTRY_COMPARE(shownFiles(*frame), (QStringList{u"a.htm"_qs, u"b.htm"_qs}));
    QCOMPARE(home.settings().readSection(u"OpenProject2Files"_qs), QStringList{c});
    QCOMPARE(frame->childList(), (QStringList{a, b}));
}

// With RetainOpenFiles off, a switch neither stores open files nor reopens any. It also clears the
// list already stored for the project being left.
void TstProjectManager::switchWithRetainOffOpensNothing() {
    ProjectsHome home;
    home.writeSettings({{u"One"_qs, u"one"_qs}, {u"Two"_qs, u"two"_qs}}, 1);
    IniFile(home.settingsPath()).writeBool(u"VovAzadadi"_qs, u"RetainOpenFiles"_qs, false);
    const QString a = home.page(u"one/a.htm"_qs);
    // An existing page is listed for project 2, so a window would appear if the setting were
    // ignored.
    IniFile(home.settingsPath()).writeString(u"OpenProject2Files"_qs, a, {});
    IniFile(home.settingsPath()).writeString(u"OpenProject1Files"_qs, u"/old.htm"_qs, {});
    auto frame = home.start();
    frame->OpenProjectFile(a);
    expectProjectManager(home, [](QDialog& form) {
        auto* box = form.findChild<QComboBox*>(u"ComboBox1"_qs);
        box->setCurrentIndex(1);
        emit box->activated(1);
    });
    openProjectManager(*frame);
    QTRY_VERIFY(shownFiles(*frame).isEmpty());
    QVERIFY(home.settings().readSection(u"OpenProject1Files"_qs).isEmpty());
    QVERIFY(frame->childList().isEmpty());
}

// Cancel at a window's save prompt keeps that window only. The switch itself still goes through,
// and the other windows are closed.
void TstProjectManager::switchKeepsAWindowCancelledAtItsPrompt() {
    ProjectsHome home;
    home.writeSettings({{u"One"_qs, u"one"_qs}, {u"Two"_qs, u"two"_qs}}, 1);
    const QString a = home.page(u"one/a.htm"_qs), b = home.page(u"one/b.htm"_qs);
    auto frame = home.start();
    frame->OpenProjectFile(a);
    frame->OpenProjectFile(b);
    frame->children().first()->memo().replaceSelection(u"changed "_qs);
    frame->children().last()->memo().replaceSelection(u"changed "_qs);
    expectProjectManager(home, [&](QDialog& form) {
        auto* box = form.findChild<QComboBox*>(u"ComboBox1"_qs);
        box->setCurrentIndex(1);
        emit box->activated(1);
        // Both windows have changes, so closing them asks in this order. Cancel keeps a.htm; No
        // closes b.htm and leaves its file as it was.
        home.asker.expect(u"Save Changes to 'a.htm'?"_qs, Answer::Cancel);
        home.asker.expect(u"Save Changes to 'b.htm'?"_qs, Answer::No);
    });
    openProjectManager(*frame);
    QTRY_COMPARE(shownFiles(*frame), QStringList{u"a.htm"_qs});
    QCOMPARE(home.readFile(u"one/b.htm"_qs), QByteArray("<P>"));
    QCOMPARE(frame->windowTitle(), u"Korvel [Two]"_qs);
    // The window that stayed belongs to the old project and must not be listed as an open file of
    // Two.
    QVERIFY(frame->childList().isEmpty());
}

// Stored key by key, a switch that filled the disk left the old project's open files cut short
// and the new project half stored.
void TstProjectManager::switchThatCannotBeStoredChangesNothing() {
    ProjectsHome home;
    home.writeSettings({{u"One"_qs, u"one"_qs}, {u"Two"_qs, u"two"_qs}}, 1);
    auto frame = home.start();
    QStringList retained;
    for (int i = 0; i < 200; ++i)
        retained << home.path(u"one/pages/a-longer-name-%1.htm"_qs.arg(i));
    // Set directly, so that the switch has a long list to store without 200 windows being opened.
    frame->settings().retainedFiles = retained;
    const QByteArray before = home.readFile(u"KORVEL.INI"_qs);
    expectProjectManager(home, [](QDialog& form) {
        auto* box = form.findChild<QComboBox*>(u"ComboBox1"_qs);
        box->setCurrentIndex(1);
        emit box->activated(1);
    });
    home.asker.expect(u"Unable to write to "_qs + home.settingsPath());
    {
        // The limit leaves room for the old file and half the list, so a store would run out
        // partway. The 200 paths joined have at least 6289 characters, not counting the home's own
        // path, so at least 3144 bytes can still be added. The block ends the limit before the
        // checks.
        const test::FileSizeLimit limit(before.size() + retained.join(u'\n').size() / 2);
        openProjectManager(*frame);
    }
    // The file must be the same byte for byte, and the frame must not have moved on to Two in
    // memory either.
    QCOMPARE(home.readFile(u"KORVEL.INI"_qs), before);
    QCOMPARE(frame->windowTitle(), u"Korvel [One]"_qs);
    QCOMPARE(frame->GetIniPathName(), home.path(u"P1.INI"_qs));
    QCOMPARE(frame->childList(), retained);
    QVERIFY(home.asker.allAnswersUsed());
}

// OK without a change of project stores the fields but leaves the windows alone. The check is a
// plain QCOMPARE without waiting, as no window should close and come back.
void TstProjectManager::okOnTheCurrentProjectKeepsWindows() {
    ProjectsHome home;
    home.writeSettings({{u"Site"_qs, u"site"_qs}}, 1);
    const QString a = home.page(u"site/a.htm"_qs);
    auto frame = home.start();
    frame->OpenProjectFile(a);
    expectProjectManager(home, [](QDialog& form) {
        edit(form, "EmailEdit")->setText(u"ann@example.org"_qs);
        edit(form, "FTPAddressEdit")->setText(u"ftp.example.org"_qs);
    });
    openProjectManager(*frame);
    QCOMPARE(shownFiles(*frame), QStringList{u"a.htm"_qs});
    QCOMPARE(frame->childList(), QStringList{a});
    const IniFile ini = home.settings();
    QCOMPARE(ini.readString(u"Project1"_qs, u"Email"_qs, {}), u"ann@example.org"_qs);
    QCOMPARE(ini.readString(u"Project1"_qs, u"FTPAddress"_qs, {}), u"ftp.example.org"_qs);
    // An empty field is written as an empty value: the default "missing" would come back if the
    // key were absent.
    QCOMPARE(ini.readString(u"Project1"_qs, u"LoginName"_qs, u"missing"_qs), QString());
    QCOMPARE(frame->settings().project.email, u"ann@example.org"_qs);
    // The list of open files is not stored by this OK, although a.htm is open as a project file.
    QVERIFY(ini.readSection(u"OpenProject1Files"_qs).isEmpty());
}

// New was answered and its project stood in the form, but Cancel must leave the settings file
// untouched to the byte.
void TstProjectManager::cancelChangesNothing() {
    ProjectsHome home;
    home.writeSettings({{u"Site"_qs, u"site"_qs}}, 1);
    auto frame = home.start();
    const QByteArray before = home.readFile(u"KORVEL.INI"_qs);
    expectProjectManager(
        home, [](QDialog& form) { click(form, "Button1"); }, false);
    answerPrompt(home.asker, u"New Project Name"_qs, u"Other"_qs);
    openProjectManager(*frame);
    QCOMPARE(home.readFile(u"KORVEL.INI"_qs), before);
    QCOMPARE(frame->windowTitle(), u"Korvel [Site]"_qs);
}

// QTEST_MAIN makes the QApplication that widgets need. The moc output is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstProjectManager)
#include "tst_project_manager.moc"
