/// @file Posted notifications of the publishing components: socket events and window messages.
#pragma once

#include <QEvent>
#include <QObject>

namespace korvel {

/// Window-message numbers count from WM_USER, which is QEvent::User here.
inline constexpr int WM_USER = QEvent::User;
/// The socket notification; its event is one of the FD_ codes below.
inline constexpr int WM_SOCKET = WM_USER + 1;
/// Messages from WM_USER + 2 to WM_USER + 20 go to a component's
/// application-message handler.
inline constexpr int WM_APP_FIRST = WM_USER + 2;
inline constexpr int WM_APP_LAST = WM_USER + 20;

inline constexpr int FD_READ = 1;
inline constexpr int FD_WRITE = 2;
inline constexpr int FD_ACCEPT = 8;
inline constexpr int FD_CONNECT = 16;
inline constexpr int FD_CLOSE = 32;
/// Ours: a TLS handshake has ended; its error is 0 when it succeeded.
inline constexpr int FD_TLS = 64;

/// A message posted to a component's notification window.
class WindowMessage : public QEvent {
public:
    WindowMessage(int message, int wParam)
        : QEvent(static_cast<QEvent::Type>(message))
        , wParam(wParam) {}
    int message() const { return static_cast<int>(type()); }

    const int wParam;
};

/// WM_SOCKET: readiness of one socket. The serial tells a socket apart from a
/// later one that got the same descriptor, so a notification that was still
/// queued when its socket closed is recognised as stale.
class SocketNotification : public QEvent {
public:
    SocketNotification(int socket, quint64 serial, int event, int error)
        : QEvent(static_cast<QEvent::Type>(WM_SOCKET))
        , socket(socket)
        , serial(serial)
        , event(event)
        , error(error) {}

    const int socket;
    const quint64 serial;
    const int event;
    /// Winsock error number carried by FD_CONNECT and FD_CLOSE; 0 when none.
    const int error;
};

/// Posts a window message; handlers run from the event loop in posting order.
void PostMessage(QObject* window, int message, int wParam = 0);

/// Lets the event loop run once from inside a handler, as a message pump
/// does. Notifications queued before the running handler come first: a
/// nested event loop would otherwise keep them back until that handler
/// returns. With wait, blocks until something arrives.
void ProcessMessages(bool wait);

} // namespace korvel
