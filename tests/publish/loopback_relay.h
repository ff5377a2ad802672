/// @file A relay on loopback that keeps what crossed it, for the publishing tests.
#pragma once

#include <QByteArray>
#include <QList>

#include <mutex>
#include <thread>
#include <vector>

namespace korvel::test {

/// Listens on a free port of 127.0.0.1 and forwards each connection made to it
/// to targetPort on 127.0.0.1, keeping every byte either side sent, so that a
/// test can see what went over the wire (a password in the clear, say). It
/// forwards on a thread of its own, so it works whatever the test waits in.
/// Bytes are kept before they are passed on: whatever a client has had an
/// answer to is already recorded. At most kMaxConnections connections are
/// taken and kMaxKept bytes kept per side and connection; bytes beyond that
/// are forwarded unkept and truncated() says so.
class LoopbackRelay {
public:
    static constexpr int kMaxConnections = 32;
    static constexpr qsizetype kMaxKept = 16 * 1024 * 1024;

    explicit LoopbackRelay(quint16 targetPort);
    ~LoopbackRelay();
    LoopbackRelay(const LoopbackRelay&) = delete;
    LoopbackRelay& operator=(const LoopbackRelay&) = delete;

    /// After the first line from a server that begins with lineStart, passes
    /// extra on to the client too, in the same write: bytes a man in the
    /// middle adds. Kept apart from what the server sent.
    void injectAfterLine(const QByteArray& lineStart, const QByteArray& extra);

    /// Once the client of connection (counted from 0) has sent a line beginning with
    /// lineStart for the count-th time, drops that connection both ways at once without
    /// passing the line on: a connection lost in the middle of an upload.
    void cutAt(int connection, const QByteArray& lineStart, int count);

    /// The port clients connect to; 0 when the relay could not listen.
    quint16 port() const { return port_; }
    /// Connections taken so far.
    int connections() const;
    /// What the client of one connection sent, or of all of them in the
    /// order they came when connection is -1.
    QByteArray fromClient(int connection = -1) const;
    /// What the server sent on one connection, or on all of them (-1).
    QByteArray fromServer(int connection = -1) const;
    bool truncated() const;

private:
    struct Link;
    enum Side { Client = 0, Server = 1 };

    void run();
    void accept(std::vector<Link>& links);
    void keep(int connection, Side from, const char* bytes, qsizetype count);
    /// Adds the injected bytes to what goes to a client, once.
    void inject(QByteArray& toClient);
    /// The client of connection has sent the line it is to be dropped at.
    bool dueForCut(int connection) const;
    QByteArray kept(int connection, Side from) const;

    quint16 targetPort_;
    quint16 port_ = 0;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    mutable std::mutex mutex_;
    QList<QByteArray> kept_[2];
    bool truncated_ = false;
    QByteArray injectAfter_;
    QByteArray injected_;
    int cutConnection_ = -1;
    QByteArray cutLine_;
    int cutCount_ = 0;
    std::thread thread_;
};

} // namespace korvel::test
