/// @file TDudeZazu: the client-socket component.
#pragma once

#include <QObject>

#include <functional>

#include "publish/notification_window.h"
#include "publish/st_socket.h"

namespace korvel {

class WindowMessage;

using TNotifyEvent = std::function<void(QObject* sender)>;

/// A client connection: owns one socket object and the notification window
/// its readiness is posted to, and turns those notifications into events.
class TDudeZazu : public QObject {
    Q_OBJECT
public:
    using ApplicationMessageHandler = std::function<void(const WindowMessage& message)>;
    using ConnectErrorEvent = std::function<void(QObject* sender, int winsockError)>;
    using TlsEvent = std::function<void(QObject* sender, bool established)>;

    explicit TDudeZazu(std::shared_ptr<const WinsockLibrary> library, QObject* parent = nullptr);
    ~TDudeZazu() override;

    void Close();

    TStSocket& socketObject() { return *socket_; }
    const TStSocket& socketObject() const { return *socket_; }
    /// Where this component's posted notifications and messages go.
    QObject* notificationWindow() const { return window_; }

    /// When not empty, the peer is looked up by this name.
    QString HostName;
    /// Dotted IPv4 address; replaced by the looked-up address after a lookup.
    QString AddressText = QStringLiteral("0.0.0.0");

    TNotifyEvent OnConnect;
    TNotifyEvent OnClose;
    TNotifyEvent OnRead;
    TNotifyEvent OnWrite;
    /// A connect that failed after it was started (refused, unreachable); the
    /// socket is closed already.
    ConnectErrorEvent OnConnectError;
    /// The TLS handshake StartTls began has ended.
    TlsEvent OnTlsDone;
    /// Receives the messages WM_USER + 2 to WM_USER + 20 of the window.
    ApplicationMessageHandler OnApplicationMessage;

private:
    void socketNotification(const SocketNotification& notification);

    NotificationWindow* window_;
    std::unique_ptr<TStSocket> socket_;
};

} // namespace korvel
