/*
 * Drives the project file commands of the main and document windows: adding, opening, removing and
 * dropping files, and saving a new page into the project. The tests prepare a home with one
 * project, queue the answers that the dialogs will ask for, trigger a menu item, and then compare
 * the open windows with the lists stored in P1.INI. Answers must be queued before the trigger,
 * because the command asks its questions while it runs. AllHTML holds the project's files, and
 * NewHTML is a second list that not every command writes to.
 */
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "editor/edit_form.h"
#include "support/file_drop.h"
#include "support/projects_home.h"

using namespace korvel;
using korvel::test::ProjectsHome;
using korvel::test::shownFiles;

namespace {

const QString notInRoot = u"Not in the Project Root Directory!"_qs;

/// A home with project 1, "Site", whose root is site/.
struct SiteHome : ProjectsHome {
    // With no list given, P1.INI is not created, so a test can tell whether a command made the
    // file.
    explicit SiteHome(const QByteArray& list = {}) {
        writeSettings({{u"Site"_qs, u"site"_qs}}, 1);
        if (!list.isEmpty())
            writeFile(u"P1.INI"_qs, list);
    }
    QString root() const { return path(u"site"_qs); }
    // Opens the file anew on each call, so it sees what the program has stored by then. The order
    // is that of the file, not the sorted one of the dialog.
    QStringList section(const QString& name) const {
        return IniFile(path(u"P1.INI"_qs)).readSection(name);
    }
};

QListWidget* list(QDialog& form) {
    return form.findChild<QListWidget*>(u"ListBox1"_qs);
}

// Returns the entries in display order, which can differ from their order in P1.INI.
QStringList listed(QDialog& form) {
    QStringList texts;
    for (int row = 0; row < list(form)->count(); ++row)
        texts << list(form)->item(row)->text();
    return texts;
}

// In the extended selection mode of the open dialog, each call adds to the selection. An entry
// must be present, since first() on an empty result is not allowed.
void select(QDialog& form, const QStringList& entries) {
    for (const QString& entry : entries)
        list(form)->findItems(entry, Qt::MatchExactly).first()->setSelected(true);
}

/// Triggers item of the main window; steps work on the Select From Project
/// dialog it opens, and ok says which button ends it.
void runSelect(SiteHome& home, TFrameForm& frame, const char* item,
               std::function<void(QDialog&)> steps, bool ok = true) {
    // Queued before the trigger because the dialog opens during it. A failed QCOMPARE inside steps
    // is recorded but leaves only that lambda; the code after runSelect still runs.
    home.asker.fillForm([steps, ok](QDialog& form) {
        steps(form);
        return ok;
    });
    frame.findChild<QAction*>(QString::fromLatin1(item))->trigger();
}

} // namespace

class TstProjectFileCommands : public QObject {
    Q_OBJECT
private slots:
    void addFileRecordsAndOpensIt_data();
    void addFileRecordsAndOpensIt();
    void addFileRefused_data();
    void addFileRefused();
    void openProjectFileOpensTheSelected();
    void doubleClickOpensTheEntryClicked();
    void entriesOutsideTheRootAreNeverOpened();
    void removeFileRewritesBothSections();
    void doubleClickRemovesAndStays();
    void dropOfThreeWithTheSecondOutside();
    void dropStopsAtAFileTheListCannotHold_data();
    void dropStopsAtAFileTheListCannotHold();
    void saveAsIntoTheRootRefusesAnUnlistableName();
    void documentWindowReachesTheProjectCommands();
};

// An entry is the path below the root with backslashes as separators. It is lower-cased when the
// case rule is Ignore and otherwise keeps its letters.
void TstProjectFileCommands::addFileRecordsAndOpensIt_data() {
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("entry");
    QTest::newRow("keep case") << int(CaseRule::Keep) << "Pages\\News.htm";
    QTest::newRow("ignore case") << int(CaseRule::Ignore) << "pages\\news.htm";
}

void TstProjectFileCommands::addFileRecordsAndOpensIt() {
    QFETCH(int, rule);
    QFETCH(QString, entry);
    SiteHome home;
    const QString news = home.page(u"site/Pages/News.htm"_qs, "news");
    auto frame = home.start(CaseRule(rule));
    home.asker.answerFile(news);
    frame->findChild<QAction*>(u"AddFile1"_qs)->trigger();
    QCOMPARE(home.asker.questions().last().file.initialDirectory, frame->htmlDirectory());
    // Add File records the entry in both sections, whereas a drop on the dialog writes to AllHTML
    // alone.
    QCOMPARE(home.section(u"AllHTML"_qs), QStringList{entry});
    QCOMPARE(home.section(u"NewHTML"_qs), QStringList{entry});
    QCOMPARE(frame->children().size(), 1);
    TEditForm* form = frame->children().first();
    // The window keeps the path as it was chosen, even in the row where the stored entry is
    // lower-cased.
    QCOMPARE(form->fileName(), news);
    QCOMPARE(form->projectFileMark(), 1);
    QCOMPARE(form->memo().text(), u"news"_qs);
    QCOMPARE(frame->childList(), QStringList{news});
}

void TstProjectFileCommands::addFileRefused_data() {
    QTest::addColumn<QString>("name"); // in the editor directory
    QTest::addColumn<QString>("message");
    QTest::newRow("outside the root") << "other/x.htm" << notInRoot;
    // "site2" begins with the letters of "site", so a bare prefix comparison of the paths would
    // accept this file. The check has to stop at a directory boundary.
    QTest::newRow("sibling whose name begins with the root's") << "site2/x.htm" << notInRoot;
    QTest::newRow("equals sign") << "site/a=b.htm"
                                 << "Cannot add %1 to the project: its list cannot hold a name "
                                    "with \"=\".";
    // Index.htm is refused because index.htm is listed already, although the test starts without
    // asking for case to be ignored.
    QTest::newRow("twin in other case")
        << "site/Index.htm"
        << "Cannot add %1 to the project: it already lists index.htm, a name that differs only "
           "in letter case.";
}

void TstProjectFileCommands::addFileRefused() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    SiteHome home("[AllHTML]\nindex.htm=\n");
    const QString path = home.page(name);
    auto frame = home.start();
    home.asker.answerFile(path);
    // Only some rows contain %1, which takes the full path of the chosen file; the message for
    // files outside the root goes in as it is.
    home.asker.expect(message.contains(u"%1") ? message.arg(path) : message);
    frame->findChild<QAction*>(u"AddFile1"_qs)->trigger();
    QCOMPARE(home.asker.questions().last().messageKind, MessageKind::Error);
    // A refusal leaves the list byte for byte as it was and opens no window.
    QCOMPARE(home.readFile(u"P1.INI"_qs), QByteArray("[AllHTML]\nindex.htm=\n"));
    QVERIFY(frame->children().isEmpty());
    QVERIFY(frame->childList().isEmpty());
}

// The stored order is zeta, Alpha, pages\news, while the dialog shows the entries sorted.
// Selecting zeta before Alpha makes no difference to the result: the child list has Alpha first.
void TstProjectFileCommands::openProjectFileOpensTheSelected() {
    SiteHome home("[AllHTML]\nzeta.htm=\nAlpha.htm=\npages\\news.htm=\n");
    for (const char* name : {"site/zeta.htm", "site/Alpha.htm", "site/pages/news.htm"})
        home.page(QString::fromLatin1(name));
    auto frame = home.start();
    runSelect(home, *frame, "SelectProjectFile1", [](QDialog& form) {
        QCOMPARE(form.windowTitle(), u"Select From Project"_qs);
        QCOMPARE(listed(form),
                 (QStringList{u"Alpha.htm"_qs, u"pages\\news.htm"_qs, u"zeta.htm"_qs}));
        QCOMPARE(list(form)->selectionMode(), QAbstractItemView::ExtendedSelection);
        form.show();
        // The edit field already names the first entry once the dialog is shown, but no row is
        // selected, so pressing OK at this point would have no selection to work on.
        QCOMPARE(form.findChild<QLineEdit*>(u"Edit1"_qs)->text(), u"Alpha.htm"_qs);
        QVERIFY(list(form)->selectedItems().isEmpty());
        select(form, {u"zeta.htm"_qs, u"Alpha.htm"_qs});
    });
    QCOMPARE(shownFiles(*frame), (QStringList{u"Alpha.htm"_qs, u"zeta.htm"_qs}));
    QCOMPARE(frame->childList(),
             (QStringList{home.path(u"site/Alpha.htm"_qs), home.path(u"site/zeta.htm"_qs)}));
    for (TEditForm* form : frame->children())
        QCOMPARE(form->projectFileMark(), 1);
}

// The selection is on a.htm while the double click hits b.htm, so this tells the clicked item from
// the selected one. The double click accepts the dialog by itself; ok is false, so the file does
// not open because of an OK button.
void TstProjectFileCommands::doubleClickOpensTheEntryClicked() {
    SiteHome home("[AllHTML]\na.htm=\nb.htm=\n");
    home.page(u"site/a.htm"_qs);
    home.page(u"site/b.htm"_qs);
    auto frame = home.start();
    runSelect(
        home, *frame, "SelectProjectFile1",
        [](QDialog& form) {
            select(form, {u"a.htm"_qs});
            QListWidgetItem* b = list(form)->item(1);
            emit list(form)->itemDoubleClicked(b);
            QCOMPARE(form.result(), int(QDialog::Accepted));
        },
        false);
    QCOMPARE(shownFiles(*frame), QStringList{u"b.htm"_qs});
}

// Both kinds of escape are covered: a step up with ".." and an entry that starts at the file
// system's root. secret.htm really exists, so it stays closed because of the check and not because
// it is missing. Selecting all three entries opens just index.htm.
void TstProjectFileCommands::entriesOutsideTheRootAreNeverOpened() {
    SiteHome home("[AllHTML]\n..\\secret.htm=\nindex.htm=\n\\etc\\passwd=\n");
    home.page(u"secret.htm"_qs);
    home.page(u"site/index.htm"_qs);
    auto frame = home.start();
    home.asker.expect(u"These files of the project list lie outside the project root. They are "
                      "listed, but never opened:\n..\\secret.htm\n\\etc\\passwd"_qs);
    runSelect(home, *frame, "SelectProjectFile1", [](QDialog& form) {
        QCOMPARE(listed(form).size(), 3);
        list(form)->selectAll();
    });
    QCOMPARE(home.asker.questions().first().messageKind, MessageKind::Warning);
    QCOMPARE(shownFiles(*frame), QStringList{u"index.htm"_qs});
}

// The window of the removed file closes with its save prompt; saving it
// there does not bring the entry back.
void TstProjectFileCommands::removeFileRewritesBothSections() {
    SiteHome home("[AllHTML]\nzeta.htm=\npages\\news.htm=\nAlpha.htm=\n"
                  "[NewHTML]\npages\\news.htm=\nzeta.htm=\n");
    const QString news = home.page(u"site/pages/news.htm"_qs, "news");
    auto frame = home.start();
    frame->OpenChildWith(u"pages\\news.htm"_qs);
    frame->children().first()->memo().replaceSelection(u"new "_qs);
    runSelect(home, *frame, "RemoveFile1", [&](QDialog& form) {
        QCOMPARE(form.windowTitle(), u"Remove From Project"_qs);
        QCOMPARE(list(form)->selectionMode(), QAbstractItemView::SingleSelection);
        form.show();
        // Unlike the open dialog, this one allows a single selection and has a row selected as
        // soon as it is shown.
        QCOMPARE(list(form)->selectedItems().size(), 1);
        // Row 1 counts in display order, Alpha.htm, pages\news.htm, zeta.htm, so it is the news
        // page, which stands second in the file as well.
        list(form)->setCurrentRow(1);
        home.asker.expect(u"Save Changes to 'news.htm'?"_qs, Answer::Yes);
    });
    // Removal writes AllHTML back in sorted order; before it, zeta.htm stood ahead of Alpha.htm.
    QCOMPARE(home.section(u"AllHTML"_qs), (QStringList{u"Alpha.htm"_qs, u"zeta.htm"_qs}));
    QCOMPARE(home.section(u"NewHTML"_qs), QStringList{u"zeta.htm"_qs});
    // Waits with the event loop running, as the window need not be gone when the command returns.
    QTRY_VERIFY(shownFiles(*frame).isEmpty());
    QCOMPARE(home.readFile(u"site/pages/news.htm"_qs), QByteArray("new news"));
    QVERIFY(frame->childList().isEmpty());
}

// Each double click removes its entry at once and leaves the dialog open; Rejected is also the
// result a dialog has before it is closed. After b.htm has gone, row 0 is a.htm. Ending the dialog
// without OK does not bring the entries back.
void TstProjectFileCommands::doubleClickRemovesAndStays() {
    SiteHome home("[AllHTML]\na.htm=\nb.htm=\nc.htm=\n[NewHTML]\nb.htm=\n");
    auto frame = home.start();
    runSelect(
        home, *frame, "RemoveFile1",
        [](QDialog& form) {
            list(form)->setCurrentRow(1);
            emit list(form)->itemDoubleClicked(list(form)->item(1));
            QCOMPARE(listed(form), (QStringList{u"a.htm"_qs, u"c.htm"_qs}));
            list(form)->setCurrentRow(0);
            emit list(form)->itemDoubleClicked(list(form)->item(0));
            QCOMPARE(form.result(), int(QDialog::Rejected));
        },
        false);
    QCOMPARE(home.section(u"AllHTML"_qs), QStringList{u"c.htm"_qs});
    QVERIFY(home.section(u"NewHTML"_qs).isEmpty());
}

void TstProjectFileCommands::dropOfThreeWithTheSecondOutside() {
    SiteHome home("[AllHTML]\nindex.htm=\n");
    // The name is 120 letters plus ".htm" to show that a long entry is kept whole. mid(5) cuts off
    // "site/" to give the entry.
    const QString longName = u"site/"_qs + QString(120, u'l') + u".htm"_qs;
    const QString first = home.page(longName);
    const QString outside = home.page(u"other.htm"_qs);
    const QString third = home.page(u"site/b.htm"_qs);
    auto frame = home.start();
    runSelect(
        home, *frame, "SelectProjectFile1",
        [&](QDialog& form) {
            home.asker.expect(notInRoot);
            test::dropFiles(form, {first, outside, third});
            // The refused second file ends the drop: the first is already listed, and the third is
            // not reached although it would be accepted.
            QCOMPARE(listed(form), (QStringList{u"index.htm"_qs, longName.mid(5)}));
            test::dropFiles(form, {first, third});
            // Dropping the first file again adds no duplicate, and b.htm now joins. The dialog
            // sorts it to the top, while the file, checked below, has it at the end.
            QCOMPARE(listed(form), (QStringList{u"b.htm"_qs, u"index.htm"_qs, longName.mid(5)}));
        },
        false);
    QCOMPARE(home.section(u"AllHTML"_qs),
             (QStringList{u"index.htm"_qs, longName.mid(5), u"b.htm"_qs}));
    QVERIFY(home.section(u"NewHTML"_qs).isEmpty());
}

// The files of one drop join the list together, up to the one refused: the refusal names
// the last file dropped.
void TstProjectFileCommands::dropStopsAtAFileTheListCannotHold_data() {
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("listed");
    // A stored line that starts with "[" would read as a section header, so such a name is
    // refused. It is the start that matters: brackets further along a path are allowed.
    QTest::newRow("unlistable name")
        << QStringList{u"site/[draft].htm"_qs}
        << u" to the project: its list cannot hold a name beginning with \"[\"."_qs
        << QStringList{u"index.htm"_qs};
    // The first of the two becomes an entry, and the second is then refused against it, so the
    // clash is found within one drop and not just against the stored list.
    QTest::newRow("two names that differ in case")
        << QStringList{u"site/News.htm"_qs, u"site/news.htm"_qs}
        << u" to the project: it already lists News.htm, a name that differs only in letter "
           "case."_qs
        << QStringList{u"index.htm"_qs, u"News.htm"_qs};
}

void TstProjectFileCommands::dropStopsAtAFileTheListCannotHold() {
    QFETCH(QStringList, pages);
    QFETCH(QString, refusal);
    QFETCH(QStringList, listed);
    SiteHome home("[AllHTML]\nindex.htm=\n");
    QStringList dropped;
    for (const QString& page : pages)
        dropped << home.page(page);
    auto frame = home.start();
    runSelect(
        home, *frame, "SelectProjectFile1",
        [&](QDialog& form) {
            home.asker.expect(u"Cannot add "_qs + dropped.last() + refusal);
            test::dropFiles(form, dropped);
            // The fetched variable hides the helper of the same name, so the call needs the
            // leading "::".
            QCOMPARE(::listed(form), listed);
        },
        false);
    QCOMPARE(home.section(u"AllHTML"_qs), listed);
}

// The name is checked before anything is written. Neither the page nor P1.INI comes into being,
// SaveAs1Click reports false, and the text stays marked as modified so that it can still be saved
// elsewhere.
void TstProjectFileCommands::saveAsIntoTheRootRefusesAnUnlistableName() {
    SiteHome home;
    auto frame = home.start();
    TEditForm* form = frame->NewChild(frame->newProjectFileCommand());
    form->memo().replaceSelection(u"<P>"_qs);
    const QString odd = home.path(u"site/a=b.htm"_qs);
    home.asker.answerFile(odd);
    home.asker.expect(u"Cannot add "_qs + odd +
                      u" to the project: its list cannot hold a name with \"=\"."_qs);
    QVERIFY(!form->SaveAs1Click());
    QVERIFY(!QFile::exists(odd));
    QVERIFY(!QFile::exists(home.path(u"P1.INI"_qs)));
    QVERIFY(form->memo().isModified());
}

// The document window's own menu items lead to the same dialogs as the main window's. Returning
// false from recordCaption cancels each dialog once its title is noted, so nothing is changed.
void TstProjectFileCommands::documentWindowReachesTheProjectCommands() {
    SiteHome home;
    auto frame = home.start();
    TEditForm* form = frame->NewChild(nullptr);
    QStringList captions;
    const auto recordCaption = [&](QDialog& dialog) {
        captions << dialog.windowTitle();
        return false;
    };
    for (const char* item : {"SelectProjectFile1", "RemoveFile1", "ProjectManager1"}) {
        // One queued answer serves one dialog, so it is queued again on each round.
        home.asker.fillForm(recordCaption);
        QVERIFY2(form->item(QString::fromLatin1(item))->isEnabled(), item);
        form->item(QString::fromLatin1(item))->trigger();
    }
    QCOMPARE(captions, (QStringList{u"Select From Project"_qs, u"Remove From Project"_qs,
                                    u"Project Manager"_qs}));
    // Add File asks for a file and not through a form; an empty answer means no file was picked,
    // and the kind of the question shows that the command was reached.
    home.asker.answerFile(std::nullopt);
    form->item(u"AddFile1"_qs)->trigger();
    QCOMPARE(home.asker.questions().last().kind, test::Question::Kind::OpenFile);
}

// These tests create real windows and dialogs, so they need the QApplication that this macro sets
// up.
QTEST_MAIN(TstProjectFileCommands)
#include "tst_project_file_commands.moc"
