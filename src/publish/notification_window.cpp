/*
 * Moves messages through Qt's event queue: PostMessage queues a numbered message, ProcessMessages
 * runs the queue, and the window sorts arriving events by type number between its two callbacks
 * and QObject.
 */
#include "publish/notification_window.h"

#include <QCoreApplication>

#include "publish/window_messages.h"

namespace korvel {

void PostMessage(QObject* window, int message, int wParam) {
    // The queue takes ownership of the event and deletes it after delivery.
    QCoreApplication::postEvent(window, new WindowMessage(message, wParam));
}

void ProcessMessages(bool wait) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

NotificationWindow::NotificationWindow(SocketProcedure sockets, MessageProcedure messages,
                                       QObject* parent)
    : QObject(parent)
    , sockets_(std::move(sockets))
    , messages_(std::move(messages)) {}

bool NotificationWindow::event(QEvent* event) {
    const int message = static_cast<int>(event->type());
    if (message >= WM_APP_FIRST && message <= WM_APP_LAST) {
        // The cast relies on the type number alone, so an event posted with a number in this range
        // must be a WindowMessage.
        messages_(static_cast<const WindowMessage&>(*event));
        return true;
    }
    if (message == WM_SOCKET) {
        sockets_(static_cast<const SocketNotification&>(*event));
        return true;
    }
    return QObject::event(event);
}

} // namespace korvel
