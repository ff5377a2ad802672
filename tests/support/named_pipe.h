/// @file A named pipe for tests of code that must never wait on one.
#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace korvel::test {

/// Makes a named pipe at path for its lifetime. A reader that opens it and waits for a writer is
/// let go after a few seconds (a writer opens and closes the pipe, so the reader finds it empty):
/// a test of code that should never wait on it then fails instead of hanging. released() tells
/// whether a reader had to be let go.
class NamedPipe {
public:
    explicit NamedPipe(const QString& path)
        : path_(QFile::encodeName(path))
        , made_(::mkfifo(path_.constData(), 0600) == 0)
        , watch_([this] { watch(); }) {}
    ~NamedPipe() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        watch_.join();
        ::unlink(path_.constData());
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool made() const { return made_; }
    bool released() const { return released_; }

private:
    void watch() {
        using namespace std::chrono_literals;
        std::unique_lock lock(mutex_);
        const auto stopped = [this] { return stop_; };
        if (wake_.wait_for(lock, 3s, stopped))
            return;
        // At most half a minute of tries, one every 10 ms.
        for (int attempt = 0; attempt < 3000; ++attempt) {
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                released_ = true;
            }
            if (wake_.wait_for(lock, 10ms, stopped))
                return;
        }
    }

    const QByteArray path_;
    const bool made_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::atomic<bool> released_ = false;
    std::thread watch_;
};

} // namespace korvel::test
