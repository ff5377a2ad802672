/*
 * Checks three helpers for typing HTML, each given the text up to the caret. completionList()
 * offers tag or attribute names for a name begun, closeTagCompletion() finishes a "</" with the
 * innermost open element, and endTagFor() supplies the end tag for a start tag just finished. The
 * tables share the same hard cases: comments, scripts, quoted values, void elements and elements
 * ended by what follows them. Another test checks the order of the name tables themselves.
 */
#include <QTest>

#include "editor/completion/html_vocabulary.h"
#include "editor/completion/tag_completion.h"

using namespace korvel::completion;

class TstTagCompletion : public QObject {
    Q_OBJECT
private slots:
    void offeredNames_data();
    void offeredNames();
    void everyTableIsInOrder();
    void closeTag_data();
    void closeTag();
    void closeTagReadsOnlyItsStretch();
    void endTagAfterStartTag_data();
    void endTagAfterStartTag();
};

namespace {

// Puts a list on one line, "SRC SRCSET", so that a single comparison covers names, order and
// count, and a failure shows the whole list.
QByteArray joined(const std::vector<QByteArray>& names) {
    QByteArray all;
    for (const QByteArray& name : names)
        all += (all.isEmpty() ? "" : " ") + name;
    return all;
}

} // namespace

void TstTagCompletion::offeredNames_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("kind");
    // How many characters of the name stand before the caret already, without the "<": 2 for
    // "<TI".
    QTest::addColumn<int>("typed");
    QTest::addColumn<QByteArray>("names");

    // The whole list is spelled out, so adding a tag that begins with "t" to the vocabulary means
    // changing this row.
    QTest::newRow("tag name") << QByteArray("<p>Text <t") << "tags" << 1
                              << QByteArray("table tbody td template textarea tfoot th thead "
                                            "time title tr track tt");
    // Names follow the case typed: all capitals give capitals. The next row shows that a mix,
    // "Bl", falls back to lower case.
    QTest::newRow("tag name in upper case")
        << QByteArray("<BODY><TI") << "tags" << 2 << QByteArray("TIME TITLE");
    QTest::newRow("mixed case typed gives lower case")
        << QByteArray("<Bl") << "tags" << 2 << QByteArray("blockquote");
    QTest::newRow("HTML 4 names") << QByteArray("<cen") << "tags" << 3 << QByteArray("center");
    QTest::newRow("HTML5 names") << QByteArray("<art") << "tags" << 3 << QByteArray("article");
    QTest::newRow("end tag name") << QByteArray("<div></di") << "tags" << 2
                                  << QByteArray("dialog dir div");
    // One name belongs to td and the other to any element; both come in one alphabetical list.
    QTest::newRow("attribute of the tag")
        << QByteArray("<td co") << "attributes" << 2 << QByteArray("colspan contenteditable");
    QTest::newRow("attribute in upper case")
        << QByteArray("<IMG SR") << "attributes" << 2 << QByteArray("SRC SRCSET");
    // src and alt are in the tag already, one with double and one with single quotes. So src is
    // missing here although srcset, which also begins with "sr", is offered.
    QTest::newRow("attributes the tag has are left out")
        << QByteArray("<img src=\"a.gif\" alt='x' s") << "attributes" << 1
        << QByteArray("sizes spellcheck srcset style");
    QTest::newRow("attribute after a line break in the tag")
        << QByteArray("<a\r\n  hre") << "attributes" << 3 << QByteArray("href hreflang");
    // A tag outside the vocabulary still gets the attributes that every element may carry.
    QTest::newRow("global attribute of an unknown tag")
        << QByteArray("<my-widget cla") << "attributes" << 3 << QByteArray("class");
    QTest::newRow("event handler")
        << QByteArray("<body onlo") << "attributes" << 4 << QByteArray("onload");

    // From here on "none" means no list at all. The last two columns only fill the row and are not
    // read.
    QTest::newRow("text") << QByteArray("<p>ta") << "none" << 0 << QByteArray();
    QTest::newRow("no name fits") << QByteArray("<qz") << "none" << 0 << QByteArray();
    // At least one letter must be typed before anything is offered.
    QTest::newRow("just the <") << QByteArray("a <") << "none" << 0 << QByteArray();
    // The space after "<" shows that no tag begins there.
    QTest::newRow("a comparison in text") << QByteArray("if a < b") << "none" << 0 << QByteArray();
    QTest::newRow("attribute value") << QByteArray("<a href=\"ta") << "none" << 0 << QByteArray();
    QTest::newRow("unquoted attribute value")
        << QByteArray("<a href=ta") << "none" << 0 << QByteArray();
    QTest::newRow("attribute of an end tag") << QByteArray("</a hr") << "none" << 0 << QByteArray();
    QTest::newRow("comment") << QByteArray("<!-- <ta") << "none" << 0 << QByteArray();
    // Inside a script "<ta" is code, not a tag. The last row shows that offers come back after
    // "</script>", even when the script itself holds a "<".
    QTest::newRow("script") << QByteArray("<script>if (a <ta") << "none" << 0 << QByteArray();
    QTest::newRow("style") << QByteArray("<STYLE>p <ta") << "none" << 0 << QByteArray();
    QTest::newRow("after a closed comment")
        << QByteArray("<!-- a --><ta") << "tags" << 2 << QByteArray("table");
    QTest::newRow("after a closed script")
        << QByteArray("<script>a<b</script><ta") << "tags" << 2 << QByteArray("table");
}

void TstTagCompletion::offeredNames() {
    QFETCH(QByteArray, before);
    QFETCH(QString, kind);
    const std::optional<CompletionList> list = completionList(before, true);
    // Returns before the list is used, since in this case there is none. If there is one after
    // all, the message shows the names wrongly offered.
    if (kind == u"none") {
        QVERIFY2(!list, list ? joined(list->names).constData() : "");
        return;
    }
    // Must come before the lines below, which read through the optional.
    QVERIFY(list);
    QCOMPARE(list->kind == ListKind::TagNames ? u"tags"_qs : u"attributes"_qs, kind);
    // QTEST needs the very type of the column, hence the casts here and the joined text in the
    // next line.
    QTEST(int(list->typed), "typed");
    QTEST(joined(list->names), "names");
}

void TstTagCompletion::everyTableIsInOrder() {
    QVERIFY(std::is_sorted(tagNames().begin(), tagNames().end()));
    // A lower bound only, so that new tags can be added without touching this test; a table cut
    // short by mistake still fails.
    QVERIFY(tagNames().size() > 110);
    for (const std::string_view tag : tagNames()) {
        // A view on the same characters under the type attributeNames() takes. The length is
        // passed along, since a string_view need not end in a zero byte.
        const QByteArrayView name(tag.data(), qsizetype(tag.size()));
        const std::vector<std::string_view> attributes = attributeNames(name);
        QVERIFY(std::is_sorted(attributes.begin(), attributes.end()));
        // In a sorted list equal names stand side by side, so looking at neighbours is enough to
        // find any duplicate. It relies on the check just before.
        QVERIFY(std::adjacent_find(attributes.begin(), attributes.end()) == attributes.end());
    }
}

// Each text ends where the caret stands, normally just after "</". The result is only what is
// still to be added, the name and ">", and is empty where nothing should be.
void TstTagCompletion::closeTag_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("completion");

    QTest::newRow("innermost element") << QByteArray("<div><p><b>bold</") << QByteArray("b>");
    // The b and the i are both closed again, which leaves the li as the innermost open element.
    QTest::newRow("nested, inner ones closed")
        << QByteArray("<ul><li><b>x</b><i>y</i></") << QByteArray("li>");
    // The name is repeated as the start tag spells it, "Li", not in a fixed case.
    QTest::newRow("as the page writes it") << QByteArray("<UL><Li>x</") << QByteArray("Li>");
    QTest::newRow("across lines") << QByteArray("<div>\r\n  <span>\r\n    x\r\n  </span>\r\n</")
                                  << QByteArray("div>");
    QTest::newRow("void elements never open")
        << QByteArray("<p>a<br><img src=x.gif>b</") << QByteArray("p>");
    // "<span/>" counts as opened and closed at once, although span is no void element.
    QTest::newRow("self-closed elements never open")
        << QByteArray("<div><br/><span/></") << QByteArray("div>");
    QTest::newRow("comments hold no tags")
        << QByteArray("<em>a<!-- <b> </em> --></") << QByteArray("em>");
    QTest::newRow("scripts hold no tags")
        << QByteArray("<div><script>document.write('<b>');</script></") << QByteArray("div>");
    // Nothing inside a script opens a tag, so the script itself is what "</" closes.
    QTest::newRow("inside a script") << QByteArray("<script>a = 1;</") << QByteArray("script>");
    QTest::newRow("styles hold no tags")
        << QByteArray("<td><style>p > b { }</style></") << QByteArray("td>");
    QTest::newRow("a list item is ended by the next")
        << QByteArray("<ul><li>one<li>two</") << QByteArray("li>");
    // "</ul>" ends the list and the item still open in it, so only the div is left.
    QTest::newRow("unclosed items end with their list")
        << QByteArray("<div><ul><li>one<li>two</ul></") << QByteArray("div>");
    // The div ends the p before it is closed itself, so neither is open any more.
    QTest::newRow("a paragraph is ended by a block")
        << QByteArray("<body><p>one<div>two</div></") << QByteArray("body>");
    QTest::newRow("a paragraph in a cell") << QByteArray("<td><p>x</") << QByteArray("p>");
    QTest::newRow("unclosed cells end with their row")
        << QByteArray("<table><tr><td>a<td>b</tr></") << QByteArray("table>");
    // The second "<tr" ends the first cell and its row. What is open then is the table, the new
    // row and the new cell.
    QTest::newRow("a cell is ended by the next row")
        << QByteArray("<table><tr><td>a<tr><td>b</") << QByteArray("td>");
    // No span is open, so its end tag changes nothing and the div stays innermost.
    QTest::newRow("a stray end tag is passed over")
        << QByteArray("<div>a</span></") << QByteArray("div>");
    // The div lies outside the table. Its end tag does not reach across the cell, so the td is
    // still open.
    QTest::newRow("an end tag does not close across a cell")
        << QByteArray("<div><table><tr><td>a</div></") << QByteArray("td>");
    // The inner "<ul" separates its items from the outer one: the second "<li" does not end the
    // first, which is open again after "</ul>".
    QTest::newRow("an inner list keeps its item")
        << QByteArray("<ul><li>a<ul><li>b</ul></") << QByteArray("li>");
    QTest::newRow("definition terms") << QByteArray("<dl><dt>a<dd>b</") << QByteArray("dd>");
    QTest::newRow("options") << QByteArray("<select><option>a<option>b</") << QByteArray("option>");
    // Were the tag to end at the first ">", the rest of the title would be read as text. The row
    // keeps quoted values whole.
    QTest::newRow("a quoted > does not end the tag")
        << QByteArray("<a title=\"x > y\">z</") << QByteArray("a>");
    QTest::newRow("DOCTYPE and the page's elements")
        << QByteArray("<!DOCTYPE html><html><head><title>t</title></head><body></")
        << QByteArray("body>");
    // An empty result has three causes here: no element is open, the caret is in a comment, or the
    // text does not end in "</".
    QTest::newRow("nothing open") << QByteArray("<p>a</p></") << QByteArray();
    QTest::newRow("inside a comment") << QByteArray("<p><!-- </") << QByteArray();
    QTest::newRow("not after </") << QByteArray("<p>a/") << QByteArray();
}

void TstTagCompletion::closeTag() {
    QFETCH(QByteArray, before);
    QTEST(closeTagCompletion(before, true), "completion");
}

void TstTagCompletion::closeTagReadsOnlyItsStretch() {
    // A stretch cut out of a page starts at its first "<": a tag cut in two is no tag.
    QCOMPARE(closeTagCompletion("v class=x><span>a</", false), QByteArray("span>"));
    // "table>" stands before the first "<" and is passed over, so the table is not taken for open
    // and the p is innermost.
    QCOMPARE(closeTagCompletion("table><p>a</", false), QByteArray("p>"));
}

// Each text ends with the character just typed. An end tag is due only if that character is a ">"
// that finishes a start tag.
void TstTagCompletion::endTagAfterStartTag_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("endTag");
    QTest::newRow("start tag") << QByteArray("<p>a<div class=\"x\">") << QByteArray("</div>");
    QTest::newRow("as written") << QByteArray("<TD>") << QByteArray("</TD>");
    // A script needs its end tag as much as any other element, although what follows its start tag
    // is not read as markup.
    QTest::newRow("script") << QByteArray("<script>") << QByteArray("</script>");
    QTest::newRow("void element") << QByteArray("<br>") << QByteArray();
    QTest::newRow("self-closed") << QByteArray("<span/>") << QByteArray();
    // The ">" here finishes an end tag, so there is nothing left to close.
    QTest::newRow("end tag") << QByteArray("<b>a</b>") << QByteArray();
    QTest::newRow("text") << QByteArray("a > b") << QByteArray();
    // Looks like a start tag, but the comment around it is still open.
    QTest::newRow("comment") << QByteArray("<!-- <b>") << QByteArray();
    // The quote is still open, so the ">" belongs to the title and the tag goes on.
    QTest::newRow("quoted >") << QByteArray("<a title=\">") << QByteArray();
}

void TstTagCompletion::endTagAfterStartTag() {
    QFETCH(QByteArray, before);
    QTEST(endTagFor(before, true), "endTag");
}

// Only byte arrays are handled, so no application object is needed.
QTEST_APPLESS_MAIN(TstTagCompletion)
#include "tst_tag_completion.moc"
