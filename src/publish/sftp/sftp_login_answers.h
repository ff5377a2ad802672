/// @file SftpLoginAnswers: what the user told the first SFTP connection of an
/// upload, for the others.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include "publish/sftp/sftp_client.h"

namespace korvel {

/// The host key the user accepted and the password or passphrases given (or
/// not) while the connections of one upload log in, so that each question is
/// asked once and its answer handed to every connection; a connection that
/// asks again for what it was handed was given a wrong one, and the user is
/// asked anew. Held in memory only, and wiped by forget() and at the end.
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
    /// file), handed to connection; nothing when it has not been asked for
    /// since forget(), or when connection was handed it already.
    std::optional<Answer> answerFor(int connection, SftpSecret kind, const QString& subject);
    /// The user's answer, which connection asked for.
    void keep(int connection, SftpSecret kind, const QString& subject, const Answer& answer);
    /// Wipes everything kept.
    void forget();

private:
    struct Given {
        Answer answer;
        /// The connections it was handed to.
        QList<int> handed;
    };

    static QString keyOf(SftpSecret kind, const QString& subject);

    QString host_;
    QString fingerprint_;
    QHash<QString, Given> answers_;
};

} // namespace korvel
