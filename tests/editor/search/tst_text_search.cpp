/*
 * Checks the search for a needle in a memo, with case kept or folded, and a quick test on a page's
 * raw bytes that may say yes too often but must not miss a match. Positions count UTF-16 units,
 * with a line break as two. The same rows run on a memo in memory and on the document window's
 * memo, which must agree. Many rows place the match around 4096 characters, where one piece of
 * text ends and the next begins.
 */
#include <QTest>

#include "common/memo/text_memo.h"
#include "editor/memo/screen_memo.h"
#include "editor/search/text_search.h"

using namespace korvel;

namespace {

QString filler(qsizetype n) {
    return QString(n, u'x');
}

/// About n characters in lines of ten, each with its line break (as the memo counts them).
QString lines(qsizetype n) {
    // The length is rounded down to a multiple of ten: 3 << 20 is 3145728, which gives 3145720
    // characters.
    return QStringLiteral("xxxxxxxx\r\n").repeated(n / 10);
}

} // namespace

class TstTextSearch : public QObject {
    Q_OBJECT
private slots:
    void findsFirstMatchFromPosition_data();
    void findsFirstMatchFromPosition();
    void finderGoesFromMatchToMatch();
    void pageMayHold_data();
    void pageMayHold();
};

void TstTextSearch::findsFirstMatchFromPosition_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("found"); // -1: nowhere

    QTest::newRow("at the very first character") << "abc abc" << 0 << "abc" << true << 0;
    QTest::newRow("from a position skips what is before") << "abc abc" << 1 << "abc" << true << 4;
    QTest::newRow("match ending at the text's end") << "xxabc" << 2 << "abc" << true << 2;
    // The last place where three characters still fit is 3, so a search from 4 must end without
    // reading past the text.
    QTest::newRow("from beyond the last start") << "abcabc" << 4 << "abc" << true << -1;
    QTest::newRow("text shorter than needle") << "ab" << 0 << "abc" << true << -1;
    QTest::newRow("empty needle") << "abc" << 0 << "" << true << -1;
    // The memo turns each LF into CR LF: "a" is at 0, "b" at 3 and "c" at 6.
    QTest::newRow("line break counts two") << "a\nb\nc" << 0 << "c" << true << 6;
    QTest::newRow("needle across a line break") << "a\nb\nc" << 0 << "b\r\nc" << true << 3;
    QTest::newRow("case folded") << "<P><Html>" << 0 << "html" << false << 4;
    QTest::newRow("needle folded as well") << "<P><html>" << 0 << "HTML" << false << 4;
    QTest::newRow("case kept") << "<HTML><html>" << 0 << "html" << true << 7;
    // The capital at 0 is outside A to Z and does not fold to the small letter, so the match is
    // the second word at 6.
    QTest::newRow("folding is A to Z only") << "École école" << 0 << "école" << false << 6;
    QTest::newRow("accented capital matches itself") << "école École" << 0 << "École" << false << 6;
    // In UTF-8 the match starts at byte 13, as each euro sign takes three bytes and the y with
    // diaeresis two. The answer has to be converted back to 6.
    QTest::newRow("non-ASCII text before the match") << "€€€ ÿ ab" << 0 << "ab" << true << 6;
    QTest::newRow("beyond 65534 characters")
        << filler(70000) + "<A>" << 0 << "<a>" << false << 70000;
    // The needle starts at 4094, so two of its letters lie before position 4096 and four behind
    // it.
    QTest::newRow("across the first piece's end")
        << filler(4094) + "needle" << 0 << "needle" << true << 4094;
    QTest::newRow("across a later piece's end")
        << filler(4096 + 8192 - 3) + "NEEDLE" << 100 << "needle" << false << 4096 + 8192 - 3;
    // The CR is at 4095 and the LF at 4096, so a piece of 4096 characters would cut the break in
    // two.
    QTest::newRow("piece ending inside a line break")
        << filler(4095) + "\r\nz" << 0 << "\r\nz" << true << 4095;
    QTest::newRow("piece ending inside a line break, match after it")
        << filler(4095) + "\r\nz" << 0 << "z" << true << 4097;
    // The match must end with the "y" at 5000, so it starts 4500 characters earlier, at 500.
    QTest::newRow("needle longer than the first piece")
        << filler(5000) + "y" << 0 << filler(4500) + "y" << true << 500;
    // The expected place is the LF of the last break. The cast is needed because a row's values
    // must have exactly the column's type.
    QTest::newRow("far match after pieces of every size")
        << lines(3 << 20) + "q" << 0 << "\nq" << true << int(lines(3 << 20).size()) - 1;
    // Each break matches the needle's first two characters and is then followed by an "x", so a
    // partial match carried over a piece's end must be given up again.
    QTest::newRow("near miss at every piece end") << lines(300000) << 0 << "\r\n\r" << true << -1;
}

void TstTextSearch::findsFirstMatchFromPosition() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(QString, needle);
    QFETCH(bool, caseSensitive);
    QFETCH(int, found);
    const std::optional<qsizetype> expected =
        found < 0 ? std::nullopt : std::optional<qsizetype>(found);

    QCOMPARE(findText(TextMemo(text), from, needle, caseSensitive), expected);
    // The document window's memo holds UTF-8 and converts positions.
    const test::ScreenMemo screen(text);
    QCOMPARE(findText(screen.memo, from, needle, caseSensitive), expected);
}

void TstTextSearch::finderGoesFromMatchToMatch() {
    // Matches every 700 characters, some across the ends of the growing pieces, and some
    // overlapping ("aXa" in "aXaXa"): each search resumes where the caller says.
    QString text;
    QList<qsizetype> starts;
    for (int i = 0; i < 100; ++i) {
        // The gaps vary from 697 to 699 so that the matches drift against the ends of the pieces.
        // The filler's "x" folds like the "X" of the match, but two in a row cannot complete
        // "axa".
        text += filler(697 + i % 3);
        starts << text.size();
        text += u"aXaXa"_qs;
    }
    const TextMemo memo(text);
    TextFinder finder(memo, u"axa", false);
    QList<qsizetype> found;
    // Going on three characters later skips the overlapping match two characters in.
    for (auto at = finder.next(0); at; at = finder.next(*at + 3))
        found << *at;
    QCOMPARE(found, starts);
    // The finder has already run to the end here, so it must be able to go back and read earlier
    // text again.
    QCOMPARE(finder.next(starts.at(50) + 1), starts.at(50) + 2); // overlapping, backwards
    QCOMPARE(finder.next(0), starts.first());
}

void TstTextSearch::pageMayHold_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("mayHold");

    QTest::newRow("present") << QByteArray("<P>Hello</P>") << "hello" << false << true;
    QTest::newRow("absent") << QByteArray("<P>Hello</P>") << "help" << false << false;
    QTest::newRow("case kept") << QByteArray("<P>Hello</P>") << "hello" << true << false;
    QTest::newRow("case folded on both sides") << QByteArray("<TABLE>") << "TaBlE" << false << true;
    QTest::newRow("Windows-1252 bytes around")
        << QByteArray("caf\xE9 <B>") << "<b>" << false << true;
    // A needle outside ASCII has different bytes in different encodings, so the answer must be yes
    // without a comparison.
    QTest::newRow("UTF-8 bytes are no letters")
        << QByteArray("\xC3\x81\xC3\x89") << "\u00C1" << false << true; // not ASCII: maybe
    // The page may write its breaks as a bare LF, so a byte comparison with CR LF would wrongly
    // rule it out.
    QTest::newRow("line break in needle: maybe") << QByteArray("a\nb") << "a\r\nb" << true << true;
    QTest::newRow("at a stretch's end") << QByteArray(65534, 'x') + "NEEDLE"
                                        << "needle" << false << true;
    QTest::newRow("needle longer than page") << QByteArray("ab") << "abc" << false << false;
    QTest::newRow("empty needle") << QByteArray("ab") << "" << false << false;
    // C1 and C2 are "A" and "B" with the top bit set. Folding that ignored this bit would report a
    // match.
    QTest::newRow("high bytes do not fold") << QByteArray("\xC1\xC2") << "ab" << false << false;
    QTest::newRow("NUL byte") << QByteArray("a\0b", 3) << QString(u"\0b"_qs) << true << true;
}

void TstTextSearch::pageMayHold() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, needle);
    QFETCH(bool, caseSensitive);
    // The namespace is required: inside the class the plain name finds the test slot, which takes
    // no arguments.
    QTEST(korvel::pageMayHold(bytes, needle, caseSensitive), "mayHold");
}

QTEST_MAIN(TstTextSearch)
#include "tst_text_search.moc"
