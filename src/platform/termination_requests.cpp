/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal by way of a pipe. The handler only writes a
 * byte; the notifier then wakes in the event loop, drains the pipe and emits requested(). The pipe
 * ends are shared by the whole process, since a signal handler is given no object.
 */
#include "platform/termination_requests.h"

#include <QSocketNotifier>

#include <array>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace korvel {

namespace {

constexpr std::array<int, 3> requests{SIGTERM, SIGINT, SIGHUP};
// Written by the signal handler, read in the event loop.
int pipeEnds[2] = {-1, -1};

void noteRequest(int) {
    const char note = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &note, 1);
}

} // namespace

TerminationRequests::TerminationRequests(QObject* parent) : QObject(parent) {
    // Non-blocking, so that a full pipe cannot stall the handler and the draining loop ends once
    // the pipe is empty.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char notes[16];
        while (::read(pipeEnds[0], notes, sizeof notes) > 0) {
        }
        emit requested();
    });
    struct sigaction action {};
    action.sa_handler = noteRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int request : requests)
        ::sigaction(request, &action, nullptr);
}

TerminationRequests::~TerminationRequests() {
    if (!notifier_)
        return;
    // Default actions come back before the pipe closes, so that a later signal does not write to a
    // closed descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (const int request : requests)
        ::sigaction(request, &action, nullptr);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

} // namespace korvel
