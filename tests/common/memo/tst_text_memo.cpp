/*
 * Checks the arithmetic of a text store in which every line break is kept as "\r\n" and counts as
 * two positions. Selections, lengths and the places memoPlace() finds from a line and a column all
 * use that same count. No window is involved, so the texts and numbers can be followed by hand.
 */
#include <QTest>

#include "common/memo/memo_place.h"
#include "common/memo/text_memo.h"

using korvel::memoPlace;
using korvel::TextMemo;

class TstTextMemo : public QObject {
    Q_OBJECT
private slots:
    void lineBreaksCountTwo();
    void selectionSnapsOutOfLineBreak();
    void replaceSelectionNormalisesBreaks();
    void placesOfLinesAndColumns_data();
    void placesOfLinesAndColumns();
};

void TstTextMemo::lineBreaksCountTwo() {
    // One text with all three kinds of break: a lone "\n", a "\r\n" and a lone "\r". Each comes
    // out as "\r\n".
    TextMemo memo(QStringLiteral("ab\ncd\r\nef\rg"));
    QCOMPARE(memo.text(), QStringLiteral("ab\r\ncd\r\nef\r\ng"));
    // Seven letters and three breaks of two: 7 + 6 = 13.
    QCOMPARE(memo.textLength(), 13);
    memo.setSelection(4, 2);
    QCOMPARE(memo.selectedText(), QStringLiteral("cd"));
}

void TstTextMemo::selectionSnapsOutOfLineBreak() {
    TextMemo memo(QStringLiteral("ab\r\ncd"));
    // Position 3 lies between "\r" and "\n". The start moves back to 2, before the break, so no
    // edit can split the pair.
    memo.setSelection(3, 0);
    QCOMPARE(memo.selStart(), 2);
    // Out-of-range values are cut to the text: the start to 0, the length to the 6 positions there
    // are.
    memo.setSelection(-5, 100);
    QCOMPARE(memo.selStart(), 0);
    QCOMPARE(memo.selLength(), 6);
}

void TstTextMemo::replaceSelectionNormalisesBreaks() {
    TextMemo memo(QStringLiteral("abc"));
    memo.setSelection(1, 1);
    memo.replaceSelection(QStringLiteral("x\ny"));
    QCOMPARE(memo.text(), QStringLiteral("ax\r\nyc"));
    // The inserted "x\ny" grows from 3 to 4 positions, so the caret stands at 1 + 4 = 5, behind
    // the "y".
    QCOMPARE(memo.selStart(), 5);
    QCOMPARE(memo.selLength(), 0);
    QVERIFY(memo.isModified());
}

void TstTextMemo::placesOfLinesAndColumns_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("place");
    // "ab\r\ncde\r\n\r\nf": lines start at 0, 4, 9 and 11.
    QTest::newRow("first line, first column") << 1 << 1 << 0;
    QTest::newRow("line breaks count two") << 2 << 3 << 6;
    // "cde" ends at 4 + 3 = 7, before its break; the column never runs into the next line.
    QTest::newRow("a column past the end stops at the line's end") << 2 << 40 << 7;
    QTest::newRow("an empty line") << 3 << 5 << 9;
    QTest::newRow("the last line") << 4 << 2 << 12;
    // 12 is the length of the whole text: six letters and three breaks of two.
    QTest::newRow("beyond the last line: the end") << 9 << 1 << 12;
    QTest::newRow("nought counts as one") << 0 << 0 << 0;
}

void TstTextMemo::placesOfLinesAndColumns() {
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, place);
    const TextMemo memo(QStringLiteral("ab\ncde\n\nf"));
    QCOMPARE(memoPlace(memo, line, column), place);
}

QTEST_GUILESS_MAIN(TstTextMemo)
#include "tst_text_memo.moc"
