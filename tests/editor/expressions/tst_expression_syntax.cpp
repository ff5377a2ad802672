/*
 * Checks two functions that work on an expression's source text. One rewrites the expression into
 * the form that is run on a memo, folding literal ASCII letters on request and widening \n to a
 * whole line break; its result must be exactly as valid as its input. The other picks the longest
 * literal text that any match must contain, and gives an empty string where it can vouch for none.
 * The rows mostly pin down which characters are literal and which belong to syntax that must stay
 * untouched.
 */
#include <QRegularExpression>
#include <QTest>

#include "editor/expressions/expression_syntax.h"

using namespace korvel;

class TstExpressionSyntax : public QObject {
    Q_OBJECT
private slots:
    void memoExpression_data();
    void memoExpression();
    void requiredLiteral_data();
    void requiredLiteral();
};

void TstExpressionSyntax::memoExpression_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("fold");
    QTest::addColumn<QString>("runs");

    QTest::newRow("letters that stand for themselves")
        << "<TABLE Border>" << true << "<table border>";
    QTest::newRow("kept unless folding") << "<TABLE>" << false << "<TABLE>";
    QTest::newRow("escapes are no letters")
        << "\\D\\W\\S\\B\\A\\Z\\G\\R\\X\\N" << true << "\\D\\W\\S\\B\\A\\Z\\G\\R\\X\\N";
    QTest::newRow("codes, properties and controls")
        << "\\x4A\\x{4A}\\o{101}\\p{Lu}\\PL\\cA" << true << "\\x4A\\x{4A}\\o{101}\\p{Lu}\\PL\\cA";
    QTest::newRow("escaped punctuation and digits") << "\\.A\\1B\\\\C" << true << "\\.a\\1b\\\\c";
    // The E of \E ends the quoting and must stay a capital, while the letters on both sides of it
    // fold.
    QTest::newRow("quoted text is literal") << "\\QA.B\\EC" << true << "\\Qa.b\\Ec";
    QTest::newRow("classes: letters and ranges fold, escapes and names stay")
        << "[A-Z\\D[:alpha:]]" << true << "[a-z\\D[:alpha:]]";
    // A ] right after the opening bracket is a member of the class, so the class ends at the
    // second ]. The A is folded inside it and the B outside.
    QTest::newRow("a class that opens with ]") << "[]A]B" << true << "[]a]b";
    QTest::newRow("group names and references stay")
        << "(?<Tag>B)(?P<X>I)\\k<Tag>(?P=X)\\g{Tag}(?&Tag)" << true
        << "(?<Tag>b)(?P<X>i)\\k<Tag>(?P=X)\\g{Tag}(?&Tag)";
    QTest::newRow("options and verbs stay")
        << "(?U)(?i:A)(*UCP)(*MARK:M)B" << true << "(?U)(?i:a)(*UCP)(*MARK:M)b";
    QTest::newRow("conditions and comments stay")
        << "(?(Tag)A|B)(?#Note)C(?(DEFINE)D)" << true << "(?(Tag)a|b)(?#Note)c(?(DEFINE)d)";
    QTest::newRow("quantifiers stay") << "A{2,3}B*?C+" << true << "a{2,3}b*?c+";
    QTest::newRow("non-ASCII letters stay") << "École Ω" << true << "École Ω";
    QTest::newRow("\\n is a whole line break") << "a\\nb" << false << "a\\Rb";
    // A class matches one character, so \R cannot stand in it. Adding \r makes the negated class
    // refuse both halves of a break.
    QTest::newRow("\\n in a class is both halves") << "[^\\n]+" << false << "[^\\n\\r]+";
    // Adding \r here would give [\n\r-x], a range that starts at CR and loses the characters
    // between LF and CR.
    QTest::newRow("\\n at the start of a range stays") << "[\\n-x]" << false << "[\\n-x]";
    // PCRE allows no \R in a lookbehind, so \n stays in both of them and only the last one,
    // outside, is widened.
    QTest::newRow("\\n in a lookbehind stays") << "(?<=\\n)A(?<!\\n)\\n"
                                               << true << "(?<=\\n)a(?<!\\n)\\R";
    QTest::newRow("\\n quoted stays") << "\\Q\\n\\E" << false << "\\Q\\n\\E";
}

void TstExpressionSyntax::memoExpression() {
    QFETCH(QString, expression);
    QFETCH(bool, fold);
    QFETCH(QString, runs);
    // The namespace is needed because the test slot of the same name hides the function inside the
    // class.
    QCOMPARE(korvel::memoExpression(expression, fold), runs);
    // What runs is as valid as what was written.
    QCOMPARE(QRegularExpression(runs).isValid(), QRegularExpression(expression).isValid());
}

void TstExpressionSyntax::requiredLiteral_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("literal");

    QTest::newRow("all literal") << "<td class="
                                 << "<td class=";
    QTest::newRow("longest run between classes") << "<td[^>]*class=\"x[0-9]+\""
                                                 << "class=\"x";
    // The u may be missing, so it can belong to no run: "colo" stands before it and "r" after it.
    QTest::newRow("an optional character ends the run before it") << "colou?r"
                                                                  << "colo";
    // One z is certain and closes the run "xyz". How many follow is open, so "zy" starts a new,
    // shorter run.
    QTest::newRow("a repeated character ends the run after it") << "xyz+zy"
                                                                << "xyz";
    // The b occurs at least once and stays in the run, but the run cannot go on past the repeat.
    // "ab" and "cd" are equally long, and the first is taken.
    QTest::newRow("braces with a least count") << "ab{2}cd"
                                               << "ab";
    // A least count of nought means the c may be absent, so it drops out of the run as an optional
    // character does.
    QTest::newRow("braces that may repeat nothing") << "abc{0,2}d"
                                                    << "ab";
    QTest::newRow("groups are passed over") << "(foo|bar)bazz"
                                            << "bazz";
    QTest::newRow("lookarounds are passed over") << "(?<=abc)de(?!fgh)"
                                                 << "de";
    QTest::newRow("alternatives at the top: none") << "abc|def"
                                                   << "";
    QTest::newRow("escaped punctuation is literal") << "a\\.b\\(c"
                                                    << "a.b(c";
    QTest::newRow("quoted text is literal") << "x\\Q+[y\\Ez"
                                            << "x+[yz";
    QTest::newRow("escapes that are classes end a run") << "ab\\dcde"
                                                        << "cde";
    QTest::newRow("non-ASCII ends a run") << "ab\u00E9cde"
                                          << "cde";
    QTest::newRow("line breaks end a run") << "ab\\ncde"
                                           << "cde";
    // Under (?i) a match may hold "ABC", so the text as written is no longer certain to occur.
    QTest::newRow("options: none") << "(?i)abc"
                                   << "";
    QTest::newRow("options of a group: none") << "(?x: a b )cd"
                                              << "";
    // (*ACCEPT) ends the match at once, so the "cd" behind it need not be there.
    QTest::newRow("verbs: none") << "ab(*ACCEPT)cd"
                                 << "";
    QTest::newRow("nothing literal") << "[0-9]{7}"
                                     << "";
}

void TstExpressionSyntax::requiredLiteral() {
    QFETCH(QString, expression);
    QTEST(korvel::requiredLiteral(expression), "literal");
}

QTEST_GUILESS_MAIN(TstExpressionSyntax)
#include "tst_expression_syntax.moc"
