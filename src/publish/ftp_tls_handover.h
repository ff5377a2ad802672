/// @file FtpTlsHandover: how an FTP session moves under TLS (AUTH TLS, PBSZ, PROT P) and
/// whom it trusts there.
#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "publish/ftp_data_connection.h"
#include "publish/ftp_types.h"

namespace korvel {

class TlsChannel;
class TlsContext;

/// The TLS side of one session after another: what each answer of the server to the
/// hand-over leads to, under the protection the session asks for, and the state it leaves
/// (the certificate accepted, whether the files go protected). Owns the TLS context, made
/// when a session first wants TLS and kept for the sessions after it.
class FtpTlsHandover {
public:
    /// What the session does next.
    struct Step {
        enum class Kind {
            /// Send text as the next command of the hand-over.
            Command,
            /// Start the TLS handshake on the control connection.
            Handshake,
            /// Go on with the login; text, when not empty, is said first (fiNoTls).
            LogIn,
            /// Say text (error kind), send QUIT and log nothing in.
            Refuse,
            /// Say text (fiTlsFailed) and end the connection with error kind.
            Abort,
        };
        Kind kind;
        QString text;
        FtpInfo error = fiNoError;
    };

    /// A new session that protects itself as security says.
    void begin(FtpSecurity security);
    /// After the greeting: AUTH TLS (a Command), or the login in the clear.
    Step greeted() const;
    /// The answer to AUTH TLS; moreInTheClear when bytes came after it before the handshake.
    Step authAnswered(const QString& reply, bool moreInTheClear) const;
    /// Bytes came in the clear while the handshake was under way: the session ends.
    Step wentOnInTheClear() const;
    /// The handshake of the control connection channel, to host, has ended; accepted tells
    /// whether its certificate was accepted. The channel must outlive the session.
    Step handshakeEnded(bool established, const TlsChannel* channel, bool accepted,
                        const QString& host);
    /// The answer to PBSZ 0.
    Step bufferSizeAnswered(const QString& reply) const;
    /// The answer to PROT P.
    Step protectionAnswered(const QString& reply);

    /// The system trusts the certificate of channel, or it is the one with fingerprint
    /// trustedFingerprint (pairs written with or without colons, in either case).
    static bool trusts(const TlsChannel& channel, const QString& trustedFingerprint);

    /// The context of the session's TLS; nullptr for a plain one, or where TLS cannot be
    /// used on this computer.
    TlsContext* context() const { return context_.get(); }
    /// The files go over TLS.
    bool dataProtected() const { return dataProtection_.has_value(); }
    /// What the files of a store go under, for the data connection: nullptr when they go
    /// plain. Valid until the next begin().
    const FtpDataProtection* dataProtection() const {
        return dataProtection_ ? &*dataProtection_ : nullptr;
    }

private:
    /// The server will not protect the files: the session goes on without or ends.
    Step protectionRefused(const QString& text) const;

    FtpSecurity security_ = FtpSecurity::Plain;
    std::unique_ptr<TlsContext> context_;
    QString host_;
    const TlsChannel* control_ = nullptr;
    QString certificate_;
    std::optional<FtpDataProtection> dataProtection_;
};

} // namespace korvel
