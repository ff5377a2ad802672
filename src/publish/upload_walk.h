/// @file The upload walk: the Upload Manager's conversation with the server,
/// moved on by the FTP client's ready notifications.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "publish/ftp_types.h"
#include "publish/transfer_session.h"

namespace korvel {

class TFtp;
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
    /// The name the current file is stored under; empty before the first.
    QString file;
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

/// Logs in, walks the server's directories in step with the directory items
/// of the lists (CWD down, ".." up, MKD and CWD again where a directory is
/// missing), stores each file of a directory, first line first, taking it
/// off the visible list once it is stored, and quits. Every step starts from
/// a ready notification of the client; any error stops the walk, but for a
/// refused CWD, which creates the directory.
class UploadWalk {
public:
    /// Takes the session's events for its own; none of the parts may go
    /// before the walk.
    UploadWalk(TransferSession& session, UploadLists& lists, UploadView& view, UploadSite site);
    /// Over the FTP client.
    UploadWalk(TFtp& client, UploadLists& lists, UploadView& view, UploadSite site);

    /// Logs in with password; the walk goes on from the client's events.
    void start(const QString& password);
    /// Ends the session at once and ignores whatever the client still had to
    /// say.
    void cancel();
    /// A session started by start() has not ended yet.
    bool running() const { return running_; }
    const UploadProgress& progress() const { return progress_; }

    void Ftp1FtpInfo(FtpInfo info, const QString& text);
    void Ftp1FtpError(FtpInfo kind);
    void Ftp1FtpReady();

private:
    UploadWalk(std::unique_ptr<TransferSession> owned, UploadLists& lists, UploadView& view,
               UploadSite site);

    enum class Operation { None, Login, ChangeDirectory, MakeDirectory, StoreFile, Quit };

    /// The next step after a finished one: a directory step, a file, the
    /// next directory, or QUIT.
    void goOn();
    /// Moves to the next directory item and works out the steps to it from
    /// the directory before.
    void NextDir();
    /// Takes the next directory step into stepName_.
    void SetDirectory();
    /// Gives the client the first file of the visible list.
    void NextFile();
    void RemoveFromList();
    void changeDirectory();
    void makeDirectory();
    void quit();
    /// The walk has stopped at an error; a session still open is ended, so
    /// that the upload can start again.
    void stopped();
    void sessionEnded();
    void transferSummary();
    /// The directories below the login directory that the directory item
    /// stands for.
    QStringList remotePath(int item) const;
    void log(const QString& line);
    /// Shows a message box, which may let the event loop run.
    void note(UploadNote kind, const QString& text);

    /// The FTP client's session, when the walk made it.
    std::unique_ptr<TransferSession> owned_;
    TransferSession& client_;
    UploadLists& lists_;
    UploadView& view_;
    const UploadSite site_;

    bool running_ = false;
    bool cancelled_ = false;
    bool loggedIn_ = false;
    /// An error has stopped the walk.
    bool failed_ = false;
    /// The walk asked for QUIT after the last file.
    bool finishing_ = false;
    Operation operation_ = Operation::None;
    /// The walk waits for the ready notification of operation_.
    bool awaitingReady_ = false;
    /// A refused CWD is to be followed by MKD once the client is ready.
    bool makeDirectoryDue_ = false;
    bool fileSent_ = false;
    /// A message box of the walk is open.
    bool noting_ = false;

    /// The file being stored.
    QString localFile_;
    int directoryNumber_ = 0;
    QString stepName_;
    int levelsUp_ = 0;
    QStringList remaining_;
    UploadProgress progress_;
};

} // namespace korvel
