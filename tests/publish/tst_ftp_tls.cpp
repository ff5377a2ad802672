// FTP over TLS against vsftpd and pyftpdlib speaking it, and against vsftpd
// without it; a relay in front of the server shows what crossed the wire.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <unistd.h>

#include "ftp_recorder.h"
#include "loopback_relay.h"
#include "publish/ftp.h"
#include "real_ftp_server.h"
#include "support/file_bytes.h"

using namespace korvel;
using korvel::test::LoopbackRelay;
using korvel::test::readAll;
using korvel::test::writeAll;
using Tls = RealFtpServer::Tls;

namespace {

// Upper bound for one whole session, from login to quit: 120000 ms is two minutes. The wait
// returns as soon as the session ends, so a passing test doesn't take this long.
constexpr int kTransferMs = 120000;
const QByteArray kPassword = RealFtpServer::kPassword;

// Builds test content in which a misplaced block shows. The i * 31 part repeats every 256 bytes,
// so on its own a lost or swapped 64 KiB block would go unnoticed; i / 8191 adds one more every
// 8191 bytes. Byte 1 is 31, and the byte 65536 further on is 39, since 65537 / 8191 is 8.
QByteArray pattern(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + i / 8191) & 0xFF);
    return bytes;
}

/// Trusts the CA of one server through the system's trust store, as a CA the
/// user's system knows would be.
class TrustedCa {
public:
    // The variable belongs to the whole process and OpenSSL looks it up when it loads its default
    // CA locations. The object therefore has to exist before the client starts TLS and stay alive
    // until the session is over.
    explicit TrustedCa(const QString& caFile) { ::setenv("SSL_CERT_FILE", qPrintable(caFile), 1); }
    ~TrustedCa() { ::unsetenv("SSL_CERT_FILE"); }
    TrustedCa(const TrustedCa&) = delete;
    TrustedCa& operator=(const TrustedCa&) = delete;
};

/// One client logging in to a server (through a relay when given), storing
/// the files queued and quitting.
struct Session {
    // The address is fixed to loopback and only the port varies, so a test puts the relay in
    // between simply by passing the relay's port instead of the server's.
    Session(quint16 port, FtpSecurity security, bool passive) : recorder(client) {
        client.setFtpServer(QStringLiteral("127.0.0.1"));
        client.FtpPort = port;
        client.UserName = QString::fromLatin1(RealFtpServer::kUser);
        client.UserPassword = QString::fromLatin1(kPassword);
        client.Security = security;
        client.Passive = passive;
        client.BlockSize = 64 * 1024;
        // Keeps a record of every certificate the client asks about. The answer is read at the
        // time of the call, so a test may set acceptCertificate after construction, as long as it
        // does so before run().
        client.OnCertificateCheck = [this](QObject*, const FtpCertificate& certificate) {
            asked << certificate;
            return acceptCertificate;
        };
    }

    // Writes the local file at once but only queues the upload. The lambda runs later, after this
    // call has returned, hence the copies of path and name. Call it before run(), which queues the
    // Quit behind the stores.
    void store(const QString& name, const QByteArray& bytes) {
        const QString path = local.filePath(name);
        writeAll(path, bytes);
        recorder.then([this, path, name] {
            client.LocalFile = path;
            client.RemoteFile = name;
            client.StoreFile();
        });
    }

    // Starts the login and spins the event loop until the recorder sees the end of the session.
    // False means only that time ran out: a session that failed with an error also ends and gives
    // true, so callers must look at the events themselves.
    bool run() {
        recorder.then([this] { client.Quit(); });
        client.Login();
        return QTest::qWaitFor([this] { return recorder.ended(); }, kTransferMs);
    }

    QString timeline() const { return recorder.timeline.join(QLatin1Char('\n')); }

    QTemporaryDir local;
    // Must stay declared before recorder, which is constructed with a reference to it and has to
    // be destroyed first.
    TFtp client;
    FtpRecorder recorder;
    QList<FtpCertificate> asked;
    bool acceptCertificate = false;
};

/// The first error a session reported ("error fiNoTls"); empty when none.
/// Later ones follow from it: the operations queued still run, and find the
/// session ended.
QString firstError(const QStringList& events) {
    for (const QString& event : events)
        if (event.startsWith(u"error "_qs))
            return event;
    return {};
}

// Tests call this and then use QSKIP in their own body, because QSKIP works by returning from the
// function it stands in.
bool needsRoot(const QString& kind) {
    return kind == QLatin1String("vsftpd") && geteuid() != 0;
}

} // namespace

// Each test takes the same path: start a real server, put a relay in front of it, run one Session
// through the relay, then compare four views of the outcome: the client's events, the commands it
// sent, the files in the server's home and the raw bytes the relay saw. The server has to be
// started before its port and CA file are used. Tests that expect the certificate to pass unasked
// also hold a TrustedCa for their whole length.
class TstFtpTls : public QObject {
    Q_OBJECT
private slots:
    void protectedRoundTrip_data();
    void protectedRoundTrip();
    void choiceMeetsServer_data();
    void choiceMeetsServer();
    void untrustedCertificateIsAsked_data();
    void untrustedCertificateIsAsked();
    void bytesInjectedAfter234EndTheSession_data();
    void bytesInjectedAfter234EndTheSession();
};

void TstFtpTls::protectedRoundTrip_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("passive");
    for (const char* kind : {"vsftpd", "pyftpdlib"}) {
        QTest::addRow("%s, passive", kind) << QString::fromLatin1(kind) << true;
        QTest::addRow("%s, active", kind) << QString::fromLatin1(kind) << false;
    }
}

/// Every file byte for byte, and neither the password nor the files' bytes
/// in the clear on the wire.
void TstFtpTls::protectedRoundTrip() {
    QFETCH(QString, kind);
    QFETCH(bool, passive);
    if (needsRoot(kind))
        QSKIP("vsftpd needs root for its private mount namespace and local user");
    RealFtpServer server(kind, Tls::Required);
    QVERIFY2(server.start(), qPrintable(server.error()));
    // Needs a name: an unnamed temporary would unset the variable again at the end of this
    // statement, before the session begins.
    const TrustedCa trusted(server.caFile());
    LoopbackRelay relay(server.port());
    QVERIFY(relay.port() != 0);

    Session session(relay.port(), FtpSecurity::Required, passive);
    const QByteArray page = "<HTML><BODY>Hello over TLS</BODY></HTML>\n";
    // 20 MiB is 320 blocks of the client's 64 KiB, so the transfer has to loop many times, while
    // the empty file covers a transfer without a single data byte.
    const QByteArray large = pattern(20 * 1024 * 1024);
    session.store(QStringLiteral("page.htm"), page);
    session.store(QStringLiteral("empty.bin"), QByteArray());
    session.store(QStringLiteral("20mb.bin"), large);
    QVERIFY2(session.run(), qPrintable(session.timeline()));

    QVERIFY2(!session.recorder.events.join(u'\n').contains(u"error"_qs),
             qPrintable(session.timeline()));
    QVERIFY(session.asked.isEmpty());
    // Protection of both connections is settled before the user name goes out, which is why the
    // order matters here and not just the presence of these commands.
    QCOMPARE(session.recorder.sent.mid(0, 4),
             (QStringList{"AUTH TLS", "PBSZ 0", "PROT P", "USER ftptest"}));
    QCOMPARE(session.recorder.events.count(u"fileStored"_qs), 3);
    const QDir home(server.home());
    QCOMPARE(readAll(home.filePath(u"page.htm"_qs)), page);
    QCOMPARE(readAll(home.filePath(u"empty.bin"_qs)), QByteArray());
    QVERIFY(readAll(home.filePath(u"20mb.bin"_qs)) == large);

    const QByteArray wire = relay.fromClient();
    // AUTH TLS is the one command that has to be readable, since it asks for the encryption. The
    // commands after it were sent, as the recorder shows, but must not be found in these bytes.
    QVERIFY(wire.startsWith("AUTH TLS\r\n"));
    QVERIFY(!wire.contains(kPassword));
    QVERIFY(!wire.contains("USER"));
    QVERIFY(!wire.contains("STOR"));
    // The control connection went through the relay; the data connections
    // went straight to the server, and their bytes are not in the clear
    // either (the page's text would be on the wire at once).
    QVERIFY(!wire.contains("Hello over TLS"));
}

void TstFtpTls::choiceMeetsServer_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("serverTls");
    QTest::addColumn<int>("security");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("protectedSession");
    QTest::addColumn<QString>("error");
    // Enums travel through the table as int and are cast back in the test. fiNoError becomes an
    // empty string, which is what firstError() returns for a session without errors.
    const auto row = [](const char* name, const char* kind, Tls server, FtpSecurity client,
                        bool stored, bool protectedSession, FtpInfo error) {
        QTest::newRow(name) << QString::fromLatin1(kind) << int(server) << int(client) << stored
                            << protectedSession
                            << (error == fiNoError ? QString() : u"error "_qs + ftpInfoName(error));
    };
    // This row and the next differ only in the client's setting: against the same plain server,
    // Required gives up with fiNoTls, while WhenOffered carries on in the clear and stores the
    // file.
    row("plain server, TLS required", "vsftpd", Tls::None, FtpSecurity::Required, false, false,
        fiNoTls);
    row("plain server, TLS when offered", "vsftpd", Tls::None, FtpSecurity::WhenOffered, true,
        false, fiNoError);
    row("plain server, plain FTP", "vsftpd", Tls::None, FtpSecurity::Plain, true, false, fiNoError);
    row("TLS offered, TLS when offered", "vsftpd", Tls::Offered, FtpSecurity::WhenOffered, true,
        true, fiNoError);
    row("TLS offered, plain FTP", "vsftpd", Tls::Offered, FtpSecurity::Plain, true, false,
        fiNoError);
    row("TLS required by the server, plain FTP", "vsftpd", Tls::Required, FtpSecurity::Plain, false,
        false, fiAccessDenied);
    row("pyftpdlib TLS offered, TLS required", "pyftpdlib", Tls::Offered, FtpSecurity::Required,
        true, true, fiNoError);
    row("pyftpdlib plain, TLS required", "pyftpdlib", Tls::None, FtpSecurity::Required, false,
        false, fiNoTls);
}

void TstFtpTls::choiceMeetsServer() {
    QFETCH(QString, kind);
    QFETCH(int, serverTls);
    QFETCH(int, security);
    QFETCH(bool, stored);
    QFETCH(bool, protectedSession);
    if (needsRoot(kind))
        QSKIP("vsftpd needs root for its private mount namespace and local user");
    RealFtpServer server(kind, static_cast<Tls>(serverTls));
    QVERIFY2(server.start(), qPrintable(server.error()));
    const TrustedCa trusted(server.caFile());
    LoopbackRelay relay(server.port());

    Session session(relay.port(), static_cast<FtpSecurity>(security), true);
    const QByteArray page = "<P>choice</P>\n";
    session.store(QStringLiteral("page.htm"), page);
    QVERIFY2(session.run(), qPrintable(session.timeline()));

    QTEST(firstError(session.recorder.events), "error");
    // Compared with the column in both directions, so a file that arrives although the row expects
    // a refusal fails the test too.
    QCOMPARE(readAll(QDir(server.home()).filePath(u"page.htm"_qs)) == page, stored);
    QCOMPARE(session.recorder.sent.contains(u"PROT P"_qs), protectedSession);
    const QByteArray wire = relay.fromClient();
    // Where the client requires TLS, nothing of the login goes out without it.
    if (security == int(FtpSecurity::Required) || protectedSession)
        QVERIFY(!wire.contains(kPassword) && !wire.contains("USER"));
    // Compares the entire wire: after the server turns down AUTH TLS the client may only say
    // goodbye, without any part of a login.
    if (security == int(FtpSecurity::Required) && !protectedSession)
        QCOMPARE(wire, QByteArray("AUTH TLS\r\nQUIT\r\n"));
}

void TstFtpTls::untrustedCertificateIsAsked_data() {
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("remembered");
    QTest::newRow("refused") << false << false;
    QTest::newRow("accepted") << true << false;
    // accept stays false here, so the session can succeed only through the remembered fingerprint;
    // if the client asked after all, it would be refused.
    QTest::newRow("accepted before") << false << true;
}

/// The server's certificate comes from a CA the system does not know.
void TstFtpTls::untrustedCertificateIsAsked() {
    QFETCH(bool, accept);
    QFETCH(bool, remembered);
    // No TrustedCa is created in this test, and that is what leaves the server's CA unknown.
    RealFtpServer server(u"pyftpdlib"_qs, Tls::Required);
    QVERIFY2(server.start(), qPrintable(server.error()));
    LoopbackRelay relay(server.port());

    Session session(relay.port(), FtpSecurity::Required, true);
    session.acceptCertificate = accept;
    if (remembered)
        session.client.TrustedCertificate = server.certificateFingerprint().toLower();
    session.store(QStringLiteral("page.htm"), "<P>asked</P>\n");
    QVERIFY2(session.run(), qPrintable(session.timeline()));

    if (remembered) {
        QVERIFY(session.asked.isEmpty());
    } else {
        // Exactly one question, even in the accepted row, where a file is transferred as well: the
        // answer holds for the rest of the session.
        QCOMPARE(session.asked.size(), 1);
        QCOMPARE(session.asked[0].fingerprint, server.certificateFingerprint());
        QVERIFY(session.asked[0].subject.contains(u"localhost"_qs));
        QVERIFY(!session.asked[0].problem.isEmpty());
    }
    const bool goesOn = accept || remembered;
    QCOMPARE(firstError(session.recorder.events), goesOn ? QString() : u"error fiTlsFailed"_qs);
    QCOMPARE(readAll(QDir(server.home()).filePath(u"page.htm"_qs)) == "<P>asked</P>\n", goesOn);
    // After a refusal not even QUIT is sent.
    if (!goesOn)
        QCOMPARE(session.recorder.sent, QStringList{u"AUTH TLS"_qs});
    QVERIFY(!relay.fromClient().contains(kPassword));
}

void TstFtpTls::bytesInjectedAfter234EndTheSession_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("security");
    for (const char* kind : {"vsftpd", "pyftpdlib"}) {
        QTest::addRow("%s, TLS when offered", kind)
            << QString::fromLatin1(kind) << int(FtpSecurity::WhenOffered);
        QTest::addRow("%s, TLS required", kind)
            << QString::fromLatin1(kind) << int(FtpSecurity::Required);
    }
}

/// One byte in the clear after the server's yes to AUTH TLS would otherwise
/// be taken for the start of the first protected reply.
void TstFtpTls::bytesInjectedAfter234EndTheSession() {
    QFETCH(QString, kind);
    QFETCH(int, security);
    if (needsRoot(kind))
        QSKIP("vsftpd needs root for its private mount namespace and local user");
    // Offered rather than Required, because such a server also takes a plain login; a client that
    // fell back to the clear would get its file stored and be caught below.
    RealFtpServer server(kind, Tls::Offered);
    QVERIFY2(server.start(), qPrintable(server.error()));
    const TrustedCa trusted(server.caFile());
    LoopbackRelay relay(server.port());
    // Has to be set before the session runs. A leftover "5" in front of a reply such as "200"
    // would make it read "5200", which begins like an FTP failure code.
    relay.injectAfterLine("234", "5");

    Session session(relay.port(), static_cast<FtpSecurity>(security), true);
    session.store(QStringLiteral("page.htm"), "<P>injected</P>\n");
    QVERIFY2(session.run(), qPrintable(session.timeline()));

    // Only the first six events are compared, as the queued store and Quit still run afterwards
    // and may report more.
    QCOMPARE(session.recorder.events.mid(0, 6),
             (QStringList{"info fiConnected 127.0.0.1",
                          "info fiTlsFailed TLS failed: the server went on in the clear.",
                          "error fiTlsFailed", "ready", "info fiAvailable Available", "quit"}));
    // Nothing follows the request in either mode: no handshake, no QUIT and no plain login, even
    // where TLS is optional.
    QCOMPARE(relay.fromClient(), QByteArray("AUTH TLS\r\n"));
    QVERIFY(!QFile::exists(QDir(server.home()).filePath(u"page.htm"_qs)));
}

// Provides a QCoreApplication, whose event loop the sessions need, without requiring a display.
QTEST_GUILESS_MAIN(TstFtpTls)
#include "tst_ftp_tls.moc"
