/*
 * Provides loopback ports that answer a connecting client in a known way. Both constructors bind
 * to port 0, which lets the kernel choose a free port, and read the number back with
 * getsockname(). One class leaves its socket not listening; the other listens, uses up its own
 * backlog and can count the connects left hanging on it.
 */
#include "loopback_port.h"

#include <QFile>
#include <QList>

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
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
}

BoundLoopbackPort::~BoundLoopbackPort() {
    if (fd_ >= 0)
        ::close(fd_);
}

UnansweredLoopbackPort::UnansweredLoopbackPort()
    : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // A backlog of 0 holds one connection; once it does, the next connect's
    // SYN is dropped.
    ::listen(listener_, 0);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Nothing accepts this connection, so it stays in the queue and keeps it full.
    filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

UnansweredLoopbackPort::~UnansweredLoopbackPort() {
    refuse();
}

// Setting each descriptor to -1 lets the destructor call this again after a test did, without
// closing a number reused since.
void UnansweredLoopbackPort::refuse() {
    for (int* fd : {&filler_, &listener_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

// Returns -1 when the table cannot be opened, as distinct from 0 for no connect under way.
int UnansweredLoopbackPort::connectsUnderWay() const {
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    // "sl local_address rem_address st ...", addresses as hex "0100007F:1F90";
    // state 02 is SYN_SENT.
    const QByteArray remote = QByteArray::number(port_, 16).toUpper().rightJustified(4, '0');
    int underWay = 0;
    for (const QByteArray& line : table.readAll().split('\n')) {
        // The port was padded to four hex digits, so 80 is looked for as ":0050". The filler's
        // established connection has another state and is not counted.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[2].endsWith(':' + remote) && fields[3] == "02")
            ++underWay;
    }
    return underWay;
}

} // namespace korvel::test
