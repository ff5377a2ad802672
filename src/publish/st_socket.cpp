/*
 * Runs one non-blocking IPv4 stream socket from Qt's event loop and turns its readiness into
 * events posted to the owner. StartWinsock must come before Open or Listen. A connect goes from an
 * optional look-up through startConnect to writable, which posts FD_CONNECT and only then lets
 * reading begin. A notifier switches itself off when it fires: Receive turns the read one on
 * again, and a Send that finds the buffer full turns on the write one. During a TLS handshake both
 * feed continueHandshake instead of the owner.
 */
#include "publish/st_socket.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <netinet/tcp.h>
#include <system_error>
#include <utility>

#include "publish/host_lookup.h"
#include "publish/window_messages.h"
#include "publish/winsock_errors.h"

namespace korvel {

namespace {

constexpr int kReceiveBlock = 2048;
constexpr int kListenBacklog = 2;
/// Every socket is non-blocking, and closed on exec so that a program the
/// editor starts (a browser) does not hold the connections open.
constexpr int kSocketFlags = SOCK_NONBLOCK | SOCK_CLOEXEC;

// Counts from 1, so the 0 a socket object starts with matches no real socket. Atomic, so sockets
// made on different threads still get different numbers.
quint64 nextSerial() {
    static std::atomic<quint64> serial{0};
    return ++serial;
}

} // namespace

TStSocket::TStSocket(QObject* owner, std::shared_ptr<const WinsockLibrary> library)
    : owner_(owner)
    , library_(std::move(library)) {
    // SetAddress fills in only the address and the port, so bind and connect rely on the family
    // set here.
    address_.sin_family = AF_INET;
}

TStSocket::~TStSocket() {
    // Any socket, listening or still connecting ones included, is released.
    if (socket_ != -1) {
        // The notifiers go before the descriptor is closed, as they must not watch a number the
        // system may hand out again.
        readNotifier_.reset();
        writeNotifier_.reset();
        library_->api().closesocket(socket_);
    }
    StopWinsock();
}

void TStSocket::StartWinsock() {
    if (LibraryBound() && !started_)
        started_ = true;
}

// Only clears the flag. Close does nothing while the flag is clear, so call Close first if the
// socket is to be released now.
void TStSocket::StopWinsock() {
    if (LibraryBound() && started_)
        started_ = false;
}

bool TStSocket::IsAddress(const QString& text) const {
    in_addr address{};
    return LibraryBound() &&
           library_->api().inet_pton(AF_INET, text.toLatin1().constData(), &address) == 1;
}

// The host name wins over addressText when both are given. Its look-up is made within this call,
// so the caller waits for it; Open avoids that by using lookUp for names.
void TStSocket::SetAddress(const QString& hostName, QString& addressText, quint16 port) {
    if (!LibraryBound())
        throw ESockError(QStringLiteral("WINSOCK not started"));
    const WinsockEntryPoints& api = library_->api();
    if (!hostName.isEmpty()) {
        if (!lookUpAddress(api, hostName, address_.sin_addr))
            throw EARPError(QStringLiteral("Can't find host ") + hostName);
        addressText = dotted(address_.sin_addr);
    } else if (addressText.isEmpty()) {
        throw ESockError(QStringLiteral("No address specified"));
    } else {
        address_.sin_addr.s_addr = api.inet_addr(addressText.toLatin1().constData());
    }
    // The port is kept in network order: 21 (0x0015) is stored as the bytes 00 15 whatever the
    // machine's own order.
    address_.sin_port = api.portToNetwork(port);
}

void TStSocket::Open(const QString& hostName, QString& addressText, quint16 port) {
    if (!started_)
        throw ESockError(QStringLiteral("WINSOCK not started"));
    if (open_)
        throw ESockError(QStringLiteral("Can't open an open socket"));
    if (!hostName.isEmpty()) {
        lookUp(hostName, addressText, port);
        return;
    }
    // The host name is empty here, so SetAddress takes the dotted text and no look-up holds up the
    // event loop.
    createSocket(hostName, addressText, port);
    if (const int error = startConnect(); error != 0) {
        Close();
        throw ESockError(QStringLiteral("Open failed: ") + QString::number(error));
    }
}

void TStSocket::lookUp(const QString& hostName, QString& addressText, quint16 port) {
    // The socket is there from the start, so that FD_CONNECT can carry the
    // end of the look-up as it carries the end of the connect.
    newSocket();
    address_.sin_port = library_->api().portToNetwork(port);
    // Made once and kept for later opens. Its callback holds this, so the look-up is owned by the
    // socket.
    if (!lookup_) {
        lookup_ = std::make_unique<HostLookup>(
            library_, [this](bool found, in_addr address) { hostLookedUp(found, address); });
    }
    try {
        lookup_->start(hostName);
    } catch (const std::system_error&) {
        Close();
        throw ESockError(QStringLiteral("Can't look up host ") + hostName);
    }
    // Set last, because newSocket may call Close, which clears it.
    lookedUpText_ = &addressText;
}

void TStSocket::hostLookedUp(bool found, in_addr address) {
    QString* addressText = std::exchange(lookedUpText_, nullptr);
    if (!found) {
        post(FD_CONNECT, WSAHOST_NOT_FOUND);
        return;
    }
    address_.sin_addr = address;
    if (addressText)
        *addressText = dotted(address);
    // Open returned long ago, so a connect that fails at once cannot be thrown to its caller and
    // is posted as FD_CONNECT instead.
    if (const int error = startConnect(); error != 0) {
        // Without its notifiers the socket cannot report a second FD_CONNECT for the same attempt.
        readNotifier_.reset();
        writeNotifier_.reset();
        connecting_ = false;
        post(FD_CONNECT, error);
    }
}

int TStSocket::startConnect() {
    selectNotifications(FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE, true);
    if (library_->api().connect(socket_, reinterpret_cast<const sockaddr*>(&address_),
                                sizeof address_) == 0) {
        // A connect done at once is treated like one under way: the socket is writable, so
        // writable still posts FD_CONNECT.
        return 0;
    }
    const int error = lastError();
    return error == WSAEWOULDBLOCK ? 0 : error;
}

void TStSocket::Listen(const QString& hostName, QString& addressText, quint16 port) {
    if (!started_)
        throw ESockError(QStringLiteral("WINSOCK not started"));
    createSocket(hostName, addressText, port);
    const WinsockEntryPoints& api = library_->api();
    if (api.bind(socket_, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) != 0) {
        // Read before Close, whose own calls may change errno.
        const int error = lastError();
        Close();
        throw ESockError(QStringLiteral("Bind failed, ") + WinsockErrorName(error));
    }
    // From here on readable posts FD_ACCEPT instead of peeking for data, which a listening socket
    // never has.
    listening_ = true;
    selectNotifications(FD_READ | FD_WRITE | FD_ACCEPT | FD_CLOSE, false);
    if (api.listen(socket_, kListenBacklog) != 0) {
        const int error = lastError();
        Close();
        throw ESockError(QStringLiteral("Listen failed, ") + WinsockErrorName(error));
    }
}

bool TStSocket::Accept(TStSocket& listener) {
    socklen_t length = sizeof address_;
    const int accepted = library_->api().accept(
        listener.socket_, reinterpret_cast<sockaddr*>(&address_), &length, kSocketFlags);
    // Done whether or not a connection was taken, since readable switched the notifier off. If a
    // second connection is waiting, the notifier fires again for it.
    listener.rearmRead();
    if (accepted < 0)
        return false;
    socket_ = accepted;
    serial_ = nextSerial();
    sendAtOnce();
    open_ = true;
    started_ = true;
    // The new socket takes the listener's events without FD_ACCEPT. It is connected already, so
    // reading is armed at once.
    selectNotifications(listener.events_ & ~FD_ACCEPT, false);
    return true;
}

// Safe to repeat: with no socket it only gives up the look-up. The serial is left as it was, so
// events still queued carry the old number and can be told from those of the next socket.
// ShutdownTls has to come before, as the channel is gone afterwards.
void TStSocket::Close() {
    // A look-up under way is given up: its answer, however late, is dropped.
    if (lookup_)
        lookup_->cancel();
    lookedUpText_ = nullptr;
    if (!started_ || socket_ == -1)
        return;
    readNotifier_.reset();
    writeNotifier_.reset();
    tls_.reset();
    library_->api().closesocket(socket_);
    open_ = false;
    socket_ = -1;
    lastSent_ = 0;
    listening_ = false;
    connecting_ = false;
}

void TStSocket::StartTls(TlsContext& context, const QString& host, const TlsChannel* resume) {
    if (socket_ == -1 || !open_)
        throw ESockError(QStringLiteral("Send error"));
    tls_ = std::make_unique<TlsChannel>(context, library_->api(), socket_, host, resume);
    // The first step is taken here; readable and writable carry on with the rest as the peer
    // answers.
    continueHandshake();
}

void TStSocket::ShutdownTls() {
    if (tls_)
        tls_->shutdown();
}

void TStSocket::continueHandshake() {
    switch (tls_->handshake()) {
    case TlsChannel::Wait::Nothing:
        post(FD_TLS);
        rearmRead();
        // Data that arrived with the end of the handshake may be decrypted already, and the socket
        // would not become readable for it. FD_READ is posted after FD_TLS, so the owner learns of
        // the handshake first.
        if (tls_->pending())
            post(FD_READ);
        break;
    case TlsChannel::Wait::Read:
    case TlsChannel::Wait::Write:
        awaitTls();
        break;
    case TlsChannel::Wait::Failed:
    case TlsChannel::Wait::Closed:
        post(FD_TLS, WSAECONNABORTED);
        break;
    }
}

// TLS may have to read in order to write, or the reverse, so the channel's own wait decides which
// notifier is armed, not the call that was made.
void TStSocket::awaitTls() {
    if (tls_->wait() == TlsChannel::Wait::Write && writeNotifier_)
        writeNotifier_->setEnabled(true);
    else if (tls_->wait() == TlsChannel::Wait::Read)
        rearmRead();
}

// May take less than count without arming FD_WRITE. If 4096 of 10000 bytes are taken, the caller
// sends the remaining 5904 itself; only a call that returns 0 because the buffer is full brings a
// notice.
int TStSocket::Send(const char* buffer, int count) {
    if (socket_ == -1 || !open_)
        throw ESockError(QStringLiteral("Send error"));
    if (tls_) {
        const int taken = tls_->write(buffer, count);
        if (taken > 0 || count <= 0)
            return taken;
        if (tls_->wait() == TlsChannel::Wait::Read || tls_->wait() == TlsChannel::Wait::Write) {
            awaitTls();
            return 0;
        }
        Close();
        throw ESockError(QStringLiteral("Send error"));
    }
    // MSG_NOSIGNAL: a peer that has gone is an error here, not a signal.
    const ssize_t sent = library_->api().send(socket_, buffer, count, MSG_NOSIGNAL);
    if (sent >= 0)
        return static_cast<int>(sent);
    if (lastError() == WSAEWOULDBLOCK) {
        if (writeNotifier_)
            writeNotifier_->setEnabled(true);
        return 0;
    }
    Close();
    throw ESockError(QStringLiteral("Send error"));
}

int TStSocket::SendText(const QByteArray& text) {
    lastSent_ = Send(text.constData(), static_cast<int>(text.size()));
    return lastSent_;
}

int TStSocket::Receive(char* buffer, int size) {
    if (socket_ == -1 || !open_)
        throw ESockError(QStringLiteral("Recv error"));
    if (tls_)
        return receiveTls(buffer, size);
    const ssize_t received = library_->api().recv(socket_, buffer, size, 0);
    if (received >= 0) {
        // Also done after a 0, the peer's close: readable then peeks the end and posts FD_CLOSE,
        // unless that was posted before.
        rearmRead();
        return static_cast<int>(received);
    }
    const int error = lastError();
    if (error == WSAEWOULDBLOCK) {
        rearmRead();
        return 0;
    }
    Close();
    throw ESockError(QStringLiteral("Recv error: ") + QString::number(error));
}

int TStSocket::receiveTls(char* buffer, int size) {
    const int received = tls_->read(buffer, size);
    if (received > 0) {
        rearmRead();
        // What the channel has decrypted already does not make the socket
        // readable again.
        if (tls_->pending())
            post(FD_READ);
        return received;
    }
    switch (tls_->wait()) {
    case TlsChannel::Wait::Read:
    case TlsChannel::Wait::Write:
        awaitTls();
        return 0;
    case TlsChannel::Wait::Closed:
        // The server has said goodbye; its close follows, or stands for it.
        if (!closeNotified_) {
            // Set before posting, so that rearmRead leaves reading off and readable cannot report
            // the close again.
            closeNotified_ = true;
            post(FD_CLOSE);
        }
        return 0;
    case TlsChannel::Wait::Nothing:
    case TlsChannel::Wait::Failed:
        break;
    }
    // Taken before Close, which destroys the channel that holds the text.
    const QString why = tls_->errorText();
    Close();
    throw ESockError(QStringLiteral("Recv error: ") + why);
}

QByteArray TStSocket::ReceiveText() {
    char buffer[kReceiveBlock];
    const int received = Receive(buffer, kReceiveBlock);
    QByteArray text(buffer, received);
    // The four bytes "ab", zero, "c" come back as "ab"; what follows the zero is dropped, not kept
    // for the next call.
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    return text;
}

bool TStSocket::socketName(bool peer, sockaddr_in& name) const {
    if (socket_ == -1)
        return false;
    socklen_t length = sizeof name;
    auto* address = reinterpret_cast<sockaddr*>(&name);
    const WinsockEntryPoints& api = library_->api();
    return (peer ? api.getpeername(socket_, address, &length)
                 : api.getsockname(socket_, address, &length)) == 0;
}

QString TStSocket::LocalAddress() const {
    sockaddr_in local{};
    return socketName(false, local) ? dotted(local.sin_addr) : QString();
}

int TStSocket::LocalPort() const {
    sockaddr_in local{};
    return socketName(false, local) ? library_->api().portToHost(local.sin_port) : 0;
}

QString TStSocket::PeerAddress() const {
    sockaddr_in peer{};
    return socketName(true, peer) ? dotted(peer.sin_addr) : QString();
}

void TStSocket::createSocket(const QString& hostName, QString& addressText, quint16 port) {
    newSocket();
    try {
        SetAddress(hostName, addressText, port);
    } catch (...) {
        // Whichever error SetAddress threw goes on unchanged, so callers can still tell an unknown
        // host from a missing address.
        Close();
        throw;
    }
}

void TStSocket::newSocket() {
    // A socket still connecting or listening is given up, not leaked.
    if (socket_ != -1)
        Close();
    socket_ = library_->api().socket(AF_INET, SOCK_STREAM | kSocketFlags, 0);
    if (socket_ == -1)
        throw ESockError(QStringLiteral("Can't create new socket"));
    serial_ = nextSerial();
    sendAtOnce();
}

void TStSocket::sendAtOnce() {
    const int on = 1;
    library_->api().setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Replaces the notifiers of the socket. The event mask is only stored, for Accept to pass on;
// which events are posted depends on the flags and on the TLS state.
void TStSocket::selectNotifications(int events, bool connecting) {
    events_ = events;
    connecting_ = connecting;
    closeNotified_ = false;
    readNotifier_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
    writeNotifier_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Write);
    QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, [this] { readable(); });
    QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, [this] { writable(); });
    // The end of a connect shows as writability, so only writing is watched until then. Afterwards
    // it is the other way round: an idle socket is nearly always writable and would keep firing.
    readNotifier_->setEnabled(!connecting);
    writeNotifier_->setEnabled(connecting);
}

void TStSocket::readable() {
    // Data left unread would make the notifier fire on every turn of the event loop, so it stays
    // off until the owner has received.
    readNotifier_->setEnabled(false);
    if (listening_) {
        post(FD_ACCEPT);
        return;
    }
    if (tls_ && !tls_->established()) {
        continueHandshake();
        return;
    }
    char peek;
    // Peeking leaves the byte for Receive. A result of 1 means data and gives FD_READ, 0 means the
    // peer has closed and gives FD_CLOSE with error 0, and -1 gives FD_CLOSE with the error,
    // unless nothing was waiting after all.
    const ssize_t waiting = library_->api().recv(socket_, &peek, 1, MSG_PEEK);
    if (waiting > 0) {
        post(FD_READ);
        return;
    }
    const int error = waiting == 0 ? 0 : lastError();
    if (error == WSAEWOULDBLOCK) {
        readNotifier_->setEnabled(true);
        return;
    }
    closeNotified_ = true;
    post(FD_CLOSE, error);
}

void TStSocket::writable() {
    writeNotifier_->setEnabled(false);
    if (tls_ && !tls_->established()) {
        continueHandshake();
        return;
    }
    if (!connecting_) {
        post(FD_WRITE);
        return;
    }
    connecting_ = false;
    int error = 0;
    socklen_t length = sizeof error;
    // Writability says only that the connect has ended; SO_ERROR says how. With 0 reading is
    // armed, while a refused connect posts its error and leaves reading off. open_ is not touched
    // here: Send and Receive throw until SetOpen(true).
    library_->api().getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length);
    const int winsockError = error == 0 ? 0 : winsockErrorFromErrno(error);
    post(FD_CONNECT, winsockError);
    if (winsockError == 0)
        readNotifier_->setEnabled(true);
}

// The event is queued, so the owner handles it after the current method has returned. Qt deletes
// it once delivered.
void TStSocket::post(int event, int error) {
    QCoreApplication::postEvent(owner_, new SocketNotification(socket_, serial_, event, error));
}

// A socket whose peer has closed stays readable for good, so arming it after FD_CLOSE would report
// the close over and over.
void TStSocket::rearmRead() {
    if (readNotifier_ && !closeNotified_)
        readNotifier_->setEnabled(true);
}

// Call it straight after the failed call, before anything else can change errno.
int TStSocket::lastError() const {
    return winsockErrorFromErrno(errno);
}

QString TStSocket::dotted(const in_addr& address) const {
    char text[INET_ADDRSTRLEN] = {};
    library_->api().inet_ntop(AF_INET, &address, text, sizeof text);
    return QString::fromLatin1(text);
}

} // namespace korvel
