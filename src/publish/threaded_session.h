/// @file ThreadedSession: a transfer session run on a worker thread of its own.
#pragma once

#include <QThread>

#include <functional>
#include <memory>

#include "publish/transfer_session.h"

namespace korvel {

/// Runs another transfer session on a thread of its own, so that the connections of an
/// upload go side by side, and is that session for the thread that made this one (the
/// owner's). The session run is made, driven and destroyed on the worker thread, and its
/// events are set there; each operation goes there in the order asked. What it reports
/// comes back to the owner's thread in the order reported, every kind posted (info as
/// well), each with what the getters answered as it was reported, so that a handler reads
/// the figures of its own event; between events the getters answer as of the last one
/// handed on. abort() ends at once: nothing on its way is handed on, and the session run is
/// aborted on its thread. Destruction ends the session run there and waits for the thread.
/// Owns the thread and the session run.
class ThreadedSession final : public TransferSession {
public:
    /// Makes the session to run, on the worker thread.
    using Maker = std::function<std::unique_ptr<TransferSession>()>;
    /// Something to do with the session run, on the worker thread.
    using Work = std::function<void(TransferSession& session)>;

    /// Starts the thread, named threadName, and makes the session there.
    ThreadedSession(Maker make, const QString& threadName);
    ~ThreadedSession() override;
    ThreadedSession(const ThreadedSession&) = delete;
    ThreadedSession& operator=(const ThreadedSession&) = delete;

    /// Does work with the session run on its thread, after the operations asked before:
    /// what the session is set up with goes there this way.
    void post(Work work);

    void logIn(const QString& password) override;
    void changeFolder(const QString& name) override;
    void makeFolder(const QString& name) override;
    void store(const QString& localPath, const QString& remoteName) override;
    void rename(const QString& from, const QString& to) override;
    void remove(const QString& name) override;
    void quit() override;
    void abort() override;

    bool connected() const override { return state_.connected; }
    FtpInfo lastError() const override { return state_.lastError; }
    qint64 bytesTransferred() const override { return state_.bytesTransferred; }
    qint64 transferTime() const override { return state_.transferTime; }
    QString protection() const override { return state_.protection; }

private:
    /// What the getters of the session run answered at one event.
    struct State {
        bool connected = false;
        FtpInfo lastError = fiNoError;
        qint64 bytesTransferred = 0;
        qint64 transferTime = 0;
        QString protection;
    };
    class Handoff;

    /// Passes an operation to the worker thread; what it reports belongs to the current
    /// generation.
    void operate(Work operation);
    /// On the worker thread: hands an event of the session run, with its state, to the
    /// owner's thread.
    void report(std::function<void()> handOn);

    QThread thread_;
    /// Lives on the worker thread.
    std::unique_ptr<Handoff> toWorker_;
    /// Lives on the owner's thread.
    std::unique_ptr<Handoff> toOwner_;

    /// The worker thread's own.
    std::unique_ptr<TransferSession> session_;
    /// The generation the session run's reports belong to; none after abort().
    quint64 reporting_ = 0;

    /// The owner's own: the operations asked since the last abort() are of this generation,
    /// and only their reports are handed on.
    quint64 generation_ = 1;
    State state_;
};

} // namespace korvel
