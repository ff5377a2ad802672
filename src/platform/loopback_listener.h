/// @file Whose program listens on a port of 127.0.0.1.
#pragma once

#include <QString>

namespace korvel {

/// True when something listens on 127.0.0.1:port (or on every address at
/// that port) and every such listener belongs to the user running this
/// program. A port held by another user's program, or one whose owner
/// cannot be told, is not ours. procNet holds the kernel's socket tables
/// ("tcp" and "tcp6", as /proc/net on Linux).
bool loopbackListenerIsOurs(quint16 port, const QString& procNet = QStringLiteral("/proc/net"));

} // namespace korvel
