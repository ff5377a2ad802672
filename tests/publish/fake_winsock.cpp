#include "fake_winsock.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <sys/socket.h>

using korvel::WinsockLibrary;

std::shared_ptr<const WinsockLibrary> libcWith(const char* name, void* replacement) {
    return WinsockLibrary::bind([name, replacement](const char* wanted) -> void* {
        if (std::strcmp(wanted, name) == 0)
            return replacement;
        return dlsym(RTLD_DEFAULT, wanted);
    });
}

int lookupFindsNothing(const char*, const char*, const addrinfo*, addrinfo**) {
    return EAI_NONAME;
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
    if (sent > 0)
        bytesSentThroughTable().append(static_cast<const char*>(buffer), sent);
    return sent;
}
