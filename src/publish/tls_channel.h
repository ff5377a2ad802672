/// @file TlsChannel: the client side of TLS over one non-blocking socket of ours.
#pragma once

#include <QString>

#include <deque>
#include <memory>

#include "publish/ftp_types.h"

struct ssl_ctx_st;
struct ssl_st;
struct ssl_session_st;
struct bio_method_st;

namespace korvel {

struct WinsockEntryPoints;
struct TlsEndpoint;

/// What a session's TLS connections share: protocol versions (TLS 1.2 and
/// later), the system's trust store, and the sessions the data connections
/// resume. One per FTP session.
class TlsContext {
public:
    /// Nothing when the TLS library cannot make a context.
    static std::unique_ptr<TlsContext> create();
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    ssl_ctx_st* handle() const { return context_; }
    bio_method_st* socketMethod() const { return socketMethod_; }

    /// The newest session the server has offered for resuming, taken: a
    /// server may let each be resumed once. nullptr when none is left.
    ssl_session_st* takeSession();
    /// Drops the sessions of an earlier server.
    void forgetSessions();

private:
    TlsContext() = default;
    static int sessionOffered(ssl_st* ssl, ssl_session_st* session);

    /// Most servers offer two per connection; a few more are kept for
    /// connections that end before theirs are read.
    static constexpr std::size_t kSessionsKept = 8;

    ssl_ctx_st* context_ = nullptr;
    bio_method_st* socketMethod_ = nullptr;
    std::deque<ssl_session_st*> sessions_;
};

/// One TLS connection as a client, over a connected non-blocking socket whose
/// bytes go through the socket entry-point table. Each call does what can be
/// done now and says what it waits for.
class TlsChannel {
public:
    enum class Wait { Nothing, Read, Write, Failed, Closed };

    /// host is what the certificate must name: a host name or a dotted
    /// address. resume, when given, is the connection to the same server
    /// whose session this one resumes: with a session the server has offered
    /// since, or else with its own.
    TlsChannel(TlsContext& context, const WinsockEntryPoints& api, int socket, const QString& host,
               const TlsChannel* resume);
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    /// Goes on with the handshake: Nothing once it is complete.
    Wait handshake();
    bool established() const { return established_; }
    /// Bytes taken (> 0), or 0 with wait() telling why none were.
    int write(const char* buffer, int count);
    /// Bytes read (> 0), or 0 with wait() telling why none were.
    int read(char* buffer, int size);
    /// Decrypted bytes wait that the socket no longer shows.
    bool pending() const;
    /// Says goodbye (close_notify) as far as the socket takes it now.
    void shutdown();
    Wait wait() const { return wait_; }
    /// Why the last call failed, for the Log.
    QString errorText() const { return error_; }

    /// The system trusts the server's certificate for this host.
    bool trusted() const;
    /// The server's certificate, with why it is not trusted when it is not.
    FtpCertificate certificate() const;

private:
    Wait fail(int result);
    /// Offers first the key-exchange group that agreed settled on: a server
    /// set on another than the one offered first asks again, a round trip
    /// and a key more on every data connection.
    void offerGroupOf(ssl_st* agreed);

    ssl_st* ssl_ = nullptr;
    std::unique_ptr<TlsEndpoint> endpoint_;
    bool established_ = false;
    Wait wait_ = Wait::Nothing;
    QString error_;
};

} // namespace korvel
