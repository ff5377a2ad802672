// The upload walk over SFTP: whole files renamed into place on sshd, and on the scripted
// paramiko server a connection cut mid-file, alone and as one of four.
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <memory>
#include <unistd.h>

#include "entry_texts.h"
#include "publish/ledger/change_listing.h"
#include "publish/ledger/upload_exclusions.h"
#include "publish/ledger/upload_ledger.h"
#include "publish/sftp/sftp_client.h"
#include "publish/upload_lists.h"
#include "publish/upload_walk.h"
#include "publish/winsock_library.h"
#include "recording_view.h"
#include "ssh_test_home.h"
#include "ssh_test_server.h"
#include "support/file_bytes.h"

using namespace korvel;
using korvel::test::randomBytes;
using korvel::test::RecordingView;

namespace {

constexpr int kWalkMs = 120000;

/// A site on disk, its ledger, and walks of its files over SFTP clients to one server,
/// logging in with the test user's password; the server's host key is known.
class SftpSiteUpload {
    SshTestHome home_;
    QTemporaryDir site_;
    QTemporaryDir ledgerDir_;
    /// Before the walk, which lets go of them when it goes.
    std::vector<std::unique_ptr<SftpClient>> clients_;

public:
    SftpSiteUpload(const SshTestServer& server, int connections)
        : ledger(ledgerDir_.filePath(u"P1.LEDGER"_qs), u"sshtest@127.0.0.1/"_qs) {
        home_.writeKnownHosts(server.knownHostsLine() + u'\n');
        const std::shared_ptr<const WinsockLibrary> library = WinsockLibrary::load();
        for (int i = 0; i < connections; ++i) {
            auto client = std::make_unique<SftpClient>(library);
            client->Server = u"127.0.0.1"_qs;
            client->Port = server.port();
            client->UserName = QString::fromLatin1(SshTestServer::kUser);
            client->OnHostKeyCheck = [](const QString&, const HostKey&) { return false; };
            clients_.push_back(std::move(client));
        }
    }

    QString root() const { return site_.path(); }

    void write(const QString& entry, const QByteArray& bytes) {
        const QString path = site_.path() + u'/' + QString(entry).replace(u'\\', u'/');
        QDir().mkpath(QFileInfo(path).path());
        QVERIFY(test::writeAll(path, bytes));
    }

    /// Walks entries; false when the walk does not end in time.
    bool run(const QStringList& entries) {
        lists.fill(test::entriesOf(entries));
        return runListed();
    }

    /// Walks what the ledger does not hold as it is below the root.
    bool runChanged() {
        lists.fill(listChanges(root(), {}, ledger, UploadExclusions(), PathPolicy()).files);
        return runListed();
    }

    /// The Log lines that store or rename a file, without the connection's number.
    QStringList stores() const {
        QStringList lines;
        for (QString line : view.log) {
            line.remove(QRegularExpression(u"^\\[\\d+\\] "_qs));
            if (line.startsWith(u"put ") || line.startsWith(u"rename ") || line.startsWith(u"rm "))
                lines << line;
        }
        return lines;
    }

    bool anyConnected() const {
        return std::any_of(clients_.cbegin(), clients_.cend(),
                           [](const auto& client) { return client->connected(); });
    }

    UploadLists lists;
    RecordingView view;
    std::unique_ptr<UploadWalk> walk;
    UploadLedger ledger;

private:
    bool runListed() {
        QList<TransferSession*> sessions;
        for (const auto& client : clients_)
            sessions << client.get();
        // The walk before lets go of the sessions first.
        walk.reset();
        view.log.clear();
        view.done = false;
        walk = std::make_unique<UploadWalk>(sessions, lists, view,
                                            UploadSite{site_.path(), {}, true}, &ledger);
        const int ended = view.ended;
        walk->start(QString::fromLatin1(SshTestServer::kPassword));
        return QTest::qWaitFor([&] { return view.ended > ended; }, kWalkMs);
    }
};

/// Files below the server home as "dir/name", sorted, hidden ones too.
QStringList serverFiles(const SshTestServer& server) {
    QStringList files;
    const QDir home(server.home());
    QDirIterator it(server.home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << home.relativeFilePath(it.next());
    files.sort();
    return files;
}

bool started(SshTestServer& server) {
    if (!server.start()) {
        qWarning("%s", qPrintable(server.error()));
        return false;
    }
    return true;
}

} // namespace

class TstSftpUpload : public QObject {
    Q_OBJECT
private slots:
    void wholeFilesReplaceTheOldOnes();
    void cutMidFileKeepsTheOldFileForTheNextUpload();
    void oneOfFourConnectionsCutEndsTheUploadAndTheNextSendsTheRest();
    void cancelEndsEveryConnectionAtOnce();
    void refusedRenameStoresDirectly();
};

/// On sshd, which offers the POSIX rename, each file goes under its hidden name and is
/// renamed over the old one in one step: the name holds the old file or the new one,
/// never a part of it, and no hidden name is left.
void TstSftpUpload::wholeFilesReplaceTheOldOnes() {
    if (geteuid() != 0)
        QSKIP("sshd needs root for its private mount namespace and its user");
    SshTestServer server(SshTestServer::Kind::OpenSsh);
    QVERIFY(started(server));
    const QString remoteBig = server.home() + u"/big.bin"_qs;
    for (const QString& name : {u"big.bin"_qs, u"index.html"_qs}) {
        QVERIFY(test::writeAll(server.home() + u'/' + name, "old"));
        QVERIFY(::chown(QFile::encodeName(server.home() + u'/' + name).constData(), 4243, 4243) ==
                0);
    }
    SftpSiteUpload upload(server, 1);
    const QByteArray big = randomBytes(16 * 1024 * 1024, 7);
    upload.write(u"big.bin"_qs, big);
    upload.write(u"index.htm"_qs, "new");
    int looks = 0;
    bool onlyWholeFiles = true;
    upload.view.onProgress = [&](const UploadProgress& progress) {
        if (progress.file != u"big.bin" || progress.fileBytes == 0)
            return;
        ++looks;
        const QByteArray seen = test::readAll(remoteBig);
        onlyWholeFiles = onlyWholeFiles && (seen == "old" || seen == big);
    };
    QVERIFY(upload.run({u"big.bin"_qs, u"index.htm"_qs}));
    QVERIFY2(upload.view.done, qPrintable(upload.view.log.join(u'\n')));
    QVERIFY(looks > 3);
    QVERIFY(onlyWholeFiles);
    QCOMPARE(upload.stores(),
             (QStringList{u"put .big.bin.korvel-part"_qs, u"rename .big.bin.korvel-part big.bin"_qs,
                          u"put .index.html.korvel-part"_qs,
                          u"rename .index.html.korvel-part index.html"_qs}));
    QCOMPARE(test::readAll(remoteBig), big);
    QCOMPARE(test::readAll(server.home() + u"/index.html"_qs), QByteArray("new"));
    QCOMPARE(serverFiles(server), (QStringList{u"big.bin"_qs, u"index.html"_qs}));
    QCOMPARE(upload.ledger.size(), 2);
}

/// The paramiko server cuts the connection in the middle of a file: the old file stays as
/// it was, the ledger holds only the file stored before, and the next upload sends the cut
/// one alone, replacing the old one (without the POSIX rename: removed, then renamed).
void TstSftpUpload::cutMidFileKeepsTheOldFileForTheNextUpload() {
    SshTestServer server(SshTestServer::Kind::Paramiko, u"cutonce"_qs);
    QVERIFY(started(server));
    QVERIFY(test::writeAll(server.home() + u"/big.bin"_qs, "old"));
    SftpSiteUpload upload(server, 1);
    const QByteArray big = randomBytes(1024 * 1024, 8);
    upload.write(u"a.htm"_qs, "a");
    upload.write(u"big.bin"_qs, big);
    QVERIFY(upload.run({u"a.htm"_qs, u"big.bin"_qs}));
    const QStringList& log = upload.view.log;
    QVERIFY2(!upload.view.done, qPrintable(log.join(u'\n')));
    QCOMPARE(log.filter(QRegularExpression(u"^Upload stopped: "_qs)).size(), 1);
    QCOMPARE(test::readAll(server.home() + u"/big.bin"_qs), QByteArray("old"));
    QCOMPARE(test::readAll(server.home() + u"/a.html"_qs), QByteArray("a"));
    QCOMPARE(test::textsOf(upload.walk->stored()), QStringList{u"a.htm"_qs});
    QCOMPARE(upload.ledger.size(), 1);
    QVERIFY(upload.ledger.find(u"a.htm"_qs));

    QVERIFY(upload.runChanged());
    QVERIFY2(upload.view.done, qPrintable(log.join(u'\n')));
    QCOMPARE(upload.stores(), (QStringList{u"put .big.bin.korvel-part"_qs,
                                           u"rename .big.bin.korvel-part big.bin"_qs}));
    QCOMPARE(test::readAll(server.home() + u"/big.bin"_qs), big);
    QCOMPARE(serverFiles(server), (QStringList{u"a.html"_qs, u"big.bin"_qs}));
    QCOMPARE(upload.ledger.size(), 2);
}

/// One of four connections is cut in the middle of a file: the upload stops with one line
/// saying so, the ledger (in memory and on disk) holds exactly the files stored whole, each
/// on the server as it is on disk, and the next upload sends the rest and nothing twice.
void TstSftpUpload::oneOfFourConnectionsCutEndsTheUploadAndTheNextSendsTheRest() {
    SshTestServer server(SshTestServer::Kind::Paramiko, u"cutonce"_qs);
    QVERIFY(started(server));
    SftpSiteUpload upload(server, 4);
    QStringList entries;
    QHash<QString, QByteArray> contents;
    for (const QString& folder : {u"a"_qs, u"b"_qs})
        for (int i = 0; i < 20; ++i) {
            entries << folder + u"\\f%1.gif"_qs.arg(i);
            // Files of one block or two; a few of the second folder go beyond the 64 KiB at
            // which the server cuts.
            const bool large = folder == u"b" && i % 5 == 2;
            contents[entries.last()] =
                randomBytes(large ? 96 * 1024 : 1024 + i, quint32(entries.size()));
            upload.write(entries.last(), contents[entries.last()]);
        }
    QVERIFY(upload.run(entries));
    const QStringList& log = upload.view.log;
    QVERIFY2(!upload.view.done, qPrintable(log.join(u'\n')));
    QCOMPARE(log.filter(QRegularExpression(u"^Upload stopped: connection [1-4]: "_qs)).size(), 1);
    const QList<ProjectEntry> first = upload.walk->stored();
    QVERIFY2(!first.isEmpty() && first.size() < entries.size(),
             qPrintable(QString::number(first.size())));
    QVERIFY(
        log.contains(u"%1 of 40 files were stored; Upload sends the rest."_qs.arg(first.size())));
    QCOMPARE(upload.ledger.size(), first.size());
    UploadLedger reread(upload.ledger.path(), u"sshtest@127.0.0.1/"_qs);
    QVERIFY(reread.load());
    QCOMPARE(reread.size(), first.size());
    QStringList recorded;
    for (const ProjectEntry& entry : first) {
        QVERIFY(reread.find(entry.text()));
        const QString remote = QString(entry.text()).replace(u'\\', u'/');
        QCOMPARE(test::readAll(server.home() + u'/' + remote), contents.value(entry.text()));
        recorded << remote;
    }
    recorded.sort();
    QCOMPARE(serverFiles(server).filter(QRegularExpression(u"^[ab]/f\\d+\\.gif$"_qs)), recorded);

    QVERIFY(upload.runChanged());
    QVERIFY2(upload.view.done, qPrintable(log.join(u'\n')));
    for (const ProjectEntry& entry : upload.walk->stored())
        QVERIFY2(!first.contains(entry), qPrintable(entry.text()));
    QCOMPARE(upload.walk->stored().size() + first.size(), entries.size());
    for (const QString& entry : entries)
        QCOMPARE(test::readAll(server.home() + u'/' + QString(entry).replace(u'\\', u'/')),
                 contents.value(entry));
    QCOMPARE(serverFiles(server).filter(QRegularExpression(u"korvel-part"_qs)), QStringList());
    QCOMPARE(upload.ledger.size(), entries.size());
}

/// Cancel in the middle of four files going at once, their writes no longer answered by
/// the server: every connection ends at once, and nothing more is reported.
void TstSftpUpload::cancelEndsEveryConnectionAtOnce() {
    SshTestServer server(SshTestServer::Kind::Paramiko, u"stall"_qs);
    QVERIFY(started(server));
    SftpSiteUpload upload(server, 4);
    QStringList entries;
    for (int i = 0; i < 8; ++i) {
        entries << u"f%1.bin"_qs.arg(i);
        upload.write(entries.last(), randomBytes(512 * 1024, quint32(i)));
    }
    QElapsedTimer sinceCancel;
    upload.view.onProgress = [&](const UploadProgress& progress) {
        if (progress.fileBytes > 64 * 1024 && !sinceCancel.isValid()) {
            sinceCancel.start();
            upload.walk->cancel();
        }
    };
    QVERIFY(upload.run(entries));
    QVERIFY(sinceCancel.isValid());
    QVERIFY2(sinceCancel.elapsed() < 2000, qPrintable(QString::number(sinceCancel.elapsed())));
    QVERIFY(!upload.walk->running());
    QVERIFY(!upload.anyConnected());
    QVERIFY(!upload.view.done);
    QCOMPARE(upload.ledger.size(), upload.walk->stored().size());
    const qsizetype logged = upload.view.log.size();
    QTest::qWait(200);
    QCOMPARE(upload.view.log.size(), logged);
}

/// A server that renames nothing gets each file stored directly under its name, which the
/// Log says once; no hidden name is left behind.
void TstSftpUpload::refusedRenameStoresDirectly() {
    SshTestServer server(SshTestServer::Kind::Paramiko, u"norename"_qs);
    QVERIFY(started(server));
    QVERIFY(test::writeAll(server.home() + u"/a.html"_qs, "old"));
    SftpSiteUpload upload(server, 1);
    upload.write(u"a.htm"_qs, "new a");
    upload.write(u"b.htm"_qs, "new b");
    QVERIFY(upload.run({u"a.htm"_qs, u"b.htm"_qs}));
    const QStringList& log = upload.view.log;
    QVERIFY2(upload.view.done, qPrintable(log.join(u'\n')));
    QCOMPARE(log.filter(u"so each file is now stored directly"_qs),
             QStringList{u"The server refused to rename .a.html.korvel-part, so each file is now "
                         u"stored directly under its name: a visitor may load a page while it is "
                         u"being replaced."_qs});
    QCOMPARE(upload.stores(),
             (QStringList{u"put .a.html.korvel-part"_qs, u"rename .a.html.korvel-part a.html"_qs,
                          u"rm .a.html.korvel-part"_qs, u"put a.html"_qs, u"put b.html"_qs}));
    QCOMPARE(test::readAll(server.home() + u"/a.html"_qs), QByteArray("new a"));
    QCOMPARE(serverFiles(server), (QStringList{u"a.html"_qs, u"b.html"_qs}));
    QCOMPARE(upload.ledger.size(), 2);
}

QTEST_GUILESS_MAIN(TstSftpUpload)
#include "tst_sftp_upload.moc"
