/*
 * Runs another program and exchanges bytes with it over two pipes. start() makes the pipes, gives
 * the child its ends as descriptors 3 and 4 and puts notifiers on the ends kept here. send()
 * queues bytes that writeSome() drains as the pipe takes them, and readSome() passes on what
 * arrives through received(). End of file, a failed read or write and the end of the process all
 * lead to end(), which sets ended_ and emits closed().
 */
#include "platform/piped_program.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace korvel {

namespace {

/// How long a program whose pipe closed may take to end by itself.
constexpr int endingLimitMs = 5000;

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

/// A copy of fd numbered 10 or above: moving it to 3 or 4 in the child then never lands on
/// the other end's number.
int highCopy(int& fd) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    closeFd(fd);
    return copy;
}

/// Writes without SIGPIPE: a program that has gone makes the write fail with EPIPE instead of
/// ending this one.
ssize_t writeQuietly(int fd, const char* bytes, size_t count) {
    sigset_t pipeSignal;
    sigset_t before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    const ssize_t written = ::write(fd, bytes, count);
    // Kept because the signal calls below may change errno, and writeSome() decides by it whether
    // to retry, wait or end.
    const int error = errno;
    if (written < 0 && error == EPIPE) {
        const timespec none{};
        sigset_t pending;
        sigpending(&pending);
        // The signal this write raised, unless one was pending for another reason before.
        if (sigismember(&pending, SIGPIPE) && !sigismember(&before, SIGPIPE))
            sigtimedwait(&pipeSignal, nullptr, &none);
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return written;
}

} // namespace

PipedProgram::PipedProgram() {
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    connect(&process_, &QProcess::finished, this, [this] {
        // The program's last bytes may still be in the pipe when it exits, so they are delivered
        // before closed(). If this read meets the end of file, it has already called end() and the
        // next call does nothing.
        readSome();
        end();
    });
}

PipedProgram::~PipedProgram() {
    ended_ = true;
    // waitForFinished() below can emit finished, which must not call into an object that is being
    // destroyed.
    process_.disconnect(this);
    // The notifiers go before their descriptors are closed, so that neither watches a number that
    // is closed or used again.
    delete readable_;
    delete writable_;
    closeFd(toProgram_);
    closeFd(fromProgram_);
    if (process_.state() == QProcess::NotRunning)
        return;
    // The closed pipe gets 5 seconds to take effect, terminate() another 5, and kill() a last 5,
    // so destruction can block for about 15 seconds.
    if (!process_.waitForFinished(endingLimitMs)) {
        process_.terminate();
        if (!process_.waitForFinished(endingLimitMs)) {
            process_.kill();
            process_.waitForFinished(endingLimitMs);
        }
    }
}

bool PipedProgram::start(const QString& program, const QStringList& arguments) {
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }
    // highCopy() closes the end it copies, even when copying fails and gives -1, so only the
    // copies need closing later.
    int childReads = highCopy(toChild[0]);
    int childWrites = highCopy(fromChild[1]);
    toProgram_ = toChild[1];
    fromProgram_ = fromChild[0];
    const bool piped = childReads >= 0 && childWrites >= 0;
    if (piped) {
        // In the child, after its standard streams are set and before the program replaces
        // it: dup2 clears close-on-exec on the copies, so the program keeps 3 and 4 alone.
        process_.setChildProcessModifier([childReads, childWrites] {
            ::dup2(childReads, 3);
            ::dup2(childWrites, 4);
        });
        process_.start(program, arguments);
    }
    // The child has its own copies by now. If this process kept the writing end, reading
    // fromProgram_ would never meet the end of file after the program exits.
    closeFd(childReads);
    closeFd(childWrites);
    if (!piped || !process_.waitForStarted()) {
        closeFd(toProgram_);
        closeFd(fromProgram_);
        return false;
    }
    ::fcntl(toProgram_, F_SETFL, ::fcntl(toProgram_, F_GETFL) | O_NONBLOCK);
    ::fcntl(fromProgram_, F_SETFL, ::fcntl(fromProgram_, F_GETFL) | O_NONBLOCK);
    readable_ = new QSocketNotifier(fromProgram_, QSocketNotifier::Read, this);
    writable_ = new QSocketNotifier(toProgram_, QSocketNotifier::Write, this);
    // A pipe with room counts as writable all the time, so this notifier would fire without pause;
    // writeSome() enables it only while bytes remain unsent.
    writable_->setEnabled(false);
    connect(readable_, &QSocketNotifier::activated, this, &PipedProgram::readSome);
    connect(writable_, &QSocketNotifier::activated, this, &PipedProgram::writeSome);
    return true;
}

void PipedProgram::send(const QByteArray& bytes) {
    if (ended_ || toProgram_ < 0)
        return;
    unsent_ += bytes;
    writeSome();
}

void PipedProgram::writeSome() {
    while (!unsent_.isEmpty() && !ended_) {
        const ssize_t written = writeQuietly(toProgram_, unsent_.constData(), unsent_.size());
        if (written > 0) {
            // A write may take only part: of 100000 bytes with 65536 taken, 34464 stay at the
            // front and the loop tries again until EAGAIN.
            unsent_.remove(0, written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            break;
        } else {
            end();
            return;
        }
    }
    if (writable_)
        writable_->setEnabled(!unsent_.isEmpty() && !ended_);
}

void PipedProgram::readSome() {
    if (ended_ || fromProgram_ < 0)
        return;
    char piece[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fromProgram_, piece, sizeof piece);
        if (got > 0) {
            emit received(QByteArray(piece, got));
            // A slot of received() may call send(), whose failed write ends the pipe in the middle
            // of this loop.
            if (ended_)
                return;
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && errno == EAGAIN) {
            return;
        } else {
            end();
            return;
        }
    }
}

void PipedProgram::end() {
    if (ended_)
        return;
    // Set before the signal, so that a call to end() from a slot returns at once and closed() is
    // emitted no more than once.
    ended_ = true;
    if (readable_)
        readable_->setEnabled(false);
    if (writable_)
        writable_->setEnabled(false);
    emit closed();
}

std::unique_ptr<BytePipe> startPipedProgram(const QString& program, const QStringList& arguments) {
    auto started = std::make_unique<PipedProgram>();
    if (!started->start(program, arguments))
        return nullptr;
    return started;
}

} // namespace korvel
