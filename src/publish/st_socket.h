/// @file TStSocket: one non-blocking stream socket, its address and its notifications.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <netinet/in.h>
#include <stdexcept>

#include "publish/tls_channel.h"
#include "publish/winsock_library.h"

class QObject;
class QSocketNotifier;

namespace korvel {

class HostLookup;

/// A failure of a socket operation, with its fixed message text.
class ESockError : public std::runtime_error {
public:
    explicit ESockError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

/// A host name that could not be resolved.
class EARPError : public std::runtime_error {
public:
    explicit EARPError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

/// One IPv4 stream socket. Every socket is non-blocking; its readiness is
/// posted to the owner's notification window as SocketNotification events, the
/// way Winsock's asynchronous select posts them: FD_CONNECT once, FD_READ again
/// only after the data was received, FD_WRITE after a send found the buffer
/// full, FD_CLOSE once. Once StartTls has been called, the bytes go through
/// TLS and FD_TLS reports the end of the handshake. Owned by a TDudeZazu or
/// TServSock.
class TStSocket {
public:
    TStSocket(QObject* owner, std::shared_ptr<const WinsockLibrary> library);
    ~TStSocket();
    TStSocket(const TStSocket&) = delete;
    TStSocket& operator=(const TStSocket&) = delete;

    void StartWinsock();
    void StopWinsock();

    /// The text is a dotted IPv4 address, not a name; false while the library
    /// is not bound.
    bool IsAddress(const QString& text) const;
    /// Fills Address from the host name (looked up; addressText then gets the
    /// dotted form) or else from addressText, and the port.
    void SetAddress(const QString& hostName, QString& addressText, quint16 port);
    /// Starts a connect; FD_CONNECT reports its end. A host name is looked up
    /// first, away from the event loop: addressText, which must outlive the
    /// look-up (Close ends it), gets the dotted form once it is found, and a
    /// name that is not found ends with FD_CONNECT and WSAHOST_NOT_FOUND.
    void Open(const QString& hostName, QString& addressText, quint16 port);
    /// Binds and listens; FD_ACCEPT reports each connection.
    void Listen(const QString& hostName, QString& addressText, quint16 port);
    /// Takes the next pending connection of a listening socket into this one.
    /// False when there was none.
    bool Accept(TStSocket& listener);
    void Close();
    /// Starts TLS as the client on the connected socket; FD_TLS reports the
    /// end of the handshake. host is what the certificate must name; resume
    /// a channel whose session this one resumes.
    void StartTls(TlsContext& context, const QString& host, const TlsChannel* resume);
    /// The socket's TLS; nullptr when it has none.
    const TlsChannel* Tls() const { return tls_.get(); }
    /// Ends TLS politely (close_notify) without closing the socket.
    void ShutdownTls();

    /// The count the socket took; 0 when its buffer is full.
    int Send(const char* buffer, int count);
    int SendText(const QByteArray& text);
    /// The count received; 0 when nothing was waiting or the peer has closed.
    int Receive(char* buffer, int size);
    /// Up to 2048 bytes, cut at a zero byte; empty when nothing was waiting.
    QByteArray ReceiveText();

    QString LocalAddress() const;
    int LocalPort() const;
    /// The dotted address of the connected peer; empty when there is none.
    QString PeerAddress() const;

    int Socket() const { return socket_; }
    /// Tells this socket apart from an earlier one with the same descriptor.
    quint64 Serial() const { return serial_; }
    bool IsOpen() const { return open_; }
    void SetOpen(bool open) { open_ = open; }
    int LastSent() const { return lastSent_; }
    bool LibraryBound() const { return library_ && library_->bound(); }
    bool Started() const { return started_; }
    const sockaddr_in& Address() const { return address_; }

private:
    /// A fresh non-blocking socket with its address set; closed again if the
    /// address cannot be set.
    void createSocket(const QString& hostName, QString& addressText, quint16 port);
    /// A fresh non-blocking socket, with no address yet.
    void newSocket();
    /// Small writes (a command, the TLS goodbye) go out at once rather than
    /// wait for the peer's acknowledgement of the last, which a peer that
    /// only reads delays by 40 ms.
    void sendAtOnce();
    void lookUp(const QString& hostName, QString& addressText, quint16 port);
    void hostLookedUp(bool found, in_addr address);
    /// Connects to Address; the Winsock error when the connect failed at
    /// once, 0 when FD_CONNECT will report its end.
    int startConnect();
    void selectNotifications(int events, bool connecting);
    void readable();
    void writable();
    void continueHandshake();
    /// Waits for what the TLS channel waits for.
    void awaitTls();
    void post(int event, int error = 0);
    void rearmRead();
    int receiveTls(char* buffer, int size);
    int lastError() const;
    /// getpeername or getsockname; false when the socket has no such name.
    bool socketName(bool peer, sockaddr_in& name) const;
    QString dotted(const in_addr& address) const;

    QObject* owner_;
    std::shared_ptr<const WinsockLibrary> library_;
    int socket_ = -1;
    quint64 serial_ = 0;
    sockaddr_in address_{};
    bool open_ = false;
    int lastSent_ = 0;
    bool started_ = false;
    int events_ = 0;
    bool listening_ = false;
    bool connecting_ = false;
    bool closeNotified_ = false;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    std::unique_ptr<TlsChannel> tls_;
    std::unique_ptr<HostLookup> lookup_;
    /// Where the address of the name being looked up goes; null when none is.
    QString* lookedUpText_ = nullptr;
};

} // namespace korvel
