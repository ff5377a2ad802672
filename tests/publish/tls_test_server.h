/// @file A TLS server on loopback that agrees to one key-exchange group only, for the
/// publishing tests.
#pragma once

#include <QList>
#include <QMutex>

#include <atomic>
#include <thread>

namespace korvel::test {

/// Listens on a free port of 127.0.0.1 and does the server's side of TLS (1.3 at most) for
/// each connection in turn, with a certificate of its own and the one key-exchange group
/// named (an OpenSSL group name such as "P-256"): a client that offers another first is
/// asked again (HelloRetryRequest), as vsftpd asks. It serves up to eight connections at
/// once, each on a thread of its own, keeps how many ClientHello messages each sent, reads
/// what comes until the client closes, and resumes sessions it issued. Every wait is
/// bounded.
class TlsTestServer {
public:
    explicit TlsTestServer(const char* group);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    quint16 port() const { return port_; }
    /// ClientHello messages of each connection taken so far, in order; 0 until its
    /// handshake has ended.
    QList<int> clientHellos() const;
    /// Whether each connection resumed a session.
    QList<bool> resumed() const;

private:
    void run();
    void serve(int fd, qsizetype connection);

    struct Context;
    Context* context_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    mutable QMutex mutex_;
    QList<int> hellos_;
    QList<bool> resumed_;
    std::thread thread_;
};

} // namespace korvel::test
