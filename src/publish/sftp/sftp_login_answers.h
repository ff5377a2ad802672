/// @file SftpLoginAnswers: what the user told the first SFTP connection of an
/// upload, for the others.
#pragma once

#include <QHash>
#include <QString>

#include <optional>

#include "publish/sftp/sftp_client.h"

namespace korvel {

/// The host key the user accepted and the password or passphrases given (or
/// not) while the connections of one upload log in, so that each question is
/// asked once and its answer handed to every connection. Held in memory only,
/// and wiped by forget() and at the end.
class SftpLoginAnswers {
public:
    /// An answer: the secret, or nothing when the user gave none.
    using Answer = std::optional<QString>;

    SftpLoginAnswers() = default;
    SftpLoginAnswers(const SftpLoginAnswers&) = delete;
    SftpLoginAnswers& operator=(const SftpLoginAnswers&) = delete;
    ~SftpLoginAnswers() { forget(); }

    /// The user has accepted this unknown key of host since forget().
    bool accepted(const QString& host, const HostKey& key) const;
    void accept(const QString& host, const HostKey& key);
    /// The answer last given for the secret of subject (the user, or the key
    /// file); nothing when it has not been asked for since forget().
    std::optional<Answer> answer(SftpSecret kind, const QString& subject) const;
    void keep(SftpSecret kind, const QString& subject, const Answer& answer);
    /// Wipes everything kept.
    void forget();

private:
    static QString keyOf(SftpSecret kind, const QString& subject);

    QString host_;
    QString fingerprint_;
    QHash<QString, Answer> answers_;
};

} // namespace korvel
