/// @file SftpClient: the upload's SFTP session, its SSH connection on a
/// worker thread of its own.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "publish/sftp/sftp_session.h"
#include "publish/transfer_session.h"

namespace korvel {

class WinsockLibrary;

/// What the client asks the user for besides the host key.
enum class SftpSecret { Password, Passphrase };

/// A transfer session over SFTP. Each operation returns at once; the SSH
/// connection runs on a worker thread, where every blocking call of the SSH
/// library stays, and its reports come back as events, in order, after the
/// current handler has returned. Questions to the user (an unknown host key,
/// a passphrase, the password) are asked through the handlers below on this
/// object's thread while the connection waits. The login tries the SSH agent,
/// then the key files (~/.ssh/id_ed25519, id_ecdsa, id_rsa), then a password,
/// as the server allows. The client keeps the current remote folder itself.
/// Nothing of the password or a passphrase is ever reported.
class SftpClient : public QObject, public TransferSession {
    Q_OBJECT
public:
    /// An unknown host key: true accepts it (and adds it to known_hosts). A
    /// changed one is refused whatever the answer: the handler shows the
    /// warning.
    using HostKeyEvent = std::function<bool(const QString& host, const HostKey& key)>;
    /// The password for user, or the passphrase of a key file; nothing when
    /// the user gives none.
    using SecretEvent =
        std::function<std::optional<QString>(SftpSecret secret, const QString& subject)>;

    static constexpr int kTimeout = 60000;

    explicit SftpClient(std::shared_ptr<const WinsockLibrary> library, QObject* parent = nullptr);
    ~SftpClient() override;

    /// An empty password is asked for, where the server wants one.
    void logIn(const QString& password) override;
    void changeFolder(const QString& name) override;
    void makeFolder(const QString& name) override;
    void store(const QString& localPath, const QString& remoteName) override;
    void rename(const QString& from, const QString& to) override;
    void remove(const QString& name) override;
    void quit() override;
    void abort() override;

    bool connected() const override { return connected_; }
    FtpInfo lastError() const override { return lastError_; }
    qint64 bytesTransferred() const override { return bytesTransferred_; }
    qint64 transferTime() const override { return transferTime_; }
    QString protection() const override;

    QString Server;
    quint16 Port = 22;
    QString UserName;
    /// Milliseconds the server may keep silent before the session is given
    /// up with fiTimeout; 0 waits for ever.
    int Timeout = kTimeout;
    /// Where known_hosts and the key files are; the user's ~/.ssh unless set.
    QString SshFolder;

    HostKeyEvent OnHostKeyCheck;
    SecretEvent OnSecretNeeded;

protected:
    bool event(QEvent* event) override;

private:
    enum class ClientState { Idle, Busy, Ready };

    /// Refuses an operation while not Ready; true when it may go on.
    bool mayStart();
    void raise(FtpInfo kind);
    void post(SftpReport::Kind kind, FtpInfo info = fiNoError);
    void run(SftpCommand command);
    /// Asks the user through the handlers and gives the session the answer.
    void answer(const SftpReport& question);
    void handle(const SftpReport& report);
    void info(FtpInfo kind, const QString& text);

    std::shared_ptr<const WinsockLibrary> library_;
    std::shared_ptr<SftpLink> link_;
    /// Tells the reports of the running session from those of earlier ones.
    quint64 session_ = 0;
    ClientState state_ = ClientState::Idle;
    FtpInfo lastError_ = fiNoError;
    bool connected_ = false;
    qint64 bytesTransferred_ = 0;
    qint64 transferTime_ = 0;
};

} // namespace korvel
