/// @file The end of a test server's process.
#pragma once

#include <QProcess>

namespace korvel::test {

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
