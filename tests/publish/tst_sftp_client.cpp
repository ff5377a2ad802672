/*
 * Runs the SFTP client against a server on the loopback address, either sshd or a paramiko server
 * that stalls or cuts the connection. A Session starts each operation through step, which turns
 * the event loop until the client reports ready, and the test then reads lastError, because ready
 * follows failures as well as successes. Events, questions and counters collect in the Session, so
 * a test can check what was reported, what was asked and in which order. The known hosts file in
 * the test home decides whether a login raises a host key question. The folder table at the end
 * needs neither a server nor a Session.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

#include "publish/sftp/sftp_client.h"
#include "publish/winsock_library.h"
#include "ssh_test_home.h"
#include "ssh_test_server.h"
#include "support/file_bytes.h"

using namespace korvel;
using korvel::test::randomBytes;
using korvel::test::readAll;
using korvel::test::writeAll;

namespace {

// An upper bound for one wait. qWaitFor returns as soon as its condition holds, so a large value
// costs time only when a test fails.
constexpr int kWaitMs = 30000;

/// A client and what it reported, with scripted answers to its questions.
class Session {
public:
    // The callbacks capture this, so a Session has to stay where it was built.
    explicit Session(quint16 port) : client(WinsockLibrary::load()) {
        client.Server = QStringLiteral("127.0.0.1");
        client.Port = port;
        client.UserName = QString::fromLatin1(SshTestServer::kUser);
        // Progress is only counted: its number of reports would make the event list unpredictable.
        // Other reports become the kind's number and the text, and the text is filled in last, so
        // a percent sign in it is not taken for a placeholder.
        client.events.info = [this](FtpInfo kind, const QString& text) {
            if (kind == fiProgress)
                ++progress;
            else
                events << u"%1 %2"_qs.arg(int(kind)).arg(text);
        };
        client.events.error = [this](FtpInfo kind) { events << u"error %1"_qs.arg(int(kind)); };
        client.events.ready = [this] { ++ready; };
        // The end is both counted, for waiting, and listed, so that its place after the other
        // events can be checked.
        client.events.ended = [this] {
            ++ended;
            events << u"ended"_qs;
        };
        client.OnHostKeyCheck = [this](const QString& host, const HostKey& key) {
            questions << u"host key %1 %2 %3 %4"_qs.arg(host, key.type, key.fingerprint)
                             .arg(int(key.state));
            return acceptHostKey;
        };
        // The question is recorded before it is answered, so a declined one counts too. Answers
        // are taken from the front of secrets; once that list is empty the reply is nullopt, which
        // declines.
        client.OnSecretNeeded = [this](SftpSecret secret, const QString& subject) {
            questions << (secret == SftpSecret::Password ? u"password for "_qs
                                                         : u"passphrase of "_qs) +
                             subject;
            return secrets.isEmpty() ? std::nullopt : std::optional(secrets.takeFirst());
        };
    }

    /// Runs op and waits for its ready notification; false when none came.
    bool step(const std::function<void()>& op) {
        // The count is read before op runs, so a ready reported from inside op is seen as well.
        // True means only that the operation came to an end, not that it succeeded.
        const int before = ready;
        op();
        return QTest::qWaitFor([&] { return ready > before; }, kWaitMs);
    }
    // For logins that must succeed: it adds the lastError check to step and prints the collected
    // events on failure. Tests that expect a refusal call step with client.logIn instead.
    bool logIn(const QString& password = {}) {
        const bool in = step([&] { client.logIn(password); }) && client.lastError() == fiNoError;
        if (!in)
            qWarning("%s", qPrintable(events.join(u'\n')));
        return in;
    }
    bool store(const QString& local, const QString& remote) {
        return step([&] { client.store(local, remote); });
    }
    // Waits for ready first and then for the end of the session, which may come later. The ended
    // count runs from the construction of the Session.
    bool quit() {
        return step([&] { client.quit(); }) && QTest::qWaitFor([&] { return ended > 0; }, kWaitMs);
    }
    // Matches a whole entry, number and text together, not a part of one.
    bool hasEvent(const QString& event) const { return events.contains(event); }

    SftpClient client;
    QStringList events;
    QStringList questions;
    QStringList secrets;
    // The answer to every host key question, whatever state the key is in.
    bool acceptHostKey = true;
    int ready = 0;
    int ended = 0;
    int progress = 0;
};

// Prints the server's own error, since a failed QVERIFY would show only the expression.
bool started(SshTestServer& server) {
    if (!server.start()) {
        qWarning("%s", qPrintable(server.error()));
        return false;
    }
    return true;
}

// The log lies beside the server's home, not in it, so it does not show up in listings of the
// home. A log that cannot be opened gives an empty string.
QString serverLog(const SshTestServer& server) {
    QFile log(QFileInfo(server.home()).path() + u"/server.log"_qs);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace

class TstSftpClient : public QObject {
    Q_OBJECT
private slots:
    void init();
    void storesFoldersAndFilesByteForByte();
    void unknownHostKeyIsAskedOnce_data();
    void unknownHostKeyIsAskedOnce();
    void changedHostKeyRefusesTheSession();
    void logins_data();
    void logins();
    void stalledServerTimesOut();
    void cutMidFileEndsTheSession();
    void abortEndsATransferAtOnce();
    void remoteFolders_data();
    void remoteFolders();

private:
    bool root() const { return geteuid() == 0; }
};

void TstSftpClient::init() {
    // The paramiko server and the folder table need no root.
    const QByteArray test = QTest::currentTestFunction();
    // Tests are matched by function name, and one not named here counts as needing sshd. A new or
    // renamed test that runs without it has to be entered here, or it is skipped for users other
    // than root.
    const bool openSsh = test != "remoteFolders" && test != "stalledServerTimesOut" &&
                         test != "cutMidFileEndsTheSession" && test != "abortEndsATransferAtOnce";
    if (openSsh && !root())
        QSKIP("sshd needs root for its private mount namespace and its user");
}

void TstSftpClient::storesFoldersAndFilesByteForByte() {
    SshTestHome home;
    QVERIFY(home.makeKey(u"id_ed25519"_qs));
    SshTestServer server(SshTestServer::Kind::OpenSsh);
    server.authorize(home.sshFolder() + u"/id_ed25519.pub"_qs);
    QVERIFY(started(server));
    QTemporaryDir local;
    // 3145745 bytes, an odd size, so the file cannot end on the edge of any block whose size is an
    // even number.
    const QByteArray big = randomBytes(3 * 1024 * 1024 + 17, 1);
    QVERIFY(writeAll(local.filePath(u"big.bin"_qs), big));
    QVERIFY(writeAll(local.filePath(u"empty.htm"_qs), {}));
    QVERIFY(writeAll(server.home() + u"/old.bin"_qs, "an older file"));
    // The old file gets a foreign owner, so the later store and rename have to replace a file that
    // is not the login user's. Changing the owner needs root, which init has checked.
    QVERIFY(::chown(QFile::encodeName(server.home() + u"/old.bin"_qs).constData(), 4243, 4243) ==
            0);

    Session session(server.port());
    QVERIFY(session.logIn());
    QVERIFY(session.client.connected());
    QVERIFY(session.step([&] { session.client.makeFolder(u"www"_qs); }));
    QVERIFY(session.step([&] { session.client.changeFolder(u"www"_qs); }));
    // Entering www works only when the folder is there, so this covers makeFolder too.
    QCOMPARE(session.client.lastError(), fiNoError);
    QVERIFY(session.store(local.filePath(u"big.bin"_qs), u"big.bin"_qs));
    QCOMPARE(session.client.lastError(), fiNoError);
    QCOMPARE(session.client.bytesTransferred(), big.size());
    QVERIFY(session.progress > 0);
    QVERIFY(session.store(local.filePath(u"empty.htm"_qs), u"empty.html"_qs));
    QVERIFY(session.step([&] { session.client.changeFolder(u".."_qs); }));
    QVERIFY(session.store(local.filePath(u"big.bin"_qs), u"old.bin"_qs));
    // Renames replace; a missing file is refused.
    QVERIFY(session.store(local.filePath(u"empty.htm"_qs), u"new.htm"_qs));
    // old.bin exists at this point and holds the big file. Afterwards it is empty, and new.htm is
    // gone, which is why the remove below must fail.
    QVERIFY(session.step([&] { session.client.rename(u"new.htm"_qs, u"old.bin"_qs); }));
    QCOMPARE(session.client.lastError(), fiNoError);
    QVERIFY(session.step([&] { session.client.remove(u"new.htm"_qs); }));
    QCOMPARE(session.client.lastError(), fiCommandFailed);
    // A folder that is not there is refused, as a CWD is.
    QVERIFY(session.step([&] { session.client.changeFolder(u"missing"_qs); }));
    QCOMPARE(session.client.lastError(), fiCommandFailed);
    QVERIFY(session.quit());

    QCOMPARE(readAll(server.home() + u"/www/big.bin"_qs), big);
    QCOMPARE(readAll(server.home() + u"/www/empty.html"_qs), QByteArray());
    QCOMPARE(readAll(server.home() + u"/old.bin"_qs), QByteArray());
    // Hidden entries are included, so a leftover temporary name would show. The list also proves
    // that the empty old.bin exists.
    QCOMPARE(QDir(server.home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{u"old.bin"_qs, u"www"_qs}));
    // The one question is about the unknown host key; the key without a passphrase logs in without
    // asking.
    QCOMPARE(session.questions.size(), 1);
    QVERIFY(session.hasEvent(u"%1 Logged in"_qs.arg(int(fiLoggedIn))));
    QVERIFY(session.hasEvent(u"%1 %2"_qs.arg(int(fiFileSize)).arg(big.size())));
    // The order matters: the disconnect is reported before the end, and nothing follows.
    QCOMPARE(session.events.mid(session.events.size() - 2),
             (QStringList{u"%1 Disconnected"_qs.arg(int(fiDisconnected)), u"ended"_qs}));
    QVERIFY(!session.client.connected());
}

void TstSftpClient::unknownHostKeyIsAskedOnce_data() {
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("hashedEntry");
    QTest::newRow("accepted, then known") << true << false;
    QTest::newRow("refused: nothing sent") << false << false;
    // No question is expected in this row, so accept only keeps the test out of its refusal
    // branch.
    QTest::newRow("known by a hashed entry") << true << true;
}

// Both sessions share one test home, so what the first one records about the host is what the
// second one finds.
void TstSftpClient::unknownHostKeyIsAskedOnce() {
    QFETCH(bool, accept);
    QFETCH(bool, hashedEntry);
    SshTestHome home;
    QVERIFY(home.makeKey(u"id_ed25519"_qs));
    SshTestServer server(SshTestServer::Kind::OpenSsh);
    server.authorize(home.sshFolder() + u"/id_ed25519.pub"_qs);
    QVERIFY(started(server));
    if (hashedEntry) {
        home.writeKnownHosts(server.knownHostsLine() + u'\n');
        QVERIFY(runTool(u"ssh-keygen"_qs, {u"-H"_qs, u"-f"_qs, home.knownHosts()}));
        // Makes sure the tool did hash the host name; otherwise this row would only repeat the
        // case of a plain entry.
        QVERIFY(home.readKnownHosts().startsWith(u"|1|"_qs));
    }
    const QString question = u"host key 127.0.0.1 ED25519 %1 %2"_qs.arg(server.hostFingerprint())
                                 .arg(int(HostKeyState::Unknown));

    Session first(server.port());
    first.acceptHostKey = accept;
    // Goes through step because ready must also come when the key is refused.
    QCOMPARE(first.step([&] { first.client.logIn({}); }), true);
    if (!accept) {
        QCOMPARE(first.questions, QStringList{question});
        QCOMPARE(first.client.lastError(), fiHostKeyRefused);
        // Nobody calls quit here: a refused key makes the client end the session by itself.
        QVERIFY(QTest::qWaitFor([&] { return first.ended > 0; }, kWaitMs));
        QVERIFY(!home.readKnownHosts().contains(u"ssh-ed25519"_qs));
        // The server saw no login of any kind.
        QVERIFY(!serverLog(server).contains(u"sshtest"_qs));
        return;
    }
    QCOMPARE(first.client.lastError(), fiNoError);
    QCOMPARE(first.questions, hashedEntry ? QStringList() : QStringList{question});
    QVERIFY(first.quit());

    Session second(server.port());
    QVERIFY(second.logIn());
    // The second session would accept the key if asked, so only the empty list shows that the key
    // was already known.
    QCOMPARE(second.questions, QStringList());
    QVERIFY(second.quit());
}

void TstSftpClient::changedHostKeyRefusesTheSession() {
    SshTestHome home;
    QVERIFY(home.makeKey(u"id_ed25519"_qs));
    // This pair belongs to no server. Its public half serves as a well-formed key that differs
    // from the server's.
    QVERIFY(home.makeKey(u"other_host"_qs));
    SshTestServer server(SshTestServer::Kind::OpenSsh);
    server.authorize(home.sshFolder() + u"/id_ed25519.pub"_qs);
    QVERIFY(started(server));
    QFile other(home.sshFolder() + u"/other_host.pub"_qs);
    QVERIFY(other.open(QIODevice::ReadOnly));
    // The bracketed address with a port is how known hosts files name a host on a port other than
    // 22. The section call keeps the first two fields, key type and key, and drops the comment
    // behind them.
    const QString known = u"[127.0.0.1]:%1 "_qs.arg(server.port()) +
                          QString::fromLatin1(other.readAll()).section(u' ', 0, 1) + u'\n';
    home.writeKnownHosts(known);

    // acceptHostKey stays true, so the refusal below comes from the changed key and not from the
    // answer.
    Session session(server.port());
    QVERIFY(session.step([&] { session.client.logIn({}); }));
    QCOMPARE(session.client.lastError(), fiHostKeyChanged);
    QCOMPARE(session.questions,
             QStringList{u"host key 127.0.0.1 ED25519 %1 %2"_qs.arg(server.hostFingerprint())
                             .arg(int(HostKeyState::Changed))});
    QVERIFY(QTest::qWaitFor([&] { return session.ended > 0; }, kWaitMs));
    // Even an accepted question must leave the recorded key in place.
    QCOMPARE(home.readKnownHosts(), known);
    QVERIFY(!serverLog(server).contains(u"sshtest"_qs));
}

void TstSftpClient::logins_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("secrets");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("loggedIn");
    // The ~/.ssh part is a placeholder: each row gets a new home, whose path is not known yet. The
    // test puts the real folder in before it compares.
    const QString passphrase = u"passphrase of ~/.ssh/id_ed25519"_qs;
    const QString password = u"password for sshtest"_qs;
    QTest::newRow("agent") << u"agent"_qs << QStringList() << QStringList() << true;
    QTest::newRow("key with a passphrase")
        << u"passphrase"_qs << QStringList{u"open sesame"_qs} << QStringList{passphrase} << true;
    QTest::newRow("wrong passphrase, then the right one")
        << u"passphrase"_qs << QStringList{u"wrong"_qs, u"open sesame"_qs}
        << QStringList{passphrase, passphrase} << true;
    QTest::newRow("password") << u"password"_qs << QStringList{u"S3cret!pw"_qs}
                              << QStringList{password} << true;
    // One question only: a wrong password is not asked for again, unlike a wrong passphrase.
    QTest::newRow("wrong password")
        << u"password"_qs << QStringList{u"S3cret"_qs} << QStringList{password} << false;
    // With no secrets both questions are declined, so the login moves from the key to the password
    // and then fails.
    QTest::newRow("passphrase declined, then the password")
        << u"passphrase"_qs << QStringList() << QStringList{passphrase, password} << false;
}

void TstSftpClient::logins() {
    QFETCH(QString, way);
    QFETCH(QStringList, secrets);
    QFETCH(QStringList, questions);
    QFETCH(bool, loggedIn);
    SshTestHome home;
    SshTestServer server(SshTestServer::Kind::OpenSsh);
    // The password rows match neither branch, so no key is made or authorized for them.
    if (way == u"agent") {
        QVERIFY(home.makeKey(u"agent_key"_qs));
        server.authorize(home.sshFolder() + u"/agent_key.pub"_qs);
        QVERIFY(home.startAgent(home.sshFolder() + u"/agent_key"_qs));
    } else if (way == u"passphrase") {
        QVERIFY(home.makeKey(u"id_ed25519"_qs, u"open sesame"_qs));
        server.authorize(home.sshFolder() + u"/id_ed25519.pub"_qs);
    }
    QVERIFY(started(server));
    // The host is known beforehand, so the list of questions holds only those about secrets.
    home.writeKnownHosts(server.knownHostsLine() + u'\n');

    Session session(server.port());
    session.secrets = secrets;
    QVERIFY(session.step([&] { session.client.logIn({}); }));
    for (QString& question : questions)
        question.replace(u"~/.ssh"_qs, home.sshFolder());
    QCOMPARE(session.questions, questions);
    QCOMPARE(session.client.lastError(), loggedIn ? fiNoError : fiAccessDenied);
    // No event may contain a secret, right or wrong. One row uses the word "wrong" as its secret,
    // so there even an ordinary message with that word fails the test.
    for (const QString& secret : secrets)
        for (const QString& event : session.events)
            QVERIFY2(!event.contains(secret), qPrintable(event));
    // After a failed login the client ends the session by itself; after a good one it has to be
    // told to quit.
    if (loggedIn)
        QVERIFY(session.quit());
    else
        QVERIFY(QTest::qWaitFor([&] { return session.ended > 0; }, kWaitMs));
}

void TstSftpClient::stalledServerTimesOut() {
    SshTestHome home;
    SshTestServer server(SshTestServer::Kind::Paramiko, u"stall"_qs);
    QVERIFY(started(server));
    home.writeKnownHosts(server.knownHostsLine() + u'\n');
    QTemporaryDir local;
    QVERIFY(writeAll(local.filePath(u"a.bin"_qs), randomBytes(4 * 1024 * 1024, 2)));

    Session session(server.port());
    session.client.Timeout = 1500;
    QVERIFY(session.logIn(QString::fromLatin1(SshTestServer::kPassword)));
    QElapsedTimer clock;
    // Started after the login, so that only the store is measured. The limit of 10 seconds is
    // tighter than the 30 that step would allow.
    clock.start();
    QVERIFY(session.store(local.filePath(u"a.bin"_qs), u"a.bin"_qs));
    QCOMPARE(session.client.lastError(), fiTimeout);
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(QTest::qWaitFor([&] { return session.ended > 0; }, kWaitMs));
}

void TstSftpClient::cutMidFileEndsTheSession() {
    SshTestHome home;
    SshTestServer server(SshTestServer::Kind::Paramiko, u"cut"_qs);
    QVERIFY(started(server));
    home.writeKnownHosts(server.knownHostsLine() + u'\n');
    QTemporaryDir local;
    QVERIFY(writeAll(local.filePath(u"index.htm"_qs), randomBytes(1024 * 1024, 3)));

    Session session(server.port());
    QVERIFY(session.logIn(QString::fromLatin1(SshTestServer::kPassword)));
    QVERIFY(session.store(local.filePath(u"index.htm"_qs), u"index.html"_qs));
    // The loss may show up while reading an answer or while writing data, so both errors are
    // accepted.
    QVERIFY(session.client.lastError() == fiReadError ||
            session.client.lastError() == fiWriteError);
    QVERIFY(QTest::qWaitFor([&] { return session.ended > 0; }, kWaitMs));
    QVERIFY(!session.client.connected());
}

void TstSftpClient::abortEndsATransferAtOnce() {
    SshTestHome home;
    SshTestServer server(SshTestServer::Kind::Paramiko, u"stall"_qs);
    QVERIFY(started(server));
    home.writeKnownHosts(server.knownHostsLine() + u'\n');
    QTemporaryDir local;
    QVERIFY(writeAll(local.filePath(u"a.bin"_qs), randomBytes(4 * 1024 * 1024, 4)));

    Session session(server.port());
    QVERIFY(session.logIn(QString::fromLatin1(SshTestServer::kPassword)));
    // Called without step, which would wait for a ready that must not come.
    session.client.store(local.filePath(u"a.bin"_qs), u"a.bin"_qs);
    QVERIFY(QTest::qWaitFor([&] { return session.progress > 0; }, kWaitMs));
    // Taken before the abort, so anything the abort itself reported would show as a difference.
    const QStringList before = session.events;
    const int ready = session.ready;
    session.client.abort();
    // Checked before the event loop runs again: the connection has to be gone when abort returns.
    QVERIFY(!session.client.connected());
    // Turns the event loop for a while, so that late notifications have a chance to arrive and be
    // caught.
    QTest::qWait(300);
    QCOMPARE(session.events, before);
    QCOMPARE(session.ready, ready);
    QCOMPARE(session.ended, 0);
}

void TstSftpClient::remoteFolders_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    QTest::newRow("down from the login folder") << QString() << u"www"_qs << u"www"_qs;
    QTest::newRow("down again") << u"www"_qs << u"pages"_qs << u"www/pages"_qs;
    QTest::newRow("up") << u"www/pages"_qs << u".."_qs << u"www"_qs;
    QTest::newRow("up to the login folder") << u"www"_qs << u".."_qs << QString();
    // An empty folder stands for the login folder, whose own path is not part of the string, so
    // going above it has to keep the dots.
    QTest::newRow("above the login folder") << QString() << u".."_qs << u".."_qs;
    QTest::newRow("further above") << u".."_qs << u".."_qs << u"../.."_qs;
    QTest::newRow("absolute") << u"www"_qs << u"/var/www"_qs << u"/var/www"_qs;
    QTest::newRow("up from absolute") << u"/var/www"_qs << u".."_qs << u"/var"_qs;
    // The result must be the slash and not an empty string, which would mean the login folder.
    QTest::newRow("up to the top") << u"/var"_qs << u".."_qs << u"/"_qs;
    QTest::newRow("down from the top") << u"/"_qs << u"srv"_qs << u"/srv"_qs;
}

void TstSftpClient::remoteFolders() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QCOMPARE(joinRemoteFolder(folder, name), joined);
}

// Supplies the application object without a GUI; the waits in these tests depend on its event
// loop.
QTEST_GUILESS_MAIN(TstSftpClient)
#include "tst_sftp_client.moc"
