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

std::optional<SftpLoginAnswers::Answer> SftpLoginAnswers::answer(SftpSecret kind,
                                                                 const QString& subject) const {
    const auto given = answers_.constFind(keyOf(kind, subject));
    if (given == answers_.cend())
        return std::nullopt;
    return *given;
}

void SftpLoginAnswers::keep(SftpSecret kind, const QString& subject, const Answer& answer) {
    Answer& kept = answers_[keyOf(kind, subject)];
    wipe(kept);
    kept = answer;
}

void SftpLoginAnswers::forget() {
    for (Answer& answer : answers_)
        wipe(answer);
    answers_.clear();
    host_.clear();
    fingerprint_.clear();
}

} // namespace korvel
