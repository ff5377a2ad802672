/// @file A browser reached through its DevTools HTTP endpoint on 127.0.0.1.
#pragma once

#include <QString>

#include <functional>

#include "browser/browser_settings.h"
#include "platform/conversation.h"

namespace korvel {

/// Serves the browser topics (WWW_OpenURL, WWW_Activate, WWW_GetWindowInfo)
/// through the endpoint of a Chromium-family browser that the user started
/// with remote debugging on a port of 127.0.0.1. A conversation opens only
/// when a program of this user listens on that port and answers as a
/// DevTools endpoint of that very port; the endpoint is never started or
/// switched on from here.
class DevToolsBackEnd final : public ConversationBackEnd {
public:
    /// The endpoint's port as the settings hold it now; 0 for none.
    using PortSource = std::function<quint16()>;

    explicit DevToolsBackEnd(PortSource port, QString procNet = QStringLiteral("/proc/net"));

    std::unique_ptr<ConversationChannel> open(const QString& topic) override;

private:
    PortSource port_;
    QString procNet_;
};

/// Serves "Netscape", "Mosaic" and "Iexplore" through the DevTools endpoints
/// at the ports browsers holds at the moment of each opening.
void addBrowserServices(ConversationServices& services, const BrowserSettings& browsers);

/// How long opening waits for the endpoint to tell what it is.
constexpr std::chrono::milliseconds devToolsOpenLimit{2000};

} // namespace korvel
