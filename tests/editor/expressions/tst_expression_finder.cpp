/*
 * Checks expression searches over a memo against expected positions, in which a line break counts
 * as two characters. The table-driven search test compiles each row's expression once and runs it
 * over a plain text memo and then over a screen memo, so both must give the same positions. A
 * finder is asked either for the next match from a position or for a match exactly at one, and a
 * flag says whether an empty match may lie there. The other tests cover group positions, that
 * flag, and the error text and offset of expressions that do not compile.
 */
#include <QTest>

#include "common/memo/text_memo.h"
#include "editor/expressions/expression.h"
#include "editor/expressions/expression_finder.h"
#include "editor/memo/screen_memo.h"

using namespace korvel;

namespace {

QString filler(qsizetype n) {
    return QString(n, u'x');
}

/// About n characters in lines of ten, each with its line break.
QString lines(qsizetype n) {
    // The division rounds down, so lines(3 << 20) holds 314572 lines, or 3145720 characters rather
    // than 3145728. Rows that need the exact length therefore take size() of the result.
    return QStringLiteral("xxxxxxxx\r\n").repeated(n / 10);
}

/// Every match from `from` on, as "start+length" with a blank between, each search resuming
/// where the match before it ended and taking no empty match there.
QString allMatches(const Memo& memo, const Expression& expression, qsizetype from) {
    // One finder serves the whole run, so whatever it keeps between searches is tested along with
    // the matches.
    ExpressionFinder finder(memo, expression);
    QStringList found;
    // Refusing an empty match at the resume position is what moves the loop on after an empty
    // match, which would otherwise be found again. The cap of 100 ends the loop even if a search
    // fails to advance.
    for (auto match = finder.next(from, true); match && found.size() < 100;
         match = finder.next(match->start + match->length, false))
        found << QStringLiteral("%1+%2").arg(match->start).arg(match->length);
    return found.join(u' ');
}

QString span(const TextSpan& s) {
    return QStringLiteral("%1+%2").arg(s.start).arg(s.length);
}

} // namespace

class TstExpressionFinder : public QObject {
    Q_OBJECT
private slots:
    void findsEveryMatch_data();
    void findsEveryMatch();
    void groupsArePlacedInTheMemo();
    void emptyAtFromIsPassedOverOnlyThere();
    void matchAtAPositionIsThereOrNowhere();
    void invalidExpressionsNameTheFaultAndWhere_data();
    void invalidExpressionsNameTheFaultAndWhere();
};

void TstExpressionFinder::findsEveryMatch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("matches");

    QTest::newRow("captures leave the matches as they are")
        << "mail me@home or you@work"
        << "(\\w+)@(\\w+)" << true << false << 0 << "5+7 16+8";
    QTest::newRow("from a position") << "a a a"
                                     << "a" << true << false << 3 << "4+1";
    // "ab\r\ncd\r\n\r\nef": a line break counts two.
    QTest::newRow("^ at every line start") << "ab\ncd\n\nef"
                                           << "^" << true << false << 0 << "0+0 4+0 8+0 10+0";
    QTest::newRow("$ at every line end") << "ab\ncd\n\nef"
                                         << "$" << true << false << 0 << "2+0 6+0 8+0 12+0";
    QTest::newRow("^ and $ around a line") << "ab\ncd\n\nef"
                                           << "^\\w+$" << true << false << 0 << "0+2 4+2 10+2";
    QTest::newRow("\\n is a line break") << "one\ntwo"
                                         << "e\\ntw" << true << false << 0 << "2+5";
    // Both spellings must reach from the e at 2 over the break at 3 and 4 to the w at 6, hence the
    // same 2+5 as the row before.
    QTest::newRow("\\r\\n is one too") << "one\ntwo"
                                       << "e\\r\\ntw" << true << false << 0 << "2+5";
    QTest::newRow("\\s+ across a line break") << "one\n  two"
                                              << "e\\s+t" << true << false << 0 << "2+6";
    QTest::newRow("across several lines") << "<P>\na\nb\n</P>"
                                          << "<P>[\\s\\S]*?</P>" << true << false << 0 << "0+15";
    // Had the dot taken the CR, this would find "e" with half a break behind it instead of
    // nothing.
    QTest::newRow(". is no line break") << "one\ntwo"
                                        << "e.+" << true << false << 0 << "";
    // The class names only \n, yet the CR before it must be left out too, or the match would be
    // longer than 0+1.
    QTest::newRow("a class without \\n takes none of it")
        << "a\nb"
        << "a[^\\n]*" << true << false << 0 << "0+1";
    // The break sits at 3 and 4. The expression itself stops at 4, between the halves, and the end
    // moves out to 5, giving 2+3.
    QTest::newRow("a match ending inside a line break takes all of it")
        << "one\ntwo"
        << "e\\r" << true << false << 0 << "2+3";
    // The expression itself begins at the LF at 4. The start moves back to the CR at 3, so the
    // match covers CR, LF and t.
    QTest::newRow("a match starting inside a line break takes all of it")
        << "one\ntwo"
        << "(?<=\\r)\\nt" << true << false << 0 << "3+3";
    // The only place behind a CR is 4, inside the break. An empty match cannot be widened over the
    // break, so it moves to 5 and stays empty.
    QTest::newRow("an empty match inside a line break goes after it")
        << "one\ntwo"
        << "(?<=\\r)" << true << false << 0 << "5+0";
    // After 0+1 the search resumes at 1, where only an empty match is possible and is refused. The
    // next ones are the empty matches at 2 and at the text's end, 3.
    QTest::newRow("empty matches, each once, none right after a match")
        << "xab"
        << "x*" << true << false << 0 << "0+1 2+0 3+0";
    QTest::newRow("an empty text has one empty match") << ""
                                                       << "x*" << true << false << 0 << "0+0";
    // The second search resumes at 0 with the empty match refused, so the other alternative gets
    // its turn there and gives 0+1. At 1 neither alternative fits, which leaves the end at 2.
    QTest::newRow("where an empty match may not be, another one may")
        << "ab"
        << "x*|a" << true << false << 0 << "0+0 0+1 2+0";
    QTest::newRow("folding A to Z only: an accented capital matches only itself")
        << "École école ÉCOLE"
        << "école" << false << false << 0 << "6+5";
    // É matches É at 0 and 12 but not the é at 6, while the ASCII letters after it match in either
    // case.
    QTest::newRow("folding A to Z only, the expression folded too")
        << "École école ÉCOLE"
        << "ÉCOLE" << false << false << 0 << "0+5 12+5";
    // Group names are case-sensitive, so folding must leave Tag alike in the group and in the
    // reference to it while the class A-Z still finds the lower-case b.
    QTest::newRow("folded classes and group names")
        << "<b><TD>"
        << "<(?<Tag>[A-Z]+)>\\k<Tag>?" << false << false << 0 << "0+3 3+4";
    QTest::newRow("case kept") << "html HTML"
                               << "HTML" << true << false << 0 << "5+4";
    QTest::newRow("\\w knows letters of every script") << "Ωμέγα!"
                                                       << "\\w+" << true << false << 0 << "0+5";
    // The x at 13 fails because an underscore is a word character, and those at 16 and 20 because
    // é is a letter. The hyphen and the parentheses leave 5 and 10 standing.
    QTest::newRow("whole words next to punctuation and letters")
        << "x ax x-b (x) x_ x\u00E9 \u00E9x x"
        << "x" << true << true << 0 << "0+1 5+1 10+1 22+1";
    // The neighbours a and b are word characters, but the match itself begins and ends with a
    // hyphen, so no word is cut and 1+3 counts.
    QTest::newRow("whole words: ends that are no word characters")
        << "a-x-b"
        << "-x-" << true << true << 0 << "1+3";
    QTest::newRow("whole words: non-ASCII letters are letters")
        << "caf\u00E9 cafe\u0301 caf"
        << "caf" << true << true << 0 << "11+3";
    // Each U+1D400 takes two positions as a surrogate pair, so the x at 0 and the x at 6 touch a
    // letter and only the one at 8 stands alone.
    QTest::newRow("whole words: letters beyond the first plane are letters")
        << "x\U0001D400 \U0001D400x x"
        << "x" << true << true << 0 << "8+1";
    // At 0 the first alternative gives "ab" with a c behind it, which is no whole word. The search
    // must then try "abc" at the same place rather than move on.
    QTest::newRow("whole words: the longer alternative")
        << "abc ab"
        << "ab|abc" << true << true << 0 << "0+3 4+2";
    QTest::newRow("whole words ignoring case") << "Table TABLES table"
                                               << "table" << false << true << 0 << "0+5 13+5";
    // Under (?x) a # starts a comment that runs to the end of the line, so a whole-word condition
    // added behind the pattern on that line would be lost and "ab" would match too.
    QTest::newRow("whole words around a pattern of its own options")
        << "a b ab"
        << "(?x) a # a letter" << true << true << 0 << "0+1";
    // In UTF-8 the match begins at byte 13, after three characters of three bytes, one of two and
    // two blanks. The memo position must still be 6.
    QTest::newRow("non-ASCII text before the match") << "€€€ ÿ ab"
                                                     << "ab" << true << false << 0 << "6+2";
    QTest::newRow("a character beyond the first plane counts two")
        << "\U0001F600x\U0001F600"
        << "." << true << false << 0 << "0+2 2+1 3+2";
    QTest::newRow("half a pair standing alone is a character like any other")
        << u"a"_qs + QChar(0xD800) + u"b."_qs << "b|\\." << true << false << 0 << "2+1 3+1";
    QTest::newRow("across the first piece's end") << filler(4094) + "needle"
                                                  << "ne+dle" << true << false << 0 << "4094+6";
    // The x at 4095 is followed by an a. A search that took the first 4096 characters for the
    // whole text would wrongly see an end there, as it would see a word end in the next row.
    QTest::newRow("$ at a piece's end that is no line end") << filler(4096) + "ab"
                                                            << "x$" << true << false << 0 << "";
    QTest::newRow("\\b at a piece's end that is no word end") << filler(4096) + "ab"
                                                              << "x\\b" << true << false << 0 << "";
    QTest::newRow("lookbehind across a piece's end") << filler(4095) + "ab"
                                                     << "(?<=a)b" << true << false << 0 << "4096+1";
    // The a at 10000 lies before the starting position, so the search must look at text in front
    // of it without letting a match begin there.
    QTest::newRow("lookbehind before the position searched from")
        << filler(10000) + "ab"
        << "(?<=a)b" << true << false << 10001 << "10001+1";
    QTest::newRow("a match far longer than the largest piece")
        << "<!--" + lines(3 << 20) + "-->"
        << "<!--[\\s\\S]*?-->" << true << false << 0
        << QStringLiteral("0+%1").arg(lines(3 << 20).size() + 7);
    QTest::newRow("a greedy match to the end")
        << "a" + lines(2 << 20) << "a[\\s\\S]*" << true << false << 0
        << QStringLiteral("0+%1").arg(lines(2 << 20).size() + 1);
    // Nearly all the text before the match is x, so a possible start is tried and dropped at
    // almost every position over some three million characters.
    QTest::newRow("a far match after pieces of every size")
        << lines(3 << 20) + "x1y"
        << "x[0-9]+y" << true << false << 0 << QStringLiteral("%1+3").arg(lines(3 << 20).size());
    // Each break in the text fits the first two characters, and no CR ever follows. A piece that
    // ends right after a break cannot decide this without the text behind it.
    QTest::newRow("a near miss at every piece end")
        << lines(300000) << "\\r\\n\\r" << true << false << 0 << "";
    QTest::newRow("an invalid expression is found nowhere") << "a(b"
                                                            << "a(b" << true << false << 0 << "";
}

void TstExpressionFinder::findsEveryMatch() {
    QFETCH(QString, text);
    QFETCH(QString, expression);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeWords);
    QFETCH(int, from);
    const Expression compiled(expression, caseSensitive, wholeWords);
    QTEST(allMatches(TextMemo(text), compiled, from), "matches");
    // The document window's memo holds UTF-8 and converts positions.
    const test::ScreenMemo screen(text);
    QTEST(allMatches(screen.memo, compiled, from), "matches");
}

void TstExpressionFinder::groupsArePlacedInTheMemo() {
    // With the break at 12 and 13, the tag covers 2 to 11 and its value x is at 10, while "me@"
    // begins at 14.
    const TextMemo memo(u"é <A HREF=x>\nme@\n"_qs);
    const Expression expression(u"<a href=(\\w+)>|(\\w+)@(\\w+)?"_qs, false, false);
    ExpressionFinder finder(memo, expression);
    const std::optional<TextMatch> link = finder.next(0, true);
    QVERIFY(link);
    // The whole match counts as group 0, so three groups in the expression give four entries,
    // including those that took no part. These are marked by a start of -1.
    QCOMPARE(link->groups.size(), std::size_t(4));
    QCOMPARE(span(link->groups[0]), u"2+10"_qs);
    QCOMPARE(span(link->groups[1]), u"10+1"_qs);
    QCOMPARE(link->groups[2].start, -1);
    const std::optional<TextMatch> mail = finder.next(12, false);
    QVERIFY(mail);
    QCOMPARE(span(mail->groups[2]), u"14+2"_qs);
    QCOMPARE(mail->groups[3].start, -1);
}

void TstExpressionFinder::emptyAtFromIsPassedOverOnlyThere() {
    const TextMemo memo(u"a\nb"_qs);
    const Expression expression(u"^"_qs, true, false);
    ExpressionFinder finder(memo, expression);
    QCOMPARE(finder.next(0, true)->start, 0);
    QCOMPARE(finder.next(0, false)->start, 3);
    QCOMPARE(finder.next(3, true)->start, 3);
    // The one line start left is at 3, where an empty match is refused, and the text's end at 4 is
    // no line start.
    QVERIFY(!finder.next(3, false));
}

void TstExpressionFinder::matchAtAPositionIsThereOrNowhere() {
    const TextMemo lines(u"a\nb"_qs);
    const Expression lineStart(u"^|b"_qs, true, false);
    ExpressionFinder finder(lines, lineStart);
    QCOMPARE(finder.at(0, true)->length, 0);
    QVERIFY(!finder.at(0, false));
    // Neither alternative fits at 1. The answer must be none, although a plain search from there
    // would go on to 3.
    QVERIFY(!finder.at(1, true));
    QCOMPARE(finder.at(3, false)->length, 1);

    const QString comment = u"<!--"_qs + QString(100000, u'x') + u"-->"_qs;
    const TextMemo page(comment + u" <!---->"_qs);
    const Expression comments(u"<!--[\\s\\S]*?-->"_qs, true, false);
    ExpressionFinder inPage(page, comments);
    QCOMPARE(inPage.at(0, true)->length, comment.size());
    QVERIFY(!inPage.at(1, true));
    // The second comment begins one blank after the first, at 100008, and is only the four opening
    // and three closing characters long.
    QCOMPARE(inPage.at(comment.size() + 1, true)->length, 7);
}

void TstExpressionFinder::invalidExpressionsNameTheFaultAndWhere_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("offset");
    QTest::newRow("group not closed") << "a(b" << false << "missing closing parenthesis" << 3;
    QTest::newRow("group not opened") << "a)b" << false << "unmatched closing parenthesis" << 1;
    // With whole words on, the offset still counts in the expression as written: 3 is the end of
    // "x[a", whatever is put around it to compile it.
    QTest::newRow("class not closed")
        << "x[a" << true << "missing terminating ] for character class" << 3;
    QTest::newRow("numbers out of order")
        << "a{2,1}" << false << "numbers out of order in {} quantifier" << 5;
    QTest::newRow("a lone backslash at the end") << "ab\\" << true << "\\ at end of pattern" << 3;
    // Offset 13 is where the unknown name Nam begins. The test runs with and without regard to
    // case, and both must report the same fault.
    QTest::newRow("the folded form of an invalid one is not asked")
        << "(?<Name>A)\\k<Nam>" << false << "reference to non-existent subpattern" << 13;
}

void TstExpressionFinder::invalidExpressionsNameTheFaultAndWhere() {
    QFETCH(QString, expression);
    QFETCH(bool, wholeWords);
    for (const bool caseSensitive : {true, false}) {
        const Expression compiled(expression, caseSensitive, wholeWords);
        QVERIFY(!compiled.isValid());
        QTEST(compiled.errorText(), "error");
        QTEST(int(compiled.errorOffset()), "offset");
    }
}

QTEST_MAIN(TstExpressionFinder)
#include "tst_expression_finder.moc"
