/*
 * Checks spell checking from the dictionary files up to the checker that the editor uses. The
 * first tests cover finding dictionaries, choosing one for a locale and naming it; the next work
 * on a Dictionary directly, including one in an 8-bit encoding. The rest drive SpellChecker, which
 * reads its dictionary in the background, so they wait for isReady() before relying on its
 * answers. Words a user adds go to a personal list file, kept here in a temporary folder, and
 * ignored words stay in memory. Several tests need the system's American English dictionary.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "editor/spelling/dictionary.h"
#include "editor/spelling/personal_words.h"
#include "editor/spelling/spell_checker.h"

using namespace korvel;

namespace {

// A failed check returns from this helper only. The calling test is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A dictionary in ISO 8859-1 that knows two words with letters beyond ASCII.
void writeLatin1Dictionary(const QDir& folder, const QString& name) {
    // The bytes E9 and EF are "é" and "ï" in ISO 8859-1. TRY lists the letters Hunspell may put in
    // when it looks for suggestions, which is how "cafe" can lead to "café".
    writeFile(folder.filePath(name + QStringLiteral(".aff")),
              "SET ISO8859-1\nTRY esianrtolcdugmphbyfvkwz\xE9\xEF\n");
    // The first line of a word file is the number of words, not a word.
    writeFile(folder.filePath(name + QStringLiteral(".dic")), "2\ncaf\xE9\nna\xEFve\n");
}

/// The American English dictionary the system has.
DictionaryFiles englishFiles() {
    for (const DictionaryFiles& files : installedDictionaries(systemDictionaryFolders()))
        if (files.name == u"en_US")
            return files;
    // The empty name tells initTestCase() that there is no such dictionary.
    return {};
}

} // namespace

class TstSpellChecker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installedDictionariesAreListedOnceEach();
    void localeChoosesTheDictionary_data();
    void localeChoosesTheDictionary();
    void captionNamesTheLanguage();
    void englishDictionaryChecksAndSuggests();
    void wordsAreConvertedToTheDictionarysEncoding();
    void checkerReadsTheDictionaryInTheBackground();
    void addedWordIsWrittenToThePersonalList();
    void personalListThatCannotBeWrittenLosesNoWord();
    void ignoredWordIsSpeltRightForTheSession();
    void languageCanBeChosen();
    void withoutDictionariesNothingIsWrong();
};

void TstSpellChecker::initTestCase() {
    // When this fails, Qt Test runs none of the test functions, so a missing package shows up as
    // one clear message instead of many puzzling ones.
    QVERIFY2(!englishFiles().name.isEmpty(), "hunspell-en-us is not installed");
}

void TstSpellChecker::installedDictionariesAreListedOnceEach() {
    QTemporaryDir first;
    QTemporaryDir second;
    writeLatin1Dictionary(QDir(first.path()), u"fr_FR"_qs);
    writeFile(first.filePath(u"xx_XX.aff"_qs), "SET UTF-8\n"); // no word file
    writeLatin1Dictionary(QDir(second.path()), u"fr_FR"_qs);
    writeLatin1Dictionary(QDir(second.path()), u"de_DE"_qs);
    const QList<DictionaryFiles> found =
        installedDictionaries({first.path(), u"/nonexistent"_qs, second.path()});
    // fr_FR is in both folders and the earlier folder wins. xx_XX is left out for want of its word
    // file, the folder that does not exist is passed over, and the result is sorted by name and
    // not by folder.
    QCOMPARE(found,
             (QList<DictionaryFiles>{
                 {u"de_DE"_qs, second.filePath(u"de_DE.aff"_qs), second.filePath(u"de_DE.dic"_qs)},
                 {u"fr_FR"_qs, first.filePath(u"fr_FR.aff"_qs), first.filePath(u"fr_FR.dic"_qs)}}));
}

void TstSpellChecker::localeChoosesTheDictionary_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("the locale's own")
        << u"de_DE"_qs << QStringList{"de_AT", "de_DE", "en_US"} << u"de_DE"_qs;
    QTest::newRow("another of its language")
        << u"de_DE"_qs << QStringList{"de_AT", "en_US"} << u"de_AT"_qs;
    QTest::newRow("American English otherwise")
        << u"fr_FR"_qs << QStringList{"de_DE", "en_US"} << u"en_US"_qs;
    // "C" names no language, so American English is taken even though en_GB comes first in the
    // list.
    QTest::newRow("C locale") << u"C"_qs << QStringList{"en_GB", "en_US"} << u"en_US"_qs;
    QTest::newRow("the first there is") << u"C"_qs << QStringList{"de_DE", "nl_NL"} << u"de_DE"_qs;
    QTest::newRow("none") << u"en_US"_qs << QStringList{} << QString();
}

void TstSpellChecker::localeChoosesTheDictionary() {
    QFETCH(QString, locale);
    QFETCH(QStringList, installed);
    QList<DictionaryFiles> files;
    for (const QString& name : installed)
        files.append({name, {}, {}});
    QTEST(dictionaryForLocale(locale, files), "chosen");
}

void TstSpellChecker::captionNamesTheLanguage() {
    QCOMPARE(dictionaryCaption(u"en_US"_qs), u"English (United States) [en_US]"_qs);
    QCOMPARE(dictionaryCaption(u"de"_qs), u"German [de]"_qs);
    // A name that is not understood as a locale is shown as it is, without brackets.
    QCOMPARE(dictionaryCaption(u"qq_QQ_odd"_qs), u"qq_QQ_odd"_qs);
}

void TstSpellChecker::englishDictionaryChecksAndSuggests() {
    Dictionary english(englishFiles());
    QVERIFY(english.isOpen());
    for (const QString& right : {u"hello"_qs, u"Hello"_qs, u"HELLO"_qs, u"don't"_qs, u"it’s"_qs})
        QVERIFY2(english.isCorrect(right), qPrintable(right));
    for (const QString& wrong : {u"wrold"_qs, u"recieve"_qs, u"кошка"_qs})
        QVERIFY2(!english.isCorrect(wrong), qPrintable(wrong));
    // The number passed is an upper limit, as the request for two below shows; fewer may come
    // back.
    const QStringList suggested = english.suggestions(u"recieve"_qs, 5);
    QCOMPARE(suggested.value(0), u"receive"_qs);
    QVERIFY(english.suggestions(u"misspeling"_qs, 2).size() <= 2);
    QVERIFY(english.suggestions(u"misspeling"_qs, 5).contains(u"misspelling"_qs));
    // Missing files leave a dictionary that reports itself as not open.
    QVERIFY(!Dictionary({u"none"_qs, u"/nonexistent.aff"_qs, u"/nonexistent.dic"_qs}).isOpen());
}

void TstSpellChecker::wordsAreConvertedToTheDictionarysEncoding() {
    QTemporaryDir dir;
    writeLatin1Dictionary(QDir(dir.path()), u"fr_FR"_qs);
    Dictionary latin1(installedDictionaries({dir.path()}).value(0));
    QVERIFY(latin1.isOpen());
    QVERIFY(latin1.isCorrect(u"café"_qs));
    QVERIFY(latin1.isCorrect(u"naïve"_qs));
    QVERIFY(!latin1.isCorrect(u"cafe"_qs));
    // A word the encoding cannot hold is not one of its words.
    QVERIFY(!latin1.isCorrect(u"caf€"_qs));
    // A word that cannot be converted gives no suggestions, rather than those for whatever a lossy
    // conversion would have left of it.
    QVERIFY(latin1.suggestions(u"caf€"_qs, 5).isEmpty());
    QVERIFY(latin1.suggestions(u"cafe"_qs, 5).contains(u"café"_qs));
    // accept() takes Unicode text like the other calls, so the accented letters must be converted
    // on the way in as well.
    latin1.accept(u"été"_qs);
    QVERIFY(latin1.isCorrect(u"été"_qs));
}

void TstSpellChecker::checkerReadsTheDictionaryInTheBackground() {
    QTemporaryDir home;
    SpellChecker checker(systemDictionaryFolders(), home.filePath(personalWordsFile), u"en_US"_qs);
    // The language is known at once; only the word files are waited for. QTRY_VERIFY keeps the
    // event loop running until the condition holds or its time is up.
    QCOMPARE(checker.language(), u"en_US"_qs);
    QTRY_VERIFY(checker.isReady());
    QVERIFY(checker.isCorrect(u"hello"_qs));
    QVERIFY(!checker.isCorrect(u"wrold"_qs));
    QVERIFY(!checker.isCorrect(u"wrold"_qs)); // as remembered
    QVERIFY(checker.suggestions(u"wrold"_qs, 5).contains(u"world"_qs));
}

void TstSpellChecker::addedWordIsWrittenToThePersonalList() {
    QTemporaryDir home;
    const QString list = home.filePath(personalWordsFile);
    // The list mixes line ends and has an empty line and blanks around a word. Reading gives just
    // the two words, and the next write puts them back one to a line with plain line feeds.
    writeFile(list, "Zorblat\r\n\n  Quux  \n");
    {
        SpellChecker checker(systemDictionaryFolders(), list, u"en_US"_qs);
        QCOMPARE(checker.personalWords().words(), (QStringList{"Zorblat", "Quux"}));
        QTRY_VERIFY(checker.isReady());
        QVERIFY(checker.isCorrect(u"Zorblat"_qs));
        // Asking before the word is added matters: the checker remembers its answers, and the
        // "wrong" remembered here must not outlive addToDictionary().
        QVERIFY(!checker.isCorrect(u"Korvel"_qs));
        // The spy is set up after the dictionary is ready, so what it counts comes from adding the
        // word.
        QSignalSpy changed(&checker, &SpellChecker::wordsChanged);
        QVERIFY(checker.addToDictionary(u"Korvel"_qs));
        QCOMPARE(changed.size(), 1);
        QVERIFY(checker.isCorrect(u"Korvel"_qs));
        // An added word is also right in capitals, unlike an ignored one, which has to match
        // exactly.
        QVERIFY(checker.isCorrect(u"KORVEL"_qs));
        QVERIFY(checker.addToDictionary(u"naïveté"_qs));
    }
    // Read after the checker is gone, so this is what the next session finds. Words are stored as
    // UTF-8 whatever the dictionary's encoding.
    QCOMPARE(readFile(list), QByteArray("Zorblat\nQuux\nKorvel\nna\xC3\xAFvet\xC3\xA9\n"));
    SpellChecker again(systemDictionaryFolders(), list, u"en_US"_qs);
    QTRY_VERIFY(again.isReady());
    QVERIFY(again.isCorrect(u"Korvel"_qs));
    QVERIFY(again.isCorrect(u"naïveté"_qs));
}

void TstSpellChecker::personalListThatCannotBeWrittenLosesNoWord() {
    QTemporaryDir home;
    // The folder "gone" is never made, so the list cannot be created.
    const QString list = home.filePath(u"gone/KORVEL.DIC"_qs);
    SpellChecker checker(systemDictionaryFolders(), list, u"en_US"_qs);
    QTRY_VERIFY(checker.isReady());
    // False means only that the list was not written; the word is accepted for this session all
    // the same.
    QVERIFY(!checker.addToDictionary(u"Korvel"_qs));
    QVERIFY(!checker.personalWords().errorString().isEmpty());
    QVERIFY(checker.isCorrect(u"Korvel"_qs));
    QVERIFY(!QFile::exists(list));
}

void TstSpellChecker::ignoredWordIsSpeltRightForTheSession() {
    QTemporaryDir home;
    const QString list = home.filePath(personalWordsFile);
    SpellChecker checker(systemDictionaryFolders(), list, u"en_US"_qs);
    QTRY_VERIFY(checker.isReady());
    QVERIFY(!checker.isCorrect(u"wrold"_qs));
    QSignalSpy changed(&checker, &SpellChecker::wordsChanged);
    checker.ignore(u"wrold"_qs);
    QCOMPARE(changed.size(), 1);
    QVERIFY(checker.isCorrect(u"wrold"_qs));
    // Ignoring covers exactly the spelling given: with a capital the word is still wrong.
    QVERIFY(!checker.isCorrect(u"Wrold"_qs));
    QVERIFY(!QFile::exists(list));
}

void TstSpellChecker::languageCanBeChosen() {
    QTemporaryDir own;
    writeLatin1Dictionary(QDir(own.path()), u"fr_FR"_qs);
    QTemporaryDir home;
    // Cutting off the last part of the affix file's path leaves the folder it lies in. The test's
    // own folder comes first, so its small fr_FR is used even if the system has one too.
    SpellChecker checker({own.path(), englishFiles().affixFile.section(u'/', 0, -2)},
                         home.filePath(personalWordsFile), u"C"_qs);
    QCOMPARE(checker.language(), u"en_US"_qs);
    QSignalSpy changed(&checker, &SpellChecker::wordsChanged);
    // Chosen while the first is still being read.
    checker.isReady();
    checker.setLanguage(u"fr_FR"_qs);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(checker.language(), u"fr_FR"_qs);
    QTRY_VERIFY(checker.isReady());
    // Both answers are needed to show that the French dictionary is in use and that the English
    // one, whose reading was under way, has not taken its place.
    QVERIFY(checker.isCorrect(u"café"_qs));
    QVERIFY(!checker.isCorrect(u"hello"_qs));
    // No dictionary has this name, so the choice falls back to the one for the locale, here "C"
    // and therefore en_US.
    checker.setLanguage(u"None"_qs);
    QCOMPARE(checker.language(), u"en_US"_qs);
    checker.setLanguage(u"xx_XX"_qs);
    QCOMPARE(checker.language(), u"en_US"_qs);
    // The changes to fr_FR and back to en_US count, but xx_XX leads to en_US again, which is
    // already in use, and sends no signal.
    QCOMPARE(changed.size(), 2);
}

void TstSpellChecker::withoutDictionariesNothingIsWrong() {
    QTemporaryDir home;
    SpellChecker checker({home.path()}, home.filePath(personalWordsFile), u"en_US"_qs);
    QVERIFY(checker.dictionaries().isEmpty());
    QVERIFY(checker.language().isEmpty());
    // Nothing has to be read, so the checker is ready without waiting, and it then takes every
    // word as right instead of marking whole pages.
    QVERIFY(checker.isReady());
    QVERIFY(checker.isCorrect(u"wrold"_qs));
    QVERIFY(checker.suggestions(u"wrold"_qs, 5).isEmpty());
}

QTEST_GUILESS_MAIN(TstSpellChecker)
#include "tst_spell_checker.moc"
