// The real servers the FTP tests start, with and without TLS, and the relay
// that shows what crossed the wire, checked with curl and openssl: a test of
// our client that fails should fail because of the client.
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "loopback_relay.h"
#include "real_ftp_server.h"
#include "support/file_bytes.h"

using korvel::test::LoopbackRelay;
using Tls = RealFtpServer::Tls;

namespace {

// Upper limit for one run of openssl or curl. It is longer than the 30 seconds curl is given
// through --max-time, so a stalled transfer is normally ended by curl, with its own error text in
// the output, before runProgram() kills it.
constexpr int kProgramMs = 60000;
// Must stay a whole number of seconds and at least 1000: the constructor below divides it by 1000
// into tv_sec and leaves the microseconds at 0, and a receive timeout of 0 means waiting forever.
constexpr int kReplyMs = 10000;

/// A blocking FTP control connection that reads replies line by line.
class ControlConnection {
public:
    // Failures do not throw. If the socket cannot be made or the connect is refused, connected_
    // stays false, and reply() then returns an empty line because recv() fails.
    explicit ControlConnection(quint16 port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        const timeval timeout{kReplyMs / 1000, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~ControlConnection() { ::close(fd_); }
    // The object owns its descriptor; a copy would close the same number a second time, perhaps
    // after it had been reused.
    ControlConnection(const ControlConnection&) = delete;
    ControlConnection& operator=(const ControlConnection&) = delete;

    bool connected() const { return connected_; }
    void send(const QByteArray& line) {
        // FTP commands end in CR LF, so callers pass the bare command. MSG_NOSIGNAL turns writing
        // to a connection the peer has closed into an error instead of a SIGPIPE that would end
        // the whole test program.
        const QByteArray bytes = line + "\r\n";
        ::send(fd_, bytes.constData(), bytes.size(), MSG_NOSIGNAL);
    }
    /// The next reply's last line ("230 Login successful."), or empty when
    /// none comes in time.
    QByteArray reply() {
        // The fourth character decides: "220-first" has a hyphen and is skipped, "220 last" has a
        // space and is returned. A line under four characters is returned at once, which also
        // covers the empty line readLine() gives on a timeout and keeps line[3] in range. The cap
        // of 100 lines stops a reply that never ends.
        for (int lines = 0; lines < 100; ++lines) {
            const QByteArray line = readLine();
            if (line.size() < 4 || line[3] == ' ')
                return line;
        }
        return {};
    }

private:
    // Takes one line from buffer_ and receives more only when no complete line is there. One
    // recv() may bring several lines or half a line, so whatever follows the line stays in buffer_
    // for the next call.
    QByteArray readLine() {
        for (;;) {
            const qsizetype end = buffer_.indexOf("\r\n");
            if (end >= 0) {
                const QByteArray line = buffer_.left(end);
                // Drops the line and its two end characters: with "220 a\r\n331" end is 5, 7 bytes
                // go, and "331" stays.
                buffer_.remove(0, end + 2);
                return line;
            }
            char bytes[512];
            const ssize_t count = ::recv(fd_, bytes, sizeof bytes, 0);
            // 0 means the peer closed the connection, a negative count an error or the receive
            // timeout. A partial line is not returned; it stays in buffer_.
            if (count <= 0)
                return {};
            buffer_.append(bytes, count);
        }
    }

    int fd_;
    bool connected_ = false;
    QByteArray buffer_;
};

struct ProgramRun {
    // -1 stands for a run that gave no exit code of its own, such as one killed or crashed. It
    // cannot be mistaken for a real code, since those are 0 to 255.
    int exitCode = -1;
    QByteArray output;
};

// Runs a program to its end, feeding it input, and returns its exit code with standard output and
// standard error merged, so that a failing check can print the error text too.
ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QByteArray& input = {}) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.write(input);
    // Gives the program end of file once the input is written. openssl s_client would otherwise
    // keep the session open, waiting for more to send, until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(kProgramMs)) {
        process.kill();
        // Waits for the killed process to be gone, so that its last output can be read and no
        // running process is left to the QProcess destructor.
        process.waitForFinished();
        return {-1, process.readAll() + "\n(timed out)"};
    }
    // exitCode() means something only after a normal exit, so a crash is mapped to -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll()};
}

bool skipVsftpd(const QString& kind) {
    return kind == QLatin1String("vsftpd") && geteuid() != 0;
}

} // namespace

class TstFtpTestServers : public QObject {
    Q_OBJECT
private slots:
    void relayKeepsWhatEachSideSent();
    void certificateIsTheOneNamed_data();
    void certificateIsTheOneNamed();
    void uploadThroughRelay_data();
    void uploadThroughRelay();
};

void TstFtpTestServers::relayKeepsWhatEachSideSent() {
    RealFtpServer server(QStringLiteral("pyftpdlib"));
    QVERIFY2(server.start(), qPrintable(server.error()));
    LoopbackRelay relay(server.port());
    QVERIFY(relay.port() != 0);

    {
        // The block ends the first connection before the second opens, which fixes their numbers
        // in the relay's record: 0, then 1.
        ControlConnection control(relay.port());
        QVERIFY(control.connected());
        QVERIFY(control.reply().startsWith("220 "));
        control.send("USER ftptest");
        QVERIFY(control.reply().startsWith("331 "));
        control.send("PASS S3cret!pw");
        QVERIFY(control.reply().startsWith("230 "));
        control.send("QUIT");
        QVERIFY(control.reply().startsWith("221 "));
    }
    {
        ControlConnection second(relay.port());
        // No separate check of connected() is needed: a failed connect gives an empty reply, which
        // fails here.
        QVERIFY(second.reply().startsWith("220 "));
        second.send("NOOP");
        QVERIFY(second.reply().startsWith("200 "));
    }

    QCOMPARE(relay.connections(), 2);
    // Each command was sent only after the reply to the one before, and the reply to QUIT was
    // read, so all three lines must have passed the relay by now.
    QCOMPARE(relay.fromClient(0), QByteArray("USER ftptest\r\nPASS S3cret!pw\r\nQUIT\r\n"));
    QCOMPARE(relay.fromClient(1), QByteArray("NOOP\r\n"));
    QCOMPARE(relay.fromClient(), relay.fromClient(0) + relay.fromClient(1));
    QVERIFY(relay.fromServer(0).startsWith("220 "));
    // The leading CR LF ties the code to the start of a line, so "230 " inside some other text
    // does not count.
    QVERIFY(relay.fromServer(0).contains("\r\n230 "));
    QVERIFY(relay.fromServer(1).contains("\r\n200 "));
    QVERIFY(!relay.truncated());
}

void TstFtpTestServers::certificateIsTheOneNamed_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Tls>("tls");
    for (const char* kind : {"vsftpd", "pyftpdlib"}) {
        QTest::addRow("%s, TLS offered", kind) << QString::fromLatin1(kind) << Tls::Offered;
        QTest::addRow("%s, TLS required", kind) << QString::fromLatin1(kind) << Tls::Required;
    }
}

// The server presents a certificate for "localhost" that its CA file
// verifies, and whose fingerprint is the one the fixture gives.
void TstFtpTestServers::certificateIsTheOneNamed() {
    QFETCH(QString, kind);
    QFETCH(Tls, tls);
    if (skipVsftpd(kind))
        QSKIP("vsftpd needs root for its private mount namespace and local user");
    RealFtpServer server(kind, tls);
    QVERIFY2(server.start(), qPrintable(server.error()));
    QVERIFY(QFile::exists(server.caFile()));
    // 31 pairs with a colon and one without make 32 bytes, the length of a SHA-256 digest. Upper
    // case matters, as the string is later compared directly with what openssl prints.
    QVERIFY2(QRegularExpression(QStringLiteral("^([0-9A-F]{2}:){31}[0-9A-F]{2}$"))
                 .match(server.certificateFingerprint())
                 .hasMatch(),
             qPrintable(server.certificateFingerprint()));

    const ProgramRun handshake =
        runProgram(QStringLiteral("openssl"),
                   {QStringLiteral("s_client"), QStringLiteral("-starttls"), QStringLiteral("ftp"),
                    QStringLiteral("-connect"), QStringLiteral("127.0.0.1:%1").arg(server.port()),
                    QStringLiteral("-CAfile"), server.caFile(), QStringLiteral("-verify_hostname"),
                    QStringLiteral("localhost"), QStringLiteral("-verify_return_error")});
    QVERIFY2(handshake.exitCode == 0, handshake.output.constData());
    QVERIFY2(handshake.output.contains("Verify return code: 0 (ok)"), handshake.output.constData());

    // The output of s_client includes the server's certificate in PEM form; x509 finds it among
    // the other text, so this is the certificate really presented.
    const ProgramRun fingerprint =
        runProgram(QStringLiteral("openssl"),
                   {QStringLiteral("x509"), QStringLiteral("-noout"),
                    QStringLiteral("-fingerprint"), QStringLiteral("-sha256")},
                   handshake.output);
    QCOMPARE(fingerprint.exitCode, 0);
    // openssl prints a label, an equals sign and the digest; section 1 is the part after the sign,
    // and trimming removes the newline.
    QCOMPARE(QString::fromLatin1(fingerprint.output).section(QLatin1Char('='), 1).trimmed(),
             server.certificateFingerprint());
}

void TstFtpTestServers::uploadThroughRelay_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Tls>("tls");
    QTest::addColumn<bool>("clientWantsTls");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("passwordInClear");
    // Six rows for each server: three server settings times two client choices. An upload is
    // expected to fail where one side insists on TLS and the other does not use it.
    for (const char* name : {"vsftpd", "pyftpdlib"}) {
        const QString kind = QString::fromLatin1(name);
        QTest::addRow("%s plain, curl plain", name) << kind << Tls::None << false << true << true;
        QTest::addRow("%s plain, curl --ssl-reqd", name)
            << kind << Tls::None << true << false << false;
        QTest::addRow("%s TLS offered, curl plain", name)
            << kind << Tls::Offered << false << true << true;
        QTest::addRow("%s TLS offered, curl --ssl-reqd", name)
            << kind << Tls::Offered << true << true << false;
        // The password is not expected on the wire although curl speaks plain FTP: the server has
        // to refuse before curl gets to send PASS.
        QTest::addRow("%s TLS required, curl plain", name)
            << kind << Tls::Required << false << false << false;
        QTest::addRow("%s TLS required, curl --ssl-reqd", name)
            << kind << Tls::Required << true << true << false;
    }
}

// curl uploads (passive) through the relay; the relay's record shows whether
// the password crossed in the clear.
void TstFtpTestServers::uploadThroughRelay() {
    QFETCH(QString, kind);
    QFETCH(Tls, tls);
    QFETCH(bool, clientWantsTls);
    QFETCH(bool, stored);
    QFETCH(bool, passwordInClear);
    if (skipVsftpd(kind))
        QSKIP("vsftpd needs root for its private mount namespace and local user");
    RealFtpServer server(kind, tls);
    QVERIFY2(server.start(), qPrintable(server.error()));
    LoopbackRelay relay(server.port());
    QVERIFY(relay.port() != 0);

    QTemporaryDir local;
    const QString file = local.filePath(QStringLiteral("page.htm"));
    // 20000 numbered lines, 248890 bytes in all, so that a lost, repeated or misplaced part
    // changes the content.
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "<P>" + QByteArray::number(i) + "</P>\n";
    QVERIFY(korvel::test::writeAll(file, bytes));

    // -sS hides the progress meter but keeps error messages, which end up in the output shown when
    // a check fails.
    QStringList arguments{QStringLiteral("-sS"),
                          QStringLiteral("--max-time"),
                          QStringLiteral("30"),
                          QStringLiteral("--user"),
                          QStringLiteral("%1:%2").arg(QLatin1String(RealFtpServer::kUser),
                                                      QLatin1String(RealFtpServer::kPassword)),
                          QStringLiteral("-T"),
                          file,
                          QStringLiteral("ftp://127.0.0.1:%1/page.htm").arg(relay.port())};
    // curl 7.88 closes a TLS 1.3 data connection with the server's session
    // tickets unread, so the kernel resets it and the server may lose the
    // file's tail; under TLS 1.2 no tickets come on the data connection.
    if (clientWantsTls) {
        arguments << QStringLiteral("--ssl-reqd") << QStringLiteral("--tls-max")
                  << QStringLiteral("1.2") << QStringLiteral("--cacert")
                  << (tls == Tls::None ? QStringLiteral("/dev/null") : server.caFile());
    }
    const ProgramRun curl = runProgram(QStringLiteral("curl"), arguments);

    // Both sides are booleans, so a row that expects a refusal fails if curl succeeds.
    QVERIFY2((curl.exitCode == 0) == stored, curl.output.constData());
    const QString remote = server.home() + QStringLiteral("/page.htm");
    // The && keeps readAll() from being called on a missing file. A file that exists with other
    // content counts as not stored.
    QCOMPARE(QFile::exists(remote) && korvel::test::readAll(remote) == bytes, stored);
    // One connection, the control connection: the data connection does not pass through the relay.
    // This also catches a curl that could not be started, whose -1 would satisfy the rows
    // expecting failure.
    QCOMPARE(relay.connections(), 1);
    QCOMPARE(relay.fromClient().contains(RealFtpServer::kPassword), passwordInClear);
    if (clientWantsTls)
        QVERIFY2(relay.fromClient().startsWith("AUTH "), relay.fromClient().left(200).constData());
}

QTEST_GUILESS_MAIN(TstFtpTestServers)
#include "tst_ftp_test_servers.moc"
