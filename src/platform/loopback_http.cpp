#include "platform/loopback_http.h"

#include <QList>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvel {

namespace {

using Clock = std::chrono::steady_clock;

// Owns one descriptor and closes it however the caller returns. Copying is deleted because two
// owners would close the same number twice. When socket() fails, fd() is -1.
class Socket {
public:
    Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

/// Waits until fd is ready for events or the deadline passes.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    // A signal can interrupt poll, so the time left is worked out anew each round. The attempt
    // count ends the loop even if signals keep coming.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        // Errors and hang-ups count as ready too, since poll reports them unasked. The caller's
        // next call on the socket shows what happened.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}

bool connectLoopback(int fd, quint16 port, Clock::time_point deadline) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (errno != EINPROGRESS || !waitFor(fd, POLLOUT, deadline))
        return false;
    // The socket turns writable once the connection attempt has ended, whether it worked or not;
    // only SO_ERROR tells the two apart.
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool sendAll(int fd, const QByteArray& bytes, Clock::time_point deadline) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the offset. MSG_NOSIGNAL makes a closed peer
        // show up as an error here rather than as a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        const bool retry = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
        if (!retry || !waitFor(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

/// The length the headers announce, or -1 when they announce none.
qsizetype contentLength(const QList<QByteArray>& headerLines) {
    for (const QByteArray& line : headerLines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
            bool ok = false;
            const qsizetype length = line.mid(colon + 1).trimmed().toLongLong(&ok);
            // -2 stands for a length that is present but unusable, such as "abc" or "-5". parse
            // refuses such a reply, while -1 lets it read up to the close.
            return ok && length >= 0 ? length : -2;
        }
    }
    return -1;
}

/// The reply once bytes hold all of it; with atEnd the connection has closed.
std::optional<HttpReply> parse(const QByteArray& bytes, bool atEnd, bool& complete) {
    // With complete set, an empty result means the reply is refused; with complete unset, the
    // caller should read on and call again.
    complete = false;
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        complete = atEnd;
        return std::nullopt;
    }
    // Splitting at "\n" leaves a "\r" at the line ends, which the trimmed() calls here and in
    // contentLength remove.
    const QList<QByteArray> lines = bytes.left(headEnd).split('\n');
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    bool ok = false;
    const int code = status.size() >= 2 ? status.at(1).toInt(&ok) : 0;
    const qsizetype length = contentLength(lines.mid(1));
    const QByteArray body = bytes.mid(headEnd + 4);
    if (!status.first().startsWith("HTTP/1.") || !ok || length == -2) {
        complete = true;
        return std::nullopt;
    }
    // An announced length ends the reply without waiting for the close: with a length of 5 and 7
    // bytes received, the first 5 are the body.
    if (length >= 0 && body.size() >= length) {
        complete = true;
        return HttpReply{code, body.left(length)};
    }
    // Without an announced length, only the close shows where the body ends.
    if (length < 0 && atEnd) {
        complete = true;
        return HttpReply{code, body};
    }
    complete = atEnd;
    return std::nullopt;
}

} // namespace

std::optional<HttpReply> loopbackHttp(quint16 port, const QByteArray& method,
                                      const QByteArray& target, std::chrono::milliseconds limit) {
    // The target is pasted into the request line, where a blank or line break would end it early
    // and turn the rest into other protocol text.
    if (port == 0 || target.contains('\r') || target.contains('\n') || target.contains(' '))
        return std::nullopt;
    const Clock::time_point deadline = Clock::now() + limit;
    Socket socket;
    if (socket.fd() < 0 || !connectLoopback(socket.fd(), port, deadline))
        return std::nullopt;
    const QByteArray request = method + ' ' + target +
                               " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                               "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    if (!sendAll(socket.fd(), request, deadline))
        return std::nullopt;

    QByteArray received;
    char buffer[16384];
    // The bound covers headers and body together, as received holds both.
    while (received.size() <= loopbackReplyBound) {
        if (!waitFor(socket.fd(), POLLIN, deadline))
            return std::nullopt;
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (n < 0)
            return std::nullopt;
        // At the close n is 0 and nothing is appended, but parse must still run once with atEnd
        // set to settle the result.
        received.append(buffer, n);
        bool complete = false;
        std::optional<HttpReply> reply = parse(received, n == 0, complete);
        if (complete)
            return reply;
    }
    return std::nullopt;
}

} // namespace korvel
