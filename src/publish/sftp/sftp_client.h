/// @file SftpClient: the upload's SFTP client, its SSH session on a worker
/// thread of its own.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "publish/ftp_types.h"
#include "publish/sftp/sftp_session.h"

namespace korvel {

class WinsockLibrary;

/// What the client asks the user for besides the host key.
enum class SftpSecret { Password, Passphrase };

/// An SFTP client with the FTP client's operations and events, so that the
/// upload walk drives either alike. Each operation returns at once; the
/// session runs on a worker thread, where every blocking call of the SSH
/// library stays, and its reports come back as events, in order, after the
/// current handler has returned. Questions to the user (an unknown host key,
/// a passphrase, the password) are asked through the handlers below on this
/// object's thread while the session waits. The client keeps the current
/// remote folder itself. Nothing of the password or a passphrase is ever
/// reported.
class SftpClient : public QObject {
    Q_OBJECT
public:
    using TFtpInfoEvent = std::function<void(QObject* sender, FtpInfo info, QString addInfo)>;
    using TNotifyEvent = std::function<void(QObject* sender)>;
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

    void Login();
    void ChangeDirectory(const QString& name);
    void MakeDirectory(const QString& name);
    /// Stores LocalFile as RemoteFile in the current folder: written under a
    /// name of its own beside it and renamed over it once whole.
    void StoreFile();
    void Quit();
    /// Ends the session at once; nothing more is reported.
    void Abort();

    QString Server;
    quint16 Port = 22;
    QString UserName;
    /// Used for the password login when set; otherwise it is asked for.
    QString UserPassword;
    QString LocalFile;
    QString RemoteFile;
    /// Milliseconds the server may keep silent before the session is given
    /// up with fiTimeout; 0 waits for ever.
    int Timeout = kTimeout;
    /// Where known_hosts and the key files are; the user's ~/.ssh unless set.
    QString SshFolder;

    TFtpInfoEvent OnFtpInfo;
    TFtpInfoEvent OnFtpError;
    TNotifyEvent OnFtpReady;
    TNotifyEvent OnFtpQuit;
    HostKeyEvent OnHostKeyCheck;
    SecretEvent OnSecretNeeded;

    bool Success() const { return success_; }
    FtpInfo LastError() const { return lastError_; }
    /// A session is up, from its connection to its end.
    bool Connected() const { return connected_; }
    qint64 BytesTransferred() const { return bytesTransferred_; }
    qint64 TransferTime() const { return transferTime_; }

protected:
    bool event(QEvent* event) override;

private:
    enum class ClientState { Idle, Busy, Ready };

    /// Refuses an operation while not Ready; true when it may go on.
    bool mayStart();
    void raise(FtpInfo kind);
    void postError(FtpInfo kind);
    void postReady();
    void run(SftpCommand command);
    /// Asks the user through the handlers and gives the session the answer.
    void answer(const SftpReport& question);
    void handle(const SftpReport& report);
    void info(FtpInfo kind, const QString& text);
    void endSession();

    std::shared_ptr<const WinsockLibrary> library_;
    std::shared_ptr<SftpLink> link_;
    /// Tells the reports of the running session from those of earlier ones.
    quint64 session_ = 0;
    ClientState state_ = ClientState::Idle;
    FtpInfo lastError_ = fiNoError;
    bool success_ = true;
    bool connected_ = false;
    qint64 bytesTransferred_ = 0;
    qint64 transferTime_ = 0;
};

} // namespace korvel
