/*
 * Triggers the site check from the menus of the main window and of a document window, then the
 * upload that runs this check first, and compares what is shown and asked with what the fixture
 * site holds. A test writes its files, starts the frame on them, and queues answers in the asker
 * before the action that brings up a dialog. The helpers differ in what they queue: a finished
 * check, a cancelled password, or the Upload Manager with further answers nested inside it.
 * Settings must be on disk before start().
 */
#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "common/memo/memo_place.h"
#include "editor/edit_form.h"
#include "platform/ini_file.h"
#include "projects/project_files.h"
#include "projects/site_check/fixture_site.h"
#include "projects/site_check/site_check_form.h"
#include "support/editor_home.h"

using namespace korvel;
using korvel::test::ProjectHome;

namespace {

/// Project 1 with the fixture site as its root, its list, and an FTP address that no upload
/// here reaches: every one stops before the password.
struct CheckHome : ProjectHome {
    // ProjectHome's constructor has run by now and left [Project1] as the last section of
    // KORVEL.INI, so the two keys appended here without a header belong to that project.
    CheckHome() {
        if (!test::makeFixtureSite(path(QString()), site))
            qFatal("no fixture site");
        // The saved pages only: the record of uploads is the Upload Manager's to test.
        writeFile(u"KORVEL.INI"_qs,
                  readFile(u"KORVEL.INI"_qs) + "FTPAddress=127.0.0.1:9\nListChanged=0\n");
    }
    test::FixtureSite site;
};

// Looks through all descendants of window, so a menu item is found by its object name wherever it
// hangs. A name not found ends the whole test program.
void trigger(QWidget& window, const char* item) {
    QAction* action = window.findChild<QAction*>(QString::fromLatin1(item));
    if (!action)
        qFatal("no item %s", item);
    action->trigger();
}

// Flattens the two-level tree in its own order: the first column of each row under each group,
// with the group's heading left out.
QStringList findings(TSiteCheckForm& form) {
    QStringList lines;
    auto* results = form.findChild<QTreeWidget*>(u"Results"_qs);
    for (int group = 0; group < results->topLevelItemCount(); ++group)
        for (int row = 0; row < results->topLevelItem(group)->childCount(); ++row)
            lines << results->topLevelItem(group)->child(row)->text(0);
    return lines;
}

// Emits the tree's signal itself for every row that matches, so start should end in a colon:
// ":13:1" would match column 11 as well as column 1. No match emits nothing, and the checks that
// follow must show it.
void activate(TSiteCheckForm& form, const QString& start) {
    auto* results = form.findChild<QTreeWidget*>(u"Results"_qs);
    for (int group = 0; group < results->topLevelItemCount(); ++group)
        for (int row = 0; row < results->topLevelItem(group)->childCount(); ++row)
            if (QTreeWidgetItem* item = results->topLevelItem(group)->child(row);
                item->text(0).startsWith(start))
                emit results->itemActivated(item, 0);
}

/// Expects the check's progress window and waits for the check to end there.
void letTheCheckRun(test::ScriptedAsker& asker) {
    asker.fillForm([](QDialog& progress) {
        // The name is tested first, so a different dialog is refused at once rather than after 20
        // seconds of waiting. The wait keeps the event loop running, which lets the check go on.
        return progress.objectName() == u"SiteCheckProgress" &&
               QTest::qWaitFor([&progress] { return progress.result() == QDialog::Accepted; },
                               20000);
    });
}

/// Expects the password prompt, and cancels it: nothing is sent.
void cancelPassword(test::ScriptedAsker& asker, bool& asked) {
    // asked is held by reference and written only when a form comes, so it must outlive the
    // upload; without a prompt it stays as the caller set it.
    asker.fillForm([&asked](QDialog& prompt) {
        asked = prompt.windowTitle() == u"Password";
        return false;
    });
}

/// Opens the Upload Manager and presses Upload there, once steps have queued the answers to
/// what follows. The Upload Manager then closes with Cancel, unless it has closed itself.
void pressUpload(CheckHome& home, TFrameForm& frame, const std::function<void()>& steps) {
    // steps runs while the manager is open, so its answers queue up behind the manager's own; they
    // must be there before the click, which brings up the next dialogs.
    home.asker.fillForm([steps](QDialog& manager) {
        steps();
        manager.findChild<QPushButton*>(u"Button1"_qs)->click();
        return false;
    });
    trigger(frame, "Upload1");
}

} // namespace

class TstSiteCheckCommands : public QObject {
    Q_OBJECT
private slots:
    void checkSiteNeedsAProject();
    void findingOpensThePageAtItsPlace();
    void checkBeforeUploadIsAnOption();
    void uploadOffersTheCheck_data();
    void uploadOffersTheCheck();
};

void TstSiteCheckCommands::checkSiteNeedsAProject() {
    test::EditorHome home;
    home.writeSettings({}, 0);
    auto frame = home.startWithoutProject();
    home.asker.expect(u"Select a project first."_qs);
    trigger(*frame, "CheckSite1");
    QVERIFY(!frame->findChild<TSiteCheckForm*>());
}

void TstSiteCheckCommands::findingOpensThePageAtItsPlace() {
    CheckHome home;
    auto frame = home.start();
    // From a document window's Assistants menu, as from the main window's.
    TEditForm& page = test::documentWith(*frame, u"x"_qs, 0, 0);
    trigger(page, "CheckSite1");
    auto* form = frame->findChild<TSiteCheckForm*>();
    QVERIFY(form && form->isVisible());
    // The check goes on after trigger() has returned; the findings are complete only once
    // checking() is false.
    QTRY_VERIFY_WITH_TIMEOUT(!form->checking(), 20000);
    QCOMPARE(findings(*form), test::fixtureLines(home.site, CaseRule::Keep));

    activate(*form, u"pages/news.htm:13:11:"_qs);
    TEditForm* news = frame->activeChild();
    QVERIFY(news && news->fileName().endsWith(u"/site/pages/news.htm"));
    QCOMPARE(news->projectFileMark(), 1);
    Memo& memo = news->memo();
    // Line 13 opens with a tab; column 11 is the "../pages/" of its first link.
    QCOMPARE(memo.textRange(memo.selStart(), 9), u"../pages/"_qs);
    QCOMPARE(memo.selStart(), memoPlace(memo, 13, 11));

    // Another finding of the same page goes to its window, open already.
    activate(*form, u"pages/news.htm:18:6:"_qs);
    // The page made above and news.htm: a third child would mean that the file had been opened
    // twice.
    QCOMPARE(frame->children().size(), 2);
    QCOMPARE(frame->activeChild(), news);
    QCOMPARE(memo.textRange(memo.selStart(), 6), u"<spane"_qs);
}

void TstSiteCheckCommands::checkBeforeUploadIsAnOption() {
    CheckHome home;
    auto frame = home.start();
    QAction* own = frame->findChild<QAction*>(u"CheckSiteBeforeUpload1"_qs);
    QVERIFY(own->isCheckable() && own->isChecked());
    TEditForm& page = test::documentWith(*frame, u"x"_qs, 0, 0);
    trigger(page, "CheckSiteBeforeUpload1");
    QVERIFY(!own->isChecked());
    QVERIFY(!page.item(u"CheckSiteBeforeUpload1"_qs)->isChecked());
    // Keeps close() from asking about the typed "x", for which no answer is queued.
    page.memo().setModified(false);
    frame->close();
    // The default "None" tells a key that was not written from one that holds 0.
    QCOMPARE(IniFile(home.settingsPath())
                 .readString(u"Korvel"_qs, u"CheckSiteBeforeUpload"_qs, u"None"_qs),
             u"0"_qs);
    // own and page belong to the old window, which this assignment deletes once the new one is
    // built, so the item is looked up again.
    frame = home.start();
    QVERIFY(!frame->findChild<QAction*>(u"CheckSiteBeforeUpload1"_qs)->isChecked());
}

void TstSiteCheckCommands::uploadOffersTheCheck_data() {
    QTest::addColumn<bool>("switchedOn");
    QTest::addColumn<bool>("clean");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("password");
    QTest::addColumn<bool>("problemsShown");
    const int none = -1;
    QTest::newRow("problems, shown") << true << false << int(Answer::ShowProblems) << false << true;
    QTest::newRow("problems, uploaded anyway")
        << true << false << int(Answer::UploadAnyway) << true << false;
    QTest::newRow("no problem: no question") << true << true << none << true << false;
    // The site still has its problems here, so that no question comes can only be due to the
    // option.
    QTest::newRow("switched off: the upload as it was") << false << false << none << true << false;
}

void TstSiteCheckCommands::uploadOffersTheCheck() {
    QFETCH(bool, switchedOn);
    QFETCH(bool, clean);
    QFETCH(int, answer);
    QFETCH(bool, password);
    QFETCH(bool, problemsShown);
    CheckHome home;
    if (!switchedOn)
        home.writeFile(u"KORVEL.INI"_qs,
                       home.readFile(u"KORVEL.INI"_qs) + "[Korvel]\nCheckSiteBeforeUpload=0\n");
    if (clean) {
        // A site of one sound page, listed.
        QVERIFY(QDir(home.site.root).removeRecursively() && QDir().mkpath(home.site.root));
        home.writeFile(u"site/index.htm"_qs,
                       "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n<p>Hello "
                       "<a href=\"http://example.com/\">there</a></p>\n</body></html>\n");
        home.writeFile(u"P1.INI"_qs, "[AllHTML]\nindex.htm=\n[NewHTML]\nindex.htm=\n");
    }
    auto frame = home.start();
    bool asked = false;
    pressUpload(home, *frame, [&] {
        if (switchedOn)
            letTheCheckRun(home.asker);
        if (answer >= 0)
            home.asker.answer(Answer(answer));
        if (password)
            cancelPassword(home.asker, asked);
    });
    QVERIFY(home.asker.allAnswersUsed());
    QCOMPARE(asked, password);
    const QList<test::Question>& questions = home.asker.questions();
    const auto offer = std::find_if(questions.begin(), questions.end(), [](const auto& q) {
        return q.kind == test::Question::Kind::Message;
    });
    QCOMPARE(offer != questions.end(), answer >= 0);
    if (answer >= 0) {
        QCOMPARE(offer->buttons, Buttons::UploadAnywayShowProblems);
        QCOMPARE(offer->messageKind, MessageKind::Warning);
        QVERIFY2(offer->text.startsWith(u"Check Site found problems in the site: 6 links to no "
                                        "file, 2 missing anchors,"_qs),
                 qPrintable(offer->text));
        QVERIFY(!offer->text.contains(u"external"_qs));
    }
    auto* form = frame->findChild<TSiteCheckForm*>();
    // The form may not have been made at all, which counts as not shown.
    QCOMPARE(form && form->isVisible(), problemsShown);
    if (problemsShown)
        QCOMPARE(findings(*form), test::fixtureLines(home.site, CaseRule::Keep));
    // Nothing was uploaded, and the list of files to upload stays.
    QVERIFY(!IniFile(home.path(u"P1.INI"_qs)).readSection(listing::changed).isEmpty());
}

QTEST_MAIN(TstSiteCheckCommands)
#include "tst_site_check_commands.moc"
