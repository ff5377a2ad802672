/*
 * Checks how TextMemo counts: each line break, however it was given, is held as CR LF and takes
 * two positions.
 */
#include <QTest>

#include "common/memo/text_memo.h"

using korvel::TextMemo;

class TstTextMemo : public QObject {
    Q_OBJECT
private slots:
    void lineBreaksCountTwo();
    void selectionSnapsOutOfLineBreak();
    void replaceSelectionNormalisesBreaks();
};

void TstTextMemo::lineBreaksCountTwo() {
    TextMemo memo(QStringLiteral("ab\ncd\r\nef\rg"));
    QCOMPARE(memo.text(), QStringLiteral("ab\r\ncd\r\nef\r\ng"));
    // Seven letters and three breaks of two.
    QCOMPARE(memo.textLength(), 13);
    memo.setSelection(4, 2);
    QCOMPARE(memo.selectedText(), QStringLiteral("cd"));
}

void TstTextMemo::selectionSnapsOutOfLineBreak() {
    TextMemo memo(QStringLiteral("ab\r\ncd"));
    // Position 3 lies between CR at 2 and LF at 3, so it moves back before the break.
    memo.setSelection(3, 0);
    QCOMPARE(memo.selStart(), 2);
    // Out-of-range values are cut to the text, here 0 to 6.
    memo.setSelection(-5, 100);
    QCOMPARE(memo.selStart(), 0);
    QCOMPARE(memo.selLength(), 6);
}

void TstTextMemo::replaceSelectionNormalisesBreaks() {
    TextMemo memo(QStringLiteral("abc"));
    memo.setSelection(1, 1);
    memo.replaceSelection(QStringLiteral("x\ny"));
    QCOMPARE(memo.text(), QStringLiteral("ax\r\nyc"));
    // The caret ends behind the inserted text: 1 plus x, CR, LF and y.
    QCOMPARE(memo.selStart(), 5);
    QCOMPARE(memo.selLength(), 0);
    QVERIFY(memo.isModified());
}

QTEST_GUILESS_MAIN(TstTextMemo)
#include "tst_text_memo.moc"
