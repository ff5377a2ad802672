/// @file A real FTP server (vsftpd or pyftpdlib) on 127.0.0.1, started for one test.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

/// Starts the server through tests/publish/servers/run_ftp_server.sh on a free
/// loopback port and stops it when destroyed. Its user's home is home().
class RealFtpServer {
public:
    static constexpr const char* kUser = "ftptest";
    static constexpr const char* kPassword = "S3cret!pw";

    explicit RealFtpServer(const QString& kind);
    ~RealFtpServer();
    RealFtpServer(const RealFtpServer&) = delete;
    RealFtpServer& operator=(const RealFtpServer&) = delete;

    /// Starts the server and waits until it accepts connections; false with
    /// error() set when it does not.
    bool start();
    QString error() const { return error_; }
    quint16 port() const { return port_; }
    QString home() const { return dir_.filePath(QStringLiteral("home")); }

private:
    bool startOnce();

    QString kind_;
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    QString error_;
};

/// The script that starts the servers, found from the source tree.
QString ftpServerScript();
