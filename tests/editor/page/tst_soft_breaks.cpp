/*
 * Checks how lines too long to show whole are cut by soft breaks, a lone LF in text whose own
 * breaks are CR LF. cutPoint chooses one place to cut, SoftBreaker cuts a text that arrives in
 * pieces, withSoftBreaks cuts inserted text with regard to the line around it, and SoftBreakTable
 * keeps the positions right through edits. longestLine and softBreaksInsideLines express the rules
 * that cut text has to keep whatever places were chosen.
 */
#include <QTest>

#include "editor/page/soft_breaks.h"

using namespace korvel;

// Lets LineCut travel through the data columns, which store their values as QVariant.
Q_DECLARE_METATYPE(LineCut)

namespace {

/// The longest line of bytes in window form, soft breaks ending lines too.
qsizetype longestLine(const QByteArray& bytes) {
    qsizetype longest = 0;
    qsizetype start = 0;
    // Runs one step past the last byte so that a last line without a break is measured too.
    // "abc\r\nde" gives 3 at CR, 0 at LF, since start is already 4, and 7 - 5 = 2 at the end: 3 in
    // all.
    for (qsizetype at = 0; at <= bytes.size(); ++at) {
        if (at == bytes.size() || bytes[at] == '\r' || bytes[at] == '\n') {
            longest = std::max(longest, at - start);
            start = at + 1;
        }
    }
    return longest;
}

/// Whether every soft break of bytes lies between two characters of a line.
bool softBreaksInsideLines(const QByteArray& bytes) {
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        // LF after CR is the text's own break and may stand anywhere.
        if (bytes[at] != '\n' || (at > 0 && bytes[at - 1] == '\r'))
            continue;
        const bool lineGoesOn = at + 1 < bytes.size() && bytes[at + 1] != '\r';
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so a break before one would split
        // it.
        const bool characterStarts = at + 1 < bytes.size() && (bytes[at + 1] & 0xC0) != 0x80;
        // Fails for a break at the very start or end, right after another LF or right before CR,
        // since each would make an empty piece, and for one inside a character.
        if (at == 0 || bytes[at - 1] == '\n' || !lineGoesOn || !characterStarts)
            return false;
    }
    return true;
}

} // namespace

class TstSoftBreaks : public QObject {
    Q_OBJECT
private slots:
    void cutPoint_data();
    void cutPoint();
    void loadedTextIsCutWhereverPiecesEnd_data();
    void loadedTextIsCutWhereverPiecesEnd();
    void insertedTextIsCutWithItsLine_data();
    void insertedTextIsCutWithItsLine();
    void tableFollowsEdits();
};

void TstSoftBreaks::cutPoint_data() {
    QTest::addColumn<QByteArray>("run");
    QTest::addColumn<qsizetype>("budget");
    QTest::addColumn<qsizetype>("cut");
    // The tag </B> takes bytes 7 to 10, so 11 is the first place after it and still within the
    // budget of 12.
    QTest::newRow("after the end of a tag")
        << QByteArray("<B>bold</B>text") << qsizetype(12) << qsizetype(11);
    QTest::newRow("after a blank") << QByteArray("one two three") << qsizetype(9) << qsizetype(8);
    // The only tag end allows a cut at 2, too far before the budget of 12 to be worth a short
    // piece.
    QTest::newRow("nothing to cut after near the end: the budget")
        << QByteArray("a>bcdefghijklmnop") << qsizetype(12) << qsizetype(12);
    // A cut at 9 would leave two of the euro sign's three bytes behind, so it moves back to 7.
    QTest::newRow("never inside a character")
        << QByteArray("abcdefg\xE2\x82\xAC") << qsizetype(9) << qsizetype(7);
    // The cut may pass the budget here: going back would give 0, and a caller would never get on.
    QTest::newRow("a first character longer than the budget")
        << QByteArray("\xF0\x9F\x98\x80x") << qsizetype(2) << qsizetype(4);
}

void TstSoftBreaks::cutPoint() {
    QFETCH(QByteArray, run);
    QFETCH(qsizetype, budget);
    // Qualified because the plain name means the test function inside this class.
    QTEST(korvel::cutPoint(run, budget), "cut");
}

void TstSoftBreaks::loadedTextIsCutWhereverPiecesEnd_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<LineCut>("cut");
    const QByteArray tags = QByteArray("<P>caf\xC3\xA9 \xF0\x9F\x98\x80</P>").repeated(40);
    QTest::newRow("short lines stay whole") << QByteArray("<P>one\r\n<P>two\r\n") << LineCut{16, 8};
    // 17 bytes against a longest line of 16.
    QTest::newRow("a line just longer than the longest")
        << QByteArray("0123456789abcdefg\r\nx") << LineCut{16, 8};
    QTest::newRow("long lines of tags, the last without a break")
        << QByteArray("<P>\r\n" + tags + "\r\n" + tags) << LineCut{64, 32};
    QTest::newRow("one character after another, no blank or tag")
        << QByteArray("\xC3\xA9").repeated(300) << LineCut{40, 20};
}

void TstSoftBreaks::loadedTextIsCutWhereverPiecesEnd() {
    QFETCH(QByteArray, text);
    QFETCH(LineCut, cut);
    // The text's line breaks, and its lines with their own break in pieces of more than one
    // line each.
    for (const qsizetype pieceSize : {qsizetype(1), qsizetype(7), text.size()}) {
        // A piece size of 1 puts CR and LF, and the bytes of one character, into separate calls of
        // add; the breaker has to carry its state across them.
        SoftBreaker breaker(cut);
        QByteArray shown;
        auto sink = [&](QByteArrayView bytes) {
            shown += bytes;
            return true;
        };
        for (qsizetype at = 0; at < text.size(); at += pieceSize)
            QVERIFY(breaker.add(
                QByteArrayView(text).sliced(at, std::min(pieceSize, text.size() - at)), sink));
        // The last line may have no break, so the text counts as complete only after finish; the
        // checks below rely on that.
        QVERIFY(breaker.finish(sink));
        QCOMPARE(withoutSoftBreaks(shown), text);
        QVERIFY(longestLine(shown) <= cut.longest);
        QVERIFY(softBreaksInsideLines(shown));
        // Positions are offsets in the shown text, earlier soft breaks counted in.
        std::vector<qsizetype> soft;
        for (qsizetype at = 0; at < shown.size(); ++at)
            if (shown[at] == '\n' && (at == 0 || shown[at - 1] != '\r'))
                soft.push_back(at);
        QCOMPARE(breaker.positions(), soft);
        // Each line of the text is the last of its pieces.
        std::vector<OddBreak> lines;
        // One entry more than there are LF, for the line after the last one. The kind of break
        // plays no part in the check.
        for (qsizetype line = 0; line <= text.count('\n'); ++line)
            lines.push_back({line, LineBreak::Cr});
        const std::vector<OddBreak> shownLines = breaker.shownLines(lines);
        const QList<QByteArray> textLines = text.split('\n');
        const QList<QByteArray> shownParts = shown.split('\n');
        for (std::size_t line = 0; line < lines.size(); ++line)
            QVERIFY(textLines[qsizetype(line)].endsWith(shownParts[shownLines[line].line]));
    }
}

void TstSoftBreaks::insertedTextIsCutWithItsLine_data() {
    QTest::addColumn<QByteArray>("text");
    // Head and tail are the bytes of the line on either side of the insertion. The first row makes
    // 6 + 4 + 6 = 16, which just fits.
    QTest::addColumn<qsizetype>("head");
    QTest::addColumn<qsizetype>("tail");
    QTest::addColumn<QByteArray>("shown");
    // Lines of at most 16 bytes, pieces of 8.
    QTest::newRow("short enough for its line")
        << QByteArray("abcd") << qsizetype(6) << qsizetype(6) << QByteArray("abcd");
    // 17 bytes are one too many, so pieces of at most 8 are made: 8 up to the second tag end, then
    // 7, then the 2 left over.
    QTest::newRow("a long run, cut after its tags")
        << QByteArray("<P>abcd>efghij>kl") << qsizetype(0) << qsizetype(0)
        << QByteArray("<P>abcd>\nefghij>\nkl");
    // 10 + 8 + 10 = 28 is too long, while the 8 inserted bytes are a full piece by themselves.
    QTest::newRow("into a line that is long already: cut at the ends")
        << QByteArray("abcdefgh") << qsizetype(10) << qsizetype(10) << QByteArray("\nabcdefgh\n");
    // Each half is measured with its own side: 12 + 6 = 18 before the CR LF and 6 + 12 = 18 after
    // it.
    QTest::newRow("two lines, each with its side of the line")
        << QByteArray("abcdef\r\nghijkl") << qsizetype(12) << qsizetype(12)
        << QByteArray("\nabcdef\r\nghijkl\n");
    // 10 + 10 = 20 passes 16 even with no text between, as after a deletion that joins two lines.
    QTest::newRow("nothing inserted where two halves meet")
        << QByteArray() << qsizetype(10) << qsizetype(10) << QByteArray("\n");
}

void TstSoftBreaks::insertedTextIsCutWithItsLine() {
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, head);
    QFETCH(qsizetype, tail);
    QTEST(withSoftBreaks(text, LineCut{16, 8}, head, tail), "shown");
}

void TstSoftBreaks::tableFollowsEdits() {
    SoftBreakTable table;
    table.reset({4, 10, 20});
    table.inserting(10, 3); // before the soft break at 10
    QCOMPARE(table.positions(), (std::vector<qsizetype>{4, 13, 23}));
    // New positions are given as they stand after the insertion, here within the 3 bytes put in at
    // 10.
    table.inserted({11});
    QCOMPARE(table.positions(), (std::vector<qsizetype>{4, 11, 13, 23}));
    // The range covers 4 to 11, its first byte included; 13 and 23 move back by 8.
    table.deleting(4, 8); // takes 4 and 11
    QCOMPARE(table.positions(), (std::vector<qsizetype>{5, 15}));
    // Counts the soft breaks strictly before a position, so the one at 5 counts from 6 on.
    QCOMPARE(table.before(5), 0);
    QCOMPARE(table.before(6), 1);
    QVERIFY(table.at(15));
    QVERIFY(!table.at(14));
}

QTEST_MAIN(TstSoftBreaks)
#include "tst_soft_breaks.moc"
