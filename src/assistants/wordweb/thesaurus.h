/// @file Meanings and synonyms of a word from a MyThes thesaurus.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class MyThes;

namespace korvel {

/// One meaning of a word: its part of speech with its gist, and the words
/// that share it.
struct Meaning {
    QString definition;
    QStringList synonyms;

    bool operator==(const Meaning&) const = default;
};

/// The word of a synonym as the thesaurus lists it, without the note in
/// parentheses after it ("travel (generic term)" gives "travel").
QString wordOf(const QString& synonym);

/// A MyThes thesaurus (an index file and a data file) opened for lookups.
class Thesaurus {
public:
    Thesaurus(const QString& indexPath, const QString& dataPath);
    ~Thesaurus();
    Thesaurus(const Thesaurus&) = delete;
    Thesaurus& operator=(const Thesaurus&) = delete;

    /// Whether both files could be read.
    bool isOpen() const { return thesaurus_ != nullptr; }
    /// The meanings of word, looked up without regard to case and the
    /// blanks around it; none for a word the thesaurus does not know.
    QList<Meaning> lookup(const QString& word) const;

    /// The index file of the American English thesaurus in the first of
    /// dataDirectories that holds one (its data file lies beside it), or
    /// empty.
    static QString englishIndex(const QStringList& dataDirectories);

private:
    QString decode(const char* text) const;

    std::unique_ptr<MyThes> thesaurus_;
    bool utf8_ = true;
};

} // namespace korvel
