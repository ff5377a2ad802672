/// @file A loopback port no server listens on, for the publishing tests.
#pragma once

#include <QtGlobal>

namespace korvel::test {

/// A socket bound to a free port on 127.0.0.1 that does not listen: while it
/// is open, connections to the port are refused; closing it frees the port.
class BoundLoopbackPort {
public:
    BoundLoopbackPort();
    ~BoundLoopbackPort();
    BoundLoopbackPort(const BoundLoopbackPort&) = delete;
    BoundLoopbackPort& operator=(const BoundLoopbackPort&) = delete;

    quint16 port() const { return port_; }

private:
    int fd_ = -1;
    quint16 port_ = 0;
};

} // namespace korvel::test
