#include "publish/dude_zazu.h"

#include "publish/notification_window.h"
#include "publish/window_messages.h"

namespace korvel {

TDudeZazu::TDudeZazu(std::shared_ptr<const WinsockLibrary> library, QObject* parent)
    : QObject(parent)
    , window_(
          new NotificationWindow([this](QEvent* event) { return windowProcedure(event); }, this))
    , socket_(std::make_unique<TStSocket>(window_, std::move(library))) {}

TDudeZazu::~TDudeZazu() {
    delete window_;
}

void TDudeZazu::Close() {
    socket_->Close();
}

bool TDudeZazu::windowProcedure(QEvent* event) {
    const int message = static_cast<int>(event->type());
    if (message >= WM_APP_FIRST && message <= WM_APP_LAST) {
        if (OnApplicationMessage)
            OnApplicationMessage(static_cast<const WindowMessage&>(*event));
        return true;
    }
    if (message != WM_SOCKET)
        return false;
    const auto& notification = static_cast<const SocketNotification&>(*event);
    // A notification queued before its socket was closed is stale.
    if (notification.serial != socket_->Serial() || socket_->Socket() == -1)
        return true;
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
        socket_->SetOpen(true);
        if (OnConnect)
            OnConnect(this);
        break;
    case FD_CLOSE:
        if (OnClose)
            OnClose(this);
        if (socket_->IsOpen())
            socket_->Close();
        break;
    default:
        break;
    }
    return true;
}

} // namespace korvel
