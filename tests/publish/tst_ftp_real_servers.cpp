/*
 * Runs the FTP client against vsftpd and pyftpdlib as real server programs. One test logs in,
 * makes a directory, stores four files and quits, then reads the files straight from the server's
 * home directory; the other logs in with a wrong password. The steps are queued in an FtpRecorder
 * before Login() and run from the event loop, so each test waits for the recorder to report the
 * end and then compares what it collected. Rows choose the server and, for the transfers, active
 * or passive mode.
 */
#include <QDir>
#include <QTest>

#include <unistd.h>

#include "ftp_recorder.h"
#include "publish/ftp.h"
#include "real_ftp_server.h"

using namespace korvel;

namespace {

// Covers the whole conversation from login to quit, with all four uploads, not one transfer.
constexpr int kTransferMs = 120000;

// The added i / 4099 keeps blocks from looking alike, so lost or swapped ones show up. By i * 13
// alone the bytes would repeat every 256; with it, byte 0 is 0 but byte 8192 is 1.
QByteArray pattern(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 13 + i / 4099) & 0xFF);
    return bytes;
}

// The marker text keeps a missing file from passing for the empty upload, which is expected to
// read back as no bytes.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

struct Upload {
    QString name;
    QByteArray bytes;
    TTransferType mode;
};

} // namespace

class TstFtpRealServers : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void wrongPasswordIsRefused_data();
    void wrongPasswordIsRefused();

private:
    void addServers();
};

// Rows for tests that need the server alone; roundTrip_data() builds its own because it has a
// second column.
void TstFtpRealServers::addServers() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("vsftpd") << QStringLiteral("vsftpd");
    QTest::newRow("pyftpdlib") << QStringLiteral("pyftpdlib");
}

void TstFtpRealServers::roundTrip_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("passive");
    for (const char* kind : {"vsftpd", "pyftpdlib"}) {
        QTest::addRow("%s", kind) << QString::fromLatin1(kind) << false;
        QTest::addRow("%s, passive", kind) << QString::fromLatin1(kind) << true;
    }
}

// Checks one full session three ways: by the events, by the commands sent and by the files that
// ended up on disk.
void TstFtpRealServers::roundTrip() {
    QFETCH(QString, kind);
    // Skips this row instead of failing it; the pyftpdlib rows still run for an ordinary user.
    if (kind == QLatin1String("vsftpd") && geteuid() != 0)
        QSKIP("vsftpd needs root for its private mount namespace and local user");
    RealFtpServer server(kind);
    QVERIFY2(server.start(), qPrintable(server.error()));

    QTemporaryDir local;
    // The page goes in ASCII mode and must still come back byte for byte, line ends included. The
    // empty file checks a transfer without data. The 20 MB file has to stay last, see
    // BytesTransferred() below.
    const QList<Upload> uploads{
        {QStringLiteral("page.htm"), "<HTML>\n<BODY>Hello</BODY>\n</HTML>\n", AsciiTransfer},
        {QStringLiteral("empty.bin"), QByteArray(), BinaryTransfer},
        {QStringLiteral("5000.bin"), pattern(5000), BinaryTransfer},
        {QStringLiteral("20mb.bin"), pattern(20 * 1024 * 1024), BinaryTransfer},
    };

    TFtp client;
    FtpRecorder recorder(client);
    client.setFtpServer(QStringLiteral("127.0.0.1"));
    client.FtpPort = server.port();
    client.UserName = QString::fromLatin1(RealFtpServer::kUser);
    client.UserPassword = QString::fromLatin1(RealFtpServer::kPassword);
    QFETCH(bool, passive);
    client.Passive = passive;
    recorder.then([&] { client.MakeDirectory(QStringLiteral("site")); });
    recorder.then([&] { client.ChangeDirectory(QStringLiteral("site")); });
    for (const Upload& upload : uploads) {
        const QString path = local.filePath(upload.name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(upload.bytes);
        file.close();
        // path and upload are copied because the step runs after this loop has ended, when its
        // variables are gone; client lives on and is taken by reference.
        recorder.then([&client, path, upload] {
            client.LocalFile = path;
            client.RemoteFile = upload.name;
            client.TransferMode = upload.mode;
            client.StoreFile();
        });
    }
    recorder.then([&] { client.Quit(); });
    client.Login();
    QVERIFY2(QTest::qWaitFor([&] { return recorder.ended(); }, kTransferMs),
             qPrintable(recorder.timeline.join(QLatin1Char('\n'))));

    QVERIFY2(!recorder.events.join(QLatin1Char('\n')).contains(QLatin1String("error")),
             qPrintable(recorder.events.join(QLatin1Char('\n'))));
    QCOMPARE(recorder.events.count(QStringLiteral("fileStored")), uploads.size());
    QCOMPARE(recorder.events.count(QStringLiteral("info fiTransferDone Transfer done")),
             uploads.size());
    QCOMPARE(client.ServerType(), ftpstUNIX);
    // Counts the latest store alone, so this is the size of the last upload in the list, 20971520
    // bytes.
    QCOMPARE(client.BytesTransferred(), 20 * 1024 * 1024);
    // QUIT answered with 221, then the server closes: a clean end.
    QVERIFY(client.Success());
    QCOMPARE(client.LastError(), fiNoError);
    // The command is recorded with the password masked, and the password may not turn up in
    // anything else recorded either.
    QVERIFY(recorder.sent.contains(QStringLiteral("PASS ******")));
    QVERIFY(!recorder.everything().contains(QString::fromLatin1(RealFtpServer::kPassword)));
    QVERIFY(recorder.sent.contains(QStringLiteral("TYPE A")));
    // Passive mode opens data connections with EPSV and sends no PORT; active mode does the
    // opposite. Both comparisons therefore expect the value of passive.
    QCOMPARE(recorder.sent.contains(QStringLiteral("EPSV")), passive);
    QCOMPARE(recorder.sent.filter(QStringLiteral("PORT ")).isEmpty(), passive);
    for (const Upload& upload : uploads) {
        const QByteArray stored =
            readAll(QDir(server.home()).filePath(QStringLiteral("site/") + upload.name));
        // Compares with == so that a failure prints the file name and not megabytes of content.
        QVERIFY2(stored == upload.bytes, qPrintable(upload.name));
    }
}

void TstFtpRealServers::wrongPasswordIsRefused_data() {
    addServers();
}

// No step is queued: the QUIT in the expected commands is the client's own answer to the refused
// login.
void TstFtpRealServers::wrongPasswordIsRefused() {
    QFETCH(QString, kind);
    if (kind == QLatin1String("vsftpd") && geteuid() != 0)
        QSKIP("vsftpd needs root for its private mount namespace and local user");
    RealFtpServer server(kind);
    QVERIFY2(server.start(), qPrintable(server.error()));

    TFtp client;
    FtpRecorder recorder(client);
    client.setFtpServer(QStringLiteral("127.0.0.1"));
    client.FtpPort = server.port();
    client.UserName = QString::fromLatin1(RealFtpServer::kUser);
    client.UserPassword = QStringLiteral("not-the-password");
    client.Login();
    // Both servers answer a wrong password after a deliberate delay.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), 30000);

    // The exact list also proves that nothing is reported twice and that no "loggedIn" slips in.
    QCOMPARE(recorder.events,
             (QStringList{"info fiConnected 127.0.0.1", "info fiAccessDenied Access Denied",
                          "error fiAccessDenied", "info fiDisconnected Disconnected", "ready",
                          "info fiAvailable Available", "quit"}));
    QCOMPARE(recorder.sent, (QStringList{"USER ftptest", "PASS ******", "QUIT"}));
}

// Supplies main() with a QCoreApplication: the client needs an event loop, but no display.
QTEST_GUILESS_MAIN(TstFtpRealServers)
#include "tst_ftp_real_servers.moc"
