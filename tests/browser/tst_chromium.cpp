#include <QMenu>
#include <QTest>
#include <QUrl>

#include "browser/browser_conversation.h"
#include "editor/edit_form.h"
#include "headless_chromium.h"
#include "support/editor_home.h"

using namespace korvel;
using korvel::test::activeWindowInfo;
using korvel::test::EditorHome;
using korvel::test::HeadlessChromium;

class TstChromium : public QObject {
    Q_OBJECT
private slots:
    void testShowsThePageThatWindowInfoThenNames();
};

// File > Test in a page's window reaches a running Chromium through its
// DevTools endpoint, in the Netscape place; the page it opened is then the
// one WWW_GetWindowInfo names, with its title, and Get URL links it.
void TstChromium::testShowsThePageThatWindowInfoThenNames() {
    if (HeadlessChromium::program().isEmpty())
        QSKIP("chromium is not installed (Debian package chromium): the test with a real "
              "browser did not run");
    HeadlessChromium chromium;
    QVERIFY2(chromium.port() != 0, qPrintable(chromium.output()));

    EditorHome home;
    home.services = addBrowserServices;
    const QString page = home.path(u"my page, first.htm"_qs);
    home.writeFile(u"my page, first.htm"_qs,
                   "<HTML><HEAD><TITLE>Ann's \"first\" page</TITLE></HEAD><BODY>Hi</BODY></HTML>");
    // Were the conversation refused, this program would be started, and fail.
    home.writeFile(
        u"KORVEL.INI"_qs,
        "[Browsers]\nRunNetscape=1\nNetscape=" + home.path(u"no such browser"_qs).toUtf8() +
            "\nNetscapePort=" + QByteArray::number(chromium.port()) + "\n");
    auto frame = home.startWithoutProject();
    frame->openPlainFile(page);
    TEditForm* form = frame->children().last();
    QTRY_COMPARE(frame->activeChild(), form);
    form->item(u"Test1"_qs)->trigger();

    const auto windowInfo = [&] { return activeWindowInfo(frame->conversations()); };
    const QString address = QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded);
    QTRY_COMPARE_WITH_TIMEOUT(windowInfo(), windowInfoReply(address, u"Ann's \"first\" page"_qs),
                              20000);

    QMenu* popup = &form->popupMenu();
    popup->popup(QPoint());
    QAction* getURL = popup->findChild<QAction*>(u"GetURL1"_qs);
    QVERIFY(getURL->isEnabled());
    popup->close();

    // Get URL in a new page links the page the browser shows, titled.
    TEditForm* links = frame->NewChild(nullptr);
    links->GetURLClick(getURL);
    QCOMPARE(links->memo().text(), u"<A HREF=\""_qs + address + u"\">Ann's \"first\" page</A>"_qs);
}

QTEST_MAIN(TstChromium)
#include "tst_chromium.moc"
