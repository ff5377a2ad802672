/*
 * Checks the helpers that make links: building an opening anchor tag, turning selected text into
 * an anchor name, splitting a browser's reply into address and title, and reading the address from
 * an Internet shortcut file. Most tests are table driven, and QTEST compares a result with the
 * column named by its second argument, so that string must match an addColumn() call. One test
 * feeds windowInfoReply() straight into parseWindowInfo(), which ties the writer of the reply
 * format to its reader.
 */
#include <QTemporaryDir>
#include <QTest>

#include "assistants/link_tags.h"
#include "browser/browser_conversation.h"
#include "support/file_bytes.h"

using namespace korvel;

class TstLinkTags : public QObject {
    Q_OBJECT
private slots:
    void openTag_data();
    void openTag();
    void anchorName_data();
    void anchorName();
    void windowInfo_data();
    void windowInfo();
    void browserReplyReadsBackWhole_data();
    void browserReplyReadsBackWhole();
    void shortcutURL_data();
    void shortcutURL();
    void onlyURLFilesAreShortcuts();
};

void TstLinkTags::openTag_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("targetOn");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("tag");
    // The target is filled in but switched off, so it must not reach the tag: targetOn decides,
    // not whether the text is empty.
    QTest::newRow("address only") << "index.htm"
                                  << "" << false << "_top"
                                  << "<A HREF=\"index.htm\">";
    // The tag adds an exclamation mark to the description, so Hello is shown as Hello! in the
    // status line.
    QTest::newRow("description") << "a.htm"
                                 << "Hello" << false << "_top"
                                 << "<A HREF=\"a.htm\" onMouseOver=\"window.status='Hello!'; "
                                    "return true\">";
    QTest::newRow("untouched target") << "a.htm"
                                      << "" << true << "_top"
                                      << "<A HREF=\"a.htm\" target=\"_top\">";
    QTest::newRow("all options") << "page.htm"
                                 << "Go there" << true << "Main"
                                 << "<A HREF=\"page.htm\" onMouseOver=\"window.status='Go "
                                    "there!'; return true\" target=\"Main\">";
    QTest::newRow("nothing escaped or trimmed") << " a\"b "
                                                << " it's " << false << ""
                                                << "<A HREF=\" a\"b \" "
                                                   "onMouseOver=\"window.status=' it's !'; "
                                                   "return true\">";
    // An empty address still gives a complete tag with an empty HREF.
    QTest::newRow("empty") << ""
                           << "" << false << ""
                           << "<A HREF=\"\">";
}

void TstLinkTags::openTag() {
    QFETCH(QString, url);
    QFETCH(QString, description);
    QFETCH(bool, targetOn);
    QFETCH(QString, target);
    QTEST(linkOpenTag({url, description, targetOn, target}), "tag");
}

void TstLinkTags::anchorName_data() {
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("name");
    // Tags vanish without leaving a gap, and each blank outside them becomes an underscore.
    QTest::newRow("tags left out") << "Chapter <B>One</B>"
                                   << "Chapter_One";
    QTest::newRow("italics") << "My <I>best</I> page"
                             << "My_best_page";
    QTest::newRow("empty") << ""
                           << "";
    // Only the blank is replaced; carriage return and line feed pass through.
    QTest::newRow("line break kept") << "a\r\nb c"
                                     << "a\r\nb_c";
    // An opening bracket starts a skip that ends at the next closing one. None follows here, so
    // everything after "a " is lost.
    QTest::newRow("unclosed tag drops the rest") << "a <b c"
                                                 << "a_";
    QTest::newRow("lone close bracket kept") << "a > b"
                                             << "a_>_b";
}

void TstLinkTags::anchorName() {
    QFETCH(QString, selection);
    // The qualifier is needed: inside this class the bare name means the test slot, which takes no
    // argument.
    QTEST(korvel::anchorName(selection), "name");
}

void TstLinkTags::windowInfo_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("linkText");
    // A reply is the quoted address, a comma and the quoted title. The link text is what stands
    // between square brackets inside the title.
    QTest::newRow("address and title") << "\"http://x/\",\"[Home]\""
                                       << "http://x/"
                                       << "Home";
    // Without brackets the title is not used at all, and the link text stays empty.
    QTest::newRow("no bracket") << "\"http://x/\",\"Home\""
                                << "http://x/"
                                << "";
    QTest::newRow("no closing quote") << "\"http://x/"
                                      << "http://x/"
                                      << "";
    // When the closing bracket is missing, the link text runs to the end of the reply.
    QTest::newRow("no closing bracket") << "\"a\",[Home"
                                        << "a"
                                        << "Home";
    // The search for a bracket starts only after the address has ended, so brackets within the
    // address are left alone.
    QTest::newRow("bracket inside the address is no title") << "\"a[b]\""
                                                            << "a[b]"
                                                            << "";
    // A lone quote opens an address that has no characters, so both results are empty.
    QTest::newRow("one character") << "\""
                                   << ""
                                   << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TstLinkTags::windowInfo() {
    QFETCH(QString, reply);
    const WindowInfo info = parseWindowInfo(reply);
    QTEST(info.url, "url");
    QTEST(info.linkText, "linkText");
}

void TstLinkTags::browserReplyReadsBackWhole_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("linkText");
    QTest::newRow("plain") << "http://x/a.htm"
                           << "Ann's page"
                           << "http://x/a.htm"
                           << "Ann's page";
    // Each part escapes what would end it early. A quote ends the address, so it becomes %22 there
    // but can stay in the title; a closing bracket ends the title, so it becomes &#93;. The other
    // title escapes are HTML ones, and they are still in place after parsing, which makes the text
    // usable inside a page.
    QTest::newRow("quotes and brackets") << "http://x/?q=\"a\""
                                         << "[1] \"Hi\" <b>&"
                                         << "http://x/?q=%22a%22"
                                         << "[1&#93; \"Hi\" &lt;b&gt;&amp;";
    QTest::newRow("no title") << "about:blank"
                              << ""
                              << "about:blank"
                              << "";
}

// What the browser back end answers is what Get URL reads.
void TstLinkTags::browserReplyReadsBackWhole() {
    QFETCH(QString, address);
    QFETCH(QString, title);
    const WindowInfo info = parseWindowInfo(windowInfoReply(address, title));
    QTEST(info.url, "url");
    QTEST(info.linkText, "linkText");
}

void TstLinkTags::shortcutURL_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("url");
    QTest::newRow("standard, CR LF")
        << QByteArray("[InternetShortcut]\r\nURL=page.htm\r\n") << "page.htm";
    QTest::newRow("LF") << QByteArray("[InternetShortcut]\nURL=http://x/a.htm\n")
                        << "http://x/a.htm";
    QTest::newRow("no line break at the end")
        << QByteArray("[InternetShortcut]\r\nURL=a.htm") << "a.htm";
    QTest::newRow("further lines") << QByteArray("[InternetShortcut]\r\nURL=http://x/\r\n"
                                                 "IconIndex=0\r\nIconFile=x.ico\r\n")
                                   << "http://x/";
    // BASEURL ends in URL but is a different key in a different section, so it must not match. The
    // key is found in lower case too, and the blanks around the equals sign and at the end of the
    // line are dropped.
    QTest::newRow("other sections and lines first")
        << QByteArray("[DEFAULT]\r\nBASEURL=http://y/\r\n[InternetShortcut]\r\nIDList=\r\n"
                      "url = http://x/b.htm \r\n")
        << "http://x/b.htm";
    // The address is 9 + 400 = 409 characters long and must come back uncut.
    const QByteArray longURL = "http://x/" + QByteArray(400, 'a');
    QTest::newRow("beyond 280 characters")
        << QByteArray("[InternetShortcut]\r\nURL=" + longURL + "\r\n")
        << QString::fromLatin1(longURL);
    // A missing key is no error: the result is an empty string, the same as for a file that is not
    // a shortcut at all.
    QTest::newRow("no URL key") << QByteArray("[InternetShortcut]\r\nIconIndex=0\r\n") << "";
    QTest::newRow("not a shortcut") << QByteArray("<HTML></HTML>") << "";
}

void TstLinkTags::shortcutURL() {
    QFETCH(QByteArray, bytes);
    // The directory and the file in it are deleted when this object goes out of scope, so it has
    // to outlive the read below.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Site.url"_qs);
    test::writeAll(path, bytes);
    QTEST(korvel::shortcutURL(path), "url");
}

void TstLinkTags::onlyURLFilesAreShortcuts() {
    QVERIFY(isInternetShortcut(u"/a/Site.url"_qs));
    QVERIFY(isInternetShortcut(u"/a/SITE.URL"_qs));
    QVERIFY(!isInternetShortcut(u"/a/page.htm"_qs));
    // Only the ending of the file name counts, in either case. A directory called a.url does not
    // qualify, nor does .url in the middle of a name.
    QVERIFY(!isInternetShortcut(u"/a.url/page"_qs));
    QVERIFY(!isInternetShortcut(u"/a/site.url.htm"_qs));
}

QTEST_GUILESS_MAIN(TstLinkTags)
#include "tst_link_tags.moc"
