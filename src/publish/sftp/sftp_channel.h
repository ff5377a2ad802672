/// @file SftpChannel: the upload's requests over the SSH channel of the sftp
/// subsystem, a file's writes kept in flight together.
#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <unordered_map>

#include "publish/sftp/sftp_messages.h"

class QIODevice;

namespace korvel {

/// The bytes of the sftp subsystem, both ways.
class SftpStream {
public:
    virtual ~SftpStream() = default;
    /// Sends every byte; throws when the connection fails.
    virtual void send(const QByteArray& bytes) = 0;
    /// Waits for bytes from the server and appends them to buffer; throws
    /// when the connection fails or ends.
    virtual void receive(QByteArray& buffer) = 0;
    /// Appends what the server has sent by now, without waiting.
    virtual void receiveReady(QByteArray& buffer) = 0;
    /// Bytes the server will take now without waiting.
    virtual qsizetype room() const = 0;
};

/// How a store ended.
struct SftpStored {
    enum class Outcome { Stored, Refused, LocalReadFailed };
    Outcome outcome = Outcome::Stored;
    /// What the server said when it refused.
    SftpStatus status;
};

/// The SFTP conversation of one session: the version, folders, renames, and
/// files written with many writes outstanding at once (the round trip of each
/// would otherwise bound the speed).
class SftpChannel {
public:
    /// Bytes of file data per write: what every server must take.
    static constexpr int kWriteSize = 32 * 1024;
    /// Writes in flight at once.
    static constexpr int kWritesInFlight = 64;

    explicit SftpChannel(SftpStream& stream) : stream_(stream) {}

    /// Sends INIT and reads the server's version and extensions.
    void start();
    /// Ok when path names a folder.
    SftpStatus checkFolder(const QByteArray& path);
    SftpStatus makeFolder(const QByteArray& path);
    /// Writes size bytes from source to path, replacing a file there, and
    /// closes it. progress is told the bytes the server has taken so far.
    SftpStored store(QIODevice& source, qint64 size, const QByteArray& path,
                     const std::function<void(qint64)>& progress);
    /// Renames over an existing file as well: in one step with the POSIX
    /// rename where the server offers it, else by a plain rename, and where
    /// that is refused, by removing to and renaming again.
    SftpStatus rename(const QByteArray& from, const QByteArray& to);
    SftpStatus remove(const QByteArray& path);

private:
    quint32 nextId() { return ++lastId_; }
    /// Reads until the answer to id has come; answers to other requests
    /// still outstanding are kept for later.
    SftpReply awaitReply(quint32 id);
    SftpReply readReply();
    SftpStatus awaitStatus(quint32 id) { return readStatus(awaitReply(id)); }

    SftpStream& stream_;
    QByteArray received_;
    std::unordered_map<quint32, SftpReply> early_;
    quint32 lastId_ = 0;
    bool posixRename_ = false;
};

} // namespace korvel
