/// @file A small HTTP server on 127.0.0.1 for tests, answering from a table.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

namespace korvel::test {

/// Listens on a free port of 127.0.0.1 and serves each connection on a
/// thread of its own, so that a client blocking the test's thread still
/// gets its answer. A request whose target is in the table gets those bytes
/// as they stand (status line and all); any other gets 404. A target mapped
/// to an empty reply is never answered. Every loop stops within a second of
/// the server going, and none waits longer than 30 s.
class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    quint16 port() const { return port_; }
    /// Answers target with raw bytes.
    void reply(const QByteArray& target, const QByteArray& raw);
    /// Answers target with 200 and a JSON body.
    void replyJson(const QByteArray& target, const QByteArray& json);
    /// "METHOD target" of every request so far.
    QStringList requests() const;

private:
    void serve();

    int fd_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    QHash<QByteArray, QByteArray> replies_;
    QStringList requests_;
    std::thread thread_;
};

} // namespace korvel::test
