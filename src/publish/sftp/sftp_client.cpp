#include "publish/sftp/sftp_client.h"

#include <QCoreApplication>
#include <QDir>

#include <thread>

#include "publish/winsock_library.h"

namespace korvel {

SftpClient::SftpClient(std::shared_ptr<const WinsockLibrary> library, QObject* parent)
    : QObject(parent)
    , library_(std::move(library)) {}

SftpClient::~SftpClient() {
    Abort();
}

void SftpClient::raise(FtpInfo kind) {
    success_ = false;
    lastError_ = kind;
    postError(kind);
}

void SftpClient::postError(FtpInfo kind) {
    SftpReport report;
    report.kind = SftpReport::Kind::Error;
    report.info = kind;
    QCoreApplication::postEvent(this, new SftpReportEvent(session_, std::move(report)));
}

void SftpClient::postReady() {
    SftpReport report;
    report.kind = SftpReport::Kind::Ready;
    QCoreApplication::postEvent(this, new SftpReportEvent(session_, std::move(report)));
}

bool SftpClient::mayStart() {
    success_ = true;
    if (!connected_) {
        raise(fiDisconnected);
        return false;
    }
    if (state_ != ClientState::Ready) {
        raise(fiBusy);
        return false;
    }
    lastError_ = fiNoError;
    state_ = ClientState::Busy;
    return true;
}

void SftpClient::Login() {
    lastError_ = fiNoError;
    success_ = true;
    if (state_ != ClientState::Idle) {
        raise(fiBusy);
        return;
    }
    if (!library_ || !library_->bound()) {
        raise(fiNoWinsock);
        return;
    }
    if (Server.isEmpty()) {
        raise(fiNoServer);
        return;
    }
    SftpLogin login;
    login.server = Server;
    login.port = Port == 0 ? 22 : Port;
    login.user = UserName;
    login.password = UserPassword.toUtf8();
    login.files.folder = SshFolder.isEmpty() ? QDir::homePath() + QStringLiteral("/.ssh")
                                             : SshFolder;
    login.timeoutMs = Timeout;
    ++session_;
    link_ = std::make_shared<SftpLink>(this, session_, Timeout);
    state_ = ClientState::Busy;
    bytesTransferred_ = 0;
    transferTime_ = 0;
    // The thread keeps the link and the session; once let go, it ends by
    // itself without reporting, however long its last call takes.
    std::thread(runSftpSession, link_, library_, std::move(login)).detach();
    login.password.fill('\0');
}

void SftpClient::ChangeDirectory(const QString& name) {
    if (mayStart())
        run({SftpCommand::Kind::ChangeFolder, name, {}});
}

void SftpClient::MakeDirectory(const QString& name) {
    if (mayStart())
        run({SftpCommand::Kind::MakeFolder, name, {}});
}

void SftpClient::StoreFile() {
    if (!mayStart()) {
        if (lastError_ == fiDisconnected)
            postReady();
        return;
    }
    if (RemoteFile.isEmpty()) {
        raise(fiNoRemoteFile);
        postReady();
        return;
    }
    bytesTransferred_ = 0;
    transferTime_ = 0;
    run({SftpCommand::Kind::Store, RemoteFile, LocalFile});
}

void SftpClient::Quit() {
    if (mayStart())
        run({SftpCommand::Kind::Quit, {}, {}});
}

void SftpClient::Abort() {
    if (link_)
        link_->letGo();
    link_.reset();
    // Reports of the session still queued are dropped.
    ++session_;
    state_ = ClientState::Idle;
    connected_ = false;
}

void SftpClient::run(SftpCommand command) {
    link_->command(std::move(command));
}

bool SftpClient::event(QEvent* event) {
    if (event->type() == SftpReportEvent::progressType()) {
        const auto* report = static_cast<SftpReportEvent*>(event);
        if (report->session == session_ && link_) {
            bytesTransferred_ = link_->takeProgress(&transferTime_);
            info(fiProgress, QString());
        }
        return true;
    }
    if (event->type() != SftpReportEvent::reportType())
        return QObject::event(event);
    const auto* report = static_cast<SftpReportEvent*>(event);
    if (report->session == session_)
        handle(report->report);
    return true;
}

void SftpClient::handle(const SftpReport& report) {
    switch (report.kind) {
    case SftpReport::Kind::Info:
        if (report.info == fiConnected)
            connected_ = true;
        if (report.info == fiTransferDone) {
            bytesTransferred_ = report.bytes;
            transferTime_ = report.ms;
        }
        info(report.info, report.text);
        return;
    case SftpReport::Kind::Error:
        success_ = false;
        lastError_ = report.info;
        if (OnFtpError)
            OnFtpError(this, report.info, QStringLiteral("Error"));
        return;
    case SftpReport::Kind::Ready:
        if (state_ == ClientState::Busy)
            state_ = ClientState::Ready;
        if (OnFtpReady)
            OnFtpReady(this);
        return;
    case SftpReport::Kind::Ended:
        endSession();
        return;
    case SftpReport::Kind::Question:
        answer(report);
        return;
    case SftpReport::Kind::HostKeyChanged:
        if (OnHostKeyCheck)
            OnHostKeyCheck(Server, report.hostKey);
        return;
    }
}

void SftpClient::answer(const SftpReport& question) {
    // The handler may run the event loop (a message box): the session may
    // be let go meanwhile, and this link with it.
    const std::shared_ptr<SftpLink> link = link_;
    std::optional<QByteArray> answer;
    switch (question.question) {
    case SftpQuestion::HostKey:
        if (OnHostKeyCheck && OnHostKeyCheck(Server, question.hostKey))
            answer = QByteArrayLiteral("yes");
        break;
    case SftpQuestion::Passphrase:
    case SftpQuestion::Password:
        if (OnSecretNeeded) {
            std::optional<QString> secret =
                OnSecretNeeded(question.question == SftpQuestion::Password ? SftpSecret::Password
                                                                           : SftpSecret::Passphrase,
                               question.text);
            if (secret) {
                answer = secret->toUtf8();
                secret->fill(u'\0');
            }
        }
        break;
    }
    link->answer(std::move(answer));
}

void SftpClient::info(FtpInfo kind, const QString& text) {
    if (OnFtpInfo)
        OnFtpInfo(this, kind, text);
}

void SftpClient::endSession() {
    link_.reset();
    state_ = ClientState::Idle;
    connected_ = false;
    info(fiAvailable, QStringLiteral("Available"));
    if (OnFtpQuit)
        OnFtpQuit(this);
}

} // namespace korvel
