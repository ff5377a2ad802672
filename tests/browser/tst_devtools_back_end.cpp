/*
 * Runs DevToolsBackEnd against a local HTTP server with fixed replies and checks both what it
 * answers and which requests it sends. Opening a topic first asks /json/version and yields a
 * channel only if the reply describes a browser at that very port; requests on the channel then go
 * to the other /json addresses. Replies must therefore be registered before a channel is opened or
 * used. The last test reaches the same back end through the service names and the ports in
 * BrowserSettings.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "browser/browser_conversation.h"
#include "browser/devtools_back_end.h"
#include "support/loopback_http_server.h"

using namespace korvel;
using korvel::test::LoopbackHttpServer;

namespace {

// The address has to name the server's own port, because a reply that names a different one is
// refused.
QByteArray version(quint16 port) {
    return "{\"Browser\": \"Chrome/120.0\", \"webSocketDebuggerUrl\": \"ws://127.0.0.1:" +
           QByteArray::number(port) + "/devtools/browser/0e1f\"}";
}

// The order matters: the first entry is not a page and the second has an id with path characters,
// so AB12 is the first usable one and CD34 must lose to it. The titles are HTML-escaped inside the
// JSON.
const QByteArray pages =
    "[\n"
    " {\"id\": \"UI1\", \"type\": \"browser_ui\", \"url\": \"chrome://omnibox/\", \"title\": "
    "\"Omnibox\"},\n"
    " {\"id\": \"../../json/close/X\", \"type\": \"page\", \"url\": \"http://evil/\", \"title\": "
    "\"Bad id\"},\n"
    " {\"id\": \"AB12\", \"type\": \"page\", \"url\": \"file:///home/ann/my%20page.htm\", "
    "\"title\": \"My &quot;page&quot; &lt;b&gt; &amp;amp; Ann&#39;s\"},\n"
    " {\"id\": \"CD34\", \"type\": \"page\", \"url\": \"about:blank\", \"title\": \"\"}\n"
    "]";

/// An endpoint that answers as a browser's would.
struct Endpoint {
    Endpoint() {
        server.replyJson("/json/version", version(server.port()));
        server.replyJson("/json/list", pages);
    }
    std::unique_ptr<ConversationChannel> open(const QString& topic) { return backEnd.open(topic); }

    LoopbackHttpServer server;
    // The lambda reads the server through this, so the server is declared first and outlives the
    // back end, and an Endpoint must stay where it was built.
    DevToolsBackEnd backEnd{[this] { return server.port(); }};
};

} // namespace

class TstDevToolsBackEnd : public QObject {
    Q_OBJECT
private slots:
    void opensOnlyOnTheEndpointOfThatPort_data();
    void opensOnlyOnTheEndpointOfThatPort();
    void refusesAListenerOfAnotherUser();
    void opensTheAddressInANewPage();
    void answersTheMostRecentPage();
    void activatesTheMostRecentPage();
    void servesTheThreeBrowsersAtTheirPorts();
};

void TstDevToolsBackEnd::opensOnlyOnTheEndpointOfThatPort_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QByteArray>("version"); // "<port>" stands for the server's port
    QTest::addColumn<bool>("opens");
    const QByteArray good = "{\"Browser\": \"Chrome/120.0\", \"webSocketDebuggerUrl\": "
                            "\"ws://127.0.0.1:<port>/devtools/browser/0e1f\"}";
    QTest::newRow("WWW_OpenURL") << "WWW_OpenURL" << good << true;
    QTest::newRow("WWW_Activate") << "WWW_Activate" << good << true;
    QTest::newRow("WWW_GetWindowInfo") << "WWW_GetWindowInfo" << good << true;
    QTest::newRow("topic in other case") << "www_openurl" << good << true;
    QTest::newRow("another topic") << "WWW_Exit" << good << false;
    // A well-formed reply, but it names port 1, where the server is not listening.
    QTest::newRow("endpoint of another port")
        << "WWW_OpenURL"
        << QByteArray("{\"Browser\": \"Chrome/120.0\", \"webSocketDebuggerUrl\": "
                      "\"ws://127.0.0.1:1/devtools/browser/0e1f\"}")
        << false;
    // Here the port is right and the host is not the loopback address.
    QTest::newRow("endpoint elsewhere")
        << "WWW_OpenURL"
        << QByteArray("{\"Browser\": \"Chrome/120.0\", \"webSocketDebuggerUrl\": "
                      "\"ws://10.0.0.1:<port>/devtools/browser/0e1f\"}")
        << false;
    QTest::newRow("no browser named")
        << "WWW_OpenURL"
        << QByteArray("{\"webSocketDebuggerUrl\": \"ws://127.0.0.1:<port>/devtools/browser/0\"}")
        << false;
    QTest::newRow("not JSON") << "WWW_OpenURL" << QByteArray("<html>router</html>") << false;
    QTest::newRow("no answer") << "WWW_OpenURL" << QByteArray() << false;
}

void TstDevToolsBackEnd::opensOnlyOnTheEndpointOfThatPort() {
    QFETCH(QString, topic);
    QFETCH(QByteArray, version);
    LoopbackHttpServer server;
    // With port 40000, for example, "<port>" becomes "40000". Rows without the marker, such as the
    // one naming port 1, stay as they are.
    version.replace("<port>", QByteArray::number(server.port()));
    if (version.isEmpty())
        server.reply("/json/version", QByteArray());
    else
        server.replyJson("/json/version", version);
    DevToolsBackEnd backEnd([&] { return server.port(); });
    QTEST(backEnd.open(topic) != nullptr, "opens");
}

void TstDevToolsBackEnd::refusesAListenerOfAnotherUser() {
    Endpoint endpoint;
    // Shows that the endpoint opens with the system's own socket tables, so the refusal below can
    // only come from the made-up ones.
    QVERIFY(endpoint.open(topicOpenUrl));
    // The same endpoint, with socket tables that give its port to another user.
    QTemporaryDir tables;
    QFile tcp(tables.filePath(u"tcp"_qs));
    QVERIFY(tcp.open(QIODevice::WriteOnly));
    tcp.write("  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid\n"
              "   0: 0100007F:" +
              QByteArray::number(endpoint.server.port(), 16).toUpper().rightJustified(4, '0') +
              " 00000000:0000 0A 00000000:00000000 00:00000000 00000000 " +
              QByteArray::number(::getuid() + 1) + " 0 1 1\n");
    // Writes out the buffered line before the back end reads the table.
    tcp.close();
    DevToolsBackEnd elsewhere([&] { return endpoint.server.port(); }, tables.path());
    QVERIFY(!elsewhere.open(topicOpenUrl));
    const QStringList asked = {u"GET /json/version"_qs}; // the refused one asked nothing
    QCOMPARE(endpoint.server.requests(), asked);
    // Port 0 stands for no endpoint, and nothing is opened.
    DevToolsBackEnd none([] { return quint16(0); });
    QVERIFY(!none.open(topicOpenUrl));
}

void TstDevToolsBackEnd::opensTheAddressInANewPage() {
    Endpoint endpoint;
    // The whole address is percent-encoded into the query, so ":", "/", "," and the blank become
    // %3A, %2F, %2C and %20. The quotes that Mosaic's item puts around it are not part of it.
    endpoint.server.replyJson("/json/new?file%3A%2F%2F%2Fa%2Cb%20c.htm",
                              "{\"id\": \"NEW1\", \"type\": \"page\"}");
    auto channel = endpoint.open(topicOpenUrl);
    QVERIFY(channel);
    const auto limit = conversationLimit;
    // The answer is the id of the page just made.
    QCOMPARE(channel->request(openUrlItem(Browser::Mosaic, u"file:///a,b c.htm"_qs), limit),
             u"NEW1"_qs);
    // An item that does not have the expected fields gets no answer, and this channel carries out
    // no commands.
    QCOMPARE(channel->request(u"no fields"_qs, limit), std::nullopt);
    QVERIFY(!channel->execute(u"[x]"_qs, limit));
    // Request 0 is the /json/version check made by open().
    QCOMPARE(endpoint.server.requests().at(1), u"PUT /json/new?file%3A%2F%2F%2Fa%2Cb%20c.htm"_qs);
}

void TstDevToolsBackEnd::answersTheMostRecentPage() {
    Endpoint endpoint;
    auto channel = endpoint.open(topicWindowInfo);
    QVERIFY(channel);
    // The title is unescaped and then escaped again for the reply: "&quot;page&quot;" becomes
    // "page" in plain quotes, while "&lt;b&gt;" and "&amp;amp;" end up as they began.
    QCOMPARE(channel->request(u"\"0xFFFFFFFF\""_qs, conversationLimit),
             u"\"file:///home/ann/my%20page.htm\",\"[My \"page\" &lt;b&gt; &amp;amp; Ann's]\""_qs);
    // A particular window number is not served; 0xFFFFFFFF is the one that is answered.
    QCOMPARE(channel->request(u"\"0x00000002\""_qs, conversationLimit), std::nullopt);
}

void TstDevToolsBackEnd::activatesTheMostRecentPage() {
    Endpoint endpoint;
    // A plain text body, so the reply is given raw; Content-Length must equal the 16 characters of
    // "Target activated".
    endpoint.server.reply("/json/activate/AB12",
                          "HTTP/1.1 200 OK\r\nContent-Length: 16\r\n\r\nTarget activated");
    auto channel = endpoint.open(topicActivate);
    QVERIFY(channel);
    QCOMPARE(channel->request(activateItem(), conversationLimit), u"0xFFFFFFFF"_qs);
    // The page is looked up when the request is made: opening asks for the version, the request
    // for the list, and then AB12 is activated by its id.
    const QStringList asked = {u"GET /json/version"_qs, u"GET /json/list"_qs,
                               u"GET /json/activate/AB12"_qs};
    QCOMPARE(endpoint.server.requests(), asked);
}

void TstDevToolsBackEnd::servesTheThreeBrowsersAtTheirPorts() {
    Endpoint endpoint;
    // The services keep reading this object after they are added, so it is declared before them
    // and outlives them.
    BrowserSettings browsers;
    ConversationServices services;
    addBrowserServices(services, browsers);
    DdeClientConv conversation(services);
    // No port has been set yet, so none of the three can open.
    for (const QString& service : {u"Netscape"_qs, u"Mosaic"_qs, u"Iexplore"_qs}) {
        conversation.setLink(service, topicWindowInfo);
        QVERIFY(!conversation.openLink());
    }
    // The port is read when a conversation opens, so a change in the
    // preferences counts at once.
    browsers.mosaicPort = endpoint.server.port();
    conversation.setLink(u"Mosaic"_qs, topicWindowInfo);
    QVERIFY(conversation.openLink());
    // Only Mosaic was given the port; Netscape still has none.
    conversation.setLink(u"Netscape"_qs, topicWindowInfo);
    QVERIFY(!conversation.openLink());
}

QTEST_GUILESS_MAIN(TstDevToolsBackEnd)
#include "tst_devtools_back_end.moc"
