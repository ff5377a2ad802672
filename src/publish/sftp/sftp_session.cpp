/*
 * Takes one upload session through its whole life and tells the client about each step with Qt
 * events. The client queues commands in an SftpLink; SessionRun takes them one at a time, resolves
 * names against the folder it keeps, passes them to the SftpChannel and posts the outcome, closing
 * with Ready. Logging in comes first, and a failure there or later is thrown up to run(), which
 * reports it and ends. One mutex and one condition variable in the link serve both the command
 * queue and the answers. The guard is disarmed while the session waits for the user or the next
 * command.
 */
#include "publish/sftp/sftp_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <libssh/libssh.h>

#include "publish/host_lookup.h"
#include "publish/sftp/sftp_channel.h"
#include "publish/winsock_library.h"

namespace korvel {

// registerEventType hands out a new number on each call, so the static keeps the one that senders
// and receivers must share. Its initialisation is thread-safe, whichever thread asks first.
QEvent::Type SftpReportEvent::reportType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type SftpReportEvent::progressType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Commands given while another is still being carried out wait in the queue and run in the order
// given.
void SftpLink::command(SftpCommand command) {
    {
        const std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    changed_.notify_all();
}

// An empty optional is an answer too. The wait in ask() ends on answered_, not on answer_, so a
// user who declines releases the session just as a typed text does.
void SftpLink::answer(std::optional<QByteArray> answer) {
    {
        const std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
        answered_ = true;
    }
    changed_.notify_all();
}

// Waits for a post() under way, because that holds the same mutex. Once this returns no new event
// goes to the receiver, though events posted earlier may still be in its queue.
void SftpLink::letGo() {
    {
        const std::lock_guard lock(mutex_);
        receiver_ = nullptr;
    }
    // The condition variable reaches only the waits in next() and ask(); a wait on the network has
    // to be ended through the guard.
    guard.interrupt();
    changed_.notify_all();
}

bool SftpLink::post(SftpReport report) {
    const std::lock_guard lock(mutex_);
    if (!receiver_)
        return false;
    // Posted with the mutex held, so that letGo() cannot take the receiver away between the test
    // and the post. Qt owns the event from here and deletes it.
    QCoreApplication::postEvent(receiver_, new SftpReportEvent(session_, std::move(report)));
    return true;
}

// Keeps a fast transfer from flooding the receiver's queue. If 100, 200 and 300 bytes are reported
// before the client looks, one event is posted and takeProgress() returns 300.
void SftpLink::progress(qint64 bytes, qint64 ms) {
    progressBytes_ = bytes;
    progressMs_ = ms;
    // exchange gives the flag's previous value: true means a notice is still unread and will lead
    // the client to the figures just stored.
    if (progressPosted_.exchange(true))
        return;
    const std::lock_guard lock(mutex_);
    if (receiver_)
        QCoreApplication::postEvent(receiver_, new SftpReportEvent(session_));
}

qint64 SftpLink::takeProgress(qint64* ms) {
    // Cleared before the figures are read. The other way round, a figure stored between the read
    // and the clearing would find the flag still set, post nothing and stay unseen until the next
    // one.
    progressPosted_ = false;
    *ms = progressMs_;
    return progressBytes_;
}

std::optional<SftpCommand> SftpLink::next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !receiver_ || !commands_.empty(); });
    // Letting go wins over queued commands: whatever is still in the queue is not carried out.
    if (!receiver_)
        return std::nullopt;
    SftpCommand command = std::move(commands_.front());
    commands_.pop_front();
    return command;
}

std::optional<QByteArray> SftpLink::ask(SftpReport question) {
    std::unique_lock lock(mutex_);
    if (!receiver_)
        return std::nullopt;
    // Drops an answer left over from an earlier question. The mutex stays held from here until
    // wait() releases it, so a reply given as soon as the event is posted cannot slip in before
    // the session is waiting.
    answered_ = false;
    answer_.reset();
    QCoreApplication::postEvent(receiver_, new SftpReportEvent(session_, std::move(question)));
    changed_.wait(lock, [this] { return !receiver_ || answered_; });
    if (!receiver_)
        return std::nullopt;
    // Emptied as it is taken, so a password does not stay in the link after it is handed over.
    return std::exchange(answer_, std::nullopt);
}

// Works on the text alone, without asking the server. "www" and "img" give "www/img", "" and "img"
// give "img", "/" and "img" give "/img". Going up, "a/b" becomes "a", "a" becomes "" and "/a"
// becomes "/". Only a name that is exactly ".." goes up; "../x" is appended as it stands.
QString joinRemoteFolder(const QString& folder, const QString& name) {
    if (name.startsWith(u'/'))
        return name;
    if (name != u"..")
        return folder.isEmpty() || folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    // Above the login folder there is only "..", as the server resolves it.
    if (folder.isEmpty())
        return name;
    // There is no folder name left to strip here: cutting the last part off "../.." would lead
    // down again, so another ".." is added.
    if (folder == u".." || folder.endsWith(u"/.."))
        return folder + QStringLiteral("/..");
    const qsizetype slash = folder.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : folder.left(slash);
}

namespace {

/// The key files tried after the agent, in this order.
constexpr const char* kKeyFiles[] = {"id_ed25519", "id_ecdsa", "id_rsa"};
/// Passphrases asked for one key before it is given up.
constexpr int kPassphraseTries = 3;

// The empty folder stands for the login folder inside the session, but a request needs a path, and
// "." names that same place.
QByteArray remotePath(const QString& path) {
    return path.isEmpty() ? QByteArrayLiteral(".") : path.toUtf8();
}

/// One session's run on the worker thread.
class SessionRun {
public:
    SessionRun(std::shared_ptr<SftpLink> link, std::shared_ptr<const WinsockLibrary> library,
               SftpLogin login)
        : link_(std::move(link))
        , library_(std::move(library))
        , login_(std::move(login))
        , connection_(library_->api(), link_->guard)
        , channel_(connection_) {}

    void run();

private:
    void logIn();
    void checkHostKey();
    void authenticate();
    bool logInWithKeys();
    void logInWithPassword();
    void carryOut(const SftpCommand& command);
    void changeFolder(const QString& name);
    void makeFolder(const QString& name);
    void store(const QString& localFile, const QString& name);
    void rename(const QString& from, const QString& to);
    void remove(const QString& name);
    /// The answer to a request that only succeeds or fails.
    void answered(const SftpStatus& status);
    void quit();
    /// Ends the session after a failure, unless the client let go of it.
    void endWith(FtpInfo kind, const QString& text);

    // The result of post() is not looked at: once the client has let go, the next wait on the link
    // returns nothing and stops the session there.
    void info(FtpInfo kind, const QString& text) {
        SftpReport report;
        report.info = kind;
        report.text = text;
        link_->post(std::move(report));
    }
    void sent(const QString& text) { info(fiCommandSent, text); }
    void replied(const QString& text) { info(fiReplyLine, text); }
    void error(FtpInfo kind) {
        SftpReport report;
        report.kind = SftpReport::Kind::Error;
        report.info = kind;
        link_->post(std::move(report));
    }
    void ready() {
        SftpReport report;
        report.kind = SftpReport::Kind::Ready;
        link_->post(std::move(report));
    }
    void ended() {
        SftpReport report;
        report.kind = SftpReport::Kind::Ended;
        link_->post(std::move(report));
    }
    void connected(const QString& address) {
        connected_ = true;
        info(fiConnected, address);
    }
    /// An SFTP request the server refused: its answer, then the error.
    void refused(const SftpStatus& status) {
        // A status with code 4 and no message is shown as "Refused (4)".
        replied(status.message.isEmpty() ? QStringLiteral("Refused (%1)").arg(int(status.code))
                                         : status.message);
        error(fiCommandFailed);
        // Ready and not Ended: a refusal concerns this one request, and the session goes on to the
        // next command.
        ready();
    }

    // The order of these members matters. connection_ is built from library_ and from the guard
    // inside link_, and channel_ from connection_, so each must be declared after what it uses.
    // Destruction runs in reverse and keeps the same promise.
    std::shared_ptr<SftpLink> link_;
    std::shared_ptr<const WinsockLibrary> library_;
    const SftpLogin login_;
    SshConnection connection_;
    SftpChannel channel_;
    QString folder_;
    /// The TCP connection was made: its end is reported.
    bool connected_ = false;
};

void SessionRun::run() {
    try {
        logIn();
        for (;;) {
            // Time spent idle between commands is the client's, not the server's silence, so it
            // must not count towards the time-out.
            link_->guard.disarm();
            const std::optional<SftpCommand> command = link_->next();
            if (!command)
                return;
            carryOut(*command);
            // quit() has already posted Ready and Ended, so nothing is left to report.
            if (command->kind == SftpCommand::Kind::Quit)
                return;
        }
    } catch (const SshFailure& failure) {
        endWith(failure.kind, QString::fromStdString(failure.what()));
    } catch (const SftpProtocolError& failure) {
        // An answer that breaks the SFTP protocol ends the session like a failed read, since later
        // answers could no longer be matched with confidence.
        endWith(fiReadError, QString::fromUtf8(failure.what()));
    }
}

void SessionRun::endWith(FtpInfo kind, const QString& text) {
    if (link_->guard.cancelled())
        return;
    // A time-out surfaces as whatever call was waiting at the moment, for instance a failed read.
    // The guard knows the real cause, so its kind and text replace those passed in. With timeoutMs
    // at 1500 the text says 1.5 seconds.
    if (link_->guard.timedOut()) {
        kind = fiTimeout;
        replied(QStringLiteral("The server did not answer for %1 seconds.")
                    .arg(login_.timeoutMs / 1000.0));
    } else {
        replied(text);
    }
    error(kind);
    ready();
    // A host that was not found therefore gives Error and Ready, but no Ended.
    if (connected_)
        ended();
}

void SessionRun::logIn() {
    in_addr address{};
    link_->guard.arm();
    if (!lookUpAddress(library_->api(), login_.server, address))
        throw SshFailure(fiHostNotFound, QStringLiteral("No address for ") + login_.server);
    char dotted[INET_ADDRSTRLEN] = {};
    library_->api().inet_ntop(AF_INET, &address, dotted, sizeof dotted);
    sent(QStringLiteral("SSH to %1 port %2").arg(login_.server).arg(login_.port));
    connection_.open(address, login_.port, login_.server, login_.user, login_.files);
    connected(QString::fromLatin1(dotted));
    replied(connection_.serverBanner());
    // Must come before authenticate(): until the key is known or accepted, no user name, key or
    // password may go to this server.
    checkHostKey();
    authenticate();
    connection_.openSftp();
    channel_.start();
    replied(QStringLiteral("SFTP session open"));
    info(fiLoggedIn, QStringLiteral("Logged in"));
    ready();
}

void SessionRun::checkHostKey() {
    const HostKey key = connection_.hostKey();
    const QString shown = key.type + u' ' + key.fingerprint;
    switch (key.state) {
    case HostKeyState::Known:
        replied(QStringLiteral("Host key %1, as known").arg(shown));
        return;
    case HostKeyState::Changed:
    // Neither case is put to the user as a question. The warning carries the key for display, and
    // the exception then ends the session.
    case HostKeyState::OtherType: {
        SftpReport warning;
        warning.kind = SftpReport::Kind::HostKeyChanged;
        warning.hostKey = key;
        link_->post(std::move(warning));
        throw SshFailure(
            fiHostKeyChanged,
            QStringLiteral("Host key %1 is not the one known: nothing was sent").arg(shown));
    }
    case HostKeyState::Unknown:
        break;
    }
    SftpReport question;
    question.kind = SftpReport::Kind::Question;
    question.question = SftpQuestion::HostKey;
    question.hostKey = key;
    // The user may take any time to compare the fingerprint.
    link_->guard.disarm();
    const std::optional<QByteArray> accepted = link_->ask(std::move(question));
    // Any answer that is present counts as yes, even an empty one. Only the empty optional
    // refuses, and that is also what ask() returns when the client lets go.
    if (!accepted)
        throw SshFailure(fiHostKeyRefused,
                         QStringLiteral("Host key %1 not accepted: nothing was sent").arg(shown));
    connection_.rememberHostKey();
    replied(QStringLiteral("Host key %1 accepted and added to %2")
                .arg(shown, login_.files.knownHosts()));
}

// Goes from what needs no typing to what may need it. With methods at 6, password (2) and public
// key (4), the agent is tried first, then the key files, then the password. Other methods the
// server lists are not used.
void SessionRun::authenticate() {
    int methods = connection_.loginMethods();
    if (methods == 0)
        return;
    if (methods & SSH_AUTH_METHOD_PUBLICKEY) {
        sent(QStringLiteral("Log in as %1 with the SSH agent").arg(login_.user));
        if (connection_.logInWithAgent()) {
            replied(QStringLiteral("Logged in with a key of the agent"));
            return;
        }
        if (logInWithKeys())
            return;
    }
    if (methods & SSH_AUTH_METHOD_PASSWORD) {
        logInWithPassword();
        return;
    }
    throw SshFailure(fiAccessDenied,
                     QStringLiteral("Access Denied: the server takes no key offered and no "
                                    "password"));
}

bool SessionRun::logInWithKeys() {
    for (const char* name : kKeyFiles) {
        const QString file = login_.files.folder + u'/' + QLatin1String(name);
        if (!QFileInfo::exists(file))
            continue;
        const QString pub = file + QStringLiteral(".pub");
        // Asking with the public half first spares the user a passphrase for a key the server
        // would turn down anyway. Without a .pub file the private key is tried directly.
        if (QFileInfo::exists(pub) && !connection_.offersKey(pub))
            continue;
        sent(QStringLiteral("Log in with the key %1").arg(file));
        // Only a wrong passphrase leads to another round, so a key is loaded at most three times.
        // Every other result returns, throws or moves on to the next file.
        for (int tries = 0; tries < kPassphraseTries; ++tries) {
            const auto passphrase = [&]() -> std::optional<QByteArray> {
                SftpReport question;
                question.kind = SftpReport::Kind::Question;
                question.question = SftpQuestion::Passphrase;
                question.text = file;
                return link_->ask(std::move(question));
            };
            const SshConnection::KeyLogin result = connection_.logInWithKey(file, passphrase);
            if (result == SshConnection::KeyLogin::Accepted) {
                replied(QStringLiteral("Logged in with the key"));
                return true;
            }
            // A stop can come back as an ordinary result, for instance Declined when the client
            // lets go during the question. Without this test the loop would go on to the next key
            // file.
            if (link_->guard.stopped())
                throw SshFailure(fiAccessDenied, QStringLiteral("Stopped"));
            if (result != SshConnection::KeyLogin::WrongPassphrase) {
                replied(result == SshConnection::KeyLogin::Refused
                            ? QStringLiteral("The server did not take the key")
                            : QStringLiteral("The key was not used"));
                break;
            }
            replied(QStringLiteral("Wrong passphrase"));
        }
    }
    return false;
}

void SessionRun::logInWithPassword() {
    std::optional<QByteArray> password = login_.password;
    // A password given with the login is used without a question. The optional holds a value at
    // this point, so it may be dereferenced.
    if (password->isEmpty()) {
        SftpReport question;
        question.kind = SftpReport::Kind::Question;
        question.question = SftpQuestion::Password;
        question.text = login_.user;
        link_->guard.disarm();
        password = link_->ask(std::move(question));
    }
    if (!password)
        throw SshFailure(fiAccessDenied, QStringLiteral("No password given"));
    sent(QStringLiteral("Log in as %1 with a password").arg(login_.user));
    const bool accepted = connection_.logInWithPassword(*password);
    password->fill('\0');
    // A refused password ends the session; it is not asked for a second time.
    if (!accepted)
        throw SshFailure(fiAccessDenied, QStringLiteral("Access Denied"));
    replied(QStringLiteral("Logged in with the password"));
}

// Each branch posts Ready exactly once when it finishes. If it throws instead, endWith() takes
// care of that.
void SessionRun::carryOut(const SftpCommand& command) {
    switch (command.kind) {
    case SftpCommand::Kind::ChangeFolder:
        changeFolder(command.name);
        return;
    case SftpCommand::Kind::MakeFolder:
        makeFolder(command.name);
        return;
    case SftpCommand::Kind::Store:
        store(command.source, command.name);
        return;
    case SftpCommand::Kind::Rename:
        rename(command.source, command.name);
        return;
    case SftpCommand::Kind::Remove:
        remove(command.name);
        return;
    case SftpCommand::Kind::Quit:
        quit();
        return;
    }
}

void SessionRun::changeFolder(const QString& name) {
    sent(QStringLiteral("cd ") + name);
    const QString folder = joinRemoteFolder(folder_, name);
    const SftpStatus status = channel_.checkFolder(remotePath(folder));
    if (!status.ok()) {
        refused(status);
        return;
    }
    // Set only after the server has confirmed the folder, so that after a failed change later
    // names still resolve against the old one.
    folder_ = folder;
    replied(QStringLiteral("OK"));
    ready();
}

void SessionRun::makeFolder(const QString& name) {
    sent(QStringLiteral("mkdir ") + name);
    answered(channel_.makeFolder(remotePath(joinRemoteFolder(folder_, name))));
}

void SessionRun::rename(const QString& from, const QString& to) {
    sent(QStringLiteral("rename %1 %2").arg(from, to));
    // Both names are resolved on their own, so a new name that begins with "/" moves the file out
    // of the current folder.
    answered(channel_.rename(remotePath(joinRemoteFolder(folder_, from)),
                             remotePath(joinRemoteFolder(folder_, to))));
}

void SessionRun::remove(const QString& name) {
    sent(QStringLiteral("rm ") + name);
    answered(channel_.remove(remotePath(joinRemoteFolder(folder_, name))));
}

void SessionRun::answered(const SftpStatus& status) {
    if (!status.ok()) {
        refused(status);
        return;
    }
    replied(QStringLiteral("OK"));
    ready();
}

void SessionRun::store(const QString& localFile, const QString& name) {
    QFile file(localFile);
    // Checked before anything is sent: a missing local file costs an error report, and the session
    // stays usable.
    if (localFile.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        error(fiNoLocalFile);
        ready();
        return;
    }
    const qint64 size = file.size();
    info(fiFileSize, QString::number(size));
    sent(QStringLiteral("put ") + name);
    QElapsedTimer clock;
    clock.start();
    // Progress goes through progress() and not post(), so however often the callback runs, at most
    // one unread notice is queued.
    const SftpStored stored =
        channel_.store(file, size, remotePath(joinRemoteFolder(folder_, name)),
                       [&](qint64 bytes) { link_->progress(bytes, clock.elapsed()); });
    switch (stored.outcome) {
    case SftpStored::Outcome::Refused:
        refused(stored.status);
        return;
    case SftpStored::Outcome::LocalReadFailed:
        info(fiFileReadError, QStringLiteral("File read"));
        error(fiFileReadError);
        ready();
        return;
    case SftpStored::Outcome::Stored:
        break;
    }
    SftpReport done;
    done.info = fiTransferDone;
    done.text = QStringLiteral("Transfer done");
    done.bytes = size;
    done.ms = clock.elapsed();
    link_->post(std::move(done));
    ready();
}

// The connection is closed before Disconnected is reported, and Ended comes last, as the client
// can expect nothing after it.
void SessionRun::quit() {
    sent(QStringLiteral("bye"));
    connection_.close();
    info(fiDisconnected, QStringLiteral("Disconnected"));
    ready();
    ended();
}

} // namespace

void runSftpSession(std::shared_ptr<SftpLink> link, std::shared_ptr<const WinsockLibrary> library,
                    SftpLogin login) {
    // The temporary lives until run() returns, so the connection is torn down before this function
    // does. Its shared pointers keep the link and the library alive meanwhile, even if the client
    // drops its own.
    SessionRun(std::move(link), std::move(library), std::move(login)).run();
}

} // namespace korvel
