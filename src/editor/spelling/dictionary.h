/// @file A Hunspell dictionary: which are installed, and checking words with one.
#pragma once

#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

class Hunspell;

namespace korvel {

/// The two files of an installed dictionary, and its name: the file name
/// without ".aff" ("en_US").
struct DictionaryFiles {
    QString name;
    QString affixFile;
    QString wordFile;

    bool operator==(const DictionaryFiles&) const = default;
};

/// The folders where the system and the user keep Hunspell dictionaries,
/// the user's first.
QStringList systemDictionaryFolders();

/// The dictionaries in folders (an affix file with its word file beside
/// it), sorted by name; a name found in two folders is taken from the first.
QList<DictionaryFiles> installedDictionaries(const QStringList& folders);

/// The dictionary for a locale ("de_DE"): the one of that name, else the first
/// of its language ("de_AT"), else "en_US", else the first installed; empty
/// when none is.
QString dictionaryForLocale(const QString& localeName, const QList<DictionaryFiles>& installed);

/// How a dictionary's name reads in a menu: "English (United States) [en_US]", or the name
/// alone when it names no known language.
QString dictionaryCaption(const QString& name);

/// One dictionary opened for checking. Its words are in the encoding its
/// affix file declares; words are converted to it and back.
class Dictionary {
public:
    explicit Dictionary(const DictionaryFiles& files);
    ~Dictionary();
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    /// Whether both files could be read in an encoding the program knows.
    bool isOpen() const { return hunspell_ != nullptr; }
    const QString& name() const { return name_; }

    /// Whether word is spelt right; a word the dictionary's encoding cannot
    /// hold is not.
    bool isCorrect(const QString& word);
    /// Up to most spellings the dictionary offers for word, best first.
    QStringList suggestions(const QString& word, int most);
    /// Takes word as spelt right from now on, for as long as the dictionary is open.
    void accept(const QString& word);

private:
    std::optional<std::string> encode(const QString& word);
    QString decode(const std::string& word);

    QString name_;
    std::unique_ptr<Hunspell> hunspell_;
    bool utf8_ = true;
    std::optional<QStringEncoder> encoder_;
    std::optional<QStringDecoder> decoder_;
};

} // namespace korvel
