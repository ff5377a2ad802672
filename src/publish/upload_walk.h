/// @file The upload walk: the Upload Manager's conversation with the server, over one
/// connection or several, moved on by the sessions' ready notifications.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "publish/ftp_types.h"
#include "publish/ledger/file_digest.h"
#include "publish/upload_scheduler.h"

namespace korvel {

class TransferSession;
class UploadLedger;
class UploadLists;

/// Where the project's files are and how they are stored on the server.
struct UploadSite {
    /// The project root on disk.
    QString root;
    /// The project's FTP directory as the user wrote it; empty for the login
    /// directory.
    QString base;
    /// Names ending in ".htm" are stored ending in ".html".
    bool htmToHtml = true;
};

/// How far an upload has come.
struct UploadProgress {
    /// The name the current file is stored under, or "3 files" while several
    /// go at once; empty before the first.
    QString file;
    /// Of the files going now.
    qint64 fileBytes = 0;
    qint64 fileSize = 0;
    int filesDone = 0;
    int filesTotal = 0;
};

enum class UploadNote { Information, Error, Plain };

/// What the Upload Manager shows of a walk.
class UploadView {
public:
    virtual ~UploadView() = default;

    /// One line for the Log.
    virtual void logLine(const QString& line) = 0;
    /// A message box; it may let the event loop run until it is closed.
    virtual void note(UploadNote kind, const QString& text) = 0;
    /// The lists have changed.
    virtual void listsChanged() = 0;
    virtual void progress(const UploadProgress& progress) = 0;
    /// A session with the server has begun (true) or ended (false).
    virtual void sessionRunning(bool running) = 0;
    /// Every file has been stored and the session has ended.
    virtual void uploadDone() = 0;
};

/// Logs in, walks the server's folders in step with the directory items of the lists (CWD
/// down, ".." up, MKD and CWD again where a folder is missing), stores each file, taking it
/// off the lists once it is stored, and quits. Each file is stored whole: under a hidden
/// temporary name in its folder, then renamed over the old one, so that its name never
/// holds half a file; a server that refuses the temporary name or the rename gets the
/// files stored directly, said once in the Log. Every step starts from a ready
/// notification of a session.
///
/// The first session is the upload's own: its login, its refusals and its end are what the
/// user is told of, as with one connection. With more sessions, the others log in once the
/// first has, with the same password, and share the files out as the scheduler says (the
/// folders first, made by the first session); their Log lines say which connection they
/// come from ("[2] STOR ..."). One that the server does not let in is left out. Any error
/// but a refused CWD (which makes the folder) or a refused temporary name or rename stops
/// the upload: no file more is begun, the files under way are finished, and each session
/// quits. With a ledger, every file stored whole is recorded there as it was read, and the
/// ledger is written as the upload goes and at its end, so that the next upload sends what
/// is left and nothing twice.
class UploadWalk {
public:
    /// Takes the sessions' events for its own; none of the parts may go before the walk.
    UploadWalk(QList<TransferSession*> sessions, UploadLists& lists, UploadView& view,
               UploadSite site, UploadLedger* ledger = nullptr);
    ~UploadWalk();

    /// Logs in with password; the walk goes on from the sessions' events.
    void start(const QString& password);
    /// Ends every session at once and ignores whatever they still had to say.
    void cancel();
    /// A walk started by start() has not ended yet.
    bool running() const { return running_; }
    const UploadProgress& progress() const { return progress_; }
    /// The entries stored since the last start().
    const QList<ProjectEntry>& stored() const { return stored_; }

    /// The hidden name a file is stored under before it is renamed to name.
    static QString temporaryName(const QString& name);

private:
    enum class Operation {
        None,
        Login,
        ChangeDirectory,
        MakeDirectory,
        StoreTemporary,
        Rename,
        RemoveTemporary,
        StoreFile,
        Quit,
    };

    /// One session and what it is doing.
    struct Lane {
        TransferSession* session = nullptr;
        /// Its number in the Log, from 1.
        int number = 0;
        Operation operation = Operation::None;
        /// The walk waits for the ready notification of operation.
        bool awaitingReady = false;
        bool loggedIn = false;
        /// Nothing more is asked of it: it has quit, failed or was never used.
        bool done = true;
        /// The server has let its connection go.
        bool disconnected = true;
        /// Asked nothing until another connection has done more.
        bool waiting = false;
        /// A refused CWD is to be followed by MKD once the session is ready.
        bool makeDirectoryDue = false;
        /// A message box of its is open.
        bool noting = false;
        /// The folder of the CWD or MKD under way.
        QString stepName{};
        int job = -1;
        /// The file as it was read before it was sent.
        std::optional<FileDigest> digest{};
        qint64 fileBytes = 0;
        qint64 fileSize = 0;
        bool sending = false;
    };

    void Ftp1FtpInfo(Lane& lane, FtpInfo info, const QString& text);
    void Ftp1FtpError(Lane& lane, FtpInfo kind);
    void Ftp1FtpReady(Lane& lane);
    void sessionEnded(Lane& lane);

    /// The lane has logged in: the others follow, and it goes on.
    void loggedIn(Lane& lane);
    /// The lane's next step from the scheduler.
    void goOn(Lane& lane);
    /// Lanes that wait for the folders are asked again.
    void wakeWaiting();
    void changeDirectory(Lane& lane);
    void makeDirectory(Lane& lane);
    void storeJob(Lane& lane, int job);
    /// Stores the lane's file under its own name.
    void storeDirectly(Lane& lane);
    /// The temporary name or the rename was refused: files go directly from now on.
    void storeDirectlyFromNowOn(Lane& lane, const QString& why);
    void jobStored(Lane& lane);
    void quit(Lane& lane);
    /// An error has stopped the upload; the lane quits once it is ready.
    void fail(Lane& lane, FtpInfo kind);
    void stopped(Lane& lane);
    /// Every lane has ended.
    void walkEnded();

    void showProgress();
    void transferSummary(Lane& lane);
    void saveLedger();
    /// The directories below the login directory that the directory item
    /// stands for.
    QStringList remotePath(int item) const;
    QString remoteName(const ProjectEntry& entry) const;
    /// The lane's own Log lines carry its number when several connections are used.
    QString fromLane(const Lane& lane, const QString& line) const;
    void log(const QString& line);
    /// Shows a message box, which may let the event loop run.
    void note(Lane& lane, UploadNote kind, const QString& text);

    QList<Lane> lanes_;
    UploadLists& lists_;
    UploadView& view_;
    const UploadSite site_;
    UploadLedger* ledger_;
    std::unique_ptr<UploadScheduler> scheduler_;

    bool running_ = false;
    bool cancelled_ = false;
    /// An error has stopped the upload.
    bool failed_ = false;
    /// Lanes used by this walk.
    int used_ = 1;
    /// Files go under a temporary name first.
    bool wholeFiles_ = true;
    /// The password for the lanes still to log in.
    QString password_;
    QList<ProjectEntry> stored_;
    UploadProgress progress_;
    QElapsedTimer sinceSaved_;
    bool ledgerFailed_ = false;
};

} // namespace korvel
