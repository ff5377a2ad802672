#include "publish/ftp.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>

#include "publish/ftp_data.h"
#include "publish/ftp_server_type.h"
#include "publish/tls_channel.h"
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
    , data_(library, std::move(clock), this,
            {[this](FtpInfo kind, const QString& text) { dataInfo(kind, text); },
             [this](FtpInfo kind) { dataEnded(kind); }}) {
    OnApplicationMessage = [this](const WindowMessage& message) { applicationMessage(message); };
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, &TFtp::timedOut);
}

TFtp::~TFtp() = default;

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
    data_.stop();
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
        case Completion::FileRenamed:
            event = &OnFileRenamed;
            break;
        case Completion::FileDeleted:
            event = &OnFileDeleted;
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
    return SendLines({{text, reported}});
}

bool TFtp::SendLines(const QList<std::pair<QString, QString>>& lines) {
    QByteArray bytes;
    for (const auto& [text, reported] : lines)
        bytes += text.toUtf8() + "\r\n";
    QPointer<TFtp> alive(this);
    arm();
    for (const auto& [text, reported] : lines) {
        info(fiCommandSent, reported);
        if (!alive)
            return false;
    }
    for (;;) {
        try {
            socketObject().SendText(bytes);
        } catch (const ESockError&) {
            info(fiWriteError, QStringLiteral("Write error"));
            clientState_ = ClientState::Failed;
            Close();
            connected_ = false;
            data_.stop();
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

void TFtp::SendCommands(const QString& first, const QString& second, ReplyPhase phase) {
    if (SendLines({{first, first}, {second, second}}))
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
    tls_.begin(Security);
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
    // RNTO goes with RNFR: servers take commands in turn, and the round trip is saved.
    if (completion == Completion::FileRenamed)
        SendCommands(verb + name, QStringLiteral("RNTO ") + renameTo_, ReplyPhase::RenameFrom);
    else
        SendCommand(verb + name, ReplyPhase::Simple);
}

void TFtp::RenameFile(const QString& from, const QString& to) {
    renameTo_ = to;
    // A new name that would end the command early is refused before anything is sent.
    startSimple(QStringLiteral("RNFR "), injects(to) ? to : from, Completion::FileRenamed);
}

void TFtp::DeleteFile(const QString& name) {
    startSimple(QStringLiteral("DELE "), name, Completion::FileDeleted);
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
    data_.stop();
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
    if (!data_.open(LocalFile)) {
        RaiseFtpError(fiNoLocalFile);
        PostReady();
        return;
    }
    const QString type =
        TransferMode == BinaryTransfer ? QStringLiteral("TYPE I") : QStringLiteral("TYPE A");
    // A passive store sends EPSV with TYPE, saving a round trip a file; an active one
    // listens only once TYPE is answered.
    if (Passive)
        SendCommands(type, QStringLiteral("EPSV"), ReplyPhase::Type);
    else
        SendCommand(type, ReplyPhase::Type);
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
    data_.stop();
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
            follow(tls_.greeted(), ReplyPhase::Auth);
        else
            AbortConnection(fiNoGreeting);
        break;
    case ReplyPhase::Auth:
        follow(tls_.authAnswered(line, reader_.holdsBytes()), ReplyPhase::Handshake);
        break;
    case ReplyPhase::Handshake:
        // Nothing may come in the clear once TLS is under way.
        follow(tls_.wentOnInTheClear(), ReplyPhase::Done);
        break;
    case ReplyPhase::ProtectionBufferSize:
        follow(tls_.bufferSizeAnswered(line), ReplyPhase::Protection);
        break;
    case ReplyPhase::Protection:
        follow(tls_.protectionAnswered(line), ReplyPhase::Done);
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
            // EPSV went with TYPE.
            replyPhase_ = ReplyPhase::ExtendedPassive;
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
            SendCommand(QStringLiteral("STOR ") + RemoteFile, ReplyPhase::Store);
        } else {
            AbortConnection(fiRefused);
            success_ = false;
        }
        break;
    case ReplyPhase::Store:
        storeReply(code);
        break;
    case ReplyPhase::RenameFrom:
        // The answer to RNTO, sent already, follows either way.
        renameRefused_ = !moreNeeded;
        if (renameRefused_)
            RaiseFtpError(fiCommandFailed);
        replyPhase_ = ReplyPhase::RenameTo;
        break;
    case ReplyPhase::RenameTo:
        if (!completion && !renameRefused_)
            RaiseFtpError(fiCommandFailed);
        replyPhase_ = ReplyPhase::Done;
        PostReady();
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

void TFtp::follow(const FtpTlsHandover::Step& step, ReplyPhase next) {
    using Kind = FtpTlsHandover::Step::Kind;
    switch (step.kind) {
    case Kind::Command:
        SendCommand(step.text, next);
        break;
    case Kind::Handshake:
        replyPhase_ = ReplyPhase::Handshake;
        try {
            socketObject().StartTls(*tls_.context(), ftpServer_, nullptr);
        } catch (const ESockError&) {
            AbortConnection(fiTlsFailed);
        }
        break;
    case Kind::LogIn:
        if (!step.text.isEmpty())
            info(fiNoTls, step.text);
        sendUser();
        break;
    case Kind::Refuse:
        refuseSession(step.error, step.text);
        break;
    case Kind::Abort:
        info(step.error, step.text);
        AbortConnection(step.error);
        break;
    }
}

void TFtp::controlTlsDone(bool established) {
    if (replyPhase_ != ReplyPhase::Handshake)
        return;
    const TlsChannel* channel = socketObject().Tls();
    QPointer<TFtp> alive(this);
    const bool accepted = established && channel && certificateAccepted(*channel);
    if (!alive || !connected_ || replyPhase_ != ReplyPhase::Handshake)
        return;
    follow(tls_.handshakeEnded(established, channel, accepted, ftpServer_),
           ReplyPhase::ProtectionBufferSize);
}

bool TFtp::certificateAccepted(const TlsChannel& channel) {
    if (FtpTlsHandover::trusts(channel, TrustedCertificate))
        return true;
    const FtpCertificate certificate = channel.certificate();
    if (certificate.fingerprint.isEmpty() || !OnCertificateCheck)
        return false;
    // The user takes the time the question takes.
    disarm();
    QPointer<TFtp> alive(this);
    const bool accepted = OnCertificateCheck(this, certificate);
    if (alive)
        arm();
    return accepted;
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
    data_.begin(tls_.dataProtection(), BlockSize);
}

void TFtp::connectData(int port) {
    prepareData();
    try {
        data_.connectTo(socketObject().PeerAddress(), static_cast<quint16>(port));
    } catch (const ESockError& error) {
        info(fiSocketError, error.text());
        AbortConnection(fiSocketError);
        return;
    }
    SendCommand(QStringLiteral("STOR ") + RemoteFile, ReplyPhase::Store);
}

void TFtp::openDataListener() {
    prepareData();
    QString argument;
    try {
        argument = data_.listen(socketObject().LocalAddress(), socketObject().PeerAddress());
    } catch (const std::runtime_error& error) {
        // Without a listener (every local port taken) the file cannot go out: the store
        // fails, and says why.
        info(fiSocketError, QString::fromStdString(error.what()));
        AbortConnection(fiSocketError);
        return;
    }
    SendCommand(QStringLiteral("PORT ") + argument, ReplyPhase::Port);
}

void TFtp::storeReply(QChar code) {
    // The file goes out once the server has answered STOR: data and its end sent earlier,
    // on a connection made at PORT, may reach a server that is not yet ready to store them.
    if (code == QLatin1Char('1') || code == QLatin1Char('2'))
        data_.storeAnswered();
    if (code == QLatin1Char('1'))
        return;
    if (code == QLatin1Char('2')) {
        replyDone_ = true;
        if (dataDone_)
            storeFinished();
        return;
    }
    data_.stop();
    RaiseFtpError(fiCommandFailed);
    success_ = false;
    storeFinished();
}

void TFtp::storeFinished() {
    data_.release();
    replyPhase_ = ReplyPhase::Done;
    PostReady();
}

void TFtp::dataInfo(FtpInfo kind, const QString& text) {
    // Each block taken is progress: the server is still there.
    if (kind == fiProgress)
        arm();
    info(kind, text);
}

void TFtp::dataEnded(FtpInfo kind) {
    if (kind != fiNoError)
        RaiseFtpError(kind);
    dataDone_ = true;
    if (replyDone_)
        storeFinished();
}

} // namespace korvel
