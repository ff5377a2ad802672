/// @file HostLookup: a host name looked up on a worker thread, answered on the socket's thread.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <netinet/in.h>

#include "publish/winsock_library.h"

namespace korvel {

/// The IPv4 address of a host name, looked up through the socket table's
/// getaddrinfo where the caller stands; false when the name has none.
bool lookUpAddress(const WinsockEntryPoints& api, const QString& hostName, in_addr& address);

/// Looks host names up through the socket table's getaddrinfo on a thread of
/// their own, so that a slow or silent name server does not hold the event
/// loop. The answer comes back as an event to this object and is handed to the
/// answer function on the thread that owns it. A look-up that is cancelled, or
/// outlived by this object, finishes on its thread and is dropped: nothing it
/// finds reaches anyone. One look-up at a time; starting another cancels the
/// one under way.
class HostLookup : public QObject {
public:
    /// found is false when the name has no IPv4 address.
    using Answer = std::function<void(bool found, in_addr address)>;

    HostLookup(std::shared_ptr<const WinsockLibrary> library, Answer answer);
    ~HostLookup() override;
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    /// Throws std::system_error when no thread can be started for it.
    void start(const QString& hostName);
    /// The look-up under way, if any, will not be answered.
    void cancel();
    bool running() const { return static_cast<bool>(current_); }

protected:
    bool event(QEvent* event) override;

private:
    struct Shared;
    class AnswerEvent;

    std::shared_ptr<const WinsockLibrary> library_;
    Answer answer_;
    /// What the running look-up shares with its thread; empty when none runs.
    std::shared_ptr<Shared> current_;
};

} // namespace korvel
