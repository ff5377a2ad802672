/*
 * Checks that tag removal cuts text from a < to the next > and keeps the rest, first as a plain
 * string function, then as memo commands on the selection and on the whole text. The string
 * function is held to literal rows; later tests use it as the reference for the memo commands.
 * Those tests also look at what a command leaves besides the text: caret, selection, undo steps
 * and the line breaks of the saved file.
 */
#include <QTest>

#include "editor/memo/loaded_page.h"
#include "editor/tags/memo_command_rows.h"
#include "editor/tags/remove_tags.h"

using korvel::test::UndoStepMemo;

class TstRemoveTags : public QObject {
    Q_OBJECT
private slots:
    void removeTags_data();
    void removeTags();
    void fromSelection_data();
    void fromSelection();
    void fromSelectionKeepsOtherLineBreaks();
    void fromWholeText();
    void fromWholeTextInAnyPieces();
    void beyond16BitPositions();
};

void TstRemoveTags::removeTags_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");

    QTest::newRow("tags around a word") << "<B>bold</B> text"
                                        << "bold text";
    // The blanks on both sides of the cut stay, hence two of them between a and d.
    QTest::newRow("from < to > goes like a tag") << "a < b and c > d"
                                                 << "a  d";
    QTest::newRow("stray > stays") << "x > y"
                                   << "x > y";
    QTest::newRow("unclosed < drops the rest") << "keep <B unfinished"
                                               << "keep ";
    QTest::newRow("no < at all") << "plain text, 3 > 2"
                                 << "plain text, 3 > 2";
    QTest::newRow("empty text") << ""
                                << "";
    QTest::newRow("comment") << "a<!-- note -->b"
                             << "ab";
    QTest::newRow("comment with > inside leaves its rest") << "a<!-- x > y -->b"
                                                           << "a y -->b";
    QTest::newRow("tag spanning lines goes with its line break") << "a<IMG\r\nSRC=x>b\r\nc"
                                                                 << "ab\r\nc";
    // The cut runs from the first < to the first >, taking b and c; the later > has no open < and
    // stays.
    QTest::newRow("a < inside a tag does not nest") << "a<b<c>d>e"
                                                    << "ad>e";
    QTest::newRow("empty tag") << "a<>b"
                               << "ab";
    QTest::newRow("tag at the very end") << "text<BR>"
                                         << "text";
    QTest::newRow("< as the last character") << "text<"
                                             << "text";
}

void TstRemoveTags::removeTags() {
    QFETCH(QString, text);
    QFETCH(QString, result);
    // A deep copy with its own buffer. A plain copy would share text's data, so an edit through
    // that buffer would change both and go unnoticed.
    const QString unshared(text.constData(), text.size());
    QCOMPARE(korvel::removeTags(text), result);
    QCOMPARE(text, unshared);
}

void TstRemoveTags::fromSelection_data() {
    korvel::test::addSelectionColumns();
    korvel::test::addResultColumns();

    // Position 5 plus 11 covers the bold word and its two tags; four characters remain, so the
    // caret ends at 5 + 4 = 9.
    QTest::newRow("tags in the selection only")
        << "<P>x <B>bold</B> y" << 5 << 11 << "<P>x bold y" << 9;
    // One undo step is expected here too, so the selection must be written back even when nothing
    // is cut.
    QTest::newRow("selection without tags is replaced by itself")
        << "<P>abc" << 3 << 3 << "<P>abc" << 6;
    QTest::newRow("unclosed < drops only the rest of the selection")
        << "keep <B unfinished</B> tail" << 0 << 18 << "keep </B> tail" << 5;
    QTest::newRow("tag closed after the selection is unclosed within it")
        << "a<B>b" << 0 << 3 << "a>b" << 1;
}

void TstRemoveTags::fromSelection() {
    korvel::test::verifyCommand(korvel::removeTagsFromSelection);
}

void TstRemoveTags::fromSelectionKeepsOtherLineBreaks() {
    // Usual break LF; the first line ends in CR LF, the third in CR. The
    // selection is "<I>c</I>" with the break after it, which goes and comes
    // back as a usual one.
    korvel::test::LoadedPage page("ee<B>x</B>EEy\r\nab<I>c</I>\nEnd<I\r>tail\n");
    // The lone LF counts as two characters in the memo: 13 + 2 + 2 gives the start 17, and 8
    // characters of tagged text plus 2 give the length 10.
    page.memo.setSelection(17, 10);
    korvel::removeTagsFromSelection(page.memo);
    QCOMPARE(page.saved(), QByteArray("ee<B>x</B>EEy\r\nabc\nEnd<I\r>tail\n"));
    page.editor.undo();
    QCOMPARE(page.saved(), QByteArray("ee<B>x</B>EEy\r\nab<I>c</I>\nEnd<I\r>tail\n"));
}

void TstRemoveTags::fromWholeText() {
    UndoStepMemo memo("<HTML>\r\n<HEAD><TITLE>Home</TITLE></HEAD>\r\n<BODY>\r\n"
                      "<!-- menu -->\r\n<P>Hello "
                      "<B>world</B>,\r\n<A\r\nHREF=\"a.htm\">next</A>\r\n</BODY>\r\n</HTML>");
    memo.setCaret(20);
    korvel::removeTagsFromText(memo);

    QCOMPARE(memo.text(), "\r\nHome\r\n\r\n\r\nHello world,\r\nnext\r\n\r\n");
    QCOMPARE(memo.selStart(), 0);
    QCOMPARE(memo.selLength(), 0);
    QCOMPARE(memo.undoSteps(), 1);
    QVERIFY(memo.isModified());
}

void TstRemoveTags::fromWholeTextInAnyPieces() {
    const QString page = "<P>a <B>bold</B>\r\n<A\r\nHREF=x>link</A> 3 > 2 <!-- c > d --> e <";
    const QString expected = korvel::removeTags(page);
    // Pieces of 1 split the tags and the CR LF pairs, so an open tag has to carry over from piece
    // to piece; the last size takes the page whole.
    for (qsizetype piece = 1; piece <= page.size(); ++piece) {
        UndoStepMemo memo(page);
        korvel::removeTagsFromText(memo, piece);
        QVERIFY2(memo.text() == expected, qPrintable(QStringLiteral("pieces of %1").arg(piece)));
        QCOMPARE(memo.undoSteps(), 1);
    }
}

void TstRemoveTags::beyond16BitPositions() {
    QString page;
    QString expected;
    // Lines are 32 to 35 characters long, about 349000 in all, far beyond what a 16-bit offset can
    // hold.
    for (int i = 0; i < 10000; ++i) {
        page += QStringLiteral("<P CLASS=\"n\">line <I>%1</I></P>\r\n").arg(i);
        expected += QStringLiteral("line %1\r\n").arg(i);
    }
    page += "last > line <A HREF=\"unclosed";
    expected += "last > line ";
    QVERIFY(page.size() > 65535);

    UndoStepMemo memo(page);
    korvel::removeTagsFromText(memo);
    QCOMPARE(memo.text(), expected);

    memo.setText(page);
    // The length reaches past the end, so the selection has to stop at the last character.
    memo.setSelection(70000, page.size());
    const qsizetype start = memo.selStart();
    QVERIFY(start > 65535);
    korvel::removeTagsFromSelection(memo);
    QCOMPARE(memo.text(), page.first(start) + korvel::removeTags(page.sliced(start)));
}

QTEST_MAIN(TstRemoveTags)
#include "tst_remove_tags.moc"
