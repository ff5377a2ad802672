/*
 * Tests the parts a site check is built from: scanning a page for references, images and anchors,
 * sorting a link value into its form, resolving a path against the page's folder, and turning
 * Tidy's output into messages. Most tests are tables, a data slot filling rows that the slot of
 * the same name fetches one at a time. Expected places are counted by hand from the page text, so
 * an edit to a page moves the numbers after it.
 */
#include <QTest>

#include "projects/site_check/link_address.h"
#include "projects/site_check/markup_check.h"
#include "projects/site_check/page_scan.h"

using namespace korvel;

namespace {

/// Each reference as "ATTRIBUTE value line:column", with "sheet" after a style sheet.
QStringList written(const QString& page) {
    const PageScan scan = scanPage(page);
    const TextPlaces places(page);
    QStringList references;
    for (const PageReference& reference : scan.references) {
        // The scan gives an offset into the whole page; TextPlaces turns it into a line and
        // column, both counted from 1.
        const auto [line, column] = places.place(reference.at);
        references << QStringLiteral("%1 %2 %3:%4%5")
                          .arg(reference.attribute, reference.value)
                          .arg(line)
                          .arg(column)
                          .arg(reference.styleSheet ? QStringLiteral(" sheet") : QString());
    }
    return references;
}

} // namespace

// Qt Test finds the tests as private slots and calls a slot's _data partner first, then the slot
// once for each row. The names must therefore match exactly.
class TstPageScan : public QObject {
    Q_OBJECT
private slots:
    void references_data();
    void references();
    void imagesAndAnchors();
    void addresses_data();
    void addresses();
    void sitePaths_data();
    void sitePaths();
    void markupMessagesStandWhereTidyPutsThem();
};

// A place is that of the value's first character, past any quote: in the first row a.htm begins at
// column 10, after nine characters of tag.
void TstPageScan::references_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("references");
    QTest::newRow("quoted, unquoted and spaced values, any case")
        << u"<a href=\"a.htm\">x</a><A HREF=b.htm>y</A><a href = 'c d.htm'>"_qs
        << QStringList{u"HREF a.htm 1:10"_qs, u"HREF b.htm 1:30"_qs, u"HREF c d.htm 1:52"_qs};
    // &#50; is read as 2, while a name that is not known stays as written.
    QTest::newRow("character references read")
        << u"<a href=\"a.htm?x=1&amp;y=&#50;&unknown;\">"_qs
        << QStringList{u"HREF a.htm?x=1&y=2&unknown; 1:10"_qs};
    // A script's own SRC counts, but the markup inside its text does not.
    QTest::newRow("comments, declarations and scripts passed over")
        << u"<!DOCTYPE html><!-- <a href=\"no.htm\"> --><script src=\"s.js\">"
           "document.write('<img src=\"no.gif\">')</script><img src=\"yes.gif\" alt=\"\">"_qs
        << QStringList{u"SRC s.js 1:55"_qs, u"SRC yes.gif 1:116"_qs};
    // An @import counts as a style sheet even without url(), and a url() in a CSS comment is
    // passed over. Places are those in the page, not in the style text.
    QTest::newRow("style element and attribute")
        << u"<style>@import \"base.css\"; /* url(no.gif) */ p { background: url( 'p.gif' ) }"
           "</style>\n<p style=\"background:url(q.gif)\">"_qs
        << QStringList{u"url base.css 1:17 sheet"_qs, u"url p.gif 1:68"_qs, u"url q.gif 2:26"_qs};
    QTest::newRow("the first of an attribute given twice")
        << u"<img src=\"a.gif\" SRC=\"b.gif\" alt=x>"_qs << QStringList{u"SRC a.gif 1:11"_qs};
    // REL is a list of words in any letter case, so one Stylesheet among them is enough.
    QTest::newRow("style sheets among links")
        << u"<link rel=\"Icon Stylesheet\" href=\"s.css\"><link rel=icon href=i.ico>"_qs
        << QStringList{u"HREF s.css 1:35 sheet"_qs, u"HREF i.ico 1:62"_qs};
    // The tab counts as one column: with "href=" it fills columns 1 to 6, and x.htm begins at 7.
    QTest::newRow("background, and a tag over lines")
        << u"<body\nbackground=\"bg.gif\">\n<a\n\thref=x.htm>"_qs
        << QStringList{u"BACKGROUND bg.gif 2:13"_qs, u"HREF x.htm 4:7"_qs};
    QTest::newRow("a lone \"<\", end tags and attributes without values")
        << u"a < b </a href=\"no.htm\"><a href>x</a><a href=y.htm>"_qs
        << QStringList{u"HREF y.htm 1:46"_qs};
}

void TstPageScan::references() {
    QFETCH(QString, page);
    QFETCH(QStringList, references);
    QCOMPARE(written(page), references);
}

// Anchors come from an A's NAME and from an ID on another element, with character references read.
// An image keeps the offset of its "<", and its sizes stay text, since a value such as 50% is no
// number.
void TstPageScan::imagesAndAnchors() {
    const QString page = u"<h2><A NAME=\"team\">x</A></h2>\n<p id=\"a&amp;b\">"
                         "<img src=\"a.gif\" alt width=\"32\" height=\"16\">\n"
                         "<IMG SRC=b.gif WIDTH=50%>"_qs;
    const PageScan scan = scanPage(page);
    QCOMPARE(scan.anchors, (QStringList{u"team"_qs, u"a&b"_qs}));
    // A failed QCOMPARE leaves the function, so the indexing below is reached only with two
    // images.
    QCOMPARE(scan.images.size(), 2);
    // The first line takes offsets 0 to 29 with its line break and the P tag 30 to 45, which puts
    // the image at 46. An ALT without a value still counts as given.
    QCOMPARE(scan.images[0], (PageImage{46, u"a.gif"_qs, true, u"32"_qs, u"16"_qs}));
    QCOMPARE(scan.images[1], (PageImage{91, u"b.gif"_qs, false, u"50%"_qs, QString()}));
    QCOMPARE(TextPlaces(page).place(91), std::make_pair(3, 1));
}

// Lets the form column be stored and fetched through Qt's meta types; the macro belongs outside
// any namespace.
Q_DECLARE_METATYPE(LinkAddress::Form)

void TstPageScan::addresses_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<LinkAddress::Form>("form");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fragment");
    using F = LinkAddress::Form;
    // Stands for a missing fragment, to keep it apart from the empty one that "a.htm#" has.
    const QString none = u"(none)"_qs;
    QTest::newRow("empty") << u"  "_qs << F::None << QString() << none;
    QTest::newRow("mail") << u"mailto:ann@example.com"_qs << F::None << QString() << none;
    QTest::newRow("script") << u"javascript:history.back()"_qs << F::None << QString() << none;
    QTest::newRow("web") << u"HTTPS://example.com/a#b"_qs << F::External << QString() << none;
    QTest::newRow("another site, its scheme left out")
        << u"//cdn.example.com/a.js"_qs << F::External << QString() << none;
    QTest::newRow("file address") << u"file:///home/ann/a.gif"_qs << F::Local << QString() << none;
    // A single letter before the colon is a drive, not a scheme like mailto.
    QTest::newRow("drive") << u"C:\\web\\a.htm"_qs << F::Local << QString() << none;
    QTest::newRow("drive with a slash") << u"c:/web"_qs << F::Local << QString() << none;
    // Two leading backslashes mean a network share, though two slashes mean another site and other
    // backslashes are read as slashes.
    QTest::newRow("network share")
        << u"\\\\server\\site\\a.htm"_qs << F::Local << QString() << none;
    // Outer spaces and the query go, and escapes are decoded as UTF-8: %C3%A9 is the one letter é.
    QTest::newRow("path, escapes, query and fragment")
        << u" pages/my%20news.htm?x=1#r%C3%A9sum%C3%A9 "_qs << F::Site << u"pages/my news.htm"_qs
        << u"résumé"_qs;
    QTest::newRow("fragment alone") << u"#top"_qs << F::Site << QString() << u"top"_qs;
    QTest::newRow("a lone #") << u"a.htm#"_qs << F::Site << u"a.htm"_qs << QString();
    QTest::newRow("backslashes as slashes")
        << u"img\\a.gif"_qs << F::Site << u"img/a.gif"_qs << none;
    QTest::newRow("from the root") << u"/pics/a.gif"_qs << F::Site << u"/pics/a.gif"_qs << none;
}

void TstPageScan::addresses() {
    QFETCH(QString, value);
    QFETCH(LinkAddress::Form, form);
    QFETCH(QString, path);
    QFETCH(QString, fragment);
    const LinkAddress address = readLinkAddress(value);
    QCOMPARE(address.form, form);
    QCOMPARE(address.path, path);
    QCOMPARE(address.fragment.value_or(u"(none)"_qs), fragment);
}

void TstPageScan::sitePaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("names");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("outside");
    QTest::newRow("beside the page") << u"a.htm"_qs << u"pages/a.htm"_qs << false << false;
    QTest::newRow("up a level") << u"../a.htm"_qs << u"a.htm"_qs << false << false;
    // From pages, "." stays, "b" goes down, ".." comes back to pages, and c.htm is added there.
    QTest::newRow("steps that stay, and back")
        << u"./b/../c.htm"_qs << u"pages/c.htm"_qs << false << false;
    QTest::newRow("from the root") << u"/x/y.htm"_qs << u"x/y.htm"_qs << false << false;
    QTest::newRow("empty steps") << u"a//b.htm"_qs << u"pages/a/b.htm"_qs << false << false;
    QTest::newRow("a folder") << u"sub/"_qs << u"pages/sub"_qs << true << false;
    QTest::newRow("the root's folder") << u".."_qs << QString() << true << false;
    // The first ".." leaves no names, the second sets outside, and the rest is still read, leaving
    // a.htm.
    QTest::newRow("above the root") << u"../../a.htm"_qs << u"a.htm"_qs << false << true;
    // A leading slash starts from no names at all, so a single ".." is already outside.
    QTest::newRow("above the root from the root")
        << u"/../a.htm"_qs << u"a.htm"_qs << false << true;
}

void TstPageScan::sitePaths() {
    QFETCH(QString, path);
    QFETCH(QString, names);
    QFETCH(bool, folder);
    QFETCH(bool, outside);
    const SitePath resolved = resolveSitePath({u"pages"_qs}, path);
    QCOMPARE(resolved.names.join(u'/'), names);
    QCOMPARE(resolved.folder, folder);
    QCOMPARE(resolved.outside, outside);
}

void TstPageScan::markupMessagesStandWhereTidyPutsThem() {
    // A tab is one column, as in the memo; informational notes and IMG's missing ALT are
    // left out; an error of Tidy's is reported as one.
    const QString page = u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
                         "<html><head><title>t</title></head><body>\n"
                         "\t\t<p>a <b>b</b> <img src=a.gif></p></div>\n"
                         "<p>\u00e9\u00e9 <spane>x</spane></p>\n</body></html>\n"_qs;
    const QList<MarkupMessage> expected{
        {3, 36, u"Warning: discarding unexpected </div>"_qs},
        {4, 7, u"Error: <spane> is not recognized!"_qs},
        {4, 7, u"Warning: discarding unexpected <spane>"_qs},
        {4, 15, u"Warning: discarding unexpected </spane>"_qs},
    };
    QCOMPARE(markupMessages(page), expected);
    QCOMPARE(markupMessages(u"<!DOCTYPE html><html><head><title>t</title></head><body>"
                            "<p>fine</p></body></html>"_qs),
             QList<MarkupMessage>());
}

// Runs the tests with a core application, so no display is needed.
QTEST_GUILESS_MAIN(TstPageScan)
#include "tst_page_scan.moc"
