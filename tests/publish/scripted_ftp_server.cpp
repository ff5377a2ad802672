/*
 * Plays the server's half of an FTP conversation from a list of steps, so that a test decides each
 * reply and its timing. The constructor opens the listener and starts a thread; there run()
 * accepts one client and passes the script's entries to step() until one returns false. What the
 * test may read meanwhile (commands, stored bytes, the failure) is guarded by mutex_, and the
 * flags are atomic. Steps build on earlier ones: "!connect" and "!extra" need a PORT command read
 * by "?", "!accept" needs a listening "!pasv" or "!epsv", and "!read" and "!drain" need a data
 * connection.
 */
#include "scripted_ftp_server.h"

#include <QMutexLocker>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The first is the bound of a whole wait, the second the length of one poll or sleep within it. A
// wait looks at stop_ between slices, so the destructor gets through to it in about 50 ms instead
// of 20 seconds.
constexpr auto kStepTimeout = std::chrono::seconds(20);
constexpr int kPollSliceMs = 50;

/// A socket listening on a free port of 127.0.0.1; port gets the port.
int listenOnLoopback(int backlog, quint16& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, backlog);
    // The address was bound with port 0, which lets the kernel choose a free port; getsockname
    // then tells which one it took.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

ScriptedFtpServer::ScriptedFtpServer(QList<QByteArray> script) : script_(std::move(script)) {
    // Both lines come before the thread starts, so port_ does not change once it is shared and
    // port() needs no lock. A client may connect as soon as the constructor returns, as the
    // backlog holds it until run() accepts.
    listener_ = listenOnLoopback(4, port_);
    thread_ = std::thread([this] { run(); });
}

ScriptedFtpServer::~ScriptedFtpServer() {
    // The order matters: stop_ cuts the waits short, join() waits for the thread to leave its
    // sockets, and then they are closed. Closing them earlier could leave the thread using a
    // number the system has given to another file.
    stop_ = true;
    thread_.join();
    for (int& extra : extras_)
        closeFd(extra);
    closeFd(data_);
    closeFd(dataListener_);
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

// Locks mutex_, which is not recursive, so a caller must not hold it.
void ScriptedFtpServer::fail(const QString& why) {
    QMutexLocker lock(&mutex_);
    // The first failure stays, since later ones may merely follow from it.
    if (failure_.isEmpty())
        failure_ = why;
}

void ScriptedFtpServer::closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    // With -1 a second call does nothing, so the destructor can close descriptors that a step has
    // closed already.
    fd = -1;
}

// False means a timeout or a stop, and callers treat both alike. True may also mean that the peer
// has closed or the socket has an error, which the caller's next recv or accept tells. A
// descriptor of -1 is ignored by poll, so a step without its connection runs into the timeout.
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
    control_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    // Without a send timeout a client that stops reading would block send() for good, where stop_
    // is not looked at.
    timeval timeout{std::chrono::seconds(kStepTimeout).count(), 0};
    ::setsockopt(control_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    // Each reply goes out at once, not held back until the last one is
    // acknowledged: the tests run many short conversations.
    const int noDelay = 1;
    ::setsockopt(control_, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    for (const QByteArray& action : script_) {
        if (!step(action))
            break;
    }
    // The client ends the conversation; wait for that, within bounds.
    if (control_ >= 0 && failure().isEmpty()) {
        char byte;
        // What the client still sends is dropped and does not appear in commands(). After "!close"
        // control_ is -1 and this wait is skipped.
        while (waitReadable(control_) && ::recv(control_, &byte, 1, 0) > 0) {
        }
    }
    finished_ = true;
}

// Does one step; false ends the script. An action that matches none of the forms falls through to
// the last line and is sent unchanged, so a reply in the script must bring its own CRLF.
bool ScriptedFtpServer::step(const QByteArray& action) {
    if (action == "?") {
        QByteArray line;
        if (!readLine(line)) {
            fail(QStringLiteral("expected a command"));
            return false;
        }
        // "PORT 127,0,0,1,195,80" leaves "127,0,0,1,195,80" for connectToPort(). A later PORT
        // replaces it.
        if (line.startsWith("PORT "))
            portArgument_ = line.mid(5);
        // The lock is taken after the line has come, so commands() does not block while this step
        // waits for the client.
        QMutexLocker lock(&mutex_);
        commands_ << QString::fromUtf8(line);
        return true;
    }
    if (action.startsWith("!bytes ")) {
        // One send per byte, with TCP_NODELAY set, tends to deliver the reply in pieces, so the
        // client has to put its lines together across reads.
        for (char byte : action.mid(7)) {
            if (!sendAll(control_, QByteArray(1, byte)))
                return false;
        }
        return true;
    }
    if (action.startsWith("!lines "))
        return sendLines(action.mid(7));
    if (action.startsWith("!drip "))
        return drip(action.mid(6));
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
    if (action.startsWith("!pasv ") || action.startsWith("!epsv")) {
        // "!epsv" has five characters, so a size above 6 means that a port follows the blank:
        // "!epsv 5000" announces 5000 and opens no listener.
        const bool extended = action.startsWith("!epsv");
        const quint16 port = extended && action.size() > 6
                                 ? static_cast<quint16>(action.mid(6).toUInt())
                                 : listenForData();
        // The 227 reply splits the port into two bytes: 50000 becomes 195,80, as 195 * 256 + 80 =
        // 50000. The 229 reply carries the number whole.
        const QByteArray reply = extended ? "229 Entering Extended Passive Mode (|||" +
                                                QByteArray::number(port) + "|)\r\n"
                                          : "227 Entering Passive Mode (" + action.mid(6) + ',' +
                                                QByteArray::number(port / 256) + ',' +
                                                QByteArray::number(port % 256) + ")\r\n";
        return sendAll(control_, reply);
    }
    if (action == "!accept") {
        if (!waitReadable(dataListener_)) {
            fail(QStringLiteral("no data connection came"));
            return false;
        }
        data_ = ::accept4(dataListener_, nullptr, nullptr, SOCK_CLOEXEC);
        // One listener serves one data connection; the next needs another "!pasv" or "!epsv".
        closeFd(dataListener_);
        return data_ >= 0;
    }
    if (action.startsWith("!extra ")) {
        const int extra = connectToPort(action.mid(7).constData());
        // A failed connection adds -1 to the list, which closeFd() passes over in the destructor.
        extras_ << extra;
        return extra >= 0;
    }
    if (action == "!extra-ended")
        return extrasEnded();
    if (action == "!wait") {
        const auto deadline = std::chrono::steady_clock::now() + kStepTimeout;
        // released_ stays set, so a release() before this step, or an earlier "!wait", lets it
        // pass at once.
        while (!released_ && !stop_ && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollSliceMs));
        if (!released_)
            fail(QStringLiteral("never released"));
        return released_;
    }
    if (action.startsWith("!read "))
        return readData(action.mid(6).toLongLong());
    if (action == "!drain") {
        // A count of -1 means up to the client's end of the connection, which counts as success
        // here.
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

// send() may take a part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a connection closed by the client into an error result; otherwise SIGPIPE would end the
// whole test process.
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

// One recv may bring several commands or half of one, so the rest is kept in pending_ between
// calls. From "USER a\r\nPASS b\r\n" the first call returns "USER a" and removes 8 bytes, and the
// second returns "PASS b" without touching the socket.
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
        // Asking for no more than is missing leaves later bytes to the next step. For a count of
        // 100000 the first recv asks for 65536 and, if it gets them all, the second for 34464.
        const qint64 want =
            count < 0 ? qint64(sizeof buffer) : qMin<qint64>(sizeof buffer, count - got);
        const ssize_t n = ::recv(data_, buffer, want, 0);
        // The end of the stream is success without a count and a failure with one; a recv error is
        // a failure in both cases.
        if (n == 0 && count < 0)
            return true;
        if (n <= 0) {
            fail(QStringLiteral("data connection ended early"));
            return false;
        }
        got += n;
        // Locked for the append alone, so stored() can show a transfer's progress while this loop
        // waits for more.
        QMutexLocker lock(&mutex_);
        stored_.append(buffer, n);
    }
    return true;
}

bool ScriptedFtpServer::sendLines(const QByteArray& argument) {
    // The first blank ends the number, so TEXT may hold blanks itself.
    const qsizetype blank = argument.indexOf(' ');
    qint64 left = argument.left(blank).toLongLong();
    const QByteArray line = argument.mid(blank + 1);
    // Lines go out in batches of about 64 KiB to spare system calls. TEXT must not be empty, as
    // its size is the divisor; one longer than 65536 bytes still gives a batch of one. With 8
    // bytes and N = 100000 a batch has 8192 lines: twelve full batches, then 1696 lines.
    const qint64 perBatch = qMax<qint64>(1, 65536 / line.size());
    const QByteArray batch = line.repeated(perBatch);
    while (left > 0 && !stop_) {
        const QByteArray part = left >= perBatch ? batch : line.repeated(left);
        qsizetype sent = 0;
        while (sent < part.size()) {
            const ssize_t n =
                ::send(control_, part.constData() + sent, part.size() - sent, MSG_NOSIGNAL);
            // The client is expected to give up on the reply and close.
            if (n <= 0)
                return true;
            sent += n;
        }
        // The last, shorter batch takes left to zero or below, which ends the loop.
        left -= perBatch;
    }
    return true;
}

bool ScriptedFtpServer::drip(const QByteArray& argument) {
    const QList<QByteArray> parts = argument.split(' ');
    const int count = parts.value(0).toInt();
    const auto pause = std::chrono::milliseconds(parts.value(1).toInt());
    // TEXT is what follows both numbers and their blanks, so it may hold blanks: "3 100 150
    // ok\r\n" skips 1 + 3 + 2 characters and leaves "150 ok\r\n".
    const QByteArray line = argument.mid(parts.value(0).size() + parts.value(1).size() + 2);
    for (int i = 0; i < count && !stop_; ++i) {
        if (i > 0)
            std::this_thread::sleep_for(pause);
        // The client is expected to give up on the reply and close.
        if (::send(control_, line.constData(), line.size(), MSG_NOSIGNAL) <= 0)
            return true;
    }
    return true;
}

bool ScriptedFtpServer::extrasEnded() {
    char buffer[65536];
    for (int& extra : extras_) {
        bool ended = false;
        while (!ended && waitReadable(extra)) {
            const ssize_t n = ::recv(extra, buffer, sizeof buffer, 0);
            // A reset counts as an end just as an orderly close does. Each arrival of data starts
            // a new 20-second wait.
            ended = n <= 0;
            if (n > 0)
                extraReceived_ += n;
        }
        closeFd(extra);
        if (!ended) {
            fail(QStringLiteral("a data connection kept aside was left open"));
            return false;
        }
    }
    // The entries are all -1 by now; clearing them lets a later "!extra-ended" look at new
    // connections alone.
    extras_.clear();
    return true;
}

quint16 ScriptedFtpServer::listenForData() {
    // A listener from an earlier step that no "!accept" took is closed first, or its descriptor
    // would be lost.
    closeFd(dataListener_);
    quint16 port = 0;
    dataListener_ = listenOnLoopback(1, port);
    return port;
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
    // The reverse of the 227 reply: 195 and 80 give 195 * 256 + 80 = 50000.
    target.sin_port = htons(static_cast<quint16>(parts[4].toInt() * 256 + parts[5].toInt()));
    ::inet_pton(AF_INET, host.constData(), &target.sin_addr);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, fromAddress, &from.sin_addr);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A small window keeps a large file from fitting into the socket buffers.
    const int window = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    // Binding to fromAddress with port 0 fixes the address the client sees the connection come
    // from and leaves the port to the kernel. The buffer size is set before connect because TCP
    // settles its window scaling there.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        ::close(fd);
        fail(QStringLiteral("cannot connect to the data port"));
        return -1;
    }
    return fd;
}
