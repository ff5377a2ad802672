/*
 * Checks that matchingTag() finds the partner of the tag name under the caret, or nothing. Each
 * table row gives a text, a caret offset and the two name ranges expected; nameAt() works out
 * those ranges by searching the text, so that few offsets have to be counted by hand. The rows
 * cover nesting, end tags that HTML lets a page leave out, and places where a "<" starts no tag. A
 * last test cuts the text short before the end tag.
 */
#include <QTest>

#include "editor/completion/matching_tag.h"

using namespace korvel::completion;

// Needed for the NameRange columns, whose values the table keeps as QVariant.
Q_DECLARE_METATYPE(NameRange)

class TstMatchingTag : public QObject {
    Q_OBJECT
private slots:
    void match_data();
    void match();
    void matchBeyondTheStretch();
};

namespace {

/// The name range of the occurrence-th "<name" or "</name" in text.
NameRange nameAt(const QByteArray& text, const QByteArray& tag, int occurrence = 1) {
    // Starts at -1 so that the first search begins at 0; each later one begins just past the
    // previous hit. The search is by prefix, so "<b" would also find "<body".
    qsizetype at = -1;
    for (int i = 0; i < occurrence; ++i)
        at = text.indexOf(tag, at + 1);
    // Skips "<" or "</" to reach the name. For "<div" at 0 the range is 1 to 4, the end being the
    // offset just past the name.
    const qsizetype start = at + (tag.startsWith("</") ? 2 : 1);
    return {start, start + tag.size() - (tag.startsWith("</") ? 2 : 1)};
}

} // namespace

void TstMatchingTag::match_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<NameRange>("here");
    QTest::addColumn<bool>("found");
    QTest::addColumn<NameRange>("match");

    // The first "<div" is the outer one but the first "</div" is the inner one, so the outer pair
    // is "<div" 1 with "</div" 2, and the inner pair the other way round.
    const QByteArray lines = "<div>\r\n  <div class=\"x\">\r\n    a\r\n  </div>\r\n</div>\r\n";
    QTest::newRow("start tag across lines")
        << lines << 1 << nameAt(lines, "<div") << true << nameAt(lines, "</div", 2);
    // The caret stands just behind the last letter of the name, which still counts as being on it.
    QTest::newRow("end tag across lines")
        << lines << int(nameAt(lines, "</div", 2).end) << nameAt(lines, "</div", 2) << true
        << nameAt(lines, "<div");
    QTest::newRow("inner start tag, caret at the name's end")
        << lines << int(nameAt(lines, "<div", 2).end) << nameAt(lines, "<div", 2) << true
        << nameAt(lines, "</div");
    QTest::newRow("inner end tag") << lines << int(nameAt(lines, "</div").start)
                                   << nameAt(lines, "</div") << true << nameAt(lines, "<div", 2);

    const QByteArray cased = "<UL><li>a</LI></Ul>";
    QTest::newRow("letter case does not count")
        << cased << 2 << nameAt(cased, "<UL") << true << nameAt(cased, "</Ul");

    // The first "</b" is in a comment and the second in a script. Only the third is a tag.
    const QByteArray commented = "<b><!-- </b> --><script>'</b>'</script></b>";
    QTest::newRow("comments and scripts hold no tags")
        << commented << 1 << nameAt(commented, "<b") << true << nameAt(commented, "</b", 3);

    // Offset 6 is inside the first "li". The second "<li" ends that item, so the later "</li" must
    // not be given as its partner.
    const QByteArray list = "<ul><li>one<li>two</li></ul>";
    QTest::newRow("an item ended by the next has no end tag")
        << list << 6 << NameRange() << false << NameRange();
    QTest::newRow("the next item has its own")
        << list << int(nameAt(list, "<li", 2).start) << nameAt(list, "<li", 2) << true
        << nameAt(list, "</li");
    QTest::newRow("the list's end tag") << list << int(nameAt(list, "</ul").start)
                                        << nameAt(list, "</ul") << true << nameAt(list, "<ul");

    // A div cannot stand inside a p, so it ends the paragraph, and the "</p" at the end belongs to
    // nothing.
    const QByteArray paragraph = "<p>one<div>two</div></p>";
    QTest::newRow("a paragraph ended by a block")
        << paragraph << 1 << NameRange() << false << NameRange();

    // "</td" ends the cell and the open div with it. The row after this one shows that the table
    // around them still finds its partner.
    const QByteArray cell = "<table><tr><td><div>a</td></tr></table>";
    QTest::newRow("a div ended by its cell")
        << cell << int(nameAt(cell, "<div").start) << NameRange() << false << NameRange();
    QTest::newRow("the table's end tag")
        << cell << int(nameAt(cell, "</table").start) << nameAt(cell, "</table") << true
        << nameAt(cell, "<table");

    // Offset 5 is inside "br", an element that never has an end tag.
    QTest::newRow("void element") << QByteArray("<p><br></p>") << 5 << NameRange() << false
                                  << NameRange();
    QTest::newRow("caret in text")
        << QByteArray("<b>bold</b>") << 5 << NameRange() << false << NameRange();
    // The caret must be on the tag's name; offset 5 is within "class", though still inside the
    // tag.
    QTest::newRow("caret in an attribute")
        << QByteArray("<b class=x>a</b>") << 5 << NameRange() << false << NameRange();
    QTest::newRow("stray end tag")
        << QByteArray("a</b>") << 3 << NameRange() << false << NameRange();
    QTest::newRow("unfinished tag")
        << QByteArray("<b class") << 1 << NameRange() << false << NameRange();
}

void TstMatchingTag::match() {
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(bool, found);
    const std::optional<TagPair> pair = matchingTag(text, caret, true);
    // The unused ranges of the rows without a match are never compared, because the test leaves
    // before reading the empty optional.
    QCOMPARE(bool(pair), found);
    if (!pair)
        return;
    // QTEST compares with the column of that name in the current row, so no fetch is needed.
    QTEST(pair->here, "here");
    QTEST(pair->match, "match");
}

void TstMatchingTag::matchBeyondTheStretch() {
    // The stretch given ends before the end tag: nothing is guessed.
    const QByteArray text = "<div><p>a</p>";
    // At offset 1 the caret is on "div". The only end tag in the stretch belongs to the p, and the
    // div gets no partner until its own is added.
    QVERIFY(!matchingTag(text, 1, true));
    QVERIFY(matchingTag(text + "</div>", 1, true));
}

// No application object is created: the functions under test work on plain bytes.
QTEST_APPLESS_MAIN(TstMatchingTag)
#include "tst_matching_tag.moc"
