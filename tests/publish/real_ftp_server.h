/// @file A real FTP server (vsftpd or pyftpdlib) on 127.0.0.1, started for one test,
/// plain or speaking explicit TLS.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

/// Starts the server through tests/publish/servers/run_ftp_server.sh on a free
/// loopback port and stops it when destroyed. Its user's home is home().
/// With TLS the server has a certificate for "localhost" and 127.0.0.1 signed
/// by a CA made for it alone: caFile() is what a client trusts, and
/// certificateFingerprint() the certificate's SHA-256 ("AB:CD:...").
class RealFtpServer {
public:
    static constexpr const char* kUser = "ftptest";
    static constexpr const char* kPassword = "S3cret!pw";

    enum class Tls {
        None,     ///< plain FTP, AUTH refused
        Offered,  ///< AUTH TLS accepted, a plain login too
        Required, ///< a login or a data connection without TLS refused
    };

    explicit RealFtpServer(const QString& kind, Tls tls = Tls::None);
    ~RealFtpServer();
    RealFtpServer(const RealFtpServer&) = delete;
    RealFtpServer& operator=(const RealFtpServer&) = delete;

    /// Starts the server and waits until it accepts connections; false with
    /// error() set when it does not.
    bool start();
    QString error() const { return error_; }
    quint16 port() const { return port_; }
    QString home() const { return dir_.filePath(QStringLiteral("home")); }
    /// The CA certificate (PEM) that signed the server's; empty without TLS.
    QString caFile() const;
    /// The server certificate's SHA-256 fingerprint, upper-case hex pairs
    /// joined by ':'; empty without TLS.
    QString certificateFingerprint() const;

private:
    bool startOnce();

    QString kind_;
    Tls tls_;
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    QString error_;
};
