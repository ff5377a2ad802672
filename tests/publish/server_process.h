/// @file A test server's process: the script that starts it, whether it listens yet, and its
/// end.
#pragma once

#include <QLatin1String>
#include <QProcess>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvel::test {

/// The path of a script in tests/publish/servers of the source tree.
inline QString serverScript(const char* name) {
    return qEnvironmentVariable("KORVEL_SOURCE_DIR", QStringLiteral(KORVEL_TEST_SOURCE_DIR)) +
           QStringLiteral("/tests/publish/servers/") + QLatin1String(name);
}

/// A server takes connections on 127.0.0.1:port.
inline bool listensOnLoopback(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

/// Ends the server politely, and at once where it does not end within five seconds.
inline void stopServer(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace korvel::test
