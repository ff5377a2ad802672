/*
 * Checks how image files are placed relative to a root directory, how a page addresses them and
 * how such an address leads back to the file. The table-driven tests pair a _data function, which
 * fills the rows, with a function of the same name that runs once per row on a fresh TRootDir.
 * RelativePath works on backslash paths below the root, ImageURL on whole file paths, and
 * ResolvePath goes from an address back to a file. The round-trip test joins the last two, so a
 * change to one that the other does not follow shows up there.
 */
#include <QTest>

#include "assistants/root_dir.h"

using namespace korvel;

namespace {

// The rules pass through the test tables as plain ints, so CaseRule need not be known to Qt's
// meta-type system; rootDir() casts them back.
const int keep = int(CaseRule::Keep);
const int ignore = int(CaseRule::Ignore);

// Builds the object for one row, so no row sees a root or a rule left by another. SetRoot adds the
// closing separator, so the default root is held as /web/.
TRootDir rootDir(int rule, const QString& root = u"/web"_qs) {
    TRootDir dir{PathPolicy(CaseRule(rule))};
    dir.SetRoot(root);
    return dir;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls X_data before X to fill
// its table. Rename both halves of a pair together: without its table a QFETCH in the test finds
// no data.
class TstRootDir : public QObject {
    Q_OBJECT
private slots:
    void setRootEndsWithOneSeparator();
    void isInRoot_data();
    void isInRoot();
    void relativePath_data();
    void relativePath();
    void imageURL_data();
    void imageURL();
    void resolvePath_data();
    void resolvePath();
    void addressesReadBackAsTheImage_data();
    void addressesReadBackAsTheImage();
    void toUnixGivesTheFileAddressPath();
};

void TstRootDir::setRootEndsWithOneSeparator() {
    TRootDir dir;
    dir.SetRoot(u"/web"_qs);
    QCOMPARE(dir.Root(), u"/web/"_qs);
    // The same object is set again on purpose: each call has to replace the earlier root, and a
    // separator already there must not be doubled.
    dir.SetRoot(u"/web/"_qs);
    QCOMPARE(dir.Root(), u"/web/"_qs);
    // The top directory is nothing but a separator, so adding one blindly would give // here.
    dir.SetRoot(u"/"_qs);
    QCOMPARE(dir.Root(), u"/"_qs);
}

void TstRootDir::isInRoot_data() {
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("in");
    QTest::newRow("below the root") << keep << "/web/images/a.gif" << true;
    // The root's text /web/ does occur in this path, but after /srv. Only a match at the very
    // start counts, so a plain search for the text would fail this row.
    QTest::newRow("root's text in the middle") << keep << "/srv/web/a.gif" << false;
    // Passes the first four characters and fails on the fifth: /web/ wants a separator where
    // /website has an s. This is why the root is kept with its separator.
    QTest::newRow("a sibling that begins like the root") << keep << "/website/a.gif" << false;
    // Without a separator at its end the path is shorter than /web/, so the root does not count as
    // lying in itself.
    QTest::newRow("the root itself") << keep << "/web" << false;
    // Begins with /web/ but leads to /etc/a.gif, so comparing the beginning is not enough: the ..
    // step has to be taken into account first.
    QTest::newRow("climbs out again") << keep << "/web/../etc/a.gif" << false;
    QTest::newRow("keep case: other case is elsewhere") << keep << "/Web/a.gif" << false;
    QTest::newRow("ignore case: other case is the root") << ignore << "/Web/a.gif" << true;
}

void TstRootDir::isInRoot() {
    QFETCH(int, rule);
    QFETCH(QString, path);
    // QTEST fetches the expected value from the named column itself, which is why "in" has no
    // QFETCH.
    QTEST(rootDir(rule).IsInRoot(path), "in");
}

void TstRootDir::relativePath_data() {
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("path");
    QTest::newRow("page in the root") << keep << "index.htm"
                                      << "images\\a.gif"
                                      << "images\\a.gif";
    QTest::newRow("one up") << keep << "html\\index.htm"
                            << "images\\a.gif"
                            << "..\\images\\a.gif";
    QTest::newRow("two up") << keep << "html\\sub\\index.htm"
                            << "images\\a.gif"
                            << "..\\..\\images\\a.gif";
    QTest::newRow("three up") << keep << "a\\b\\c\\p.htm"
                              << "x.gif"
                              << "..\\..\\..\\x.gif";
    QTest::newRow("down from the page") << keep << "html\\index.htm"
                                        << "html\\pics\\a.gif"
                                        << "pics\\a.gif";
    QTest::newRow("same directory") << keep << "html\\index.htm"
                                    << "html\\a.gif"
                                    << "a.gif";
    QTest::newRow("names of one length differ") << keep << "docs\\p.htm"
                                                << "pics\\x.gif"
                                                << "..\\pics\\x.gif";
    QTest::newRow("shared first, then apart") << keep << "a\\b\\p.htm"
                                              << "a\\c\\x.gif"
                                              << "..\\c\\x.gif";
    QTest::newRow("image deeper than the page") << keep << "a\\p.htm"
                                                << "b\\c\\d\\x.gif"
                                                << "..\\b\\c\\d\\x.gif";
    QTest::newRow("keep case: the file's case stays") << keep << "Html\\Index.htm"
                                                      << "Images\\A.GIF"
                                                      << "..\\Images\\A.GIF";
    // Under Keep, Html and html are two directories, so the result climbs out of one and into the
    // other. The last row below has nearly the same input under Ignore and needs no step at all.
    QTest::newRow("keep case: other case is another directory") << keep << "Html\\Index.htm"
                                                                << "html\\a.gif"
                                                                << "..\\html\\a.gif";
    // Ignoring case also changes the result: it comes out in lower case, not in the spelling of
    // the file.
    QTest::newRow("ignore case: lower case") << ignore << "Html\\Index.htm"
                                             << "Images\\A.GIF"
                                             << "..\\images\\a.gif";
    QTest::newRow("ignore case: other case is the same directory") << ignore << "Html\\Index.htm"
                                                                   << "html\\A.gif"
                                                                   << "a.gif";
}

void TstRootDir::relativePath() {
    QFETCH(int, rule);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QTEST(rootDir(rule).RelativePath(from, to), "path");
}

void TstRootDir::imageURL_data() {
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("notice");
    const QString none;
    QTest::newRow("page in the root") << keep << "/web/images/a.gif"
                                      << "/web/index.htm"
                                      << "images/a.gif" << none;
    QTest::newRow("one up") << keep << "/web/images/a.gif"
                            << "/web/html/index.htm"
                            << "../images/a.gif" << none;
    QTest::newRow("two up") << keep << "/web/images/a.gif"
                            << "/web/html/sub/index.htm"
                            << "../../images/a.gif" << none;
    QTest::newRow("three up") << keep << "/web/x.gif"
                              << "/web/a/b/c/p.htm"
                              << "../../../x.gif" << none;
    QTest::newRow("down from the page") << keep << "/web/html/pics/a.gif"
                                        << "/web/html/index.htm"
                                        << "pics/a.gif" << none;
    QTest::newRow("names of one length") << keep << "/web/pics/x.gif"
                                         << "/web/docs/p.htm"
                                         << "../pics/x.gif" << none;
    QTest::newRow("keep case") << keep << "/web/Images/A.GIF"
                               << "/web/Html/Index.htm"
                               << "../Images/A.GIF" << none;
    // The page is found in the root although it says /Web, and the address comes out in lower
    // case, as it does from RelativePath under this rule.
    QTest::newRow("ignore case") << ignore << "/web/Images/A.GIF"
                                 << "/Web/Html/Index.htm"
                                 << "../images/a.gif" << none;
    // Both paths grow past 200 characters through a directory they share. The short result
    // ../a.gif comes out right only if the paths are compared to their full length.
    const QString longName = u"n"_qs.repeated(200);
    QTest::newRow("paths beyond 127 characters") << keep << "/web/" + longName + "/a.gif"
                                                 << "/web/" + longName + "/b/p.htm"
                                                 << "../a.gif" << none;
    QTest::newRow("a blank in a name") << keep << "/web/images/my bg.gif"
                                       << "/web/html/index.htm"
                                       << "../images/my%20bg.gif" << none;
    // The percent sign is escaped as well, to %25; otherwise a name that holds something like %20
    // would read back as a different name. The tab becomes %09, always two digits.
    QTest::newRow("characters a URL path cannot hold")
        << keep << "/web/a#b?c%d\"e&f<g>h[i]{j}|k^l`m\tn.gif"
        << "/web/index.htm"
        << "a%23b%3Fc%25d%22e%26f%3Cg%3Eh%5Bi%5D%7Bj%7D%7Ck%5El%60m%09n.gif" << none;
    QTest::newRow("characters a URL path holds")
        << keep << "/web/a-b_c.d~e!f$g'h(i)j*k+l,m;n:p@q.gif"
        << "/web/index.htm"
        << "a-b_c.d~e!f$g'h(i)j*k+l,m;n:p@q.gif" << none;
    QTest::newRow("letters beyond ASCII, case ignored")
        << ignore << u"/web/Caf\u00E9/\u00C9t\u00E9 A.gif"_qs << "/web/index.htm"
        << "caf%C3%A9/%C3%89t%C3%A9%20a.gif" << none;
    QTest::newRow("a blank outside the root") << keep << "/art/my bg.gif"
                                              << "/web/index.htm"
                                              << "file:///art/my%20bg.gif"
                                              << "Imagefile is not in the root";
    QTest::newRow("image outside the root") << keep << "/art/a.gif"
                                            << "/web/index.htm"
                                            << "file:///art/a.gif"
                                            << "Imagefile is not in the root";
    QTest::newRow("root's text inside the image's path") << keep << "/srv/web/a.gif"
                                                         << "/web/index.htm"
                                                         << "file:///srv/web/a.gif"
                                                         << "Imagefile is not in the root";
    // Here the image is in the root and the page is not, so there is no directory to count steps
    // from. The image gets its file address and the notice counts as an error.
    QTest::newRow("page outside the root") << keep << "/web/a.gif"
                                           << "/tmp/index.htm"
                                           << "file:///web/a.gif"
                                           << "Hey, this is not a real project file!";
    // The leading ./ matters: ResolvePath reads three dots at the start of an address as two
    // levels up, so a bare .../a.gif would lead away from the folder.
    QTest::newRow("a folder of three dots below the page's") << keep << "/web/.../a.gif"
                                                             << "/web/index.htm"
                                                             << "./.../a.gif" << none;
    // After ../ the three dots no longer stand at the start, so they need no ./ before them.
    QTest::newRow("a folder of three dots after climbing") << keep << "/web/.../a.gif"
                                                           << "/web/html/index.htm"
                                                           << "../.../a.gif" << none;
    QTest::newRow("colons at the start of names") << keep << "/web/:pics/:a.gif"
                                                  << "/web/:html/index.htm"
                                                  << "../:pics/:a.gif" << none;
    // On Unix a backslash is an ordinary character in a file name, but project paths use it as
    // their separator. As html\index.htm the page could not be told from index.htm in a directory
    // html, so it is treated as no project file.
    QTest::newRow("page with a backslash in its name") << keep << "/web/images/a.gif"
                                                       << "/web/html\\index.htm"
                                                       << "file:///web/images/a.gif"
                                                       << "Hey, this is not a real project file!";
    QTest::newRow("image with a backslash in its name")
        << keep << "/web/images\\a.gif"
        << "/web/index.htm"
        << "file:///web/images%5Ca.gif"
        << "Imagefile is in the root, but a project cannot hold a name with a backslash: the "
           "page refers to it by its file address.";
    // An empty page path stands for a page without a file. Its notice does not count as an error,
    // unlike the one for a page outside the root.
    QTest::newRow("page never saved")
        << keep << "/web/a.gif"
        << ""
        << "file:///web/a.gif"
        << "The file has not been saved yet. The relative path can not be determined.";
}

void TstRootDir::imageURL() {
    QFETCH(int, rule);
    QFETCH(QString, image);
    QFETCH(QString, page);
    QFETCH(QString, notice);
    const ImageAddress address = rootDir(rule).ImageURL(image, page);
    QTEST(address.url, "url");
    QCOMPARE(address.notice, notice);
    // The expected flags are worked out from the notice instead of having columns of their own: no
    // notice means a relative address, and one that begins with Hey means an error. Rewording a
    // notice can therefore upset these checks.
    QCOMPARE(address.relative(), notice.isEmpty());
    QCOMPARE(address.error, notice.startsWith(u"Hey"));
}

// "base" is the page file; its last part is dropped and "rel" is followed from the directory that
// remains. From /web/html/index.htm, ../images/a.gif goes up to /web and down to
// /web/images/a.gif.
void TstRootDir::resolvePath_data() {
    QTest::addColumn<QString>("rel");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("file");
    QTest::newRow("one up") << "../images/a.gif"
                            << "/web/html/index.htm"
                            << "/web/images/a.gif";
    QTest::newRow("two up") << "../../x.gif"
                            << "/web/a/b/p.htm"
                            << "/web/x.gif";
    // A run of dots at the start climbs one level fewer than it has dots: three dots go from
    // /web/a/b to /web, and four in the next row go up three levels.
    QTest::newRow("two up, one dot a level") << ".../x.gif"
                                             << "/web/a/b/p.htm"
                                             << "/web/x.gif";
    QTest::newRow("three up, one dot a level") << "..../x.gif"
                                               << "/web/a/b/c/p.htm"
                                               << "/web/x.gif";
    QTest::newRow("here") << "./a.gif"
                          << "/web/html/p.htm"
                          << "/web/html/a.gif";
    QTest::newRow("bare name") << "a.gif"
                               << "/web/html/p.htm"
                               << "/web/html/a.gif";
    QTest::newRow("down") << "pics/a.gif"
                          << "/web/html/p.htm"
                          << "/web/html/pics/a.gif";
    QTest::newRow("backslashes") << "..\\pics\\a.gif"
                                 << "/web/html/p.htm"
                                 << "/web/pics/a.gif";
    // A leading slash does not mean the root or the top of the disk: the file is still looked for
    // beside the page.
    QTest::newRow("leading slash") << "/a.gif"
                                   << "/web/html/p.htm"
                                   << "/web/html/a.gif";
    QTest::newRow("dots inside a name") << "../my..pic.gif"
                                        << "/web/h/p.htm"
                                        << "/web/my..pic.gif";
    QTest::newRow("case kept") << "../Images/A.GIF"
                               << "/Web/Html/p.htm"
                               << "/Web/Images/A.GIF";
    // The first step goes from /web to the top; the other three have nowhere to go and are dropped
    // without an error.
    QTest::newRow("stops at the top") << "../../../../a.gif"
                                      << "/web/p.htm"
                                      << "/a.gif";
    // %C3%A9 has to be decoded as two bytes of one UTF-8 letter, not as two characters.
    QTest::newRow("escaped characters") << "../my%20bg%23%C3%A9.gif"
                                        << "/web/html/p.htm" << u"/web/my bg#\u00E9.gif"_qs;
    QTest::newRow("escaped file address") << "file:///home/ann/my%20bg.gif"
                                          << "/web/p.htm"
                                          << "/home/ann/my bg.gif";
    QTest::newRow("file address") << "file:///home/ann/bg.gif"
                                  << "/web/p.htm"
                                  << "/home/ann/bg.gif";
    // A decoded %5C stays a backslash in the name, while one written plainly, as in the
    // "backslashes" row, separates directories.
    QTest::newRow("file address with escapes") << "file:///home/ann/a%5Cb%25.gif"
                                               << "/web/p.htm"
                                               << "/home/ann/a\\b%.gif";
    QTest::newRow("file address of a name with a colon at the start") << "file:///:a.gif"
                                                                      << "/web/p.htm"
                                                                      << "/:a.gif";
    // Dots climb by their number only at the start of an address. After ./ a part of three dots is
    // the name of a folder.
    QTest::newRow("three dots after a step are a folder") << "./.../a.gif"
                                                          << "/web/p.htm"
                                                          << "/web/.../a.gif";
    QTest::newRow("three dots after climbing are a folder") << "../.../a.gif"
                                                            << "/web/h/p.htm"
                                                            << "/web/.../a.gif";
    QTest::newRow("colon at the start") << ":a.gif"
                                        << "/web/h/p.htm"
                                        << "/web/h/:a.gif";
}

void TstRootDir::resolvePath() {
    QFETCH(QString, rel);
    QFETCH(QString, base);
    // Both rules must give the same file: unlike RelativePath, resolving keeps the spelling of its
    // input even when case is ignored.
    for (const int rule : {keep, ignore})
        QTEST(rootDir(rule).ResolvePath(rel, base), "file");
}

void TstRootDir::addressesReadBackAsTheImage_data() {
    QTest::addColumn<QString>("image"); // below /web
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("relative");
    // Names beginning with dots or colons are the ones an address could misread as steps or as a
    // scheme. Six images against four pages make 24 rows, each expected to be relative.
    const QStringList names{u"a.gif"_qs,        u".../a.gif"_qs,      u":a.gif"_qs,
                            u"...x/..y.gif"_qs, u"html/.../a.gif"_qs, u":x/:y/a.gif"_qs};
    const QStringList pages{u"index.htm"_qs, u"html/index.htm"_qs, u".../p.htm"_qs,
                            u":h/.../p.htm"_qs};
    // addRow formats the row's name at once, so the temporaries behind qPrintable need to last
    // only until the end of the statement.
    for (const QString& image : names)
        for (const QString& page : pages)
            QTest::addRow("%s from %s", qPrintable(image), qPrintable(page))
                << image << page << true;
    QTest::newRow("a backslash in the image's name") << "a\\b.gif"
                                                     << "index.htm" << false;
    // The name holds the text %5C beside a real backslash. The backslash becomes %5C and the
    // percent sign %25, giving ..%5C%255C.gif, which decodes once to the same name; decoding it
    // twice would not.
    QTest::newRow("a backslash and a percent sign") << "..\\%5C.gif"
                                                    << "html/index.htm" << false;
    QTest::newRow("a backslash in the page's name") << "a.gif"
                                                    << "html\\index.htm" << false;
}

void TstRootDir::addressesReadBackAsTheImage() {
    QFETCH(QString, image);
    QFETCH(QString, page);
    const QString imageFile = u"/web/"_qs + image;
    const QString pageFile = u"/web/"_qs + page;
    // Keep is used because the address is in lower case under Ignore and could not give back a
    // name with capitals.
    const TRootDir dir = rootDir(keep);
    const ImageAddress address = dir.ImageURL(imageFile, pageFile);
    QTEST(address.relative(), "relative");
    // Relative or not, the address must lead back to exactly the file it was made from, seen from
    // the same page.
    QCOMPARE(dir.ResolvePath(address.url, pageFile), imageFile);
}

void TstRootDir::toUnixGivesTheFileAddressPath() {
    QCOMPARE(ToUnix(u"/home/ann/a.gif"_qs), u"home/ann/a.gif"_qs);
    QCOMPARE(fileAddress(u"/home/ann/my bg.gif"_qs), u"file:///home/ann/my%20bg.gif"_qs);
    QCOMPARE(fileAddress(u"/home/ann/a\\b%.gif"_qs), u"file:///home/ann/a%5Cb%25.gif"_qs);
    QCOMPARE(TRootDir::ToSlashes(u"..\\images\\a.gif"_qs), u"../images/a.gif"_qs);
}

// These tests handle only strings, so an application object without a GUI is enough. The .moc file
// is included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstRootDir)
#include "tst_root_dir.moc"
