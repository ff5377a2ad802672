/*
 * Passes the notifications of one socket on to handlers that the owner sets, skipping any that are
 * empty. The socket posts to the window, and the window calls back into socketNotification, which
 * also keeps the socket's open state in step with connects and closes.
 */
#include "publish/dude_zazu.h"

#include "publish/notification_window.h"
#include "publish/window_messages.h"

namespace korvel {

TDudeZazu::TDudeZazu(std::shared_ptr<const WinsockLibrary> library, QObject* parent)
    : QObject(parent)
    , window_(new NotificationWindow(
          [this](const SocketNotification& notification) { socketNotification(notification); },
          [this](const WindowMessage& message) {
              if (OnApplicationMessage)
                  OnApplicationMessage(message);
          },
          this))
    , socket_(std::make_unique<TStSocket>(window_, std::move(library))) {}

// Deleted here, the window goes before socket_ does. Left to QObject, which deletes its children
// after the members are gone, it would outlive the socket its callback uses.
TDudeZazu::~TDudeZazu() {
    delete window_;
}

void TDudeZazu::Close() {
    socket_->Close();
}

void TDudeZazu::socketNotification(const SocketNotification& notification) {
    // A notification queued before its socket was closed is stale.
    if (notification.serial != socket_->Serial() || socket_->Socket() == -1)
        return;
    switch (notification.event) {
    case FD_READ:
        if (OnRead)
            OnRead(this);
        break;
    case FD_WRITE:
        if (OnWrite)
            OnWrite(this);
        break;
    case FD_CONNECT:
        if (notification.error != 0) {
            socket_->Close();
            if (OnConnectError)
                OnConnectError(this, notification.error);
            break;
        }
        // Set before the handler runs, so that OnConnect finds the socket marked open.
        socket_->SetOpen(true);
        if (OnConnect)
            OnConnect(this);
        break;
    case FD_TLS:
        if (OnTlsDone)
            OnTlsDone(this, notification.error == 0);
        break;
    case FD_CLOSE:
        if (OnClose)
            OnClose(this);
        // Checked after OnClose, as the handler may have closed the socket itself.
        if (socket_->IsOpen())
            socket_->Close();
        break;
    default:
        break;
    }
}

} // namespace korvel
