/*
 * Drives the socket classes over loopback connections, and over libraries with one entry point
 * swapped out, and checks the error texts, numbers and events that come back. A connecting case
 * puts a listener on a free port, sets a client's handlers, opens the client to that port and then
 * waits for the handlers to record what happened in local variables. Nothing arrives until the
 * event loop runs, so state is checked once straight after a call and again after a wait. Each
 * test builds its own sockets and leaves nothing for the next.
 */
#include <QCoreApplication>
#include <QTest>

#include <cerrno>
#include <netinet/tcp.h>

#include "fake_winsock.h"
#include "publish/dude_zazu.h"
#include "publish/serv_sock.h"
#include "publish/window_messages.h"
#include "publish/winsock_errors.h"
#include "tls_test_server.h"

using namespace korvel;

namespace {

// The longest a wait may take, in milliseconds. The waiting macros return as soon as their
// condition holds, so only a failing run spends all of it.
constexpr int kWaitMs = 10000;

// Turns a throw into text a test can compare. The caller names the exception type and the call's
// type is deduced; an exception of another type passes through and fails the test. A call that
// does not throw gives a text that matches no expected message, so a missing exception shows up by
// itself.
template <typename Exception, typename Call> QString failureText(Call call) {
    try {
        call();
    } catch (const Exception& error) {
        return error.text();
    }
    return QStringLiteral("(no exception)");
}

/// A listener on 127.0.0.1 at a free port.
struct LocalListener {
    // StartWinsock() has to come before Listen(), which throws "WINSOCK not started" otherwise. No
    // port is chosen here, so tests read the one in use from LocalPort().
    explicit LocalListener(std::shared_ptr<const WinsockLibrary> library = WinsockLibrary::load())
        : server(std::move(library)) {
        server.AddressText = QStringLiteral("127.0.0.1");
        server.StartWinsock();
        server.Listen();
    }
    TServSock server;
};

} // namespace

// Qt Test runs these slots in the order declared. One ending in _data fills the table for the slot
// of the same name, which then runs once for each row.
class TstSocketLayer : public QObject {
    Q_OBJECT
private slots:
    void errorNames_data();
    void errorNames();
    void errnoBecomesWinsockNumber_data();
    void errnoBecomesWinsockNumber();
    void unboundLibraryDoesNotStart_data();
    void unboundLibraryDoesNotStart();
    void addressFailures();
    void bindFailures();
    void connectReadCloseCycle();
    void connectionsSendAtOnce();
    void resumingConnectionOffersTheGroupAgreed();
    void reopenedSocketDropsItsEarlierLookup();
    void refusedConnectIsReported();
    void sendAllToSlotWaitsForRoom();
    void staleNotificationsAreIgnored();
    void slotNumbersOutsideRangeDoNothing();
};

// The rows sit on the edges of the name table: 10004 and 11004 at its ends, 10071 as the last of a
// run and 10072 just past it. A code without a name gives an empty string, not an error.
void TstSocketLayer::errorNames_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << 10004 << "WSAEINTR";
    QTest::newRow("would block") << 10035 << "WSAEWOULDBLOCK";
    QTest::newRow("address in use") << 10048 << "WSAEADDRINUSE";
    QTest::newRow("refused") << 10061 << "WSAECONNREFUSED";
    QTest::newRow("end of the run") << 10071 << "WSAEREMOTE";
    QTest::newRow("start-up") << 10091 << "WSASYSNOTREADY";
    QTest::newRow("not initialised") << 10093 << "WSANOTINITIALISED";
    QTest::newRow("host not found") << 11001 << "WSAHOST_NOT_FOUND";
    QTest::newRow("last") << 11004 << "WSANO_DATA";
    QTest::newRow("access is not in the table") << 10013 << "";
    QTest::newRow("10101 is not in the table") << 10101 << "";
    QTest::newRow("gap after the run") << 10072 << "";
    QTest::newRow("zero") << 0 << "";
}

void TstSocketLayer::errorNames() {
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(WinsockErrorName(code), name);
}

void TstSocketLayer::errnoBecomesWinsockNumber_data() {
    QTest::addColumn<int>("posix");
    QTest::addColumn<int>("winsock");
    QTest::newRow("refused") << ECONNREFUSED << 10061;
    QTest::newRow("in use") << EADDRINUSE << 10048;
    QTest::newRow("would block") << EWOULDBLOCK << 10035;
    // A non-blocking connect that has only begun gives EINPROGRESS. It shares 10035 with
    // EWOULDBLOCK, so one number covers both kinds of "not yet", and the mapping cannot be
    // reversed.
    QTest::newRow("connect under way") << EINPROGRESS << 10035;
    QTest::newRow("reset") << ECONNRESET << 10054;
    // Writing to a connection already shut down has its own number, 10058, apart from the 10054 of
    // a reset.
    QTest::newRow("broken pipe") << EPIPE << 10058;
    QTest::newRow("unreachable") << EHOSTUNREACH << 10065;
}

void TstSocketLayer::errnoBecomesWinsockNumber() {
    QFETCH(int, posix);
    QFETCH(int, winsock);
    QCOMPARE(winsockErrorFromErrno(posix), winsock);
}

// One library that cannot be loaded and two that lack a single entry point. Leaving out the first
// and then the last shows that a gap at either end of the list is enough to leave the library
// unbound.
void TstSocketLayer::unboundLibraryDoesNotStart_data() {
    QTest::addColumn<std::shared_ptr<const WinsockLibrary>>("library");
    QTest::newRow("library missing") << WinsockLibrary::load("libkorvel-absent.so.0");
    QTest::newRow("first entry point missing") << libcWith("accept4", nullptr);
    QTest::newRow("last entry point missing") << libcWith("socket", nullptr);
}

void TstSocketLayer::unboundLibraryDoesNotStart() {
    QFETCH(std::shared_ptr<const WinsockLibrary>, library);
    QObject owner;
    TStSocket socket(&owner, library);
    QVERIFY(!socket.LibraryBound());
    // Starting an unbound library does not throw; it just leaves Started() false. The failure
    // comes out at the next Open() or Listen().
    socket.StartWinsock();
    QVERIFY(!socket.Started());
    QString address = QStringLiteral("127.0.0.1");
    QCOMPARE(failureText<ESockError>([&] { socket.Open({}, address, 21); }),
             QStringLiteral("WINSOCK not started"));
    QCOMPARE(failureText<ESockError>([&] { socket.Listen({}, address, 0); }),
             QStringLiteral("WINSOCK not started"));
}

// Walks through the stages at which opening can fail: no address, a failed lookup, a refused
// connect and no socket to be had. Where Socket() is checked afterwards it is -1, so a failed
// attempt leaves no descriptor behind.
void TstSocketLayer::addressFailures() {
    QObject owner;
    TStSocket socket(&owner, WinsockLibrary::load());
    socket.StartWinsock();
    QString empty;
    QCOMPARE(failureText<ESockError>([&] { socket.Open({}, empty, 21); }),
             QStringLiteral("No address specified"));
    QCOMPARE(socket.Socket(), -1);

    // A name to connect to is looked up while the event loop runs; a name to
    // listen on, at once.
    TDudeZazu lookup(libcWith("getaddrinfo", reinterpret_cast<void*>(&lookupFindsNothing)));
    QList<int> connectErrors;
    lookup.OnConnectError = [&](QObject*, int error) { connectErrors << error; };
    lookup.socketObject().StartWinsock();
    QString address;
    lookup.socketObject().Open(QStringLiteral("nowhere.invalid"), address, 21);
    // Open() has already returned by now, so the lookup's failure can only arrive through
    // OnConnectError, as a number.
    QTRY_COMPARE_WITH_TIMEOUT(connectErrors, QList<int>{WSAHOST_NOT_FOUND}, kWaitMs);
    QCOMPARE(lookup.socketObject().Socket(), -1);
    // A failed lookup leaves the caller's address text as it was.
    QCOMPARE(address, QString());
    // The same name given to Listen() fails inside the call. The exception is EARPError, not the
    // ESockError of the other failures here, so a handler for one type alone may miss the other.
    QCOMPARE(failureText<EARPError>([&] {
                 lookup.socketObject().Listen(QStringLiteral("nowhere.invalid"), address, 0);
             }),
             QStringLiteral("Can't find host nowhere.invalid"));
    QCOMPARE(lookup.socketObject().Socket(), -1);

    // A connect that fails at once is thrown from Open(), with the number in the text. One that
    // fails later goes to OnConnectError instead, as refusedConnectIsReported() shows.
    TStSocket refused(&owner, libcWith("connect", reinterpret_cast<void*>(&connectRefusedAtOnce)));
    refused.StartWinsock();
    address = QStringLiteral("127.0.0.1");
    QCOMPARE(failureText<ESockError>([&] { refused.Open({}, address, 21); }),
             QStringLiteral("Open failed: 10061"));
    QCOMPARE(refused.Socket(), -1);

    TStSocket noSocket(&owner, libcWith("socket", reinterpret_cast<void*>(&socketFails)));
    noSocket.StartWinsock();
    QCOMPARE(failureText<ESockError>([&] { noSocket.Open({}, address, 21); }),
             QStringLiteral("Can't create new socket"));
}

void TstSocketLayer::bindFailures() {
    // Keeps its port in use until the test ends, so the second Listen() on the same port must
    // collide with it.
    LocalListener taken;
    QObject owner;
    TStSocket second(&owner, WinsockLibrary::load());
    second.StartWinsock();
    QString address = QStringLiteral("127.0.0.1");
    QCOMPARE(failureText<ESockError>([&] {
                 second.Listen({}, address, static_cast<quint16>(taken.server.LocalPort()));
             }),
             QStringLiteral("Bind failed, WSAEADDRINUSE"));
    QCOMPARE(second.Socket(), -1);

    TStSocket denied(&owner, libcWith("bind", reinterpret_cast<void*>(&bindDenied)));
    denied.StartWinsock();
    // Bind failures are reported by name, not by number. An error the name table lacks leaves the
    // text ending after the comma and space.
    QCOMPARE(failureText<ESockError>([&] { denied.Listen({}, address, 0); }),
             QStringLiteral("Bind failed, "));
}

void TstSocketLayer::connectReadCloseCycle() {
    LocalListener listener;
    TServSock& server = listener.server;
    QList<int> accepted;
    QByteArray serverGot;
    server.OnAccept = [&](QObject*, int slot) { accepted << slot; };
    // Appends, because TCP may deliver the five bytes in more than one piece.
    server.OnRead = [&](QObject*, int slot) { serverGot += server.ReceiveTextFromSlot(slot); };

    TDudeZazu client(WinsockLibrary::load());
    TStSocket& socket = client.socketObject();
    int connects = 0;
    // A value that Socket() does not give here: -1 means no socket and a real one is 0 or more.
    // While it stays -2, OnClose has not run.
    int socketAtClose = -2;
    client.OnConnect = [&](QObject*) { ++connects; };
    client.OnClose = [&](QObject*) { socketAtClose = socket.Socket(); };
    socket.StartWinsock();
    client.AddressText = QStringLiteral("127.0.0.1");
    socket.Open({}, client.AddressText, static_cast<quint16>(server.LocalPort()));
    // Open() only begins the connection. IsOpen() turns true once the event loop has handled the
    // connect.
    QVERIFY(!socket.IsOpen());
    QTRY_COMPARE_WITH_TIMEOUT(connects, 1, kWaitMs);
    QVERIFY(socket.IsOpen());
    QCOMPARE(failureText<ESockError>([&] {
                 socket.Open({}, client.AddressText, static_cast<quint16>(server.LocalPort()));
             }),
             QStringLiteral("Can't open an open socket"));
    QCOMPARE(socket.LocalAddress(), QStringLiteral("127.0.0.1"));
    QVERIFY(socket.LocalPort() > 0);

    // Waited for separately, since the client can be connected before the server has accepted. The
    // first connection gets slot 1, which CloseSlot(1) below relies on.
    QTRY_COMPARE_WITH_TIMEOUT(accepted, QList<int>{1}, kWaitMs);
    QCOMPARE(socket.SendText("hello"), 5);
    QCOMPARE(socket.LastSent(), 5);
    QTRY_COMPARE_WITH_TIMEOUT(serverGot, QByteArray("hello"), kWaitMs);

    server.CloseSlot(1);
    QTRY_VERIFY_WITH_TIMEOUT(socketAtClose != -2, kWaitMs);
    // OnClose still sees the socket's number; it has become -1 by the time the wait is over. A
    // handler can therefore tell which socket closed, but code after it cannot.
    QVERIFY(socketAtClose >= 0);
    QCOMPARE(socket.Socket(), -1);
    QVERIFY(!socket.IsOpen());
    QCOMPARE(failureText<ESockError>([&] { socket.SendText("x"); }), QStringLiteral("Send error"));
    QCOMPARE(failureText<ESockError>([&] { socket.ReceiveText(); }), QStringLiteral("Recv error"));
}

/// Small writes go out at once: a TLS goodbye or a command held back until
/// the peer's delayed acknowledgement costs 40 ms a file.
void TstSocketLayer::connectionsSendAtOnce() {
    LocalListener listener;
    // Slots count from 1, so 0 can stand for "not accepted yet".
    int slot = 0;
    listener.server.OnAccept = [&](QObject*, int accepted) { slot = accepted; };
    TDudeZazu client(WinsockLibrary::load());
    client.socketObject().StartWinsock();
    client.AddressText = QStringLiteral("127.0.0.1");
    client.socketObject().Open({}, client.AddressText,
                               static_cast<quint16>(listener.server.LocalPort()));
    QTRY_VERIFY_WITH_TIMEOUT(slot != 0, kWaitMs);
    // The option belongs to a single socket, so the connecting end and the accepted end are each
    // checked.
    for (const TStSocket* socket : {&client.socketObject(), listener.server.slotSocket(slot)}) {
        int noDelay = 0;
        socklen_t length = sizeof noDelay;
        QCOMPARE(::getsockopt(socket->Socket(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
        QCOMPARE(noDelay, 1);
    }
}

/// A connection that resumes another's session offers the key-exchange group
/// that one agreed on, so that a server keen on another group (vsftpd wants
/// P-256) need not ask again on every data connection.
void TstSocketLayer::resumingConnectionOffersTheGroupAgreed() {
    test::TlsTestServer server("P-256");
    QVERIFY(server.port() != 0);
    const std::unique_ptr<TlsContext> tls = TlsContext::create();
    QVERIFY(tls);
    TDudeZazu first(WinsockLibrary::load());
    TDudeZazu second(WinsockLibrary::load());
    for (TDudeZazu* client : {&first, &second}) {
        const TlsChannel* resume = client == &second ? first.socketObject().Tls() : nullptr;
        bool done = false;
        // TLS needs a connected socket, so it starts from the connect handler. For the second
        // client, resume points at the first one's channel, which is why the first stays open
        // until both are done.
        client->OnConnect = [&, client](QObject*) {
            client->socketObject().StartTls(*tls, QStringLiteral("127.0.0.1"), resume);
        };
        client->OnTlsDone = [&](QObject*, bool established) { done = established; };
        // Reading takes in the server's session tickets.
        client->OnRead = [client](QObject*) { client->socketObject().ReceiveText(); };
        client->socketObject().StartWinsock();
        client->AddressText = QStringLiteral("127.0.0.1");
        client->socketObject().Open({}, client->AddressText, server.port());
        QTRY_VERIFY_WITH_TIMEOUT(done, kWaitMs);
        // In TLS 1.3 the tickets follow the handshake, so OnTlsDone does not mean they are here.
        // This pause lets OnRead take them in before the second client asks to resume.
        if (client == &first)
            QTest::qWait(100);
    }
    first.Close();
    second.Close();
    // The first connection was asked again; the second offered P-256 at once.
    QTRY_COMPARE_WITH_TIMEOUT(server.clientHellos(), (QList<int>{2, 1}), kWaitMs);
    // The count of hellos is not enough by itself: a full handshake that happened to offer P-256
    // first would also send just one.
    QCOMPARE(server.resumed(), (QList<bool>{false, true}));
}

// A second Open() while the first one's lookup is still pending takes over the socket. The lookup
// is held, the second Open() goes straight to a numeric address, and only then is the old answer
// let go.
void TstSocketLayer::reopenedSocketDropsItsEarlierLookup() {
    LocalListener listener;
    HeldLookups lookups;
    TDudeZazu client(libcWithHeldLookups());
    TStSocket& socket = client.socketObject();
    int connects = 0;
    client.OnConnect = [&](QObject*) { ++connects; };
    // Errors are counted with connects, so a total of 1 means that only the second Open() reported
    // anything, whatever the outcome of the first.
    client.OnConnectError = [&](QObject*, int) { ++connects; };
    socket.StartWinsock();
    // Filled in beforehand so that a late answer writing its result here would be noticed at the
    // end.
    QString lookedUp = QStringLiteral("0.0.0.0");
    socket.Open(QStringLiteral("loopback.test"), lookedUp, 1);
    QTRY_COMPARE_WITH_TIMEOUT(lookups.waiting(), 1, kWaitMs);

    client.AddressText = QStringLiteral("127.0.0.1");
    const auto port = static_cast<quint16>(listener.server.LocalPort());
    socket.Open({}, client.AddressText, port);
    lookups.release();
    QTRY_COMPARE_WITH_TIMEOUT(lookups.answered(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(connects, 1, kWaitMs);
    // Long enough for an answer that was not dropped to have come through.
    QTest::qWait(100);
    QCOMPARE(connects, 1);
    QVERIFY(socket.IsOpen());
    QCOMPARE(lookedUp, QStringLiteral("0.0.0.0"));
    // The first Open() asked for port 1, so the address must hold the second one's port. sin_port
    // is in network byte order, hence htons().
    QCOMPARE(client.socketObject().Address().sin_port, htons(port));
}

void TstSocketLayer::refusedConnectIsReported() {
    // A port bound but not listening refuses connections.
    LocalListener bound;
    // Taken before CloseListener() gives the port up.
    const auto port = static_cast<quint16>(bound.server.LocalPort());
    bound.server.CloseListener();
    LocalListener holder;

    TDudeZazu client(WinsockLibrary::load());
    int error = 0;
    bool connected = false;
    client.OnConnect = [&](QObject*) { connected = true; };
    client.OnConnectError = [&](QObject*, int code) { error = code; };
    client.socketObject().StartWinsock();
    client.AddressText = QStringLiteral("127.0.0.1");
    client.socketObject().Open({}, client.AddressText, port);
    QTRY_COMPARE_WITH_TIMEOUT(error, WSAECONNREFUSED, kWaitMs);
    QVERIFY(!connected);
    QCOMPARE(client.socketObject().Socket(), -1);
}

void TstSocketLayer::sendAllToSlotWaitsForRoom() {
    LocalListener listener;
    TServSock& server = listener.server;
    TDudeZazu client(WinsockLibrary::load());
    QByteArray received;
    client.OnRead = [&](QObject*) {
        // Reads until nothing is left, since one notification may stand for more data than one
        // call returns.
        for (QByteArray part; !(part = client.socketObject().ReceiveText()).isEmpty();)
            received += part;
    };
    int slot = 0;
    server.OnAccept = [&](QObject*, int accepted) { slot = accepted; };
    client.socketObject().StartWinsock();
    client.AddressText = QStringLiteral("127.0.0.1");
    client.socketObject().Open({}, client.AddressText, static_cast<quint16>(server.LocalPort()));
    QTRY_VERIFY_WITH_TIMEOUT(slot != 0, kWaitMs);

    // More than the socket buffers hold: SendAllToSlot must wait for the
    // reader, which runs from the same event loop.
    QByteArray payload(24 * 1024 * 1024, Qt::Uninitialized);
    // The bytes run from 1 to 253 and start again: index 252 gives 253 and index 253 gives 1. As
    // 253 shares no factor with a power of two, a lost or repeated block of such a size shifts the
    // pattern and is caught.
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i % 253 + 1);
    QCOMPARE(server.SendAllToSlot(slot, payload.constData(), static_cast<int>(payload.size())),
             payload.size());
    // SendAllToSlot() can return while the last bytes are still in the socket buffers, so the
    // reader needs more time.
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), payload.size(), kWaitMs);
    // QVERIFY rather than QCOMPARE, which would try to print the contents on a mismatch.
    QVERIFY(received == payload);
}

void TstSocketLayer::staleNotificationsAreIgnored() {
    LocalListener listener;
    TServSock& server = listener.server;
    int slotEvents = 0;
    server.OnRead = [&](QObject*, int) { ++slotEvents; };
    server.OnClose = [&](QObject*, int) { ++slotEvents; };
    // Qt takes ownership of a posted event, so it is allocated here and not deleted.
    QCoreApplication::postEvent(server.notificationWindow(),
                                new SocketNotification(12345, 1, FD_READ, 0));
    QCoreApplication::postEvent(server.notificationWindow(),
                                new SocketNotification(-1, 0, FD_CLOSE, 0));

    TDudeZazu client(WinsockLibrary::load());
    int clientEvents = 0;
    client.OnRead = [&](QObject*) { ++clientEvents; };
    client.OnClose = [&](QObject*) { ++clientEvents; };
    // This client was never opened, so its own socket number is -1 too. Equal numbers alone must
    // not make the notification count.
    QCoreApplication::postEvent(client.notificationWindow(),
                                new SocketNotification(-1, 0, FD_CLOSE, 0));
    // Delivers what was posted right here, so the counts can be checked without a wait.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(slotEvents, 0);
    QCOMPARE(clientEvents, 0);
}

void TstSocketLayer::slotNumbersOutsideRangeDoNothing() {
    LocalListener listener;
    char buffer[8] = {};
    // Valid slots are 1 to 64. The values tried are the neighbours on both sides, 0 and 65, then a
    // negative number and one far beyond.
    for (int slot : {0, -1, 65, 1000}) {
        // A bad slot number gives 0 or an empty result, where a closed client socket throws "Send
        // error" or "Recv error".
        QCOMPARE(listener.server.SendToSlot(slot, buffer, 8), 0);
        QCOMPARE(listener.server.SendAllToSlot(slot, buffer, 8), 0);
        QCOMPARE(listener.server.ReceiveFromSlot(slot, buffer, 8), 0);
        QCOMPARE(listener.server.ReceiveTextFromSlot(slot), QByteArray());
        listener.server.CloseSlot(slot);
    }
    // Slot 64 has a socket object though nothing has connected, so a non-null result does not mean
    // the slot is in use.
    QVERIFY(listener.server.slotSocket(64));
    QVERIFY(!listener.server.slotSocket(65));
}

// Creates a QCoreApplication without a GUI; the notifications and waits above depend on its event
// loop.
QTEST_GUILESS_MAIN(TstSocketLayer)
#include "tst_socket_layer.moc"
