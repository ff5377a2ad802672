/// @file The hidden window that receives a component's posted notifications.
#pragma once

#include <QObject>

#include <functional>

namespace korvel {

/// Receives the events posted to one component and hands each to the
/// component's window procedure. Deleting it discards what is still queued.
class NotificationWindow : public QObject {
    Q_OBJECT
public:
    /// Returns true when the event was handled.
    using Procedure = std::function<bool(QEvent*)>;

    NotificationWindow(Procedure procedure, QObject* parent);

protected:
    bool event(QEvent* event) override;

private:
    Procedure procedure_;
};

} // namespace korvel
