/*
 * Checks three things: reading HTTP replies over loopback, telling whether the listener on a port
 * belongs to the current user, and the order of steps in a client conversation. Replies come from
 * a server object on a port of its own, and listener ownership is judged mostly from socket tables
 * written to a temporary folder, once from the system's own. Conversations run against a recorder
 * whose log is compared as a whole, so a missing, extra or reordered step fails the test.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "platform/conversation.h"
#include "platform/loopback_http.h"
#include "platform/loopback_listener.h"
#include "support/loopback_http_server.h"
#include "support/recording_conversations.h"

using namespace korvel;
using namespace std::chrono_literals;
using korvel::test::ConversationRecorder;
using korvel::test::LoopbackHttpServer;

namespace {

/// A /proc/net of our own making: tcp and tcp6 tables with the given lines.
QString socketTables(const QTemporaryDir& dir, const QByteArray& tcp, const QByteArray& tcp6) {
    const QByteArray heading = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when "
                               "retrnsmt   uid  timeout inode\n";
    // Both tables are written even when one has no lines; that one then holds the heading alone.
    for (const auto& [name, lines] : {std::pair{"tcp", tcp}, std::pair{"tcp6", tcp6}}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        // Each file is flushed and closed at the end of its round, so both are complete before the
        // path is returned.
        if (f.open(QIODevice::WriteOnly))
            f.write(heading + lines);
    }
    return dir.path();
}

// Address, port and state are hexadecimal, as in the kernel's table: state 0A is a listening
// socket, 01 an established connection. The uid is decimal.
QByteArray line(const QByteArray& local, const QByteArray& state, uint uid) {
    return "   0: " + local + " 00000000:0000 " + state +
           " 00000000:00000000 00:00000000 00000000 " + QByteArray::number(uid) +
           "        0 12345 1 0000000000000000 100 0 0 10 0\n";
}

} // namespace

// Qt Test runs a slot once for each row of the function with the same name plus _data.
class TstLoopback : public QObject {
    Q_OBJECT
private slots:
    void readsReplies_data();
    void readsReplies();
    void nothingWithoutAnAnswer();
    void listenerOwners_data();
    void listenerOwners();
    void ourRealListener();
    void clientConversations();
};

void TstLoopback::readsReplies_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("status"); // 0: no reply
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("with a length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello") << 200
        << QByteArray("hello");
    QTest::newRow("length in other case")
        << QByteArray("HTTP/1.1 200 OK\r\ncontent-length:2\r\n\r\nhi") << 200 << QByteArray("hi");
    // With no length given, the end of the connection ends the body. A 404 is still a reply.
    QTest::newRow("until closed") << QByteArray("HTTP/1.0 404 Not Found\r\n\r\ngone") << 404
                                  << QByteArray("gone");
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << 0 << QByteArray();
    QTest::newRow("bad length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\nx") << 0
                                << QByteArray();
    // One byte arrives where 50 were announced: the partial body must not be passed on.
    QTest::newRow("shorter than announced")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nx") << 0 << QByteArray();
    // The body alone exceeds the bound by 10 bytes, and no length announces it beforehand.
    QTest::newRow("larger than the bound")
        << QByteArray("HTTP/1.1 200 OK\r\n\r\n") + QByteArray(loopbackReplyBound + 10, 'x') << 0
        << QByteArray();
}

void TstLoopback::readsReplies() {
    QFETCH(QByteArray, raw);
    LoopbackHttpServer server;
    server.reply("/x", raw);
    const std::optional<HttpReply> reply = loopbackHttp(server.port(), "GET", "/x", 5s);
    QFETCH(int, status);
    QCOMPARE(reply.has_value(), status != 0);
    if (reply) {
        QCOMPARE(reply->status, status);
        QTEST(reply->body, "body");
    }
    // Exactly one request arrives, even when its reply is refused.
    QCOMPARE(server.requests(), QStringList{u"GET /x"_qs});
}

void TstLoopback::nothingWithoutAnAnswer() {
    LoopbackHttpServer server;
    server.reply("/silent", QByteArray());
    QCOMPARE(loopbackHttp(server.port(), "GET", "/silent", 300ms), std::nullopt);
    // A target that would change the request is never sent.
    QCOMPARE(loopbackHttp(server.port(), "GET", "/a\r\nHost: x", 1s), std::nullopt);
    // A space would end the target early in the request line, leaving "/a".
    QCOMPARE(loopbackHttp(server.port(), "GET", "/a b", 1s), std::nullopt);
    // Only the unanswered request arrived; the two malformed targets left no trace.
    QCOMPARE(server.requests(), QStringList{u"GET /silent"_qs});
    QCOMPARE(loopbackHttp(0, "GET", "/", 1s), std::nullopt);
}

void TstLoopback::listenerOwners_data() {
    const uint me = ::getuid();
    const uint other = me + 1;
    QTest::addColumn<QByteArray>("tcp");
    QTest::addColumn<QByteArray>("tcp6");
    QTest::addColumn<bool>("ours");
    // Port 9222 is 2406.
    QTest::newRow("ours on 127.0.0.1") << line("0100007F:2406", "0A", me) << QByteArray() << true;
    QTest::newRow("ours on every address")
        << line("00000000:2406", "0A", me) << QByteArray() << true;
    QTest::newRow("another user's") << line("0100007F:2406", "0A", other) << QByteArray() << false;
    QTest::newRow("another user's on every IPv6 address")
        << line("0100007F:2406", "0A", me)
        << line("00000000000000000000000000000000:2406", "0A", other) << false;
    QTest::newRow("another user's on mapped 127.0.0.1")
        << QByteArray() << line("0000000000000000FFFF00000100007F:2406", "0A", other) << false;
    // The socket is ours and on the right port, but state 01 is not listening.
    QTest::newRow("nobody listens") << line("0100007F:2406", "01", me) << QByteArray() << false;
    QTest::newRow("another port") << line("0100007F:2407", "0A", me) << QByteArray() << false;
    QTest::newRow("another user on 127.0.0.2 does not count")
        << line("0100007F:2406", "0A", me) + line("0200007F:2406", "0A", other) << QByteArray()
        << true;
}

void TstLoopback::listenerOwners() {
    QFETCH(QByteArray, tcp);
    QFETCH(QByteArray, tcp6);
    QTemporaryDir dir;
    QTEST(loopbackListenerIsOurs(9222, socketTables(dir, tcp, tcp6)), "ours");
    // Tables that cannot be read count as not ours.
    QVERIFY(!loopbackListenerIsOurs(9222, dir.filePath(u"missing"_qs)));
}

void TstLoopback::ourRealListener() {
    quint16 port = 0;
    {
        LoopbackHttpServer server;
        port = server.port();
        QVERIFY(loopbackListenerIsOurs(port));
    }
    // The inner block has destroyed the server, so the port remembered from it has no listener of
    // ours left.
    QVERIFY(!loopbackListenerIsOurs(port));
}

void TstLoopback::clientConversations() {
    ConversationRecorder recorder;
    ConversationServices services;
    recorder.serve(services, u"Progman"_qs);
    recorder.answer(u"Progman"_qs, u"Progman"_qs, u"Accessories\r\nGames"_qs);
    DdeClientConv conversation(services);

    // Nobody serves this name, so opening fails, and requests and commands without an open link
    // fail too. None of the three shows up in the log below.
    conversation.setLink(u"Nowhere"_qs, u"Progman"_qs);
    QVERIFY(!conversation.openLink());
    QCOMPARE(conversation.requestData(u"progman"_qs), std::nullopt);
    QVERIFY(!conversation.executeMacro(u"[x]"_qs));

    conversation.setLink(u"PROGMAN"_qs, u"Progman"_qs); // service names ignore case
    QVERIFY(conversation.openLink());
    QCOMPARE(conversation.requestData(u"progman"_qs), u"Accessories\r\nGames"_qs);
    QVERIFY(conversation.executeMacro(u"[CreateGroup(Korvel)]"_qs));
    QVERIFY(conversation.openLink()); // the open one closes first
    conversation.closeLink();
    QVERIFY(!conversation.isOpen());
    // The log has the name as served, not the PROGMAN asked for. The close before the second open
    // comes from calling openLink on an open conversation.
    const QStringList log = {
        u"open Progman|Progman"_qs,
        u"request Progman|Progman progman"_qs,
        u"execute Progman|Progman [CreateGroup(Korvel)]"_qs,
        u"close Progman|Progman"_qs,
        u"open Progman|Progman"_qs,
        u"close Progman|Progman"_qs,
    };
    QCOMPARE(recorder.log(), log);
}

QTEST_GUILESS_MAIN(TstLoopback)
#include "tst_loopback.moc"
