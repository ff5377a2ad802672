/*
 * Looks up words in the installed English thesaurus and checks how queries and synonym notes are
 * cleaned up. A Thesaurus is opened from an index file and the data file beside it, and lookup()
 * returns a list of meanings, empty when there is nothing to find. The tests that look up real
 * words need the mythes-en-us data on the machine.
 */
#include <QTest>

#include "assistants/wordweb/thesaurus.h"

using namespace korvel;

namespace {

const QStringList systemData{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};

// Swaps a four-character ending, so th.idx becomes th.dat. The index name must be at least that
// long, as chopped() does not allow fewer characters.
QString dataBeside(const QString& index) {
    return index.chopped(4) + QStringLiteral(".dat");
}

} // namespace

class TstThesaurus : public QObject {
    Q_OBJECT
private slots:
    void happyHasMeaningsAndSynonyms();
    void lookupIgnoresCaseAndBlanks();
    void unknownWordHasNoMeanings();
    void missingDataOpensNothing();
    void synonymNotesAreNotPartOfTheWord();
};

void TstThesaurus::happyHasMeaningsAndSynonyms() {
    const QString index = Thesaurus::englishIndex(systemData);
    QVERIFY2(!index.isEmpty(), "mythes-en-us is not installed");
    const Thesaurus thesaurus(index, dataBeside(index));
    QVERIFY(thesaurus.isOpen());
    const QList<Meaning> meanings = thesaurus.lookup(QStringLiteral("happy"));
    QCOMPARE(meanings.size(), 4);
    QVERIFY(meanings.first().definition.startsWith(u"(adj)"));
    // Synonyms of all meanings are pooled, so the test does not depend on which meaning lists a
    // word.
    QStringList all;
    for (const Meaning& m : meanings)
        all << m.synonyms;
    QVERIFY2(all.contains(u"felicitous"_qs), qPrintable(all.join(u", ")));
    QVERIFY(all.contains(u"glad"_qs));
}

void TstThesaurus::lookupIgnoresCaseAndBlanks() {
    const QString index = Thesaurus::englishIndex(systemData);
    const Thesaurus thesaurus(index, dataBeside(index));
    QCOMPARE(thesaurus.lookup(QStringLiteral("  Happy\r\n")), thesaurus.lookup(u"happy"_qs));
}

void TstThesaurus::unknownWordHasNoMeanings() {
    const QString index = Thesaurus::englishIndex(systemData);
    const Thesaurus thesaurus(index, dataBeside(index));
    QVERIFY(thesaurus.lookup(u"qzxqzx"_qs).isEmpty());
    QVERIFY(thesaurus.lookup(QString()).isEmpty());
    // A very long word must simply find nothing, like an unknown or empty one.
    QVERIFY(thesaurus.lookup(QString(70000, u'a')).isEmpty());
}

void TstThesaurus::missingDataOpensNothing() {
    QVERIFY(Thesaurus::englishIndex({QStringLiteral("/nonexistent")}).isEmpty());
    // Building from files that do not exist must leave a usable object that answers with empty
    // lists.
    const Thesaurus thesaurus(QStringLiteral("/nonexistent/th.idx"),
                              QStringLiteral("/nonexistent/th.dat"));
    QVERIFY(!thesaurus.isOpen());
    QVERIFY(thesaurus.lookup(u"happy"_qs).isEmpty());
}

void TstThesaurus::synonymNotesAreNotPartOfTheWord() {
    QCOMPARE(wordOf(u"travel (generic term)"_qs), u"travel"_qs);
    QCOMPARE(wordOf(u"unhappy (antonym)"_qs), u"unhappy"_qs);
    QCOMPARE(wordOf(u"glad"_qs), u"glad"_qs);
    // Without a word before it the bracketed part is kept, so the result does not become empty.
    QCOMPARE(wordOf(u"(noun)"_qs), u"(noun)"_qs);
    QCOMPARE(wordOf(u"Den Haag"_qs), u"Den Haag"_qs);
}

QTEST_GUILESS_MAIN(TstThesaurus)
#include "tst_thesaurus.moc"
