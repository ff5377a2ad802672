/// @file SessionGuard: ends the network waits of a session that runs on a
/// worker thread, from any thread: Cancel, or a server that keeps silent.
#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace korvel {

/// Watches one session's socket. interrupt() (Cancel) and the time-out both
/// shut the socket down, so that whatever call of the network library waits
/// on it returns at once with a failure; the worker then asks cancelled() and
/// timedOut() what the failure was. Owns the watchdog thread.
class SessionGuard {
public:
    /// timeoutMs 0: no time-out.
    explicit SessionGuard(int timeoutMs);
    ~SessionGuard();
    SessionGuard(const SessionGuard&) = delete;
    SessionGuard& operator=(const SessionGuard&) = delete;

    /// The socket to shut down; -1 when there is none (any more).
    void setSocket(int socket);
    /// A descriptor that becomes readable once the session is interrupted or
    /// timed out, for waits that are not on the socket.
    int wakeDescriptor() const { return wake_; }

    /// The session waits for the server from now on, for at most the
    /// time-out; every call starts the time afresh.
    void arm();
    /// The session waits for no server (a command, the user).
    void disarm();

    /// Cancel: ends the session's waits now and for good.
    void interrupt();
    bool cancelled() const { return cancelled_; }
    bool timedOut() const { return timedOut_; }
    /// Either of the two.
    bool stopped() const { return cancelled_ || timedOut_; }

private:
    void watch();
    /// Shuts the socket down and wakes waits; with mutex_ held.
    void stopLocked();

    const int timeoutMs_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int socket_ = -1;
    int wake_ = -1;
    std::atomic<qint64> deadline_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> timedOut_{false};
    bool ending_ = false;
    std::thread watchdog_;
};

} // namespace korvel
