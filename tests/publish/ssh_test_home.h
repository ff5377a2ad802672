/// @file A HOME of the test's own for SSH: ~/.ssh with its key files and
/// known_hosts, and an ssh-agent on a socket in it.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

/// Sets HOME to a folder of its own while it lives, and SSH_AUTH_SOCK to its
/// agent while one runs (unset otherwise).
class SshTestHome {
public:
    SshTestHome();
    ~SshTestHome();
    SshTestHome(const SshTestHome&) = delete;
    SshTestHome& operator=(const SshTestHome&) = delete;

    QString sshFolder() const { return dir_.filePath(QStringLiteral(".ssh")); }
    QString knownHosts() const { return sshFolder() + QStringLiteral("/known_hosts"); }
    /// Makes ~/.ssh/name (an ED25519 key) and name.pub; false on failure.
    bool makeKey(const QString& name, const QString& passphrase = {});
    /// Starts an ssh-agent holding the key file; false on failure.
    bool startAgent(const QString& keyFile);
    void stopAgent();
    void writeKnownHosts(const QString& text);
    QString readKnownHosts() const;

private:
    QTemporaryDir dir_;
    QByteArray oldHome_;
    QProcess agent_;
};
