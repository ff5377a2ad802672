/*
 * Turns calls of the transfer interface into commands on a link shared with a detached worker
 * thread, and the worker's reports back into handler calls on this object's thread. An operation
 * passes mayStart(), which moves Ready to Busy, then run(); its reports arrive in event() and go
 * through handle(), where a Ready report frees the session for the next one. Errors found here are
 * posted as the same events, so the handlers hear of them after the call has returned. Reports
 * carry a session number, and one that no longer matches session_ is dropped.
 */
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
    // Nothing joins the worker, so the link, which was given a pointer to this object, has to be
    // let go here.
    abort();
}

void SftpClient::post(SftpReport::Kind kind, FtpInfo info) {
    SftpReport report;
    report.kind = kind;
    report.info = info;
    // Stamped with the number of this moment: an abort() or a new login before delivery makes
    // event() drop the report.
    QCoreApplication::postEvent(this, new SftpReportEvent(session_, std::move(report)));
}

void SftpClient::raise(FtpInfo kind) {
    post(SftpReport::Kind::Error, kind);
    // An operation asked while another runs leaves that one alone: its
    // ready is still to come.
    if (kind == fiBusy)
        return;
    // Set here as well as in handle(), so that lastError() already tells the failure when the
    // refused call returns.
    lastError_ = kind;
    post(SftpReport::Kind::Ready);
}

bool SftpClient::mayStart() {
    if (!connected_) {
        raise(fiDisconnected);
        return false;
    }
    if (state_ != ClientState::Ready) {
        raise(fiBusy);
        return false;
    }
    lastError_ = fiNoError;
    // Busy until a Ready report comes; an operation asked for meanwhile ends in fiBusy.
    state_ = ClientState::Busy;
    return true;
}

void SftpClient::logIn(const QString& password) {
    lastError_ = fiNoError;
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
    login.password = password.toUtf8();
    login.files.folder =
        SshFolder.isEmpty() ? QDir::homePath() + QStringLiteral("/.ssh") : SshFolder;
    login.timeoutMs = Timeout;
    // Raised before the link takes it, so that a report still queued from a refused login, stamped
    // with the old number, no longer matches.
    ++session_;
    link_ = std::make_shared<SftpLink>(this, session_, Timeout);
    state_ = ClientState::Busy;
    bytesTransferred_ = 0;
    transferTime_ = 0;
    // The thread keeps the link and the connection; once let go, it ends by
    // itself without reporting, however long its last call takes.
    std::thread(runSftpSession, link_, library_, std::move(login)).detach();
}

void SftpClient::changeFolder(const QString& name) {
    if (mayStart())
        run({SftpCommand::Kind::ChangeFolder, name, {}});
}

void SftpClient::makeFolder(const QString& name) {
    if (mayStart())
        run({SftpCommand::Kind::MakeFolder, name, {}});
}

void SftpClient::store(const QString& localPath, const QString& remoteName) {
    if (!mayStart())
        return;
    // Cleared only once the store is accepted: a refused one keeps the figures of the transfer
    // before.
    bytesTransferred_ = 0;
    transferTime_ = 0;
    run({SftpCommand::Kind::Store, remoteName, localPath});
}

void SftpClient::rename(const QString& from, const QString& to) {
    // The new name goes in the field where the other commands have their remote name, the old one
    // after it: the reverse of the parameters.
    if (mayStart())
        run({SftpCommand::Kind::Rename, to, from});
}

void SftpClient::remove(const QString& name) {
    if (mayStart())
        run({SftpCommand::Kind::Remove, name, {}});
}

void SftpClient::quit() {
    // Refused like any operation while another runs; abort() is the way to end the session then.
    if (mayStart())
        run({SftpCommand::Kind::Quit, {}, {}});
}

void SftpClient::abort() {
    // The worker owns a reference of its own, so resetting link_ alone would tell it nothing.
    if (link_)
        link_->letGo();
    link_.reset();
    // Reports of the session still queued are dropped.
    ++session_;
    state_ = ClientState::Idle;
    connected_ = false;
}

QString SftpClient::protection() const {
    return QStringLiteral("Login, commands and files go over SSH.");
}

void SftpClient::run(SftpCommand command) {
    // Relies on mayStart() for a link that is not null: Ended and abort() clear link_ and
    // connected_ together.
    link_->command(std::move(command));
}

bool SftpClient::event(QEvent* event) {
    if (event->type() == SftpReportEvent::progressType()) {
        const auto* report = static_cast<SftpReportEvent*>(event);
        // The number alone is not enough: Ended drops the link but leaves session_ as it is.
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
            // The totals of the report replace those of the last progress event before the handler
            // can read them.
            bytesTransferred_ = report.bytes;
            transferTime_ = report.ms;
        }
        info(report.info, report.text);
        return;
    case SftpReport::Kind::Error:
        // The state stays as it is on an error; the Ready or Ended report moves it on.
        lastError_ = report.info;
        if (events.error)
            events.error(report.info);
        return;
    case SftpReport::Kind::Ready:
        // A login that made no connection has nothing to end.
        if (!connected_)
            state_ = ClientState::Idle;
        else if (state_ == ClientState::Busy)
            state_ = ClientState::Ready;
        // Called with the state already settled, so that the handler may start the next operation
        // from here.
        if (events.ready)
            events.ready();
        return;
    case SftpReport::Kind::Ended:
        link_.reset();
        state_ = ClientState::Idle;
        connected_ = false;
        if (events.ended)
            events.ended();
        return;
    case SftpReport::Kind::Question:
        answer(report);
        return;
    case SftpReport::Kind::HostKeyChanged:
        // The handler's result is ignored and nothing goes back to the link, unlike for a
        // question.
        if (OnHostKeyCheck)
            OnHostKeyCheck(Server, report.hostKey);
        return;
    }
}

void SftpClient::answer(const SftpReport& question) {
    // The handler may run the event loop (a message box): the session may
    // be let go meanwhile, and this link with it.
    const std::shared_ptr<SftpLink> link = link_;
    // Left empty for a refusal or a missing handler; it is sent all the same, since the connection
    // waits for an answer.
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
    if (events.info)
        events.info(kind, text);
}

} // namespace korvel
