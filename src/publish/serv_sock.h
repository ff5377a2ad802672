/// @file TServSock: the listening-socket component with its connection slots.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

#include "publish/notification_window.h"
#include "publish/st_socket.h"

namespace korvel {

class WindowMessage;

/// A listening socket and 64 connection slots (numbered 1 to 64) for the
/// connections it accepts, with the notification window their readiness is
/// posted to.
class TServSock : public QObject {
    Q_OBJECT
public:
    static constexpr int kSlots = 64;

    using SlotEvent = std::function<void(QObject* sender, int slot)>;
    using SlotTlsEvent = std::function<void(QObject* sender, int slot, bool established)>;
    using ApplicationMessageHandler = std::function<void(const WindowMessage& message)>;

    explicit TServSock(std::shared_ptr<const WinsockLibrary> library, QObject* parent = nullptr);
    ~TServSock() override;

    void StartWinsock();
    void Listen();
    void CloseListener();
    /// Takes every connection that waits on the listener now, as FD_ACCEPT
    /// would take them one by one.
    void AcceptWaiting();
    /// Opens a connection from the first free slot to the dotted address and
    /// port; OnConnect reports it up, OnConnectError refused. The slot; 0
    /// when every slot is taken. Throws ESockError as TStSocket::Open does.
    int Connect(const QString& address, quint16 port);
    void CloseSlot(int slot);
    int SendToSlot(int slot, const char* buffer, int count);
    /// Sends until the slot has taken every byte, letting the event loop run
    /// after each attempt.
    int SendAllToSlot(int slot, const char* buffer, int count);
    int ReceiveFromSlot(int slot, char* buffer, int size);
    QByteArray ReceiveTextFromSlot(int slot);
    QString LocalAddress() const;
    int LocalPort() const;

    /// The socket object of a slot; nullptr outside 1 to 64.
    TStSocket* slotSocket(int slot) const;
    QObject* notificationWindow() const { return window_; }

    QString HostName;
    QString AddressText = QStringLiteral("0.0.0.0");
    quint16 Port = 0;
    /// When not empty, only a peer with this dotted address is accepted; any
    /// other is closed at once, without an event.
    QString AllowedPeer;

    SlotEvent OnAccept;
    SlotEvent OnConnect;
    /// The slot's connection could not be made; the slot is free again.
    SlotEvent OnConnectError;
    SlotEvent OnClose;
    SlotEvent OnRead;
    SlotEvent OnWrite;
    /// The TLS handshake the slot's socket began has ended.
    SlotTlsEvent OnTlsDone;
    ApplicationMessageHandler OnApplicationMessage;

private:
    void socketNotification(const SocketNotification& notification);
    /// Takes one waiting connection; false when none was waiting.
    bool accept();
    int slotOf(int socket, quint64 serial) const;

    NotificationWindow* window_;
    std::shared_ptr<const WinsockLibrary> library_;
    std::vector<std::unique_ptr<TStSocket>> slots_;
    std::unique_ptr<TStSocket> listener_;
};

} // namespace korvel
