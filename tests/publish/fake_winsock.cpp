/*
 * Supplies socket functions for tests by swapping a single entry of a WinsockLibrary, with the
 * other names resolved from the running process. Replacements either fail at once with a fixed
 * error or build on the real call. Held look-ups share one process-wide gate: a HeldLookups closes
 * it, look-ups wait on it, and release() or the destructor opens it.
 */
#include "fake_winsock.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <sys/socket.h>

using korvel::WinsockLibrary;

namespace {

struct LookupGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    int waiting = 0;
    int answered = 0;
};

/// Never destroyed: a look-up may still wait on it while the program ends.
LookupGate& lookupGate() {
    static auto* const gate = new LookupGate;
    return *gate;
}

/// What getaddrinfo answers for a name found at 127.0.0.1.
int loopbackAnswer(const char* service, const addrinfo* hints, addrinfo** results) {
    // The caller's hints are const, so a copy takes the extra flag. A numeric host needs no name
    // server.
    addrinfo numeric = *hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    return ::getaddrinfo("127.0.0.1", service, &numeric, results);
}

constexpr auto kLongestHold = std::chrono::seconds(30);

int heldLookup(const char* name, const char* service, const addrinfo* hints, addrinfo** results) {
    LookupGate& gate = lookupGate();
    const bool silent = std::strcmp(name, "silent.test") == 0;
    if (silent) {
        std::unique_lock lock(gate.mutex);
        // The predicate stays false, so notifications do not end this wait. The name stays silent
        // for the full 30 seconds and is counted neither as waiting nor as answered.
        gate.changed.wait_for(lock, kLongestHold, [] { return false; });
        return EAI_AGAIN;
    }
    {
        std::unique_lock lock(gate.mutex);
        ++gate.waiting;
        // With the gate open this returns at once. The time limit keeps a look-up from hanging
        // when the gate is not released.
        gate.changed.wait_for(lock, kLongestHold, [&] { return !gate.held; });
        --gate.waiting;
    }
    const int result = std::strcmp(name, "loopback.test") == 0
                           ? loopbackAnswer(service, hints, results)
                           : EAI_NONAME;
    const std::lock_guard lock(gate.mutex);
    ++gate.answered;
    return result;
}

} // namespace

std::shared_ptr<const WinsockLibrary> libcWith(const char* name, void* replacement) {
    return WinsockLibrary::bind([name, replacement](const char* wanted) -> void* {
        if (std::strcmp(wanted, name) == 0)
            return replacement;
        return dlsym(RTLD_DEFAULT, wanted);
    });
}

std::shared_ptr<const WinsockLibrary> libcWithHeldLookups() {
    return libcWith("getaddrinfo", reinterpret_cast<void*>(&heldLookup));
}

HeldLookups::HeldLookups() {
    LookupGate& gate = lookupGate();
    const std::lock_guard lock(gate.mutex);
    gate.held = true;
    // The count runs on for the whole process, so answered() takes off this start value: 5 before
    // and 7 now gives 2.
    answeredBefore_ = gate.answered;
}

HeldLookups::~HeldLookups() {
    release();
}

void HeldLookups::release() {
    LookupGate& gate = lookupGate();
    {
        const std::lock_guard lock(gate.mutex);
        // Changed under the lock, or a look-up could test the flag and fall asleep just as the
        // notification passes.
        gate.held = false;
    }
    gate.changed.notify_all();
}

int HeldLookups::waiting() const {
    LookupGate& gate = lookupGate();
    const std::lock_guard lock(gate.mutex);
    return gate.waiting;
}

int HeldLookups::answered() const {
    LookupGate& gate = lookupGate();
    const std::lock_guard lock(gate.mutex);
    return gate.answered - answeredBefore_;
}

int lookupFindsNothing(const char*, const char*, const addrinfo*, addrinfo**) {
    return EAI_NONAME;
}

int lookupFindsTestNames(const char* name, const char* service, const addrinfo* hints,
                         addrinfo** results) {
    const std::size_t length = std::strlen(name);
    // The length is tested first, so that name + length - 5 cannot point before the start of the
    // name.
    if (length < 5 || std::strcmp(name + length - 5, ".test") != 0)
        return EAI_NONAME;
    return loopbackAnswer(service, hints, results);
}

int socketFails(int, int, int) {
    errno = EMFILE;
    return -1;
}

int bindDenied(int, const sockaddr*, socklen_t) {
    errno = EACCES;
    return -1;
}

int bindPortsExhausted(int, const sockaddr*, socklen_t) {
    errno = EADDRINUSE;
    return -1;
}

int connectRefusedAtOnce(int, const sockaddr*, socklen_t) {
    errno = ECONNREFUSED;
    return -1;
}

QByteArray& bytesSentThroughTable() {
    static QByteArray sent;
    return sent;
}

ssize_t sendRecorded(int socket, const void* buffer, size_t count, int flags) {
    const ssize_t sent = ::send(socket, buffer, count, flags);
    // Records what the socket accepted: of 100 bytes with 60 taken, 60 are appended, and after an
    // error none.
    if (sent > 0)
        bytesSentThroughTable().append(static_cast<const char*>(buffer), sent);
    return sent;
}
