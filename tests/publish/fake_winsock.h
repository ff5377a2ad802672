/// @file Socket tables for tests: the C library with one entry point replaced or missing.
#pragma once

#include <QByteArray>

#include "publish/winsock_library.h"

/// The system's socket table with the named entry point replaced by
/// replacement, or missing when replacement is nullptr.
std::shared_ptr<const korvel::WinsockLibrary> libcWith(const char* name, void* replacement);

/// Replacement entry points that fail the way the system would.
int lookupFindsNothing(const char*, const char*, const addrinfo*, addrinfo**);
/// A name ending in ".test" is found at 127.0.0.1; any other is not.
int lookupFindsTestNames(const char* name, const char* service, const addrinfo* hints,
                         addrinfo** results);
int socketFails(int, int, int);
int bindDenied(int, const sockaddr*, socklen_t);
/// bind() when every ephemeral port is taken (thousands of connections in TIME_WAIT).
int bindPortsExhausted(int, const sockaddr*, socklen_t);
int connectRefusedAtOnce(int, const sockaddr*, socklen_t);

/// The system's table with a getaddrinfo that answers as a slow name server
/// does: while a HeldLookups lives, each look-up waits until it is released.
/// Then "loopback.test" is found at 127.0.0.1 and any other name is not;
/// "silent.test" is never answered (its look-up waits half a minute, usually
/// past the end of the test program, and then finds nothing).
std::shared_ptr<const korvel::WinsockLibrary> libcWithHeldLookups();

class HeldLookups {
public:
    HeldLookups();
    /// Releases the look-ups still held.
    ~HeldLookups();
    HeldLookups(const HeldLookups&) = delete;
    HeldLookups& operator=(const HeldLookups&) = delete;

    void release();
    /// Look-ups waiting now, but for those of "silent.test".
    int waiting() const;
    /// Look-ups answered since this was made, but for those of "silent.test".
    int answered() const;

private:
    int answeredBefore_ = 0;
};

/// The system's send() that also keeps a copy of the bytes it sent, in
/// bytesSentThroughTable(), so a test sees what had left at a given moment.
ssize_t sendRecorded(int socket, const void* buffer, size_t count, int flags);
QByteArray& bytesSentThroughTable();
