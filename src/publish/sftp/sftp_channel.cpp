#include "publish/sftp/sftp_channel.h"

#include <QIODevice>

#include <optional>

namespace korvel {

namespace {

/// The folder bit of the permissions (S_IFMT of POSIX).
constexpr quint32 kTypeMask = 0170000;
constexpr quint32 kFolderType = 0040000;

} // namespace

void SftpChannel::start() {
    stream_.send(sftpInit());
    const SftpReply version = readReply();
    if (version.type != SftpType::Version)
        throw SftpProtocolError("the server did not start the file transfer protocol");
    // The version goes where the request id would stand: 3 or later.
    if (version.id < 3)
        throw SftpProtocolError("the server speaks a file transfer protocol older than "
                                "version 3");
    posixRename_ = readExtensions(version).contains(QByteArray(kPosixRename));
}

SftpStatus SftpChannel::checkFolder(const QByteArray& path) {
    const quint32 id = nextId();
    SftpRequest stat(SftpType::Stat, id);
    stream_.send(stat.add(path).bytes());
    const SftpReply reply = awaitReply(id);
    if (reply.type != SftpType::Attrs)
        return readStatus(reply);
    const std::optional<quint32> permissions = readPermissions(reply);
    if (permissions && (*permissions & kTypeMask) != kFolderType)
        return {SftpCode::NoSuchFile, QStringLiteral("Not a folder")};
    return {};
}

SftpStatus SftpChannel::makeFolder(const QByteArray& path) {
    const quint32 id = nextId();
    SftpRequest mkdir(SftpType::Mkdir, id);
    stream_.send(mkdir.add(path).addNoAttributes().bytes());
    return awaitStatus(id);
}

SftpStored SftpChannel::store(QIODevice& source, qint64 size, const QByteArray& path,
                              const std::function<void(qint64)>& progress) {
    const quint32 openId = nextId();
    SftpRequest open(SftpType::Open, openId);
    stream_.send(
        open.add(path).add(kSftpWrite | kSftpCreate | kSftpTruncate).addNoAttributes().bytes());
    const SftpReply opened = awaitReply(openId);
    if (opened.type != SftpType::Handle)
        return {SftpStored::Outcome::Refused, readStatus(opened)};
    const QByteArray handle = SftpReader(opened.body).string();

    // Writes and their sizes, by request id, until the server has answered.
    std::unordered_map<quint32, qint64> inFlight;
    std::optional<SftpStatus> refused;
    bool readFailed = false;
    qint64 offset = 0;
    qint64 taken = 0;
    quint32 closeId = 0;
    std::optional<SftpStatus> closed;
    const auto settle = [&](const SftpReply& reply) {
        if (reply.id == closeId) {
            closed = readStatus(reply);
            return;
        }
        const auto write = inFlight.find(reply.id);
        if (write == inFlight.end())
            throw SftpProtocolError("the server answered a request it was not sent");
        const SftpStatus status = readStatus(reply);
        if (!status.ok() && !refused)
            refused = status;
        taken += write->second;
        inFlight.erase(write);
        if (status.ok())
            progress(taken);
    };
    const auto sendClose = [&](QByteArray& bytes) {
        closeId = nextId();
        SftpRequest close(SftpType::Close, closeId);
        bytes += close.add(handle).bytes();
    };
    QByteArray chunk(kWriteSize, Qt::Uninitialized);
    for (;;) {
        while (!readFailed && !refused && offset < size &&
               inFlight.size() < std::size_t(kWritesInFlight)) {
            const qint64 got =
                source.read(chunk.data(), std::min<qint64>(kWriteSize, size - offset));
            if (got <= 0) {
                readFailed = true;
                break;
            }
            const quint32 id = nextId();
            SftpRequest write(SftpType::Write, id);
            QByteArray bytes =
                write.add(handle).add64(quint64(offset)).add(chunk.constData(), got).bytes();
            // Where the server's window has no room for the write, its answers
            // to the writes before come first: a wait for room alone would
            // hold them back, and the progress with them.
            while (!inFlight.empty() && stream_.room() < bytes.size())
                settle(readReply());
            if (refused)
                break;
            inFlight.emplace(id, got);
            offset += got;
            // The close goes out with the last write, so that a small file
            // costs no round trip of its own for it.
            if (offset >= size)
                sendClose(bytes);
            stream_.send(bytes);
            // Answers that have come meanwhile are taken at once: the
            // progress comes with them, and a refusal stops the writes.
            stream_.receiveReady(received_);
            while (std::optional<SftpReply> reply = takeSftpReply(received_))
                settle(*reply);
        }
        if (closeId == 0 && (readFailed || refused || offset >= size)) {
            QByteArray bytes;
            sendClose(bytes);
            stream_.send(bytes);
        }
        if (inFlight.empty() && closed)
            break;
        settle(readReply());
    }
    if (refused)
        return {SftpStored::Outcome::Refused, *refused};
    if (readFailed)
        return {SftpStored::Outcome::LocalReadFailed, {}};
    if (!closed->ok())
        return {SftpStored::Outcome::Refused, *closed};
    return {};
}

SftpStatus SftpChannel::rename(const QByteArray& from, const QByteArray& to) {
    if (posixRename_) {
        const quint32 id = nextId();
        SftpRequest rename(SftpType::Extended, id);
        stream_.send(rename.add(QByteArray(kPosixRename)).add(from).add(to).bytes());
        return awaitStatus(id);
    }
    const auto plainRename = [&] {
        const quint32 id = nextId();
        SftpRequest rename(SftpType::Rename, id);
        stream_.send(rename.add(from).add(to).bytes());
        return awaitStatus(id);
    };
    SftpStatus status = plainRename();
    if (status.ok())
        return status;
    // Servers without the extension refuse to rename over a file: the old
    // one goes first.
    if (!remove(to).ok())
        return status;
    return plainRename();
}

SftpStatus SftpChannel::remove(const QByteArray& path) {
    const quint32 id = nextId();
    SftpRequest remove(SftpType::Remove, id);
    stream_.send(remove.add(path).bytes());
    return awaitStatus(id);
}

SftpReply SftpChannel::awaitReply(quint32 id) {
    if (const auto early = early_.find(id); early != early_.end()) {
        SftpReply reply = std::move(early->second);
        early_.erase(early);
        return reply;
    }
    for (;;) {
        SftpReply reply = readReply();
        if (reply.id == id)
            return reply;
        early_.emplace(reply.id, std::move(reply));
    }
}

SftpReply SftpChannel::readReply() {
    for (;;) {
        if (std::optional<SftpReply> reply = takeSftpReply(received_))
            return std::move(*reply);
        stream_.receive(received_);
    }
}

} // namespace korvel
