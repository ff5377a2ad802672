/*
 * Does the server's side of TLS handshakes and records how each went. run() takes connections on
 * one thread and gives each a thread in serve(), which writes its results at the connection's
 * index in hellos_ and resumed_, under mutex_. The connections share one SSL_CTX, so a session
 * issued on one can be resumed on another. If the constructor cannot set things up, port_ stays 0
 * and no thread runs.
 */
#include "tls_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace korvel::test {

namespace {

constexpr int kWaitMs = 10000;
// This counts connections over the server's life, as run() keeps the thread of an ended one in its
// vector too.
constexpr std::size_t kMaxConnections = 8;

/// The ClientHello messages of the connection being served.
thread_local int helloCount = 0;

// OpenSSL calls this for protocol messages in both directions; writing is 0 for received ones, and
// a handshake message starts with its type. The callback runs on the thread inside SSL_accept, so
// the thread_local count belongs to one connection: 1 for a plain handshake, 2 after a
// HelloRetryRequest.
void countHellos(int writing, int, int contentType, const void* buffer, size_t length, SSL*,
                 void*) {
    if (!writing && contentType == SSL3_RT_HANDSHAKE && length > 0 &&
        static_cast<const unsigned char*>(buffer)[0] == SSL3_MT_CLIENT_HELLO)
        ++helloCount;
}

/// A P-256 key and a certificate for 127.0.0.1 that it signs itself.
bool addCertificate(SSL_CTX* ssl) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    bool done = key && certificate;
    if (done) {
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, and the key signs its own certificate, so a client
        // has to be told to accept it.
        X509_set_issuer_name(certificate, name);
        X509_set_pubkey(certificate, key);
        done = X509_sign(certificate, key, EVP_sha256()) > 0 &&
               SSL_CTX_use_certificate(ssl, certificate) == 1 &&
               SSL_CTX_use_PrivateKey(ssl, key) == 1;
    }
    // The context holds references of its own after a success, so both are freed either way; null
    // is allowed.
    X509_free(certificate);
    EVP_PKEY_free(key);
    return done;
}

// False after ten seconds without a client makes run() stop taking connections.
bool readable(int fd) {
    pollfd wait{fd, POLLIN, 0};
    return ::poll(&wait, 1, kWaitMs) == 1;
}

} // namespace

struct TlsTestServer::Context {
    SSL_CTX* ssl = nullptr;
};

TlsTestServer::TlsTestServer(const char* group) : context_(new Context) {
    context_->ssl = SSL_CTX_new(TLS_server_method());
    SSL_CTX_set_max_proto_version(context_->ssl, TLS1_3_VERSION);
    SSL_CTX_set1_groups_list(context_->ssl, group);
    SSL_CTX_set_msg_callback(context_->ssl, countHellos);
    if (!addCertificate(context_->ssl))
        return;
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

TlsTestServer::~TlsTestServer() {
    stop_ = true;
    // Shutting the listener down wakes the poll in run(), which would otherwise last up to ten
    // seconds. It is closed after the join, so its number cannot be reused while the thread still
    // has it.
    if (listener_ >= 0)
        ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        ::close(listener_);
    // run() has joined the connection threads before it returned, so none uses the context any
    // more.
    SSL_CTX_free(context_->ssl);
    delete context_;
}

QList<int> TlsTestServer::clientHellos() const {
    QMutexLocker lock(&mutex_);
    return hellos_;
}

QList<bool> TlsTestServer::resumed() const {
    QMutexLocker lock(&mutex_);
    return resumed_;
}

void TlsTestServer::run() {
    std::vector<std::thread> connections;
    while (!stop_ && connections.size() < kMaxConnections && readable(listener_)) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            break;
        {
            // The entries exist before the thread starts, so serve() can write by index, and the
            // vector's size matches their position: the third connection has index 2.
            QMutexLocker lock(&mutex_);
            hellos_ << 0;
            resumed_ << false;
        }
        const qsizetype connection = connections.size();
        connections.emplace_back([this, fd, connection] {
            serve(fd, connection);
            ::close(fd);
        });
    }
    for (std::thread& connection : connections)
        connection.join();
}

void TlsTestServer::serve(int fd, qsizetype connection) {
    // Bounds each blocking read and write. serve() looks at stop_ between reads, so the destructor
    // may wait this long for a silent client.
    const timeval timeout{kWaitMs / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    helloCount = 0;
    SSL* ssl = SSL_new(context_->ssl);
    SSL_set_fd(ssl, fd);
    // A failed handshake still records its ClientHello count, with resumed false.
    const bool accepted = SSL_accept(ssl) == 1;
    const bool resumed = accepted && SSL_session_reused(ssl);
    {
        QMutexLocker lock(&mutex_);
        hellos_[connection] = helloCount;
        resumed_[connection] = resumed;
    }
    // Reading lets the session tickets go out, and waits for the client's end.
    char buffer[4096];
    while (accepted && !stop_ && SSL_read(ssl, buffer, sizeof buffer) > 0) {
    }
    SSL_free(ssl);
}

} // namespace korvel::test
