/*
 * Gives a test its own SSH surroundings by changing HOME and SSH_AUTH_SOCK for the whole process,
 * which child processes started later inherit. Keys, known_hosts and the agent's socket lie in one
 * temporary folder. The destructor stops the agent and puts HOME back, but leaves SSH_AUTH_SOCK
 * unset.
 */
#include "ssh_test_home.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include "ssh_test_server.h"

SshTestHome::SshTestHome() : oldHome_(qgetenv("HOME")) {
    QDir(dir_.path()).mkpath(QStringLiteral(".ssh"));
    QFile::setPermissions(sshFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(dir_.path()));
    // An agent inherited from the user's session could otherwise offer its own keys.
    qunsetenv("SSH_AUTH_SOCK");
}

SshTestHome::~SshTestHome() {
    stopAgent();
    qputenv("HOME", oldHome_);
}

bool SshTestHome::makeKey(const QString& name, const QString& passphrase) {
    QString error;
    const bool made = runTool(QStringLiteral("ssh-keygen"),
                              {u"-q"_qs, u"-t"_qs, u"ed25519"_qs, u"-N"_qs, passphrase, u"-C"_qs,
                               u"korvel test user"_qs, u"-f"_qs, sshFolder() + u'/' + name},
                              &error);
    if (!made)
        qWarning("%s", qPrintable(error));
    return made;
}

bool SshTestHome::startAgent(const QString& keyFile) {
    const QString socket = dir_.filePath(QStringLiteral("agent.sock"));
    agent_.setProcessChannelMode(QProcess::MergedChannels);
    // With -D ssh-agent stays in the foreground, so agent_ is the agent itself and terminate()
    // reaches it.
    agent_.start(QStringLiteral("ssh-agent"), {u"-D"_qs, u"-a"_qs, socket});
    // A started process may not have made its socket yet, so the file is awaited too.
    if (!agent_.waitForStarted(10000) ||
        !QTest::qWaitFor([&] { return QFile::exists(socket); }, 10000))
        return false;
    // Set before ssh-add runs, which finds the agent through it.
    qputenv("SSH_AUTH_SOCK", QFile::encodeName(socket));
    QString error;
    if (!runTool(QStringLiteral("ssh-add"), {keyFile}, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

void SshTestHome::stopAgent() {
    qunsetenv("SSH_AUTH_SOCK");
    if (agent_.state() == QProcess::NotRunning)
        return;
    agent_.terminate();
    agent_.waitForFinished(5000);
}

void SshTestHome::writeKnownHosts(const QString& text) {
    QFile file(knownHosts());
    // Opening for writing alone empties the file, so text replaces earlier entries.
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}

QString SshTestHome::readKnownHosts() const {
    QFile file(knownHosts());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
