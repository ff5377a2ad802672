/// @file The system's requests to end the program (SIGTERM, SIGINT, SIGHUP), as a signal.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace korvel {

/// While it exists, SIGTERM, SIGINT and SIGHUP no longer end the program at
/// once: each emits requested() from the event loop, so that the program can
/// close as its user would close it (at logout, or on kill) and keep its
/// settings. One at a time.
class TerminationRequests : public QObject {
    Q_OBJECT
public:
    explicit TerminationRequests(QObject* parent = nullptr);
    ~TerminationRequests() override;

signals:
    void requested();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace korvel
