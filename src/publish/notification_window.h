/// @file The hidden window that receives a component's posted notifications.
#pragma once

#include <QObject>

#include <functional>

#include "publish/window_messages.h"

namespace korvel {

/// Receives the events posted to one component: socket notifications go to
/// the component, messages WM_USER + 2 to WM_USER + 20 to its
/// application-message handler. Deleting it discards what is still queued.
class NotificationWindow : public QObject {
    Q_OBJECT
public:
    using SocketProcedure = std::function<void(const SocketNotification&)>;
    using MessageProcedure = std::function<void(const WindowMessage&)>;

    NotificationWindow(SocketProcedure sockets, MessageProcedure messages, QObject* parent);

protected:
    bool event(QEvent* event) override;

private:
    SocketProcedure sockets_;
    MessageProcedure messages_;
};

} // namespace korvel
