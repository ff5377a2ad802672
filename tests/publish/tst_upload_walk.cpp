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
#include "publish/ftp.h"
#include "publish/upload_lists.h"
#include "publish/upload_walk.h"
#include "real_ftp_server.h"

using namespace korvel;

namespace {

constexpr int kWalkMs = 60000;
constexpr int kBlock = 64 * 1024;

/// Keeps what the walk shows. With modal on, each message box lets the event
/// loop run for a while before it is closed, as a box on screen does.
class RecordingView final : public UploadView {
public:
    void logLine(const QString& line) override { log << line; }
    void note(UploadNote kind, const QString& text) override {
        static const char* const kinds[] = {"information", "error", "plain"};
        notes << QString::fromLatin1(kinds[int(kind)]) + u": "_qs + text;
        if (!modal)
            return;
        QEventLoop box;
        QTimer::singleShot(300, &box, &QEventLoop::quit);
        box.exec();
    }
    void listsChanged() override {}
    void progress(const UploadProgress& progress) override {
        reports << progress;
        if (onProgress)
            onProgress(progress);
    }
    void sessionRunning(bool running) override {
        if (!running)
            ++ended;
    }
    void uploadDone() override { done = true; }

    bool modal = false;
    std::function<void(const UploadProgress&)> onProgress;
    QStringList log;
    QStringList notes;
    QList<UploadProgress> reports;
    int ended = 0;
    bool done = false;
};

/// A site on disk and a walk of its files to a server.
class SiteUpload {
public:
    explicit SiteUpload(std::shared_ptr<const WinsockLibrary> library = WinsockLibrary::load())
        : client(std::move(library)) {}

    void write(const QString& entry, const QByteArray& bytes) {
        const QString path = site_.path() + u'/' + QString(entry).replace(u'\\', u'/');
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    /// Starts the walk of entries; false when its session does not end in time.
    bool run(const RealFtpServer& server, const QStringList& entries, const QString& base = {},
             bool htmToHtml = true,
             const QString& password = QString::fromLatin1(RealFtpServer::kPassword)) {
        return run(QStringLiteral("127.0.0.1"), server.port(), entries, base, htmToHtml, password);
    }

    bool run(const QString& address, quint16 port, const QStringList& entries,
             const QString& base = {}, bool htmToHtml = true,
             const QString& password = QString::fromLatin1(RealFtpServer::kPassword)) {
        client.setFtpServer(address);
        client.FtpPort = port;
        client.UserName = QString::fromLatin1(RealFtpServer::kUser);
        client.BlockSize = kBlock;
        lists.fill(test::entriesOf(entries));
        walk = std::make_unique<UploadWalk>(client, lists, view,
                                            UploadSite{site_.path(), base, htmToHtml});
        return again(password);
    }

    /// Starts the same walk once more.
    bool again(const QString& password = QString::fromLatin1(RealFtpServer::kPassword)) {
        const int ended = view.ended;
        walk->start(password);
        return QTest::qWaitFor([&] { return view.ended > ended; }, kWalkMs);
    }

    /// The directory and file commands in the Log.
    QStringList conversation() const {
        QStringList commands;
        for (const QString& line : view.log)
            for (const char* verb : {"CWD ", "MKD ", "STOR ", "QUIT"})
                if (line.startsWith(QLatin1String(verb)))
                    commands << line;
        return commands;
    }

    TFtp client;
    UploadLists lists;
    RecordingView view;
    std::unique_ptr<UploadWalk> walk;

private:
    QTemporaryDir site_;
};

/// Files below the server home, as "dir/name=bytes", sorted.
QStringList serverTree(const RealFtpServer& server) {
    QStringList files;
    const QDir home(server.home());
    QDirIterator it(server.home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files << home.relativeFilePath(path) + u'=' + QString::fromLatin1(file.readAll());
    }
    files.sort();
    return files;
}

/// A directory below the server home, owned as the home is, so that the
/// server's user may write there.
void makeRemoteDirectory(const RealFtpServer& server, const QString& relative) {
    struct stat home {};
    QVERIFY(::stat(QFile::encodeName(server.home()).constData(), &home) == 0);
    QString path = server.home();
    for (const QString& part : relative.split(u'/')) {
        path += u'/' + part;
        QDir().mkdir(path);
        QVERIFY(::chown(QFile::encodeName(path).constData(), home.st_uid, home.st_gid) == 0);
    }
}

bool startServer(RealFtpServer& server) {
    if (!server.start()) {
        qWarning("%s", qPrintable(server.error()));
        return false;
    }
    return true;
}

const QString refusedCwd = u"information: Permission denied while trying to change to \"%1\" . "
                           u"Directory wil be created."_qs;
const QString loggingOut = u"information: Now logging out."_qs;

} // namespace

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
};

void TstUploadWalk::initTestCase() {
    if (geteuid() != 0)
        QSKIP("vsftpd needs root for its private mount namespace and local user");
}

void TstUploadWalk::walkFollowsTheDirectories_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("htmToHtml");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<QStringList>("remoteDirectories");
    QTest::addColumn<QStringList>("conversation");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("notes");

    const QStringList wwwPages{u"www"_qs, u"www/pages"_qs};
    for (const QString& kind : {u"vsftpd"_qs, u"pyftpdlib"_qs}) {
        QTest::addRow("%s: base www, a root file and one below", qPrintable(kind))
            << kind << QStringList{u"index.htm"_qs, u"pages\\news.htm"_qs} << u"www"_qs << true
            << false << wwwPages
            << QStringList{u"CWD www"_qs, u"STOR index.html"_qs, u"CWD pages"_qs,
                           u"STOR news.html"_qs, u"QUIT"_qs}
            << QStringList{u"www/index.html=index.htm"_qs,
                           u"www/pages/news.html=pages\\news.htm"_qs}
            << QStringList{loggingOut};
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
    QTest::newRow("vsftpd: HTM-to-HTML on leaves .HTM in capitals")
        << u"vsftpd"_qs << QStringList{u"UP.HTM"_qs, u"x.html"_qs} << QString() << true << false
        << QStringList() << QStringList{u"STOR UP.HTM"_qs, u"STOR x.html"_qs, u"QUIT"_qs}
        << QStringList{u"UP.HTM=UP.HTM"_qs, u"x.html=x.html"_qs} << QStringList{loggingOut};
    QTest::newRow("vsftpd: names of dots and colons are names")
        << u"vsftpd"_qs << QStringList{u":a.htm"_qs, u"...\\:b.htm"_qs} << QString() << true
        << false << QStringList{u"..."_qs}
        << QStringList{u"STOR :a.html"_qs, u"CWD ..."_qs, u"STOR :b.html"_qs, u"QUIT"_qs}
        << QStringList{u".../:b.html=...\\:b.htm"_qs, u":a.html=:a.htm"_qs}
        << QStringList{loggingOut};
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
    QVERIFY2(upload.run(server, entries, base, htmToHtml), qPrintable(upload.view.log.join(u'\n')));

    QTEST(upload.conversation(), "conversation");
    QTEST(serverTree(server), "stored");
    QTEST(upload.view.notes, "notes");
    QVERIFY(upload.view.done);
    QVERIFY(upload.lists.full().isEmpty());
    QCOMPARE(upload.lists.items(), QStringList{UploadLists::allFiles});
    QCOMPARE(upload.view.reports.last().filesDone, entries.size());
    QVERIFY(upload.view.log.contains(u"PASS ******"_qs));
    QVERIFY(!upload.view.log.join(u'\n').contains(QLatin1String(RealFtpServer::kPassword)));
    QVERIFY(upload.client.UserPassword.isEmpty());
}

void TstUploadWalk::wrongPasswordIsDenied() {
    RealFtpServer server(u"vsftpd"_qs);
    QVERIFY(startServer(server));
    SiteUpload upload;
    upload.write(u"index.htm"_qs, "x");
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
    QCOMPARE(upload.conversation(), QStringList{u"QUIT"_qs});
    QVERIFY2(upload.view.log.filter(u"Upload stopped: cannot read "_qs).size() == 1,
             qPrintable(upload.view.log.join(u'\n')));
    QVERIFY(upload.view.notes.isEmpty());
    QCOMPARE(serverTree(server), QStringList());

    upload.write(u"gone.htm"_qs, "back");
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
    const qint64 size = 16 * 1024 * 1024 + 5;
    upload.write(u"big.bin"_qs, QByteArray(size, 'k'));
    upload.write(u"small.htm"_qs, "s");
    QVERIFY(upload.run(server, {u"big.bin"_qs, u"small.htm"_qs}));
    QList<qint64> bytes;
    for (const UploadProgress& report : upload.view.reports)
        if (report.file == u"big.bin" && report.fileSize == size && report.fileBytes > 0 &&
            (bytes.isEmpty() || bytes.last() != report.fileBytes))
            bytes << report.fileBytes;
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
    QTest::qWait(200);
    QCOMPARE(upload.view.log.size(), logged);

    upload.view.onProgress = nullptr;
    QVERIFY(upload.again());
    QVERIFY(upload.view.done);
    QCOMPARE(QFileInfo(server.home() + u"/huge.bin"_qs).size(), size);
}

void TstUploadWalk::connectionFailuresStopTheWalk() {
    for (const QString& server : {u"ftp.example.com"_qs, u"1and1-ftp.example.com"_qs}) {
        SiteUpload upload(libcWith("getaddrinfo", reinterpret_cast<void*>(&lookupFindsNothing)));
        QVERIFY(upload.run(server, 21, {u"index.htm"_qs}));
        QCOMPARE(upload.view.notes, QStringList{u"error: Invalid Server"_qs});
        QVERIFY(!upload.walk->running());
    }
    {
        const test::BoundLoopbackPort refusing;
        SiteUpload upload;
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
    upload.client.Security = FtpSecurity::WhenOffered;
    upload.write(u"index.htm"_qs, "x");
    QVERIFY(upload.run(server, {u"index.htm"_qs}));
    QVERIFY(upload.view.done);
    const QStringList& log = upload.view.log;
    const QString said = u"The server does not offer TLS: the password and the files go in the "
                         u"clear."_qs;
    QCOMPARE(log.count(said), 1);
    QVERIFY2(log.indexOf(said) > log.indexOf(u"AUTH TLS"_qs) &&
                 log.indexOf(said) < log.indexOf(u"USER ftptest"_qs),
             qPrintable(log.join(u'\n')));
}

QTEST_GUILESS_MAIN(TstUploadWalk)
#include "tst_upload_walk.moc"
