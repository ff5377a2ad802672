/// @file The program's spell checking: the dictionary in use, the user's
/// words, and the verdicts every document window asks for.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <vector>

#include "editor/spelling/dictionary.h"
#include "editor/spelling/personal_words.h"

namespace korvel {

/// The name of the user's word list in the editor directory.
inline const QString personalWordsFile = QStringLiteral("KORVEL.DIC");

/// Spell checking shared by every document window: whether it is on, and
/// the dictionary of the chosen language, read in the background the first time it is
/// wanted so that no keystroke waits for it, the user's own words, the
/// words ignored until the editor closes, and the verdicts given so far.
class SpellChecker : public QObject {
    Q_OBJECT
public:
    SpellChecker(const QStringList& dictionaryFolders, const QString& personalList,
                 const QString& localeName);
    ~SpellChecker() override;

    /// Whether document windows mark misspelt words.
    bool isChecking() const { return checking_; }
    void setChecking(bool on);

    const QList<DictionaryFiles>& dictionaries() const { return installed_; }
    /// The dictionary in use: the one chosen when it is installed, otherwise
    /// the locale's (see dictionaryForLocale); empty when none is installed.
    const QString& language() const { return language_; }
    /// Chooses the dictionary of that name; "None" or a name not installed
    /// choose the locale's.
    void setLanguage(const QString& name);

    /// Whether the dictionary in use is read; when not, its reading starts.
    bool isReady();
    /// Whether word is spelt right, in the personal list or ignored. Only
    /// for a ready dictionary.
    bool isCorrect(const QString& word);
    /// Up to most spellings for word, best first: what the dictionary
    /// offers, waiting for it if it is still being read.
    QStringList suggestions(const QString& word, int most);
    /// Adds word to the personal list; false when the list could not be
    /// written (see personalWords().errorString()): the word is taken as
    /// spelt right all the same until the editor closes.
    bool addToDictionary(const QString& word);
    /// Takes word as spelt right until the editor closes.
    void ignore(const QString& word);
    const PersonalWords& personalWords() const { return personal_; }

signals:
    void checkingChanged(bool on);
    /// What is spelt right has changed: another language, or a word added or ignored.
    void wordsChanged();

private:
    void forgetVerdicts();
    Dictionary* dictionary(bool wait);

    bool checking_ = true;
    QList<DictionaryFiles> installed_;
    QString localeName_;
    QString language_;
    PersonalWords personal_;
    QSet<QString> ignored_;
    QHash<QString, bool> verdicts_;
    std::unique_ptr<Dictionary> dictionary_;
    std::future<std::unique_ptr<Dictionary>> reading_;
    /// Readings of dictionaries no longer wanted, kept until they end.
    std::vector<std::future<std::unique_ptr<Dictionary>>> abandoned_;
};

} // namespace korvel
