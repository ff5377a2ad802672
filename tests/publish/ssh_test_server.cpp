/*
 * Runs an SSH server as a child process in a temporary folder and provides runTool() for short
 * commands such as ssh-keygen. start() makes the host key, then lets startOnce() pick a port,
 * launch the server and wait until it answers. hostFingerprint() and knownHostsLine() read the
 * public host key from that folder, so they need start() first. The destructor ends the process
 * before the folder is removed.
 */
#include "ssh_test_server.h"

#include <QFile>
#include <QTest>

#include "loopback_port.h"
#include "server_process.h"

namespace {

constexpr int kStartMs = 15000;

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

} // namespace

bool runTool(const QString& program, const QStringList& arguments, QString* error,
             const QByteArray& input) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!input.isEmpty())
        process.write(input);
    // Ends the program's input once what was written has gone out; a program that reads to the end
    // would otherwise sit out the 30 seconds.
    process.closeWriteChannel();
    const bool done = process.waitForFinished(30000);
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    const bool ok = done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok && error)
        *error = program + u": "_qs + QString::fromLocal8Bit(process.readAll());
    if (!done)
        process.kill();
    return ok;
}

SshTestServer::SshTestServer(Kind kind, const QString& mode) : kind_(kind), mode_(mode) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // The log holds both output channels, and startOnce() quotes it when the server fails.
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("server.log")));
}

SshTestServer::~SshTestServer() {
    korvel::test::stopServer(process_);
}

void SshTestServer::authorize(const QString& publicKeyFile) {
    // Appending lets several calls add a key each.
    QFile keys(dir_.filePath(QStringLiteral("authorized_keys")));
    QFile key(publicKeyFile);
    if (keys.open(QIODevice::Append) && key.open(QIODevice::ReadOnly))
        keys.write(key.readAll());
}

bool SshTestServer::start() {
    // The key is made once and kept, so a second start() shows clients the same host.
    const QString hostKey = dir_.filePath(QStringLiteral("host_ed25519"));
    if (!QFile::exists(hostKey) && !runTool(QStringLiteral("ssh-keygen"),
                                            {u"-q"_qs, u"-t"_qs, u"ed25519"_qs, u"-N"_qs, QString(),
                                             u"-C"_qs, u"korvel test host"_qs, u"-f"_qs, hostKey},
                                            &error_))
        return false;
    // The free port is let go just before the server binds it, so another
    // program may take it first: a server that ends at once is started again.
    for (int i = 0; i < 3; ++i)
        if (startOnce() || process_.state() == QProcess::Running)
            break;
    // Each try clears error_ first, so this tells how the last one ended: two early exits and then
    // a success give true. A server that runs but does not answer ends the tries with its error
    // set.
    return error_.isEmpty();
}

bool SshTestServer::startOnce() {
    error_.clear();
    port_ = korvel::test::BoundLoopbackPort().port();
    if (kind_ == Kind::OpenSsh)
        process_.start(QStringLiteral("/bin/sh"), {korvel::test::serverScript("run_ssh_server.sh"),
                                                   QString::number(port_), dir_.path()});
    else
        process_.start(QStringLiteral("/usr/bin/python3"),
                       {korvel::test::serverScript("paramiko_sftp_server.py"),
                        QString::number(port_), dir_.path(), mode_});
    if (!process_.waitForStarted(kStartMs)) {
        error_ = QStringLiteral("cannot start the SSH test server");
        return false;
    }
    // The wait also ends when the process does, so a server that exits at once does not cost the
    // full 15 seconds. The check below then tells the two outcomes apart.
    const bool up = QTest::qWaitFor(
        [this] {
            return process_.state() != QProcess::Running || korvel::test::listensOnLoopback(port_);
        },
        kStartMs);
    if (!up || process_.state() != QProcess::Running) {
        error_ = QStringLiteral("the SSH test server did not start (exit code %1): ")
                     .arg(process_.exitCode()) +
                 readText(dir_.filePath(QStringLiteral("server.log")));
        return false;
    }
    return true;
}

QString SshTestServer::hostFingerprint() const {
    QProcess keygen;
    keygen.start(QStringLiteral("ssh-keygen"), {u"-l"_qs, u"-E"_qs, u"sha256"_qs, u"-f"_qs,
                                                dir_.filePath(QStringLiteral("host_ed25519.pub"))});
    keygen.waitForFinished(30000);
    // ssh-keygen prints the key's size, the fingerprint, the comment and the type, parted by
    // blanks; field 1 is the fingerprint.
    return QString::fromLatin1(keygen.readAllStandardOutput()).section(u' ', 1, 1);
}

QString SshTestServer::knownHostsLine() const {
    const QString key = readText(dir_.filePath(QStringLiteral("host_ed25519.pub")));
    // known_hosts writes a host on a port other than 22 as [host]:port. Fields 0 and 1 are the
    // key's type and data, which drops the comment. port_ is that of the latest start, so a line
    // taken before a restart may no longer match.
    return QStringLiteral("[127.0.0.1]:%1 ").arg(port_) + key.section(u' ', 0, 1);
}
