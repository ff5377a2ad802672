/// @file UploadScheduler: which connection of an upload does what next.
#pragma once

#include <QList>
#include <QStringList>

#include "projects/project_entry.h"

namespace korvel {

/// One file to store.
struct UploadJob {
    ProjectEntry entry;
    /// Its directory item in the upload lists (1 on): the folder it goes to.
    int item = 0;
    /// The name it is stored under.
    QString remoteName;
};

/// Hands out the steps of an upload over one or more connections: the folder steps (one
/// folder down, or ".." up) that take a connection to a file's folder, and the files. Every
/// connection starts in the login folder. With one connection the files go in the order of
/// the list, directory item by directory item, each folder made when it is first reached.
/// With more, the first connection first visits the folder of every directory item in
/// order, so that every folder is made once and before any file needs it, while the others
/// wait; then each connection takes the next file of the folder it works in, or else moves
/// to the first folder nobody works in, or else joins the folder with the most files left
/// where they are more than the connections there, or else finishes.
/// Widget-free: the walk asks, does each step, and says when it is done.
class UploadScheduler {
public:
    struct Step {
        enum class Kind {
            /// Nothing to do until another connection has done more.
            Wait,
            /// To the folder above (CWD ..).
            Up,
            /// Into the folder named folder of the current one.
            Down,
            /// Store job.
            Store,
            /// Nothing is left for the connection: it may quit.
            Finish,
        };
        Kind kind = Kind::Wait;
        QString folder;
        int job = -1;

        bool operator==(const Step&) const = default;
    };

    /// folders holds, for each directory item from 1 on, the folders below the login folder
    /// it stands for (folders[0], "all files", is not used); jobs are in the order of the
    /// upload list.
    UploadScheduler(QList<QStringList> folders, QList<UploadJob> jobs, int connections);

    /// What connection (0 on) does next. A step handed out stays the connection's until
    /// done() is called for it.
    Step next(int connection);
    /// The step last handed to connection has been done.
    void done(int connection);
    /// No more files are handed out: each connection finishes after the step it has.
    void stop();

    const QList<UploadJob>& jobs() const { return jobs_; }
    int connections() const { return static_cast<int>(lanes_.size()); }
    /// Every folder has been visited; with one connection, from the start.
    bool foldersMade() const { return foldersMade_; }

private:
    struct Lane {
        /// The folders below the login folder the connection is in.
        QStringList at;
        /// The directory item the connection works in or moves to; 0 when none.
        int item = 0;
        int job = -1;
        Step handedOut;
        bool busy = false;
    };

    /// The step that takes lane towards the folders of item; Wait when it is there.
    Step towards(const Lane& lane, int item) const;
    /// The next file for connection, taken off its item's queue; -1 when none is left that
    /// it should take.
    int takeJob(int connection);
    /// The connections but except that work in item.
    int workers(qsizetype item, int except) const;
    Step hand(Lane& lane, Step step);

    QList<QStringList> folders_;
    QList<UploadJob> jobs_;
    /// The files not yet handed out of each directory item, in order.
    QList<QList<int>> queued_;
    QList<Lane> lanes_;
    /// The next directory item the first connection visits while the folders are made.
    int visiting_ = 1;
    bool foldersMade_;
    bool stopped_ = false;
};

} // namespace korvel
