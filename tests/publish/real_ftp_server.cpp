/*
 * Runs an FTP server as a child process through a shell script and reports when it can be used.
 * start() makes up to three attempts with startOnce(), each on a newly chosen port, so port() is
 * settled only after start() returns. The log, the home and the TLS files are looked for in one
 * temporary directory, whose path the script is given.
 */
#include "real_ftp_server.h"

#include <QFile>
#include <QTest>

#include "loopback_port.h"
#include "server_process.h"

namespace {

constexpr int kStartMs = 15000;

QString tlsArgument(RealFtpServer::Tls tls) {
    switch (tls) {
    case RealFtpServer::Tls::Offered:
        return QStringLiteral("offered");
    case RealFtpServer::Tls::Required:
        return QStringLiteral("required");
    case RealFtpServer::Tls::None:
        break;
    }
    return QStringLiteral("plain");
}

} // namespace

RealFtpServer::RealFtpServer(const QString& kind, Tls tls) : kind_(kind), tls_(tls) {
    // Error output is merged into the log file, so startOnce() can quote both streams when the
    // server fails.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("server.log")));
}

RealFtpServer::~RealFtpServer() {
    korvel::test::stopServer(process_);
}

bool RealFtpServer::start() {
    // The free port is let go just before the server binds it, so another
    // program may take it first: a server that ends at once is started again
    // on another port.
    constexpr int attempts = 3;
    // A process that is still running but does not listen ends the loop too: it has not lost its
    // port, and QProcess cannot start a second one meanwhile.
    for (int i = 0; i < attempts; ++i)
        if (startOnce() || process_.state() == QProcess::Running)
            break;
    return error_.isEmpty();
}

bool RealFtpServer::startOnce() {
    error_.clear();
    port_ = korvel::test::BoundLoopbackPort().port();
    process_.start(QStringLiteral("/bin/sh"),
                   {korvel::test::serverScript("run_ftp_server.sh"), kind_, QString::number(port_),
                    dir_.path(), tlsArgument(tls_)});
    if (!process_.waitForStarted(kStartMs)) {
        error_ = QStringLiteral("cannot run ") + korvel::test::serverScript("run_ftp_server.sh");
        return false;
    }
    // The wait also ends when the process exits, so a server that dies early does not cost the
    // full time; the state is therefore checked again below.
    const bool up = QTest::qWaitFor(
        [this] {
            return process_.state() != QProcess::Running || korvel::test::listensOnLoopback(port_);
        },
        kStartMs);
    if (!up || process_.state() != QProcess::Running) {
        QFile log(dir_.filePath(QStringLiteral("server.log")));
        log.open(QIODevice::ReadOnly);
        error_ = kind_ +
                 QStringLiteral(" did not start (exit code %1): ").arg(process_.exitCode()) +
                 QString::fromLocal8Bit(log.readAll());
        return false;
    }
    return true;
}

QString RealFtpServer::caFile() const {
    return tls_ == Tls::None ? QString() : dir_.filePath(QStringLiteral("tls/ca.pem"));
}

// Empty as well when the file cannot be opened. Trimming removes a trailing newline that would
// spoil a comparison.
QString RealFtpServer::certificateFingerprint() const {
    if (tls_ == Tls::None)
        return {};
    QFile file(dir_.filePath(QStringLiteral("tls/fingerprint")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed()
                                          : QString();
}
