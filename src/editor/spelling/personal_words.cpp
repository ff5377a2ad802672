/*
 * Loads a word list from a UTF-8 file and, for each new word, writes the whole list back through
 * FileReplacement.
 */
#include "editor/spelling/personal_words.h"

#include <QFile>

#include "platform/file_replacement.h"

namespace korvel {

PersonalWords::PersonalWords(QString path) : path_(std::move(path)) {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Trimming also removes the "\r" of a CRLF file, and the empty piece after the last line
        // break is skipped below.
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty() && !words_.contains(word))
            words_ << word;
    }
}

bool PersonalWords::add(const QString& word) {
    // An empty or known word counts as success without the file being touched.
    if (word.isEmpty() || words_.contains(word))
        return true;
    words_ << word;
    QByteArray bytes;
    for (const QString& each : std::as_const(words_))
        bytes += each.toUtf8() + '\n';
    FileReplacement out(path_);
    if (!out.open() || out.device().write(bytes) != bytes.size() || !out.commit()) {
        // The replacement's own message comes first; the device's is used when that is empty.
        error_ = out.errorString().isEmpty() ? out.device().errorString() : out.errorString();
        return false;
    }
    return true;
}

} // namespace korvel
