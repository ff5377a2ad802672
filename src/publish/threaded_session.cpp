#include "publish/threaded_session.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <deque>
#include <mutex>

namespace korvel {

/// Functions handed from any thread to the thread this object lives on, and run there from
/// its event loop in the order handed. They pass through a lock of ours rather than through
/// the event queue, so that what they carry is ordered for a thread checker as well; and
/// however many are handed at once, the thread is woken once.
class ThreadedSession::Handoff : public QObject {
public:
    Handoff() = default;
    ~Handoff() override {
        // After the last function run on the other thread, as it finished under the lock.
        const std::lock_guard lock(mutex_);
    }
    Handoff(const Handoff&) = delete;
    Handoff& operator=(const Handoff&) = delete;

    void send(std::function<void()> function) {
        bool wake = false;
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(function));
            wake = !woken_;
            woken_ = true;
        }
        if (wake)
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

protected:
    /// The wake-up: the only event of a user type this object is sent.
    void customEvent(QEvent*) override { run(); }

private:
    /// Runs what has been handed, one by one, until none is left or a function has
    /// destroyed this. A function that lets the event loop run may see the ones after it
    /// run in there, in order all the same.
    void run() {
        {
            const std::lock_guard lock(mutex_);
            woken_ = false;
        }
        const QPointer<QObject> alive(this);
        for (;;) {
            std::function<void()> next;
            {
                const std::lock_guard lock(mutex_);
                if (queue_.empty())
                    return;
                next = std::move(queue_.front());
                queue_.pop_front();
            }
            next();
            if (!alive)
                return;
        }
    }

    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    /// A wake-up is posted that has not been taken.
    bool woken_ = false;
};

ThreadedSession::ThreadedSession(Maker make, const QString& threadName)
    : toWorker_(std::make_unique<Handoff>())
    , toOwner_(std::make_unique<Handoff>()) {
    thread_.setObjectName(threadName);
    toWorker_->moveToThread(&thread_);
    thread_.start();
    toWorker_->send([this, make = std::move(make)] {
        session_ = make();
        TransferEvents& inner = session_->events;
        inner.info = [this](FtpInfo kind, const QString& text) {
            report([this, kind, text] {
                if (events.info)
                    events.info(kind, text);
            });
        };
        inner.error = [this](FtpInfo kind) {
            report([this, kind] {
                if (events.error)
                    events.error(kind);
            });
        };
        inner.ready = [this] {
            report([this] {
                if (events.ready)
                    events.ready();
            });
        };
        inner.ended = [this] {
            report([this] {
                if (events.ended)
                    events.ended();
            });
        };
    });
}

ThreadedSession::~ThreadedSession() {
    toWorker_->send([this] {
        session_->events = {};
        session_.reset();
        thread_.quit();
    });
    thread_.wait();
}

void ThreadedSession::post(Work work) {
    toWorker_->send([this, work = std::move(work)] { work(*session_); });
}

void ThreadedSession::operate(Work operation) {
    toWorker_->send([this, generation = generation_, operation = std::move(operation)] {
        reporting_ = generation;
        operation(*session_);
    });
}

void ThreadedSession::report(std::function<void()> handOn) {
    State state{session_->connected(), session_->lastError(), session_->bytesTransferred(),
                session_->transferTime(), session_->protection()};
    toOwner_->send(
        [this, generation = reporting_, state = std::move(state), handOn = std::move(handOn)] {
            if (generation != generation_)
                return;
            state_ = state;
            handOn();
        });
}

void ThreadedSession::logIn(const QString& password) {
    // The copy goes with the function, which is gone once the session has it.
    operate([password](TransferSession& session) { session.logIn(password); });
}

void ThreadedSession::changeFolder(const QString& name) {
    operate([name](TransferSession& session) { session.changeFolder(name); });
}

void ThreadedSession::makeFolder(const QString& name) {
    operate([name](TransferSession& session) { session.makeFolder(name); });
}

void ThreadedSession::store(const QString& localPath, const QString& remoteName) {
    operate([localPath, remoteName](TransferSession& session) {
        session.store(localPath, remoteName);
    });
}

void ThreadedSession::rename(const QString& from, const QString& to) {
    operate([from, to](TransferSession& session) { session.rename(from, to); });
}

void ThreadedSession::remove(const QString& name) {
    operate([name](TransferSession& session) { session.remove(name); });
}

void ThreadedSession::quit() {
    operate([](TransferSession& session) { session.quit(); });
}

void ThreadedSession::abort() {
    // What the session run has reported, or reports until it has the abort, is dropped.
    ++generation_;
    state_.connected = false;
    toWorker_->send([this] {
        reporting_ = 0;
        session_->abort();
    });
}

} // namespace korvel
