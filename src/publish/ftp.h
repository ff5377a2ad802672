/// @file TFtp: the FTP client session that the upload drives.
#pragma once

#include <QTimer>

#include "publish/dude_zazu.h"
#include "publish/ftp_data_connection.h"
#include "publish/ftp_reply_reader.h"
#include "publish/ftp_tls_handover.h"
#include "publish/ftp_types.h"
#include "publish/tick_clock.h"

namespace korvel {

class TFtpData;

/// An FTP client. Each operation checks its state, sends one command and
/// returns; replies move it on. Results come back as events: progress and
/// protocol text at once through OnFtpInfo, errors, completion and the end of
/// the connection through messages it posts to itself, so they reach the owner
/// after the current handler has returned, in the order posted. The session
/// and its reply machine are here; the TLS hand-over decides what each answer
/// to it leads to, and the data connection sends the files. Owns both, and the
/// control socket.
class TFtp : public TDudeZazu {
    Q_OBJECT
public:
    using TFtpInfoEvent = std::function<void(QObject* sender, FtpInfo info, QString addInfo)>;
    using TFtpInfoNeededEvent =
        std::function<void(QObject* sender, TFtpInfoNeeded need, QString& value)>;
    /// The server's certificate is not trusted by the system: true accepts it
    /// for this session.
    using TFtpCertificateEvent =
        std::function<bool(QObject* sender, const FtpCertificate& certificate)>;

    /// Blocks of the file as sent, unless BlockSize says otherwise.
    static constexpr int kBlockSize = 2048;
    /// Reply lines handled before the event loop has its next turn.
    static constexpr int kLinesPerTurn = 64;
    /// What Timeout is unless set otherwise.
    static constexpr int kTimeout = 60000;

    explicit TFtp(std::shared_ptr<const WinsockLibrary> library = WinsockLibrary::load(),
                  TickClock clock = monotonicTicks, QObject* parent = nullptr);
    ~TFtp() override;

    void Login();
    void ChangeDirectory(const QString& name);
    void MakeDirectory(const QString& name);
    void StoreFile();
    /// Renames from to to in the current directory (RNFR, RNTO), replacing a
    /// file named to where the server allows it; OnFileRenamed completes it.
    void RenameFile(const QString& from, const QString& to);
    /// Deletes name from the current directory (DELE); OnFileDeleted
    /// completes it.
    void DeleteFile(const QString& name);
    void Quit();
    /// Ends the session at once, as destroying the client would: both
    /// connections closed, a transfer under way stopped where it stands, and
    /// nothing more reported. The client is idle again.
    void Abort();

    QString FtpServer() const { return ftpServer_; }
    /// Also makes the text the socket's address text (when it is a dotted
    /// address) or its host name (any other text), and forgets the other of
    /// the two.
    void setFtpServer(const QString& server);
    bool WinsockStarted();
    void setWinsockStarted(bool started);

    quint16 FtpPort = 21;
    QString UserName;
    QString UserPassword;
    QString UserAccount;
    QString LocalFile;
    QString RemoteFile;
    QString Ftp_URL;
    TTransferType TransferMode = BinaryTransfer;
    /// Data connections go from the client to the server (EPSV, or PASV where
    /// the server refuses EPSV), always to the address the control connection
    /// is connected to; otherwise the server connects back (PORT).
    bool Passive = false;
    QString InitialDirectory;
    /// Bytes read from the file and sent per block.
    int BlockSize = kBlockSize;
    /// Milliseconds the client waits for the connection, for each reply
    /// (all its lines) and for each block of a file to be taken, before it
    /// gives the session up with fiTimeout; 0 waits for ever.
    int Timeout = kTimeout;
    /// Whether commands, password and files go over TLS.
    FtpSecurity Security = FtpSecurity::Plain;
    /// The fingerprint (as FtpCertificate gives it) of a certificate the user
    /// has accepted although the system does not trust it; empty when none.
    QString TrustedCertificate;

    TFtpInfoEvent OnFtpInfo;
    TFtpInfoNeededEvent OnFtpNeedInfo;
    /// Asked once per session for a certificate the system does not trust and
    /// that is not TrustedCertificate; without a handler it is refused.
    TFtpCertificateEvent OnCertificateCheck;
    TNotifyEvent OnFtpReady;
    TFtpInfoEvent OnFtpError;
    TNotifyEvent OnLoggedIn;
    TNotifyEvent OnDirectoryChanged;
    TNotifyEvent OnDirectoryCreated;
    TNotifyEvent OnDirectoryDeleted;
    TNotifyEvent OnFileDeleted;
    TNotifyEvent OnFileReceived;
    TNotifyEvent OnFileStored;
    TNotifyEvent OnListingDone;
    TNotifyEvent OnFileRenamed;
    TNotifyEvent OnFtpQuit;

    QString Version() const { return QStringLiteral("TFtp 1.4.1"); }
    bool Success() const { return success_; }
    FtpInfo LastError() const { return lastError_; }
    /// The control connection is established.
    bool Connected() const { return connected_; }
    /// Commands and replies go over TLS.
    bool Protected() const;
    /// The files go over TLS as well.
    bool DataProtected() const { return tls_.dataProtected(); }
    TFTPServerType ServerType() const { return serverType_; }
    qint64 BytesTransferred() const { return data_.bytesTransferred(); }
    qint64 TransferTime() const { return data_.transferTime(); }
    TFtpData& dataConnection() { return data_.component(); }

private:
    enum class ClientState { Idle, Busy, Ready, Failed };
    enum class ReplyPhase {
        Done,
        Greeting,
        Auth,
        Handshake,
        ProtectionBufferSize,
        Protection,
        User,
        Password,
        Account,
        System,
        InitialDirectory,
        Type,
        Port,
        ExtendedPassive,
        Passive,
        Store,
        RenameFrom,
        RenameTo,
        Simple,
        Quit,
    };
    enum class Completion {
        None,
        LoggedIn,
        DirectoryChanged,
        DirectoryCreated,
        FileStored,
        FileRenamed,
        FileDeleted,
    };

    void RaiseFtpError(FtpInfo kind);
    /// Refuses an operation asked while another runs, leaving that one alone;
    /// false when the client is not busy.
    bool refusedAsBusy();
    void PostReady();
    void AbortConnection(FtpInfo kind);
    /// Starts the wait for the server afresh; disarm() ends it.
    void arm();
    void disarm();
    void timedOut();
    void info(FtpInfo kind, const QString& text);
    void ask(TFtpInfoNeeded need, QString& value);
    void applicationMessage(const WindowMessage& message);

    bool SendLine(const QString& text, const QString& reported);
    /// Sends the lines (text, and how it is reported) in one go; false when
    /// the connection failed.
    bool SendLines(const QList<std::pair<QString, QString>>& lines);
    void SendCommand(const QString& text, ReplyPhase phase);
    void SendCommand(const QString& text, ReplyPhase phase, const QString& reported);
    /// Sends two commands at once; phase is that of the first one's reply.
    void SendCommands(const QString& first, const QString& second, ReplyPhase phase);
    void startSimple(const QString& verb, const QString& name, Completion completion);

    void controlConnected();
    void controlConnectFailed(int winsockError);
    void controlRead();
    /// Moves what has arrived into the reply reader; false when nothing had.
    bool receiveIntoLines();
    void controlClosed();
    /// The server ends the session while no command waits for a reply.
    void serverClosing();
    /// A command or a transfer waits for the server.
    bool awaitingServer() const;
    void readFailed();
    void openFailed(FtpInfo kind);

    void actOnReply(const QString& line);
    /// Takes the step of the TLS hand-over; a command sent there expects next.
    void follow(const FtpTlsHandover::Step& step, ReplyPhase next);
    void controlTlsDone(bool established);
    /// The certificate is trusted, was accepted before, or the user accepts it.
    bool certificateAccepted(const TlsChannel& channel);
    void sendUser();
    void sendPassword();
    void sendAccount();
    void refuseLogin(const QString& text);
    /// Ends a session the client will not go on with: the error, its text,
    /// and QUIT.
    void refuseSession(FtpInfo kind, const QString& text);
    void loggedIn();
    void systemReply(const QString& line);
    /// Readies both halves of a store.
    void prepareData();
    void openDataListener();
    /// Connects to port of the server and sends STOR.
    void connectData(int port);
    void storeReply(QChar code);
    /// Both halves of the store are done, or it has failed.
    void storeFinished();
    void dataInfo(FtpInfo kind, const QString& text);
    void dataEnded(FtpInfo kind);

    FtpTlsHandover tls_;
    FtpDataConnection data_;
    QTimer watchdog_;
    QString ftpServer_;
    ClientState clientState_ = ClientState::Idle;
    ReplyPhase replyPhase_ = ReplyPhase::Done;
    FtpInfo lastError_ = fiNoError;
    bool success_ = true;
    Completion pending_ = Completion::None;
    bool connected_ = false;
    FtpReplyReader reader_;
    bool reading_ = false;
    /// The next turn of reading is posted; read notifications leave it to that.
    bool readOnPosted_ = false;
    /// The two halves of a store: the data side has ended, the server's final
    /// reply has come.
    bool dataDone_ = false;
    bool replyDone_ = false;
    /// The new name of the rename under way.
    QString renameTo_;
    /// The server refused the RNFR of the rename under way.
    bool renameRefused_ = false;
    TFTPServerType serverType_ = ftpstDefault;
};

} // namespace korvel
