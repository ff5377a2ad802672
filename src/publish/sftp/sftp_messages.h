/// @file The SFTP messages the upload sends and the answers it reads
/// (version 3, as OpenSSH and most servers speak it).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace korvel {

/// Message types of SFTP version 3.
enum class SftpType : quint8 {
    Init = 1,
    Version = 2,
    Open = 3,
    Close = 4,
    Write = 6,
    Remove = 13,
    Mkdir = 14,
    Stat = 17,
    Rename = 18,
    Status = 101,
    Handle = 102,
    Attrs = 105,
    Extended = 200,
    ExtendedReply = 201,
};

/// Status codes of SSH_FXP_STATUS.
enum class SftpCode : quint32 {
    Ok = 0,
    Eof = 1,
    NoSuchFile = 2,
    PermissionDenied = 3,
    Failure = 4,
    BadMessage = 5,
    NoConnection = 6,
    ConnectionLost = 7,
    Unsupported = 8,
};

/// Open flags of SSH_FXP_OPEN.
inline constexpr quint32 kSftpWrite = 0x02;
inline constexpr quint32 kSftpCreate = 0x08;
inline constexpr quint32 kSftpTruncate = 0x10;

/// The OpenSSH extension that renames over an existing file, as POSIX
/// rename() does; plain SSH_FXP_RENAME refuses an existing target.
inline constexpr char kPosixRename[] = "posix-rename@openssh.com";

/// One request, framed: length, type, request id, then its fields.
class SftpRequest {
public:
    SftpRequest(SftpType type, quint32 id);

    SftpRequest& add(quint32 value);
    SftpRequest& add64(quint64 value);
    /// A string field: its length, then its bytes.
    SftpRequest& add(const QByteArray& bytes);
    SftpRequest& add(const char* bytes, qsizetype size);
    /// Attributes with no field set: the server's defaults.
    SftpRequest& addNoAttributes() { return add(quint32(0)); }
    /// The framed bytes; the request cannot be added to after.
    const QByteArray& bytes();

private:
    QByteArray bytes_;
};

/// SSH_FXP_INIT, which has no request id.
QByteArray sftpInit();

/// One answer from the server, its length field taken off.
struct SftpReply {
    SftpType type{};
    quint32 id = 0;
    /// The fields after the id.
    QByteArray body;
};

/// A whole message at the front of buffer, taken out of it; nothing while
/// the buffer holds only part of one. Throws SftpProtocolError for a length
/// no answer can have.
std::optional<SftpReply> takeSftpReply(QByteArray& buffer);

/// What an SSH_FXP_STATUS says.
struct SftpStatus {
    SftpCode code = SftpCode::Ok;
    QString message;

    bool ok() const { return code == SftpCode::Ok; }
};

/// Reads the fields of a message in order; throws SftpProtocolError when one
/// is cut short.
class SftpReader {
public:
    explicit SftpReader(const QByteArray& body) : body_(body) {}

    quint32 u32();
    quint64 u64();
    QByteArray string();
    bool atEnd() const { return position_ >= body_.size(); }

private:
    const QByteArray& body_;
    qsizetype position_ = 0;
};

SftpStatus readStatus(const SftpReply& reply);
/// The permissions of an SSH_FXP_ATTRS, when it has them.
std::optional<quint32> readPermissions(const SftpReply& reply);
/// Extension names of SSH_FXP_VERSION.
QList<QByteArray> readExtensions(const SftpReply& reply);

/// The server broke the protocol: a message that cannot be read.
class SftpProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace korvel
