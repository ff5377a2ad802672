/*
 * Builds SFTP requests as big-endian bytes and takes the server's messages apart. A request starts
 * with a blank length that bytes() fills in last; takeSftpReply() cuts one whole message off the
 * receive buffer, and SftpReader walks its fields in order for the read functions. An incomplete
 * message stays in the buffer until more has come, while an impossible length throws.
 */
#include "publish/sftp/sftp_messages.h"

#include <QtEndian>

namespace korvel {

namespace {

constexpr quint32 kVersion = 3;
/// Longer than any answer to what the upload asks.
constexpr quint32 kMaxReply = 1024 * 1024;
constexpr quint32 kPermissionsFlag = 0x04;
constexpr quint32 kSizeFlag = 0x01;
constexpr quint32 kOwnerFlag = 0x02;

void append32(QByteArray& bytes, quint32 value) {
    char field[4];
    qToBigEndian(value, field);
    bytes.append(field, 4);
}

} // namespace

SftpRequest::SftpRequest(SftpType type, quint32 id) {
    bytes_.reserve(64);
    append32(bytes_, 0);
    bytes_.append(char(type));
    append32(bytes_, id);
}

SftpRequest& SftpRequest::add(quint32 value) {
    append32(bytes_, value);
    return *this;
}

SftpRequest& SftpRequest::add64(quint64 value) {
    char field[8];
    qToBigEndian(value, field);
    bytes_.append(field, 8);
    return *this;
}

SftpRequest& SftpRequest::add(const QByteArray& bytes) {
    return add(bytes.constData(), bytes.size());
}

SftpRequest& SftpRequest::add(const char* bytes, qsizetype size) {
    append32(bytes_, static_cast<quint32>(size));
    bytes_.append(bytes, size);
    return *this;
}

const QByteArray& SftpRequest::bytes() {
    // The length leaves out its own four bytes: a Remove of "a.txt" takes 4 + 1 + 4 + 4 + 5 = 18
    // bytes and says 14.
    qToBigEndian(static_cast<quint32>(bytes_.size() - 4), bytes_.data());
    return bytes_;
}

QByteArray sftpInit() {
    QByteArray bytes;
    append32(bytes, 5);
    bytes.append(char(SftpType::Init));
    append32(bytes, kVersion);
    return bytes;
}

std::optional<SftpReply> takeSftpReply(QByteArray& buffer) {
    if (buffer.size() < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // A type byte and a four-byte id make 5 the least. Tested before the wait for the rest, which
    // might never come for a wrong length.
    if (length < 5 || length > kMaxReply)
        throw SftpProtocolError("the server sent a message of impossible length");
    if (quint64(buffer.size()) < quint64(length) + 4)
        return std::nullopt;
    SftpReply reply;
    reply.type = SftpType(quint8(buffer.at(4)));
    reply.id = qFromBigEndian<quint32>(buffer.constData() + 5);
    // The body starts after length, type and id, at 4 + 1 + 4 = 9: a length of 14 gives 9 bytes of
    // body and takes 18 off the buffer.
    reply.body = buffer.mid(9, length - 5);
    buffer.remove(0, length + 4);
    return reply;
}

quint32 SftpReader::u32() {
    if (body_.size() - position_ < 4)
        throw SftpProtocolError("the server sent a message cut short");
    const quint32 value = qFromBigEndian<quint32>(body_.constData() + position_);
    position_ += 4;
    return value;
}

quint64 SftpReader::u64() {
    // Read in a statement of its own, because the operands of | have no fixed order of evaluation.
    const quint64 high = u32();
    return high << 32 | u32();
}

QByteArray SftpReader::string() {
    const quint32 size = u32();
    if (quint64(body_.size() - position_) < size)
        throw SftpProtocolError("the server sent a message cut short");
    QByteArray value = body_.mid(position_, size);
    position_ += size;
    return value;
}

SftpStatus readStatus(const SftpReply& reply) {
    if (reply.type != SftpType::Status)
        throw SftpProtocolError("the server answered with a message of the wrong kind");
    SftpReader reader(reply.body);
    SftpStatus status;
    status.code = SftpCode(reader.u32());
    // Version 3 servers send a message; some older ones stop at the code.
    if (!reader.atEnd())
        status.message = QString::fromUtf8(reader.string());
    return status;
}

std::optional<quint32> readPermissions(const SftpReply& reply) {
    SftpReader reader(reply.body);
    const quint32 flags = reader.u32();
    // Fields before the permissions must be read past to reach them: with flags 0x07 they start at
    // 4 + 8 + 8 = 20.
    if (flags & kSizeFlag)
        reader.u64();
    if (flags & kOwnerFlag) {
        reader.u32();
        reader.u32();
    }
    if (!(flags & kPermissionsFlag))
        return std::nullopt;
    return reader.u32();
}

QList<QByteArray> readExtensions(const SftpReply& reply) {
    // SSH_FXP_VERSION has no request id: what was read as one is the version.
    SftpReader reader(reply.body);
    QList<QByteArray> names;
    while (!reader.atEnd()) {
        names << reader.string();
        // The extension's data, read only to get to the next name.
        reader.string();
    }
    return names;
}

} // namespace korvel
