/*
 * Gives the spelling verdicts that document windows share, and reads the dictionary on another
 * thread. isCorrect asks the ignored words, then the remembered verdicts, then the dictionary.
 * dictionary(wait) is the one place that starts a reading, collects its result and hands it the
 * personal words. A change of language or of the accepted words clears the verdicts before
 * wordsChanged goes out, so that listeners who ask again get new answers.
 */
#include "editor/spelling/spell_checker.h"

#include <algorithm>
#include <chrono>

namespace korvel {

namespace {

/// Verdicts kept before they are forgotten all at once: far more words than
/// the pages of a session hold, far less memory than the dictionary.
constexpr qsizetype mostVerdicts = 100000;

bool isReadyNow(const std::future<std::unique_ptr<Dictionary>>& reading) {
    return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

// language_ is computed from installed_, so installed_ must stay declared before it: members are
// initialised in the order of their declaration.
SpellChecker::SpellChecker(const QStringList& dictionaryFolders, const QString& personalList,
                           const QString& localeName)
    : installed_(installedDictionaries(dictionaryFolders))
    , localeName_(localeName)
    , language_(dictionaryForLocale(localeName, installed_))
    , personal_(personalList) {}

// A reading still under way is waited for: it owns what it reads.
SpellChecker::~SpellChecker() = default;

void SpellChecker::setChecking(bool on) {
    if (on == checking_)
        return;
    checking_ = on;
    emit checkingChanged(on);
}

void SpellChecker::setLanguage(const QString& name) {
    const bool installed = std::any_of(installed_.cbegin(), installed_.cend(),
                                       [&](const DictionaryFiles& f) { return f.name == name; });
    const QString chosen = installed ? name : dictionaryForLocale(localeName_, installed_);
    if (chosen == language_)
        return;
    language_ = chosen;
    dictionary_.reset();
    // The destructor of a future from std::async waits for its task, so dropping the reading here
    // would hold up the caller until the old dictionary was read.
    if (reading_.valid())
        abandoned_.push_back(std::move(reading_));
    forgetVerdicts();
    emit wordsChanged();
}

Dictionary* SpellChecker::dictionary(bool wait) {
    // Only finished readings are destroyed, so this does not wait.
    std::erase_if(abandoned_, isReadyNow);
    if (dictionary_)
        return dictionary_.get();
    if (language_.isEmpty())
        return nullptr;
    if (!reading_.valid()) {
        // The search finds an entry because a non-empty language_ is taken from installed_. The
        // task gets its own copy of that entry and shares nothing with this object.
        const auto files =
            std::find_if(installed_.cbegin(), installed_.cend(),
                         [&](const DictionaryFiles& f) { return f.name == language_; });
        reading_ = std::async(std::launch::async,
                              [files = *files] { return std::make_unique<Dictionary>(files); });
    }
    if (!wait && !isReadyNow(reading_))
        return nullptr;
    // get leaves reading_ without a result to wait for, so valid() is true only while a reading is
    // to be collected.
    dictionary_ = reading_.get();
    // A dictionary just read knows only its own files, so the personal words are given to it each
    // time.
    for (const QString& word : personal_.words())
        dictionary_->accept(word);
    return dictionary_.get();
}

bool SpellChecker::isReady() {
    // Having no dictionary at all counts as ready, or a caller that polls would wait for ever.
    return language_.isEmpty() || dictionary(false) != nullptr;
}

bool SpellChecker::isCorrect(const QString& word) {
    if (ignored_.contains(word))
        return true;
    const auto known = verdicts_.constFind(word);
    if (known != verdicts_.cend())
        return *known;
    Dictionary* dictionary = this->dictionary(false);
    // Without a dictionary nothing can be said to be wrong.
    if (!dictionary || !dictionary->isOpen())
        return true;
    // Reached only with an open dictionary, so the lenient answer above is not remembered as a
    // verdict.
    bool correct = dictionary->isCorrect(word);
    // A word with a typographic apostrophe gets a second try with the plain one, in case the
    // dictionary lists only that form.
    if (!correct && word.contains(u'\u2019'))
        correct = dictionary->isCorrect(QString(word).replace(u'\u2019', u'\''));
    if (verdicts_.size() >= mostVerdicts)
        verdicts_.clear();
    verdicts_.insert(word, correct);
    return correct;
}

QStringList SpellChecker::suggestions(const QString& word, int most) {
    Dictionary* dictionary = this->dictionary(true);
    if (!dictionary || !dictionary->isOpen())
        return {};
    return dictionary->suggestions(word, most);
}

bool SpellChecker::addToDictionary(const QString& word) {
    const bool written = personal_.add(word);
    // If the dictionary is still being read, it gets the word from personal_ when dictionary()
    // collects it.
    if (dictionary_)
        dictionary_->accept(word);
    forgetVerdicts();
    emit wordsChanged();
    return written;
}

void SpellChecker::ignore(const QString& word) {
    // Kept apart from the dictionary, so the word stays ignored after a change of language.
    ignored_.insert(word);
    forgetVerdicts();
    emit wordsChanged();
}

void SpellChecker::forgetVerdicts() {
    verdicts_.clear();
}

} // namespace korvel
