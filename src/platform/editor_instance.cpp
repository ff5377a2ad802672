/*
 * Lets one process hold an editor directory and take byte requests from later ones. claim()
 * decides by a lock file, and its holder listens on the socket; a process that finds the lock held
 * calls handOver(), which sends one frame and waits for a one-byte answer. Requests that arrive
 * before deliverTo() sets a receiver are queued in order. Both ends compare the other's user id
 * with their own before a request passes.
 */
#include "platform/editor_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace korvel {

namespace {

// More than any list of files a start hands over.
constexpr quint32 largestRequest = 16 << 20;
constexpr char taken = '\1';

// lstat does not follow a link, so a symbolic link to a folder is refused. One group or other bit
// is enough to refuse: 0750 & 077 leaves 050.
bool privateFolderOfMine(const QString& path) {
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISDIR(entry.st_mode) &&
           entry.st_uid == ::geteuid() && (entry.st_mode & 077) == 0;
}

std::optional<QString> madePrivate(const QString& path) {
    // A folder from an earlier start gives EEXIST; it goes on to the same check as a new one.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    if (!privateFolderOfMine(path))
        return std::nullopt;
    return path;
}

bool peerIsMe(qintptr socket) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

// The canonical path gives one name to a directory reached through different links; a directory
// that does not exist has none, so its cleaned path is hashed. Sixteen hex digits keep the socket
// path short.
QString nameOf(const QString& editorDirectory) {
    const QString canonical = QFileInfo(editorDirectory).canonicalFilePath();
    const QString key = canonical.isEmpty() ? QDir::cleanPath(editorDirectory) : canonical;
    return QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(key), QCryptographicHash::Sha256)
            .toHex()
            .left(16));
}

// The length comes first, big-endian: a request of 5 bytes becomes 00 00 00 05 and the 5 bytes.
QByteArray framed(const QByteArray& request) {
    QByteArray frame(4, '\0');
    qToBigEndian(quint32(request.size()), frame.data());
    return frame + request;
}

} // namespace

std::optional<QString> privateRuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && privateFolderOfMine(runtime))
        return madePrivate(pathInFolder(runtime, QStringLiteral("korvel")));
    return madePrivate(
        pathInFolder(QDir::tempPath(), QStringLiteral("korvel-%1").arg(::geteuid())));
}

EditorInstance::EditorInstance(const QString& editorDirectory, QObject* parent) : QObject(parent) {
    if (const std::optional<QString> folder = privateRuntimeFolder()) {
        const QString name = nameOf(editorDirectory);
        socketPath_ = pathInFolder(*folder, name + QStringLiteral(".socket"));
        lock_ = std::make_unique<QLockFile>(pathInFolder(*folder, name + QStringLiteral(".lock")));
        // Only a lock whose process has ended is stale, however old it is.
        lock_->setStaleLockTime(0);
    }
}

EditorInstance::~EditorInstance() {
    if (server_)
        server_->close();
}

EditorInstance::Claim EditorInstance::claim() {
    if (!lock_)
        return Claim::None;
    // Does not wait. LockFailedError means that another process holds the lock; other errors say
    // nothing about one, hence None.
    if (!lock_->tryLock(0))
        return lock_->error() == QLockFile::LockFailedError ? Claim::Other : Claim::None;
    // The lock is ours, so a socket left there belongs to an editor that has ended.
    QLocalServer::removeServer(socketPath_);
    server_ = new QLocalServer(this);
    // Takes effect only when set before listen().
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &EditorInstance::takeConnection);
    server_->listen(socketPath_);
    return Claim::First;
}

void EditorInstance::takeConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsMe(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Bytes that came before the connection to readyRead would not be signalled again.
        readFrom(socket);
    }
}

void EditorInstance::readFrom(QLocalSocket* socket) {
    if (socket->bytesAvailable() < 4)
        return;
    // Peeked, so an incomplete frame stays whole for the next readyRead: with size 5 and 7 bytes
    // there, nothing is consumed until 9 are.
    const quint32 size = qFromBigEndian<quint32>(socket->peek(4).constData());
    if (size > largestRequest) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(4 + size))
        return;
    socket->skip(4);
    const QByteArray request = socket->read(size);
    // Answered before the receiver runs, so the sender learns that the request was taken, not that
    // it was carried out.
    socket->write(&taken, 1);
    socket->flush();
    if (receiver_)
        receiver_(request);
    else
        waiting_.append(request);
}

void EditorInstance::deliverTo(std::function<void(const QByteArray&)> receiver) {
    receiver_ = std::move(receiver);
    // The queue is emptied before the receiver is called, so the loop walks a list that nothing
    // else changes.
    const QList<QByteArray> waiting = std::exchange(waiting_, {});
    for (const QByteArray& request : waiting)
        receiver_(request);
}

bool EditorInstance::handOver(const QByteArray& request, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // The first editor may hold the lock and not listen yet: try again until the time is up.
    while (clock.elapsed() < timeoutMs) {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        // At least 1 ms, because a negative timeout would wait without limit.
        if (!socket.waitForConnected(int(qMax<qint64>(1, timeoutMs - clock.elapsed())))) {
            QThread::msleep(50);
            continue;
        }
        if (!peerIsMe(socket.socketDescriptor()))
            return false;
        socket.write(framed(request));
        socket.flush();
        while (socket.bytesAvailable() < 1 && clock.elapsed() < timeoutMs &&
               socket.state() == QLocalSocket::ConnectedState)
            socket.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - clock.elapsed())));
        // An answer that arrived just before the disconnection still counts.
        return socket.bytesAvailable() >= 1 && socket.read(1).at(0) == taken;
    }
    return false;
}

} // namespace korvel
