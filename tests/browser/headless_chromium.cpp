/*
 * Starts a headless Chromium for browser tests, finds out its debugging port and ends it with its
 * helpers; a separate function asks the browser conversation about the active page. The
 * constructor blocks until the port is known or the wait is over, so a caller checks port() for 0
 * before going on.
 */
#include "headless_chromium.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

#include "browser/browser_conversation.h"
#include "platform/conversation.h"

namespace korvel::test {

QString activeWindowInfo(const ConversationServices& services) {
    DdeClientConv conversation(services);
    conversation.setLink(QStringLiteral("Netscape"), topicWindowInfo);
    if (!conversation.openLink())
        return QStringLiteral("<not open>");
    const std::optional<QString> reply = conversation.requestData(QStringLiteral("\"0xFFFFFFFF\""));
    // Closed before the reply is examined, so the link ends whether or not an answer came.
    conversation.closeLink();
    return reply.value_or(QStringLiteral("<no answer>"));
}

QString HeadlessChromium::program() {
    return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

HeadlessChromium::HeadlessChromium() {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own, so that its helpers end with it; and it ends with
    // the test even when the test is killed or aborts.
    process_.setChildProcessModifier([] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    process_.start(program(),
                   {u"--headless"_qs, u"--no-sandbox"_qs, u"--disable-gpu"_qs, u"--disable-quic"_qs,
                    u"--no-first-run"_qs, u"--disable-background-networking"_qs,
                    u"--disable-component-update"_qs, u"--disable-sync"_qs,
                    u"--user-data-dir="_qs + profile_.path(),
                    u"--remote-debugging-address=127.0.0.1"_qs, u"--remote-debugging-port=0"_qs,
                    u"about:blank"_qs});
    if (!process_.waitForStarted(10000))
        return;
    // Chromium writes the port it took into the profile.
    QFile active(profile_.filePath(u"DevToolsActivePort"_qs));
    QElapsedTimer waited;
    waited.start();
    for (int look = 0; look < 300 && waited.elapsed() < 30000; ++look) {
        if (process_.state() != QProcess::Running)
            return;
        if (active.open(QIODevice::ReadOnly)) {
            // The file may be there before its text is; an empty line converts to 0 and the loop
            // looks again.
            port_ = active.readLine().trimmed().toUShort();
            active.close();
            if (port_ != 0)
                return;
        }
        QThread::msleep(100);
    }
}

HeadlessChromium::~HeadlessChromium() {
    // 0 when the program never started or has already ended.
    const qint64 pid = process_.processId();
    if (pid <= 0)
        return;
    ::kill(-static_cast<pid_t>(pid), SIGTERM);
    // The negative number signals the whole group, whose id equals the pid thanks to setsid().
    // Waiting also keeps the profile folder in place until the browser has gone.
    if (!process_.waitForFinished(10000)) {
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
        process_.waitForFinished(5000);
    }
}

QString HeadlessChromium::output() {
    // Reading empties the buffer, so a second call returns only what came since.
    return QString::fromLocal8Bit(process_.readAll());
}

} // namespace korvel::test
