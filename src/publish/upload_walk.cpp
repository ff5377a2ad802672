/*
 * Drives one upload through a set of sessions by events: each ready notification ends one
 * operation of a lane, and what was being done decides the next. The scheduler chooses the steps,
 * while this code turns them into session calls, makes folders that are refused, and records each
 * stored file in the lists, the progress and the ledger. A file normally goes up under a temporary
 * name and is then renamed. Every call that expects an answer first sets the lane's operation and
 * awaitingReady, since the handlers judge the answer by them. The walk is over when every lane is
 * done, or at once on cancel.
 */
#include "publish/upload_walk.h"

#include <QCoreApplication>

#include <algorithm>

#include "publish/ledger/upload_ledger.h"
#include "publish/transfer_session.h"
#include "publish/upload_lists.h"

namespace korvel {

namespace {

/// How often the ledger is written while an upload runs, in milliseconds: a crash loses
/// at most this much of what was stored.
constexpr qint64 kLedgerSaveMs = 2000;

/// Why the upload stopped, for the Log, where no message box says it; file is the name
/// being stored, localFile where it is read from.
QString stopReason(FtpInfo kind, const QString& file, const QString& localFile) {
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
        // The trouble is on this side, so the local path is named and not the name on the server.
        return QStringLiteral("cannot read ") + localFile;
    case fiWriteError:
        return QStringLiteral("sending ") + file + QStringLiteral(" failed");
    case fiCommandFailed:
        return QStringLiteral("the server did not store ") + file;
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
    // A kind without a text of its own is shown by its number.
    default:
        return QStringLiteral("error %1").arg(int(kind));
    }
}

} // namespace

UploadWalk::UploadWalk(QList<TransferSession*> sessions, UploadLists& lists, UploadView& view,
                       UploadSite site, UploadLedger* ledger)
    : lists_(lists)
    , view_(view)
    , site_(std::move(site))
    , ledger_(ledger) {
    // The lanes get their final number here, before the handlers below capture an index into them.
    lanes_.resize(sessions.size());
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        Lane& lane = lanes_[i];
        lane.session = sessions.at(i);
        // Lanes count from 1 for the Log, while the scheduler counts connections from 0; hence the
        // number - 1 in its calls.
        lane.number = static_cast<int>(i) + 1;
        TransferEvents& events = lane.session->events;
        events.info = [this, i](FtpInfo kind, const QString& text) {
            Ftp1FtpInfo(lanes_[i], kind, text);
        };
        events.error = [this, i](FtpInfo kind) { Ftp1FtpError(lanes_[i], kind); };
        events.ready = [this, i] { Ftp1FtpReady(lanes_[i]); };
        events.ended = [this, i] { sessionEnded(lanes_[i]); };
    }
}

UploadWalk::~UploadWalk() {
    // The handlers capture this walk, and a session that outlives it must not call them.
    for (Lane& lane : lanes_)
        lane.session->events = {};
}

QString UploadWalk::temporaryName(const QString& name) {
    // The name depends on nothing but the file's name, so storing, renaming and removing all
    // arrive at the same one: news.htm gives .news.htm.korvel-part.
    return u'.' + name + QStringLiteral(".korvel-part");
}

void UploadWalk::start(const QString& password) {
    // The end of an earlier session may still be on its way.
    QCoreApplication::sendPostedEvents();
    QList<QStringList> folders;
    // Item 0 gets a path too, which keeps the folders' index equal to the item's number in the
    // box.
    for (qsizetype item = 0; item < lists_.items().size(); ++item)
        folders << remotePath(static_cast<int>(item));
    QList<UploadJob> jobs;
    for (const ProjectEntry& entry : lists_.full())
        jobs << UploadJob{
            entry, static_cast<int>(lists_.items().indexOf(UploadLists::directoryItem(entry), 1)),
            remoteName(entry)};
    // No more connections than files, but at least one: 3 sessions and 2 files use 2, and an empty
    // list still uses 1.
    used_ = static_cast<int>(qMax<qsizetype>(1, qMin(lanes_.size(), jobs.size())));
    progress_ = {};
    progress_.filesTotal = static_cast<int>(jobs.size());
    scheduler_ = std::make_unique<UploadScheduler>(folders, jobs, used_);
    running_ = true;
    cancelled_ = false;
    failed_ = false;
    wholeFiles_ = true;
    stored_.clear();
    ledgerFailed_ = false;
    sinceSaved_.start();
    for (Lane& lane : lanes_) {
        // A fresh Lane wipes what the last upload left behind; only the session and the number
        // carry over.
        Lane fresh;
        fresh.session = lane.session;
        fresh.number = lane.number;
        lane = fresh;
    }
    // Kept only when further connections have to log in later.
    password_ = used_ > 1 ? password : QString();
    view_.sessionRunning(true);
    view_.progress(progress_);
    Lane& first = lanes_.first();
    // The tests for the end ask every lane for done and disconnected, so both are cleared for a
    // lane that is about to log in.
    first.done = false;
    first.disconnected = false;
    first.operation = Operation::Login;
    first.awaitingReady = true;
    first.session->logIn(password);
}

void UploadWalk::cancel() {
    if (!running_ || cancelled_)
        return;
    // Set before the sessions are touched, so that the events they raise while closing are
    // ignored.
    cancelled_ = true;
    for (Lane& lane : lanes_) {
        if (lane.done)
            continue;
        // QUIT is sent only when no answer is outstanding; a session in the middle of an operation
        // is just aborted.
        if (lane.session->connected() && !lane.awaitingReady)
            lane.session->quit();
        lane.session->abort();
    }
    // The walk ends here without waiting for the sessions. Their later ends find running_ false
    // and do nothing.
    walkEnded();
}

void UploadWalk::Ftp1FtpInfo(Lane& lane, FtpInfo info, const QString& text) {
    if (cancelled_)
        return;
    switch (info) {
    case fiReplyLine:
    case fiCommandSent:
    case fiNoTls:
    case fiTlsFailed:
        log(fromLane(lane, text));
        break;
    case fiTransferDone:
        transferSummary(lane);
        break;
    case fiLoggedIn:
        lane.loggedIn = true;
        // The protection is logged for the first connection only, so that several connections do
        // not repeat the line.
        if (&lane == &lanes_.first())
            if (const QString protection = lane.session->protection(); !protection.isEmpty())
                log(protection);
        break;
    case fiFileSize:
        // The size arrives as text at the start of a transfer, so the byte count starts again with
        // it.
        lane.fileSize = text.toLongLong();
        lane.fileBytes = 0;
        showProgress();
        break;
    case fiProgress:
        lane.fileBytes = lane.session->bytesTransferred();
        showProgress();
        break;
    case fiDisconnected:
        lane.disconnected = true;
        // The normal end after QUIT: every file stored, every connection let go.
        if (!failed_ && progress_.filesDone == progress_.filesTotal &&
            std::all_of(lanes_.cbegin(), lanes_.cend(),
                        [](const Lane& other) { return other.disconnected; })) {
            note(lane, UploadNote::Information, QStringLiteral("Now logging out."));
            // With the lists cleared here, walkEnded() finds nothing to tidy in them.
            lists_.clear();
            view_.listsChanged();
            view_.uploadDone();
        }
        break;
    default:
        break;
    }
}

void UploadWalk::Ftp1FtpError(Lane& lane, FtpInfo kind) {
    if (cancelled_ || !running_)
        return;
    if (kind == fiCommandFailed) {
        switch (lane.operation) {
        case Operation::ChangeDirectory:
            // Set before the message is shown, because the ready notification may come while the
            // box is open and has to find it. If it comes then, the MKD is sent below after the
            // box closes; if it comes later, awaitingReady is still true here and Ftp1FtpReady()
            // sends it.
            lane.makeDirectoryDue = true;
            note(lane, UploadNote::Information,
                 QStringLiteral("Permission denied while trying to change to \"") + lane.stepName +
                     QStringLiteral("\" . Directory wil be created."));
            // The box may have let the ready notification of the refused CWD through; the
            // session is then ready for the MKD.
            if (lane.makeDirectoryDue && !lane.awaitingReady && !cancelled_)
                makeDirectory(lane);
            return;
        case Operation::StoreTemporary:
        case Operation::Rename:
        case Operation::RemoveTemporary:
            // The ready that follows stores the file directly.
            return;
        default:
            break;
        }
    }
    // A connection beyond the first that the server does not let in is left out.
    if (lane.operation == Operation::Login && &lane != &lanes_.first() && !lane.loggedIn) {
        // Marking the lane is enough here: sessionEnded() writes the line about it and looks
        // whether it was the last one.
        lane.done = true;
        return;
    }
    fail(lane, kind);
}

void UploadWalk::fail(Lane& lane, FtpInfo kind) {
    // Set before any message, since the notices about a normal end and about a connection left out
    // both depend on it.
    failed_ = true;
    scheduler_->stop();
    switch (kind) {
    case fiHostNotFound:
        note(lane, UploadNote::Error, QStringLiteral("Invalid Server"));
        break;
    case fiAccessDenied:
        note(lane, UploadNote::Plain, QStringLiteral("Access Denied"));
        break;
    default:
        // Only a refused MKD has this message; any other refused command falls through to the Log
        // line.
        if (kind == fiCommandFailed && lane.operation == Operation::MakeDirectory) {
            note(lane, UploadNote::Plain, QStringLiteral("Big shit: MakeDirectory failed!"));
            break;
        }
        // The failure may come before the lane has a file, for example at login; the names are
        // then left empty.
        const UploadJob* job = lane.job >= 0 ? &scheduler_->jobs().at(lane.job) : nullptr;
        // With several connections a refused file reads, for example, "Upload stopped: connection
        // 2: the server did not store news.htm."
        log(QStringLiteral("Upload stopped: ") +
            (used_ > 1 ? QStringLiteral("connection %1: ").arg(lane.number) : QString()) +
            stopReason(kind, job ? job->remoteName : QString(),
                       job ? job->entry.localPath(site_.root) : QString()) +
            u'.');
        break;
    }
    // These come before any connection is made: no end of a session follows.
    if (kind == fiNoWinsock || kind == fiNoServer)
        sessionEnded(lane);
}

void UploadWalk::Ftp1FtpReady(Lane& lane) {
    if (cancelled_ || !running_ || lane.done)
        return;
    // Cleared before anything else, as the error handler reads it to learn whether the session is
    // free again.
    lane.awaitingReady = false;
    // Tested ahead of the session's last error: a refused CWD is answered with an MKD and must not
    // reach stopped() below.
    if (lane.makeDirectoryDue) {
        // With the message about the refused CWD still open, its error handler asks for the
        // MKD once the box is closed.
        if (!lane.noting)
            makeDirectory(lane);
        return;
    }
    switch (lane.operation) {
    case Operation::Login:
        // A refused login ends the session by itself.
        if (lane.loggedIn && lane.session->lastError() == fiNoError)
            loggedIn(lane);
        return;
    case Operation::Quit:
    case Operation::None:
        return;
    default:
        break;
    }
    const UploadJob* job = lane.job >= 0 ? &scheduler_->jobs().at(lane.job) : nullptr;
    if (const FtpInfo error = lane.session->lastError(); error != fiNoError) {
        // The fallbacks below need the file's name, so a refusal without a job does not count as
        // one of them.
        const bool refused = error == fiCommandFailed && job;
        if (refused && lane.operation == Operation::StoreTemporary) {
            storeDirectlyFromNowOn(lane,
                                   QStringLiteral("to store ") + temporaryName(job->remoteName));
            storeDirectly(lane);
        } else if (refused && lane.operation == Operation::Rename) {
            storeDirectlyFromNowOn(lane,
                                   QStringLiteral("to rename ") + temporaryName(job->remoteName));
            // The complete temporary file is on the server at this point; it is removed before the
            // file is sent again under its own name.
            lane.operation = Operation::RemoveTemporary;
            lane.awaitingReady = true;
            lane.session->remove(temporaryName(job->remoteName));
        } else if (refused && lane.operation == Operation::RemoveTemporary) {
            // The temporary file could not be removed, which is no reason to leave out the file
            // itself.
            storeDirectly(lane);
        } else {
            stopped(lane);
        }
        return;
    }
    switch (lane.operation) {
    case Operation::MakeDirectory:
        // The MKD does not enter the folder, so the same CWD is sent again. The scheduler hears of
        // the step only once that succeeds.
        changeDirectory(lane);
        break;
    case Operation::ChangeDirectory:
        scheduler_->done(lane.number - 1);
        goOn(lane);
        // Comes after goOn(), because it is the first connection's next() that finds all folders
        // made. Woken earlier, the others would be told to wait again.
        wakeWaiting();
        break;
    case Operation::StoreTemporary:
        // The real name is touched only after the whole file has arrived, so a transfer that
        // breaks off leaves the old page in place.
        lane.operation = Operation::Rename;
        lane.awaitingReady = true;
        lane.session->rename(temporaryName(job->remoteName), job->remoteName);
        break;
    case Operation::RemoveTemporary:
        storeDirectly(lane);
        break;
    // Both ways of storing end here, with the file under its final name.
    case Operation::Rename:
    case Operation::StoreFile:
        jobStored(lane);
        break;
    default:
        break;
    }
}

void UploadWalk::loggedIn(Lane& lane) {
    if (&lane == &lanes_.first()) {
        // The others log in only after the first has succeeded, so a wrong password is tried once
        // and not by every connection.
        for (int i = 1; i < used_; ++i) {
            Lane& helper = lanes_[i];
            helper.done = false;
            helper.disconnected = false;
            helper.operation = Operation::Login;
            helper.awaitingReady = true;
            helper.session->logIn(password_);
        }
        // Every login that needs the password has been started.
        password_.clear();
    }
    goOn(lane);
}

void UploadWalk::goOn(Lane& lane) {
    const UploadScheduler::Step step = scheduler_->next(lane.number - 1);
    // Cleared for every step and set again by Wait alone, so wakeWaiting() does not disturb a lane
    // that is at work.
    lane.waiting = false;
    switch (step.kind) {
    case UploadScheduler::Step::Kind::Wait:
        lane.waiting = true;
        break;
    case UploadScheduler::Step::Kind::Up:
        lane.stepName = QStringLiteral("..");
        changeDirectory(lane);
        break;
    case UploadScheduler::Step::Kind::Down:
        lane.stepName = step.folder;
        changeDirectory(lane);
        break;
    case UploadScheduler::Step::Kind::Store:
        storeJob(lane, step.job);
        break;
    case UploadScheduler::Step::Kind::Finish:
        quit(lane);
        break;
    }
}

void UploadWalk::wakeWaiting() {
    // A lane still logging in is passed over; it asks for its first step itself once it is ready.
    for (Lane& lane : lanes_)
        if (lane.waiting && lane.loggedIn && !lane.done && !lane.awaitingReady)
            goOn(lane);
}

void UploadWalk::changeDirectory(Lane& lane) {
    // The callers set stepName first. It stays as it is through a refusal, the MKD and the second
    // CWD, which all concern the same folder.
    lane.operation = Operation::ChangeDirectory;
    lane.awaitingReady = true;
    lane.session->changeFolder(lane.stepName);
}

void UploadWalk::makeDirectory(Lane& lane) {
    // Cleared now, or the ready notification of the MKD would send another MKD instead of going on
    // to the CWD.
    lane.makeDirectoryDue = false;
    lane.operation = Operation::MakeDirectory;
    lane.awaitingReady = true;
    lane.session->makeFolder(lane.stepName);
}

void UploadWalk::storeJob(Lane& lane, int job) {
    lane.job = job;
    const UploadJob& file = scheduler_->jobs().at(job);
    // With one connection the lists show the folder being uploaded, as they always have.
    if (used_ == 1 && lists_.chosen() != file.item) {
        // The item number still fits the box, because directories that run empty keep their items
        // until the walk has ended.
        lists_.show(file.item);
        view_.listsChanged();
    }
    // The digest is taken before the file is sent, so an edit made during the transfer is not
    // covered by the record. Without a ledger the file is not read for it.
    lane.digest = ledger_ ? digestOf(file.entry.localPath(site_.root)) : std::nullopt;
    // The figures of the lane's previous file would otherwise show under the new name until the
    // new size arrives.
    lane.fileBytes = 0;
    lane.fileSize = 0;
    showProgress();
    // Once one connection has been refused a temporary name or a rename, files begun afterwards on
    // all of them go directly.
    if (!wholeFiles_) {
        storeDirectly(lane);
        return;
    }
    lane.operation = Operation::StoreTemporary;
    lane.awaitingReady = true;
    lane.session->store(file.entry.localPath(site_.root), temporaryName(file.remoteName));
}

void UploadWalk::storeDirectly(Lane& lane) {
    const UploadJob& file = scheduler_->jobs().at(lane.job);
    lane.operation = Operation::StoreFile;
    lane.awaitingReady = true;
    lane.session->store(file.entry.localPath(site_.root), file.remoteName);
}

void UploadWalk::storeDirectlyFromNowOn(Lane& lane, const QString& why) {
    // Several connections can be refused in turn; only the first changes the mode and writes the
    // line.
    if (!wholeFiles_)
        return;
    wholeFiles_ = false;
    log(fromLane(lane, QStringLiteral("The server refused %1, so each file is now stored "
                                      "directly under its name: a visitor may load a page "
                                      "while it is being replaced.")
                           .arg(why)));
}

void UploadWalk::jobStored(Lane& lane) {
    const UploadJob& file = scheduler_->jobs().at(lane.job);
    // Tells the scheduler that the Store is finished; until then next() would hand out the same
    // file again.
    scheduler_->done(lane.number - 1);
    lists_.takeStored(file.entry);
    view_.listsChanged();
    stored_ << file.entry;
    ++progress_.filesDone;
    // A file without a digest counts as stored but gets no record.
    if (ledger_ && lane.digest) {
        ledger_->record(file.entry.text(), *lane.digest);
        // Written at intervals and not per file; walkEnded() writes whatever is left over.
        if (sinceSaved_.elapsed() >= kLedgerSaveMs)
            saveLedger();
    }
    // Cleared before the progress is shown, so that the lane no longer counts among the files
    // under way.
    lane.job = -1;
    showProgress();
    goOn(lane);
    wakeWaiting();
}

void UploadWalk::quit(Lane& lane) {
    lane.operation = Operation::Quit;
    lane.awaitingReady = true;
    lane.session->quit();
}

void UploadWalk::stopped(Lane& lane) {
    // A lane already quitting needs no second QUIT, and without a connection there is nobody to
    // send one to.
    if (lane.operation == Operation::Quit || !lane.session->connected())
        return;
    quit(lane);
}

void UploadWalk::sessionEnded(Lane& lane) {
    if (!running_)
        return;
    // After a failure the upload does not go on, so the line would be untrue then.
    if (lane.operation == Operation::Login && !lane.loggedIn && &lane != &lanes_.first() &&
        !failed_)
        log(fromLane(lane, QStringLiteral("The server did not let this connection in; the "
                                          "upload goes on without it.")));
    lane.done = true;
    lane.disconnected = true;
    lane.waiting = false;
    // The lane that ends last closes the walk, whichever it is.
    if (std::all_of(lanes_.cbegin(), lanes_.cend(), [](const Lane& other) { return other.done; }))
        walkEnded();
}

void UploadWalk::walkEnded() {
    // Cleared first, so that an event raised by the calls below cannot end the walk a second time.
    running_ = false;
    password_.clear();
    saveLedger();
    // Written only after a failure with part of the files stored, such as 3 of 10; a cancelled
    // upload gets no such line.
    if (failed_ && progress_.filesDone > 0 && progress_.filesDone < progress_.filesTotal)
        log(QStringLiteral("%1 of %2 files were stored; Upload sends the rest.")
                .arg(progress_.filesDone)
                .arg(progress_.filesTotal));
    // Stored files left their directory items standing in the box, and the empty ones go now. A
    // box that holds only "all files" needs no tidying.
    if (!lists_.full().isEmpty() || lists_.items().size() > 1) {
        lists_.dropEmptyItems();
        view_.listsChanged();
    }
    view_.sessionRunning(false);
}

void UploadWalk::showProgress() {
    int going = 0;
    qint64 bytes = 0;
    qint64 size = 0;
    const Lane* last = nullptr;
    // Lanes with a file are added up: one at 40 of 100 bytes and one at 10 of 50 show as "2
    // files", 50 of 150. A single one shows under its own name.
    for (const Lane& lane : lanes_) {
        if (lane.job < 0)
            continue;
        ++going;
        bytes += lane.fileBytes;
        size += lane.fileSize;
        last = &lane;
    }
    // Between files the gauge keeps showing the file last sent.
    if (last) {
        progress_.file = going == 1 ? scheduler_->jobs().at(last->job).remoteName
                                    : QStringLiteral("%1 files").arg(going);
        progress_.fileBytes = bytes;
        progress_.fileSize = size;
    }
    view_.progress(progress_);
}

void UploadWalk::transferSummary(Lane& lane) {
    const qint64 ms = lane.session->transferTime();
    // The rate below divides by this time, so a transfer too short to measure gets no line.
    if (ms == 0)
        return;
    const qint64 bytes = lane.session->bytesTransferred();
    // Bytes per millisecond are thousands of bytes per second: 150000 bytes in 2050 ms read "2.050
    // seconds (73K per second)". The padding to three digits keeps 50 ms from reading as .50.
    log(fromLane(lane, QStringLiteral("%1 bytes transferred in %2.%3 seconds (%4K per second)")
                           .arg(bytes)
                           .arg(ms / 1000)
                           .arg(ms % 1000, 3, 10, QLatin1Char('0'))
                           .arg(bytes / ms)));
}

void UploadWalk::saveLedger() {
    if (!ledger_ || !ledger_->changed())
        return;
    // Restarted whether or not the write succeeds, so a failing disk is tried again only after the
    // next interval.
    sinceSaved_.restart();
    // The write is tried every time, but only the first failure of an upload is logged.
    if (ledger_->save() || ledgerFailed_)
        return;
    ledgerFailed_ = true;
    log(QStringLiteral("The record of what was uploaded cannot be written to ") + ledger_->path() +
        QStringLiteral(": ") + ledger_->errorString());
}

QStringList UploadWalk::remotePath(int item) const {
    // The folders of "root:\pages\" below base www are www\pages; only
    // backslashes part the base's directories, and an empty part (a doubled or
    // trailing one) is no step.
    return site_.base.split(u'\\', Qt::SkipEmptyParts) + lists_.folders(item);
}

QString UploadWalk::remoteName(const ProjectEntry& entry) const {
    QString remote = entry.fileName();
    // The comparison is case-sensitive: news.htm becomes news.html, while NEWS.HTM keeps its name.
    // Cutting three letters leaves the dot in place.
    if (site_.htmToHtml && remote.endsWith(QLatin1String(".htm")))
        remote = remote.chopped(3) + QStringLiteral("html");
    return remote;
}

QString UploadWalk::fromLane(const Lane& lane, const QString& line) const {
    // With a single connection the number would say nothing, so the line stays bare.
    return used_ > 1 ? QStringLiteral("[%1] ").arg(lane.number) + line : line;
}

void UploadWalk::log(const QString& line) {
    view_.logLine(line);
}

void UploadWalk::note(Lane& lane, UploadNote kind, const QString& text) {
    // Marks the time the message is open, during which events may still arrive; Ftp1FtpReady()
    // then leaves the MKD to the error handler.
    lane.noting = true;
    view_.note(kind, text);
    lane.noting = false;
}

} // namespace korvel
