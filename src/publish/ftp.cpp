#include "publish/ftp.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>

#include "platform/regular_file.h"
#include "publish/ftp_data.h"
#include "publish/ftp_server_type.h"
#include "publish/winsock_errors.h"

namespace korvel {

namespace {

/// An argument with CR or LF would end the command early and start another;
/// one with NUL would end it early on a server that reads it as C text.
bool injects(const QString& argument) {
    return argument.contains(QLatin1Char('\r')) || argument.contains(QLatin1Char('\n')) ||
           argument.contains(QChar(0));
}

/// Receives of up to 2048 bytes each that one turn of reading takes.
constexpr int kReceivesPerTurn = 8;

/// "(|||port|)" of a 229 reply, with any one delimiter.
const QRegularExpression extendedPassivePort(QStringLiteral("\\((.)\\1\\1(\\d{1,5})\\1\\)"));
/// "h1,h2,h3,h4,p1,p2" of a 227 reply.
const QRegularExpression passivePortNumbers(
    QStringLiteral("(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3})"));

/// A fingerprint as the user may have written it: pairs with or without
/// colons, in either case.
QString plainFingerprint(const QString& fingerprint) {
    QString plain = fingerprint.toUpper();
    plain.remove(QLatin1Char(':'));
    plain.remove(QLatin1Char(' '));
    return plain;
}

/// The data port a passive reply names; 0 when it names none.
int passivePort(const QString& reply, const QRegularExpression& pattern) {
    const QRegularExpressionMatch match = pattern.match(reply);
    if (!match.hasMatch())
        return 0;
    const int last = match.lastCapturedIndex();
    const int port = last == 2 ? match.captured(2).toInt()
                               : match.captured(5).toInt() * 256 + match.captured(6).toInt();
    return port > 0 && port <= 65535 ? port : 0;
}

} // namespace

TFtp::TFtp(std::shared_ptr<const WinsockLibrary> library, TickClock clock, QObject* parent)
    : TDudeZazu(library, parent)
    , clock_(std::move(clock))
    , data_(new TFtpData(library, this)) {
    OnApplicationMessage = [this](const WindowMessage& message) { applicationMessage(message); };
    data_->StartWinsock();
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, &TFtp::timedOut);
}

TFtp::~TFtp() {
    delete data_;
}

void TFtp::setFtpServer(const QString& server) {
    ftpServer_ = server;
    if (server.isEmpty())
        return;
    // The login goes to this server only: a name given earlier would win over
    // an address, and an address given earlier would be reported as this one's.
    // A name may begin with a digit ("1and1-ftp.example.com"): only a text
    // that reads whole as an address is taken for one.
    if (socketObject().IsAddress(server)) {
        AddressText = server;
        HostName.clear();
    } else {
        HostName = server;
        AddressText = QStringLiteral("0.0.0.0");
    }
}

bool TFtp::WinsockStarted() {
    return socketObject().Started();
}

void TFtp::setWinsockStarted(bool started) {
    if (started)
        socketObject().StartWinsock();
    else
        socketObject().StopWinsock();
}

void TFtp::RaiseFtpError(FtpInfo kind) {
    success_ = false;
    lastError_ = kind;
    PostMessage(notificationWindow(), WM_FTPERROR, kind & 0x7F);
}

bool TFtp::refusedAsBusy() {
    if (clientState_ != ClientState::Busy)
        return false;
    // The running operation keeps its completion event and its Success; the
    // refusal is the last error all the same.
    lastError_ = fiBusy;
    PostMessage(notificationWindow(), WM_FTPERROR, fiBusy);
    return true;
}

void TFtp::PostReady() {
    disarm();
    PostMessage(notificationWindow(), WM_FTPREADY);
}

void TFtp::arm() {
    if (Timeout > 0)
        watchdog_.start(Timeout);
}

void TFtp::disarm() {
    watchdog_.stop();
}

void TFtp::timedOut() {
    // Only a session that waits for the server can time out; a transfer
    // stalled in its send loop learns from the closed connection.
    if (!connected_ && clientState_ != ClientState::Busy)
        return;
    // QUIT is answered, but the server does not close: close as it would.
    if (replyPhase_ == ReplyPhase::Done) {
        serverClosing();
        return;
    }
    info(fiTimeout, QStringLiteral("Timed out"));
    AbortConnection(fiTimeout);
}

void TFtp::AbortConnection(FtpInfo kind) {
    disarm();
    Close();
    connected_ = false;
    stopTransfer();
    RaiseFtpError(kind);
    success_ = false;
    PostReady();
    PostMessage(notificationWindow(), WM_FTPENDED);
}

void TFtp::info(FtpInfo kind, const QString& text) {
    if (OnFtpInfo)
        OnFtpInfo(this, kind, text);
}

void TFtp::ask(TFtpInfoNeeded need, QString& value) {
    if (OnFtpNeedInfo)
        OnFtpNeedInfo(this, need, value);
}

void TFtp::applicationMessage(const WindowMessage& message) {
    switch (message.message()) {
    case WM_FTPENDED:
        clientState_ = ClientState::Idle;
        info(fiAvailable, QStringLiteral("Available"));
        if (OnFtpQuit)
            OnFtpQuit(this);
        break;
    case WM_FTPSTARTDATA:
        startData();
        break;
    case WM_FTPREADON:
        readOnPosted_ = false;
        controlRead();
        break;
    case WM_FTPERROR:
        if (OnFtpError)
            OnFtpError(this, static_cast<FtpInfo>(message.wParam), QStringLiteral("Error"));
        break;
    case WM_FTPREADY: {
        clientState_ = ClientState::Ready;
        // The completion belongs to the operation that has just finished, not
        // to one the ready handler may start.
        const Completion completion = pending_;
        pending_ = Completion::None;
        if (OnFtpReady)
            OnFtpReady(this);
        const TNotifyEvent* event = nullptr;
        switch (completion) {
        case Completion::None:
            break;
        case Completion::LoggedIn:
            event = &OnLoggedIn;
            break;
        case Completion::DirectoryChanged:
            event = &OnDirectoryChanged;
            break;
        case Completion::DirectoryCreated:
            event = &OnDirectoryCreated;
            break;
        case Completion::FileStored:
            event = &OnFileStored;
            break;
        }
        if (event && *event)
            (*event)(this);
        break;
    }
    default:
        break;
    }
}

bool TFtp::SendLine(const QString& text, const QString& reported) {
    QByteArray bytes = text.toUtf8() + "\r\n";
    QPointer<TFtp> alive(this);
    arm();
    info(fiCommandSent, reported);
    if (!alive)
        return false;
    for (;;) {
        try {
            socketObject().SendText(bytes);
        } catch (const ESockError&) {
            info(fiWriteError, QStringLiteral("Write error"));
            clientState_ = ClientState::Failed;
            Close();
            connected_ = false;
            stopTransfer();
            PostMessage(notificationWindow(), WM_FTPENDED);
            return false;
        }
        bytes.remove(0, socketObject().LastSent());
        if (bytes.isEmpty())
            return true;
        // Only a full socket buffer lets the event loop run here: the reply
        // this command follows may still be in hand, and the owner must not
        // get its errors in the middle of that.
        ProcessMessages(socketObject().LastSent() == 0);
        if (!alive)
            return false;
    }
}

void TFtp::SendCommand(const QString& text, ReplyPhase phase) {
    SendCommand(text, phase, text);
}

void TFtp::SendCommand(const QString& text, ReplyPhase phase, const QString& reported) {
    if (SendLine(text, reported))
        replyPhase_ = phase;
}

void TFtp::Login() {
    if (refusedAsBusy())
        return;
    lastError_ = fiNoError;
    success_ = true;
    if (clientState_ != ClientState::Idle) {
        RaiseFtpError(fiBusy);
        return;
    }
    setWinsockStarted(true);
    if (!WinsockStarted()) {
        RaiseFtpError(fiNoWinsock);
        return;
    }
    if (ftpServer_.isEmpty()) {
        QString server;
        ask(needServer, server);
        ftpServer_ = server;
    }
    if (ftpServer_.isEmpty()) {
        RaiseFtpError(fiNoServer);
        return;
    }
    setFtpServer(ftpServer_);
    if (FtpPort == 0)
        FtpPort = 21;
    dataProtected_ = false;
    sessionCertificate_.clear();
    if (Security != FtpSecurity::Plain && !tls_)
        tls_ = TlsContext::create();
    if (tls_)
        tls_->forgetSessions();
    reader_.clear();
    replyPhase_ = ReplyPhase::Greeting;
    OnConnect = [this](QObject*) { controlConnected(); };
    OnRead = [this](QObject*) { controlRead(); };
    OnClose = [this](QObject*) { controlClosed(); };
    OnConnectError = [this](QObject*, int error) { controlConnectFailed(error); };
    OnTlsDone = [this](QObject*, bool established) { controlTlsDone(established); };
    try {
        socketObject().Open(HostName, AddressText, FtpPort);
    } catch (const ESockError&) {
        openFailed(fiSocketError);
        return;
    }
    clientState_ = ClientState::Busy;
    arm();
}

void TFtp::openFailed(FtpInfo kind) {
    AbortConnection(kind);
    info(kind, QString());
    Close();
    PostMessage(notificationWindow(), WM_FTPENDED);
}

void TFtp::ChangeDirectory(const QString& name) {
    startSimple(QStringLiteral("CWD "), name, Completion::DirectoryChanged);
}

void TFtp::MakeDirectory(const QString& name) {
    startSimple(QStringLiteral("MKD "), name, Completion::DirectoryCreated);
}

void TFtp::startSimple(const QString& verb, const QString& name, Completion completion) {
    if (refusedAsBusy())
        return;
    success_ = true;
    pending_ = completion;
    if (!connected_) {
        RaiseFtpError(fiDisconnected);
        return;
    }
    if (clientState_ != ClientState::Ready) {
        RaiseFtpError(fiBusy);
        return;
    }
    lastError_ = fiNoError;
    clientState_ = ClientState::Busy;
    if (injects(name)) {
        RaiseFtpError(fiCommandFailed);
        PostReady();
        return;
    }
    if (completion == Completion::DirectoryChanged)
        InitialDirectory = name;
    SendCommand(verb + name, ReplyPhase::Simple);
}

void TFtp::Quit() {
    if (refusedAsBusy())
        return;
    if (!connected_) {
        RaiseFtpError(fiDisconnected);
        return;
    }
    if (clientState_ != ClientState::Ready) {
        RaiseFtpError(fiBusy);
        return;
    }
    lastError_ = fiNoError;
    success_ = true;
    clientState_ = ClientState::Busy;
    SendCommand(QStringLiteral("QUIT"), ReplyPhase::Quit);
}

void TFtp::Abort() {
    disarm();
    Close();
    connected_ = false;
    stopTransfer();
    replyPhase_ = ReplyPhase::Done;
    pending_ = Completion::None;
    clientState_ = ClientState::Idle;
    // What was posted before belongs to the session that has just ended.
    QCoreApplication::removePostedEvents(notificationWindow());
}

void TFtp::StoreFile() {
    if (refusedAsBusy())
        return;
    success_ = true;
    pending_ = Completion::FileStored;
    lastError_ = fiNoError;
    if (!connected_) {
        RaiseFtpError(fiDisconnected);
        PostReady();
        return;
    }
    if (clientState_ != ClientState::Ready) {
        RaiseFtpError(fiBusy);
        return;
    }
    clientState_ = ClientState::Busy;
    if (RemoteFile.isEmpty()) {
        RaiseFtpError(fiNoRemoteFile);
        PostReady();
        return;
    }
    if (injects(RemoteFile)) {
        RaiseFtpError(fiCommandFailed);
        PostReady();
        return;
    }
    file_.close();
    if (LocalFile.isEmpty() || !openRegularFile(file_, LocalFile)) {
        RaiseFtpError(fiNoLocalFile);
        PostReady();
        return;
    }
    SendCommand(TransferMode == BinaryTransfer ? QStringLiteral("TYPE I")
                                               : QStringLiteral("TYPE A"),
                ReplyPhase::Type);
}

void TFtp::controlConnected() {
    replyPhase_ = ReplyPhase::Greeting;
    info(fiConnected, AddressText);
    connected_ = true;
    reader_.clear();
    reading_ = false;
}

void TFtp::controlConnectFailed(int winsockError) {
    // The name of the server, looked up before the connect, was not found.
    if (winsockError == WSAHOST_NOT_FOUND) {
        openFailed(fiHostNotFound);
        return;
    }
    connected_ = false;
    AbortConnection(fiSocketError);
    info(fiSocketError, QString());
}

void TFtp::controlClosed() {
    info(fiDisconnected, QStringLiteral("Disconnected"));
    // An operation cut short by the server has failed, and says so: a caller
    // that checks LastError must not count a cut file as sent.
    if (awaitingServer())
        RaiseFtpError(fiDisconnected);
    stopTransfer();
    replyPhase_ = ReplyPhase::Done;
    PostReady();
    PostMessage(notificationWindow(), WM_FTPENDED);
    connected_ = false;
}

void TFtp::serverClosing() {
    // Closed here, so that the server's own close is not reported again.
    Close();
    controlClosed();
}

bool TFtp::awaitingServer() const {
    return replyPhase_ != ReplyPhase::Done && replyPhase_ != ReplyPhase::Quit;
}

void TFtp::readFailed() {
    AbortConnection(fiReadError);
    clientState_ = ClientState::Failed;
    Close();
    PostMessage(notificationWindow(), WM_FTPENDED);
}

bool TFtp::receiveIntoLines() {
    QByteArray received;
    try {
        received = socketObject().ReceiveText();
    } catch (const ESockError&) {
        if (connected_)
            readFailed();
        return false;
    }
    if (received.isEmpty())
        return false;
    reader_.append(received);
    return true;
}

void TFtp::controlRead() {
    // A line is being handled further down the stack, and that loop reads on
    // when the line is done; or the next turn is already on its way.
    if (reading_ || readOnPosted_)
        return;
    // One turn reads and handles a bounded slice, so that a server sending
    // without end cannot hold the event loop: lines already received wait for
    // the next turn, bytes still in the socket for its next read notification.
    QPointer<TFtp> alive(this);
    int linesLeft = kLinesPerTurn;
    for (int receives = 0;; ++receives) {
        QByteArray line;
        bool endsReply = false;
        while (reader_.takeLine(line, endsReply)) {
            reading_ = true;
            const QString text = QString::fromUtf8(line);
            // Each reply, not each line, has the time-out to come whole: a
            // server dripping lines cannot keep the client waiting for ever.
            if (endsReply && replyPhase_ != ReplyPhase::Done)
                arm();
            info(fiReplyLine, text);
            if (endsReply)
                actOnReply(text);
            if (!alive)
                return;
            reading_ = false;
            // Lines after an abort belong to a connection that is gone.
            if (!connected_) {
                reader_.clear();
                return;
            }
            if (--linesLeft == 0) {
                readOnPosted_ = true;
                PostMessage(notificationWindow(), WM_FTPREADON);
                return;
            }
        }
        if (reader_.failed()) {
            reader_.clear();
            readFailed();
            return;
        }
        if (receives == kReceivesPerTurn || !receiveIntoLines())
            return;
    }
}

void TFtp::actOnReply(const QString& line) {
    const QChar code = line.isEmpty() ? QChar() : line.at(0);
    const bool completion = code == QLatin1Char('2');
    const bool moreNeeded = code == QLatin1Char('3');
    switch (replyPhase_) {
    case ReplyPhase::Done:
        // No command waits for this reply, so it answers none. A server that
        // times an idle session out says so with 421, then closes.
        if (line.startsWith(QLatin1String("421")))
            serverClosing();
        break;
    case ReplyPhase::Greeting:
        if (completion)
            greeted();
        else
            AbortConnection(fiNoGreeting);
        break;
    case ReplyPhase::Auth:
        authReply(line);
        break;
    case ReplyPhase::Handshake:
        // Nothing may come in the clear once TLS is under way.
        wentOnInTheClear();
        break;
    case ReplyPhase::ProtectionBufferSize:
        if (completion)
            SendCommand(QStringLiteral("PROT P"), ReplyPhase::Protection);
        else
            protectionRefused(QStringLiteral("The server refused PBSZ: ") + line);
        break;
    case ReplyPhase::Protection:
        if (completion) {
            dataProtected_ = true;
            sendUser();
        } else {
            protectionRefused(QStringLiteral("The server refused PROT P: ") + line);
        }
        break;
    case ReplyPhase::User:
        if (completion)
            SendCommand(QStringLiteral("SYST"), ReplyPhase::System);
        else if (moreNeeded)
            sendPassword();
        else
            refuseLogin(QStringLiteral("AccessDenied"));
        break;
    case ReplyPhase::Password:
        if (completion)
            SendCommand(QStringLiteral("SYST"), ReplyPhase::System);
        else if (moreNeeded)
            sendAccount();
        else
            refuseLogin(QStringLiteral("Access Denied"));
        break;
    case ReplyPhase::Account:
        if (completion)
            SendCommand(QStringLiteral("SYST"), ReplyPhase::System);
        else
            refuseLogin(QStringLiteral("Access Denied"));
        break;
    case ReplyPhase::System:
        systemReply(line);
        break;
    case ReplyPhase::InitialDirectory:
        if (!completion)
            RaiseFtpError(fiCommandFailed);
        loggedIn();
        break;
    case ReplyPhase::Type:
        if (!completion)
            AbortConnection(fiRefused);
        else if (Passive)
            SendCommand(QStringLiteral("EPSV"), ReplyPhase::ExtendedPassive);
        else
            openDataListener();
        break;
    case ReplyPhase::ExtendedPassive:
        // 229 Entering Extended Passive Mode (|||port|)
        if (const int port = passivePort(line, extendedPassivePort); completion && port > 0)
            connectData(port);
        else
            SendCommand(QStringLiteral("PASV"), ReplyPhase::Passive);
        break;
    case ReplyPhase::Passive:
        // 227 Entering Passive Mode (h1,h2,h3,h4,p1,p2): the address is not
        // taken, so that a server cannot send the data elsewhere.
        if (const int port = passivePort(line, passivePortNumbers); completion && port > 0)
            connectData(port);
        else
            AbortConnection(fiRefused);
        break;
    case ReplyPhase::Port:
        if (completion) {
            armDataConnection();
        } else {
            AbortConnection(fiRefused);
            success_ = false;
        }
        break;
    case ReplyPhase::Store:
        storeReply(code);
        break;
    case ReplyPhase::Simple:
        if (!completion)
            RaiseFtpError(fiCommandFailed);
        replyPhase_ = ReplyPhase::Done;
        PostReady();
        break;
    case ReplyPhase::Quit:
        if (!completion)
            AbortConnection(fiNoError);
        replyPhase_ = ReplyPhase::Done;
        break;
    }
}

bool TFtp::Protected() const {
    const TlsChannel* channel = socketObject().Tls();
    return channel && channel->established();
}

void TFtp::greeted() {
    if (Security == FtpSecurity::Plain)
        sendUser();
    else
        SendCommand(QStringLiteral("AUTH TLS"), ReplyPhase::Auth);
}

void TFtp::authReply(const QString& line) {
    if (!line.startsWith(QLatin1String("234"))) {
        if (Security == FtpSecurity::Required) {
            refuseSession(fiNoTls, QStringLiteral("The server does not offer TLS; nothing was "
                                                  "sent."));
            return;
        }
        // Said before the login, which goes out in the clear.
        info(fiNoTls, QStringLiteral("The server does not offer TLS: the password and the files "
                                     "go in the clear."));
        sendUser();
        return;
    }
    // What came after the yes came in the clear, from the server or from
    // someone between: it would be read as the start of the first protected
    // reply.
    if (reader_.holdsBytes()) {
        wentOnInTheClear();
        return;
    }
    if (!tls_) {
        refuseSession(fiTlsFailed, QStringLiteral("TLS cannot be used on this computer."));
        return;
    }
    replyPhase_ = ReplyPhase::Handshake;
    try {
        socketObject().StartTls(*tls_, ftpServer_, nullptr);
    } catch (const ESockError&) {
        AbortConnection(fiTlsFailed);
    }
}

void TFtp::wentOnInTheClear() {
    info(fiTlsFailed, QStringLiteral("TLS failed: the server went on in the clear."));
    AbortConnection(fiTlsFailed);
}

void TFtp::controlTlsDone(bool established) {
    if (replyPhase_ != ReplyPhase::Handshake)
        return;
    const TlsChannel* channel = socketObject().Tls();
    if (!established || !channel) {
        info(fiTlsFailed, QStringLiteral("TLS failed: ") +
                              (channel ? channel->errorText() : QStringLiteral("no connection")));
        AbortConnection(fiTlsFailed);
        return;
    }
    QPointer<TFtp> alive(this);
    const bool accepted = certificateAccepted(*channel);
    if (!alive || !connected_ || replyPhase_ != ReplyPhase::Handshake)
        return;
    if (!accepted) {
        info(fiTlsFailed, QStringLiteral("The server's certificate was not accepted."));
        AbortConnection(fiTlsFailed);
        return;
    }
    sessionCertificate_ = channel->certificate().fingerprint;
    SendCommand(QStringLiteral("PBSZ 0"), ReplyPhase::ProtectionBufferSize);
}

bool TFtp::certificateAccepted(const TlsChannel& channel) {
    if (channel.trusted())
        return true;
    const FtpCertificate certificate = channel.certificate();
    if (certificate.fingerprint.isEmpty())
        return false;
    if (!TrustedCertificate.isEmpty() &&
        plainFingerprint(certificate.fingerprint) == plainFingerprint(TrustedCertificate))
        return true;
    if (!OnCertificateCheck)
        return false;
    // The user takes the time the question takes.
    disarm();
    QPointer<TFtp> alive(this);
    const bool accepted = OnCertificateCheck(this, certificate);
    if (alive)
        arm();
    return accepted;
}

void TFtp::protectionRefused(const QString& text) {
    if (Security == FtpSecurity::Required) {
        refuseSession(fiNoTls, text);
        return;
    }
    info(fiNoTls, text + QStringLiteral(" The files go in the clear."));
    sendUser();
}

void TFtp::sendUser() {
    if (UserName.isEmpty())
        ask(needUserName, UserName);
    if (injects(UserName))
        refuseLogin(QStringLiteral("AccessDenied"));
    else
        SendCommand(QStringLiteral("USER ") + UserName, ReplyPhase::User);
}

void TFtp::sendPassword() {
    if (UserPassword.isEmpty())
        ask(needPassword, UserPassword);
    if (injects(UserPassword))
        refuseLogin(QStringLiteral("Access Denied"));
    else
        SendCommand(QStringLiteral("PASS ") + UserPassword, ReplyPhase::Password,
                    QStringLiteral("PASS ******"));
}

void TFtp::sendAccount() {
    if (UserAccount.isEmpty())
        ask(needAccount, UserAccount);
    if (injects(UserAccount))
        refuseLogin(QStringLiteral("Access Denied"));
    else
        SendCommand(QStringLiteral("ACCT ") + UserAccount, ReplyPhase::Account);
}

void TFtp::refuseLogin(const QString& text) {
    refuseSession(fiAccessDenied, text);
}

void TFtp::refuseSession(FtpInfo kind, const QString& text) {
    RaiseFtpError(kind);
    info(kind, text);
    SendCommand(QStringLiteral("QUIT"), ReplyPhase::Quit);
}

void TFtp::systemReply(const QString& line) {
    pending_ = Completion::LoggedIn;
    serverType_ = serverTypeFromSyst(line);
    if (InitialDirectory.isEmpty()) {
        loggedIn();
    } else if (injects(InitialDirectory)) {
        RaiseFtpError(fiCommandFailed);
        loggedIn();
    } else {
        SendCommand(QStringLiteral("CWD ") + InitialDirectory, ReplyPhase::InitialDirectory);
    }
}

void TFtp::loggedIn() {
    info(fiLoggedIn, QStringLiteral("Logged in"));
    replyPhase_ = ReplyPhase::Done;
    PostReady();
}

void TFtp::prepareData() {
    dataDone_ = false;
    replyDone_ = false;
    storeAnswered_ = false;
    waitingSlot_ = 0;
    data_->OnAccept = [this](QObject*, int slot) { dataConnected(slot); };
    data_->OnConnect = [this](QObject*, int slot) { dataConnected(slot); };
    data_->OnConnectError = [this](QObject*, int) {
        connectingSlot_ = 0;
        failTransfer(fiSocketError, QStringLiteral("No data connection"));
    };
    data_->OnClose = [this](QObject*, int slot) { dataClosed(slot); };
    data_->OnTlsDone = [this](QObject*, int slot, bool established) {
        dataTlsDone(slot, established);
    };
    data_->OnRead = [this](QObject*, int slot) { dataRead(slot); };
    data_->OnWrite = nullptr;
}

void TFtp::connectData(int port) {
    prepareData();
    try {
        connectingSlot_ = data_->Connect(socketObject().PeerAddress(), static_cast<quint16>(port));
        if (connectingSlot_ == 0)
            throw ESockError(QStringLiteral("Can't create new socket"));
    } catch (const ESockError& error) {
        info(fiSocketError, error.text());
        AbortConnection(fiSocketError);
        return;
    }
    SendCommand(QStringLiteral("STOR ") + RemoteFile, ReplyPhase::Store);
}

void TFtp::openDataListener() {
    prepareData();
    // Some servers connect as soon as they accept PORT: the listener takes
    // a connection from the start and keeps it until STOR is answered. Only
    // the server we are talking to may take the file.
    data_->AllowedPeer = socketObject().PeerAddress();
    data_->HostName.clear();
    data_->AddressText = socketObject().LocalAddress();
    data_->Port = 0;
    try {
        data_->Listen();
    } catch (const std::runtime_error& error) {
        // Without a listener (every local port taken) the file cannot go out:
        // the store fails, and says why.
        info(fiSocketError, QString::fromStdString(error.what()));
        AbortConnection(fiSocketError);
        return;
    }
    const QString address = data_->LocalAddress();
    const int port = data_->LocalPort();
    QString argument = address;
    argument.replace(QLatin1Char('.'), QLatin1Char(','));
    argument += QStringLiteral(",%1,%2").arg(port / 256).arg(port % 256);
    SendCommand(QStringLiteral("PORT ") + argument, ReplyPhase::Port);
}

void TFtp::armDataConnection() {
    SendCommand(QStringLiteral("STOR ") + RemoteFile, ReplyPhase::Store);
}

void TFtp::protectData(int slot) {
    // The handshake starts once the server has answered STOR, as the server
    // expects it; until it ends no other connection may take the file.
    dataSlot_ = slot;
    try {
        data_->slotSocket(slot)->StartTls(*tls_, ftpServer_, socketObject().Tls());
    } catch (const ESockError&) {
        failTransfer(fiTlsFailed, QStringLiteral("TLS failed on the data connection: it has "
                                                 "closed."));
    }
}

void TFtp::dataTlsDone(int slot, bool established) {
    if (slot != dataSlot_)
        return;
    const TlsChannel* channel = data_->slotSocket(slot)->Tls();
    // The data connection must reach the server the control connection
    // reached: the same certificate.
    if (established && channel && channel->certificate().fingerprint == sessionCertificate_) {
        dataAccepted(slot);
        return;
    }
    const QString why = !channel                          ? QStringLiteral("no connection")
                        : !channel->errorText().isEmpty() ? channel->errorText()
                                                          : QStringLiteral("another certificate");
    failTransfer(fiTlsFailed, QStringLiteral("TLS failed on the data connection: ") + why);
}

void TFtp::dataRead(int slot) {
    char scratch[4096];
    try {
        for (int reads = 0; reads < 16; ++reads) {
            if (data_->ReceiveFromSlot(slot, scratch, sizeof scratch) == 0)
                break;
        }
    } catch (const ESockError&) {
        // The socket is closed: a transfer on it learns so from its next send.
    }
}

void TFtp::dataConnected(int slot) {
    // One data connection per transfer. Once the file is going out, any other
    // is closed at once; before that, a newer one supersedes an earlier one,
    // which is closed too (a server may try the port at PORT and connect
    // again for STOR).
    if (slot == connectingSlot_)
        connectingSlot_ = 0;
    if (dataSlot_ != 0) {
        data_->CloseSlot(slot);
        return;
    }
    if (waitingSlot_ != 0 && waitingSlot_ != slot)
        data_->CloseSlot(waitingSlot_);
    waitingSlot_ = slot;
    if (storeAnswered_)
        PostMessage(notificationWindow(), WM_FTPSTARTDATA);
}

void TFtp::storeReply(QChar code) {
    // The file goes out once the server has answered STOR: data and its end
    // sent earlier, on a connection made at PORT, may reach a server that is
    // not yet ready to store them.
    if (code == QLatin1Char('1') || code == QLatin1Char('2'))
        storeAnswered_ = true;
    // Started from the event loop, not inside this reply's handling, so that
    // replies during the transfer are handled as they come.
    if (storeAnswered_ && waitingSlot_ != 0)
        PostMessage(notificationWindow(), WM_FTPSTARTDATA);
    if (code == QLatin1Char('1'))
        return;
    if (code == QLatin1Char('2')) {
        replyDone_ = true;
        if (dataDone_)
            storeFinished();
        return;
    }
    stopTransfer();
    RaiseFtpError(fiCommandFailed);
    success_ = false;
    storeFinished();
}

void TFtp::storeFinished() {
    if (closingSlot_ != 0)
        data_->CloseSlot(closingSlot_);
    closingSlot_ = 0;
    replyPhase_ = ReplyPhase::Done;
    PostReady();
}

void TFtp::startData() {
    if (!storeAnswered_ || dataSlot_ != 0)
        return;
    // Connections the server made before it answered STOR are all in by
    // now; the newest of them takes the file.
    data_->AcceptWaiting();
    if (waitingSlot_ == 0 || dataSlot_ != 0)
        return;
    const int slot = waitingSlot_;
    waitingSlot_ = 0;
    if (dataProtected_)
        protectData(slot);
    else
        dataAccepted(slot);
}

void TFtp::dataAccepted(int slot) {
    if (slot == 0)
        return;
    bytesTransferred_ = 0;
    startTick_ = clock_();
    transferTime_ = 0;
    dataSlot_ = slot;
    const qint64 size = file_.size();
    info(fiFileSize, QString::number(size));
    const quint64 transfer = ++transferSerial_;
    const int blockSize = qMax(1, BlockSize);
    if (sendBuffer_.size() != blockSize)
        sendBuffer_.resize(blockSize);
    QPointer<TFtp> alive(this);
    for (qint64 left = size; left > 0;) {
        const int block = static_cast<int>(qMin<qint64>(blockSize, left));
        if (file_.read(sendBuffer_.data(), block) != block) {
            failTransfer(fiFileReadError, QStringLiteral("File read"));
            return;
        }
        bytesTransferred_ += block;
        try {
            data_->SendAllToSlot(slot, sendBuffer_.constData(), block);
        } catch (const ESockError&) {
            if (alive && transfer == transferSerial_)
                failTransfer(fiWriteError, QStringLiteral("Write error"));
            return;
        }
        // The control connection or the data connection may have ended the
        // transfer while the event loop ran.
        if (!alive || transfer != transferSerial_)
            return;
        transferTime_ = clock_() - startTick_;
        arm();
        info(fiProgress, QString());
        // The owner may have ended the session from its progress handler.
        if (!alive || transfer != transferSerial_)
            return;
        left -= block;
    }
    finishData();
}

void TFtp::finishData() {
    // A protected connection says goodbye and waits for the server to close
    // it: closing at once may reset it before the server has read the end.
    if (dataProtected_) {
        data_->slotSocket(dataSlot_)->ShutdownTls();
        closingSlot_ = dataSlot_;
    } else {
        data_->CloseSlot(dataSlot_);
    }
    data_->CloseListener();
    dataSlot_ = 0;
    file_.close();
    transferTime_ = clock_() - startTick_;
    info(fiTransferDone, QStringLiteral("Transfer done"));
    dataDone_ = true;
    if (replyDone_)
        storeFinished();
}

void TFtp::dataClosed(int slot) {
    if (slot == 0) {
        data_->CloseListener();
        return;
    }
    // The file is still going out while this runs, so the server has ended
    // the data connection before the end of the file.
    if (slot == dataSlot_)
        failTransfer(fiWriteError, QStringLiteral("Write error"));
    else if (slot == waitingSlot_)
        waitingSlot_ = 0;
    else if (slot == closingSlot_)
        closingSlot_ = 0;
}

void TFtp::failTransfer(FtpInfo kind, const QString& text) {
    stopTransfer();
    transferTime_ = clock_() - startTick_;
    info(kind, text);
    RaiseFtpError(kind);
    dataDone_ = true;
    if (replyDone_)
        storeFinished();
}

void TFtp::stopTransfer() {
    ++transferSerial_;
    storeAnswered_ = false;
    if (dataSlot_ != 0)
        data_->CloseSlot(dataSlot_);
    if (waitingSlot_ != 0)
        data_->CloseSlot(waitingSlot_);
    if (closingSlot_ != 0)
        data_->CloseSlot(closingSlot_);
    if (connectingSlot_ != 0)
        data_->CloseSlot(connectingSlot_);
    waitingSlot_ = 0;
    closingSlot_ = 0;
    connectingSlot_ = 0;
    data_->CloseListener();
    dataSlot_ = 0;
    file_.close();
}

} // namespace korvel
