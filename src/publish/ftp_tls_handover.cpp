/*
 * Decides step by step how an FTP session moves under TLS, without sending or reading anything
 * itself: each answer of the server goes in, and a Step for the caller to carry out comes back.
 * The full path is begin, greeted, authAnswered, handshakeEnded, bufferSizeAnswered,
 * protectionAnswered, and the later calls build on what the earlier ones stored. A refusal by the
 * server ends the session when TLS is required and otherwise lets it go on with less protection.
 */
#include "publish/ftp_tls_handover.h"

#include "publish/tls_channel.h"

namespace korvel {

namespace {

/// A fingerprint as the user may have written it: pairs with or without colons, in either
/// case.
QString plainFingerprint(const QString& fingerprint) {
    // "ab:cd 01" and "ABCD01" both come out as "ABCD01".
    QString plain = fingerprint.toUpper();
    plain.remove(QLatin1Char(':'));
    plain.remove(QLatin1Char(' '));
    return plain;
}

using Kind = FtpTlsHandover::Step::Kind;

} // namespace

void FtpTlsHandover::begin(FtpSecurity security) {
    security_ = security;
    // The old protection refers to the previous session's control channel, so it must not outlast
    // that session.
    dataProtection_.reset();
    control_ = nullptr;
    certificate_.clear();
    // A context that could not be made stays null, so the next session that wants TLS tries again.
    if (security != FtpSecurity::Plain && !context_)
        context_ = TlsContext::create();
    if (context_)
        context_->forgetSessions();
}

FtpTlsHandover::Step FtpTlsHandover::greeted() const {
    if (security_ == FtpSecurity::Plain)
        return {Kind::LogIn, {}};
    return {Kind::Command, QStringLiteral("AUTH TLS")};
}

FtpTlsHandover::Step FtpTlsHandover::authAnswered(const QString& reply, bool moreInTheClear) const {
    if (!reply.startsWith(QLatin1String("234"))) {
        if (security_ == FtpSecurity::Required)
            return {Kind::Refuse,
                    QStringLiteral("The server does not offer TLS; nothing was sent."), fiNoTls};
        // Said before the login, which goes out in the clear.
        return {Kind::LogIn, QStringLiteral("The server does not offer TLS: the password and the "
                                            "files go in the clear.")};
    }
    // What came after the yes came in the clear, from the server or from someone between:
    // it would be read as the start of the first protected reply.
    if (moreInTheClear)
        return wentOnInTheClear();
    if (!context_)
        return {Kind::Refuse, QStringLiteral("TLS cannot be used on this computer."), fiTlsFailed};
    return {Kind::Handshake, {}};
}

FtpTlsHandover::Step FtpTlsHandover::wentOnInTheClear() const {
    return {Kind::Abort, QStringLiteral("TLS failed: the server went on in the clear."),
            fiTlsFailed};
}

FtpTlsHandover::Step FtpTlsHandover::handshakeEnded(bool established, const TlsChannel* channel,
                                                    bool accepted, const QString& host) {
    // The channel may be null here; the text then says "no connection" instead of asking it for
    // its error.
    if (!established || !channel)
        return {Kind::Abort,
                QStringLiteral("TLS failed: ") +
                    (channel ? channel->errorText() : QStringLiteral("no connection")),
                fiTlsFailed};
    if (!accepted)
        return {Kind::Abort, QStringLiteral("The server's certificate was not accepted."),
                fiTlsFailed};
    // Stored only once the handshake and the certificate have both passed, since
    // protectionAnswered hands these values to the data connections.
    host_ = host;
    control_ = channel;
    certificate_ = channel->certificate().fingerprint;
    return {Kind::Command, QStringLiteral("PBSZ 0")};
}

FtpTlsHandover::Step FtpTlsHandover::bufferSizeAnswered(const QString& reply) const {
    if (reply.startsWith(u'2'))
        return {Kind::Command, QStringLiteral("PROT P")};
    return protectionRefused(QStringLiteral("The server refused PBSZ: ") + reply);
}

FtpTlsHandover::Step FtpTlsHandover::protectionAnswered(const QString& reply) {
    if (!reply.startsWith(u'2'))
        return protectionRefused(QStringLiteral("The server refused PROT P: ") + reply);
    // The context exists by now, because authAnswered allows a handshake only with one.
    // FtpDataProtection holds a reference and cannot be assigned, so it is built in place.
    dataProtection_.emplace(FtpDataProtection{*context_, host_, control_, certificate_});
    return {Kind::LogIn, {}};
}

FtpTlsHandover::Step FtpTlsHandover::protectionRefused(const QString& text) const {
    if (security_ == FtpSecurity::Required)
        return {Kind::Refuse, text, fiNoTls};
    // dataProtection_ is still empty from begin, which is what makes the files go plain.
    return {Kind::LogIn, text + QStringLiteral(" The files go in the clear.")};
}

bool FtpTlsHandover::trusts(const TlsChannel& channel, const QString& trustedFingerprint) {
    if (channel.trusted())
        return true;
    const QString fingerprint = channel.certificate().fingerprint;
    // An empty fingerprint on either side matches nothing; without these checks two missing ones
    // would count as equal.
    return !fingerprint.isEmpty() && !trustedFingerprint.isEmpty() &&
           plainFingerprint(fingerprint) == plainFingerprint(trustedFingerprint);
}

} // namespace korvel
