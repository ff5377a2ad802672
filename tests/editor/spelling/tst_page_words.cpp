/*
 * Checks the scanner that picks the words to spell-check out of HTML source. A table of short
 * samples fixes which characters form a word and which markup is stepped over, and further tests
 * fix the reported positions and the start limit. The last two cover scanning in pieces: a scan
 * told that more text follows gives back a position and a state, and a later scan started from
 * that pair must carry on as if the page had never been divided.
 */
#include <QTest>

#include "editor/spelling/page_words.h"

using namespace korvel;

namespace {

// Drops the positions, so that the tests concerned with word choice can compare plain texts.
QStringList wordsOf(const QList<PageWord>& words) {
    QStringList texts;
    for (const PageWord& word : words)
        texts << word.text;
    return texts;
}

/// A page with every kind of markup the scan steps over, and words between.
const QString mixedPage = QStringLiteral(
    "<!DOCTYPE html>\r\n<html><head><title>Our clubb</title>\r\n"
    "<style type=\"text/css\">p { colr: red } /* </p> */</style>\r\n"
    "<script>if (a < b && c > d) s = '</p>'; // speling</SCRIPT >\r\n"
    "</head><body class='main' onload=\"go('x')\">\r\n"
    "<!-- hiddn -- words --->\r\n<p title=\"Tite\">Members meet evry Friday at "
    "caf&eacute; Ren&#233; &amp; see http://example.com/pagee or me@hostt.net.</p>\r\n"
    "<?php echo 'a > b'; ?><img alt=Bob's src=pic.gif>naïve it’s don't 3 < 4\r\n"
    "</body></html>");

} // namespace

class TstPageWords : public QObject {
    Q_OBJECT
private slots:
    void findsTheWordsOfTheText_data();
    void findsTheWordsOfTheText();
    void positionsAreInTheTextScanned();
    void wordsEndingBeforeTheStartAreLeftOut();
    void aScanTakesOverWhereAnotherStopped();
    void runOfTextCharactersAtTheEndWaitsForMore();
};

void TstPageWords::findsTheWordsOfTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("plain words") << u"Hello wrold, again!"_qs
                                 << QStringList{"Hello", "wrold", "again"};
    QTest::newRow("tags with their attributes")
        << u"<p class=\"intro\" title='Big words'>Some <B>text</B></p>"_qs
        << QStringList{"Some", "text"};
    // A word touching an entity is dropped whole, since its letters are only part of what the
    // reader sees: neither "caf" nor "spaced" is reported. The bare ampersand in AT&T has the same
    // effect.
    QTest::newRow("entities and the words glued to them")
        << u"Fish &amp; chips caf&eacute; &nbsp;spaced AT&T"_qs << QStringList{"Fish", "chips"};
    // Two hyphens inside a comment do not end it, while an extra hyphen before the closing "-->"
    // does no harm.
    QTest::newRow("comments") << u"one <!-- hidden -- words --> two <!-- a -- b --->three"_qs
                              << QStringList{"one", "two", "three"};
    QTest::newRow("script and style content")
        << u"<script>var speling = 1;</script>after <STYLE>p { colr: red }</STYLE>end"_qs
        << QStringList{"after", "end"};
    // Inside a script only its own end tag counts, in either case and with a blank before the ">".
    // Neither the "<" of the comparison nor the "</p>" in the string ends it.
    QTest::newRow("script whose code holds tags")
        << u"<script type=\"text/javascript\">if (a < b) x = \"</p>\";</SCRIPT >text"_qs
        << QStringList{"text"};
    QTest::newRow("names that only begin like script")
        << u"<scripts>one</scripts><s>two</s><styles>three"_qs
        << QStringList{"one", "two", "three"};
    // An address is skipped as one run, so no piece of it, such as "example" or "pagee", is
    // reported.
    QTest::newRow("addresses") << u"see http://example.com/pagee or www.exampel.org, mail "
                                  "me@hostt.net (mailto:x) ftp://hostt"_qs
                               << QStringList{"see", "or", "mail"};
    // An apostrophe belongs to a word only between letters; as a quotation mark around a word or
    // at its end it is left off.
    QTest::newRow("apostrophes") << u"don't it’s 'quoted' rock'n'roll dogs'"_qs
                                 << QStringList{"don't", "it’s", "quoted", "rock'n'roll", "dogs"};
    QTest::newRow("letters beyond ASCII") << u"naïve Ärger ĉu Ελλάδα кошка"_qs
                                          << QStringList{"naïve", "Ärger", "ĉu", "Ελλάδα", "кошка"};
    QTest::newRow("letters beyond the first plane") << u"𝒜bc x"_qs << QStringList{"𝒜bc", "x"};
    QTest::newRow("combining marks") << u"cafe\u0301 ok"_qs << QStringList{"cafe\u0301", "ok"};
    QTest::newRow("digits and underscores") << u"h2o my_var 2nd abc"_qs << QStringList{"abc"};
    // A full stop inside a run makes the whole run a name and not a word, but one that merely ends
    // a sentence is left off, so "end." gives "end".
    QTest::newRow("dotted names") << u"index.htm e.g. Node.js end. Next"_qs
                                  << QStringList{"end", "Next"};
    QTest::newRow("hyphens part words")
        << u"well-known --dash"_qs << QStringList{"well", "known", "dash"};
    QTest::newRow("a less-than that begins no tag")
        << u"a < b and 3<4 <3"_qs << QStringList{"a", "b", "and"};
    // A quotation mark opens a quoted value only at the value's beginning. If the one in Bob's
    // did, the tag would run on past its ">" and swallow "after".
    QTest::newRow("a quote inside an unquoted value")
        << u"<img alt=Bob's src=x>after 'it'"_qs << QStringList{"after", "it"};
    // A processing instruction ends at "?>", so the ">" in the comparison must not let "1" and
    // what follows through as text.
    QTest::newRow("declarations and processing instructions")
        << u"<!DOCTYPE html><?xml version='1.0'?><?php if ($a > 1) ?>Words"_qs
        << QStringList{"Words"};
    // One character over the limit drops the run entirely; it is not cut down to a shorter word.
    // The next row holds the limit itself, which still counts.
    QTest::newRow("a run too long to be a word")
        << QString(longestWord + 1, u'a') + u" ok"_qs << QStringList{"ok"};
    QTest::newRow("the longest word")
        << QString(longestWord, u'a') << QStringList{QString(longestWord, u'a')};
    QTest::newRow("no-break space parts words")
        << u"two\u00A0words"_qs << QStringList{"two", "words"};
    QTest::newRow("tag cut off at the end") << u"words <b class="_qs << QStringList{"words"};
    // The misspelt words placed in the style, script, comment and title attribute must be missing
    // here, while "clubb" and "evry" from the text must be present.
    QTest::newRow("a whole page") << mixedPage << QStringList{"Our",  "clubb",  "Members", "meet",
                                                              "evry", "Friday", "at",      "see",
                                                              "or",   "naïve",  "it’s",    "don't"};
}

void TstPageWords::findsTheWordsOfTheText() {
    QFETCH(QString, text);
    QTEST(wordsOf(scanPageWords(text).words), "words");
}

void TstPageWords::positionsAreInTheTextScanned() {
    const QString text = u"Hi <b>wrold</b>\r\nnëxt 𝒜b x"_qs;
    const QList<PageWord> words = scanPageWords(text).words;
    // Each entry is start, length and text, counted in UTF-16 units. The letter beyond the first
    // plane takes two units, so "𝒜b" has length 3 and the following "x" starts at 26.
    QCOMPARE(words, (QList<PageWord>{{0, 2, u"Hi"_qs},
                                     {6, 5, u"wrold"_qs},
                                     {17, 4, u"nëxt"_qs},
                                     {22, 3, u"𝒜b"_qs},
                                     {26, 1, u"x"_qs}}));
}

void TstPageWords::wordsEndingBeforeTheStartAreLeftOut() {
    const QString text = u"one two three"_qs;
    // "two" covers 4 to 7. With a start of 5 it is reported whole although it begins earlier; with
    // 7 it ends exactly at the start and is left out.
    QCOMPARE(wordsOf(scanPageWords(text, {}, 5).words), (QStringList{"two", "three"}));
    QCOMPARE(wordsOf(scanPageWords(text, {}, 7).words), (QStringList{"three"}));
    QCOMPARE(wordsOf(scanPageWords(text, {}, 8).words), (QStringList{"three"}));
}

void TstPageWords::aScanTakesOverWhereAnotherStopped() {
    // Stopped anywhere, even inside markup or a word, and taken over from the point
    // it gives, the scan finds the words of the page scanned whole.
    const QList<PageWord> whole = scanPageWords(mixedPage).words;
    // The upper bound is included, so the empty first piece and the complete page are tried as
    // well.
    for (qsizetype cut = 0; cut <= mixedPage.size(); ++cut) {
        // The last argument says that more text follows, which makes the scan hold back an
        // unfinished run at the end instead of reporting it.
        const WordScan first = scanPageWords(QStringView(mixedPage).first(cut), {}, 0, false);
        QVERIFY(first.resumeAt <= cut);
        const WordScan rest =
            scanPageWords(QStringView(mixedPage).sliced(first.resumeAt), first.resumeState);
        QList<PageWord> words = first.words;
        for (PageWord word : rest.words) {
            // The second scan counts from the beginning of its slice, so its positions are moved
            // back to those of the page before comparing.
            word.start += first.resumeAt;
            words << word;
        }
        QVERIFY2(words == whole, qPrintable(QStringLiteral("cut at %1").arg(cut)));
    }
}

void TstPageWords::runOfTextCharactersAtTheEndWaitsForMore() {
    const WordScan scan = scanPageWords(u"one <b>tw"_qs, {}, 0, false);
    QCOMPARE(wordsOf(scan.words), QStringList{"one"});
    // "tw" may be the beginning of a longer word, so it is not reported and the next scan starts
    // at its first letter.
    QCOMPARE(scan.resumeAt, 7);
    QCOMPARE(scan.resumeState, ScanState{});
    const WordScan inTag = scanPageWords(u"one <a href=\"x"_qs, {}, 0, false);
    // Inside a tag nothing has to be read again: all 14 characters are used up, and the state
    // alone records the tag and the quotation mark that must close its value.
    QCOMPARE(inTag.resumeAt, 14);
    QCOMPARE(inTag.resumeState.context, ScanState::Context::Tag);
    QCOMPARE(inTag.resumeState.quote, u'"');
}

QTEST_APPLESS_MAIN(TstPageWords)
#include "tst_page_words.moc"
