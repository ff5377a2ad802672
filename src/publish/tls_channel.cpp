/*
 * Runs TLS as a client over a non-blocking socket by giving OpenSSL a BIO of our own, whose
 * callbacks send and receive through the socket entry-point table. TlsContext holds the common
 * settings and a short queue of resumable sessions, filled by a callback while channels run and
 * drawn on by a later channel that resumes. A channel goes through handshake() until it reports
 * Nothing, then write() and read(), then shutdown(). A handshake, read or write that makes no
 * progress goes through fail(), which turns OpenSSL's answer into a Wait. The context must outlive
 * its channels, as the session callback reaches it through a raw pointer.
 */
#include "publish/tls_channel.h"

#include <cerrno>
#include <cstring>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <vector>

#include "publish/winsock_library.h"

namespace korvel {

/// The socket a channel's bytes go through.
struct TlsEndpoint {
    // Referred to, not copied: the table must outlive the channel.
    const WinsockEntryPoints& api;
    // Closing the socket stays with the caller; the channel never does it.
    int socket;
    /// The server has closed its side.
    bool ended = false;
};

namespace {

using Endpoint = TlsEndpoint;

Endpoint& endpointOf(BIO* bio) {
    return *static_cast<Endpoint*>(BIO_get_data(bio));
}

// Reads errno, so it must come straight after the socket call. An interrupted call (EINTR) counts
// as one to repeat, since it says nothing about the connection.
bool wouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

int socketWrite(BIO* bio, const char* buffer, int count) {
    // A retry flag left from an earlier call would make a real error look like a wait.
    BIO_clear_retry_flags(bio);
    Endpoint& endpoint = endpointOf(bio);
    // MSG_NOSIGNAL: a peer that has gone is an error here, not a signal.
    const ssize_t sent = endpoint.api.send(endpoint.socket, buffer, count, MSG_NOSIGNAL);
    if (sent < 0 && wouldBlock())
        BIO_set_retry_write(bio);
    return static_cast<int>(sent);
}

int socketRead(BIO* bio, char* buffer, int size) {
    BIO_clear_retry_flags(bio);
    Endpoint& endpoint = endpointOf(bio);
    const ssize_t received = endpoint.api.recv(endpoint.socket, buffer, size, 0);
    if (received < 0 && wouldBlock())
        BIO_set_retry_read(bio);
    // recv gives 0 at the end of the stream. This is no retry; socketControl() passes the mark on
    // when OpenSSL asks for BIO_CTRL_EOF.
    if (received == 0)
        endpoint.ended = true;
    return static_cast<int>(received);
}

long socketControl(BIO* bio, int command, long, void*) {
    switch (command) {
    // Nothing is buffered here, so a flush has succeeded at once; answering 0 would make OpenSSL
    // take it as failed and hold up the handshake.
    case BIO_CTRL_FLUSH:
        return 1;
    // With SSL_OP_IGNORE_UNEXPECTED_EOF set, this answer lets OpenSSL treat a bare end of the
    // stream as a closed connection instead of an error.
    case BIO_CTRL_EOF:
        return endpointOf(bio).ended ? 1 : 0;
    default:
        return 0;
    }
}

/// The first error the TLS library queued, as text; empty when none.
QString queuedError() {
    const unsigned long code = ERR_get_error();
    // The rest of the queue goes too: SSL_get_error() looks at it, and a leftover would spoil the
    // verdict on the next call.
    ERR_clear_error();
    if (code == 0)
        return {};
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromUtf8(text);
}

QString nameText(const X509_NAME* name) {
    BIO* memory = BIO_new(BIO_s_mem());
    if (!memory)
        return {};
    // Without ESC_MSB, letters beyond ASCII come out as UTF-8 rather than as escapes, which is
    // what fromUtf8 below expects.
    X509_NAME_print_ex(memory, name, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory, &data);
    // data points into the BIO's own memory, so the text is copied before the BIO is freed.
    QString text = QString::fromUtf8(data, length);
    BIO_free(memory);
    return text;
}

QString fingerprintOf(const X509* certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!X509_digest(certificate, EVP_sha256(), digest, &length))
        return {};
    // The 32 bytes of SHA-256 become 64 hex digits with 31 colons between them, 95 characters in
    // all, such as "0A:FF:..." at the start.
    return QByteArray(reinterpret_cast<const char*>(digest), length).toHex(':').toUpper();
}

} // namespace

void TlsChannel::offerGroupOf(ssl_st* agreed) {
    const int group = SSL_get_negotiated_group(agreed);
    if (group <= 0)
        return;
    // The agreed group goes first and the others keep their order: after secp384r1 the list is
    // secp384r1, X25519, prime256v1, X448, secp521r1. The others stay on offer in case the server
    // chooses differently this time.
    std::vector<int> groups{group};
    for (const int other :
         {NID_X25519, NID_X9_62_prime256v1, NID_X448, NID_secp384r1, NID_secp521r1})
        if (other != group)
            groups.push_back(other);
    SSL_set1_groups(ssl_, groups.data(), static_cast<long>(groups.size()));
}

std::unique_ptr<TlsContext> TlsContext::create() {
    std::unique_ptr<TlsContext> context(new TlsContext);
    context->context_ = SSL_CTX_new(TLS_client_method());
    context->socketMethod_ =
        BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "korvel socket");
    // Either may be null here; the destructor copes, as both OpenSSL free functions accept null.
    if (!context->context_ || !context->socketMethod_)
        return nullptr;
    SSL_CTX* ssl = context->context_;
    SSL_CTX_set_min_proto_version(ssl, TLS1_2_VERSION);
    SSL_CTX_set_default_verify_paths(ssl);
    // The handshake completes whatever the certificate; the client decides
    // afterwards, asking the user where the system does not trust it.
    SSL_CTX_set_verify(ssl, SSL_VERIFY_NONE, nullptr);
    // write() may take part of a block, and a repeated write may come from another address. The
    // data repeated must still be the same.
    SSL_CTX_set_mode(ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // Client caching must be on for the new-session callback to be called; without the internal
    // store, sessions_ is where the sessions are kept.
    SSL_CTX_set_session_cache_mode(ssl, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
    SSL_CTX_set_app_data(ssl, context.get());
    SSL_CTX_sess_set_new_cb(ssl, sessionOffered);
    // Servers close the control connection after QUIT without a goodbye of
    // TLS; the replies say where the conversation ends.
    SSL_CTX_set_options(ssl, SSL_OP_IGNORE_UNEXPECTED_EOF);
    BIO_meth_set_write(context->socketMethod_, socketWrite);
    BIO_meth_set_read(context->socketMethod_, socketRead);
    BIO_meth_set_ctrl(context->socketMethod_, socketControl);
    return context;
}

TlsContext::~TlsContext() {
    forgetSessions();
    SSL_CTX_free(context_);
    BIO_meth_free(socketMethod_);
}

// OpenSSL calls this when a session becomes available, which under TLS 1.3 happens while reading
// after the handshake. With eight kept, a ninth pushes out the oldest.
int TlsContext::sessionOffered(SSL* ssl, SSL_SESSION* session) {
    auto* context = static_cast<TlsContext*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
    context->sessions_.push_back(session);
    if (context->sessions_.size() > kSessionsKept) {
        SSL_SESSION_free(context->sessions_.front());
        context->sessions_.pop_front();
    }
    // The session is ours to free.
    return 1;
}

// Ownership passes to the caller, who must free the session.
SSL_SESSION* TlsContext::takeSession() {
    if (sessions_.empty())
        return nullptr;
    SSL_SESSION* newest = sessions_.back();
    sessions_.pop_back();
    return newest;
}

void TlsContext::forgetSessions() {
    for (SSL_SESSION* session : sessions_)
        SSL_SESSION_free(session);
    sessions_.clear();
}

TlsChannel::TlsChannel(TlsContext& context, const WinsockEntryPoints& api, int socket,
                       const QString& host, const TlsChannel* resume)
    : ssl_(SSL_new(context.handle()))
    , endpoint_(std::make_unique<Endpoint>(Endpoint{api, socket})) {
    BIO* bio = ssl_ ? BIO_new(context.socketMethod()) : nullptr;
    if (!bio) {
        error_ = queuedError();
        wait_ = Wait::Failed;
        return;
    }
    // The endpoint lives on the heap, so this pointer stays good for as long as the channel does.
    BIO_set_data(bio, endpoint_.get());
    // OpenSSL refuses to read or write through a BIO that is not marked as initialised.
    BIO_set_init(bio, 1);
    // One BIO serves both directions, and ssl_ now owns it: SSL_free() frees it as well.
    SSL_set_bio(ssl_, bio, bio);
    const QByteArray hostBytes = host.toUtf8();
    X509_VERIFY_PARAM* check = SSL_get0_param(ssl_);
    // An address must be named among the certificate's addresses, a host
    // name among its names (and is sent, so that a shared server picks it).
    if (X509_VERIFY_PARAM_set1_ip_asc(check, hostBytes.constData()) != 1) {
        SSL_set_tlsext_host_name(ssl_, hostBytes.constData());
        X509_VERIFY_PARAM_set_hostflags(check, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        X509_VERIFY_PARAM_set1_host(check, hostBytes.constData(), 0);
    }
    if (resume && resume->ssl_) {
        offerGroupOf(resume->ssl_);
        SSL_SESSION* session = context.takeSession();
        if (!session)
            session = SSL_get1_session(resume->ssl_);
        if (session) {
            // SSL_set_session() takes a reference of its own, so ours is released next, whether it
            // came from the queue or from SSL_get1_session().
            SSL_set_session(ssl_, session);
            SSL_SESSION_free(session);
        }
    }
    SSL_set_connect_state(ssl_);
}

TlsChannel::~TlsChannel() {
    // Runs before the members are destroyed, so the BIO goes while its endpoint still exists.
    SSL_free(ssl_);
}

// Must follow the failed call directly, as SSL_get_error() judges by the error queue and the BIO's
// state. Either direction can be asked for whatever the call was: a read may have to wait for
// Write.
TlsChannel::Wait TlsChannel::fail(int result) {
    switch (SSL_get_error(ssl_, result)) {
    case SSL_ERROR_WANT_READ:
        wait_ = Wait::Read;
        break;
    case SSL_ERROR_WANT_WRITE:
        wait_ = Wait::Write;
        break;
    case SSL_ERROR_ZERO_RETURN:
        wait_ = Wait::Closed;
        break;
    case SSL_ERROR_SYSCALL: {
        // Saved first, because the calls below may change errno.
        const int error = errno;
        error_ = queuedError();
        if (error_.isEmpty())
            error_ = result == 0 || error == 0 ? QStringLiteral("the server closed the connection")
                                               : QString::fromLocal8Bit(strerror(error));
        wait_ = Wait::Failed;
        break;
    }
    default:
        error_ = queuedError();
        if (error_.isEmpty())
            error_ = QStringLiteral("TLS error");
        wait_ = Wait::Failed;
        break;
    }
    return wait_;
}

TlsChannel::Wait TlsChannel::handshake() {
    if (!ssl_ || wait_ == Wait::Failed)
        return Wait::Failed;
    const int result = SSL_do_handshake(ssl_);
    if (result == 1) {
        established_ = true;
        return wait_ = Wait::Nothing;
    }
    // A clean close before the handshake is complete is still a failure, so callers need not
    // handle Closed here.
    if (fail(result) == Wait::Closed) {
        error_ = QStringLiteral("the server closed the connection");
        wait_ = Wait::Failed;
    }
    return wait_;
}

int TlsChannel::write(const char* buffer, int count) {
    // OpenSSL leaves a write of zero bytes undefined; wait() keeps its earlier value.
    if (count <= 0)
        return 0;
    const int result = SSL_write(ssl_, buffer, count);
    if (result > 0) {
        wait_ = Wait::Nothing;
        return result;
    }
    fail(result);
    return 0;
}

int TlsChannel::read(char* buffer, int size) {
    const int result = SSL_read(ssl_, buffer, size);
    if (result > 0) {
        wait_ = Wait::Nothing;
        return result;
    }
    fail(result);
    return 0;
}

bool TlsChannel::pending() const {
    return ssl_ && SSL_pending(ssl_) > 0;
}

void TlsChannel::shutdown() {
    // close_notify is not possible before the handshake is complete. The server's own goodbye is
    // not awaited.
    if (ssl_ && established_)
        SSL_shutdown(ssl_);
    ERR_clear_error();
}

bool TlsChannel::trusted() const {
    // The verify result is also X509_V_OK when no certificate was sent, hence the check that there
    // is one.
    return ssl_ && SSL_get0_peer_certificate(ssl_) && SSL_get_verify_result(ssl_) == X509_V_OK;
}

FtpCertificate TlsChannel::certificate() const {
    FtpCertificate result;
    const X509* peer = ssl_ ? SSL_get0_peer_certificate(ssl_) : nullptr;
    if (!peer) {
        result.problem = QStringLiteral("the server sent no certificate");
        return result;
    }
    result.fingerprint = fingerprintOf(peer);
    result.subject = nameText(X509_get_subject_name(peer));
    result.issuer = nameText(X509_get_issuer_name(peer));
    const long verified = SSL_get_verify_result(ssl_);
    if (verified != X509_V_OK)
        result.problem = QString::fromUtf8(X509_verify_cert_error_string(verified));
    return result;
}

} // namespace korvel
