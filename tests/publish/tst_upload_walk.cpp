/*
 * Uploads small sites from temporary directories over FTP and compares what the walk logged, told
 * the user, stored on the server and wrote to its ledger. A test writes files through SiteUpload
 * and calls run(), which fills the lists, sets up the clients, makes a new UploadWalk and waits in
 * the event loop until the view counts one more ended session. Lists, view and ledger stay in
 * place between runs of one SiteUpload, so a test that looks at a second run clears the log first.
 * Real servers, a scripted one and a relay that cuts connections take the other end.
 */
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "entry_texts.h"
#include "fake_winsock.h"
#include "loopback_port.h"
#include "loopback_relay.h"
#include "publish/ftp.h"
#include "publish/ftp_transfer.h"
#include "publish/ledger/change_listing.h"
#include "publish/ledger/upload_exclusions.h"
#include "publish/ledger/upload_ledger.h"
#include "publish/threaded_session.h"
#include "publish/upload_lists.h"
#include "publish/upload_walk.h"
#include "real_ftp_server.h"
#include "recording_view.h"
#include "scripted_ftp_server.h"
#include "support/file_bytes.h"

using namespace korvel;
using korvel::test::RecordingView;

namespace {

// How long again() waits for a session to end, in milliseconds: one minute, meant for a walk that
// hangs and not as a measure of speed.
constexpr int kWalkMs = 60000;
// The BlockSize given to each client, 65536 bytes. progressComesPerBlock() computes its expected
// number of reports from it, so both follow a change here.
constexpr int kBlock = 64 * 1024;

/// The clients of an upload: made before the walk over them, gone after it. The first runs
/// on the test's thread; each of the others on a thread of its own, as in the Upload
/// Manager.
struct UploadClients {
    // The first client is lent to its transfer by reference, because the tests read its fields;
    // the others are owned by the FtpTransfer made for them.
    UploadClients(const std::shared_ptr<const WinsockLibrary>& library, int connections)
        : first(std::make_unique<TFtp>(library))
        , transfer(*first) {
        // Counts from 2, as the first connection is made above: one connection gives no helper at
        // all, four give Ftp2, Ftp3 and Ftp4.
        for (int number = 2; number <= connections; ++number)
            helpers.push_back(std::make_unique<ThreadedSession>(
                [library] {
                    // The library is captured by value, so the shared pointer keeps it loaded for
                    // as long as this factory exists, whenever the session's thread calls it.
                    return std::make_unique<FtpTransfer>(std::make_unique<TFtp>(library));
                },
                u"Ftp%1"_qs.arg(number)));
    }
    // Plain pointers, still owned here: a walk that uses them has to be gone before this object
    // is. The session on the test's own thread comes first.
    QList<TransferSession*> sessions() {
        QList<TransferSession*> list{&transfer};
        for (const auto& helper : helpers)
            list << helper.get();
        return list;
    }
    /// Sets every client up, each on its own thread.
    void setUp(const std::function<void(TFtp&)>& setUp) {
        // The parameter hides the method of the same name, so this calls the function passed in
        // and does not recurse.
        setUp(*first);
        for (const auto& helper : helpers)
            helper->post([setUp](TransferSession& session) {
                // The cast holds because the factory in the constructor makes nothing but
                // FtpTransfer. The function was copied into the posted call and runs on another
                // thread, so whatever it captures should be captured by value.
                setUp(static_cast<FtpTransfer&>(session).client());
            });
    }

    // The order of these members matters: transfer is built from *first, so first has to be
    // declared before it, and it is destroyed after it.
    std::unique_ptr<TFtp> first;
    FtpTransfer transfer;
    std::vector<std::unique_ptr<ThreadedSession>> helpers;
};

/// A site on disk and a walk of its files to a server, over one connection or more, with a
/// ledger beside the site when asked for.
class SiteUpload : private UploadClients {
public:
    explicit SiteUpload(std::shared_ptr<const WinsockLibrary> library = WinsockLibrary::load(),
                        int connections = 1)
        : UploadClients(library, connections)
        , client(*first)
        , ledger(ledgerDir_.filePath(u"P1.LEDGER"_qs), u"ftptest@127.0.0.1/"_qs) {}

    QString root() const { return site_.path(); }

    // The bytes replace those of an earlier call for the same entry, since WriteOnly truncates.
    // Entries use backslashes as in the project; a\b\x.htm becomes a/b/x.htm below the site, with
    // its folders made on the way.
    void write(const QString& entry, const QByteArray& bytes) {
        const QString path = site_.path() + u'/' + QString(entry).replace(u'\\', u'/');
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A failure here marks the test as failed but returns from write() alone; the test
        // function itself goes on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    /// Starts the walk of entries; false when its session does not end in time.
    bool run(const RealFtpServer& server, const QStringList& entries, const QString& base = {},
             bool htmToHtml = true,
             const QString& password = QString::fromLatin1(RealFtpServer::kPassword)) {
        return run(QStringLiteral("127.0.0.1"), server.port(), entries, base, htmToHtml, password);
    }

    // True means that the session ended, not that the upload succeeded: a refused password or a
    // missing file gives true as well. Whether the files went is told by view.done.
    bool run(const QString& address, quint16 port, const QStringList& entries,
             const QString& base = {}, bool htmToHtml = true,
             const QString& password = QString::fromLatin1(RealFtpServer::kPassword)) {
        lists.fill(test::entriesOf(entries));
        return runListed(address, port, base, htmToHtml, password);
    }

    /// Lists what the ledger does not hold as it is below the root, and walks it.
    bool runChanged(const QString& address, quint16 port) {
        lists.fill(listChanges(root(), {}, ledger, UploadExclusions(), PathPolicy()).files);
        return runListed(address, port, {}, true, QString::fromLatin1(RealFtpServer::kPassword));
    }

    /// Starts the same walk once more.
    bool again(const QString& password = QString::fromLatin1(RealFtpServer::kPassword)) {
        // The count is taken before start(), so that a session which ends within start() itself is
        // noticed too. Comparing counts, and not looking at a flag, keeps the end of an earlier
        // run from passing for the end of this one.
        const int ended = view.ended;
        walk->start(password);
        return QTest::qWaitFor([&] { return view.ended > ended; }, kWalkMs);
    }

    /// The directory, file and rename commands in the Log; with whole, a file stored whole
    /// (STOR of its temporary name, RNFR, RNTO) as one "STOR name".
    QStringList conversation(bool whole = true) const {
        // Looks at the start of the line, so this serves uploads over one connection: with
        // several, the log lines begin with a number such as [1] and would not match.
        QStringList commands;
        for (const QString& line : view.log)
            for (const char* verb : {"CWD ", "MKD ", "STOR ", "RNFR ", "RNTO ", "DELE ", "QUIT"})
                if (line.startsWith(QLatin1String(verb)))
                    commands << line;
        // For STOR .a.html.korvel-part, RNFR .a.html.korvel-part, RNTO a.html, mid(5) cuts "RNTO "
        // off the third line and leaves a.html, from which the temporary name is made again. The
        // three lines become STOR a.html, and the loop goes on with the next file. Where the third
        // line is another verb, the cut name is of no use, but the comparisons below then fail and
        // the lines stay as they are.
        for (qsizetype i = 0; whole && i + 2 < commands.size(); ++i) {
            const QString name = commands.at(i + 2).mid(5);
            const QString temporary = UploadWalk::temporaryName(name);
            if (commands.at(i) == u"STOR "_qs + temporary &&
                commands.at(i + 1) == u"RNFR "_qs + temporary &&
                commands.at(i + 2) == u"RNTO "_qs + name) {
                commands[i] = u"STOR "_qs + name;
                commands.remove(i + 1, 2);
            }
        }
        return commands;
    }

    // To be called before run(): runListed() sets server, port, user and block size and leaves the
    // mode alone, so the choice lasts.
    void setPassive(bool passive) {
        setUp([passive](TFtp& each) { each.Passive = passive; });
    }

    // The first connection's client, the one that lives on the test's thread and so can be read
    // directly by a test.
    TFtp& client;
    UploadLists lists;
    RecordingView view;
    std::unique_ptr<UploadWalk> walk;

private:
    // The common end of run() and runChanged(), which differ in how they fill the lists. The
    // clients are set up before the walk is made and started.
    bool runListed(const QString& address, quint16 port, const QString& base, bool htmToHtml,
                   const QString& password) {
        setUp([address, port](TFtp& each) {
            each.setFtpServer(address);
            each.FtpPort = port;
            each.UserName = QString::fromLatin1(RealFtpServer::kUser);
            each.BlockSize = kBlock;
        });
        // The walk before lets go of the sessions first.
        walk.reset();
        // Without the reset above, make_unique would build the new walk while the old one was
        // still there, for the assignment destroys the old one last. As the walk is new, its
        // stored() tells of this run alone.
        walk = std::make_unique<UploadWalk>(sessions(), lists, view,
                                            UploadSite{site_.path(), base, htmToHtml}, &ledger);
        return again(password);
    }

    QTemporaryDir site_;
    // A directory of its own, so that runChanged(), which lists what is below the root, does not
    // find the ledger among the site's files.
    QTemporaryDir ledgerDir_;

public:
    // Declared after ledgerDir_ because its path is taken from that directory, and members are
    // initialized in the order of their declaration.
    UploadLedger ledger;
};

/// Files below the server home, as "dir/name=bytes", sorted.
QStringList serverTree(const RealFtpServer& server) {
    QStringList files;
    const QDir home(server.home());
    // Hidden files are included, so a temporary file left behind, such as .index.html.korvel-part,
    // shows up in the comparison. Empty directories do not.
    QDirIterator it(server.home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files << home.relativeFilePath(path) + u'=' + QString::fromLatin1(file.readAll());
    }
    // The iterator promises no order. The sort goes by character code, which the expected lists
    // have to follow: UP.HTM comes before index.htm, and a name that begins with a dot before one
    // that begins with a colon.
    files.sort();
    return files;
}

/// A directory below the server home, owned as the home is, so that the
/// server's user may write there.
void makeRemoteDirectory(const RealFtpServer& server, const QString& relative) {
    struct stat home {};
    QVERIFY(::stat(QFile::encodeName(server.home()).constData(), &home) == 0);
    QString path = server.home();
    // QDir::mkdir makes one level at a time, so www/pages is built from the top and the owner is
    // set on both. The result of mkdir is not looked at, because www may exist from an earlier
    // call; a directory that could not be made is noticed when chown fails.
    for (const QString& part : relative.split(u'/')) {
        path += u'/' + part;
        QDir().mkdir(path);
        QVERIFY(::chown(QFile::encodeName(path).constData(), home.st_uid, home.st_gid) == 0);
    }
}

bool startServer(RealFtpServer& server) {
    // The server's own error is printed here, since the QVERIFY around the call would show no more
    // than the expression that was false.
    if (!server.start()) {
        qWarning("%s", qPrintable(server.error()));
        return false;
    }
    return true;
}

// The notes are compared character for character, with the kind of message in front, so the
// wording, spelling and spaces must match what the view was given. The directory's name goes in
// for %1.
const QString refusedCwd = u"information: Permission denied while trying to change to \"%1\" . "
                           u"Directory wil be created."_qs;
const QString loggingOut = u"information: Now logging out."_qs;

} // namespace

// Qt Test runs the slots in the order in which they are declared, with initTestCase() first; a
// slot ending in _data supplies the rows for the one it is named after.
class TstUploadWalk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void walkFollowsTheDirectories_data();
    void walkFollowsTheDirectories();
    void wrongPasswordIsDenied();
    void refusedMakeDirectoryStopsTheWalk();
    void missingFileStopsTheWalkAndUploadStartsAgain();
    void progressComesPerBlock();
    void cancelEndsATransferAtOnce();
    void connectionFailuresStopTheWalk();
    void plainFallbackIsSaidBeforeThePassword();
    void wholeFilesReplaceTheOldOnes_data();
    void wholeFilesReplaceTheOldOnes();
    void cancelledUploadLeavesTheOldFile();
    void refusedTemporaryOrRenameStoresDirectly_data();
    void refusedTemporaryOrRenameStoresDirectly();
    void parallelUploadMakesEachFolderOnce_data();
    void parallelUploadMakesEachFolderOnce();
    void lostConnectionEndsTheUploadAndTheNextSendsTheRest();
};

void TstUploadWalk::initTestCase() {
    // A skip in initTestCase() skips the whole class, and with it the tests that talk to a
    // scripted server or to none.
    if (geteuid() != 0)
        QSKIP("vsftpd needs root for its private mount namespace and local user");
}

void TstUploadWalk::walkFollowsTheDirectories_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("htmToHtml");
    QTest::addColumn<bool>("modal");
    // Directories made on the server before the upload. Where one is missing from this list, the
    // conversation has to show it being made.
    QTest::addColumn<QStringList>("remoteDirectories");
    QTest::addColumn<QStringList>("conversation");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("notes");

    const QStringList wwwPages{u"www"_qs, u"www/pages"_qs};
    for (const QString& kind : {u"vsftpd"_qs, u"pyftpdlib"_qs}) {
        // The bytes of each local file are its own entry text, so
        // www/pages/news.html=pages\news.htm tells both where a file arrived and which file it
        // was.
        QTest::addRow("%s: base www, a root file and one below", qPrintable(kind))
            << kind << QStringList{u"index.htm"_qs, u"pages\\news.htm"_qs} << u"www"_qs << true
            << false << wwwPages
            << QStringList{u"CWD www"_qs, u"STOR index.html"_qs, u"CWD pages"_qs,
                           u"STOR news.html"_qs, u"QUIT"_qs}
            << QStringList{u"www/index.html=index.htm"_qs,
                           u"www/pages/news.html=pages\\news.htm"_qs}
            << QStringList{loggingOut};
        // A refused CWD gives one information note, then MKD and the same CWD again, since making
        // a directory does not enter it. This happens level by level: pages is not tried until www
        // has been entered and its file stored.
        QTest::addRow("%s: missing directories are made", qPrintable(kind))
            << kind << QStringList{u"index.htm"_qs, u"pages\\news.htm"_qs} << u"www"_qs << true
            << false << QStringList()
            << QStringList{u"CWD www"_qs,         u"MKD www"_qs,        u"CWD www"_qs,
                           u"STOR index.html"_qs, u"CWD pages"_qs,      u"MKD pages"_qs,
                           u"CWD pages"_qs,       u"STOR news.html"_qs, u"QUIT"_qs}
            << QStringList{u"www/index.html=index.htm"_qs,
                           u"www/pages/news.html=pages\\news.htm"_qs}
            << QStringList{refusedCwd.arg(u"www"_qs), refusedCwd.arg(u"pages"_qs), loggingOut};
    }
    // A modal view lets events through while a message is shown. The commands must still come once
    // each and in the same order, although the walk can be called in the middle of a message.
    QTest::newRow("vsftpd: missing directories, message boxes that let the loop run")
        << u"vsftpd"_qs << QStringList{u"a\\b\\x.htm"_qs} << QString() << true << true
        << QStringList() << QStringList{u"CWD a"_qs, u"MKD a"_qs, u"CWD a"_qs,       u"CWD b"_qs,
                                        u"MKD b"_qs, u"CWD b"_qs, u"STOR x.html"_qs, u"QUIT"_qs}
        << QStringList{u"a/b/x.html=a\\b\\x.htm"_qs}
        << QStringList{refusedCwd.arg(u"a"_qs), refusedCwd.arg(u"b"_qs), loggingOut};
    QTest::newRow("vsftpd: empty base, root files only: no CWD")
        << u"vsftpd"_qs << QStringList{u"a.htm"_qs, u"b.gif"_qs} << QString() << true << false
        << QStringList() << QStringList{u"STOR a.html"_qs, u"STOR b.gif"_qs, u"QUIT"_qs}
        << QStringList{u"a.html=a.htm"_qs, u"b.gif=b.gif"_qs} << QStringList{loggingOut};
    QTest::newRow("vsftpd: a directory, then up to the base")
        << u"vsftpd"_qs << QStringList{u"pages\\a.htm"_qs, u"b.htm"_qs} << u"www"_qs << true
        << false << wwwPages << QStringList{u"CWD www"_qs, u"CWD pages"_qs,   u"STOR a.html"_qs,
                                            u"CWD .."_qs,  u"STOR b.html"_qs, u"QUIT"_qs}
        << QStringList{u"www/b.html=b.htm"_qs, u"www/pages/a.html=pages\\a.htm"_qs}
        << QStringList{loggingOut};
    // CWD goes by relative steps: from a/b to c the walk sends CWD .. twice and then CWD c.
    QTest::newRow("vsftpd: two levels up, one down")
        << u"vsftpd"_qs << QStringList{u"a\\b\\x.htm"_qs, u"c\\y.htm"_qs} << QString() << true
        << false << QStringList{u"a"_qs, u"a/b"_qs, u"c"_qs}
        << QStringList{u"CWD a"_qs,  u"CWD b"_qs, u"STOR x.html"_qs, u"CWD .."_qs,
                       u"CWD .."_qs, u"CWD c"_qs, u"STOR y.html"_qs, u"QUIT"_qs}
        << QStringList{u"a/b/x.html=a\\b\\x.htm"_qs, u"c/y.html=c\\y.htm"_qs}
        << QStringList{loggingOut};
    QTest::newRow("vsftpd: HTM-to-HTML off keeps every name")
        << u"vsftpd"_qs << QStringList{u"index.htm"_qs, u"UP.HTM"_qs} << QString() << false << false
        << QStringList() << QStringList{u"STOR index.htm"_qs, u"STOR UP.HTM"_qs, u"QUIT"_qs}
        << QStringList{u"UP.HTM=UP.HTM"_qs, u"index.htm=index.htm"_qs} << QStringList{loggingOut};
    // The ending is matched by case: .HTM stays, and x.html does not get a second l.
    QTest::newRow("vsftpd: HTM-to-HTML on leaves .HTM in capitals")
        << u"vsftpd"_qs << QStringList{u"UP.HTM"_qs, u"x.html"_qs} << QString() << true << false
        << QStringList() << QStringList{u"STOR UP.HTM"_qs, u"STOR x.html"_qs, u"QUIT"_qs}
        << QStringList{u"UP.HTM=UP.HTM"_qs, u"x.html=x.html"_qs} << QStringList{loggingOut};
    // A folder called ... is entered by its name and is not taken for a move upwards; a leading
    // colon goes to the server unchanged.
    QTest::newRow("vsftpd: names of dots and colons are names")
        << u"vsftpd"_qs << QStringList{u":a.htm"_qs, u"...\\:b.htm"_qs} << QString() << true
        << false << QStringList{u"..."_qs}
        << QStringList{u"STOR :a.html"_qs, u"CWD ..."_qs, u"STOR :b.html"_qs, u"QUIT"_qs}
        << QStringList{u".../:b.html=...\\:b.htm"_qs, u":a.html=:a.htm"_qs}
        << QStringList{loggingOut};
    // The base is split at backslashes alone: the slash stays in the name, and the trailing
    // backslash adds no empty CWD. The file turns up below the server's home as site/index.html.
    QTest::newRow("vsftpd: a base with a slash and a trailing backslash")
        << u"vsftpd"_qs << QStringList{u"index.htm"_qs} << u"/site\\"_qs << true << false
        << QStringList{u"site"_qs}
        << QStringList{u"CWD /site"_qs, u"STOR index.html"_qs, u"QUIT"_qs}
        << QStringList{u"site/index.html=index.htm"_qs} << QStringList{loggingOut};
}

void TstUploadWalk::walkFollowsTheDirectories() {
    QFETCH(QString, kind);
    QFETCH(QStringList, entries);
    QFETCH(QString, base);
    QFETCH(bool, htmToHtml);
    QFETCH(QStringList, remoteDirectories);
    RealFtpServer server(kind);
    QVERIFY(startServer(server));
    for (const QString& dir : remoteDirectories)
        makeRemoteDirectory(server, dir);

    SiteUpload upload;
    QFETCH(bool, modal);
    upload.view.modal = modal;
    for (const QString& entry : entries)
        upload.write(entry, entry.toLatin1());
    // The log is joined into the message, so that a run which does not end in time shows how far
    // it came.
    QVERIFY2(upload.run(server, entries, base, htmToHtml), qPrintable(upload.view.log.join(u'\n')));

    QTEST(upload.conversation(), "conversation");
    QTEST(serverTree(server), "stored");
    QTEST(upload.view.notes, "notes");
    QVERIFY(upload.view.done);
    // Stored files leave the lists, and their directories go with them; after a full upload the
    // item for all files is what remains.
    QVERIFY(upload.lists.full().isEmpty());
    QCOMPARE(upload.lists.items(), QStringList{UploadLists::allFiles});
    QCOMPARE(upload.view.reports.last().filesDone, entries.size());
    // The password appears in the log as stars and nowhere in clear, and the client has given it
    // up by the end of the session. A second start therefore takes the password again.
    QVERIFY(upload.view.log.contains(u"PASS ******"_qs));
    QVERIFY(!upload.view.log.join(u'\n').contains(QLatin1String(RealFtpServer::kPassword)));
    QVERIFY(upload.client.UserPassword.isEmpty());
}

void TstUploadWalk::wrongPasswordIsDenied() {
    RealFtpServer server(u"vsftpd"_qs);
    QVERIFY(startServer(server));
    SiteUpload upload;
    upload.write(u"index.htm"_qs, "x");
    // run() is true although the login fails, because the session did end. The file stays in the
    // lists, ready for another attempt.
    QVERIFY(upload.run(server, {u"index.htm"_qs}, {}, true, u"wrong"_qs));
    QCOMPARE(upload.view.notes, QStringList{u"plain: Access Denied"_qs});
    QVERIFY(!upload.view.done);
    QCOMPARE(test::textsOf(upload.lists.full()), QStringList{u"index.htm"_qs});
    QCOMPARE(serverTree(server), QStringList());
    QVERIFY(!upload.walk->running());
}

void TstUploadWalk::refusedMakeDirectoryStopsTheWalk() {
    RealFtpServer server(u"vsftpd"_qs);
    QVERIFY(startServer(server));
    // A file where the directory should be: CWD and MKD are both refused.
    QFile blocker(server.home() + u"/www"_qs);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SiteUpload upload;
    upload.write(u"index.htm"_qs, "x");
    QVERIFY(upload.run(server, {u"index.htm"_qs}, u"www"_qs));
    // The first note announces that the directory will be made, the second that this failed. No
    // second CWD follows the refused MKD.
    QCOMPARE(upload.view.notes, (QStringList{refusedCwd.arg(u"www"_qs),
                                             u"plain: Big shit: MakeDirectory failed!"_qs}));
    // The session is ended, so that Upload may start again.
    QCOMPARE(upload.conversation(), (QStringList{u"CWD www"_qs, u"MKD www"_qs, u"QUIT"_qs}));
    QVERIFY(!upload.view.done);
    QCOMPARE(test::textsOf(upload.lists.full()), QStringList{u"index.htm"_qs});
}

void TstUploadWalk::missingFileStopsTheWalkAndUploadStartsAgain() {
    RealFtpServer server(u"vsftpd"_qs);
    QVERIFY(startServer(server));
    SiteUpload upload;
    upload.write(u"b.htm"_qs, "b");
    QVERIFY(upload.run(server, {u"gone.htm"_qs, u"b.htm"_qs}));
    // The file that cannot be read comes first, and the conversation holds nothing but QUIT: no
    // STOR was sent for it, and b.htm, which could be read, was not tried after it.
    QCOMPARE(upload.conversation(), QStringList{u"QUIT"_qs});
    QVERIFY2(upload.view.log.filter(u"Upload stopped: cannot read "_qs).size() == 1,
             qPrintable(upload.view.log.join(u'\n')));
    QVERIFY(upload.view.notes.isEmpty());
    QCOMPARE(serverTree(server), QStringList());

    upload.write(u"gone.htm"_qs, "back");
    // conversation() reads the whole log, so the QUIT of the first session would otherwise stand
    // before the commands of the second.
    upload.view.log.clear();
    QVERIFY(upload.again());
    QCOMPARE(upload.conversation(),
             (QStringList{u"STOR gone.html"_qs, u"STOR b.html"_qs, u"QUIT"_qs}));
    QCOMPARE(serverTree(server), (QStringList{u"b.html=b"_qs, u"gone.html=back"_qs}));
    QVERIFY(upload.view.done);
}

void TstUploadWalk::progressComesPerBlock() {
    RealFtpServer server(u"vsftpd"_qs);
    QVERIFY(startServer(server));
    SiteUpload upload;
    // Five bytes over 16 MiB, that is 16777221, so that the last block is a short one.
    const qint64 size = 16 * 1024 * 1024 + 5;
    upload.write(u"big.bin"_qs, QByteArray(size, 'k'));
    upload.write(u"small.htm"_qs, "s");
    QVERIFY(upload.run(server, {u"big.bin"_qs, u"small.htm"_qs}));
    QList<qint64> bytes;
    // Reports for small.htm, those before the first byte and repeats of the same count are left
    // out; what remains is one number per block.
    for (const UploadProgress& report : upload.view.reports)
        if (report.file == u"big.bin" && report.fileSize == size && report.fileBytes > 0 &&
            (bytes.isEmpty() || bytes.last() != report.fileBytes))
            bytes << report.fileBytes;
    // Rounded up: (16777221 + 65535) / 65536 is 257, made of 256 full blocks and one of five
    // bytes. The first report stands at 65536 and the last at the full size.
    QCOMPARE(bytes.size(), (size + kBlock - 1) / kBlock);
    QCOMPARE(bytes.first(), kBlock);
    QCOMPARE(bytes.last(), size);
    const UploadProgress& last = upload.view.reports.last();
    QCOMPARE(last.filesDone, 2);
    QCOMPARE(last.filesTotal, 2);
    const QRegularExpression summary(
        u"^16777221 bytes transferred in \\d+\\.\\d{3} seconds \\(\\d+K per second\\)$"_qs);
    QCOMPARE(upload.view.log.filter(summary).size(), 1);
}

void TstUploadWalk::cancelEndsATransferAtOnce() {
    RealFtpServer server(u"vsftpd"_qs);
    QVERIFY(startServer(server));
    SiteUpload upload;
    const qint64 size = 256 * 1024 * 1024;
    upload.write(u"huge.bin"_qs, QByteArray(size, 'h'));
    QElapsedTimer sinceCancel;
    // The timer starts with the first report that has bytes in it, and its being valid keeps
    // cancel() from being called again. The call comes from inside the walk's own report, so
    // cancel() has to work there.
    upload.view.onProgress = [&](const UploadProgress& progress) {
        if (progress.fileBytes > 0 && !sinceCancel.isValid()) {
            sinceCancel.start();
            upload.walk->cancel();
        }
    };
    QVERIFY(upload.run(server, {u"huge.bin"_qs}));
    QVERIFY(sinceCancel.isValid());
    // The transfer stopped where it stood, not at the end of the file.
    QVERIFY2(sinceCancel.elapsed() < 2000, qPrintable(QString::number(sinceCancel.elapsed())));
    QVERIFY(upload.client.BytesTransferred() < size);
    QVERIFY(!upload.walk->running());
    QVERIFY(!upload.client.Connected());
    const qsizetype logged = upload.view.log.size();
    // The loop runs on for 200 ms to let late events arrive; a log line written after the end of
    // the session would show here.
    QTest::qWait(200);
    QCOMPARE(upload.view.log.size(), logged);

    upload.view.onProgress = nullptr;
    // The same walk starts again after a cancel and sends the file from its beginning to the full
    // size.
    QVERIFY(upload.again());
    QVERIFY(upload.view.done);
    QCOMPARE(QFileInfo(server.home() + u"/huge.bin"_qs).size(), size);
}

void TstUploadWalk::connectionFailuresStopTheWalk() {
    for (const QString& server : {u"ftp.example.com"_qs, u"1and1-ftp.example.com"_qs}) {
        // getaddrinfo is replaced by a function that finds nothing, so the result does not depend
        // on the name service of the machine.
        SiteUpload upload(libcWith("getaddrinfo", reinterpret_cast<void*>(&lookupFindsNothing)));
        QVERIFY(upload.run(server, 21, {u"index.htm"_qs}));
        QCOMPARE(upload.view.notes, QStringList{u"error: Invalid Server"_qs});
        QVERIFY(!upload.walk->running());
    }
    {
        const test::BoundLoopbackPort refusing;
        SiteUpload upload;
        // The file index.htm was not written to the site, so the walk must stop at the connection
        // before it tries to read it. A refused connection gives a log line and no message, unlike
        // the unknown server above.
        QVERIFY(upload.run(u"127.0.0.1"_qs, refusing.port(), {u"index.htm"_qs}));
        QVERIFY(upload.view.notes.isEmpty());
        QCOMPARE(upload.view.log, QStringList{u"Upload stopped: no connection to the server."_qs});
        QVERIFY(!upload.walk->running());
        QCOMPARE(test::textsOf(upload.lists.full()), QStringList{u"index.htm"_qs});
    }
}

void TstUploadWalk::plainFallbackIsSaidBeforeThePassword() {
    RealFtpServer server(u"vsftpd"_qs);
    QVERIFY(startServer(server));
    SiteUpload upload;
    // Set before run(), whose setup leaves this field alone.
    upload.client.Security = FtpSecurity::WhenOffered;
    upload.write(u"index.htm"_qs, "x");
    QVERIFY(upload.run(server, {u"index.htm"_qs}));
    QVERIFY(upload.view.done);
    const QStringList& log = upload.view.log;
    const QString said = u"The server does not offer TLS: the password and the files go in the "
                         u"clear."_qs;
    QCOMPARE(log.count(said), 1);
    // The line belongs after the attempt at TLS and before the user name, while the user can still
    // learn of it ahead of the password being sent.
    QVERIFY2(log.indexOf(said) > log.indexOf(u"AUTH TLS"_qs) &&
                 log.indexOf(said) < log.indexOf(u"USER ftptest"_qs),
             qPrintable(log.join(u'\n')));
}

void TstUploadWalk::wholeFilesReplaceTheOldOnes_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("vsftpd") << u"vsftpd"_qs;
    QTest::newRow("pyftpdlib") << u"pyftpdlib"_qs;
}

/// Each file goes under a hidden name in its folder and is renamed over the old one.
void TstUploadWalk::wholeFilesReplaceTheOldOnes() {
    QFETCH(QString, kind);
    RealFtpServer server(kind);
    QVERIFY(startServer(server));
    makeRemoteDirectory(server, u"pages"_qs);
    for (const auto& [name, bytes] : {std::pair(u"index.html"_qs, QByteArray("old")),
                                      std::pair(u"pages/news.html"_qs, QByteArray("old news"))})
        QVERIFY(test::writeAll(server.home() + u'/' + name, bytes));
    SiteUpload upload;
    upload.write(u"index.htm"_qs, "new");
    upload.write(u"pages\\news.htm"_qs, "new news");
    QVERIFY(upload.run(server, {u"index.htm"_qs, u"pages\\news.htm"_qs}));
    QVERIFY(upload.view.done);
    QStringList renames;
    // The raw lines are wanted here: conversation() would by default fold the three commands of a
    // file into one and hide the temporary names.
    for (const QString& line : upload.view.log)
        if (line.startsWith(u"STOR ") || line.startsWith(u"RNFR ") || line.startsWith(u"RNTO "))
            renames << line;
    QCOMPARE(renames,
             (QStringList{u"STOR .index.html.korvel-part"_qs, u"RNFR .index.html.korvel-part"_qs,
                          u"RNTO index.html"_qs, u"STOR .news.html.korvel-part"_qs,
                          u"RNFR .news.html.korvel-part"_qs, u"RNTO news.html"_qs}));
    // The comparison covers the hidden files too, so it also shows that no temporary file is left
    // once the renames are done.
    QCOMPARE(serverTree(server),
             (QStringList{u"index.html=new"_qs, u"pages/news.html=new news"_qs}));
}

/// A visitor loads the old page, whole, until the new one is there: an upload cut short
/// leaves the old file as it was.
void TstUploadWalk::cancelledUploadLeavesTheOldFile() {
    RealFtpServer server(u"vsftpd"_qs);
    QVERIFY(startServer(server));
    QVERIFY(test::writeAll(server.home() + u"/huge.bin"_qs, "old"));
    SiteUpload upload;
    upload.write(u"huge.bin"_qs, QByteArray(256 * 1024 * 1024, 'h'));
    upload.view.onProgress = [&](const UploadProgress& progress) {
        // Cancels on a report with bytes in it, when part of the new file is under way; 256 MiB
        // leaves plenty still to send.
        if (progress.fileBytes > 0)
            upload.walk->cancel();
    };
    QVERIFY(upload.run(server, {u"huge.bin"_qs}));
    QVERIFY(!upload.view.done);
    // What is checked is the file under its final name. The cut upload counts neither as stored
    // nor as recorded in the ledger, so the next listing of changes still offers it.
    QCOMPARE(test::readAll(server.home() + u"/huge.bin"_qs), QByteArray("old"));
    QVERIFY(upload.walk->stored().isEmpty());
    QCOMPARE(upload.ledger.size(), 0);
}

void TstUploadWalk::refusedTemporaryOrRenameStoresDirectly_data() {
    QTest::addColumn<QList<QByteArray>>("refusal");
    QTest::addColumn<QStringList>("conversation");
    QTest::addColumn<QString>("note");
    // The script is a list of turns: a "?" where a command of the client is due, then the reply to
    // it. Here they are the user name, the password and the question about the system.
    const QList<QByteArray> login{"220 ready\r\n", "?", "331 password\r\n",     "?",
                                  "230 in\r\n",    "?", "215 UNIX Type: L8\r\n"};
    // One complete store: the type, the port and the STOR itself, with the data connection opened
    // and read to its end before the closing reply.
    const QList<QByteArray> store{"?",          "200 type\r\n", "?",      "200 port\r\n", "?",
                                  "150 go\r\n", "!connect",     "!drain", "226 done\r\n"};
    const QString direct =
        u", so each file is now stored directly under its name: a visitor may load a page while "
        u"it is being replaced."_qs;
    // The file a.html goes over twice, first under the temporary name and, after the refused
    // rename and the DELE, under its own. For b.html no temporary name is tried any more, hence
    // two plain stores at the end.
    QTest::newRow("the rename refused: the temporary file goes, and every file is stored "
                  "directly")
        << login + store +
               QList<QByteArray>{"?", "350 go on\r\n",  "?", "553 Rename not allowed\r\n",
                                 "?", "250 deleted\r\n"} +
               store + store + QList<QByteArray>{"?", "221 bye\r\n", "!close"}
        << QStringList{u"STOR .a.html.korvel-part"_qs,
                       u"RNFR .a.html.korvel-part"_qs,
                       u"RNTO a.html"_qs,
                       u"DELE .a.html.korvel-part"_qs,
                       u"STOR a.html"_qs,
                       u"STOR b.html"_qs,
                       u"QUIT"_qs}
        << u"The server refused to rename .a.html.korvel-part"_qs + direct;
    // No DELE here: the refused STOR left nothing to remove. The direct way starts at once with
    // the same file.
    QTest::newRow("the temporary name refused")
        << login + QList<QByteArray>{"?", "200 type\r\n",
                                     "?", "200 port\r\n",
                                     "?", "553 Could not create file.\r\n"} +
               store + store + QList<QByteArray>{"?", "221 bye\r\n", "!close"}
        << QStringList{u"STOR .a.html.korvel-part"_qs, u"STOR a.html"_qs, u"STOR b.html"_qs,
                       u"QUIT"_qs}
        << u"The server refused to store .a.html.korvel-part"_qs + direct;
}

void TstUploadWalk::refusedTemporaryOrRenameStoresDirectly() {
    QFETCH(QList<QByteArray>, refusal);
    ScriptedFtpServer server(refusal);
    SiteUpload upload;
    upload.write(u"a.htm"_qs, "a");
    upload.write(u"b.htm"_qs, "b");
    QVERIFY(upload.run(u"127.0.0.1"_qs, server.port(), {u"a.htm"_qs, u"b.htm"_qs}));
    // Checked before the conversation, because a script that was not followed explains any
    // difference found further down.
    QCOMPARE(server.failure(), QString());
    // Unfolded, because conversation() sees commands and not replies: STOR, RNFR and the refused
    // RNTO would be folded into a STOR a.html, as if the rename had worked.
    QTEST(upload.conversation(false), "conversation");
    QFETCH(QString, note);
    // Said once for the upload, although two files are stored directly. Both still count as stored
    // in the ledger.
    QCOMPARE(upload.view.log.count(note), 1);
    QVERIFY(upload.view.done);
    QCOMPARE(upload.ledger.size(), 2);
}

void TstUploadWalk::parallelUploadMakesEachFolderOnce_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("passive");
    QTest::newRow("vsftpd, active") << u"vsftpd"_qs << false;
    // pyftpdlib 1.5.7 loses track of active data connections of sessions side by side (lftp
    // mirror --parallel stalls there as well): passive only.
    QTest::newRow("pyftpdlib, passive") << u"pyftpdlib"_qs << true;
}

/// Four connections: the folders made first, by the first connection, each once; then the
/// files shared out; every file stored whole and recorded.
void TstUploadWalk::parallelUploadMakesEachFolderOnce() {
    QFETCH(QString, kind);
    QFETCH(bool, passive);
    RealFtpServer server(kind);
    QVERIFY(startServer(server));
    SiteUpload upload(WinsockLibrary::load(), 4);
    upload.setPassive(passive);
    QStringList entries;
    QStringList expected;
    // Four folders with six files each make 24 entries. The folder c\d is two levels deep, while c
    // has no file of its own and must still be made.
    for (const QString& folder : {QString(), u"a\\"_qs, u"b\\"_qs, u"c\\d\\"_qs})
        for (int i = 0; i < 6; ++i) {
            const QString entry = folder + u"f%1.htm"_qs.arg(i);
            entries << entry;
            upload.write(entry, entry.toLatin1());
            expected << u"www/"_qs + QString(folder).replace(u'\\', u'/') + u"f%1.html="_qs.arg(i) +
                            entry;
        }
    expected.sort();
    QVERIFY2(upload.run(server, entries, u"www"_qs), qPrintable(upload.view.log.join(u'\n')));
    QVERIFY2(upload.view.done, qPrintable(upload.view.log.join(u'\n')));
    QCOMPARE(serverTree(server), expected);
    QCOMPARE(upload.view.log.filter(QRegularExpression(u"^\\[\\d\\] MKD "_qs)),
             (QStringList{u"[1] MKD www"_qs, u"[1] MKD a"_qs, u"[1] MKD b"_qs, u"[1] MKD c"_qs,
                          u"[1] MKD d"_qs}));
    // The folders were all made before any file went.
    const QStringList log = upload.view.log;
    // indexOf() with an expression asks for a match of the whole line, hence the .* at the end;
    // filter() above looks for a match anywhere and needs the ^ instead.
    QVERIFY(log.indexOf(u"[1] MKD d"_qs) <
            log.indexOf(QRegularExpression(u"\\[\\d\\] STOR .*"_qs)));
    // Counts the connections that finished at least one file, seen by their RNTO. Three of four
    // are enough, since how the files are shared out depends on timing.
    int connectionsUsed = 0;
    for (int lane = 1; lane <= 4; ++lane)
        connectionsUsed += log.indexOf(QRegularExpression(u"\\[%1\\] RNTO .*"_qs.arg(lane))) >= 0;
    QVERIFY2(connectionsUsed >= 3, qPrintable(log.join(u'\n')));
    QCOMPARE(upload.view.notes.count(loggingOut), 1);
    // Five notes for the five directories that had to be made, and one for logging out, which is
    // not repeated for each connection.
    QCOMPARE(upload.view.notes.size(), 6);
    QCOMPARE(upload.view.reports.last().filesDone, 24);
    QVERIFY(upload.lists.full().isEmpty());
    QCOMPARE(upload.ledger.size(), 24);
    QVERIFY(!upload.view.log.join(u'\n').contains(QLatin1String(RealFtpServer::kPassword)));
    for (const auto& client : {&upload.client})
        QVERIFY(client->UserPassword.isEmpty());
    // Nothing is left to upload.
    QCOMPARE(listChanges(upload.root(), {}, upload.ledger, UploadExclusions(), PathPolicy())
                 .files.size(),
             0);
}

/// One of four connections is lost in the middle: the upload stops with a clear line, the
/// ledger holds exactly the files stored whole, and the next upload sends the rest and
/// nothing twice.
void TstUploadWalk::lostConnectionEndsTheUploadAndTheNextSendsTheRest() {
    RealFtpServer server(u"vsftpd"_qs);
    QVERIFY(startServer(server));
    test::LoopbackRelay relay(server.port());
    QVERIFY(relay.port() != 0);
    // The third control connection goes at its fourth file.
    relay.cutAt(2, "STOR ", 4);
    SiteUpload upload(WinsockLibrary::load(), 4);
    QStringList entries;
    for (const QString& folder : {u"a\\"_qs, u"b\\"_qs})
        for (int i = 0; i < 20; ++i) {
            entries << folder + u"f%1.gif"_qs.arg(i);
            upload.write(entries.last(), entries.last().toLatin1());
        }
    QVERIFY(upload.run(u"127.0.0.1"_qs, relay.port(), entries));
    const QStringList& log = upload.view.log;
    QVERIFY2(!upload.view.done, qPrintable(log.join(u'\n')));
    // Exactly one such line is expected: the other connections end as well, but must not each
    // report a stop of their own.
    QCOMPARE(
        log.filter(QRegularExpression(
                       u"^Upload stopped: connection \\d: the server closed the connection\\.$"_qs))
            .size(),
        1);
    // How many files were stored by then depends on timing, so the checks below are computed from
    // this number and not from a fixed one.
    const qsizetype stored = upload.walk->stored().size();
    QVERIFY2(stored > 0 && stored < entries.size(), qPrintable(QString::number(stored)));
    QVERIFY(log.contains(u"%1 of 40 files were stored; Upload sends the rest."_qs.arg(stored)));
    QCOMPARE(upload.ledger.size(), stored);
    // Every file recorded is on the server whole; no other has its own name there.
    QStringList recorded;
    for (const ProjectEntry& entry : upload.walk->stored())
        recorded << QString(entry.text()).replace(u'\\', u'/') + u'=' + entry.text();
    recorded.sort();
    // The expression wants f right after the slash, so a half-sent a/.f3.gif.korvel-part is left
    // out. The file's content is its entry text, so a file cut short would not equal its recorded
    // line.
    QStringList whole = serverTree(server).filter(QRegularExpression(u"/f\\d+\\.gif="_qs));
    QCOMPARE(whole, recorded);
    QCOMPARE(upload.lists.full().size(), entries.size() - stored);
    // The ledger on disk says the same.
    UploadLedger reread(upload.ledger.path(), u"ftptest@127.0.0.1/"_qs);
    QVERIFY(reread.load());
    QCOMPARE(reread.size(), stored);

    // Copied now, because runChanged() replaces the walk and the list of stored files goes with
    // it.
    const QList<ProjectEntry> first = upload.walk->stored();
    // Takes the cut back, so that the second upload can run to its end through the same relay.
    relay.cutAt(-1, {}, 0);
    upload.view.log.clear();
    upload.view.done = false;
    QVERIFY2(upload.runChanged(u"127.0.0.1"_qs, relay.port()),
             qPrintable(upload.view.log.join(u'\n')));
    QVERIFY2(upload.view.done, qPrintable(upload.view.log.join(u'\n')));
    for (const ProjectEntry& entry : upload.walk->stored())
        QVERIFY2(!first.contains(entry), qPrintable(entry.text()));
    // No entry is in both uploads, as checked above, and together they make 40, so each file was
    // recorded as stored exactly once.
    QCOMPARE(upload.walk->stored().size() + first.size(), entries.size());
    QCOMPARE(serverTree(server).filter(QRegularExpression(u"/f\\d+\\.gif="_qs)).size(),
             entries.size());
    QCOMPARE(upload.ledger.size(), entries.size());
}

// Gives the tests a QCoreApplication without a window system; its event loop is what qWaitFor()
// and qWait() run while a walk is under way.
QTEST_GUILESS_MAIN(TstUploadWalk)
#include "tst_upload_walk.moc"
