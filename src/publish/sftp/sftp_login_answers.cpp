/*
 * Remembers one accepted host key and the secrets given so far, handing a secret to a connection
 * once. When answerFor() returns nothing, the caller has to ask the user and pass the result to
 * keep().
 */
#include "publish/sftp/sftp_login_answers.h"

namespace korvel {

namespace {

void wipe(SftpLoginAnswers::Answer& answer) {
    if (answer)
        answer->fill(u'\0');
    answer.reset();
}

} // namespace

bool SftpLoginAnswers::accepted(const QString& host, const HostKey& key) const {
    return !fingerprint_.isEmpty() && host == host_ && key.fingerprint == fingerprint_;
}

void SftpLoginAnswers::accept(const QString& host, const HostKey& key) {
    host_ = host;
    fingerprint_ = key.fingerprint;
}

QString SftpLoginAnswers::keyOf(SftpSecret kind, const QString& subject) {
    return (kind == SftpSecret::Password ? u'p' : u'k') + subject;
}

std::optional<SftpLoginAnswers::Answer> SftpLoginAnswers::answerFor(int connection, SftpSecret kind,
                                                                    const QString& subject) {
    const auto given = answers_.find(keyOf(kind, subject));
    if (given == answers_.end() || given->handed.contains(connection))
        return std::nullopt;
    given->handed << connection;
    // May hold an empty Answer: the user was asked and gave none, which differs from the nullopt
    // above.
    return given->answer;
}

void SftpLoginAnswers::keep(int connection, SftpSecret kind, const QString& subject,
                            const Answer& answer) {
    Given& kept = answers_[keyOf(kind, subject)];
    wipe(kept.answer);
    // The list starts anew with the asker alone, so that connections handed the old answer can get
    // this one.
    kept = {answer, {connection}};
}

void SftpLoginAnswers::forget() {
    for (Given& given : answers_)
        wipe(given.answer);
    answers_.clear();
    host_.clear();
    fingerprint_.clear();
}

} // namespace korvel
