/*
 * Checks how a page is shown in the browsers that are switched on: the address built from its file
 * name, the text of the conversation items, and the choice between talking to a running browser
 * and starting its program. showInBrowsers() is given a recording conversation and a function that
 * notes starts, so log() and started together hold everything it did. A test first says with
 * answer() which service and topic will open; the others are refused. The last test starts a real
 * script to see which arguments arrive.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "browser/browser_conversation.h"
#include "browser/page_test.h"
#include "platform/program_start.h"
#include "support/recording_conversations.h"

using namespace korvel;
using korvel::test::ConversationRecorder;

namespace {

/// A recorder serving the three browsers, the conversation on it, and the
/// programs the test asked to start.
struct Browsers {
    // This runs after conversation has been bound to the still empty services, which works because
    // services are looked up when a link is opened. Serving a name does not make it answer: a
    // topic without answer() is logged as refused.
    Browsers() {
        for (Browser b : allBrowsers)
            recorder.serve(services, browserService(b));
    }

    void show(const QString& fileName, const BrowserSettings& settings) {
        showInBrowsers(fileName, settings, conversation,
                       [this](const QString& program, const QString& address) {
                           started << program + u' ' + address;
                       });
    }

    ConversationRecorder recorder;
    ConversationServices services;
    DdeClientConv conversation{services};
    QStringList started;
};

BrowserSettings allOn() {
    BrowserSettings s;
    s.runNetscape = s.runMosaic = s.runExplorer = true;
    s.netscape = u"/opt/netscape"_qs;
    s.mosaic = u"/opt/mosaic"_qs;
    s.explorer = u"/opt/iexplore"_qs;
    return s;
}

} // namespace

class TstPageTest : public QObject {
    Q_OBJECT
private slots:
    void buildsTheTestAddress_data();
    void buildsTheTestAddress();
    void openUrlItemsRoundTrip_data();
    void openUrlItemsRoundTrip();
    void windowInfoReplyQuotes();
    void netscapeRunningGetsTheAddressThenActivate();
    void mosaicAndExplorerGetTheAddressQuoted();
    void browsersNotAnsweringAreStartedInOrder();
    void onlySwitchedOnBrowsersAreServed();
    void noSwitchOnDoesNothing();
    void browserWithoutProgramIsLeftOut();
    void startsTheProgramWithTheAddressAsOneArgument();
};

void TstPageTest::buildsTheTestAddress_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("address");
    QTest::newRow("Linux path") << "/home/ann/a.htm"
                                << "file:///home/ann/a.htm";
    QTest::newRow("Windows path, backslashes") << "c:\\site\\a.htm"
                                               << "file:///c:/site/a.htm";
    QTest::newRow("capitals kept") << "C:\\WEB\\index.htm"
                                   << "file:///C:/WEB/index.htm";
    // Nothing is percent-encoded, so blanks and semicolons reach the browser as they are.
    QTest::newRow("blanks and semicolons are plain") << "/home/ann/my site;rm -rf/a b.htm"
                                                     << "file:///home/ann/my site;rm -rf/a b.htm";
    QTest::newRow("http kept") << "http://example.org/x"
                               << "http://example.org/x";
    QTest::newRow("http with backslashes") << "http://example.org\\a\\b"
                                           << "http://example.org/a/b";
    QTest::newRow("capital scheme prefixed") << "HTTP://example.org/"
                                             << "file:///HTTP://example.org/";
    QTest::newRow("other scheme prefixed") << "ftp://example.org/"
                                           << "file:///ftp://example.org/";
    QTest::newRow("https prefixed") << "https://example.org/"
                                    << "file:///https://example.org/";
    QTest::newRow("no file name") << ""
                                  << "file:///";
    // 10 + 400 + 4 = 414 characters, which must come through uncut.
    QString longPath = u"/home/ann/"_qs + QString(400, u'x') + u".htm"_qs;
    QTest::newRow("longer than 255") << longPath << u"file://"_qs + longPath;
}

void TstPageTest::buildsTheTestAddress() {
    QFETCH(QString, fileName);
    QTEST(testAddress(fileName), "address");
}

void TstPageTest::openUrlItemsRoundTrip_data() {
    QTest::addColumn<int>("browser");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("item");
    const QString a = u"file:///c:/site/a.htm"_qs;
    // Netscape takes the address bare with 0x0 in the fourth field; the other two take it in
    // double quotes with 0x4.
    QTest::newRow("Netscape bare")
        << int(Browser::Netscape) << a << "file:///c:/site/a.htm,,0xFFFFFFFF,0x0,,,";
    QTest::newRow("Mosaic quoted")
        << int(Browser::Mosaic) << a << "\"file:///c:/site/a.htm\",,0xFFFFFFFF,0x4,,,";
    QTest::newRow("Explorer quoted")
        << int(Browser::Explorer) << a << "\"file:///c:/site/a.htm\",,0xFFFFFFFF,0x4,,,";
    QTest::newRow("commas in the address") << int(Browser::Netscape) << "file:///a,b,,c.htm"
                                           << "file:///a,b,,c.htm,,0xFFFFFFFF,0x0,,,";
}

void TstPageTest::openUrlItemsRoundTrip() {
    QFETCH(int, browser);
    QFETCH(QString, address);
    const QString item = openUrlItem(Browser(browser), address);
    QTEST(item, "item");
    QCOMPARE(addressOfOpenUrlItem(item), address);
    QCOMPARE(addressOfOpenUrlItem(u"no fields"_qs), std::nullopt);
    // The first field is the window, with or without quotes around it.
    QCOMPARE(windowOfItem(activateItem()), u"0xFFFFFFFF"_qs);
    QCOMPARE(windowOfItem(u"\"0xFFFFFFFF\""_qs), u"0xFFFFFFFF"_qs);
}

// The reply is read as Get URL reads it: the address up to the next double
// quote, the title from "[" to the next "]", both whole.
void TstPageTest::windowInfoReplyQuotes() {
    QCOMPARE(windowInfoReply(u"file:///a.htm"_qs, u"Home"_qs), u"\"file:///a.htm\",\"[Home]\""_qs);
    // Characters that would end a part early are replaced: a quote in the address becomes %22 and
    // "]" in the title becomes &#93;. Quotes and "[" in the title stay, while "<", ">" and "&" are
    // escaped as HTML.
    QCOMPARE(windowInfoReply(u"http://x/?q=\"a\""_qs, u"Say \"hi\" [1] <b>&</b>"_qs),
             u"\"http://x/?q=%22a%22\",\"[Say \"hi\" [1&#93; &lt;b&gt;&amp;&lt;/b&gt;]\""_qs);
}

void TstPageTest::netscapeRunningGetsTheAddressThenActivate() {
    Browsers browsers;
    browsers.recorder.answer(u"Netscape"_qs, topicOpenUrl);
    browsers.recorder.answer(u"Netscape"_qs, topicActivate);
    BrowserSettings s;
    s.runNetscape = true;
    s.netscape = u"/opt/netscape"_qs;
    browsers.show(u"c:\\site\\a.htm"_qs, s);
    // One conversation object serves both topics, so the first link is closed before the second is
    // opened.
    const QStringList expected = {
        u"open Netscape|WWW_OpenURL"_qs,
        u"request Netscape|WWW_OpenURL file:///c:/site/a.htm,,0xFFFFFFFF,0x0,,,"_qs,
        u"close Netscape|WWW_OpenURL"_qs,
        u"open Netscape|WWW_Activate"_qs,
        u"request Netscape|WWW_Activate 0xFFFFFFFF,0x0"_qs,
        u"close Netscape|WWW_Activate"_qs,
    };
    QCOMPARE(browsers.recorder.log(), expected);
    QVERIFY(browsers.started.isEmpty());
}

void TstPageTest::mosaicAndExplorerGetTheAddressQuoted() {
    Browsers browsers;
    browsers.recorder.answer(u"Netscape"_qs, topicOpenUrl); // WWW_Activate does not open
    browsers.recorder.answer(u"Mosaic"_qs, topicOpenUrl);
    browsers.recorder.answer(u"Iexplore"_qs, topicOpenUrl);
    browsers.show(u"/site/a.htm"_qs, allOn());
    // A refused WWW_Activate is no failure: Netscape already has the address, so its program is
    // not started. Mosaic and Explorer are not asked to activate.
    const QStringList expected = {
        u"open Netscape|WWW_OpenURL"_qs,
        u"request Netscape|WWW_OpenURL file:///site/a.htm,,0xFFFFFFFF,0x0,,,"_qs,
        u"close Netscape|WWW_OpenURL"_qs,
        u"refused Netscape|WWW_Activate"_qs,
        u"open Mosaic|WWW_OpenURL"_qs,
        u"request Mosaic|WWW_OpenURL \"file:///site/a.htm\",,0xFFFFFFFF,0x4,,,"_qs,
        u"close Mosaic|WWW_OpenURL"_qs,
        u"open Iexplore|WWW_OpenURL"_qs,
        u"request Iexplore|WWW_OpenURL \"file:///site/a.htm\",,0xFFFFFFFF,0x4,,,"_qs,
        u"close Iexplore|WWW_OpenURL"_qs,
    };
    QCOMPARE(browsers.recorder.log(), expected);
    QVERIFY(browsers.started.isEmpty());
}

void TstPageTest::browsersNotAnsweringAreStartedInOrder() {
    Browsers browsers;
    browsers.recorder.answer(u"Mosaic"_qs, topicOpenUrl);
    browsers.show(u"c:\\site\\a.htm"_qs, allOn());
    // Once WWW_OpenURL is refused, WWW_Activate is not tried; the program is started instead.
    const QStringList log = {
        u"refused Netscape|WWW_OpenURL"_qs,
        u"open Mosaic|WWW_OpenURL"_qs,
        u"request Mosaic|WWW_OpenURL \"file:///c:/site/a.htm\",,0xFFFFFFFF,0x4,,,"_qs,
        u"close Mosaic|WWW_OpenURL"_qs,
        u"refused Iexplore|WWW_OpenURL"_qs,
    };
    QCOMPARE(browsers.recorder.log(), log);
    // Only the two that refused are started, Netscape before Explorer, and they get the address
    // without quotes or fields.
    const QStringList started = {u"/opt/netscape file:///c:/site/a.htm"_qs,
                                 u"/opt/iexplore file:///c:/site/a.htm"_qs};
    QCOMPARE(browsers.started, started);
}

void TstPageTest::onlySwitchedOnBrowsersAreServed() {
    Browsers browsers;
    // All three programs stay known, so the switches alone decide that Netscape and Explorer are
    // neither asked nor started.
    BrowserSettings s = allOn();
    s.runNetscape = false;
    s.runExplorer = false;
    browsers.show(u"http://example.org/"_qs, s);
    QCOMPARE(browsers.recorder.log(), QStringList{u"refused Mosaic|WWW_OpenURL"_qs});
    QCOMPARE(browsers.started, QStringList{u"/opt/mosaic http://example.org/"_qs});
}

void TstPageTest::noSwitchOnDoesNothing() {
    Browsers browsers;
    BrowserSettings s = allOn();
    s.runNetscape = s.runMosaic = s.runExplorer = false;
    browsers.show(u"/a.htm"_qs, s);
    QVERIFY(browsers.recorder.log().isEmpty());
    QVERIFY(browsers.started.isEmpty());
}

void TstPageTest::browserWithoutProgramIsLeftOut() {
    Browsers browsers;
    BrowserSettings s;
    // "None" and an empty path both count as no program, so a switched-on browser that does not
    // answer is passed over.
    s.runNetscape = true; // path "None", as only an edited settings file has it
    s.runMosaic = true;
    s.mosaic = QString(); // as the setup program writes it when none was chosen
    browsers.show(u"/a.htm"_qs, s);
    QVERIFY(browsers.started.isEmpty());
}

// A program that writes each of its arguments on a line of its own, so that
// one argument with blanks, quotes or ";" shows as one line.
void TstPageTest::startsTheProgramWithTheAddressAsOneArgument() {
    QTemporaryDir dir;
    const QString record = dir.filePath(u"arguments"_qs);
    const QString marker = dir.filePath(u"ran"_qs);
    // The blank in the name shows that the program's path is not split either.
    const QString program = dir.filePath(u"my browser"_qs);
    {
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The lines go to a ".part" file that is then renamed, so the record appears under its
        // final name only when it is complete.
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                     record.toUtf8() + ".part'\nmv '" + record.toUtf8() + ".part' '" +
                     record.toUtf8() + "'\n");
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    BrowserSettings s;
    s.runNetscape = true;
    s.netscape = program;
    Browsers browsers;
    // If a shell read this address, the part between the semicolons would run touch and create the
    // marker.
    const QString page = u"/home/ann/my site/a b;touch "_qs + marker + u";\"q\".htm"_qs;
    showInBrowsers(page, s, browsers.conversation,
                   [](const QString& p, const QString& a) { QVERIFY(startProgram(p, a)); });
    // The program runs on its own after startProgram() returns, so the test waits up to ten
    // seconds for its record.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QFile f(record);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // printf ends each argument with a line break, so a single line equal to the address means
    // that it arrived as one argument.
    QCOMPARE(QString::fromUtf8(f.readAll()), testAddress(page) + u'\n');
    QVERIFY(!QFile::exists(marker));
}

// No widgets are made here, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TstPageTest)
#include "tst_page_test.moc"
