#include "scripted_ftp_server.h"

#include <QMutexLocker>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr auto kStepTimeout = std::chrono::seconds(20);
constexpr int kPollSliceMs = 50;

} // namespace

ScriptedFtpServer::ScriptedFtpServer(QList<QByteArray> script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 4);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

ScriptedFtpServer::~ScriptedFtpServer() {
    stop_ = true;
    thread_.join();
    closeFd(data_);
    closeFd(control_);
    closeFd(listener_);
}

QStringList ScriptedFtpServer::commands() const {
    QMutexLocker lock(&mutex_);
    return commands_;
}

QByteArray ScriptedFtpServer::stored() const {
    QMutexLocker lock(&mutex_);
    return stored_;
}

QString ScriptedFtpServer::failure() const {
    QMutexLocker lock(&mutex_);
    return failure_;
}

void ScriptedFtpServer::fail(const QString& why) {
    QMutexLocker lock(&mutex_);
    if (failure_.isEmpty())
        failure_ = why;
}

void ScriptedFtpServer::closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool ScriptedFtpServer::waitReadable(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + kStepTimeout;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, kPollSliceMs) > 0)
            return true;
    }
    return false;
}

void ScriptedFtpServer::run() {
    if (!waitReadable(listener_)) {
        fail(QStringLiteral("no client connected"));
        finished_ = true;
        return;
    }
    control_ = ::accept(listener_, nullptr, nullptr);
    timeval timeout{std::chrono::seconds(kStepTimeout).count(), 0};
    ::setsockopt(control_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    for (const QByteArray& action : script_) {
        if (!step(action))
            break;
    }
    // The client ends the conversation; wait for that, within bounds.
    if (control_ >= 0 && failure().isEmpty()) {
        char byte;
        while (waitReadable(control_) && ::recv(control_, &byte, 1, 0) > 0) {
        }
    }
    finished_ = true;
}

bool ScriptedFtpServer::step(const QByteArray& action) {
    if (action == "?") {
        QByteArray line;
        if (!readLine(line)) {
            fail(QStringLiteral("expected a command"));
            return false;
        }
        if (line.startsWith("PORT "))
            portArgument_ = line.mid(5);
        QMutexLocker lock(&mutex_);
        commands_ << QString::fromUtf8(line);
        return true;
    }
    if (action.startsWith("!bytes ")) {
        for (char byte : action.mid(7)) {
            if (!sendAll(control_, QByteArray(1, byte)))
                return false;
        }
        return true;
    }
    if (action.startsWith("!big ")) {
        // The client is expected to give up on the line and close.
        const QByteArray big(action.mid(5).toInt(), 'x');
        ::send(control_, big.constData(), big.size(), MSG_NOSIGNAL);
        return true;
    }
    if (action == "!connect") {
        data_ = connectToPort("127.0.0.1");
        return data_ >= 0;
    }
    if (action == "!rogue") {
        int rogue = connectToPort("127.0.0.2");
        if (rogue < 0)
            return false;
        int received = 0;
        char buffer[4096];
        ssize_t n = 0;
        while (waitReadable(rogue) && (n = ::recv(rogue, buffer, sizeof buffer, 0)) > 0)
            received += static_cast<int>(n);
        ::close(rogue);
        rogueReceived_ = n <= 0 ? received : -1;
        return true;
    }
    if (action.startsWith("!read "))
        return readData(action.mid(6).toLongLong());
    if (action == "!drain") {
        const bool ended = readData(-1);
        closeFd(data_);
        return ended;
    }
    if (action == "!close") {
        closeFd(control_);
        return true;
    }
    return sendAll(control_, action);
}

bool ScriptedFtpServer::sendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            fail(QStringLiteral("send failed"));
            return false;
        }
        sent += n;
    }
    return true;
}

bool ScriptedFtpServer::readLine(QByteArray& line) {
    for (;;) {
        const qsizetype end = pending_.indexOf("\r\n");
        if (end >= 0) {
            line = pending_.left(end);
            pending_.remove(0, end + 2);
            return true;
        }
        char buffer[1024];
        if (!waitReadable(control_))
            return false;
        const ssize_t n = ::recv(control_, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        pending_.append(buffer, n);
    }
}

bool ScriptedFtpServer::readData(qint64 count) {
    char buffer[65536];
    qint64 got = 0;
    while (count < 0 || got < count) {
        if (!waitReadable(data_)) {
            fail(QStringLiteral("data connection timed out"));
            return false;
        }
        const qint64 want =
            count < 0 ? qint64(sizeof buffer) : qMin<qint64>(sizeof buffer, count - got);
        const ssize_t n = ::recv(data_, buffer, want, 0);
        if (n == 0 && count < 0)
            return true;
        if (n <= 0) {
            fail(QStringLiteral("data connection ended early"));
            return false;
        }
        got += n;
        QMutexLocker lock(&mutex_);
        stored_.append(buffer, n);
    }
    return true;
}

int ScriptedFtpServer::connectToPort(const char* fromAddress) {
    const QList<QByteArray> parts = portArgument_.split(',');
    if (parts.size() != 6) {
        fail(QStringLiteral("no PORT to connect to"));
        return -1;
    }
    const QByteArray host = parts[0] + '.' + parts[1] + '.' + parts[2] + '.' + parts[3];
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<quint16>(parts[4].toInt() * 256 + parts[5].toInt()));
    ::inet_pton(AF_INET, host.constData(), &target.sin_addr);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, fromAddress, &from.sin_addr);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // A small window keeps a large file from fitting into the socket buffers.
    const int window = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        ::close(fd);
        fail(QStringLiteral("cannot connect to the data port"));
        return -1;
    }
    return fd;
}
