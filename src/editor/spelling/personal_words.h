/// @file The user's own list of words that are spelt right.
#pragma once

#include <QString>
#include <QStringList>

namespace korvel {

/// The words the user has added, kept in a UTF-8 file of one word a line.
/// Every addition writes the whole list in the file's place, so that the
/// file always holds a whole list, the old one or the new one.
class PersonalWords {
public:
    /// Reads the list at path; a missing or unreadable file gives an empty list.
    explicit PersonalWords(QString path);

    const QString& path() const { return path_; }
    const QStringList& words() const { return words_; }
    bool contains(const QString& word) const { return words_.contains(word); }

    /// Adds word to the list and writes it; false when the file could not be
    /// written (see errorString), the word staying in the list all the same.
    bool add(const QString& word);
    /// Why the last write failed.
    const QString& errorString() const { return error_; }

private:
    QString path_;
    QStringList words_;
    QString error_;
};

} // namespace korvel
