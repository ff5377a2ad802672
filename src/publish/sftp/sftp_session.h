/// @file The SFTP session of an upload as it runs on its worker thread, and
/// what it shares with the client on the GUI thread.
#pragma once

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "publish/ftp_types.h"
#include "publish/sftp/session_guard.h"
#include "publish/sftp/ssh_connection.h"

namespace korvel {

class WinsockLibrary;

/// What a session logs in with.
struct SftpLogin {
    QString server;
    quint16 port = 22;
    QString user;
    /// Empty: asked for when the server wants one.
    QByteArray password;
    SshFiles files;
    /// Milliseconds the server may keep silent; 0 for ever.
    int timeoutMs = 60000;
};

/// What the session asks the user, waiting for the answer.
enum class SftpQuestion {
    /// Accept an unknown host key (yes or no).
    HostKey,
    /// The passphrase of a key file.
    Passphrase,
    Password,
};

/// One step the client asks of a logged-in session.
struct SftpCommand {
    enum class Kind { ChangeFolder, MakeFolder, Store, Rename, Remove, Quit };
    Kind kind = Kind::Quit;
    /// The folder or file; for Store and Rename the name the file gets.
    QString name;
    /// Store: the local file; Rename: the file's name before.
    QString source;
};

/// What the session reports, in order, as events to the client.
struct SftpReport {
    enum class Kind {
        Info,
        Error,
        /// The login or the command has finished.
        Ready,
        /// The session has ended.
        Ended,
        /// A question waits for SftpLink::answer.
        Question,
        /// The host key differs from the known one; the session is refused.
        HostKeyChanged,
    };
    Kind kind = Kind::Info;
    FtpInfo info = fiNoError;
    QString text;
    SftpQuestion question = SftpQuestion::Password;
    HostKey hostKey;
    /// For fiTransferDone: the bytes and milliseconds of the transfer.
    qint64 bytes = 0;
    qint64 ms = 0;
};

/// A report or a progress notice as an event to the client's object.
class SftpReportEvent : public QEvent {
public:
    static QEvent::Type reportType();
    static QEvent::Type progressType();

    SftpReportEvent(quint64 session, SftpReport report)
        : QEvent(reportType())
        , session(session)
        , report(std::move(report)) {}
    /// A progress notice: the figures are in the link.
    explicit SftpReportEvent(quint64 session) : QEvent(progressType()), session(session) {}

    const quint64 session;
    const SftpReport report;
};

/// Between the client and its session's thread: the commands, the answers
/// to questions, and where reports go. The client lets go of a session by
/// taking the receiver away; from then on nothing is posted and every wait of
/// the session ends.
class SftpLink {
public:
    SftpLink(QObject* receiver, quint64 session, int timeoutMs)
        : guard(timeoutMs)
        , receiver_(receiver)
        , session_(session) {}

    /// Client side.
    void command(SftpCommand command);
    void answer(std::optional<QByteArray> answer);
    /// Ends the session at once and posts nothing more.
    void letGo();

    /// Session side: false when the client has let go.
    bool post(SftpReport report);
    /// Progress: the figures now, posted as one notice until the client has
    /// read them.
    void progress(qint64 bytes, qint64 ms);
    /// The next command; nothing once the client has let go.
    std::optional<SftpCommand> next();
    /// Posts the question and waits for the answer; nothing when the user
    /// gave none or the client has let go.
    std::optional<QByteArray> ask(SftpReport question);

    /// Client side: the latest progress, and the notice taken.
    qint64 takeProgress(qint64* ms);

    SessionGuard guard;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    QObject* receiver_;
    const quint64 session_;
    std::deque<SftpCommand> commands_;
    bool answered_ = false;
    std::optional<QByteArray> answer_;
    std::atomic<qint64> progressBytes_{0};
    std::atomic<qint64> progressMs_{0};
    std::atomic<bool> progressPosted_{false};
};

/// Runs one session on the calling thread (the worker's): looks the server
/// up, connects, checks the host key, logs in (agent, key files, password, as
/// the server allows), then carries out commands until Quit, a failure or the
/// client letting go. Folders are kept by the session, the server knowing no
/// current folder of SFTP's own.
void runSftpSession(std::shared_ptr<SftpLink> link, std::shared_ptr<const WinsockLibrary> library,
                    SftpLogin login);

/// folder joined with name as a change of folder: ".." goes up, a name that
/// begins with "/" stands alone; "" is the login folder.
QString joinRemoteFolder(const QString& folder, const QString& name);

} // namespace korvel
