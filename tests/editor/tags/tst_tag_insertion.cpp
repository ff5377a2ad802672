/*
 * Checks the insertion of an opening and a closing tag around a selection or at the caret, and the
 * closing tag derived from an opening one. With a selection the caret ends behind the closing tag;
 * without one it ends between the two tags. An edge between CR and LF is moved before the CR
 * first, so a break is not torn apart. Each row runs through verifyCommand, which wants the same
 * result from both kinds of memo.
 */
#include <QTest>

#include "editor/tags/memo_command_rows.h"
#include "editor/tags/tag_insertion.h"

class TstTagInsertion : public QObject {
    Q_OBJECT
private slots:
    void centerCursor_data();
    void centerCursor();
    void derivedCloseTag_data();
    void derivedCloseTag();
};

namespace {

const QString kBasicOpen = QStringLiteral("<HTML>\r\n<HEAD><TITLE>");
const QString kBasicClose = QStringLiteral("</TITLE></HEAD>\r\n<BODY>\r\n\r\n</BODY>\r\n</HTML>");
// There is no blank at either end, so in the row that uses it the text joins "HREF" directly.
const QString kMouseOver =
    QStringLiteral("onMouseOver=\"window.status='Korvel says hello!'; return true\"");

} // namespace

void TstTagInsertion::centerCursor_data() {
    korvel::test::addSelectionColumns();
    QTest::addColumn<QString>("openTag");
    QTest::addColumn<QString>("closeTag");
    korvel::test::addResultColumns();

    const QString b = QStringLiteral("<B>");
    const QString endB = QStringLiteral("</B>");
    QTest::newRow("bold around a selection, caret after the close tag")
        << "ab" << 1 << 1 << b << endB << "a<B>b</B>" << 9;
    QTest::newRow("bold at the caret, caret between the tags")
        << "ab" << 1 << 0 << b << endB << "a<B></B>b" << 4;
    QTest::newRow("bold at the end of the text") << "ab" << 2 << 0 << b << endB << "ab<B></B>" << 5;
    QTest::newRow("bold in an empty text") << "" << 0 << 0 << b << endB << "<B></B>" << 3;
    // With an empty closing tag, the place behind it is the selection's end: 4 + 3 + 5 = 12.
    QTest::newRow("paragraph before the selection, caret after it")
        << "Say Hello there" << 4 << 5 << "<P>"
        << ""
        << "Say <P>Hello there" << 12;
    QTest::newRow("paragraph at the caret") << "ab" << 1 << 0 << "<P>"
                                            << ""
                                            << "a<P>b" << 4;
    QTest::newRow("header 3 over two lines") << "one\r\ntwo\r\nrest" << 0 << 8 << "<H3>"
                                             << "</H3>"
                                             << "<H3>one\r\ntwo</H3>\r\nrest" << 17;
    // The caret is computed from the lengths of the constants, with each break as two characters.
    // The cast gives the int that the column requires.
    QTest::newRow("basic structure makes the selection the title")
        << "Home" << 0 << 4 << kBasicOpen << kBasicClose << kBasicOpen + "Home" + kBasicClose
        << int(kBasicOpen.size() + 4 + kBasicClose.size());
    // The opening part is 8 + 13 = 21 characters long: the HTML tag with its break, then the HEAD
    // and TITLE tags.
    QTest::newRow("basic structure, caret inside the empty title")
        << "" << 0 << 0 << kBasicOpen << kBasicClose << kBasicOpen + kBasicClose << 21;
    QTest::newRow("user tag with empty open tag and <BR> close, selection") << "ab" << 1 << 1 << ""
                                                                            << "<BR>"
                                                                            << "ab<BR>" << 6;
    // The opening tag is empty, so between the tags means before the BR tag and the caret stays at
    // 1.
    QTest::newRow("user tag with empty open tag and <BR> close, caret") << "ab" << 1 << 0 << ""
                                                                        << "<BR>"
                                                                        << "a<BR>b" << 1;
    QTest::newRow("user tag 4 defaults go before the selection only")
        << "<A HREF=x>go</A>" << 3 << 6 << kMouseOver << ""
        << "<A " + kMouseOver + "HREF=x>go</A>" << int(3 + kMouseOver.size() + 6);
    // The emoji is a surrogate pair and counts two, so the selection of four is the accented
    // letter, the blank and the emoji. The caret is 3 + 3 + 4 + 4 = 14.
    QTest::newRow("bold around characters outside ASCII")
        << u"caf\u00E9 \U0001F600 \u20AC"_qs << 3 << 4 << b << endB
        << u"caf<B>\u00E9 \U0001F600</B> \u20AC"_qs << 14;
    QTest::newRow("selection ending between CR and LF ends before the CR")
        << "ab\r\ncd" << 0 << 3 << b << endB << "<B>ab</B>\r\ncd" << 9;
    QTest::newRow("caret between CR and LF moves before the CR")
        << "ab\r\ncd" << 3 << 0 << b << endB << "ab<B></B>\r\ncd" << 5;
    // The start moves from 3 back to 2 while the end stays at 6, so the selection grows to four
    // characters and takes in the whole break.
    QTest::newRow("selection from between CR and LF starts before the CR")
        << "ab\r\ncd" << 3 << 3 << b << endB << "ab<B>\r\ncd</B>" << 13;
    // The memo stores each bare line feed as CR LF, so the opening tag counts 7 and not 6. The
    // caret must come from the stored lengths: 7 + 1 + 8 = 16.
    QTest::newRow("tags with bare line feeds, caret after the close tag")
        << "x" << 0 << 1 << "<PRE>\n"
        << "\n</PRE>"
        << "<PRE>\r\nx\r\n</PRE>" << 16;
}

void TstTagInsertion::centerCursor() {
    QFETCH(QString, openTag);
    QFETCH(QString, closeTag);
    // The command runs twice, once on each kind of memo, so it must leave the captured tags
    // unchanged.
    korvel::test::verifyCommand(
        [&](korvel::Memo& memo) { korvel::centerCursor(memo, openTag, closeTag); });
}

void TstTagInsertion::derivedCloseTag_data() {
    QTest::addColumn<QString>("openTag");
    QTest::addColumn<QString>("closeTag");

    QTest::newRow("header keeps its level") << "<H4>"
                                            << "</H4>";
    QTest::newRow("bold") << "<B>"
                          << "</B>";
    QTest::newRow("center") << "<CENTER>"
                            << "</CENTER>";
    // The result is "</" and then the opening tag without its first character. An empty tag has
    // nothing to add, and taking off its first character must not fail.
    QTest::newRow("empty open tag") << ""
                                    << "</";
}

void TstTagInsertion::derivedCloseTag() {
    QFETCH(QString, openTag);
    QFETCH(QString, closeTag);
    QCOMPARE(korvel::derivedCloseTag(openTag), closeTag);
}

QTEST_MAIN(TstTagInsertion)
#include "tst_tag_insertion.moc"
