/*
 * Drives one libssh session and its single SFTP channel through calls that block and throw
 * SshFailure when they cannot go on. The order is fixed: open() connects a socket and hands it to
 * libssh, hostKey() and rememberHostKey() settle who the server is, loginMethods() precedes the
 * login attempts, and openSftp() creates the channel that send(), receive(), room() and
 * receiveReady() work on. The shared SessionGuard is armed ahead of waits on the server and can
 * cut them short, which is why several results are read together with guard_.stopped().
 */
#include "publish/sftp/ssh_connection.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libssh/libssh.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>

#include "publish/sftp/session_guard.h"
#include "publish/winsock_library.h"

namespace korvel {

namespace {

/// libssh's own time-outs stay out of the way: the guard times the waits.
constexpr long kLibraryTimeoutSeconds = 7 * 24 * 3600;

// The three ECDSA curves share one name, so a P-256 and a P-521 key both show as "ECDSA". Types
// not listed take libssh's own name.
QString keyTypeName(ssh_key key) {
    switch (ssh_key_type(key)) {
    case SSH_KEYTYPE_ED25519:
        return QStringLiteral("ED25519");
    case SSH_KEYTYPE_ECDSA_P256:
    case SSH_KEYTYPE_ECDSA_P384:
    case SSH_KEYTYPE_ECDSA_P521:
        return QStringLiteral("ECDSA");
    case SSH_KEYTYPE_RSA:
        return QStringLiteral("RSA");
    default:
        return QString::fromLatin1(ssh_key_type_to_char(ssh_key_type(key)));
    }
}

/// What the passphrase callback of a key import needs.
struct PassphraseRequest {
    // Only a reference: the request must not outlive the logInWithKey() call that was given the
    // function.
    const std::function<std::optional<QByteArray>()>& ask;
    bool asked = false;
    bool declined = false;
};

// libssh calls this only when the key file is encrypted, so the asked flag also tells
// logInWithKey() that a passphrase was needed. A negative return makes the import fail.
int passphraseCallback(const char*, char* buffer, size_t length, int, int, void* data) {
    auto& request = *static_cast<PassphraseRequest*>(data);
    request.asked = true;
    std::optional<QByteArray> answer = request.ask();
    if (!answer || length == 0) {
        request.declined = true;
        return -1;
    }
    // One byte is kept for the terminating zero: with a buffer of 1024 bytes, at most 1023 bytes
    // of the answer are copied.
    const std::size_t size = std::min<std::size_t>(std::size_t(answer->size()), length - 1);
    std::memcpy(buffer, answer->constData(), size);
    buffer[size] = '\0';
    answer->fill('\0');
    return 0;
}

} // namespace

SshConnection::SshConnection(const WinsockEntryPoints& api, SessionGuard& guard)
    : api_(api)
    , guard_(guard)
    , session_(ssh_new()) {}

SshConnection::~SshConnection() {
    // The guard must forget the descriptor before it is closed, as the system may give the same
    // number to another file or socket.
    guard_.setSocket(-1);
    // The channel belongs to the session and has to be freed before it.
    if (channel_)
        ssh_channel_free(channel_);
    if (session_)
        ssh_free(session_);
    else if (socket_ >= 0)
        api_.closesocket(socket_);
}

// Adds libssh's last error when there is one: "no SSH session" with the detail "timeout" becomes
// "no SSH session: timeout". It throws in every case, so callers need no return after it.
void SshConnection::fail(FtpInfo kind, const QString& what) const {
    const char* detail = session_ ? ssh_get_error(session_) : "";
    throw SshFailure(
        kind, detail && *detail ? what + QStringLiteral(": ") + QString::fromUtf8(detail) : what);
}

// Connects without blocking, so that the wait can also be ended through the guard, which a plain
// blocking connect would not allow.
void SshConnection::connectSocket(const in_addr& address, quint16 port) {
    socket_ = api_.socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        throw SshFailure(fiSocketError, QString::fromLocal8Bit(std::strerror(errno)));
    guard_.setSocket(socket_);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr = address;
    peer.sin_port = api_.portToNetwork(port);
    // EINPROGRESS is the normal result for a non-blocking socket: the connection is still being
    // made.
    if (api_.connect(socket_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0 &&
        errno != EINPROGRESS)
        throw SshFailure(fiSocketError, QString::fromLocal8Bit(std::strerror(errno)));
    // Waits without a limit of its own; the guard's descriptor becomes readable when the wait has
    // to end. A signal only restarts the poll.
    pollfd waits[2] = {{socket_, POLLOUT, 0}, {guard_.wakeDescriptor(), POLLIN, 0}};
    while (::poll(waits, 2, -1) < 0 && errno == EINTR) {
    }
    // Tested before the socket's error: an attempt still under way has no error yet, and the 0
    // read below would pass for a connection.
    if (guard_.stopped())
        throw SshFailure(fiSocketError, QStringLiteral("no connection"));
    // A socket becomes writable when connecting fails as well as when it succeeds. SO_ERROR tells
    // the two apart.
    int error = 0;
    socklen_t size = sizeof error;
    api_.getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0)
        throw SshFailure(fiSocketError, QString::fromLocal8Bit(std::strerror(error)));
    ::fcntl(socket_, F_SETFL, ::fcntl(socket_, F_GETFL) & ~O_NONBLOCK);
    // Small requests go out at once instead of being held back to be joined with later data.
    const int on = 1;
    api_.setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void SshConnection::open(const in_addr& address, quint16 port, const QString& host,
                         const QString& user, const SshFiles& files) {
    if (!session_)
        throw SshFailure(fiSocketError, QStringLiteral("the SSH library cannot start a session"));
    guard_.arm();
    // Done before the options are set, because libssh is given a socket that is already connected
    // and does no connecting of its own.
    connectSocket(address, port);
    const QByteArray hostText = host.toUtf8();
    const QByteArray userText = user.toUtf8();
    const QByteArray folder = files.folder.toLocal8Bit();
    const QByteArray knownHosts = files.knownHosts().toLocal8Bit();
    // ssh_options_set reads values through untyped pointers: the port must be an unsigned int and
    // the time-out a long, so a quint16 cannot be passed directly.
    const unsigned int portNumber = port;
    const int no = 0;
    const long timeout = kLibraryTimeoutSeconds;
    // The session speaks only of what the project says: no ssh_config of the
    // user's or the system's changes where it goes or how.
    ssh_options_set(session_, SSH_OPTIONS_PROCESS_CONFIG, &no);
    // Still needed although the socket is connected: libssh looks up the known_hosts entry by this
    // name and port.
    ssh_options_set(session_, SSH_OPTIONS_HOST, hostText.constData());
    ssh_options_set(session_, SSH_OPTIONS_PORT, &portNumber);
    // Left unset, libssh falls back to the name of the local user.
    if (!user.isEmpty())
        ssh_options_set(session_, SSH_OPTIONS_USER, userText.constData());
    ssh_options_set(session_, SSH_OPTIONS_SSH_DIR, folder.constData());
    ssh_options_set(session_, SSH_OPTIONS_KNOWNHOSTS, knownHosts.constData());
    ssh_options_set(session_, SSH_OPTIONS_TIMEOUT, &timeout);
    // libssh owns the socket from here and closes it with the session.
    ssh_options_set(session_, SSH_OPTIONS_FD, &socket_);
    if (ssh_connect(session_) != SSH_OK)
        fail(fiNoGreeting, QStringLiteral("no SSH session"));
}

QString SshConnection::serverBanner() const {
    const char* banner = ssh_get_serverbanner(session_);
    return banner ? QString::fromUtf8(banner) : QString();
}

// Only reads what the key exchange left in the session and compares it with known_hosts; deciding
// what follows is up to the caller. If the hash cannot be made, the fingerprint stays empty.
HostKey SshConnection::hostKey() const {
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(session_, &key) != SSH_OK)
        fail(fiHostKeyRefused, QStringLiteral("the server showed no host key"));
    HostKey shown;
    shown.type = keyTypeName(key);
    unsigned char* hash = nullptr;
    size_t length = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) == 0) {
        char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
        shown.fingerprint = QString::fromLatin1(text);
        ssh_string_free_char(text);
        ssh_clean_pubkey_hash(&hash);
    }
    // Freed before the switch, so that the failure thrown there does not leak the key.
    ssh_key_free(key);
    switch (ssh_session_is_known_server(session_)) {
    case SSH_KNOWN_HOSTS_OK:
        shown.state = HostKeyState::Known;
        break;
    case SSH_KNOWN_HOSTS_CHANGED:
        shown.state = HostKeyState::Changed;
        break;
    case SSH_KNOWN_HOSTS_OTHER:
        shown.state = HostKeyState::OtherType;
        break;
    case SSH_KNOWN_HOSTS_UNKNOWN:
    // A known_hosts file that does not exist yet is treated like a server that is not listed: the
    // user gets asked.
    case SSH_KNOWN_HOSTS_NOT_FOUND:
        shown.state = HostKeyState::Unknown;
        break;
    case SSH_KNOWN_HOSTS_ERROR:
        fail(fiHostKeyRefused, QStringLiteral("known_hosts cannot be read"));
    }
    return shown;
}

void SshConnection::rememberHostKey() {
    if (ssh_session_update_known_hosts(session_) != SSH_OK)
        fail(fiHostKeyRefused, QStringLiteral("known_hosts cannot be written"));
}

// The "none" request has to go first, as libssh learns the list of methods from the server's
// refusal of it. 0 says that the server let the user in without any proof.
int SshConnection::loginMethods() {
    guard_.arm();
    switch (ssh_userauth_none(session_, nullptr)) {
    case SSH_AUTH_SUCCESS:
        return 0;
    case SSH_AUTH_ERROR:
        fail(fiReadError, QStringLiteral("no answer to the login"));
    default:
        return ssh_userauth_list(session_, nullptr);
    }
}

bool SshConnection::logInWithAgent() {
    if (qEnvironmentVariableIsEmpty("SSH_AUTH_SOCK"))
        return false;
    guard_.arm();
    const int result = ssh_userauth_agent(session_, nullptr);
    // An agent that fails while the connection is still up is no reason to give up: false lets the
    // caller go on to the key files. Only a stop or a lost connection throws.
    if (result == SSH_AUTH_ERROR && (guard_.stopped() || !ssh_is_connected(session_)))
        fail(fiReadError, QStringLiteral("the login failed"));
    return result == SSH_AUTH_SUCCESS;
}

bool SshConnection::offersKey(const QString& pubFile) {
    ssh_key key = nullptr;
    // A public key file that cannot be read proves nothing about the private key, so the answer is
    // yes and the private key gets its try.
    if (ssh_pki_import_pubkey_file(pubFile.toLocal8Bit().constData(), &key) != SSH_OK)
        return true;
    guard_.arm();
    const int result = ssh_userauth_try_publickey(session_, nullptr, key);
    ssh_key_free(key);
    if (result == SSH_AUTH_ERROR)
        fail(fiReadError, QStringLiteral("the login failed"));
    return result == SSH_AUTH_SUCCESS;
}

SshConnection::KeyLogin
SshConnection::logInWithKey(const QString& file,
                            const std::function<std::optional<QByteArray>()>& passphrase) {
    PassphraseRequest request{passphrase};
    ssh_key key = nullptr;
    // The guard does not time the user's answer.
    guard_.disarm();
    const int imported = ssh_pki_import_privkey_file(file.toLocal8Bit().constData(), nullptr,
                                                     passphraseCallback, &request, &key);
    // The flags tell the failures apart. Declined is tested first because it implies asked. A
    // passphrase that was given but did not open the key counts as wrong, and a failure without
    // any question means the file itself could not be used.
    if (imported != SSH_OK)
        return request.declined ? KeyLogin::Declined
               : request.asked  ? KeyLogin::WrongPassphrase
                                : KeyLogin::Unreadable;
    // Armed again because the server's silence counts from here on.
    guard_.arm();
    const int result = ssh_userauth_publickey(session_, nullptr, key);
    ssh_key_free(key);
    if (result == SSH_AUTH_ERROR)
        fail(fiReadError, QStringLiteral("the login failed"));
    return result == SSH_AUTH_SUCCESS ? KeyLogin::Accepted : KeyLogin::Refused;
}

bool SshConnection::logInWithPassword(const QByteArray& password) {
    guard_.arm();
    const int result = ssh_userauth_password(session_, nullptr, password.constData());
    if (result == SSH_AUTH_ERROR)
        fail(fiReadError, QStringLiteral("the login failed"));
    return result == SSH_AUTH_SUCCESS;
}

void SshConnection::openSftp() {
    guard_.arm();
    channel_ = ssh_channel_new(session_);
    // If this or the next request fails, channel_ stays set and the destructor frees it.
    if (!channel_ || ssh_channel_open_session(channel_) != SSH_OK)
        fail(fiRefused, QStringLiteral("the server opened no channel"));
    if (ssh_channel_request_subsystem(channel_, "sftp") != SSH_OK)
        fail(fiRefused, QStringLiteral("the server offers no SFTP"));
}

void SshConnection::close() {
    guard_.arm();
    if (channel_) {
        ssh_channel_send_eof(channel_);
        ssh_channel_close(channel_);
        ssh_channel_free(channel_);
        // Cleared so that the destructor does not free the channel a second time.
        channel_ = nullptr;
    }
    // ssh_disconnect closes the socket, so the guard lets go of it first. The session object
    // itself remains for the destructor.
    guard_.setSocket(-1);
    ssh_disconnect(session_);
}

// Returns only when all bytes are written. If 50000 bytes are given and the first write takes
// 32000, the second starts at offset 32000 with 18000 to go.
void SshConnection::send(const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // Armed anew for each piece, so the limit applies to one silence of the server and not to
        // the whole transfer.
        guard_.arm();
        const int written =
            ssh_channel_write(channel_, bytes.constData() + sent, uint32_t(bytes.size() - sent));
        // Nothing written is a failure only when the guard has stopped the session; otherwise the
        // loop tries again.
        if (written < 0 || (written == 0 && guard_.stopped()))
            fail(fiWriteError, QStringLiteral("sending failed"));
        sent += written;
    }
}

// Blocks until something arrives and appends one chunk of at most 65536 bytes. That need not be a
// whole message, so the caller has to go on until it has enough.
void SshConnection::receive(QByteArray& buffer) {
    char chunk[64 * 1024];
    for (;;) {
        guard_.arm();
        // The last argument picks the channel's ordinary stream rather than its stderr.
        const int read = ssh_channel_read(channel_, chunk, sizeof chunk, 0);
        if (read > 0) {
            buffer.append(chunk, read);
            return;
        }
        // A read of 0 bytes may mean just that nothing has come yet, so the end of the channel is
        // tested separately before the loop goes round again.
        if (read < 0 || guard_.stopped() || ssh_channel_is_eof(channel_) ||
            ssh_channel_is_closed(channel_))
            fail(fiReadError, QStringLiteral("the server ended the session"));
    }
}

// The bytes the server's window still accepts. Sending no more than this keeps send() from waiting
// for the server to widen it.
qsizetype SshConnection::room() const {
    return qsizetype(ssh_channel_window_size(channel_));
}

// Takes what has already arrived and does not wait, so a sender can pick up answers between its
// own writes.
void SshConnection::receiveReady(QByteArray& buffer) {
    const int waiting = ssh_channel_poll(channel_, 0);
    if (waiting == SSH_ERROR)
        fail(fiReadError, QStringLiteral("the server ended the session"));
    // Also covers the end of the stream, which libssh reports with a negative value other than
    // SSH_ERROR. It passes quietly here, and receive() is the one to report it.
    if (waiting <= 0)
        return;
    const qsizetype start = buffer.size();
    buffer.resize(start + waiting);
    const int read =
        ssh_channel_read_nonblocking(channel_, buffer.data() + start, uint32_t(waiting), 0);
    // Cut back to what was really read: with 10 bytes in the buffer, 100 waiting and 60 read, the
    // size goes from 110 to 70. On an error the buffer is back at its 10 bytes before the
    // exception leaves.
    buffer.resize(start + std::max(read, 0));
    if (read < 0)
        fail(fiReadError, QStringLiteral("the server ended the session"));
}

} // namespace korvel
