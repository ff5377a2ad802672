/// @file An SSH server on 127.0.0.1 started for one test: OpenSSH's sshd, or
/// the scripted paramiko server for stalls and cuts.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

/// Starts the server through tests/publish/servers/ on a free loopback port
/// and stops it when destroyed. Its user's files are below home().
class SshTestServer {
public:
    static constexpr const char* kUser = "sshtest";
    static constexpr const char* kPassword = "S3cret!pw";

    enum class Kind {
        OpenSsh,  ///< sshd: password and the keys of authorize(); root only
        Paramiko, ///< password only, as the script's mode says
    };

    /// mode: the paramiko script's (normal, stall, cut).
    explicit SshTestServer(Kind kind, const QString& mode = QStringLiteral("normal"));
    ~SshTestServer();
    SshTestServer(const SshTestServer&) = delete;
    SshTestServer& operator=(const SshTestServer&) = delete;

    /// Lets the key whose public half is in file log in (sshd only).
    void authorize(const QString& publicKeyFile);
    /// Starts the server and waits until it accepts connections; false with
    /// error() set when it does not.
    bool start();
    QString error() const { return error_; }
    quint16 port() const { return port_; }
    QString home() const { return dir_.filePath(QStringLiteral("home")); }
    /// The host key's fingerprint as ssh shows it ("SHA256:...").
    QString hostFingerprint() const;
    /// The known_hosts line of the server's host key.
    QString knownHostsLine() const;

private:
    bool startOnce();

    Kind kind_;
    QString mode_;
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    QString error_;
};

/// Runs program with arguments; false with the output in error when it fails
/// or outlasts 30 seconds.
bool runTool(const QString& program, const QStringList& arguments, QString* error = nullptr,
             const QByteArray& input = {});
