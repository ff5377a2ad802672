#include <QSignalSpy>
#include <QTest>

#include "browser/preview/devtools_messages.h"
#include "browser/preview/preview_session.h"
#include "scripted_browser.h"

using namespace korvel;
using korvel::test::ScriptedBrowser;

namespace {

const QString page = u"file:///site/index.htm"_qs;

/// A session over a scripted browser, attached to the browser's first tab.
struct Attached {
    ScriptedBrowser browser{page};
    PreviewSession session{browser};

    Attached() { QTRY_COMPARE(browser.count(u"Page.enable"_qs), 1); }
};

} // namespace

class TstPreviewSession : public QObject {
    Q_OBJECT
private slots:
    void messagesAreCutAtNulBytes_data();
    void messagesAreCutAtNulBytes();
    void followsTheFirstTabAndReloadsItInPlace();
    void reloadAskedDuringOneFollowsIt();
    void knowsWhereTheUserWent();
    void showNavigatesTheTabOrOpensOne();
    void closingTheLastTabEndsTheBrowser();
};

void TstPreviewSession::messagesAreCutAtNulBytes_data() {
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("one whole") << QList<QByteArray>{QByteArray("{\"id\":1}\0", 9)} << QList<int>{1};
    QTest::newRow("two in one piece")
        << QList<QByteArray>{QByteArray("{\"id\":1}\0{\"id\":2}\0", 18)} << QList<int>{1, 2};
    QTest::newRow("split inside and at the end")
        << QList<QByteArray>{"{\"i", QByteArray("d\":3}", 5), QByteArray("\0", 1)} << QList<int>{3};
    QTest::newRow("not an object is left out")
        << QList<QByteArray>{QByteArray("[1]\0nonsense\0{\"id\":4}\0", 23)} << QList<int>{4};
    QTest::newRow("unfinished waits") << QList<QByteArray>{"{\"id\":5}"} << QList<int>{};
}

void TstPreviewSession::messagesAreCutAtNulBytes() {
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QList<int>, ids);
    DevToolsMessageSplitter splitter;
    QList<int> got;
    for (const QByteArray& piece : pieces)
        for (const QJsonObject& message : splitter.add(piece))
            got << message.value(u"id").toInt();
    QCOMPARE(got, ids);
    QVERIFY(!splitter.overflowed());
    QCOMPARE(devToolsMessage({{u"id"_qs, 7}}), QByteArray("{\"id\":7}\0", 9));
}

// The session takes the tab the browser opened with the page, in the flat session mode, and a
// reload reads the scroll position, reloads past the cache and, once the page has loaded,
// scrolls back: the page itself comes back at its top.
void TstPreviewSession::followsTheFirstTabAndReloadsItInPlace() {
    Attached a;
    QCOMPARE(a.session.shownAddress(), page);
    const QJsonObject attach = a.browser.last(u"Target.attachToTarget"_qs);
    QCOMPARE(attach.value(u"params").toObject().value(u"targetId").toString(), u"T1"_qs);
    QVERIFY(attach.value(u"params").toObject().value(u"flatten").toBool());
    QCOMPARE(a.browser.last(u"Page.enable"_qs).value(u"sessionId").toString(), u"S-T1"_qs);

    a.browser.scrollX = 10;
    a.browser.scrollY = 1500.5;
    QSignalSpy reloaded(&a.session, &PreviewSession::reloaded);
    a.session.reload();
    QTRY_COMPARE(reloaded.size(), 1);
    QCOMPARE(a.browser.methods(),
             (QStringList{u"Target.setDiscoverTargets"_qs, u"Target.attachToTarget"_qs,
                          u"Page.enable@tab"_qs, u"Runtime.evaluate@tab"_qs, u"Page.reload@tab"_qs,
                          u"Runtime.evaluate@tab"_qs}));
    QVERIFY(a.browser.last(u"Page.reload"_qs)
                .value(u"params")
                .toObject()
                .value(u"ignoreCache")
                .toBool());
    QCOMPARE(a.browser.scrollX, 10.0);
    QCOMPARE(a.browser.scrollY, 1500.5);
}

// Saves in quick succession: the second reload waits for the first to finish, so it never
// reads the position of a page still loading, and the position stays.
void TstPreviewSession::reloadAskedDuringOneFollowsIt() {
    Attached a;
    a.browser.scrollY = 800;
    a.browser.holdLoads = true;
    QSignalSpy reloaded(&a.session, &PreviewSession::reloaded);
    a.session.reload();
    QTRY_COMPARE(a.browser.count(u"Page.reload"_qs), 1);
    a.session.reload();
    a.session.reload();
    QCoreApplication::processEvents();
    QCOMPARE(a.browser.count(u"Page.reload"_qs), 1);
    a.browser.holdLoads = false;
    a.browser.loadPage();
    QTRY_COMPARE(reloaded.size(), 2);
    QCOMPARE(a.browser.count(u"Page.reload"_qs), 2);
    QCOMPARE(a.browser.scrollY, 800.0);
}

// A link followed in the preview's tab: the session shows where the user went. Other tabs
// and the browser's own targets change nothing.
void TstPreviewSession::knowsWhereTheUserWent() {
    Attached a;
    a.browser.navigate(u"file:///site/news.htm#top"_qs);
    QTRY_COMPARE(a.session.shownAddress(), u"file:///site/news.htm#top"_qs);
    const QString other = a.browser.openTab(u"https://example.org/"_qs);
    a.browser.navigate(u"https://example.org/more"_qs, other);
    a.browser.scrollY = 5;
    QSignalSpy reloaded(&a.session, &PreviewSession::reloaded);
    a.session.reload();
    QTRY_COMPARE(reloaded.size(), 1);
    QCOMPARE(a.session.shownAddress(), u"file:///site/news.htm#top"_qs);
    QCOMPARE(a.browser.count(u"Target.attachToTarget"_qs), 1);
}

void TstPreviewSession::showNavigatesTheTabOrOpensOne() {
    Attached a;
    a.session.show(u"file:///site/b.htm"_qs);
    QTRY_COMPARE(a.session.shownAddress(), u"file:///site/b.htm"_qs);
    QCOMPARE(a.browser.methods().mid(3),
             (QStringList{u"Page.navigate@tab"_qs, u"Page.bringToFront@tab"_qs}));

    // The user closed the preview's tab but kept another: the next page gets a new tab, which
    // the preview follows from then on.
    a.browser.openTab(u"about:blank"_qs);
    a.browser.closeTab(a.browser.firstTab());
    QTRY_COMPARE(a.session.shownAddress(), QString());
    a.session.reload();
    a.session.show(u"file:///site/c.htm"_qs);
    QTRY_COMPARE(a.browser.count(u"Page.bringToFront"_qs), 2);
    QCOMPARE(a.session.shownAddress(), u"file:///site/c.htm"_qs);
    QCOMPARE(a.browser.last(u"Target.createTarget"_qs).value(u"params").toObject(),
             (QJsonObject{{u"url"_qs, u"file:///site/c.htm"_qs}}));
    QCOMPARE(a.browser.last(u"Page.bringToFront"_qs).value(u"sessionId").toString(), u"S-T3"_qs);
    QCOMPARE(a.browser.count(u"Page.reload"_qs), 0);
    QCOMPARE(a.browser.count(u"Browser.close"_qs), 0);
}

// A browser left without a tab has no window: it is told to end, and the session ends with it.
void TstPreviewSession::closingTheLastTabEndsTheBrowser() {
    Attached a;
    QSignalSpy ended(&a.session, &PreviewSession::ended);
    const QString second = a.browser.openTab(u"about:blank"_qs);
    a.browser.closeTab(a.browser.firstTab());
    QTRY_COMPARE(a.session.shownAddress(), QString());
    QCOMPARE(a.browser.count(u"Browser.close"_qs), 0);
    a.browser.closeTab(second);
    QTRY_COMPARE(ended.size(), 1);
    QCOMPARE(a.browser.count(u"Browser.close"_qs), 1);
    a.session.show(page);
    a.session.closeBrowser();
    QCoreApplication::processEvents();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(a.browser.messages.size(), 4);
}

QTEST_GUILESS_MAIN(TstPreviewSession)
#include "tst_preview_session.moc"
