/*
 * Composes the messages about a server's host key from values the caller has already determined;
 * nothing here looks up or stores a key. Both messages name the server through knownHostName(), so
 * that what the user reads matches the entry in the known hosts file.
 */
#include "publish/sftp/host_key_texts.h"

namespace korvel {

QString knownHostName(const QString& host, quint16 port) {
    // Host "host" with port 2222 gives "[host]:2222".
    return port == 22 ? host : QStringLiteral("[%1]:%2").arg(host).arg(port);
}

QString unknownHostKeyQuestion(const QString& host, quint16 port, const HostKey& key,
                               const QString& knownHosts) {
    // All four values go into one arg() call, which does not search inserted text for further
    // place markers.
    return QStringLiteral("The authenticity of host '%1' can't be established.\n"
                          "%2 key fingerprint is %3.\n\n"
                          "Compare it with the fingerprint your provider gives for the server.\n"
                          "Are you sure you want to continue connecting? Yes adds the key to %4.")
        .arg(knownHostName(host, port), key.type, key.fingerprint, knownHosts);
}

QString changedHostKeyWarning(const QString& host, quint16 port, const HostKey& key,
                              const QString& knownHosts) {
    const QString name = knownHostName(host, port);
    // Every state other than OtherType gets the second wording, so the caller must have settled
    // that the key conflicts with a known one.
    const QString what =
        key.state == HostKeyState::OtherType
            ? QStringLiteral("The server '%1' shows a %2 key, but %3 holds a key of another "
                             "type for it.")
                  .arg(name, key.type, knownHosts)
            : QStringLiteral("The %2 key of the server '%1' is not the one %3 holds for it.")
                  .arg(name, key.type, knownHosts);
    // The arg() call applies to the last literal alone, so its markers count from %1 again and the
    // finished text in what is left untouched. The name serves ssh-keygen -R as well, which needs
    // the bracketed form for other ports.
    return QStringLiteral("WARNING: REMOTE HOST IDENTIFICATION HAS CHANGED!\n\n") + what +
           QStringLiteral("\n\nIT IS POSSIBLE THAT SOMEONE IS DOING SOMETHING NASTY!\n"
                          "Someone could be eavesdropping on you right now (man-in-the-middle "
                          "attack)! It is also possible that the host key has just been changed.\n"
                          "The fingerprint of the key sent by the server is\n%1.\n\n"
                          "Nothing was sent. If your provider confirms the new key, remove the "
                          "old one with: ssh-keygen -R '%2', and upload again.")
               .arg(key.fingerprint, name);
}

} // namespace korvel
