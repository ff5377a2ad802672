/*
 * Lets one thread break off another's network waits by shutting down the socket and signalling an
 * eventfd. A watchdog thread does the same when the armed deadline passes. The mutex covers the
 * socket and the watchdog's sleep, while the deadline and the outcome flags are atomic.
 */
#include "publish/sftp/session_guard.h"

#include <chrono>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "publish/tick_clock.h"

namespace korvel {

SessionGuard::SessionGuard(int timeoutMs)
    : timeoutMs_(timeoutMs)
    , wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (timeoutMs_ > 0)
        watchdog_ = std::thread([this] { watch(); });
}

SessionGuard::~SessionGuard() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    // Joined before wake_ is closed, since the watchdog may still write to it.
    if (watchdog_.joinable())
        watchdog_.join();
    if (wake_ >= 0)
        ::close(wake_);
}

void SessionGuard::setSocket(int socket) {
    const std::lock_guard lock(mutex_);
    socket_ = socket;
    // A stop that came before the socket existed is applied to it now.
    if (socket_ >= 0 && stopped())
        ::shutdown(socket_, SHUT_RDWR);
}

void SessionGuard::arm() {
    if (timeoutMs_ <= 0)
        return;
    const qint64 was = deadline_.exchange(monotonicTicks() + timeoutMs_);
    // A watchdog with nothing to wait for sleeps until told; one waiting
    // already finds the later deadline when it wakes.
    if (was == 0) {
        // The watchdog holds the mutex from reading the deadline until it sleeps, so taking it
        // here keeps the notification from falling in between.
        const std::lock_guard lock(mutex_);
        changed_.notify_all();
    }
}

void SessionGuard::disarm() {
    deadline_ = 0;
}

void SessionGuard::interrupt() {
    const std::lock_guard lock(mutex_);
    cancelled_ = true;
    stopLocked();
}

void SessionGuard::stopLocked() {
    // Shut down but not closed, so the descriptor number stays valid for the worker.
    if (socket_ >= 0)
        ::shutdown(socket_, SHUT_RDWR);
    const quint64 one = 1;
    if (wake_ >= 0) [[maybe_unused]]
        const ssize_t written = ::write(wake_, &one, sizeof one);
}

void SessionGuard::watch() {
    std::unique_lock lock(mutex_);
    while (!ending_) {
        const qint64 deadline = deadline_;
        if (deadline == 0) {
            changed_.wait(lock);
            continue;
        }
        const qint64 now = monotonicTicks();
        if (now < deadline) {
            // Armed at 1000 for 30000 ms and again at 20000, the watchdog wakes at 31000, finds
            // the deadline at 50000 and sleeps 19000 ms more.
            changed_.wait_for(lock, std::chrono::milliseconds(deadline - now));
            continue;
        }
        timedOut_ = true;
        // Cleared so that the loop goes back to sleep instead of stopping the session over and
        // over.
        deadline_ = 0;
        stopLocked();
    }
}

} // namespace korvel
