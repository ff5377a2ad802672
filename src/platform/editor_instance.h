/// @file One running editor per editor directory, and the way a second start
/// hands its request to it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace korvel {

/// The folder for the user's sockets and locks: "korvel" in $XDG_RUNTIME_DIR
/// when that is the user's own private folder, else a folder of the user's
/// own in the system's temporary folder. Made with mode 0700; refused
/// (nothing) when it exists but is not a private folder of this user.
std::optional<QString> privateRuntimeFolder();

/// Claims an editor directory for this process. The first claim holds a lock
/// file (one left by a process that has ended does not count) and listens on
/// a local socket beside it, both named from the directory, in the private
/// runtime folder; only processes of the same user are heard. A later claim
/// finds the lock held and can hand a request over to the first.
class EditorInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First, ///< this process runs the editor on the directory
        Other, ///< another process does: handOver() reaches it
        None   ///< no lock could be taken or tested: run without one
    };

    explicit EditorInstance(const QString& editorDirectory, QObject* parent = nullptr);
    ~EditorInstance() override;

    Claim claim();
    /// In a later claim: gives request to the first and waits, at most
    /// timeoutMs, until it has taken it. False when it did not answer.
    bool handOver(const QByteArray& request, int timeoutMs);
    /// In the first claim: every request handed over, those that came before
    /// this call first. Requests of another user's process are not heard.
    void deliverTo(std::function<void(const QByteArray&)> receiver);

    /// The socket's path, for messages.
    QString socketPath() const { return socketPath_; }

private:
    void takeConnection();
    void readFrom(QLocalSocket* socket);

    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    QList<QByteArray> waiting_;
    std::function<void(const QByteArray&)> receiver_;
};

} // namespace korvel
