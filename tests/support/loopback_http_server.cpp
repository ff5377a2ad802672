/*
 * Serves canned HTTP replies to tests over loopback sockets. One thread accepts connections and
 * starts another for each, which reads the request head, logs it, looks its target up in the reply
 * table and sends the bytes found there. The table and the request log are shared with the test's
 * thread under one mutex. Threads wait for input one tick at a time, so that they notice the stop
 * flag.
 */
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvel::test {

namespace {

constexpr int tick = 50; // milliseconds between looks at the stop flag

/// Reads a request head from fd, until the server stops or 30 s pass.
QByteArray readHead(int fd, const std::atomic<bool>& stopping) {
    QByteArray head;
    char buffer[4096];
    // The cap is 30000 / 50 = 600 passes. A pass ends early when bytes arrive, so 30 s is the
    // longest wait, not a fixed one.
    for (int waited = 0; waited < 30000 / tick && !stopping && !head.contains("\r\n\r\n");
         ++waited) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, tick) <= 0)
            continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        head.append(buffer, n);
    }
    return head;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 16);
    // Binding to port 0 let the kernel choose the port, so its number must be read back.
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stopping_ = true;
    // serve() polls fd_ and joins its connection threads before it returns, so the socket may be
    // closed only after this.
    thread_.join();
    ::close(fd_);
}

void LoopbackHttpServer::reply(const QByteArray& target, const QByteArray& raw) {
    const std::lock_guard lock(mutex_);
    replies_.insert(target, raw);
}

void LoopbackHttpServer::replyJson(const QByteArray& target, const QByteArray& json) {
    reply(target, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(json.size()) + "\r\n\r\n" + json);
}

QStringList LoopbackHttpServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackHttpServer::serve() {
    std::vector<std::thread> connections;
    while (!stopping_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, tick) <= 0)
            continue;
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        connections.emplace_back([this, client] {
            const QByteArray head = readHead(client, stopping_);
            const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
            const QByteArray target = words.size() >= 2 ? words.at(1) : QByteArray();
            QByteArray raw = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            {
                const std::lock_guard lock(mutex_);
                // Logged before the reply goes out, so a client that has its answer finds its
                // request in requests().
                requests_ << QString::fromLatin1(words.value(0) + ' ' + target);
                raw = replies_.value(target, raw);
            }
            if (raw.isEmpty()) {
                for (int waited = 0; waited < 30000 / tick && !stopping_; ++waited)
                    ::poll(nullptr, 0, tick);
            } else {
                ::send(client, raw.constData(), raw.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        });
    }
    // Destroying a std::thread that is still joinable ends the process, so each is joined before
    // the vector goes.
    for (std::thread& connection : connections)
        connection.join();
}

} // namespace korvel::test
