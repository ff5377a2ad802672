#include "publish/notification_window.h"

#include <QCoreApplication>

#include "publish/window_messages.h"

namespace korvel {

void PostMessage(QObject* window, int message, int wParam) {
    QCoreApplication::postEvent(window, new WindowMessage(message, wParam));
}

void ProcessMessages(bool wait) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

NotificationWindow::NotificationWindow(Procedure procedure, QObject* parent)
    : QObject(parent)
    , procedure_(std::move(procedure)) {}

bool NotificationWindow::event(QEvent* event) {
    if (procedure_(event))
        return true;
    return QObject::event(event);
}

} // namespace korvel
