/// @file SshConnection: one SSH session through libssh, from the TCP
/// connection to the sftp subsystem, every call blocking (worker thread only).
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

#include "publish/ftp_types.h"
#include "publish/sftp/sftp_channel.h"

struct ssh_session_struct;
struct ssh_channel_struct;
struct in_addr;

namespace korvel {

class SessionGuard;
struct WinsockEntryPoints;

/// A failure of the session, as the upload reports it.
class SshFailure : public std::runtime_error {
public:
    SshFailure(FtpInfo kind, const QString& text)
        : std::runtime_error(text.toStdString())
        , kind(kind) {}
    const FtpInfo kind;
};

/// What the user's known_hosts says of the server's key.
enum class HostKeyState { Known, Unknown, Changed, OtherType };

/// The server's host key as shown to the user.
struct HostKey {
    /// As ssh names it: ED25519, ECDSA, RSA.
    QString type;
    /// "SHA256:" and the unpadded base64 of the key's SHA-256, as ssh shows it.
    QString fingerprint;
    HostKeyState state = HostKeyState::Unknown;
};

/// Where the user's SSH files are: known_hosts and the key files.
struct SshFiles {
    /// The user's ~/.ssh.
    QString folder;
    QString knownHosts() const { return folder + QStringLiteral("/known_hosts"); }
};

/// The libssh session, its socket and its sftp channel. Every call blocks
/// until done, bounded by the guard: use it from one thread only. Failures
/// throw SshFailure; the guard tells whether a failure was Cancel or a
/// time-out.
class SshConnection final : public SftpStream {
public:
    SshConnection(const WinsockEntryPoints& api, SessionGuard& guard);
    ~SshConnection() override;
    SshConnection(const SshConnection&) = delete;
    SshConnection& operator=(const SshConnection&) = delete;

    /// Connects to address:port and exchanges keys; host is the server's
    /// name as the project gives it, which known_hosts is searched for.
    void open(const in_addr& address, quint16 port, const QString& host, const QString& user,
              const SshFiles& files);
    /// The server's identification ("SSH-2.0-...").
    QString serverBanner() const;
    HostKey hostKey() const;
    /// Adds the server's key to known_hosts.
    void rememberHostKey();

    /// The ways to log in that the server offers (libssh's method bits),
    /// asked with a "none" login; 0 when that login itself succeeded.
    int loginMethods();
    /// true when the agent's keys got the session in.
    bool logInWithAgent();
    /// Whether the server would take the key whose public half is in pubFile.
    bool offersKey(const QString& pubFile);
    enum class KeyLogin { Accepted, Refused, Unreadable, WrongPassphrase, Declined };
    /// Logs in with the private key in file. passphrase is asked only for an
    /// encrypted key, and may answer nothing (the user declined).
    KeyLogin logInWithKey(const QString& file,
                          const std::function<std::optional<QByteArray>()>& passphrase);
    bool logInWithPassword(const QByteArray& password);

    /// Opens the sftp subsystem on a channel of the session.
    void openSftp();
    /// Says goodbye to the server.
    void close();

    void send(const QByteArray& bytes) override;
    void receive(QByteArray& buffer) override;
    void receiveReady(QByteArray& buffer) override;
    qsizetype room() const override;

private:
    /// The library's last error as a failure of kind.
    [[noreturn]] void fail(FtpInfo kind, const QString& what) const;
    void connectSocket(const in_addr& address, quint16 port);

    const WinsockEntryPoints& api_;
    SessionGuard& guard_;
    ssh_session_struct* session_;
    ssh_channel_struct* channel_ = nullptr;
    /// The socket until libssh has taken it.
    int socket_ = -1;
};

} // namespace korvel
