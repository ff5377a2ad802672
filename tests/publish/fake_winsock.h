/// @file Socket tables for tests: the C library with one entry point replaced or missing.
#pragma once

#include "publish/winsock_library.h"

/// The system's socket table with the named entry point replaced by
/// replacement, or missing when replacement is nullptr.
std::shared_ptr<const korvel::WinsockLibrary> libcWith(const char* name, void* replacement);

/// Replacement entry points that fail the way the system would.
int lookupFindsNothing(const char*, const char*, const addrinfo*, addrinfo**);
int socketFails(int, int, int);
int bindDenied(int, const sockaddr*, socklen_t);
int connectRefusedAtOnce(int, const sockaddr*, socklen_t);
