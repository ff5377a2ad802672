#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include "common/dialogs/default_dir.h"
#include "platform/ini_file.h"
#include "setup/import_form.h"
#include "setup/install_files.h"
#include "setup/install_form.h"
#include "setup/setup_choices.h"
#include "support/accessible_names.h"
#include "support/file_bytes.h"
#include "support/recording_conversations.h"
#include "support/scripted_asker.h"

using namespace korvel;
using namespace korvel::test;

namespace {

/// A wizard started from an unpacked folder that holds the editor, with the
/// program groups served by a recorder and a Windows folder of its own.
struct Wizard {
    // The form comes last because it is given the folders, the asker and the services, all of
    // which must be ready by then. Its own Windows folder keeps the test away from any WIN.INI on
    // the machine.
    Wizard() {
        QDir().mkpath(path(u"unpacked"_qs));
        QDir().mkpath(path(u"windows"_qs));
        writeAll(path(u"unpacked/korvel"_qs), "program");
        recorder.serve(services, u"Progman"_qs);
        form = std::make_unique<TInstallForm>(
            InstallSetup{path(u"unpacked"_qs), path(u"unpacked"_qs), asker, services,
                         PathPolicy(CaseRule::Keep), BrowserEnvironment{path(u"windows"_qs), {}}});
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }
    // Stops the whole run when a name or type does not match, so the tests can use the result
    // without a null check.
    template <typename T = QWidget> T* control(const char* name) const {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    void click(const char* button) const { control<QPushButton>(button)->click(); }
    /// The page shown and which of Previous, Next and Finish are enabled.
    QString state() const {
        // "Page1 010" means that Page1 is shown with Previous off, Next on and Finish off.
        QString s = control<QStackedWidget>("Notebook1")->currentWidget()->objectName() + u' ';
        for (const char* button : {"PreviousButton", "NextButton", "FinishButton"})
            s += control<QPushButton>(button)->isEnabled() ? u'1' : u'0';
        return s;
    }
    /// Chooses dir in the directory chooser that button opens.
    void changeDirectory(const char* button, const QString& dir) {
        // The path is captured by value and the chooser is filled later, inside click(). The cast
        // is unchecked, so this helper fits only buttons that open a TDefaultDir.
        asker.fillForm([dir](QDialog& chooser) {
            static_cast<TDefaultDir&>(chooser).setDirectory(dir);
            return true;
        });
        click(button);
    }

    // Declared first and so destroyed last: the folder outlives the form, which is declared last
    // and goes first.
    QTemporaryDir dir;
    ScriptedAsker asker;
    ConversationServices services;
    ConversationRecorder recorder;
    std::unique_ptr<TInstallForm> form;
};

// sendEvent() delivers at once, so the mime data may live on the stack. The enter event goes first
// and must be accepted, as Qt sends a drop only to a window that accepted the drag.
void drop(QWidget& window, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
}

} // namespace

class TstInstallForm : public QObject {
    Q_OBJECT
private slots:
    void startsOnPageOne();
    void everyControlIsNamed();
    void navigation_data();
    void navigation();
    void changeDirectoryButtons();
    void leavingTheEmailGuessesTheFtpData();
    void browserButtons();
    void pageSevenListsTheGroupsAfreshEachTime();
    void importedFilesBecomeTheFirstProject();
    void cancelledImportListsNothing();
    void importInstructionsShowWhole();
    void failedFinishKeepsTheWizardOpen();
};

void TstInstallForm::startsOnPageOne() {
    Wizard w;
    QCOMPARE(w.form->windowTitle(), u"Getting started"_qs);
    QCOMPARE(w.state(), u"Page1 010"_qs);
    const SetupChoices c = w.form->choices();
    const QString start = w.path(u"unpacked/"_qs);
    QCOMPARE((QStringList{c.editorDirectory, c.homepageDirectory, c.importDirectory}),
             (QStringList{start, start, start}));
    QCOMPARE(c.projectName, u"My First Homepage"_qs);
    QCOMPARE(c.group, u"Korvel's rebuilding the web!"_qs);
    QVERIFY(c.firstPage);
    QVERIFY(c.addToGroup);
    QVERIFY(!c.browser);
    // A browser can be picked only after its program has been located, which browserButtons() goes
    // through.
    for (const char* radio : {"NetscapeRadio", "MosaicRadio", "ExplorerRadio"})
        QVERIFY(!w.control<QRadioButton>(radio)->isEnabled());
    QCOMPARE(w.control<QRadioButton>("NetscapeRadio")->text(), u"Netscape "_qs);
}

// On every page, and in the import window.
void TstInstallForm::everyControlIsNamed() {
    Wizard w;
    QCOMPARE(unnamedControls(*w.form), QString());
    QCOMPARE(unnamedControls(w.form->importForm()), QString());
}

void TstInstallForm::navigation_data() {
    QTest::addColumn<bool>("settingsExist");
    QTest::addColumn<bool>("importing");
    QTest::addColumn<QString>("presses"); // N: Next, P: Previous
    QTest::addColumn<QStringList>("states");
    // Page4 is left out in both directions when there is nothing to import. Finish comes on at
    // Page7 and stays on while going back, hence 110 for Page6 on the way there and 111 on the way
    // back.
    QTest::newRow("Yes, it will.")
        << false << false << u"NNNNNPPPPP"_qs
        << QStringList{u"Page2 110"_qs, u"Page3 110"_qs, u"Page5 110"_qs, u"Page6 110"_qs,
                       u"Page7 101"_qs, u"Page6 111"_qs, u"Page5 111"_qs, u"Page3 111"_qs,
                       u"Page2 111"_qs, u"Page1 011"_qs};
    // Page4 now lies between Page3 and Page5. The presses turn round at Page6, so Page7 is not
    // reached and Finish stays off throughout.
    QTest::newRow("No, I already have pages. Continue.")
        << false << true << u"NNNNNPPP"_qs
        << QStringList{u"Page2 110"_qs, u"Page3 110"_qs, u"Page4 110"_qs, u"Page5 110"_qs,
                       u"Page6 110"_qs, u"Page5 110"_qs, u"Page4 110"_qs, u"Page3 110"_qs};
    // Next jumps from Page1 to Page7 and Previous returns straight to Page1, where a second
    // Previous changes nothing.
    QTest::newRow("settings file exists")
        << true << false << u"NPPN"_qs
        << QStringList{u"Page7 101"_qs, u"Page1 111"_qs, u"Page1 111"_qs, u"Page7 101"_qs};
}

void TstInstallForm::navigation() {
    QFETCH(bool, settingsExist);
    QFETCH(bool, importing);
    QFETCH(QString, presses);
    QFETCH(QStringList, states);
    Wizard w;
    // Written after the form was built, so the wizard has to look for the file when Next is
    // pressed. An empty file is enough.
    if (settingsExist)
        writeAll(w.path(u"unpacked/KORVEL.INI"_qs), "");
    w.control<QRadioButton>(importing ? "NoFirstRadio" : "YesFirstRadio")->setChecked(true);
    QStringList seen;
    for (QChar press : presses) {
        w.click(press == u'N' ? "NextButton" : "PreviousButton");
        seen << w.state();
    }
    QCOMPARE(seen, states);
}

void TstInstallForm::changeDirectoryButtons() {
    Wizard w;
    const auto dirs = [&w] {
        const SetupChoices c = w.form->choices();
        return QStringList{c.editorDirectory, c.homepageDirectory, c.importDirectory};
    };
    for (const char* name : {"a", "b", "c"})
        QDir().mkpath(w.path(QString::fromLatin1(name)));
    w.changeDirectory("KorvelDirBtn", w.path(u"a"_qs));
    // Changing the editor directory moves the other two along. Only the editor's own path gets a
    // closing slash.
    QCOMPARE(dirs(), (QStringList{w.path(u"a/"_qs), w.path(u"a"_qs), w.path(u"a"_qs)}));
    w.changeDirectory("HomepageDirBtn", w.path(u"b"_qs));
    // The changes pass downwards only: the homepage directory takes the import directory with it
    // and leaves the editor's alone. The import directory then moves by itself.
    QCOMPARE(dirs(), (QStringList{w.path(u"a/"_qs), w.path(u"b"_qs), w.path(u"b"_qs)}));
    w.changeDirectory("ImportDirBtn", w.path(u"c"_qs));
    QCOMPARE(dirs(), (QStringList{w.path(u"a/"_qs), w.path(u"b"_qs), w.path(u"c"_qs)}));
    // Returning false cancels the chooser, which must leave all three directories as they were.
    w.asker.fillForm([](QDialog&) { return false; });
    w.click("KorvelDirBtn");
    QCOMPARE(dirs(), (QStringList{w.path(u"a/"_qs), w.path(u"b"_qs), w.path(u"c"_qs)}));
    QCOMPARE(w.control<QLabel>("ImportDirLabel")->toolTip(), w.path(u"c"_qs));
}

void TstInstallForm::leavingTheEmailGuessesTheFtpData() {
    Wizard w;
    auto* email = w.control<QLineEdit>("EmailEdit");
    // Sends the focus event by hand, so the test needs no active window and can choose the reason
    // for the loss of focus.
    const auto leave = [email](Qt::FocusReason reason) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(email, &out);
    };
    email->setText(u"ann@example.net"_qs);
    // Another window taking the focus is no exit.
    leave(Qt::ActiveWindowFocusReason);
    QCOMPARE(w.control<QLineEdit>("DomainEdit")->text(), QString());
    w.asker.expect(u"Tried to guess your FTP data."_qs);
    leave(Qt::TabFocusReason);
    QCOMPARE(w.control<QLineEdit>("DomainEdit")->text(), u"example.net"_qs);
    QCOMPARE(w.control<QLineEdit>("InlogEdit")->text(), u"ann"_qs);
    w.asker.expect(u"Tried to guess your FTP data."_qs);
    email->setText(u"bob@example.org"_qs);
    leave(Qt::MouseFocusReason);
    // The second address brings the message again, but the login name stays "ann": a field that is
    // already filled is not overwritten.
    QCOMPARE(w.control<QLineEdit>("InlogEdit")->text(), u"ann"_qs);
    // Without an @ there is nothing to split, so no message is announced to the asker for this
    // exit.
    email->setText(u"no address"_qs);
    leave(Qt::TabFocusReason);
}

void TstInstallForm::browserButtons() {
    Wizard w;
    // The folder of the ini file named here, /opt/ns/, becomes the starting folder of the Netscape
    // dialog.
    writeAll(w.path(u"windows/WIN.INI"_qs), "[Netscape]\nini=/opt/ns/netscape.ini\n");
    w.asker.answerFile(u"/opt/ns/netscape"_qs);
    w.click("InstallNetscapeBtn");
    // No value stands for a cancelled file dialog. Mosaic therefore stays disabled, and its path
    // in choices() stays empty.
    w.asker.answerFile(std::nullopt);
    w.click("InstallMosaicBtn");
    w.asker.answerFile(u"/opt/ie/iexplore"_qs);
    w.click("InstallExplorerBtn");
    QStringList folders;
    for (const Question& q : w.asker.questions())
        folders << q.file.initialDirectory;
    // Explorer's dialog starts where the one before it started.
    QCOMPARE(folders, (QStringList{u"/opt/ns/"_qs, QString(), QString()}));
    QCOMPARE(w.asker.questions().first().file.filter,
             u"Programs (*)|*|Executes (*.exe)|*.exe|*.* (*.*)|*.*"_qs);
    QVERIFY(w.control<QRadioButton>("NetscapeRadio")->isEnabled());
    QVERIFY(!w.control<QRadioButton>("MosaicRadio")->isEnabled());
    // Locating a browser also selects it, so Explorer, the last one found, takes the mark from
    // Netscape.
    QVERIFY(w.control<QRadioButton>("ExplorerRadio")->isChecked());
    QVERIFY(!w.control<QRadioButton>("NetscapeRadio")->isChecked());
    const SetupChoices c = w.form->choices();
    QVERIFY(c.browser == Browser::Explorer);
    QCOMPARE(QStringList(c.browserPaths.begin(), c.browserPaths.end()),
             (QStringList{u"/opt/ns/netscape"_qs, QString(), u"/opt/ie/iexplore"_qs}));
}

void TstInstallForm::pageSevenListsTheGroupsAfreshEachTime() {
    Wizard w;
    // With a settings file present, one Next leads straight to Page7 and one Previous back, which
    // keeps the visits below short.
    writeAll(w.path(u"unpacked/KORVEL.INI"_qs), "");
    w.click("NextButton");
    QCOMPARE(w.control<QListWidget>("GroupListBox")->count(), 0);
    // Given only after the first visit, which was refused and left the list empty. The later
    // visits must therefore ask again.
    w.recorder.answer(u"Progman"_qs, u"Progman"_qs,
                      u"Tools\r\nGames\r\nKorvel's rebuilding the web!\r\n"_qs);
    w.click("PreviousButton");
    w.click("NextButton");
    w.click("PreviousButton");
    w.click("NextButton");
    auto* list = w.control<QListWidget>("GroupListBox");
    // Two more visits have filled the list by now. Three entries and not six show that it is
    // cleared each time.
    QCOMPARE(list->count(), 3);
    // Row 1 is Games because the list keeps the order of the reply; sorted, Games would be row 0.
    emit list->itemClicked(list->item(1));
    QCOMPARE(w.control<QLineEdit>("GroupEdit")->text(), u"Games"_qs);
    // The first visit accounts for the refused line, the second for open, request and close. The
    // third adds lines after these four.
    QCOMPARE(w.recorder.log().mid(0, 4),
             (QStringList{u"refused Progman|Progman"_qs, u"open Progman|Progman"_qs,
                          u"request Progman|Progman progman"_qs, u"close Progman|Progman"_qs}));
}

void TstInstallForm::importedFilesBecomeTheFirstProject() {
    Wizard w;
    QDir().mkpath(w.path(u"Site/News"_qs));
    w.control<QRadioButton>("NoFirstRadio")->setChecked(true);
    w.changeDirectory("ImportDirBtn", w.path(u"Site"_qs));
    QStringList shownEntries;
    QString title;
    w.asker.fillForm([&](QDialog& import) {
        title = import.windowTitle();
        // Entries are stored relative to the import directory and with backslashes, so
        // Site/News/May.htm becomes News\May.htm. The files themselves are never created, only
        // their folders.
        drop(import, {w.path(u"Site/Index.htm"_qs), w.path(u"Site/News/May.htm"_qs)});
        // One path lies outside the import directory, and the whole drop is turned down: even
        // Site/b.htm does not appear.
        drop(import, {w.path(u"Other/a.htm"_qs), w.path(u"Site/b.htm"_qs)});
        shownEntries = static_cast<TImportForm&>(import).entries();
        return true;
    });
    w.click("ImportBtn");
    QCOMPARE(title, u"Import HTML files"_qs);
    QCOMPARE(shownEntries, (QStringList{u"Index.htm"_qs, u"News\\May.htm"_qs}));
    // Goes directly to the last page, where Finish is enabled; click() on a disabled button does
    // nothing.
    w.form->InitiatePage7();
    w.click("FinishButton");
    QCOMPARE(w.form->result(), int(QDialog::Accepted));
    const IniFile list(w.path(u"unpacked/P1.INI"_qs));
    QCOMPARE(list.readSection(u"AllHTML"_qs), (QStringList{u"Index.htm"_qs, u"News\\May.htm"_qs}));
    QCOMPARE(IniFile(w.path(u"unpacked/KORVEL.INI"_qs)).readString(u"Project1"_qs, u"Root"_qs, {}),
             w.path(u"Site"_qs));
}

void TstInstallForm::cancelledImportListsNothing() {
    Wizard w;
    w.control<QRadioButton>("NoFirstRadio")->setChecked(true);
    // The file is dropped first and the dialog cancelled afterwards, so the entry has to be taken
    // back.
    w.asker.fillForm([&](QDialog& import) {
        drop(import, {w.path(u"unpacked/a.htm"_qs)});
        return false;
    });
    w.click("ImportBtn");
    QCOMPARE(w.form->importForm().entries(), QStringList());
    w.form->InitiatePage7();
    w.click("FinishButton");
    // With no imported file there is no project list to write, yet the settings file is still
    // made.
    QVERIFY(!QFileInfo::exists(w.path(u"unpacked/P1.INI"_qs)));
    QVERIFY(QFileInfo::exists(w.path(u"unpacked/KORVEL.INI"_qs)));
}

void TstInstallForm::importInstructionsShowWhole() {
    Wizard w;
    TImportForm& import = w.form->importForm();
    import.show();
    QVERIFY(QTest::qWaitForWindowExposed(&import));
    const auto* memo = import.findChild<QPlainTextEdit*>(u"Memo1"_qs);
    QCOMPARE(memo->blockCount(), 7);
    // Every line is in view: the memo has nothing to scroll to.
    QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
    QVERIFY(import.width() >= 367 && import.height() >= 230);
}

void TstInstallForm::failedFinishKeepsTheWizardOpen() {
    Wizard w;
    const QString gone = w.path(u"gone"_qs);
    QDir().mkpath(gone);
    w.changeDirectory("KorvelDirBtn", gone);
    // The folder must exist while it is chosen and be gone by the time Finish copies into it,
    // which makes creating the file fail.
    QDir(gone).removeRecursively();
    // The form has to be shown first, otherwise the isVisible() check at the end would fail
    // whatever Finish did.
    w.form->show();
    w.form->InitiatePage7();
    w.asker.expect(u"Cannot create file "_qs + gone + u"/korvel"_qs);
    w.click("FinishButton");
    QVERIFY(w.form->isVisible());
    // The one line comes from opening Page7. Nothing follows it, so the failed copy stopped Finish
    // before it turned to the program groups.
    QCOMPARE(w.recorder.log(), (QStringList{u"refused Progman|Progman"_qs}));
}

// Widgets need a full GUI application, so the guiless main of the upload tests would not do here.
QTEST_MAIN(TstInstallForm)
#include "tst_install_form.moc"
