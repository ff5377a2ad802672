/*
 * Reserves a loopback port by binding a TCP socket without listening on it.
 */
#include "loopback_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvel::test {

BoundLoopbackPort::BoundLoopbackPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The port was left at zero, so bind() chose one; getsockname() writes the chosen number back
    // into address.
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
}

BoundLoopbackPort::~BoundLoopbackPort() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace korvel::test
