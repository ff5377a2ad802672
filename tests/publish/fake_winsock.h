/// @file Socket tables for tests: the C library with one entry point replaced or missing.
#pragma once

#include <QByteArray>

#include "publish/winsock_library.h"

/// The system's socket table with the named entry point replaced by
/// replacement, or missing when replacement is nullptr.
std::shared_ptr<const korvel::WinsockLibrary> libcWith(const char* name, void* replacement);

/// Replacement entry points that fail the way the system would.
int lookupFindsNothing(const char*, const char*, const addrinfo*, addrinfo**);
int socketFails(int, int, int);
int bindDenied(int, const sockaddr*, socklen_t);
/// bind() when every ephemeral port is taken (thousands of connections in TIME_WAIT).
int bindPortsExhausted(int, const sockaddr*, socklen_t);
int connectRefusedAtOnce(int, const sockaddr*, socklen_t);

/// The system's send() that also keeps a copy of the bytes it sent, in
/// bytesSentThroughTable(), so a test sees what had left at a given moment.
ssize_t sendRecorded(int socket, const void* buffer, size_t count, int flags);
QByteArray& bytesSentThroughTable();
