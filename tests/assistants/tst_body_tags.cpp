/*
 * Tests the functions that find, check, read, build and insert BODY tags, and the one that wraps a
 * selection in a FONT tag. The table-driven tests take their rows from the _data slot of the same
 * name; the others hold their cases inline. Two colour notations meet throughout: HTML text has
 * red first, while the numeric values and the bare six-digit strings have blue first, so pure red
 * is "#FF0000" in a page but 0x0000FF as a number. The insertion tests run on a TextMemo and check
 * the text as well as where the caret ends up.
 */
#include <QTest>

#include "assistants/body_tags.h"
#include "common/memo/text_memo.h"

using namespace korvel;

namespace {

// The order is background, text, link, active link, visited link: a white page with the other four
// black.
const BodyColours black{0xFFFFFF, 0, 0, 0, 0};

} // namespace

// Qt Test runs the private slots as tests, so a helper that is no test must not be declared among
// them.
class TstBodyTags : public QObject {
    Q_OBJECT
private slots:
    void scan_data();
    void scan();
    void scanHasNoLengthLimit();
    void check_data();
    void check();
    void attributes();
    void coloursInTheirForms();
    void builtBodyTags();
    void bodyTagGoesInPlaceOrAroundTheSelection();
    void fontTagWrapsTheSelection_data();
    void fontTagWrapsTheSelection();
};

void TstBodyTags::scan_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("bodyTag");
    QTest::addColumn<qsizetype>("bodyStart");
    QTest::addColumn<QString>("title");
    QTest::newRow("no body") << u"<HTML><P>text</P></HTML>"_qs << false << QString() << qsizetype(0)
                             << QString();
    // bodyStart counts from 0 and each line end as two characters: 8 for the first line, 35 for
    // the HEAD element and 2 for its line end make 45.
    QTest::newRow("usual page")
        << u"<HTML>\r\n<HEAD><TITLE>My page</TITLE></HEAD>\r\n<BODY bgcolor=\"#ff0000\">\r\nx"_qs
        << true << u"<BODY bgcolor=\"#ff0000\">"_qs << qsizetype(45) << u"My page"_qs;
    // The scan settles on the first tag whose text contains "body", here the link at 0, and not on
    // the real BODY tag after it.
    QTest::newRow("a tag with body in an attribute is taken for it")
        << u"<A HREF=\"somebody.htm\">x</A><BODY>"_qs << true << u"<A HREF=\"somebody.htm\">"_qs
        << qsizetype(0) << QString();
    // The lower-case tag stands directly behind the title, at 7 + 1 + 8 = 16, and the row expects
    // it to be found there.
    QTest::newRow("the tag right after a title is passed over")
        << u"<TITLE>T</TITLE><body>"_qs << true << u"<body>"_qs << qsizetype(16) << u"T"_qs;
    // The page ends before the tag's closing bracket; the expected bodyTag has it added. The start
    // is 7 + 1 + 8 + 2 = 18.
    QTest::newRow("unclosed tag at the end")
        << u"<TITLE>a</TITLE>\r\n<BODY text=\"#000000\""_qs << true << u"<BODY text=\"#000000\">"_qs
        << qsizetype(18) << u"a"_qs;
}

void TstBodyTags::scan() {
    QFETCH(QString, page);
    QFETCH(bool, found);
    QFETCH(QString, bodyTag);
    QFETCH(qsizetype, bodyStart);
    QFETCH(QString, title);
    const BodyScan scan = scanBody(TextMemo(page));
    QCOMPARE(scan.found, found);
    QCOMPARE(scan.bodyTag, bodyTag);
    QCOMPARE(scan.bodyStart, bodyStart);
    QCOMPARE(scan.title, title);
}

// The title is longer than 255 characters and the tag lies beyond position 65535, so a length or
// offset kept in 8 or 16 bits would fail here.
void TstBodyTags::scanHasNoLengthLimit() {
    const QString longTitle(300, u't');
    const QString page = u"<TITLE>"_qs + longTitle + u"</TITLE>"_qs + QString(70000, u'x') +
                         u"<BODY BGCOLOR=\"#00FF00>"_qs;
    const BodyScan scan = scanBody(TextMemo(page));
    QVERIFY(scan.found);
    // 7 for the opening title tag, 300 for the title, 8 for the closing tag and 70000 of filler:
    // 70315.
    QCOMPARE(scan.bodyStart, 7 + 300 + 8 + 70000);
    QCOMPARE(scan.title, longTitle);
    // The colour in the page lacks its closing quote, so this also shows that the tag arrives at
    // the check as it was written.
    QCOMPARE(checkBodyTag(scan.bodyTag), std::optional<QString>(u"Missing end quote"_qs));
}

void TstBodyTags::check_data() {
    QTest::addColumn<QString>("tag");
    // The expected message; empty means that the tag passes.
    QTest::addColumn<QString>("fault");
    QTest::newRow("plain") << u"<BODY>"_qs << QString();
    QTest::newRow("every colour")
        << u"<BODY BACKGROUND=\"a.gif\" BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000ff\" "
           "ALINK=\"#FF00FF\" VLINK=\"#00ff00\">"_qs
        << QString();
    QTest::newRow("no closing quote") << u"<BODY BGCOLOR=\"#FFFFFF>"_qs << u"Missing end quote"_qs;
    // The message puts "#" in place of the first character and runs on to the closing quote, so
    // "red" is reported as #ed followed by a quote.
    QTest::newRow("colour name") << u"<BODY BGCOLOR=\"red\">"_qs
                                 << u"#ed\" is not a correct hex value."_qs;
    // The tag's own case is lost: the G comes back as a small g in the message.
    QTest::newRow("bad digit") << u"<body text=\"#12345G\">"_qs
                               << u"#12345g is not a correct hex value."_qs;
    // The reported value runs past the three digits to the quote and the blank behind it, which is
    // why two blanks stand before "is".
    QTest::newRow("short colour before a blank")
        << u"<BODY LINK=\"#FFF\" TEXT=\"#000000\">"_qs << u"#fff\"  is not a correct hex value."_qs;
    QTest::newRow("blank in the background name")
        << u"<BODY BACKGROUND=\"my pic.gif\">"_qs << u"Missing end quote"_qs;
    // Both attributes are faulty and the colour is written first, yet the background's fault is
    // the one reported.
    QTest::newRow("background before the colours")
        << u"<BODY BGCOLOR=\"red\" BACKGROUND=\"a b.gif\">"_qs << u"Missing end quote"_qs;
    // None of the three values is a valid colour, so an empty fault shows that the names were not
    // taken for text, link and bgcolor.
    QTest::newRow("names that only end like a colour's are not checked")
        << u"<BODY data-text=\"plain words\" x_link=\"a b\" my.bgcolor=\"red\">"_qs << QString();
    // A line end separates attributes as a blank does. With five digits the closing quote falls in
    // the sixth place and appears in the message.
    QTest::newRow("a colour on a line of its own")
        << u"<BODY\r\nTEXT=\"#00000\">"_qs << u"#00000\" is not a correct hex value."_qs;
    // ALINK is written first and is wrong too, but the message must be about VLINK: the order of
    // checking counts, not the order in the tag.
    QTest::newRow("vlink before alink")
        << u"<BODY ALINK=\"x\" VLINK=\"#00000\">"_qs << u"#00000\" is not a correct hex value."_qs;
}

void TstBodyTags::check() {
    QFETCH(QString, tag);
    QFETCH(QString, fault);
    // A passing tag yields no value, which value_or turns into the empty string that the rows use
    // for "no fault".
    QCOMPARE(checkBodyTag(tag).value_or(QString()), fault);
}

void TstBodyTags::attributes() {
    const BodyAttributes red = readBodyAttributes(u"<body bgcolor=\"#ff0000\">"_qs);
    // Red comes first in the page and last in the number: #ff0000 is read as 0x0000FF.
    QCOMPARE(red.bgcolor, std::optional<BgrColour>(0x0000FF));
    QVERIFY(!red.text && !red.link && red.background.isEmpty());

    // Link colours are read from their own attributes, whatever their order.
    const BodyAttributes all =
        readBodyAttributes(u"<BODY ALINK=\"#00FF00\" VLINK=\"#123456\" LINK=\"#0000FF\" "
                           "BACKGROUND=\"../img/wall.gif\" TEXT=\"#FFFFFF\">"_qs);
    QCOMPARE(all.link, std::optional<BgrColour>(0xFF0000));
    QCOMPARE(all.alink, std::optional<BgrColour>(0x00FF00));
    // Three different bytes show the swap best: #123456 becomes 0x563412. Grey, green or white
    // would look the same either way round.
    QCOMPARE(all.vlink, std::optional<BgrColour>(0x563412));
    QCOMPARE(all.text, std::optional<BgrColour>(0xFFFFFF));
    // background holds the whole attribute, name and quotes included; backgroundFile takes the
    // bare path out of it.
    QCOMPARE(all.background, u"BACKGROUND=\"../img/wall.gif\""_qs);
    QCOMPARE(backgroundFile(all.background), u"../img/wall.gif"_qs);

    // Only names that stand alone count: a longer name that ends like one
    // of them (after "-", "_", ":", "." or a letter) is another attribute.
    const BodyAttributes data = readBodyAttributes(
        u"<BODY data-link=\"#ff0000\" data-text=\"#00ff00\" x_vlink=\"#0000ff\" "
        "v:alink=\"#ffffff\" my.bgcolor=\"#ff00ff\" xbackground=\"a.gif\"\r\nLINK=\"#0000FF\">"_qs);
    // Only the LINK after the line end counts, so the value is its blue and not the red of
    // data-link.
    QCOMPARE(data.link, std::optional<BgrColour>(0xFF0000));
    QVERIFY(!data.text && !data.vlink && !data.alink && !data.bgcolor);
    QCOMPARE(data.background, QString());

    // A long background attribute is kept whole, closing quote and all.
    const QString longName = QString(120, u'n') + u".gif"_qs;
    // The name is 124 characters long, to show that it is not cut short.
    QCOMPARE(readBodyAttributes(u"<BODY BACKGROUND=\""_qs + longName + u"\">"_qs).background,
             u"BACKGROUND=\""_qs + longName + u'"');
}

void TstBodyTags::coloursInTheirForms() {
    QCOMPARE(htmlColour(0x0000FF), u"#FF0000"_qs);
    QCOMPARE(htmlColour(0x563412), u"#123456"_qs);
    QCOMPARE(bbggrr(0x0000FF), u"0000FF"_qs);
    QCOMPARE(fromBbggrr(u"0000FF"_qs), BgrColour(0x0000FF));
    QCOMPARE(fromBbggrr(u"FFFFFF"_qs), BgrColour(0xFFFFFF));
    // Text that is not hexadecimal gives 0, the same value as black.
    QCOMPARE(fromBbggrr(u"nothex"_qs), BgrColour(0));
}

void TstBodyTags::builtBodyTags() {
    QCOMPARE(buildBodyTag({}, black),
             u"<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#000000\" ALINK=\"#000000\" "
             "VLINK=\"#000000\">"_qs);
    // With a background image the BGCOLOR attribute is left out, although the colours passed in
    // include one.
    QCOMPARE(buildBodyTag(u"BACKGROUND=\"img/a.gif\""_qs,
                          {0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x800080}),
             u"<BODY BACKGROUND=\"img/a.gif\" TEXT=\"#FFFFFF\" LINK=\"#0000FF\" ALINK=\"#00FF00\" "
             "VLINK=\"#800080\">"_qs);
}

void TstBodyTags::bodyTagGoesInPlaceOrAroundTheSelection() {
    const QString built = buildBodyTag({}, black);
    TextMemo bare(u"a X b"_qs);
    bare.setSelection(2, 1);
    // The page has no body tag, so the built tag and a closing tag go around the selected X.
    placeBodyTag(bare, scanBody(bare), built);
    QCOMPARE(bare.text(), u"a "_qs + built + u"X</BODY> b"_qs);
    // The caret lands behind the closing tag: 2 before the selection, the built tag, 1 for the X
    // and 7 for </BODY>.
    QCOMPARE(bare.selStart(), 2 + built.size() + 1 + 7);
    QCOMPARE(bare.selLength(), 0);

    // With nothing selected the caret waits between the two tags.
    TextMemo empty(u"abc"_qs);
    empty.setSelection(3, 0);
    placeBodyTag(empty, scanBody(empty), built);
    QCOMPARE(empty.text(), u"abc"_qs + built + u"</BODY>"_qs);
    QCOMPARE(empty.selStart(), 3 + built.size());
    QCOMPARE(empty.selLength(), 0);

    TextMemo page(u"<HTML><body bgcolor=\"#ff0000\">text</HTML>"_qs);
    // The old tag fills positions 6 to 29, so this selects "ex" inside the text. An existing tag
    // is replaced wherever the selection is, and no closing tag is added.
    page.setSelection(31, 2);
    placeBodyTag(page, scanBody(page), built);
    QCOMPARE(page.text(), u"<HTML>"_qs + built + u"text</HTML>"_qs);
}

void TstBodyTags::fontTagWrapsTheSelection_data() {
    QTest::addColumn<QString>("colour");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("text");
    QTest::newRow("white around a word") << u"FFFFFF"_qs << qsizetype(4) << qsizetype(3)
                                         << u"one <FONT COLOR=\"#FFFFFF\">two</FONT> three"_qs;
    QTest::newRow("red at the caret") << u"0000FF"_qs << qsizetype(4) << qsizetype(0)
                                      << u"one <FONT COLOR=\"#FF0000\"></FONT>two three"_qs;
    // The string is blue 12, green 34, red 56, so the tag must read #563412. The selection covers
    // all 13 characters of the text.
    QTest::newRow("blue green red") << u"123456"_qs << qsizetype(0) << qsizetype(13)
                                    << u"<FONT COLOR=\"#563412\">one two three</FONT>"_qs;
}

void TstBodyTags::fontTagWrapsTheSelection() {
    QFETCH(QString, colour);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, length);
    QFETCH(QString, text);
    TextMemo memo(u"one two three"_qs);
    memo.setSelection(start, length);
    wrapInFontTag(memo, colour);
    QCOMPARE(memo.text(), text);
    // The caret goes behind the closing tag, 7 characters long, even when nothing was selected;
    // placeBodyTag leaves it between the tags in that case.
    QCOMPARE(memo.selStart(), text.indexOf(u"</FONT>") + 7);
    QCOMPARE(memo.selLength(), 0);
}

// A main without a GUI application, so nothing here may create widgets. The test class is declared
// in a source file, which is why its moc output is included below.
QTEST_GUILESS_MAIN(TstBodyTags)
#include "tst_body_tags.moc"
