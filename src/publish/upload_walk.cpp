#include "publish/upload_walk.h"

#include <QCoreApplication>

#include "publish/ftp_transfer.h"
#include "publish/upload_lists.h"

namespace korvel {

namespace {

/// Why the walk stopped, for the Log, where no message box says it.
QString stopReason(FtpInfo kind, const QString& localFile, const QString& remoteFile) {
    switch (kind) {
    case fiNoWinsock:
        return QStringLiteral("the network cannot be used");
    case fiNoServer:
        return QStringLiteral("there is no FTP address");
    case fiSocketError:
        return QStringLiteral("no connection to the server");
    case fiNoGreeting:
        return QStringLiteral("the server did not accept the connection");
    case fiReadError:
        return QStringLiteral("reading from the server failed");
    case fiRefused:
        return QStringLiteral("the server refused the transfer");
    case fiNoLocalFile:
    case fiFileReadError:
        return QStringLiteral("cannot read ") + localFile;
    case fiWriteError:
        return QStringLiteral("sending ") + remoteFile + QStringLiteral(" failed");
    case fiCommandFailed:
        return QStringLiteral("the server did not store ") + remoteFile;
    case fiDisconnected:
        return QStringLiteral("the server closed the connection");
    case fiTimeout:
        return QStringLiteral("the server did not answer in time");
    case fiNoTls:
        return QStringLiteral("the server does not offer the protection this project requires");
    case fiTlsFailed:
        return QStringLiteral("the connection could not be protected");
    case fiHostKeyRefused:
        return QStringLiteral("the server's host key was not accepted; nothing was sent");
    case fiHostKeyChanged:
        return QStringLiteral("the server's host key is not the one known; nothing was sent");
    case fiNoError:
        return QStringLiteral("the server did not end the session");
    default:
        return QStringLiteral("error %1").arg(int(kind));
    }
}

} // namespace

UploadWalk::UploadWalk(TransferSession& session, UploadLists& lists, UploadView& view,
                       UploadSite site)
    : client_(session)
    , lists_(lists)
    , view_(view)
    , site_(std::move(site)) {
    client_.events = {[this](FtpInfo info, const QString& text) { Ftp1FtpInfo(info, text); },
                      [this](FtpInfo kind) { Ftp1FtpError(kind); }, [this] { Ftp1FtpReady(); },
                      [this] { sessionEnded(); }};
}

UploadWalk::UploadWalk(TFtp& client, UploadLists& lists, UploadView& view, UploadSite site)
    : UploadWalk(std::make_unique<FtpTransfer>(client), lists, view, std::move(site)) {}

UploadWalk::UploadWalk(std::unique_ptr<TransferSession> owned, UploadLists& lists, UploadView& view,
                       UploadSite site)
    : UploadWalk(*owned, lists, view, std::move(site)) {
    owned_ = std::move(owned);
}

void UploadWalk::start(const QString& password) {
    // The end of an earlier session may still be on its way.
    QCoreApplication::sendPostedEvents();
    running_ = true;
    cancelled_ = false;
    loggedIn_ = false;
    failed_ = false;
    finishing_ = false;
    makeDirectoryDue_ = false;
    fileSent_ = false;
    directoryNumber_ = 0;
    levelsUp_ = 0;
    remaining_.clear();
    progress_ = {};
    progress_.filesTotal = static_cast<int>(lists_.full().size());
    view_.sessionRunning(true);
    view_.progress(progress_);
    operation_ = Operation::Login;
    awaitingReady_ = true;
    client_.logIn(password);
}

void UploadWalk::cancel() {
    if (!running_ || cancelled_)
        return;
    cancelled_ = true;
    if (client_.connected() && !awaitingReady_)
        client_.quit();
    client_.abort();
    sessionEnded();
}

void UploadWalk::Ftp1FtpInfo(FtpInfo info, const QString& text) {
    if (cancelled_)
        return;
    switch (info) {
    case fiReplyLine:
    case fiCommandSent:
    case fiNoTls:
    case fiTlsFailed:
        log(text);
        break;
    case fiTransferDone:
        transferSummary();
        break;
    case fiLoggedIn:
        if (const QString note = client_.protection(); !note.isEmpty())
            log(note);
        loggedIn_ = true;
        break;
    case fiFileSize:
        progress_.fileSize = text.toLongLong();
        progress_.fileBytes = 0;
        view_.progress(progress_);
        break;
    case fiProgress:
        progress_.fileBytes = client_.bytesTransferred();
        view_.progress(progress_);
        break;
    case fiDisconnected:
        if (finishing_ && !failed_) {
            finishing_ = false;
            note(UploadNote::Information, QStringLiteral("Now logging out."));
            lists_.clear();
            view_.listsChanged();
            view_.uploadDone();
        }
        break;
    default:
        break;
    }
}

void UploadWalk::Ftp1FtpError(FtpInfo kind) {
    if (cancelled_ || !running_)
        return;
    if (kind == fiCommandFailed && operation_ == Operation::ChangeDirectory) {
        makeDirectoryDue_ = true;
        note(UploadNote::Information,
             QStringLiteral("Permission denied while trying to change to \"") + stepName_ +
                 QStringLiteral("\" . Directory wil be created."));
        // The box may have let the ready notification of the refused CWD
        // through; the client is then ready for the MKD.
        if (makeDirectoryDue_ && !awaitingReady_ && !cancelled_)
            makeDirectory();
        return;
    }
    failed_ = true;
    switch (kind) {
    case fiHostNotFound:
        note(UploadNote::Error, QStringLiteral("Invalid Server"));
        break;
    case fiAccessDenied:
        note(UploadNote::Plain, QStringLiteral("Access Denied"));
        break;
    case fiCommandFailed:
        if (operation_ == Operation::MakeDirectory) {
            note(UploadNote::Plain, QStringLiteral("Big shit: MakeDirectory failed!"));
            break;
        }
        [[fallthrough]];
    default:
        log(QStringLiteral("Upload stopped: ") + stopReason(kind, localFile_, progress_.file) +
            u'.');
        break;
    }
    // These come before any connection is made: no end of a session follows.
    if (kind == fiNoWinsock || kind == fiNoServer)
        sessionEnded();
}

void UploadWalk::Ftp1FtpReady() {
    if (cancelled_ || !running_)
        return;
    awaitingReady_ = false;
    if (makeDirectoryDue_) {
        // With the message about the refused CWD still open, its error
        // handler asks for the MKD once the box is closed.
        if (!noting_)
            makeDirectory();
        return;
    }
    if (!loggedIn_)
        return;
    if (failed_ || client_.lastError() != fiNoError) {
        stopped();
        return;
    }
    switch (operation_) {
    case Operation::MakeDirectory:
        changeDirectory();
        return;
    case Operation::Quit:
        return;
    default:
        break;
    }
    if (fileSent_)
        RemoveFromList();
    goOn();
}

void UploadWalk::goOn() {
    for (;;) {
        if (levelsUp_ > 0 || !remaining_.isEmpty()) {
            SetDirectory();
            changeDirectory();
            return;
        }
        if (directoryNumber_ > 0 && !lists_.visible().isEmpty()) {
            NextFile();
            operation_ = Operation::StoreFile;
            awaitingReady_ = true;
            client_.store(localFile_, progress_.file);
            return;
        }
        if (directoryNumber_ + 1 >= lists_.items().size()) {
            quit();
            return;
        }
        NextDir();
    }
}

QStringList UploadWalk::remotePath(int item) const {
    // The folders of "root:\pages\" below base www are www\pages; only
    // backslashes part the base's directories, and an empty part (a doubled or
    // trailing one) is no step.
    return site_.base.split(u'\\', Qt::SkipEmptyParts) + lists_.folders(item);
}

void UploadWalk::NextDir() {
    ++directoryNumber_;
    const QStringList previous =
        directoryNumber_ == 1 ? QStringList() : remotePath(directoryNumber_ - 1);
    const QStringList next = remotePath(directoryNumber_);
    qsizetype common = 0;
    while (common < previous.size() && common < next.size() &&
           previous.at(common) == next.at(common))
        ++common;
    levelsUp_ = static_cast<int>(previous.size() - common);
    remaining_ = next.mid(common);
    lists_.show(directoryNumber_);
    view_.listsChanged();
}

void UploadWalk::SetDirectory() {
    if (levelsUp_ > 0) {
        --levelsUp_;
        stepName_ = QStringLiteral("..");
    } else {
        stepName_ = remaining_.takeFirst();
    }
}

void UploadWalk::NextFile() {
    const ProjectEntry& entry = lists_.entryOf(0);
    localFile_ = entry.localPath(site_.root);
    QString remote = entry.fileName();
    if (site_.htmToHtml && remote.endsWith(QLatin1String(".htm")))
        remote = remote.chopped(3) + QStringLiteral("html");
    fileSent_ = true;
    progress_.file = remote;
    progress_.fileBytes = 0;
    progress_.fileSize = 0;
    view_.progress(progress_);
}

void UploadWalk::RemoveFromList() {
    lists_.takeFirst();
    fileSent_ = false;
    ++progress_.filesDone;
    view_.listsChanged();
    view_.progress(progress_);
}

void UploadWalk::changeDirectory() {
    operation_ = Operation::ChangeDirectory;
    awaitingReady_ = true;
    client_.changeFolder(stepName_);
}

void UploadWalk::makeDirectory() {
    makeDirectoryDue_ = false;
    operation_ = Operation::MakeDirectory;
    awaitingReady_ = true;
    client_.makeFolder(stepName_);
}

void UploadWalk::quit() {
    finishing_ = true;
    loggedIn_ = false;
    operation_ = Operation::Quit;
    awaitingReady_ = true;
    client_.quit();
}

void UploadWalk::stopped() {
    failed_ = true;
    if (operation_ == Operation::Quit || !client_.connected())
        return;
    operation_ = Operation::Quit;
    awaitingReady_ = true;
    client_.quit();
}

void UploadWalk::sessionEnded() {
    if (!running_)
        return;
    running_ = false;
    loggedIn_ = false;
    view_.sessionRunning(false);
}

void UploadWalk::transferSummary() {
    const qint64 ms = client_.transferTime();
    if (ms == 0)
        return;
    const qint64 bytes = client_.bytesTransferred();
    log(QStringLiteral("%1 bytes transferred in %2.%3 seconds (%4K per second)")
            .arg(bytes)
            .arg(ms / 1000)
            .arg(ms % 1000, 3, 10, QLatin1Char('0'))
            .arg(bytes / ms));
}

void UploadWalk::log(const QString& line) {
    view_.logLine(line);
}

void UploadWalk::note(UploadNote kind, const QString& text) {
    noting_ = true;
    view_.note(kind, text);
    noting_ = false;
}

} // namespace korvel
