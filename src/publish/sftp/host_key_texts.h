/// @file What the user is told of a server's host key, in the words ssh
/// uses for it.
#pragma once

#include <QString>

#include "publish/sftp/ssh_connection.h"

namespace korvel {

/// The server as known_hosts names it: host, or [host]:port beside port 22.
QString knownHostName(const QString& host, quint16 port);

/// Asked once for a key that known_hosts does not hold (Yes adds it there).
QString unknownHostKeyQuestion(const QString& host, quint16 port, const HostKey& key,
                               const QString& knownHosts);

/// Shown for a key that differs from the one known: what it may mean, and
/// what to do if the change is the server's own.
QString changedHostKeyWarning(const QString& host, quint16 port, const HostKey& key,
                              const QString& knownHosts);

} // namespace korvel
