/// @file Debian's Chromium, headless, with its DevTools endpoint on 127.0.0.1.
#pragma once

#include <QProcess>
#include <QTemporaryDir>

namespace korvel {
class ConversationServices;
}

namespace korvel::test {

/// What the browser conversation answers for the active page's address and
/// title ("WWW_GetWindowInfo"); "<not open>" or "<no answer>" when it does not.
QString activeWindowInfo(const ConversationServices& services);

/// Starts chromium headless with a fresh profile and remote debugging on a
/// port of 127.0.0.1 that it picks itself, and ends it (with every process
/// it started) when it goes.
class HeadlessChromium {
public:
    /// The chromium program on PATH; empty when it is not installed.
    static QString program();

    HeadlessChromium();
    ~HeadlessChromium();
    HeadlessChromium(const HeadlessChromium&) = delete;
    HeadlessChromium& operator=(const HeadlessChromium&) = delete;

    /// The DevTools port; 0 when chromium did not come up within 30 s.
    quint16 port() const { return port_; }
    /// What chromium said on its way, for a failure message.
    QString output();

private:
    QTemporaryDir profile_;
    QProcess process_;
    quint16 port_ = 0;
};

} // namespace korvel::test
