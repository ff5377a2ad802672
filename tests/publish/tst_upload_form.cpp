/*
 * Runs the upload form as a user would, opened from the main window's menu action, against project
 * files written for each test and, where a transfer is needed, a local FTP or SSH server. A test
 * queues scripts and answers on home.asker first, because the form and its questions are handled
 * by them while openUploadManager() is still running. A form script returns true for OK and false
 * for Cancel. Scripts copy what they see into locals, which the test compares after the form has
 * closed, along with the server's files and the project's INI files.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

#include "platform/ini_file.h"
#include "projects/project_files.h"
#include "projects/project_ftp.h"
#include "publish/ftp.h"
#include "publish/ledger/file_digest.h"
#include "publish/ledger/upload_ledger.h"
#include "publish/sftp/sftp_client.h"
#include "real_ftp_server.h"
#include "ssh_test_home.h"
#include "ssh_test_server.h"
#include "support/accessible_names.h"
#include "support/editor_home.h"

using namespace korvel;
using korvel::test::ProjectHome;

namespace {

// Longest wait, in milliseconds, for an upload or a refused session to end. qWaitFor returns as
// soon as its condition holds, so the full 60 s are spent only when something has gone wrong.
constexpr int kUploadMs = 60000;

/// Project 1 with its FTP account and the list of its changed files. Unless ftp says
/// otherwise, the project uploads as it always has: one connection, and only the files
/// saved in the editor offered.
struct UploadHome : ProjectHome {
    // Writes the settings and the project list before the window starts. The added lines continue
    // the last section of the existing KORVEL.INI, so LoginName and the keys in ftp must stay
    // ahead of the [Korvel] header; placed after it they would belong to that section.
    explicit UploadHome(QString ftp, const QStringList& changed = {},
                        const QByteArray& login = "ftptest") {
        if (!ftp.contains(u"Connections="))
            ftp += u"\nConnections=1"_qs;
        // With ListChanged=1 and no ledger, opening the form first asks how to begin the record,
        // as firstListingAsksOnceHowToBegin shows. Tests that queue no answer to that need the 0.
        if (!ftp.contains(u"ListChanged="))
            ftp += u"\nListChanged=0"_qs;
        // The upload itself: the site check offered before it is the shell's to test.
        writeFile(u"KORVEL.INI"_qs, readFile(u"KORVEL.INI"_qs) + "LoginName=" + login + "\n" +
                                        ftp.toUtf8() + "\n[Korvel]\nCheckSiteBeforeUpload=0\n");
        // An entry is a key with an empty value, written relative to the project root with
        // backslashes. The same entries go into both sections: the files of the project and those
        // still to be uploaded.
        QByteArray list = "[AllHTML]\n";
        for (const QString& entry : changed)
            list += entry.toUtf8() + "=\n";
        list += "[NewHTML]\n";
        // A file holds its own entry as its content, so a test can tell what arrived on the
        // server: site/pages/news.htm holds the text pages\news.htm. Entries containing two dots
        // in a row get no file, which covers ..\KORVEL.INI, whose file exists already, and
        // ...\b.htm too.
        for (const QString& entry : changed) {
            list += entry.toUtf8() + "=\n";
            if (!entry.contains(u".."))
                writeFile(u"site/"_qs + QString(entry).replace(u'\\', u'/'), entry.toUtf8());
        }
        writeFile(u"P1.INI"_qs, list);
    }
    // Reads P1.INI from disk on each call, so it tells what the form has saved by then, not what
    // its list shows.
    QStringList changed() const {
        return IniFile(path(u"P1.INI"_qs)).readSection(listing::changed);
    }
};

// Finds a control by type and object name at any depth of the form. A missing one ends the whole
// run through qFatal, so callers use the result without a null check.
template <typename T> T* control(QDialog& form, const char* name) {
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Texts of the rows from top to bottom; comparisons with this list therefore check the order as
// well.
QStringList lines(QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// The folder choices of the combo box in their order, with "all files" first.
QStringList items(QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Activates the first row with exactly this text. The signal is emitted by hand because the
// gesture that activates a row, one click or two, depends on the platform's style. A missing row
// marks the test as failed, but QVERIFY2 returns only from this helper, so the calling script goes
// on.
void activate(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    list->setCurrentItem(found.first());
    emit list->itemActivated(found.first());
}

/// Expects the password prompt (or another of that title) and answers it with password.
void answerPassword(test::ScriptedAsker& asker, const QString& password,
                    const QString& title = u"Password"_qs) {
    // This only queues the answer, so it has to be called before the click that leads to the
    // prompt. The script runs after this function has returned, which is why password and title
    // are captured by value; references would dangle.
    asker.fillForm([password, title](QDialog& prompt) {
        if (prompt.windowTitle() != title)
            return false;
        auto* edit = prompt.findChild<QLineEdit*>(u"Edit1"_qs);
        // An empty password may be confirmed.
        if (edit->echoMode() != QLineEdit::Password ||
            !prompt.findChild<QPushButton*>(u"BitBtn1"_qs)->isEnabled())
            return false;
        edit->setText(password);
        return true;
    });
}

// Returns once the form has been closed, so whatever the command will ask must be queued before
// the call and results can be read right after it.
void openUploadManager(TFrameForm& frame) {
    frame.findChild<QAction*>(u"Upload1"_qs)->trigger();
}

/// The ledger of project 1 of home, for uploads as ftptest to address.
UploadLedger ledgerOf(const ProjectHome& home, const QString& address) {
    // The address must be spelled as in the project's FTPAddress, port included, since it is part
    // of the destination that selects the record. The returned ledger has not been read from disk:
    // call load() to see what the form saved, or save() to prepare a record for it.
    return UploadLedger(UploadLedger::pathFor(home.path({}), 1),
                        UploadLedger::destinationOf(u"ftptest"_qs, address, {}));
}

/// Each line of the upload list with why it is listed, as a screen reader hears it.
QStringList linesWithWhy(QListWidget* list) {
    // The reason is read from the row's accessible description, giving texts such as "style.css
    // (changed on disk)".
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text() + u" ("_qs +
                     list->item(row)->data(Qt::AccessibleDescriptionRole).toString() + u')';
    return texts;
}

// The question put when changed files are to be listed but the project has no record of its
// uploads. It is expected word for word, so a change to the form's wording has to be made here as
// well.
const QString firstRecord =
    u"The Upload Manager now also lists the files changed outside the editor, such as pictures, "
    u"style sheets and pages from other programs, by keeping a record of what it uploads.\n\n"
    u"This project has no record yet. Are its files on the server as they are on disk now?\n\n"
    u"Yes: they are counted as uploaded, and from now on every change is listed.\n"
    u"No: every file of the project is listed now, to be uploaded once."_qs;

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table for the
// slot named without that ending, which then runs once per row. Homes and servers are locals of
// the test, so a row does not see what another row left on disk or on the server.
class TstUploadForm : public QObject {
    Q_OBJECT
private slots:
    void commandNeedsAProjectAndAnAddress_data();
    void commandNeedsAProjectAndAnAddress();
    void everyControlIsNamed();
    void addAndRemoveKeepToTheRoot();
    void addRefusesNamesTheListCannotHold();
    void entriesOutsideTheRootAreNeverSent();
    void uploadShowsProgressAndOkErasesTheList();
    void deniedLoginKeepsTheList();
    void clientFollowsTheProjectKeys_data();
    void clientFollowsTheProjectKeys();
    void projectFromBeforeIsToldOnce();
    void certificateQuestion_data();
    void certificateQuestion();
    void protectedUploadAsksOnceForTheCertificate_data();
    void protectedUploadAsksOnceForTheCertificate();
    void filesChangedOutsideTheEditorAreListedWithWhy();
    void firstListingAsksOnceHowToBegin_data();
    void firstListingAsksOnceHowToBegin();
    void cancelAfterAnUploadKeepsWhatWasNotStored_data();
    void cancelAfterAnUploadKeepsWhatWasNotStored();
    void sftpUploadAsksOnceForTheHostKeyAndThePassword_data();
    void sftpUploadAsksOnceForTheHostKeyAndThePassword();
};

// Each row gives the complete KORVEL.INI and the message the command must answer with. A missing
// address and an empty one must be treated alike, so both expect the same text.
void TstUploadForm::commandNeedsAProjectAndAnAddress_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("message");
    const QString fill =
        u"First fill in the FTP settings with the Project Manager. Select the File "
        u"Menu, then Project Manager."_qs;
    QTest::newRow("no project") << QByteArray("[VovAzadadi]\nCurrentProject=0\n")
                                << u"Select a project first."_qs;
    QTest::newRow("no FTP address")
        << QByteArray("[VovAzadadi]\nCurrentProject=1\n[Project1]\nName=Site\n") << fill;
    QTest::newRow("an empty FTP address")
        << QByteArray("[VovAzadadi]\nCurrentProject=1\n[Project1]\nName=Site\nFTPAddress=\n")
        << fill;
}

void TstUploadForm::commandNeedsAProjectAndAnAddress() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, message);
    test::EditorHome home;
    home.writeFile(u"KORVEL.INI"_qs, settings);
    // Only the "no project" row contains "=0", from CurrentProject=0, and that text selects the
    // way of starting. A new row with a "=0" anywhere in its settings would start without a
    // project too.
    auto frame = settings.contains("=0") ? home.startWithoutProject() : home.start();
    home.asker.expect(message);
    openUploadManager(*frame);
}

// Checks that the form leaves no control without a name for a screen reader.
void TstUploadForm::everyControlIsNamed() {
    UploadHome home(u"FTPAddress=127.0.0.1"_qs);
    auto frame = home.start();
    // The starting value is not empty, so the comparison below also fails if the form never opened
    // and the script did not run.
    QString unnamed = u"not asked"_qs;
    home.asker.fillForm([&](QDialog& form) {
        unnamed = test::unnamedControls(form);
        return false;
    });
    openUploadManager(*frame);
    QCOMPARE(unnamed, QString());
}

// Takes one form through refusals, an addition and a removal. The combo box chooses the folder
// whose files are listed: under a folder the rows are bare names, under "all files" they carry the
// path from the root.
void TstUploadForm::addAndRemoveKeepToTheRoot() {
    UploadHome home(u"FTPAddress=127.0.0.1"_qs);
    home.writeFile(u"site/pages/news.htm"_qs, "n");
    auto frame = home.start();
    home.asker.fillForm([&](QDialog& form) {
        auto* upload = control<QListWidget>(form, "Upload");
        auto* button = control<QPushButton>(form, "Button1");
        auto* files = control<QListWidget>(form, "FileListBox1");
        auto* dirs = control<QListWidget>(form, "DirectoryListBox1");
        auto* box = control<QComboBox>(form, "ComboBox1");
        if (form.windowTitle() != u"Upload Manager" || button->isEnabled() || upload->count() != 0)
            return false;
        // Each message is queued just before the action that raises it, because that action does
        // not return until the message has been answered.
        home.asker.expect(u"Select a file first."_qs);
        control<QPushButton>(form, "Remove")->click();
        // The script has chosen no file yet, and Add answers this with the same refusal as for a
        // file outside the root.
        home.asker.expect(u"Sorry, not in the root"_qs);
        control<QPushButton>(form, "Add")->click();

        // Activating a folder opens it, and the label above the list follows.
        activate(dirs, u"pages"_qs);
        if (control<QLabel>(form, "DirectoryLabel")->text() != home.sitePath(u"pages"_qs))
            return false;
        // Activating a file adds it. The combo box gains the file's folder and switches to it,
        // which is why the row reads news.htm and not pages\news.htm, and Upload becomes
        // available.
        activate(files, u"news.htm"_qs);
        if (items(box) != QStringList{u"all files"_qs, u"root:\\pages\\"_qs} ||
            lines(upload) != QStringList{u"news.htm"_qs} || !button->isEnabled())
            return false;

        // Two steps up, from site/pages to site and then to the folder above the root, where
        // KORVEL.INI lies.
        activate(dirs, u".."_qs);
        activate(dirs, u".."_qs);
        home.asker.expect(u"Sorry, not in the root"_qs);
        activate(files, u"KORVEL.INI"_qs);

        // Setting the index from code does not emit activated, which Qt reserves for a choice made
        // by the user, so the signal is sent by hand.
        box->setCurrentIndex(0);
        emit box->activated(0);
        if (lines(upload) != QStringList{u"pages\\news.htm"_qs})
            return false;
        // Activating a row of the upload list removes it. With the last file of pages gone, the
        // folder must leave the combo box and Upload must be disabled again.
        activate(upload, u"pages\\news.htm"_qs);
        return upload->count() == 0 && items(box) == QStringList{u"all files"_qs} &&
               !button->isEnabled();
    });
    openUploadManager(*frame);
    QVERIFY(home.asker.allAnswersUsed());
    // The form itself counts as a question, followed by the three messages. A script that gave up
    // early would have asked fewer.
    QCOMPARE(home.asker.questions().size(), 4);
}

// Where a backslash is an ordinary character in file names, ..\..\secret.htm is a single file
// lying inside site. In the project list the backslash separates folders, so the same text would
// point two folders above the root; Add must refuse it and say why.
void TstUploadForm::addRefusesNamesTheListCannotHold() {
    UploadHome home(u"FTPAddress=127.0.0.1"_qs);
    // Names as an archive made elsewhere unpacks them.
    home.writeFile(u"site/..\\..\\secret.htm"_qs, "s");
    // A colon in front is unusual, but the list can hold it: this name must be added without a
    // message.
    home.writeFile(u"site/:a.htm"_qs, "a");
    auto frame = home.start();
    QStringList shown;
    home.asker.fillForm([&](QDialog& form) {
        auto* files = control<QListWidget>(form, "FileListBox1");
        home.asker.expect(u"Cannot add "_qs + home.sitePath(u"..\\..\\secret.htm"_qs) +
                          u" to the project: its list cannot hold a name with a backslash."_qs);
        activate(files, u"..\\..\\secret.htm"_qs);
        activate(files, u":a.htm"_qs);
        shown = lines(control<QListWidget>(form, "Upload"));
        return items(control<QComboBox>(form, "ComboBox1")) ==
               QStringList{u"all files"_qs, u"root:\\"_qs};
    });
    openUploadManager(*frame);
    QVERIFY(home.asker.allAnswersUsed());
    QCOMPARE(shown, QStringList{u":a.htm"_qs});
}

// Only ..\KORVEL.INI climbs out of the root. The entry ...\b.htm also begins with two dots, but
// its folder is named with three, so it has to stay, as does :a.htm. The check must therefore look
// at whole parts of the path, not at how the entry begins.
void TstUploadForm::entriesOutsideTheRootAreNeverSent() {
    UploadHome home(u"FTPAddress=127.0.0.1"_qs,
                    {u"index.htm"_qs, u"..\\KORVEL.INI"_qs, u":a.htm"_qs, u"...\\b.htm"_qs});
    auto frame = home.start();
    // Queued ahead of the form's script, as the warning appears before the form opens.
    home.asker.expect(u"These files of the project list lie outside the project root. They are "
                      u"never uploaded:\n..\\KORVEL.INI"_qs);
    QStringList shown;
    home.asker.fillForm([&](QDialog& form) {
        shown = lines(control<QListWidget>(form, "Upload"));
        return false;
    });
    openUploadManager(*frame);
    QCOMPARE(shown, (QStringList{u"index.htm"_qs, u":a.htm"_qs, u"...\\b.htm"_qs}));
    // The entry outside the root is kept out of the form but not deleted from the project file:
    // after Cancel all four entries are still there.
    QCOMPARE(home.changed(),
             (QStringList{u"index.htm"_qs, u"..\\KORVEL.INI"_qs, u":a.htm"_qs, u"...\\b.htm"_qs}));
}

// A complete upload over plain FTP, closed with OK. It follows the form before, during and after
// the transfer, then compares the log, the project files and what the server stored.
void TstUploadForm::uploadShowsProgressAndOkErasesTheList() {
    if (geteuid() != 0)
        QSKIP("vsftpd needs root for its private mount namespace and local user");
    RealFtpServer server(u"vsftpd"_qs);
    QVERIFY2(server.start(), qPrintable(server.error()));
    const QStringList changed{u"index.htm"_qs, u"pages\\news.htm"_qs};
    // The settings contain the server's port, so the server must be running before the home is
    // written.
    UploadHome home(
        u"FTPAddress=127.0.0.1:%1\nFTPDirectory=www\nFTPPassive=1"_qs.arg(server.port()), changed);
    auto frame = home.start();
    QString log;
    // The main window must be hidden while the form is open; it is checked to be back after the
    // form closes. sitePath of an empty name ends in a slash, which the label does not show, hence
    // chopped(1).
    home.asker.fillForm([&](QDialog& form) {
        auto* button = control<QPushButton>(form, "Button1");
        auto* ok = control<QPushButton>(form, "BitBtn1");
        if (frame->isVisible() || lines(control<QListWidget>(form, "Upload")) != changed ||
            items(control<QComboBox>(form, "ComboBox1")) !=
                QStringList{u"all files"_qs, u"root:\\"_qs, u"root:\\pages\\"_qs} ||
            control<QLabel>(form, "DirectoryLabel")->text() !=
                home.sitePath(QString()).chopped(1) ||
            !control<QProgressBar>(form, "TotalProgress")->text().isEmpty())
            return false;
        // Queued in the order in which the upload asks: the password, then each folder the server
        // does not have yet, then the farewell. Neither www nor pages exists on the fresh server,
        // so both are reported and created.
        answerPassword(home.asker, QString::fromLatin1(RealFtpServer::kPassword));
        home.asker.expect(u"Permission denied while trying to change to \"www\" . Directory wil be "
                          u"created."_qs);
        home.asker.expect(u"Permission denied while trying to change to \"pages\" . Directory "
                          u"wil be created."_qs);
        home.asker.expect(u"Now logging out."_qs);
        button->click();
        // While the walk runs, the lists stay as they are and neither Upload
        // nor OK can be pressed.
        if (button->isEnabled() || ok->isEnabled() ||
            control<QPushButton>(form, "Add")->isEnabled() ||
            control<QPushButton>(form, "Remove")->isEnabled())
            return false;
        // The wait keeps the event loop running, which lets the transfer proceed. OK becoming
        // available marks the end of a successful upload.
        if (!QTest::qWaitFor([ok] { return ok->isEnabled(); }, kUploadMs))
            return false;
        // The log is copied now because the form is gone by the time the test checks it.
        log = control<QPlainTextEdit>(form, "Log")->toPlainText();
        auto* total = control<QProgressBar>(form, "TotalProgress");
        return total->text() == u"2 of 2 files" && total->value() == 2 && total->maximum() == 2 &&
               control<QProgressBar>(form, "FileProgress")->value() ==
                   control<QProgressBar>(form, "FileProgress")->maximum() &&
               control<QListWidget>(form, "Upload")->count() == 0 && !button->isEnabled();
    });
    openUploadManager(*frame);
    QVERIFY(home.asker.allAnswersUsed());
    QVERIFY(frame->isVisible());
    // The log shows how a file is stored: it is sent under a hidden .korvel-part name and then
    // renamed, so the final name does not appear before the data has arrived. It also shows
    // news.htm becoming news.html, the password as stars, and passive mode through EPSV with no
    // PORT.
    QVERIFY2(
        log.startsWith(u"Log\nPlain FTP: the password and the files go in the clear.\n220"_qs) &&
            log.contains(u"\nSTOR .news.html.korvel-part\n"_qs) &&
            log.contains(u"\nRNTO news.html\n"_qs) && log.contains(u"\nPASS ******\n"_qs) &&
            log.contains(u"\nEPSV\n"_qs) && !log.contains(u"PORT "_qs),
        qPrintable(log));
    // The password typed into the prompt must end up neither in the log nor in the settings file.
    QVERIFY(!log.contains(QLatin1String(RealFtpServer::kPassword)));
    QVERIFY(!home.readFile(u"KORVEL.INI"_qs).contains(RealFtpServer::kPassword));
    // OK empties the list of changed files but leaves the list of all project files as it was.
    QCOMPARE(home.changed(), QStringList());
    QCOMPARE(IniFile(home.path(u"P1.INI"_qs)).readSection(listing::all), changed);
    // Found below www, the project's FTPDirectory. The content is the entry's own text, as
    // UploadHome wrote it, which proves that the right file went to this name.
    QFile stored(server.home() + u"/www/pages/news.html"_qs);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("pages\\news.htm"));
}

// A refused login must lose nothing: the file stays in the form's list and in the project file,
// and the upload can be tried again.
void TstUploadForm::deniedLoginKeepsTheList() {
    if (geteuid() != 0)
        QSKIP("vsftpd needs root for its private mount namespace and local user");
    RealFtpServer server(u"vsftpd"_qs);
    QVERIFY2(server.start(), qPrintable(server.error()));
    UploadHome home(u"FTPAddress=127.0.0.1:%1"_qs.arg(server.port()), {u"index.htm"_qs});
    auto frame = home.start();
    bool denied = false;
    home.asker.fillForm([&](QDialog& form) {
        auto* button = control<QPushButton>(form, "Button1");
        // An empty password, which the server refuses.
        answerPassword(home.asker, QString());
        home.asker.expect(u"Access Denied"_qs);
        button->click();
        // The session ends with the server's close; Upload may start again,
        // but OK stays disabled, as nothing was sent.
        const bool ended = QTest::qWaitFor([button] { return button->isEnabled(); }, kUploadMs);
        const QString log = control<QPlainTextEdit>(form, "Log")->toPlainText();
        // A project from before passive mode says once how it uploads.
        denied = ended && log.contains(u"\nPASS ******\n"_qs) &&
                 log.count(u"(active mode)"_qs) == 1 &&
                 !control<QPushButton>(form, "BitBtn1")->isEnabled() &&
                 lines(control<QListWidget>(form, "Upload")) == QStringList{u"index.htm"_qs};
        control<QPushButton>(form, "BitBtn2")->click();
        return false;
    });
    openUploadManager(*frame);
    QVERIFY(denied);
    QVERIFY(home.asker.allAnswersUsed());
    QCOMPARE(home.changed(), QStringList{u"index.htm"_qs});
}

// One row per way of filling the connection keys, with what the client must be set to and the note
// that opens the log. FTPTimeout is given in seconds and the client takes milliseconds, so 5
// becomes 5000; 0 stays 0 and means no limit.
void TstUploadForm::clientFollowsTheProjectKeys_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("passive");
    QTest::addColumn<FtpSecurity>("security");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("note");
    const QString tls = u"TLS required: this project uploads over TLS or not at all."_qs;
    QTest::newRow("a new project's, with a trusted certificate")
        << u"FTPPassive=1\nFTPTLS=2\nFTPTimeout=60\nFTPCertificate=AB:CD"_qs << true
        << FtpSecurity::Required << 60000 << u"AB:CD"_qs << tls;
    QTest::newRow("active, TLS when offered, 5 s")
        << u"FTPPassive=0\nFTPTLS=1\nFTPTimeout=5"_qs << false << FtpSecurity::WhenOffered << 5000
        << QString() << u"TLS when the server offers it, plain FTP when it does not."_qs;
    QTest::newRow("plain, waiting for ever")
        << u"FTPPassive=1\nFTPTLS=0\nFTPTimeout=0"_qs << true << FtpSecurity::Plain << 0
        << QString() << u"Plain FTP: the password and the files go in the clear."_qs;
    // Unreadable values fall back to passive mode, required TLS and 60 s, the same as for a new
    // project. They are not treated like the missing keys of the next row, which mean active mode
    // and plain FTP; a typing error thus does not turn TLS off.
    QTest::newRow("garbage") << u"FTPPassive=on\nFTPTLS=yes\nFTPTimeout=soon"_qs << true
                             << FtpSecurity::Required << 60000 << QString() << tls;
    QTest::newRow("from before")
        << QString() << false << FtpSecurity::Plain << 60000 << QString()
        << u"This project uploads as it always has: plain FTP, the password in the clear,\n"
           u"and the server connecting back for each file (active mode), "
           u"which often fails\nbehind a home router. Choose passive data "
           u"connections and TLS in the Project\nManager (File menu, "
           u"Project Manager). This note is shown once."_qs;
}

// Needs no server: the form sets up its client on opening, so the script reads the client's
// properties and then cancels.
void TstUploadForm::clientFollowsTheProjectKeys() {
    QFETCH(QString, keys);
    QFETCH(bool, passive);
    QFETCH(FtpSecurity, security);
    QFETCH(int, timeout);
    QFETCH(QString, certificate);
    QFETCH(QString, note);
    UploadHome home(u"FTPAddress=127.0.0.1:2121\n"_qs + keys);
    auto frame = home.start();
    home.asker.fillForm([&](QDialog& form) {
        const TFtp* ftp = control<TFtp>(form, "Ftp1");
        // On failure QCOMPARE and QVERIFY execute a plain return, which does not compile in a
        // script that returns bool. The checks therefore sit in a lambda without a result, called
        // on the spot.
        [&] {
            QCOMPARE(ftp->Passive, passive);
            QCOMPARE(ftp->Security, security);
            QCOMPARE(ftp->Timeout, timeout);
            QCOMPARE(ftp->TrustedCertificate, certificate);
            // The port comes from the part of FTPAddress after the colon.
            QCOMPARE(ftp->FtpPort, quint16(2121));
            QVERIFY(ftp->OnCertificateCheck);
            QCOMPARE(control<QPlainTextEdit>(form, "Log")->toPlainText(), u"Log\n"_qs + note);
        }();
        return false;
    });
    openUploadManager(*frame);
    QVERIFY(home.asker.allAnswersUsed());
}

// Opens the form twice for a project without FTPPassive and FTPTLS. The first opening explains the
// old way of uploading and writes the keys down; the second finds them and shows just the plain
// FTP line. Both are cancelled, so the keys must be saved without OK.
void TstUploadForm::projectFromBeforeIsToldOnce() {
    // The time-out differs from the 60 s used when the key is missing, to show that the project's
    // own value survives when the other keys are added.
    UploadHome home(u"FTPAddress=127.0.0.1\nFTPTimeout=30"_qs, {u"index.htm"_qs});
    auto frame = home.start();
    QStringList logs;
    for (int opening = 0; opening < 2; ++opening) {
        home.asker.fillForm([&](QDialog& form) {
            logs << control<QPlainTextEdit>(form, "Log")->toPlainText();
            return false;
        });
        openUploadManager(*frame);
    }
    QVERIFY(home.asker.allAnswersUsed());
    QVERIFY2(logs[0].contains(u"(active mode)"_qs), qPrintable(logs[0]));
    QCOMPARE(logs[1], u"Log\nPlain FTP: the password and the files go in the clear."_qs);
    // The project now says what it did: active, plain, its own time-out.
    const IniFile settings(home.settingsPath());
    for (const auto& [key, value] :
         {std::pair(u"FTPPassive"_qs, u"0"_qs), std::pair(u"FTPTLS"_qs, u"0"_qs),
          std::pair(u"FTPTimeout"_qs, u"30"_qs)})
        QCOMPARE(settings.readString(u"Project1"_qs, key, {}), value);
    // Cancel kept the list of changed files.
    QCOMPARE(home.changed(), QStringList{u"index.htm"_qs});
}

void TstUploadForm::certificateQuestion_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("trusted") << Answer::Yes;
    QTest::newRow("refused") << Answer::No;
}

// Calls the client's certificate handler directly, so neither a server nor a TLS connection is
// needed.
void TstUploadForm::certificateQuestion() {
    QFETCH(Answer, answer);
    UploadHome home(u"FTPAddress=127.0.0.1\nFTPPassive=1\nFTPTLS=2"_qs);
    auto frame = home.start();
    // Has the shape of a SHA-256 fingerprint, 32 bytes as pairs of hex digits: 31 times "3F:" and
    // a last pair without a colon.
    const QString fingerprint = QString(u"3F:"_qs).repeated(31) + u"A0"_qs;
    // A name that would draw a line of its own in the question stays on its line.
    const FtpCertificate certificate{fingerprint, u"CN=example.net\nSHA-256 fingerprint: 00"_qs,
                                     u"CN=example.net"_qs, u"self-signed certificate."_qs};
    // Starts as the opposite of the expected result: true for No, false for Yes. If the handler
    // were not reached, the comparison would fail.
    bool accepted = answer == Answer::No;
    QString trusted;
    home.asker.fillForm([&](QDialog& form) {
        TFtp* ftp = control<TFtp>(form, "Ftp1");
        home.asker.expect(u"The server's certificate is not trusted: self-signed certificate.\n\n"
                          u"Issued to: CN=example.net SHA-256 fingerprint: 00\n"
                          u"Issued by: CN=example.net\n"
                          u"SHA-256 fingerprint: "_qs +
                              fingerprint + u"\n\nTrust this certificate for this project?"_qs,
                          answer);
        accepted = ftp->OnCertificateCheck(ftp, certificate);
        trusted = ftp->TrustedCertificate;
        return false;
    });
    openUploadManager(*frame);
    QVERIFY(home.asker.allAnswersUsed());
    // The form was asked about first, so the last question is the one about the certificate.
    QCOMPARE(home.asker.questions().last().messageKind, MessageKind::Warning);
    QCOMPARE(home.asker.questions().last().buttons, Buttons::YesNo);
    const bool yes = answer == Answer::Yes;
    QCOMPARE(accepted, yes);
    QCOMPARE(trusted, yes ? fingerprint : QString());
    // The answer is saved at once: the form is cancelled here, yet after Yes the settings hold the
    // fingerprint. After No they hold none, and neither does the client.
    QCOMPARE(readTrustedCertificate(IniFile(home.settingsPath()), 1),
             yes ? fingerprint : QString());
}

void TstUploadForm::protectedUploadAsksOnceForTheCertificate_data() {
    QTest::addColumn<int>("connections");
    QTest::newRow("one connection") << 1;
    QTest::newRow("three connections, the others following the first's answer") << 3;
}

/// Two uploads to a server whose certificate the system does not know: the
/// first asks and remembers the answer, the second does not ask.
void TstUploadForm::protectedUploadAsksOnceForTheCertificate() {
    QFETCH(int, connections);
    RealFtpServer server(u"pyftpdlib"_qs, RealFtpServer::Tls::Required);
    QVERIFY2(server.start(), qPrintable(server.error()));
    UploadHome home(
        u"FTPAddress=127.0.0.1:%1\nFTPPassive=1\nFTPTLS=2\nConnections=%2"_qs.arg(server.port())
            .arg(connections),
        {u"index.htm"_qs, u"about.htm"_qs, u"news.htm"_qs});
    auto frame = home.start();
    QStringList logs;
    // The first pass uploads three files and settles the certificate. The second opens a new form
    // and must work from the saved fingerprint, so an answer is queued for the first pass alone.
    // The password is queued both times, as it is asked again for each form.
    for (int upload = 0; upload < 2; ++upload) {
        home.asker.fillForm([&](QDialog& form) {
            auto* ok = control<QPushButton>(form, "BitBtn1");
            answerPassword(home.asker, QString::fromLatin1(RealFtpServer::kPassword));
            // Comes after the password, which is asked before the connection is made. The answer
            // is given without an expected text; the question is looked up and checked after the
            // form has closed.
            if (upload == 0)
                home.asker.answer(Answer::Yes);
            home.asker.expect(u"Now logging out."_qs);
            control<QPushButton>(form, "Button1")->click();
            const bool done = QTest::qWaitFor([ok] { return ok->isEnabled(); }, kUploadMs);
            logs << control<QPlainTextEdit>(form, "Log")->toPlainText();
            return done;
        });
        openUploadManager(*frame);
        QVERIFY2(home.asker.allAnswersUsed(), qPrintable(logs.join(u"\n---\n"_qs)));
        if (upload == 0) {
            const auto asked = std::find_if(
                home.asker.questions().begin(), home.asker.questions().end(),
                [](const auto& question) { return question.text.contains(u"not trusted"_qs); });
            QVERIFY(asked != home.asker.questions().end());
            QVERIFY2(asked->text.contains(server.certificateFingerprint()),
                     qPrintable(asked->text));
            QCOMPARE(readTrustedCertificate(IniFile(home.settingsPath()), 1),
                     server.certificateFingerprint());
            // OK has emptied the list of changed files, so index.htm is entered again to give the
            // second pass something to upload.
            IniFile(home.path(u"P1.INI"_qs)).writeString(u"NewHTML"_qs, u"index.htm"_qs, {});
        }
    }
    // Taking log by reference lets the check recognise the first log by its address; a copy would
    // have an address of its own. Lines carry a connection number such as [1] only when several
    // connections are at work.
    for (const QString& log : logs)
        // The second upload, of one file, goes over one connection.
        QVERIFY2(log.contains(u"\n"_qs +
                              (connections > 1 && &log == &logs.first() ? u"[1] "_qs : QString()) +
                              u"AUTH TLS\n"_qs) &&
                     log.contains(u"\nCommands, password and files go over TLS.\n"_qs),
                 qPrintable(log));
    // The others were let in over TLS, trusting what the first was told.
    for (int other = 2; other <= connections; ++other)
        QVERIFY2(logs.first().contains(u"\n[%1] PROT P\n"_qs.arg(other)), qPrintable(logs.first()));
    QFile stored(server.home() + u"/index.html"_qs);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("index.htm"));
}

/// With a record of what was uploaded, the files changed outside the editor are listed after
/// those saved in it, each with why; backups, hidden files and the project's patterns stay off.
void TstUploadForm::filesChangedOutsideTheEditorAreListedWithWhy() {
    // ListChanged=1 turns on the comparison with the record, and NeverUpload adds the project's
    // own pattern to what is left out anyway.
    UploadHome home(u"FTPAddress=127.0.0.1\nListChanged=1\nNeverUpload=*.psd"_qs,
                    {u"pages\\news.htm"_qs});
    home.writeFile(u"site/index.htm"_qs, "<p>index</p>");
    home.writeFile(u"site/style.css"_qs, "p { }");
    // Records index.htm and style.css as uploaded with their present content. The digest is what
    // later tells a changed file from an unchanged one.
    UploadLedger ledger = ledgerOf(home, u"127.0.0.1"_qs);
    for (const QString& entry : {u"index.htm"_qs, u"style.css"_qs})
        ledger.record(entry, *digestOf(home.sitePath(entry)));
    // Must be saved before style.css is rewritten: with the new content recorded, the file would
    // count as unchanged and not be listed.
    QVERIFY(ledger.save());
    // Changed by another program, and added: a picture, a backup, a hidden file, a drawing.
    home.writeFile(u"site/style.css"_qs, "p { color: navy }");
    for (const char* folder : {"site/pics", "site/art"})
        QVERIFY(QDir().mkpath(home.path(QString::fromLatin1(folder))));
    // Not in the record and not saved in the editor, so it has to be listed as new.
    home.writeFile(u"site/pics/new.gif"_qs, "GIF89a");
    home.writeFile(u"site/index.BAK"_qs, "old");
    home.writeFile(u"site/.htaccess"_qs, "deny");
    home.writeFile(u"site/art/logo.psd"_qs, "8BPS");
    auto frame = home.start();
    QStringList shown;
    QString log;
    home.asker.fillForm([&](QDialog& form) {
        shown = linesWithWhy(control<QListWidget>(form, "Upload"));
        log = control<QPlainTextEdit>(form, "Log")->toPlainText();
        return false;
    });
    openUploadManager(*frame);
    QVERIFY(home.asker.allAnswersUsed());
    // index.htm is missing because it still matches its record. The file saved in the editor comes
    // first, ahead of those found on disk.
    QCOMPARE(shown, (QStringList{u"pages\\news.htm (saved here)"_qs,
                                 u"style.css (changed on disk)"_qs, u"pics\\new.gif (new)"_qs}));
    // The three left out are index.BAK, .htaccess and art/logo.psd.
    QVERIFY2(log.endsWith(u"\nListed: 1 saved here, 1 changed on disk, 1 new. 3 left out as never "
                          u"to be uploaded."_qs),
             qPrintable(log));
}

// After Yes just the file saved in the editor is left to upload. After No the other files follow
// it as new, in the order of their names.
void TstUploadForm::firstListingAsksOnceHowToBegin_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("yes: the files are counted as uploaded")
        << Answer::Yes << QStringList{u"index.htm (saved here)"_qs};
    QTest::newRow("no: every file is listed")
        << Answer::No
        << QStringList{u"index.htm (saved here)"_qs, u"logo.gif (new)"_qs, u"style.css (new)"_qs};
}

// Opens the form twice and cancels it both times. The question may come only at the first opening,
// and the answer must hold for the second.
void TstUploadForm::firstListingAsksOnceHowToBegin() {
    QFETCH(Answer, answer);
    UploadHome home(u"FTPAddress=127.0.0.1\nListChanged=1"_qs, {u"index.htm"_qs});
    home.writeFile(u"site/style.css"_qs, "p { }");
    home.writeFile(u"site/logo.gif"_qs, "GIF89a");
    auto frame = home.start();
    QList<QStringList> openings;
    for (int opening = 0; opening < 2; ++opening) {
        // Queued for the first opening alone; asked again, the question would find no answer meant
        // for it.
        if (opening == 0)
            home.asker.expect(firstRecord, answer);
        home.asker.fillForm([&](QDialog& form) {
            openings << linesWithWhy(control<QListWidget>(form, "Upload"));
            return false;
        });
        openUploadManager(*frame);
    }
    QVERIFY(home.asker.allAnswersUsed());
    QCOMPARE(home.asker.questions().first().messageKind, MessageKind::Confirmation);
    QCOMPARE(home.asker.questions().first().buttons, Buttons::YesNo);
    QFETCH(QStringList, shown);
    // The same list both times, although the first form was cancelled.
    QCOMPARE(openings, (QList<QStringList>{shown, shown}));
    UploadLedger ledger = ledgerOf(home, u"127.0.0.1"_qs);
    // The record must exist after No as well, just empty: its presence is what keeps the question
    // from coming back.
    QVERIFY(ledger.load());
    // The file saved in the editor waits for its upload either way.
    QCOMPARE(ledger.size(), answer == Answer::Yes ? 2 : 0);
    // Counting index.htm as uploaded would hide a change that has not reached the server.
    QVERIFY(!ledger.find(u"index.htm"_qs));
}

void TstUploadForm::cancelAfterAnUploadKeepsWhatWasNotStored_data() {
    QTest::addColumn<bool>("listChanged");
    QTest::addColumn<QStringList>("changedAfter");
    QTest::newRow("with the record: the files stored leave the list of changed files")
        << true << QStringList();
    QTest::newRow("without it, the list stays until OK, as it always has")
        << false << QStringList{u"index.htm"_qs, u"pages\\news.htm"_qs};
}

// Uploads both files, then leaves with Cancel. With the record, stored files are struck off the
// list as uploaded; without it, the list changes only on OK. The files are on the server in both
// cases.
void TstUploadForm::cancelAfterAnUploadKeepsWhatWasNotStored() {
    if (geteuid() != 0)
        QSKIP("vsftpd needs root for its private mount namespace and local user");
    QFETCH(bool, listChanged);
    RealFtpServer server(u"vsftpd"_qs);
    QVERIFY2(server.start(), qPrintable(server.error()));
    const QString address = u"127.0.0.1:%1"_qs.arg(server.port());
    UploadHome home(
        u"FTPAddress=%1\nFTPPassive=1\nConnections=2\nListChanged=%2"_qs.arg(address).arg(
            int(listChanged)),
        {u"index.htm"_qs, u"pages\\news.htm"_qs});
    // An empty record saved beforehand keeps the form from asking how to begin, for which no
    // answer is queued here.
    if (listChanged) {
        UploadLedger ledger = ledgerOf(home, address);
        QVERIFY(ledger.save());
    }
    auto frame = home.start();
    // The result of the wait is negated at the end: a finished upload gives false, which is
    // Cancel.
    home.asker.fillForm([&](QDialog& form) {
        auto* ok = control<QPushButton>(form, "BitBtn1");
        answerPassword(home.asker, QString::fromLatin1(RealFtpServer::kPassword));
        home.asker.expect(u"Permission denied while trying to change to \"pages\" . Directory "
                          u"wil be created."_qs);
        home.asker.expect(u"Now logging out."_qs);
        control<QPushButton>(form, "Button1")->click();
        // Cancel, not OK, once the upload is done.
        return !QTest::qWaitFor([ok] { return ok->isEnabled(); }, kUploadMs);
    });
    openUploadManager(*frame);
    QVERIFY(home.asker.allAnswersUsed());
    QTEST(home.changed(), "changedAfter");
    // A record is there only if the project keeps one; uploading without ListChanged must not
    // create it.
    QCOMPARE(ledgerOf(home, address).load(), listChanged);
    QCOMPARE(QFile::exists(server.home() + u"/pages/news.html"_qs), true);
}

// The column wrongFirst matters only together with a key, as it adds a wrong passphrase ahead of
// the right one.
void TstUploadForm::sftpUploadAsksOnceForTheHostKeyAndThePassword_data() {
    QTest::addColumn<bool>("key");
    QTest::addColumn<bool>("wrongFirst");
    QTest::newRow("no key: the password") << false << false;
    QTest::newRow("a key with a passphrase") << true << false;
    QTest::newRow("a wrong passphrase, then the right one") << true << true;
}

// Over SFTP, Upload asks nothing at first: the unknown host key comes first,
// then the password, which the server wants as no key is offered, or the
// passphrase of the key; each is asked once for the four connections.
void TstUploadForm::sftpUploadAsksOnceForTheHostKeyAndThePassword() {
    if (geteuid() != 0)
        QSKIP("sshd needs root for its private mount namespace and its user");
    QFETCH(bool, key);
    QFETCH(bool, wrongFirst);
    SshTestHome ssh;
    SshTestServer server(SshTestServer::Kind::OpenSsh);
    const QString keyFile = ssh.sshFolder() + u"/id_ed25519"_qs;
    // Also searched for in the log at the end, where it must not appear.
    const QString passphrase = u"long passphrase"_qs;
    if (key) {
        QVERIFY(ssh.makeKey(u"id_ed25519"_qs, passphrase));
        server.authorize(keyFile + u".pub"_qs);
    }
    QVERIFY2(server.start(), qPrintable(server.error()));
    // One file in the root and twelve in pages, 13 in all, so that four connections have enough to
    // share.
    QStringList changed{u"index.htm"_qs};
    for (int i = 0; i < 12; ++i)
        changed << u"pages\\news%1.htm"_qs.arg(i);
    UploadHome home(
        u"FTPAddress=127.0.0.1:%1\nFTPDirectory=www\nProtocol=sftp\nConnections=4"_qs.arg(
            server.port()),
        changed, SshTestServer::kUser);
    auto frame = home.start();
    QString log;
    bool clientsSetUp = false;
    home.asker.fillForm([&](QDialog& form) {
        // Connections=4 must create the clients Sftp1 to Sftp4 and no fifth. The first and the
        // last are compared with the settings; the project names no time-out, so 60 s applies.
        clientsSetUp = !form.findChild<SftpClient*>(u"Sftp5"_qs);
        for (const char* name : {"Sftp1", "Sftp4"}) {
            const auto* sftp = control<SftpClient>(form, name);
            clientsSetUp = clientsSetUp && sftp->Port == server.port() &&
                           sftp->UserName == u"sshtest" && sftp->Timeout == 60000 &&
                           sftp->Server == u"127.0.0.1";
        }
        auto* ok = control<QPushButton>(form, "BitBtn1");
        // Answers the question about the host key, which comes before any login. Its text is
        // checked after the form has closed.
        home.asker.answer(Answer::Yes);
        // The prompt must come back under the same title after a wrong passphrase, so two answers
        // are queued for it.
        if (wrongFirst)
            answerPassword(home.asker, u"wrong"_qs, u"Passphrase for "_qs + keyFile);
        if (key)
            answerPassword(home.asker, passphrase, u"Passphrase for "_qs + keyFile);
        else
            answerPassword(home.asker, QString::fromLatin1(SshTestServer::kPassword));
        home.asker.expect(u"Permission denied while trying to change to \"www\" . Directory wil be "
                          u"created."_qs);
        home.asker.expect(u"Permission denied while trying to change to \"pages\" . Directory "
                          u"wil be created."_qs);
        home.asker.expect(u"Now logging out."_qs);
        control<QPushButton>(form, "Button1")->click();
        if (!QTest::qWaitFor([ok] { return ok->isEnabled(); }, kUploadMs))
            return false;
        log = control<QPlainTextEdit>(form, "Log")->toPlainText();
        return control<QProgressBar>(form, "TotalProgress")->text() == u"13 of 13 files";
    });
    openUploadManager(*frame);
    QVERIFY(clientsSetUp);
    QVERIFY2(home.asker.allAnswersUsed(), qPrintable(log));
    // Six questions: the form, the host key, the password or passphrase, and three messages. A
    // wrong passphrase adds a seventh. Four connections asking separately would give more.
    QCOMPARE(home.asker.questions().size(), wrongFirst ? 7 : 6);
    // Index 0 is the form itself, so the host key is the first thing asked after Upload is
    // pressed.
    const test::Question& hostKey = home.asker.questions().at(1);
    QCOMPARE(hostKey.buttons, Buttons::YesNo);
    QVERIFY2(hostKey.text.startsWith(
                 u"The authenticity of host '[127.0.0.1]:%1' can't be "
                 u"established.\nED25519 key fingerprint is %2.\n"_qs.arg(server.port())
                     .arg(server.hostFingerprint())),
             qPrintable(hostKey.text));
    // The accepted key must be remembered in known_hosts, where OpenSSH writes a host on a port
    // other than 22 as [host]:port.
    QVERIFY(ssh.readKnownHosts().contains(u"[127.0.0.1]:%1 ssh-ed25519 "_qs.arg(server.port())));
    // The prefix [4] shows that the fourth connection took part in the work.
    QVERIFY2(log.startsWith(u"Log\nSFTP: the login and the files go over SSH"_qs) &&
                 log.contains(u"] mkdir pages\n"_qs) && log.contains(u"\n[4] "_qs),
             qPrintable(log));
    QVERIFY(!log.contains(QLatin1String(SshTestServer::kPassword)) && !log.contains(passphrase));
    // Each of the four connections logs in by itself, although the user was asked once.
    QCOMPARE(log.count(key ? u"Logged in with the key\n"_qs : u"Logged in with the password\n"_qs),
             4);
    QCOMPARE(home.changed(), QStringList());
    QFile stored(server.home() + u"/www/pages/news7.html"_qs);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("pages\\news7.htm"));
    // Hidden files are included so that a temporary file left behind under a name with a leading
    // dot would be noticed, here and in pages.
    QCOMPARE(QDir(server.home() + u"/www"_qs).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"index.html"_qs});
    QCOMPARE(QDir(server.home() + u"/www/pages"_qs).entryList(QDir::Files | QDir::Hidden).size(),
             12);
}

// Supplies a main() that creates the application object the widgets need and runs the tests. The
// .moc file is included below because the Q_OBJECT class is defined in this .cpp file and not in a
// header.
QTEST_MAIN(TstUploadForm)
#include "tst_upload_form.moc"
