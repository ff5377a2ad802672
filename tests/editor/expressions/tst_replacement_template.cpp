/*
 * Checks how replacement text with group references is read and expanded. A template is made from
 * the text and the number of the highest group there is; a reference beyond that sets an error,
 * and otherwise expanding asks a callback for each group's text. A template made as plain text
 * keeps its backslashes and dollar signs and uses no groups.
 */
#include <QTest>

#include "editor/expressions/replacement_template.h"

using namespace korvel;

class TstReplacementTemplate : public QObject {
    Q_OBJECT
private slots:
    void expands_data();
    void expands();
    void plainTextStandsForItself();
};

void TstReplacementTemplate::expands_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>(
        "expanded"); // groups: 0 "whole", 1 "one", 2 "" (no part), 12 "twelve"
    QTest::addColumn<QString>("error");

    QTest::newRow("no references") << "plain"
                                   << "plain"
                                   << "";
    QTest::newRow("backslash digit") << "<\\1|\\0>"
                                     << "<one|whole>"
                                     << "";
    QTest::newRow("dollar digit") << "$1$0"
                                  << "onewhole"
                                  << "";
    // Without braces a reference takes a single digit, so \12 is group 1 followed by a literal 2,
    // even though group 12 exists.
    QTest::newRow("one digit only") << "\\12 $12"
                                    << "one2 one2"
                                    << "";
    QTest::newRow("braces for any number") << "${12}${1}"
                                           << "twelveone"
                                           << "";
    QTest::newRow("a group that took no part is empty") << "[\\2]"
                                                        << "[]"
                                                        << "";
    // The doubled sign is used up as a pair, so the 1 behind it is plain text and not a reference.
    QTest::newRow("$$ and \\\\") << "$$1 \\\\1"
                                 << "$1 \\1"
                                 << "";
    QTest::newRow("\\n and \\t") << "a\\nb\\tc"
                                 << "a\r\nb\tc"
                                 << "";
    QTest::newRow("other escapes stand for themselves") << "\\x\\$ \\"
                                                        << "\\x\\$ \\"
                                                        << "";
    // Neither "${ " nor the unclosed "${1 " is a reference, and both stay as written without an
    // error.
    QTest::newRow("a lone $ stands for itself") << "$ $x ${ ${1 $"
                                                << "$ $x ${ ${1 $"
                                                << "";
    // The highest group is 12, so 13 is refused although the references before it are good. The
    // expanded column is not compared here, since the test returns once the error has matched.
    QTest::newRow("a group the expression has not") << "\\1\\0${13}"
                                                    << ""
                                                    << "the expression has no group 13";
}

void TstReplacementTemplate::expands() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    const ReplacementTemplate replacement = ReplacementTemplate::withReferences(text, 12);
    QCOMPARE(replacement.error(), error);
    if (!error.isEmpty())
        return;
    // Group 2 falls through to the empty string, as a group that took no part would.
    QTEST(replacement.expand([](int group) {
        return group == 0    ? u"whole"_qs
               : group == 1  ? u"one"_qs
               : group == 12 ? u"twelve"_qs
                             : QString();
    }),
          "expanded");
}

void TstReplacementTemplate::plainTextStandsForItself() {
    const ReplacementTemplate replacement = ReplacementTemplate::plain(u"\\1 $1 \\n"_qs);
    QVERIFY(!replacement.usesGroups());
    // No callback is needed here, because a plain template has no group to ask for.
    QCOMPARE(replacement.expand({}), u"\\1 $1 \\n"_qs);
    QVERIFY(!ReplacementTemplate::withReferences(u"\\\\ $$"_qs, 0).usesGroups());
    // Group 0 is the whole match and is there even when the expression has no groups, so the error
    // names 1.
    QCOMPARE(ReplacementTemplate::withReferences(u"\\0\\1"_qs, 0).error(),
             u"the expression has no group 1"_qs);
}

QTEST_GUILESS_MAIN(TstReplacementTemplate)
#include "tst_replacement_template.moc"
