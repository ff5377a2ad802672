/*
 * Forwards TCP connections between a client and a server on loopback while keeping a copy of the
 * traffic. A single thread runs a poll loop over the listener, a wake-up pipe and the two sockets
 * of each link; bytes go from read() through keep() into a pending buffer and from there to the
 * other side. The links belong to that thread alone. The copies and the settings for injecting and
 * cutting are shared with the test's thread and guarded by mutex_.
 */
#include "loopback_relay.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvel::test {

namespace {

constexpr qsizetype kChunk = 64 * 1024;

sockaddr_in loopback(quint16 port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

void setNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Has to be called straight after the failed call, before errno changes. An interrupted call
// counts as well, since the next round of the loop simply tries again.
bool wouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

} // namespace

/// One forwarded connection: its two sockets and, for each side, what it sent
/// that the other side has not taken yet.
struct LoopbackRelay::Link {
    int connection = 0;
    int fd[2] = {-1, -1};
    QByteArray pending[2];
    bool ended[2] = {false, false};    // the side sent its last byte (or failed)
    bool passedOn[2] = {false, false}; // ...and the other side was told so

    bool done() const { return passedOn[Client] && passedOn[Server]; }
    // The -1 matters for a link that was cut: run() closes it a second time when erasing it, and
    // accept() may have been given the same descriptor numbers in between.
    void close() {
        for (int& socket : fd) {
            ::close(socket);
            socket = -1;
        }
    }
};

// On any failure the constructor returns with port_ still 0 and no thread. The thread starts last,
// so it finds the listener, the pipe and the port already set.
LoopbackRelay::LoopbackRelay(quint16 targetPort) : targetPort_(targetPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, kMaxConnections) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0)
        return;
    setNonBlocking(listener_);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

// The byte in the pipe ends a poll that has no timeout. The descriptors are closed only after the
// join, as the thread polls them until then.
LoopbackRelay::~LoopbackRelay() {
    if (thread_.joinable()) {
        const char stop = 0;
        while (::write(wake_[1], &stop, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    for (const int fd : {listener_, wake_[0], wake_[1]})
        if (fd >= 0)
            ::close(fd);
}

void LoopbackRelay::run() {
    std::vector<Link> links;
    std::vector<pollfd> polled;
    char buffer[kChunk];
    for (;;) {
        polled.clear();
        polled.push_back({wake_[0], POLLIN, 0});
        // A socket with nothing to wait for is left out (-1): a closed peer
        // would otherwise wake the poll over and over.
        polled.push_back({connections() < kMaxConnections ? listener_ : -1, POLLIN, 0});
        for (const Link& link : links)
            for (const Side side : {Client, Server}) {
                // A side is read only once its previous bytes have been passed on, so a slow
                // receiver holds back the sender and pending stays near one chunk.
                short events = 0;
                if (!link.ended[side] && link.pending[side].isEmpty())
                    events |= POLLIN;
                if (!link.pending[1 - side].isEmpty())
                    events |= POLLOUT;
                polled.push_back({events != 0 ? link.fd[side] : -1, events, 0});
            }
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (polled[0].revents != 0)
            break;

        // Results are found by position: link i has entries 2 + 2 * i and the one after, so the
        // server of link 1 is entry 5. Links must therefore not be added or erased until this loop
        // is over.
        for (std::size_t i = 0; i < links.size(); ++i) {
            Link& link = links[i];
            for (const Side side : {Client, Server}) {
                const short revents = polled[2 + 2 * i + side].revents;
                if (revents == 0 || link.ended[side] || !link.pending[side].isEmpty())
                    continue;
                const ssize_t count = ::read(link.fd[side], buffer, sizeof buffer);
                if (count > 0) {
                    // The order counts: keeping comes first so that dueForCut() sees the new
                    // bytes, and injecting comes last so that the copy holds only what the server
                    // sent.
                    keep(link.connection, side, buffer, count);
                    if (side == Client && dueForCut(link.connection)) {
                        link.close();
                        // Marking both directions as finished makes done() true, so the sending
                        // loop below skips the closed sockets and the link is erased in this
                        // round.
                        link.ended[Client] = link.ended[Server] = true;
                        link.passedOn[Client] = link.passedOn[Server] = true;
                        break;
                    }
                    link.pending[side].append(buffer, count);
                    if (side == Server)
                        inject(link.pending[side]);
                } else if (count == 0 || !wouldBlock()) {
                    link.ended[side] = true;
                }
            }
            for (const Side from : {Client, Server}) {
                if (link.done())
                    break;
                const Side to = from == Client ? Server : Client;
                QByteArray& pending = link.pending[from];
                if (!pending.isEmpty()) {
                    const ssize_t sent =
                        ::send(link.fd[to], pending.constData(), pending.size(), MSG_NOSIGNAL);
                    if (sent > 0) {
                        pending.remove(0, sent);
                    } else if (!wouldBlock()) {
                        // The receiving side is gone: nothing more can cross.
                        pending.clear();
                        link.ended[Client] = link.ended[Server] = true;
                    }
                }
                // The end of one direction is passed on only after its last bytes have left. Only
                // that direction is shut down, so a server can still answer a client that has
                // finished sending.
                if (link.ended[from] && pending.isEmpty() && !link.passedOn[from]) {
                    ::shutdown(link.fd[to], SHUT_WR);
                    link.passedOn[from] = true;
                }
            }
        }
        if (polled[1].revents != 0)
            accept(links);
        for (auto it = links.begin(); it != links.end();) {
            if (it->done()) {
                it->close();
                it = links.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Link& link : links)
        link.close();
}

// The connect to the target is made while the socket still blocks, so its result is known at once.
// If it fails, the client is dropped and no connection number is used up. Both lists grow
// together, which makes one number valid for either side.
void LoopbackRelay::accept(std::vector<Link>& links) {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    Link link;
    link.fd[Client] = client;
    link.fd[Server] = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = loopback(targetPort_);
    if (::connect(link.fd[Server], reinterpret_cast<const sockaddr*>(&target), sizeof target) !=
        0) {
        link.close();
        return;
    }
    setNonBlocking(link.fd[Client]);
    setNonBlocking(link.fd[Server]);
    {
        const std::lock_guard lock(mutex_);
        link.connection = int(kept_[Client].size());
        kept_[Client].append(QByteArray());
        kept_[Server].append(QByteArray());
    }
    links.push_back(std::move(link));
}

// With room for 10 bytes and 30 arriving, the first 10 are kept and truncated_ is set.
void LoopbackRelay::keep(int connection, Side from, const char* bytes, qsizetype count) {
    const std::lock_guard lock(mutex_);
    QByteArray& kept = kept_[from][connection];
    const qsizetype room = kMaxKept - kept.size();
    if (count > room)
        truncated_ = true;
    kept.append(bytes, qMin(count, room));
}

void LoopbackRelay::injectAfterLine(const QByteArray& lineStart, const QByteArray& extra) {
    const std::lock_guard lock(mutex_);
    injectAfter_ = lineStart;
    injected_ = extra;
}

// An empty injectAfter_ means nothing is to be injected, and clearing it makes the injection
// happen once. For "234" in "220 hi\r\n234 ok\r\n", start is 6, the search from 8 finds the line's
// end at 14, and the extra bytes go in at 16.
void LoopbackRelay::inject(QByteArray& toClient) {
    const std::lock_guard lock(mutex_);
    if (injectAfter_.isEmpty())
        return;
    const qsizetype start =
        toClient.startsWith(injectAfter_) ? 0 : toClient.indexOf("\r\n" + injectAfter_);
    const qsizetype end = start < 0 ? -1 : toClient.indexOf("\r\n", start + 2);
    if (end < 0)
        return;
    toClient.insert(end + 2, injected_);
    injectAfter_.clear();
}

void LoopbackRelay::cutAt(int connection, const QByteArray& lineStart, int count) {
    const std::lock_guard lock(mutex_);
    cutConnection_ = connection;
    cutLine_ = lineStart;
    cutCount_ = count;
}

// Counts line starts in all the client's kept bytes, including those sent before cutAt() was
// called. For "STOR " in "STOR a\r\nSTOR b", the first is found by startsWith() and the second
// after the newline at 7, giving 2.
bool LoopbackRelay::dueForCut(int connection) const {
    const std::lock_guard lock(mutex_);
    if (connection != cutConnection_)
        return false;
    const QByteArray& sent = kept_[Client].at(connection);
    int seen = sent.startsWith(cutLine_) ? 1 : 0;
    for (qsizetype at = sent.indexOf("\n" + cutLine_); at >= 0;
         at = sent.indexOf("\n" + cutLine_, at + 1))
        ++seen;
    return seen >= cutCount_;
}

int LoopbackRelay::connections() const {
    const std::lock_guard lock(mutex_);
    return int(kept_[Client].size());
}

// Takes the lock itself, so callers must not hold mutex_, which is not recursive. An unknown
// number gives an empty array; a negative one joins the connections one after another, not
// interleaved by time.
QByteArray LoopbackRelay::kept(int connection, Side from) const {
    const std::lock_guard lock(mutex_);
    if (connection >= 0)
        return kept_[from].value(connection);
    QByteArray all;
    for (const QByteArray& bytes : kept_[from])
        all += bytes;
    return all;
}

QByteArray LoopbackRelay::fromClient(int connection) const {
    return kept(connection, Client);
}

QByteArray LoopbackRelay::fromServer(int connection) const {
    return kept(connection, Server);
}

bool LoopbackRelay::truncated() const {
    const std::lock_guard lock(mutex_);
    return truncated_;
}

} // namespace korvel::test
