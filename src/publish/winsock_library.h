/// @file The socket entry points, bound at run time from the system's C library.
#pragma once

#include <arpa/inet.h>
#include <functional>
#include <memory>
#include <netdb.h>
#include <sys/socket.h>

namespace korvel {

/// One table of the socket functions the publishing layer calls. Everything
/// goes through it so that a missing library or entry point leaves the whole
/// layer unbound instead of failing to start the editor.
struct WinsockEntryPoints {
    /// accept4: the accepted socket is created non-blocking and closed on exec.
    int (*accept)(int, sockaddr*, socklen_t*, int) = nullptr;
    int (*bind)(int, const sockaddr*, socklen_t) = nullptr;
    int (*closesocket)(int) = nullptr;
    int (*connect)(int, const sockaddr*, socklen_t) = nullptr;
    void (*freeaddrinfo)(addrinfo*) = nullptr;
    int (*getaddrinfo)(const char*, const char*, const addrinfo*, addrinfo**) = nullptr;
    int (*getpeername)(int, sockaddr*, socklen_t*) = nullptr;
    int (*getsockname)(int, sockaddr*, socklen_t*) = nullptr;
    int (*getsockopt)(int, int, int, void*, socklen_t*) = nullptr;
    /// htons and ntohs: ports to and from network byte order.
    uint16_t (*portToNetwork)(uint16_t) = nullptr;
    in_addr_t (*inet_addr)(const char*) = nullptr;
    const char* (*inet_ntop)(int, const void*, char*, socklen_t) = nullptr;
    /// Reads a dotted address strictly: four numbers of 0 to 255, nothing else.
    int (*inet_pton)(int, const char*, void*) = nullptr;
    int (*listen)(int, int) = nullptr;
    uint16_t (*portToHost)(uint16_t) = nullptr;
    ssize_t (*recv)(int, void*, size_t, int) = nullptr;
    ssize_t (*send)(int, const void*, size_t, int) = nullptr;
    int (*setsockopt)(int, int, int, const void*, socklen_t) = nullptr;
    int (*socket)(int, int, int) = nullptr;
};

/// A loaded socket library and its bound entry points. Shared by the socket
/// objects of one component; the library stays loaded while any of them lives.
class WinsockLibrary {
public:
    /// Finds an entry point by name; nullptr when there is none.
    using Resolver = std::function<void*(const char* name)>;

    /// The C library that holds the socket functions on this system.
    static constexpr const char* kSystemLibrary = "libc.so.6";

    /// Loads the named library and binds every entry point from it.
    static std::shared_ptr<const WinsockLibrary> load(const char* libraryName = kSystemLibrary);
    /// Binds every entry point through the resolver (no library is loaded).
    static std::shared_ptr<const WinsockLibrary> bind(const Resolver& resolver);

    ~WinsockLibrary();
    WinsockLibrary(const WinsockLibrary&) = delete;
    WinsockLibrary& operator=(const WinsockLibrary&) = delete;

    /// Every entry point was found.
    bool bound() const { return bound_; }
    /// The table; only meaningful when bound().
    const WinsockEntryPoints& api() const { return api_; }

private:
    WinsockLibrary() = default;
    void bindAll(const Resolver& resolver);

    void* handle_ = nullptr;
    bool bound_ = false;
    WinsockEntryPoints api_;
};

} // namespace korvel
