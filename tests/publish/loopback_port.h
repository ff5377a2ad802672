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

/// A port on 127.0.0.1 that listens but takes no connection: its backlog is
/// full, so a connect to it stays under way, unanswered, as one to a port a
/// firewall drops does. After refuse() the port is closed, and a connect
/// still under way is refused at its next try, about a second after it began.
class UnansweredLoopbackPort {
public:
    UnansweredLoopbackPort();
    ~UnansweredLoopbackPort();
    UnansweredLoopbackPort(const UnansweredLoopbackPort&) = delete;
    UnansweredLoopbackPort& operator=(const UnansweredLoopbackPort&) = delete;

    quint16 port() const { return port_; }
    void refuse();
    /// Connects to the port from this machine that are under way.
    int connectsUnderWay() const;

private:
    int listener_ = -1;
    /// The connection that fills the backlog.
    int filler_ = -1;
    quint16 port_ = 0;
};

} // namespace korvel::test
