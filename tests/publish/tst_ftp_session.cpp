/*
 * Drives a TFtp client against a scripted server on the loopback interface and checks three
 * things: the commands the server received, the events the client raised and the bytes that were
 * stored. Session ties the parts together: queue() turns short texts into closures handed to the
 * recorder, and run() logs in and then spins the event loop until the recorder has seen the end
 * and the server has finished its script. In a script, "?" stands where one command is expected,
 * entries beginning with "!" are actions, and the rest is text to send. Handlers that a test wraps
 * must be wrapped after the recorder has installed its own and before the login starts.
 */
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fake_winsock.h"
#include "ftp_recorder.h"
#include "loopback_port.h"
#include "publish/ftp.h"
#include "publish/ftp_data.h"
#include "publish/ftp_reply_reader.h"
#include "scripted_ftp_server.h"
#include "support/named_pipe.h"

using namespace korvel;

using Script = QList<QByteArray>;

namespace {

// Upper limit for a wait, in milliseconds. A wait returns as soon as its condition holds, so just
// a failing test takes the full time. It has to stay above the ten seconds ConnectEnder may take
// and the client time-outs of 300 and 1000 ms set below.
constexpr int kWaitMs = 20000;
// Unusual enough to be searched for in everything the recorder kept. The same text is spelled out
// in kLoginCommands and in several rows, so these change together.
const QString kPassword = QStringLiteral("pw-S3cret");

// The greeting stands before the first "?" because an FTP server speaks first. The three "?" pair
// with the three entries of kLoginCommands, in the same order; adding a command to one without the
// other leaves client and script waiting for each other.
const Script kLogin{"220 ready\r\n", "?", "331 password\r\n",     "?",
                    "230 in\r\n",    "?", "215 UNIX Type: L8\r\n"};
const QStringList kLoginCommands{"USER ann", "PASS pw-S3cret", "SYST"};
// "ready" comes before "loggedIn": the client can take a new operation by the time it reports the
// last one complete. The connected entry must stay first, since tlsRefusedOrBroken_data drops it
// with mid(1) to put its own text in between.
const QStringList kLoginEvents{"info fiConnected 127.0.0.1", "info fiLoggedIn Logged in", "ready",
                               "loggedIn"};
// The server closes after its 221, and that close is what leads to the fiDisconnected entry in
// kQuitEvents. Scripts that leave out "!close" have event lists without that entry.
const Script kQuit{"?", "221 bye\r\n", "!close"};
const QStringList kQuitEvents{"info fiDisconnected Disconnected", "ready",
                              "info fiAvailable Available", "quit"};
// The server connects to the client's port after its 150 and takes the whole file before it sends
// 226. That is the plain order; other tests rearrange these steps to put the reply or the
// connection earlier.
const Script kStore{"?",          "200 type\r\n", "?",      "200 port\r\n", "?",
                    "150 go\r\n", "!connect",     "!drain", "226 done\r\n"};
// The PORT entry holds the address without the port, so lists containing it can be compared only
// after withoutDataPort has shortened the received commands.
const QStringList kStoreCommands{"TYPE I", "PORT 127,0,0,1", "STOR f.bin"};

// The term i / 251 shifts the sequence by one every 251 bytes, so that neighbouring 2048-byte
// blocks differ and a lost, repeated or swapped block shows. Byte 0 is 0, but byte 256 is (1792 +
// 1) & 0xFF = 1. The whole sequence repeats after 251 * 256 = 64256 bytes.
QByteArray pattern(qint64 size) {
    // The loop writes every byte, so the uninitialized contents are never read. A size of 0 gives
    // an empty array, which the empty-file row relies on.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

/// PORT carries a port chosen at run time; the rows compare its address only.
QStringList withoutDataPort(QStringList commands) {
    // The last two numbers of PORT are the high and low byte of the port. "PORT 10,0,0,5,156,64"
    // becomes "PORT 10,0,0,5"; the anchors leave commands of any other form as they are.
    static const QRegularExpression port(QStringLiteral("^(PORT \\d+,\\d+,\\d+,\\d+),\\d+,\\d+$"));
    // The list was passed by value, so editing it in place leaves the caller's list untouched.
    for (QString& command : commands)
        command.replace(port, QStringLiteral("\\1"));
    return commands;
}

/// NUL, CR and LF in a QString.
QString withControl(const char* before, QChar control, const char* after) {
    // The control character is joined on as a QChar because fromLatin1 on a plain char pointer
    // stops at the first NUL: a NUL inside a literal would cut off everything after it.
    return QString::fromLatin1(before) + control + QString::fromLatin1(after);
}

/// The socket inodes ("socket:[123]") a child process of this one starts with.
QStringList socketsOfAChild() {
    // Runs "ls -l /proc/self/fd" and picks the sockets from its output. The path is resolved by ls
    // itself, so the listing shows the descriptors ls holds, which are those that survived the
    // exec. Failures come back as a one-entry list with a text in brackets, which matches no
    // socket.
    int output[2];
    // Close-on-exec keeps the pipe's own two ends out of the child. The copy that the dup2 action
    // makes on standard output does not carry the flag, so the child can still write.
    if (::pipe2(output, O_CLOEXEC) != 0)
        return {QStringLiteral("(no pipe)")};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // The argument vector of posix_spawnp takes pointers to non-const char, so the words are
    // writable arrays rather than string literals.
    char ls[] = "ls";
    char longForm[] = "-l";
    char folder[] = "/proc/self/fd";
    char* argv[] = {ls, longForm, folder, nullptr};
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, "ls", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    QByteArray listing;
    char buffer[4096];
    // Reading ends when no write end is open any more. That is why the parent's copy is closed
    // above: if it stayed open, read would block for ever after ls had exited. If the spawn
    // failed, nobody holds a write end and the first read returns 0.
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0;)
        listing.append(buffer, n);
    ::close(output[0]);
    int status = 0;
    // The order matters: after a failed spawn child may still be -1, and waitpid with -1 would
    // wait for any child of this process. On success the call also reaps ls, so it does not stay
    // behind as a zombie.
    if (spawned != 0 || ::waitpid(child, &status, 0) != child)
        return {QStringLiteral("(ls did not run)")};
    // In the long listing a socket shows as a link to "socket:[inode]". Files, pipes and terminals
    // have other targets and are passed over.
    static const QRegularExpression socket(QStringLiteral("socket:\\[\\d+\\]"));
    QStringList sockets;
    for (auto match = socket.globalMatch(QString::fromLatin1(listing)); match.hasNext();)
        sockets << match.next().captured();
    return sockets;
}

/// Counts the reply lines a client handles before the event loop has its next
/// turn: a probe posted at a line is delivered only when the client lets go.
class LoopTurns : public QObject {
public:
    // Puts its own handler in front of the one already installed and calls that one first, so the
    // recorder still sees each report. The old handler is copied once and called without a check,
    // so this object has to be made after the recorder.
    explicit LoopTurns(TFtp& client) {
        const auto report = client.OnFtpInfo;
        client.OnFtpInfo = [this, report](QObject* sender, FtpInfo kind, const QString& text) {
            report(sender, kind, text);
            if (kind != fiReplyLine)
                return;
            ++lines_;
            // One probe is under way at a time; further lines are just counted until it has been
            // delivered. The line that posts the probe belongs to the batch, hence lines_ - 1. If
            // 4 lines came before, the fifth sets probeLine_ to 4.
            if (!probing_) {
                probing_ = true;
                probeLine_ = lines_ - 1;
                // Allocated with new because postEvent takes ownership and deletes the event after
                // delivery.
                QCoreApplication::postEvent(this, new QEvent(QEvent::User));
            }
        };
    }
    /// The most lines handled in one go.
    int mostLinesAtOnce() const { return most_; }

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // All lines since the probe was posted were handled without a turn of the loop. With
        // probeLine_ at 4 and lines_ at 12, the batch was 8 lines long.
        most_ = qMax(most_, lines_ - probeLine_);
        // Lets the next reply line post a new probe and so begin a new batch.
        probing_ = false;
        return true;
    }

private:
    // Reply lines seen so far, over the whole life of the object; it is not set back between
    // batches.
    int lines_ = 0;
    // The value of lines_ just before the line that posted the current probe.
    int probeLine_ = 0;
    int most_ = 0;
    bool probing_ = false;
};

/// Refuses an unanswered port, waits until no connect to it is under way
/// any more and the event loop has had the time to report any such end, then
/// calls done. Driven by a timer, so that it goes on while a file is being
/// sent.
class ConnectEnder : public QObject {
public:
    explicit ConnectEnder(test::UnansweredLoopbackPort& port) : port_(port) {
        // The limits in tick() count these 20 ms steps, so changing the interval changes both the
        // quiet time and the longest wait.
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    }

    // Refuses the port first and then begins to watch, since the connects under way end because of
    // the refusal. The counters are not set back here, so one object serves one start; the test
    // that uses it calls start once per row.
    void start(std::function<void()> done) {
        done_ = std::move(done);
        port_.refuse();
        timer_.start();
    }

private:
    void tick() {
        // Bounded: after ten seconds it gives up waiting.
        quiet_ = port_.connectsUnderWay() == 0 ? quiet_ + 1 : 0;
        // Needs three quiet ticks in a row, which gives the event loop several turns to report the
        // end. For the ticks quiet, busy, quiet, quiet, quiet, done is called at the fifth. The
        // limit is 500 ticks of 20 ms, and done is called in that case too.
        if (quiet_ < 3 && ++ticks_ < 500)
            return;
        // Stopped before the callback, because the timer repeats and would otherwise call done
        // again, starting a second store or releasing the server twice.
        timer_.stop();
        done_();
    }

    // Held by reference: the port object must outlive this one.
    test::UnansweredLoopbackPort& port_;
    QTimer timer_;
    std::function<void()> done_;
    int quiet_ = 0;
    int ticks_ = 0;
};

/// One client against one scripted server, with a temporary folder for files.
struct Session {
    // The clock and the socket library can be replaced, so that a test can count time in fixed
    // steps or make one socket call fail. The members are built in the order of their declaration:
    // the server has its port before the client is given it, and the recorder hooks into a client
    // that exists.
    explicit Session(const Script& script, TickClock clock = monotonicTicks,
                     std::shared_ptr<const WinsockLibrary> library = WinsockLibrary::load())
        : server(script)
        , client(std::move(library), std::move(clock))
        , recorder(client) {
        // An address rather than a name, so a login involves no look-up unless the test sets
        // another server.
        client.setFtpServer(QStringLiteral("127.0.0.1"));
        client.FtpPort = server.port();
        client.UserName = QStringLiteral("ann");
        client.UserPassword = kPassword;
    }

    /// Keeps in noted what Success is each time the completion event fires.
    void noteSuccessAt(TNotifyEvent TFtp::*event, bool& noted) {
        // Wraps whatever handler the event has at the time of the call, normally the recorder's.
        // Both noted and the Session are captured by address, so noted must live until run() has
        // returned and the Session must stay where it is.
        const TNotifyEvent record = client.*event;
        client.*event = [this, record, &noted](QObject* sender) {
            // Read before the recorder's handler runs, so that nothing that handler sets off can
            // change the value first.
            noted = client.Success();
            record(sender);
        };
    }

    // Returns the path even if the file could not be opened; a store of it then reports a missing
    // file. The QFile closes when it goes out of scope, which writes out its buffer before anyone
    // reads the file. An existing file of that name is overwritten.
    QString makeFile(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    }

    /// Queues an operation written as "cwd NAME", "mkd NAME", "store SIZE",
    /// "store-as NAME", "store-missing", "store-pipe" (a named pipe),
    /// "rename FROM TO", "dele NAME" or "quit".
    void queue(const QString& operation) {
        // The verb ends at the first space and the argument is all that follows, further spaces
        // included. "store-as " with nothing after the space gives an empty argument. An unknown
        // verb queues nothing, so a misspelt operation shows as a missing command in the
        // comparison.
        const QString verb = operation.section(QLatin1Char(' '), 0, 0);
        const QString argument = operation.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("store")) {
            // The file is written now, not when the store runs, and each "store" uses the same
            // name. With several stores queued, all of them send the contents of the last one, so
            // they need equal sizes for original to describe them all.
            original = pattern(argument.toLongLong());
            const QString path = makeFile(QStringLiteral("local.bin"), original);
            // The fields are set inside the closure, at the moment the operation runs. The client
            // has one LocalFile and one RemoteFile; setting them while queueing would leave just
            // the last pair for all the stores.
            recorder.then([this, path] {
                client.LocalFile = path;
                client.RemoteFile = QStringLiteral("f.bin");
                client.StoreFile();
            });
        } else if (verb == QLatin1String("store-as")) {
            // The local file exists, so a refusal of this store can be put down to the remote
            // name. It does not set original.
            const QString path = makeFile(QStringLiteral("local.txt"), "text");
            recorder.then([this, path, argument] {
                client.LocalFile = path;
                client.RemoteFile = argument;
                client.StoreFile();
            });
        } else if (verb == QLatin1String("store-missing")) {
            recorder.then([this] {
                // No operation creates this name, so the folder has no such file.
                client.LocalFile = dir.filePath(QStringLiteral("absent.bin"));
                client.RemoteFile = QStringLiteral("f.bin");
                client.StoreFile();
            });
        } else if (verb == QLatin1String("store-pipe")) {
            const QString path = dir.filePath(QStringLiteral("pipe.bin"));
            // Kept in the Session rather than in this block, so that it still exists when the
            // closure runs later and can be asked about after run(). A second "store-pipe" would
            // replace the first.
            pipe.emplace(path);
            recorder.then([this, path] {
                client.LocalFile = path;
                client.RemoteFile = QStringLiteral("f.bin");
                client.StoreFile();
            });
        } else if (verb == QLatin1String("cwd")) {
            recorder.then([this, argument] { client.ChangeDirectory(argument); });
        } else if (verb == QLatin1String("mkd")) {
            recorder.then([this, argument] { client.MakeDirectory(argument); });
        } else if (verb == QLatin1String("rename")) {
            recorder.then([this, argument] {
                // The old name runs up to the first space and the new name takes the rest, so a
                // space can occur only in the new name.
                client.RenameFile(argument.section(u' ', 0, 0), argument.section(u' ', 1));
            });
        } else if (verb == QLatin1String("dele")) {
            recorder.then([this, argument] { client.DeleteFile(argument); });
        } else if (verb == QLatin1String("quit")) {
            recorder.then([this] { client.Quit(); });
        }
    }

    /// Logs in, runs the queued operations and waits for the end of the
    /// connection and of the script.
    bool run() {
        // This call sets everything in motion: the queued closures are held by the recorder and
        // follow from the client's events while the loop below spins.
        client.Login();
        // Both sides have to be done. The client can report its end while the server still has
        // script entries left, and the lists would then be compared too early. False means the
        // wait ran out.
        if (!QTest::qWaitFor([this] { return recorder.ended() && server.finished(); }, kWaitMs))
            return false;
        // Delivers what is still waiting in the queue, so that a surplus event raised at the very
        // end gets into the recorder's list and makes the comparison fail.
        QCoreApplication::sendPostedEvents();
        return true;
    }

    // Declared first and so destroyed last: the folder and its files are removed after the client
    // that may still have one open. For the same reason the recorder goes before the client, and
    // the client before the server.
    QTemporaryDir dir;
    ScriptedFtpServer server;
    TFtp client;
    FtpRecorder recorder;
    // What the server should have stored after one "store"; empty when none was queued.
    QByteArray original;
    std::optional<test::NamedPipe> pipe;
};

} // namespace

// Qt Test runs each private slot as a test and calls it once per row of the slot with the same
// name plus "_data", so a pair has to be renamed together. The class has no fields: each test
// builds its own client, and state passes between tests only through helpers with static storage,
// which the test concerned clears.
class TstFtpSession : public QObject {
    Q_OBJECT
private slots:
    void scriptedConversation_data();
    void scriptedConversation();
    void everyGreetingLineIsReported();
    void storeSendsBlocksAndTimesThem();
    void readyWaitsForDataAfterEarly226();
    void controlLostMidTransferFails();
    void manyStoresUseOneDataConnectionEach();
    void dataListenerFailureEndsTheStore();
    void endlessMultiLineReplyFails();
    void replyWhileIdleEndsTheSessionOnce();
    void cleanQuitSucceeds();
    void nulInArgumentsIsRefused_data();
    void nulInArgumentsIsRefused();
    void serverChangeForgetsTheOther_data();
    void serverChangeForgetsTheOther();
    void busyRefusalLeavesRunningOperation();
    void errorsComeFromTheEventLoop_data();
    void errorsComeFromTheEventLoop();
    void socketsAreClosedOnExec();
    void fileShrinkingWhileSentFails();
    void extraDataConnectionsGetNothing_data();
    void extraDataConnectionsGetNothing();
    void refusedBeforeSending();
    void missingInfoIsAskedFor();
    void failuresBeforeTheConversation_data();
    void failuresBeforeTheConversation();
    void refusedConnectEnds();
    void nameLookupLeavesTheLoopRunning();
    void systemLooksUpLocalhost();
    void digitsFirstNameIsLookedUp_data();
    void digitsFirstNameIsLookedUp();
    void lookupEndedEarlyIsDropped_data();
    void lookupEndedEarlyIsDropped();
    void lookupSlowerThanTheTimeoutTimesOut();
    void wrongStateIsRefused();
    void silentServerTimesOut_data();
    void silentServerTimesOut();
    void drippingReplyTimesOut_data();
    void drippingReplyTimesOut();
    void passiveStoreConnectsToTheControlPeer_data();
    void passiveStoreConnectsToTheControlPeer();
    void passiveConnectUnderWayEndsWithItsStore_data();
    void passiveConnectUnderWayEndsWithItsStore();
    void tlsRefusedOrBroken_data();
    void tlsRefusedOrBroken();
};

// In each row the number of "?" in the script equals the number of expected commands. The event
// lists are compared whole and in order, so they also state which events must not occur. Progress
// reports and reply lines are kept apart from them by the recorder.
void TstFtpSession::scriptedConversation_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("events");

    // A line with a dash after the code is followed by more; the one with a space ends the reply.
    // USER may go out only after the third line, and the connection is reported once however long
    // the greeting is.
    QTest::newRow("multi-line greeting")
        << Script{"220-Welcome\r\n",      "220-to the\r\n",
                  "220 server\r\n",       "?",
                  "331 pw\r\n",           "?",
                  "230 in\r\n",           "?",
                  "215 UNIX Type: L8\r\n"} +
               kQuit
        << QStringList{"quit"} << kLoginCommands + QStringList{"QUIT"}
        << kLoginEvents + kQuitEvents;
    // A server that accepts the user name alone must not be sent the password; the second command
    // is SYST.
    QTest::newRow("230 to USER skips PASS")
        << Script{"220 hi\r\n", "?", "230 no password needed\r\n", "?", "215 UNIX\r\n"} + kQuit
        << QStringList{"quit"} << QStringList{"USER ann", "SYST", "QUIT"}
        << kLoginEvents + kQuitEvents;
    // 332 in answer to PASS asks for an account. The test body sets it to acct-7, and the 230 that
    // follows completes the login as usual.
    QTest::newRow("331 then 332 sends ACCT")
        << Script{"220 hi\r\n", "?",          "331 pw\r\n", "?",           "332 account\r\n",
                  "?",          "230 in\r\n", "?",          "215 UNIX\r\n"} +
               kQuit
        << QStringList{"quit"}
        << QStringList{"USER ann", "PASS pw-S3cret", "ACCT acct-7", "SYST", "QUIT"}
        << kLoginEvents + kQuitEvents;
    // No operation is queued: the client sends QUIT by itself after a refused login. "loggedIn"
    // does not occur, and the one "ready" belongs to the end of the session.
    QTest::newRow("530 to PASS") << Script{"220 hi\r\n", "?", "331 pw\r\n", "?", "530 wrong\r\n"} +
                                        kQuit
                                 << QStringList{}
                                 << QStringList{"USER ann", "PASS pw-S3cret", "QUIT"}
                                 << QStringList{"info fiConnected 127.0.0.1",
                                                "info fiAccessDenied Access Denied",
                                                "error fiAccessDenied"} +
                                        kQuitEvents;
    // The text here is "AccessDenied", while the refusal of PASS has a space in it. Both are
    // compared exactly, so they cannot be unified in the client without changing these lists.
    QTest::newRow("530 to USER") << Script{"220 hi\r\n", "?", "530 not you\r\n"} + kQuit
                                 << QStringList{} << QStringList{"USER ann", "QUIT"}
                                 << QStringList{"info fiConnected 127.0.0.1",
                                                "info fiAccessDenied AccessDenied",
                                                "error fiAccessDenied"} +
                                        kQuitEvents;
    // The script has no "?", since nothing may be sent after such a greeting, not even QUIT.
    QTest::newRow("greeting not 2xx")
        << Script{"421 too many users\r\n"} << QStringList{} << QStringList{}
        << QStringList{"info fiConnected 127.0.0.1", "error fiNoGreeting", "ready",
                       "info fiAvailable Available", "quit"};
    // The completion event fires after a failure too, behind the error and "ready". Whoever
    // handles directoryChanged has to ask Success() whether it worked. The session itself goes on
    // and can still quit properly.
    QTest::newRow("550 to CWD") << kLogin + Script{"?", "550 no such directory\r\n"} + kQuit
                                << QStringList{"cwd www", "quit"}
                                << kLoginCommands + QStringList{"CWD www", "QUIT"}
                                << kLoginEvents +
                                       QStringList{"error fiCommandFailed", "ready",
                                                   "directoryChanged"} +
                                       kQuitEvents;
    QTest::newRow("MKD and CWD accepted")
        << kLogin + Script{"?", "257 created\r\n", "?", "250 changed\r\n"} + kQuit
        << QStringList{"mkd www", "cwd www", "quit"}
        << kLoginCommands + QStringList{"MKD www", "CWD www", "QUIT"}
        << kLoginEvents + QStringList{"ready", "directoryCreated", "ready", "directoryChanged"} +
               kQuitEvents;
    // Two commands make up one operation, with a single "ready" and a single completion event at
    // its end. The 350 in between is not reported as either.
    QTest::newRow("rename accepted")
        << kLogin + Script{"?", "350 ready for RNTO\r\n", "?", "250 renamed\r\n"} + kQuit
        << QStringList{"rename .a.htm.part a.htm", "quit"}
        << kLoginCommands + QStringList{"RNFR .a.htm.part", "RNTO a.htm", "QUIT"}
        << kLoginEvents + QStringList{"ready", "fileRenamed"} + kQuitEvents;
    // RNTO is already on its way when the 550 arrives, so its 503 has to be read as well. Left
    // unread, it would be taken for the answer to QUIT and each later reply would be off by one.
    // The operation still reports one error.
    QTest::newRow("RNFR refused: the answer to RNTO, sent with it, is passed over")
        << kLogin + Script{"?", "550 no such file\r\n", "?", "503 RNFR first\r\n"} + kQuit
        << QStringList{"rename x y", "quit"}
        << kLoginCommands + QStringList{"RNFR x", "RNTO y", "QUIT"}
        << kLoginEvents + QStringList{"error fiCommandFailed", "ready", "fileRenamed"} +
               kQuitEvents;
    // Gives the same events as a refused RNFR, so the owner cannot tell from them which half
    // failed.
    QTest::newRow("RNTO refused")
        << kLogin + Script{"?", "350 go on\r\n", "?", "553 not allowed\r\n"} + kQuit
        << QStringList{"rename x y", "quit"}
        << kLoginCommands + QStringList{"RNFR x", "RNTO y", "QUIT"}
        << kLoginEvents + QStringList{"error fiCommandFailed", "ready", "fileRenamed"} +
               kQuitEvents;
    // The same command twice, to show that a success does not hide a later failure and that the
    // refusal leaves the session usable for QUIT.
    QTest::newRow("DELE accepted, then refused")
        << kLogin + Script{"?", "250 deleted\r\n", "?", "550 gone already\r\n"} + kQuit
        << QStringList{"dele x", "dele x", "quit"}
        << kLoginCommands + QStringList{"DELE x", "DELE x", "QUIT"}
        << kLoginEvents +
               QStringList{"ready", "fileDeleted", "error fiCommandFailed", "ready",
                           "fileDeleted"} +
               kQuitEvents;
    QTest::newRow("store 5000 bytes, 226 after the data")
        << kLogin + kStore + kQuit << QStringList{"store 5000", "quit"}
        << kLoginCommands + kStoreCommands + QStringList{"QUIT"}
        << kLoginEvents +
               QStringList{"info fiFileSize 5000", "info fiTransferDone Transfer done", "ready",
                           "fileStored"} +
               kQuitEvents;
    // Some servers connect as soon as they get PORT. The client has to accept that connection
    // before the 200 and hold it until STOR has been answered with 150.
    QTest::newRow("data connection made at PORT, before STOR")
        << kLogin + Script{"?", "200 type\r\n", "?",      "!connect",    "200 connected\r\n",
                           "?", "150 go\r\n",   "!drain", "226 done\r\n"} +
               kQuit
        << QStringList{"store 100000", "quit"}
        << kLoginCommands + kStoreCommands + QStringList{"QUIT"}
        << kLoginEvents +
               QStringList{"info fiFileSize 100000", "info fiTransferDone Transfer done", "ready",
                           "fileStored"} +
               kQuitEvents;
    // With no bytes to send, the data connection must still be accepted and closed, or the server
    // would wait for the end of the file. Size and completion are reported as for any other store.
    QTest::newRow("store an empty file")
        << kLogin + kStore + kQuit << QStringList{"store 0", "quit"}
        << kLoginCommands + kStoreCommands + QStringList{"QUIT"}
        << kLoginEvents +
               QStringList{"info fiFileSize 0", "info fiTransferDone Transfer done", "ready",
                           "fileStored"} +
               kQuitEvents;
    // A refused STOR ends just this store, and QUIT follows. There is no fiFileSize entry, because
    // no transfer began.
    QTest::newRow("553 to STOR")
        << kLogin + Script{"?", "200 type\r\n", "?", "200 port\r\n", "?", "553 not allowed\r\n"} +
               kQuit
        << QStringList{"store 10", "quit"} << kLoginCommands + kStoreCommands + QStringList{"QUIT"}
        << kLoginEvents + QStringList{"error fiCommandFailed", "ready", "fileStored"} + kQuitEvents;
    // A refused TYPE ends the whole session, unlike a refused STOR: the error is fiRefused, no
    // QUIT is sent, and "quit" follows the completion event directly. The row for PORT behaves the
    // same way one command later.
    QTest::newRow("TYPE refused") << kLogin + Script{"?", "504 no\r\n"} << QStringList{"store 10"}
                                  << kLoginCommands + QStringList{"TYPE I"}
                                  << kLoginEvents +
                                         QStringList{"error fiRefused", "ready", "fileStored",
                                                     "info fiAvailable Available", "quit"};
    QTest::newRow("PORT refused") << kLogin + Script{"?", "200 type\r\n", "?",
                                                     "500 Illegal PORT command.\r\n"}
                                  << QStringList{"store 10"}
                                  << kLoginCommands + QStringList{"TYPE I", "PORT 127,0,0,1"}
                                  << kLoginEvents +
                                         QStringList{"error fiRefused", "ready", "fileStored",
                                                     "info fiAvailable Available", "quit"};
    // Line ends and the code at the start of a line are torn apart here, so the client has to keep
    // an unfinished line between reads. The line "230-" with nothing after it still counts as a
    // continuation.
    QTest::newRow("replies split at every byte")
        << Script{"!bytes 220-a\r\n220 b\r\n",
                  "?",
                  "!bytes 331 pw\r\n",
                  "?",
                  "!bytes 230-x\r\n230-\r\n230 in\r\n",
                  "?",
                  "!bytes 215 UNIX\r\n",
                  "?",
                  "!bytes 221 bye\r\n",
                  "!close"}
        << QStringList{"quit"} << kLoginCommands + QStringList{"QUIT"}
        << kLoginEvents + kQuitEvents;
    // The client ends the session although the server refuses and does not close. As the server
    // has not gone away, there is no fiDisconnected entry.
    QTest::newRow("QUIT refused") << kLogin + Script{"?", "500 not now\r\n"} << QStringList{"quit"}
                                  << kLoginCommands + QStringList{"QUIT"}
                                  << kLoginEvents + QStringList{"error fiNoError", "ready",
                                                                "info fiAvailable Available",
                                                                "quit"};
    // 1048576 bytes are 1024 * 1024. The line has to be given up with fiReadError instead of being
    // collected without limit, and no further command is sent.
    QTest::newRow("reply line of 1 MB")
        << Script{"220 hi\r\n", "?", "!big 1048576"} << QStringList{} << QStringList{"USER ann"}
        << QStringList{"info fiConnected 127.0.0.1",
                       "error fiReadError",
                       "ready",
                       "info fiAvailable Available",
                       "quit",
                       "info fiAvailable Available",
                       "quit"};
}

void TstFtpSession::scriptedConversation() {
    QFETCH(Script, script);
    QFETCH(QStringList, operations);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, events);

    Session session(script);
    // Set for all rows, but sent only where the script asks for an account with 332.
    session.client.UserAccount = QStringLiteral("acct-7");
    for (const QString& operation : operations)
        session.queue(operation);
    QVERIFY(session.run());

    // Compared first, because a script that went wrong explains the differences in the lists
    // below.
    QCOMPARE(session.server.failure(), QString());
    QCOMPARE(withoutDataPort(session.server.commands()), commands);
    QCOMPARE(session.recorder.events, events);
    // Looks for a whole entry equal to "!drain", that is, a script in which the server takes the
    // file. The rows concerned queue one store each, so original is that store's content.
    if (script.contains("!drain"))
        QCOMPARE(session.server.stored(), session.original);
    // The server did get the password in the clear, as the command list shows; what the client
    // reports to its owner must have it masked. The second check makes sure that the masked line
    // was reported and not just left out.
    QVERIFY(!session.recorder.everything().contains(kPassword));
    if (commands.contains(QStringLiteral("PASS pw-S3cret")))
        QVERIFY(session.recorder.sent.contains(QStringLiteral("PASS ******")));
}

// Uses the short login, where 230 answers USER, since the matter here is the greeting. All three
// lines must arrive unshortened, in order and with their codes.
void TstFtpSession::everyGreetingLineIsReported() {
    Session session(Script{"220-one\r\n", "220-two\r\n", "220 three\r\n", "?", "230 in\r\n", "?",
                           "215 UNIX\r\n"} +
                    kQuit);
    session.queue(QStringLiteral("quit"));
    QVERIFY(session.run());
    QCOMPARE(session.recorder.replies.mid(0, 3), (QStringList{"220-one", "220-two", "220 three"}));
    QCOMPARE(session.recorder.sent.first(), QStringLiteral("USER ann"));
    // The type of server is taken from the answer to SYST, so it is known once the login is
    // complete.
    QCOMPARE(session.client.ServerType(), ftpstUNIX);
}

// The clock moves on by 100 at each reading, which makes the times exact. 5000 bytes go out as
// 2048 + 2048 + 904, with one reading per block, hence 100, 200 and 300, and one more at the end,
// hence 400. An additional reading of the clock during a transfer would shift these numbers.
void TstFtpSession::storeSendsBlocksAndTimesThem() {
    // Declared before the session, because the clock captures it by reference.
    qint64 now = 0;
    Session session(kLogin + kStore + kQuit, [&now] { return now += 100; });
    session.queue(QStringLiteral("store 5000"));
    session.queue(QStringLiteral("quit"));
    QVERIFY(session.run());

    QCOMPARE(session.recorder.progress, (QList<qint64>{2048, 4096, 5000}));
    QCOMPARE(session.recorder.progressTimes, (QList<qint64>{100, 200, 300}));
    QCOMPARE(session.client.BytesTransferred(), 5000);
    QCOMPARE(session.client.TransferTime(), 400);
    QCOMPARE(session.server.stored(), session.original);
}

// Of the two events that end a store, the reply and the last of the data, either may come first.
// Here the server takes one byte and then sends 226, and the client must not call itself ready
// until the data has gone as well.
void TstFtpSession::readyWaitsForDataAfterEarly226() {
    // Larger than the socket buffers, so that the file is still going out
    // when the reply comes.
    Session session(kLogin +
                    Script{"?", "200 type\r\n", "?", "200 port\r\n", "?", "150 go\r\n", "!connect",
                           "!read 1", "226 early\r\n", "!drain"} +
                    kQuit);
    session.queue(QStringLiteral("store 16777216"));
    session.queue(QStringLiteral("quit"));
    QVERIFY(session.run());

    const QStringList& timeline = session.recorder.timeline;
    const qsizetype reply = timeline.indexOf(QStringLiteral("reply 226 early"));
    const qsizetype done = timeline.indexOf(QStringLiteral("info fiTransferDone Transfer done"));
    QVERIFY(reply >= 0);
    QVERIFY(reply < done);
    // The search starts at the reply, since the login has left an earlier "ready" in the timeline.
    // The first one found must stand directly behind the end of the transfer; one given at the 226
    // would be found sooner.
    QCOMPARE(timeline.indexOf(QStringLiteral("ready"), reply), done + 1);
    QCOMPARE(session.server.stored(), session.original);
}

// The server takes 1000 of 8388608 bytes and closes the control connection. The store cannot be
// confirmed any more, so it has to end as failed, without fiTransferDone, and still raise its
// completion event.
void TstFtpSession::controlLostMidTransferFails() {
    Session session(kLogin + Script{"?", "200 type\r\n", "?", "200 port\r\n", "?", "150 go\r\n",
                                    "!connect", "!read 1000", "!close"});
    session.queue(QStringLiteral("store 8388608"));
    // Starts with the value that fails the test, so a completion event that never comes is noticed
    // too.
    bool storedWithSuccess = true;
    session.noteSuccessAt(&TFtp::OnFileStored, storedWithSuccess);
    QVERIFY(session.run());

    QCOMPARE(
        session.recorder.events,
        (kLoginEvents + QStringList{"info fiFileSize 8388608", "info fiDisconnected Disconnected",
                                    "error fiDisconnected", "ready", "fileStored",
                                    "info fiAvailable Available", "quit"}));
    QVERIFY(!storedWithSuccess);
    QCOMPARE(session.client.LastError(), fiDisconnected);
}

void TstFtpSession::manyStoresUseOneDataConnectionEach() {
    // More stores than the data connection has slots; for each the server
    // connects once at PORT and again for the file after STOR.
    constexpr int kStores = TServSock::kSlots + 6;
    Script script = kLogin;
    QStringList events = kLoginEvents;
    // In each round the first connection, made at PORT, is the extra one and must receive nothing;
    // the file goes to the second, made after STOR. "!extra-ended" comes last, so the next round
    // starts with the extra connection gone.
    for (int i = 0; i < kStores; ++i) {
        script +=
            Script{"?",        "200 type\r\n", "?",      "!extra 127.0.0.1", "200 port\r\n", "?",
                   "!connect", "150 go\r\n",   "!drain", "226 done\r\n",     "!extra-ended"};
        events += QStringList{"info fiFileSize 3000", "info fiTransferDone Transfer done", "ready",
                              "fileStored"};
    }
    Session session(script + kQuit);
    for (int i = 0; i < kStores; ++i)
        session.queue(QStringLiteral("store 3000"));
    session.queue(QStringLiteral("quit"));
    QVERIFY(session.run());

    QCOMPARE(session.server.failure(), QString());
    QCOMPARE(session.server.extraReceived(), 0);
    // All stores have the same size and therefore the same bytes, so the stored data is that
    // content once per round, joined together.
    QVERIFY(session.server.stored() == session.original.repeated(kStores));
    QCOMPARE(session.recorder.events, events + kQuitEvents);
    // Slots are numbered from 1, so the upper bound is included. A socket of -1 marks a closed
    // slot.
    for (int slot = 1; slot <= TServSock::kSlots; ++slot)
        QCOMPARE(session.client.dataConnection().slotSocket(slot)->Socket(), -1);
}

void TstFtpSession::dataListenerFailureEndsTheStore() {
    // Only bind is replaced. The control connection needs no bind, so the login works and the
    // first failure comes when the client opens its data listener. The script stops after TYPE
    // because PORT cannot be sent without a port to name.
    Session session(kLogin + Script{"?", "200 type\r\n"}, monotonicTicks,
                    libcWith("bind", reinterpret_cast<void*>(&bindPortsExhausted)));
    session.queue(QStringLiteral("store 10"));
    QVERIFY(session.run());

    QCOMPARE(session.server.commands(), kLoginCommands + QStringList{"TYPE I"});
    QCOMPARE(session.recorder.events,
             (kLoginEvents + QStringList{"info fiSocketError Bind failed, WSAEADDRINUSE",
                                         "error fiSocketError", "ready", "fileStored",
                                         "info fiAvailable Available", "quit"}));
    QCOMPARE(session.client.LastError(), fiSocketError);
    QVERIFY(!session.client.Success());
}

void TstFtpSession::endlessMultiLineReplyFails() {
    // Each line has the dash that announces another, so the reply has no end. Without a limit on
    // the lines of one reply the client would go on reading for as long as the server sends.
    Session session(Script{"!lines 1000000 220-x\r\n"});
    // Made after the Session, whose recorder has set the handler that gets wrapped here.
    const LoopTurns turns(session.client);
    QVERIFY(session.run());

    QCOMPARE(
        session.recorder.events,
        (QStringList{"info fiConnected 127.0.0.1", "error fiReadError", "ready",
                     "info fiAvailable Available", "quit", "info fiAvailable Available", "quit"}));
    // Exactly as many lines as the limit allows are reported, and none after that.
    QCOMPARE(session.recorder.replies.size(), FtpReplyReader::kMaxReplyLines);
    // The other half of the test: even a server that sends without pause must not keep the client
    // from returning to the event loop. The number found is printed if the check fails.
    QVERIFY2(turns.mostLinesAtOnce() <= TFtp::kLinesPerTurn,
             qPrintable(QString::number(turns.mostLinesAtOnce())));
}

void TstFtpSession::replyWhileIdleEndsTheSessionOnce() {
    // The server times the idle session out after a completed store.
    Session session(kLogin + kStore + Script{"!wait", "421 Timeout.\r\n", "!close"});
    session.queue(QStringLiteral("store 5000"));
    const auto stored = session.client.OnFileStored;
    // The recorder's handler runs first, then the server is let out of "!wait". This way the 421
    // reaches a client whose store is complete and which expects no reply.
    session.client.OnFileStored = [&](QObject* sender) {
        stored(sender);
        session.server.release();
    };
    QVERIFY(session.run());

    QCOMPARE(session.server.failure(), QString());
    // No "quit" was queued, yet the list ends like a normal one and holds the end of the session
    // once, although both the 421 and the close could announce it.
    QCOMPARE(session.recorder.events,
             (kLoginEvents +
              QStringList{"info fiFileSize 5000", "info fiTransferDone Transfer done", "ready",
                          "fileStored"} +
              kQuitEvents));
    // The end of an idle session is not a failure of the store that came before it.
    QVERIFY(session.client.Success());
}

void TstFtpSession::cleanQuitSucceeds() {
    // Runs once with QUIT alone and once after a refused CWD: the error left by the earlier
    // operation must be cleared by the time the quit reports its result.
    for (const QString& before : {QString(), QStringLiteral("cwd missing")}) {
        Session session(kLogin + (before.isEmpty() ? Script{} : Script{"?", "550 no\r\n"}) + kQuit);
        if (!before.isEmpty())
            session.queue(before);
        session.queue(QStringLiteral("quit"));
        // Starts as false, so the test also fails if OnFtpQuit is never raised.
        bool succeeded = false;
        session.noteSuccessAt(&TFtp::OnFtpQuit, succeeded);
        QVERIFY(session.run());
        QVERIFY2(succeeded, qPrintable(before));
        QCOMPARE(session.client.LastError(), fiNoError);
    }
}

// A row puts the bad text either into an operation or into the client field named in the second
// column. The refused command has no "?" in its script and is missing from the command list: the
// check happens before anything is sent. Sent as it is, a NUL could make a server that uses C
// strings act on the shorter name.
void TstFtpSession::nulInArgumentsIsRefused_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("events");

    const QString nul = withControl("safe.txt", QChar(0), "../../evil");
    const Script bye{"?", "221 bye\r\n", "!close"};
    const QStringList withQuit = kLoginCommands + QStringList{"QUIT"};
    const QStringList refused{"error fiCommandFailed", "ready"};
    const QStringList loginRefused{"info fiConnected 127.0.0.1",
                                   "info fiAccessDenied Access Denied", "error fiAccessDenied"};
    QTest::newRow("file name") << kLogin + kQuit << QString()
                               << QStringList{"store-as " + nul, "quit"} << withQuit
                               << kLoginEvents + refused + QStringList{"fileStored"} + kQuitEvents;
    QTest::newRow("directory to change to")
        << kLogin + kQuit << QString() << QStringList{"cwd " + nul, "quit"} << withQuit
        << kLoginEvents + refused + QStringList{"directoryChanged"} + kQuitEvents;
    QTest::newRow("directory to make")
        << kLogin + kQuit << QString() << QStringList{"mkd " + nul, "quit"} << withQuit
        << kLoginEvents + refused + QStringList{"directoryCreated"} + kQuitEvents;
    // The text has no space in it, so queue() still divides old and new name at the right place.
    QTest::newRow("old name of a rename")
        << kLogin + kQuit << QString() << QStringList{"rename " + nul + " b", "quit"} << withQuit
        << kLoginEvents + refused + QStringList{"fileRenamed"} + kQuitEvents;
    QTest::newRow("new name of a rename")
        << kLogin + kQuit << QString() << QStringList{"rename a " + nul, "quit"} << withQuit
        << kLoginEvents + refused + QStringList{"fileRenamed"} + kQuitEvents;
    QTest::newRow("file to delete")
        << kLogin + kQuit << QString() << QStringList{"dele " + nul, "quit"} << withQuit
        << kLoginEvents + refused + QStringList{"fileDeleted"} + kQuitEvents;
    // The directory is refused after the login has been accepted. The login therefore still
    // completes with "loggedIn" and the session stays usable, while the error is reported in
    // between.
    QTest::newRow("initial directory")
        << kLogin + kQuit << QStringLiteral("InitialDirectory") << QStringList{"quit"} << withQuit
        << QStringList{"info fiConnected 127.0.0.1", "info fiLoggedIn Logged in",
                       "error fiCommandFailed", "ready", "loggedIn"} +
               kQuitEvents;
    // The first command after the greeting is QUIT. The rows for password and account stop one and
    // two commands later, each at the point where the bad field would have been sent.
    QTest::newRow("user") << Script{"220 hi\r\n"} + bye << QStringLiteral("UserName")
                          << QStringList{} << QStringList{"QUIT"}
                          << QStringList{"info fiConnected 127.0.0.1",
                                         "info fiAccessDenied AccessDenied",
                                         "error fiAccessDenied"} +
                                 kQuitEvents;
    QTest::newRow("password") << Script{"220 hi\r\n", "?", "331 pw\r\n"} + bye
                              << QStringLiteral("UserPassword") << QStringList{}
                              << QStringList{"USER ann", "QUIT"} << loginRefused + kQuitEvents;
    QTest::newRow("account") << Script{"220 hi\r\n", "?", "331 pw\r\n", "?", "332 acct\r\n"} + bye
                             << QStringLiteral("UserAccount") << QStringList{}
                             << QStringList{"USER ann", "PASS pw-S3cret", "QUIT"}
                             << loginRefused + kQuitEvents;
}

void TstFtpSession::nulInArgumentsIsRefused() {
    QFETCH(Script, script);
    QFETCH(QString, field);
    QFETCH(QStringList, operations);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, events);

    Session session(script);
    const QString nul = withControl("safe.txt", QChar(0), "../../evil");
    // Goes with names by position: the index found in one list is used in the other, so both must
    // keep the same order.
    QString* const fields[] = {&session.client.UserName, &session.client.UserPassword,
                               &session.client.UserAccount, &session.client.InitialDirectory};
    const QStringList names{"UserName", "UserPassword", "UserAccount", "InitialDirectory"};
    // An empty field means that the bad text is already in the operation.
    if (!field.isEmpty())
        *fields[names.indexOf(field)] = nul;
    for (const QString& operation : operations)
        session.queue(operation);
    QVERIFY(session.run());
    QCOMPARE(session.server.commands(), commands);
    QCOMPARE(session.recorder.events, events);
}

// The last server set decides. A name leaves the address text at its zero value and an address
// leaves the name empty, so there are never two places the login could go to.
void TstFtpSession::serverChangeForgetsTheOther_data() {
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<QString>("hostName");
    QTest::addColumn<QString>("addressText");
    QTest::newRow("name, then address")
        << QStringList{"ftp.example.invalid", "127.0.0.1"} << QString() << "127.0.0.1";
    QTest::newRow("address, then name")
        << QStringList{"127.0.0.1", "ftp.example.invalid"} << "ftp.example.invalid"
        << "0.0.0.0";
    QTest::newRow("name, address, name")
        << QStringList{"a.example.invalid", "10.0.0.1", "b.example.invalid"} << "b.example.invalid"
        << "0.0.0.0";
    // A leading digit does not make an address. The next row goes further, with a name that begins
    // with four complete numbers and dots.
    QTest::newRow("name beginning with a digit")
        << QStringList{"1and1-ftp.example.com"} << "1and1-ftp.example.com"
        << "0.0.0.0";
    QTest::newRow("digits and dots that are no address")
        << QStringList{"127.0.0.1.example.com"} << "127.0.0.1.example.com"
        << "0.0.0.0";
}

void TstFtpSession::serverChangeForgetsTheOther() {
    QFETCH(QStringList, servers);
    QFETCH(QString, hostName);
    QFETCH(QString, addressText);

    TFtp client;
    for (const QString& server : servers)
        client.setFtpServer(server);
    QCOMPARE(client.FtpServer(), servers.last());
    QCOMPARE(client.HostName, hostName);
    QCOMPARE(client.AddressText, addressText);

    // The login goes where the last server names, and nowhere else.
    if (!hostName.isEmpty())
        return;
    // The replaced look-up finds no name at all, so the login can succeed only if the client does
    // not ask for the name that was set first.
    Session session(kLogin + kQuit, monotonicTicks,
                    libcWith("getaddrinfo", reinterpret_cast<void*>(&lookupFindsNothing)));
    for (const QString& server : servers)
        session.client.setFtpServer(server);
    session.queue(QStringLiteral("quit"));
    QVERIFY(session.run());
    QCOMPARE(session.server.commands(), kLoginCommands + QStringList{"QUIT"});
    QCOMPARE(session.recorder.events, kLoginEvents + kQuitEvents);
}

void TstFtpSession::busyRefusalLeavesRunningOperation() {
    Session session(kLogin + Script{"?", "250 changed\r\n"} + kQuit);
    // A file that exists, so that the store below is refused because the client is busy and for no
    // other reason.
    const QString local = session.makeFile(QStringLiteral("local.txt"), "text");
    bool changedWithSuccess = false;
    session.noteSuccessAt(&TFtp::OnDirectoryChanged, changedWithSuccess);
    // CWD is started and four further calls follow before the event loop gets a turn. Each must
    // report fiBusy and nothing more: no "ready" and no completion event, as these would look like
    // the end of the running CWD.
    session.recorder.then([&] {
        session.client.ChangeDirectory(QStringLiteral("www"));
        session.client.LocalFile = local;
        session.client.RemoteFile = QStringLiteral("f.txt");
        session.client.StoreFile();
        session.client.MakeDirectory(QStringLiteral("other"));
        session.client.Quit();
        session.client.Login();
    });
    session.queue(QStringLiteral("quit"));
    QVERIFY(session.run());

    QCOMPARE(session.server.commands(), (kLoginCommands + QStringList{"CWD www", "QUIT"}));
    QCOMPARE(session.recorder.events, (kLoginEvents +
                                       QStringList{"error fiBusy", "error fiBusy", "error fiBusy",
                                                   "error fiBusy", "ready", "directoryChanged"} +
                                       kQuitEvents));
    QVERIFY(changedWithSuccess);
    // The successful CWD is remembered as the directory to start in, and the refused calls have
    // not changed it.
    QCOMPARE(session.client.InitialDirectory, QStringLiteral("www"));
}

// A login can be refused by the answer to USER, by the answer to PASS or by the client's own check
// of the name, which lets no line feed through. Each way has its own row.
void TstFtpSession::errorsComeFromTheEventLoop_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("userName");
    const Script bye{"?", "221 bye\r\n", "!close"};
    QTest::newRow("530 to USER") << Script{"220 hi\r\n", "?", "530 not you\r\n"} + bye
                                 << QStringLiteral("ann");
    QTest::newRow("530 to PASS") << Script{"220 hi\r\n", "?", "331 pw\r\n", "?", "530 wrong\r\n"} +
                                        bye
                                 << QStringLiteral("ann");
    QTest::newRow("user name refused")
        << Script{"220 hi\r\n"} + bye << withControl("ann", QLatin1Char('\n'), "DELE x");
}

void TstFtpSession::errorsComeFromTheEventLoop() {
    QFETCH(Script, script);
    QFETCH(QString, userName);

    // The record is shared by all rows, so the bytes of the row before have to go first.
    bytesSentThroughTable().clear();
    Session session(script, monotonicTicks,
                    libcWith("send", reinterpret_cast<void*>(&sendRecorded)));
    session.client.UserName = userName;
    // A value that does not end in QUIT, so that the check below fails if no error is ever
    // reported.
    QByteArray sentAtError = "(no error)";
    const auto error = session.client.OnFtpError;
    session.client.OnFtpError = [&](QObject* sender, FtpInfo kind, const QString& text) {
        // Copies the bytes sent up to this moment, before the owner's handler could set off any
        // further command.
        sentAtError = bytesSentThroughTable();
        error(sender, kind, text);
    };
    QVERIFY(session.run());
    // The refusal handles the reply and sends QUIT; only then does its error
    // reach the owner.
    QVERIFY2(sentAtError.endsWith("QUIT\r\n"), sentAtError.constData());
    QCOMPARE(session.recorder.events.last(), QStringLiteral("quit"));
}

void TstFtpSession::socketsAreClosedOnExec() {
    // The sockets the test program was itself started with are inherited as well and say nothing
    // about the client, so they are noted before there is a session.
    const QStringList before = socketsOfAChild();
    QVERIFY2(!before.contains(QStringLiteral("(ls did not run)")), "cannot start ls");
    Session session(kLogin + kStore + kQuit);
    session.queue(QStringLiteral("store 5000"));
    session.queue(QStringLiteral("quit"));
    // This placeholder is not in before, so the loop at the end fails if the listing was never
    // made.
    QStringList during{QStringLiteral("(never listed)")};
    const auto report = session.client.OnFtpInfo;
    session.client.OnFtpInfo = [&](QObject* sender, FtpInfo kind, const QString& text) {
        // The control connection, the data listener and the data connection
        // are all open while the file goes out.
        if (kind == fiFileSize)
            during = socketsOfAChild();
        report(sender, kind, text);
    };
    QVERIFY(session.run());
    for (const QString& socket : during)
        QVERIFY2(before.contains(socket), qPrintable(socket + QStringLiteral(" was inherited")));
}

// The size is announced from the file as it was at the start. If the file then gives out early,
// the store must fail, although the server sees a normal end of data and answers 226.
void TstFtpSession::fileShrinkingWhileSentFails() {
    Session session(kLogin +
                    Script{"?", "200 type\r\n", "?", "200 port\r\n", "?", "150 go\r\n", "!connect",
                           "!drain", "226 done\r\n"} +
                    kQuit);
    session.queue(QStringLiteral("store 16777216"));
    session.queue(QStringLiteral("quit"));
    const auto record = session.client.OnFtpInfo;
    session.client.OnFtpInfo = [&](QObject* sender, FtpInfo kind, const QString& text) {
        record(sender, kind, text);
        // True once, after the first block of 2048 bytes. The file is then cut to 4096 bytes, two
        // blocks, out of the 16777216 announced.
        if (kind == fiProgress && session.client.BytesTransferred() == 2048)
            QFile::resize(session.client.LocalFile, 4096);
    };
    QVERIFY(session.run());

    QCOMPARE(session.recorder.events,
             (kLoginEvents +
              QStringList{"info fiFileSize 16777216", "info fiFileReadError File read",
                          "error fiFileReadError", "ready", "fileStored"} +
              kQuitEvents));
    QVERIFY(session.server.stored().size() < session.original.size());
}

// The row's steps go in behind the "?" for STOR and before the 226, so they decide who connects
// during the transfer and when.
void TstFtpSession::extraDataConnectionsGetNothing_data() {
    QTest::addColumn<Script>("transfer");
    QTest::addColumn<int>("size");
    // Only the server's address may connect; a peer elsewhere is closed at once.
    QTest::newRow("other peer, before the file")
        << Script{"150 go\r\n", "!extra 127.0.0.2", "!extra-ended", "!connect", "!drain"} << 5000;
    // Once the file is going out, even the server's own address gets nothing.
    QTest::newRow("server's address, during the file")
        << Script{"150 go\r\n",       "!connect",     "!read 1000",
                  "!extra 127.0.0.1", "!extra-ended", "!drain"}
        << 8388608;
}

void TstFtpSession::extraDataConnectionsGetNothing() {
    QFETCH(Script, transfer);
    QFETCH(int, size);

    Session session(kLogin + Script{"?", "200 type\r\n", "?", "200 port\r\n", "?"} + transfer +
                    Script{"226 done\r\n"} + kQuit);
    session.queue(QStringLiteral("store %1").arg(size));
    session.queue(QStringLiteral("quit"));
    QVERIFY(session.run());

    QCOMPARE(session.server.failure(), QString());
    // The extra connection has been closed without a single byte, and the checks after it show
    // that the real transfer was not disturbed.
    QCOMPARE(session.server.extraReceived(), 0);
    QVERIFY(session.server.stored() == session.original);
    QCOMPARE(session.recorder.events,
             (kLoginEvents +
              QStringList{QStringLiteral("info fiFileSize %1").arg(size),
                          "info fiTransferDone Transfer done", "ready", "fileStored"} +
              kQuitEvents));
}

// Every operation but the last is refused by the client itself, so the script is a bare login and
// quit. Each refusal must still give an error, "ready" and its completion event, or the queue
// would stop there.
void TstFtpSession::refusedBeforeSending() {
    Session session(kLogin + kQuit);
    for (const char* operation : {"cwd a\r\nDELE x", "mkd b\nc", "store-as f\r\nDELE y",
                                  "store-as ", "store-missing", "store-pipe", "quit"}) {
        session.queue(QString::fromLatin1(operation));
    }
    QVERIFY(session.run());
    QVERIFY(!session.pipe->released());
    QCOMPARE(session.server.commands(), (kLoginCommands + QStringList{"QUIT"}));
    // The kinds of error tell the causes apart: a line break in a name is fiCommandFailed, an
    // empty remote name is fiNoRemoteFile, and both a missing local file and a named pipe are
    // fiNoLocalFile.
    QCOMPARE(
        session.recorder.events,
        (kLoginEvents +
         QStringList{"error fiCommandFailed", "ready", "directoryChanged", "error fiCommandFailed",
                     "ready", "directoryCreated", "error fiCommandFailed", "ready", "fileStored",
                     "error fiNoRemoteFile", "ready", "fileStored", "error fiNoLocalFile", "ready",
                     "fileStored", "error fiNoLocalFile", "ready", "fileStored"} +
         kQuitEvents));

    // The user name comes from a field, not from an operation, and gets the same check: the part
    // behind the line break must not reach the server as a command of its own.
    Session injected(Script{"220 hi\r\n", "?", "221 bye\r\n", "!close"});
    injected.client.UserName = QStringLiteral("ann\r\nDELE z");
    QVERIFY(injected.run());
    QCOMPARE(injected.server.commands(), QStringList{"QUIT"});
    QCOMPARE(injected.recorder.events,
             (QStringList{"info fiConnected 127.0.0.1", "info fiAccessDenied AccessDenied",
                          "error fiAccessDenied"} +
              kQuitEvents));
}

void TstFtpSession::missingInfoIsAskedFor() {
    Session session(kLogin + kQuit);
    // Takes back what the Session has filled in. The port stays, so the answers given below lead
    // to the scripted server.
    session.client.setFtpServer(QString());
    session.client.UserName.clear();
    session.client.UserPassword.clear();
    QList<TFtpInfoNeeded> asked;
    session.client.OnFtpNeedInfo = [&](QObject*, TFtpInfoNeeded need, QString& value) {
        asked << need;
        // Indexed by the kind of question, so the order of the answers must follow the values of
        // TFtpInfoNeeded. The reply goes back through the reference.
        const QStringList answers{QStringLiteral("127.0.0.1"), QStringLiteral("ann"), kPassword};
        value = answers.value(need);
    };
    session.queue(QStringLiteral("quit"));
    QVERIFY(session.run());
    // Each item is asked for once, in the order in which the login needs it.
    QCOMPARE(asked, (QList<TFtpInfoNeeded>{needServer, needUserName, needPassword}));
    QCOMPARE(session.server.commands(), (kLoginCommands + QStringList{"QUIT"}));
}

void TstFtpSession::failuresBeforeTheConversation_data() {
    QTest::addColumn<std::shared_ptr<const WinsockLibrary>>("library");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QStringList>("events");

    // The tail of a login that had begun. Rows without it fail before anything is started, so the
    // error is their single event.
    const QStringList ended{"ready", "info fiAvailable Available", "quit"};
    QTest::newRow("Winsock missing")
        << WinsockLibrary::load("libkorvel-absent.so.0") << QStringLiteral("127.0.0.1")
        << QStringList{"error fiNoWinsock"};
    // One missing entry point makes the whole library unusable, even one that this login would not
    // have reached.
    QTest::newRow("entry point missing")
        << libcWith("listen", nullptr) << QStringLiteral("127.0.0.1")
        << QStringList{"error fiNoWinsock"};
    QTest::newRow("no server") << WinsockLibrary::load() << QString()
                               << QStringList{"error fiNoServer"};
    QTest::newRow("server name not found")
        << libcWith("getaddrinfo", reinterpret_cast<void*>(&lookupFindsNothing))
        << QStringLiteral("ftp.example.invalid")
        << QStringList{"info fiHostNotFound", "error fiHostNotFound"} + ended +
               QStringList{"info fiAvailable Available", "quit"};
    QTest::newRow("server name beginning with a digit not found")
        << libcWith("getaddrinfo", reinterpret_cast<void*>(&lookupFindsNothing))
        << QStringLiteral("1and1-ftp.invalid")
        << QStringList{"info fiHostNotFound", "error fiHostNotFound"} + ended +
               QStringList{"info fiAvailable Available", "quit"};
    // Fails one step earlier than the row below, where the socket exists but the connect is
    // refused within the call. The events are the same.
    QTest::newRow("socket cannot be created")
        << libcWith("socket", reinterpret_cast<void*>(&socketFails)) << QStringLiteral("127.0.0.1")
        << QStringList{"info fiSocketError", "error fiSocketError"} + ended +
               QStringList{"info fiAvailable Available", "quit"};
    QTest::newRow("connect refused at once")
        << libcWith("connect", reinterpret_cast<void*>(&connectRefusedAtOnce))
        << QStringLiteral("127.0.0.1")
        << QStringList{"info fiSocketError", "error fiSocketError"} + ended +
               QStringList{"info fiAvailable Available", "quit"};
}

void TstFtpSession::failuresBeforeTheConversation() {
    QFETCH(std::shared_ptr<const WinsockLibrary>, library);
    QFETCH(QString, server);
    QFETCH(QStringList, events);

    TFtp client(library);
    FtpRecorder recorder(client);
    client.setFtpServer(server);
    // Any number would do: each row fails before a connection can be made.
    client.FtpPort = 2121;
    client.Login();
    // Waits for the expected number of events, then delivers what is still queued and compares the
    // whole list, so a surplus event is noticed as well.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events.size(), events.size(), kWaitMs);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(recorder.events, events);
}

void TstFtpSession::refusedConnectEnds() {
    // Kept until the end of the test, so that the port stays reserved while the client tries to
    // connect to it.
    const test::BoundLoopbackPort refusing;

    TFtp client;
    FtpRecorder recorder(client);
    client.setFtpServer(QStringLiteral("127.0.0.1"));
    client.FtpPort = refusing.port();
    client.Login();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), kWaitMs);
    // Without a connection there is no fiConnected entry, but the end is still reported in full,
    // so an owner waiting for "quit" is not left hanging.
    QCOMPARE(recorder.events, (QStringList{"info fiSocketError", "error fiSocketError", "ready",
                                           "info fiAvailable Available", "quit"}));
    QVERIFY(!client.Success());
}

void TstFtpSession::nameLookupLeavesTheLoopRunning() {
    // Declared before the session and so destroyed after it: the look-up is held back for as long
    // as the client exists or until release().
    HeldLookups lookups;
    Session session(kLogin + kQuit, monotonicTicks, libcWithHeldLookups());
    session.client.setFtpServer(u"loopback.test"_qs);
    session.queue(u"quit"_qs);
    // Called directly instead of through run(), because the test has to act while the login is
    // stuck in the look-up.
    session.client.Login();
    QTRY_COMPARE_WITH_TIMEOUT(lookups.waiting(), 1, kWaitMs);
    // A timer of 0 ms fires at the next turn of the loop. That it does so while the look-up is
    // still held shows that the look-up does not block this thread. No event may have been raised
    // by then.
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    QTRY_VERIFY_WITH_TIMEOUT(turned, kWaitMs);
    QCOMPARE(session.recorder.events, QStringList());

    lookups.release();
    QTRY_VERIFY_WITH_TIMEOUT(session.recorder.ended() && session.server.finished(), kWaitMs);
    QCOMPARE(session.server.commands(), kLoginCommands + QStringList{"QUIT"});
    // The address found is the one reported.
    QCOMPARE(session.recorder.events, kLoginEvents + kQuitEvents);
}

// The one test here in which the system's own resolver answers for a name; the others with names
// replace it.
void TstFtpSession::systemLooksUpLocalhost() {
    Session session(kLogin + kQuit);
    session.client.setFtpServer(u"localhost"_qs);
    session.queue(u"quit"_qs);
    QVERIFY(session.run());
    QCOMPARE(session.recorder.events, kLoginEvents + kQuitEvents);
}

void TstFtpSession::digitsFirstNameIsLookedUp_data() {
    QTest::addColumn<QString>("server");
    QTest::newRow("name beginning with a digit, found") << u"1and1-ftp.test"_qs;
    // The resolver finds no such name: an address is not looked up.
    QTest::newRow("dotted address") << u"127.0.0.1"_qs;
}

void TstFtpSession::digitsFirstNameIsLookedUp() {
    QFETCH(QString, server);
    // The replacement finds the test names and nothing else. The first row therefore needs a
    // look-up to succeed, and the second succeeds only without one.
    Session session(kLogin + kQuit, monotonicTicks,
                    libcWith("getaddrinfo", reinterpret_cast<void*>(&lookupFindsTestNames)));
    session.client.setFtpServer(server);
    session.queue(u"quit"_qs);
    QVERIFY(session.run());
    QCOMPARE(session.server.commands(), kLoginCommands + QStringList{"QUIT"});
    QCOMPARE(session.recorder.events, kLoginEvents + kQuitEvents);
}

void TstFtpSession::lookupEndedEarlyIsDropped_data() {
    QTest::addColumn<QString>("ending");
    QTest::newRow("client destroyed") << u"destroy"_qs;
    QTest::newRow("session aborted") << u"abort"_qs;
    QTest::newRow("aborted, then logged in again") << u"again"_qs;
}

void TstFtpSession::lookupEndedEarlyIsDropped() {
    QFETCH(QString, ending);
    HeldLookups lookups;
    // Held by pointer so that one row can destroy the whole session while the look-up is still
    // out.
    auto session = std::make_unique<Session>(kLogin + kQuit, monotonicTicks, libcWithHeldLookups());
    session->client.setFtpServer(u"loopback.test"_qs);
    session->queue(u"quit"_qs);
    session->client.Login();
    QTRY_COMPARE_WITH_TIMEOUT(lookups.waiting(), 1, kWaitMs);
    if (ending == u"destroy")
        session.reset();
    else
        session->client.Abort();
    const bool again = ending == u"again";
    if (again) {
        session->client.Login();
        // The first look-up cannot be called back, so two are waiting now. Their answers must be
        // told apart: the first belongs to the login that was aborted.
        QTRY_COMPARE_WITH_TIMEOUT(lookups.waiting(), 2, kWaitMs);
    }

    lookups.release();
    // Counts the answers given by the resolver, not those the client used.
    QTRY_COMPARE_WITH_TIMEOUT(lookups.answered(), again ? 2 : 1, kWaitMs);
    // Long enough for an answer that was not dropped to have come through.
    QTest::qWait(100);
    // For the destroyed client there is nothing left to compare; the row is passed when the late
    // answer has done no harm.
    if (!session)
        return;
    if (again) {
        QTRY_VERIFY_WITH_TIMEOUT(session->recorder.ended() && session->server.finished(), kWaitMs);
        QCOMPARE(session->server.commands(), kLoginCommands + QStringList{"QUIT"});
        // One login in the list, although two answers came.
        QCOMPARE(session->recorder.events, kLoginEvents + kQuitEvents);
    } else {
        // An aborted login reports nothing, not even "quit", and the late answer has neither
        // opened a connection nor filled in the address.
        QCOMPARE(session->recorder.events, QStringList());
        QVERIFY(!session->client.Connected());
        QCOMPARE(session->client.AddressText, u"0.0.0.0"_qs);
        QCOMPARE(session->server.commands(), QStringList());
    }
}

void TstFtpSession::lookupSlowerThanTheTimeoutTimesOut() {
    // The look-up of this name is still waiting when the client is destroyed,
    // and usually when the test program ends.
    TFtp client(libcWithHeldLookups());
    FtpRecorder recorder(client);
    client.setFtpServer(u"silent.test"_qs);
    // The time-out has to cover the look-up as well, before there is any socket. At 300 ms it runs
    // out long before the wait below does.
    client.Timeout = 300;
    client.Login();
    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), kWaitMs);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(recorder.events, (QStringList{"info fiTimeout Timed out", "error fiTimeout", "ready",
                                           "info fiAvailable Available", "quit"}));
    QCOMPARE(client.LastError(), fiTimeout);
}

void TstFtpSession::wrongStateIsRefused() {
    // An empty script: the server accepts and says nothing, so the client stays waiting for the
    // greeting and the list does not grow beyond the eight entries.
    ScriptedFtpServer silent(Script{});
    TFtp client;
    FtpRecorder recorder(client);
    // None of these calls has a connection to use. The first three report just the error;
    // StoreFile adds "ready" and its completion event, which makes six entries in all.
    client.ChangeDirectory(QStringLiteral("www"));
    client.MakeDirectory(QStringLiteral("www"));
    client.Quit();
    client.StoreFile();
    client.setFtpServer(QStringLiteral("127.0.0.1"));
    client.FtpPort = silent.port();
    client.Login();
    // The second login finds the first one under way and is refused with fiBusy, while the first
    // goes on to connect.
    client.Login();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.events.size(), 8, kWaitMs);
    QCOMPARE(recorder.events.mid(0, 7),
             (QStringList{"error fiDisconnected", "error fiDisconnected", "error fiDisconnected",
                          "error fiDisconnected", "ready", "fileStored", "error fiBusy"}));
    QCOMPARE(recorder.events.at(7), QStringLiteral("info fiConnected 127.0.0.1"));
}

// The server falls silent at a different point in each row: before the greeting, after a command,
// during the data and after QUIT. An operation that was running still gets its completion event,
// between the error and the end.
void TstFtpSession::silentServerTimesOut_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("lastError");
    const QStringList timedOut{"info fiTimeout Timed out", "error fiTimeout", "ready"};
    const QStringList ended{"info fiAvailable Available", "quit"};
    QTest::newRow("no greeting") << Script{"!wait"} << QString()
                                 << QStringList{"info fiConnected 127.0.0.1"} + timedOut + ended
                                 << int(fiTimeout);
    QTest::newRow("no answer to CWD")
        << kLogin + Script{"?", "!wait"} << u"cwd www"_qs
        << kLoginEvents + timedOut + QStringList{"directoryChanged"} + ended << int(fiTimeout);
    // 8388608 bytes do not fit into the socket buffers, so sending comes to a halt when the server
    // takes nothing.
    QTest::newRow("data not taken")
        << kLogin + Script{"?", "200 type\r\n", "?",        "200 port\r\n",
                           "?", "150 go\r\n",   "!connect", "!wait"}
        << u"store 8388608"_qs
        << kLoginEvents + QStringList{"info fiFileSize 8388608"} + timedOut +
               QStringList{"fileStored"} + ended
        << int(fiTimeout);
    // The session has ended as far as the client is concerned: it closes.
    QTest::newRow("no close after QUIT")
        << kLogin + Script{"?", "221 bye\r\n", "!wait"} << u"quit"_qs << kLoginEvents + kQuitEvents
        << int(fiNoError);
}

void TstFtpSession::silentServerTimesOut() {
    QFETCH(Script, script);
    QFETCH(QString, operation);
    Session session(script);
    session.client.Timeout = 300;
    if (!operation.isEmpty())
        session.queue(operation);
    // Replaces the recorder's handler instead of wrapping it, so it has to add "quit" itself.
    // Releasing the server here lets it leave "!wait"; otherwise finished() would stay false and
    // run() would fail.
    session.client.OnFtpQuit = [&](QObject*) {
        session.recorder.events << u"quit"_qs;
        session.server.release();
    };
    QElapsedTimer timer;
    timer.start();
    QVERIFY(session.run());
    // Well above the 300 ms set and well below the limit of run(), so an end that came from
    // anything but the client's time-out is noticed.
    QVERIFY(timer.elapsed() < 5000);
    QTEST(session.recorder.events, "events");
    QTEST(int(session.client.LastError()), "lastError");
}

void TstFtpSession::drippingReplyTimesOut_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("events");
    // Lines come four times as often as the time-out, but the whole reply
    // takes three times as long.
    const QStringList timedOut{"info fiTimeout Timed out", "error fiTimeout", "ready"};
    const QStringList ended{"info fiAvailable Available", "quit"};
    // 12 lines at 250 ms make 3000 ms, against a time-out of 1000 ms. A time-out that started
    // again with each line would never run out, and the last line would be reached.
    QTest::newRow("greeting") << Script{"!drip 12 250 220-welcome\r\n", "220 last\r\n"} << QString()
                              << QStringList{"info fiConnected 127.0.0.1"} + timedOut + ended;
    QTest::newRow("answer to CWD")
        << kLogin + Script{"?", "!drip 12 250 250-changing\r\n", "250 last\r\n"} << u"cwd www"_qs
        << kLoginEvents + timedOut + QStringList{"directoryChanged"} + ended;
}

/// The time-out bounds a whole reply, however many lines it has.
void TstFtpSession::drippingReplyTimesOut() {
    QFETCH(Script, script);
    QFETCH(QString, operation);
    Session session(script);
    session.client.Timeout = 1000;
    if (!operation.isEmpty())
        session.queue(operation);
    QVERIFY(session.run());
    QTEST(session.recorder.events, "events");
    // The last line would show that the client had waited for the whole reply.
    QVERIFY(!session.recorder.replies.contains(u"220 last"_qs));
    QVERIFY(!session.recorder.replies.contains(u"250 last"_qs));
}

void TstFtpSession::passiveStoreConnectsToTheControlPeer_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("events");
    // The part common to the rows that succeed: STOR is sent, and the server takes the client's
    // connection before it answers 150.
    const Script send{"?", "!accept", "150 go\r\n", "!drain", "226 done\r\n"};
    const QStringList stored{"info fiFileSize 5000", "info fiTransferDone Transfer done", "ready",
                             "fileStored"};
    QTest::newRow("EPSV") << kLogin + Script{"?", "200 type\r\n", "?", "!epsv"} + send + kQuit
                          << kLoginCommands + QStringList{"TYPE I", "EPSV", "STOR f.bin", "QUIT"}
                          << kLoginEvents + stored + kQuitEvents;
    // The address PASV names is not where the data goes.
    QTest::newRow("EPSV refused, PASV naming another host")
        << kLogin + Script{"?", "200 type\r\n", "?", "500 no\r\n", "?", "!pasv 10,9,8,7"} + send +
               kQuit
        << kLoginCommands + QStringList{"TYPE I", "EPSV", "PASV", "STOR f.bin", "QUIT"}
        << kLoginEvents + stored + kQuitEvents;
    // With neither command accepted there is nowhere to connect to, so the session ends as after a
    // refused PORT. The last error comes from the queued "quit", which is tried when the
    // connection has already gone.
    QTest::newRow("both refused") << kLogin + Script{"?", "200 type\r\n", "?", "500 no\r\n",
                                                     "?", "502 no\r\n"}
                                  << kLoginCommands + QStringList{"TYPE I", "EPSV", "PASV"}
                                  << kLoginEvents + QStringList{"error fiRefused",
                                                                "ready",
                                                                "fileStored",
                                                                "info fiAvailable Available",
                                                                "quit",
                                                                "error fiDisconnected"};
}

void TstFtpSession::passiveStoreConnectsToTheControlPeer() {
    QFETCH(Script, script);
    Session session(script);
    // Makes the client ask for a port with EPSV, and with PASV if that is refused, instead of
    // offering one with PORT. Neither command carries a port, so the lists are compared without
    // shortening.
    session.client.Passive = true;
    session.queue(u"store 5000"_qs);
    session.queue(u"quit"_qs);
    QVERIFY(session.run());
    QCOMPARE(session.server.failure(), QString());
    QTEST(session.server.commands(), "commands");
    QTEST(session.recorder.events, "events");
    // Where both commands were refused nothing was stored, so there is nothing to compare.
    if (session.recorder.events.contains(u"fileStored"_qs) && session.client.Success())
        QCOMPARE(session.server.stored(), session.original);
}

void TstFtpSession::passiveConnectUnderWayEndsWithItsStore_data() {
    QTest::addColumn<bool>("endWhileIdle");
    QTest::newRow("connect ends while the client is idle") << true;
    QTest::newRow("connect ends during the next store") << false;
}

/// A server whose passive ports a firewall filters answers 425 to STOR while
/// the data connection is still under way: that connect ends with its store,
/// not later in another one or while the client is idle.
void TstFtpSession::passiveConnectUnderWayEndsWithItsStore() {
    QFETCH(bool, endWhileIdle);
    test::UnansweredLoopbackPort filtered;
    QVERIFY(filtered.port() != 0);
    // Names a port where the connect is neither accepted nor refused, so it is still under way
    // when the 425 arrives.
    const Script refused{"?", "200 type\r\n",
                         "?", "!epsv " + QByteArray::number(filtered.port()),
                         "?", "425 Can't open data connection.\r\n"};
    // "!wait" stops the second store after 1000 bytes. That keeps it open until the test has seen
    // the old connect end, which must not be taken for an event of the new data connection.
    const Script stored{"?",          "200 type\r\n", "?",     "!epsv",  "?",           "!accept",
                        "150 go\r\n", "!read 1000",   "!wait", "!drain", "226 done\r\n"};
    Session session(kLogin + refused + stored + kQuit);
    session.client.Passive = true;
    // 8 * 1024 * 1024 = 8388608 bytes. The file is made by hand and used by both stores, so
    // original holds for the one that succeeds.
    session.original = pattern(8 * 1024 * 1024);
    const QString path = session.makeFile(u"local.bin"_qs, session.original);
    const auto store = [&] {
        session.client.LocalFile = path;
        session.client.RemoteFile = u"f.bin"_qs;
        session.client.StoreFile();
    };
    ConnectEnder ender(filtered);
    // Stays -1 if the second closure never runs, which the last comparison would show. Otherwise
    // it counts the slots still open after the refused store.
    int slotsOpen = -1;
    session.recorder.then(store);
    session.recorder.then([&] {
        slotsOpen = 0;
        for (int slot = 1; slot <= TServSock::kSlots; ++slot)
            slotsOpen += session.client.dataConnection().slotSocket(slot)->Socket() != -1;
        // Either the old connect ends first and the second store is started from the callback, or
        // the store starts at once and the connect is ended while its file goes out.
        if (endWhileIdle)
            ender.start(store);
        else
            store();
    });
    session.queue(u"quit"_qs);
    bool sending = false;
    const auto report = session.client.OnFtpInfo;
    session.client.OnFtpInfo = [&](QObject* sender, FtpInfo kind, const QString& text) {
        report(sender, kind, text);
        // A large file gives many progress reports; only the first one acts, since ConnectEnder
        // may be started once.
        if (kind != fiProgress || sending)
            return;
        sending = true;
        // In the idle case the old connect has ended before this store began, so the server can go
        // on at once. Otherwise it is held until that connect has ended.
        if (endWhileIdle)
            session.server.release();
        else
            ender.start([&] { session.server.release(); });
    };
    QVERIFY(session.run());

    QCOMPARE(session.server.failure(), QString());
    // The 425 is an ordinary refusal of STOR: one error, and the session continues with the next
    // store.
    QCOMPARE(session.recorder.events,
             (kLoginEvents +
              QStringList{"error fiCommandFailed", "ready", "fileStored", "info fiFileSize 8388608",
                          "info fiTransferDone Transfer done", "ready", "fileStored"} +
              kQuitEvents));
    QVERIFY(session.server.stored() == session.original);
    QCOMPARE(slotsOpen, 0);
}

// Security is kept as an int, which needs no registration as a column type, and is cast back in
// the test. quits is true only where the login succeeds; in the other rows the session ends
// without being asked to.
void TstFtpSession::tlsRefusedOrBroken_data() {
    QTest::addColumn<int>("security");
    QTest::addColumn<Script>("script");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("quits");
    const int required = int(FtpSecurity::Required);
    const QStringList connected{"info fiConnected 127.0.0.1"};
    const QStringList noTls{"info fiNoTls The server does not offer TLS; nothing was sent.",
                            "error fiNoTls"};
    const QString kInTheClear = u"info fiNoTls The server does not offer TLS: the password and "
                                u"the files go in the clear."_qs;
    const QStringList tlsFailed{"error fiTlsFailed", "ready", "info fiAvailable Available", "quit"};
    // Nothing of the login goes out in the clear.
    QTest::newRow("required, AUTH refused")
        << required << Script{"220 hi\r\n", "?", "502 AUTH not understood\r\n"} + kQuit
        << QStringList{"AUTH TLS", "QUIT"} << connected + noTls + kQuitEvents << false;
    // The refusal is tolerated but announced before USER goes out. mid(1) leaves out the connected
    // entry, which is already in front of the announcement.
    QTest::newRow("when offered, AUTH refused")
        << int(FtpSecurity::WhenOffered)
        << Script{"220 hi\r\n", "?",          "500 no\r\n", "?",           "331 pw\r\n",
                  "?",          "230 in\r\n", "?",          "215 UNIX\r\n"} +
               kQuit
        << QStringList{"AUTH TLS"} + kLoginCommands + QStringList{"QUIT"}
        << connected + QStringList{kInTheClear} + kLoginEvents.mid(1) + kQuitEvents << true;
    QTest::newRow("234, then plain text instead of TLS")
        << required << Script{"220 hi\r\n", "?", "234 go ahead\r\n", "hello in the clear\r\n"}
        << QStringList{"AUTH TLS"}
        << connected + QStringList{"info fiTlsFailed TLS failed:"} + tlsFailed << false;
    // The extra byte arrived with the 234, before any encryption. It must not be carried over into
    // the protected session, so the connection is given up; with WhenOffered, too, there is no
    // falling back to plain text once the server has said 234.
    QTest::newRow("234 and one more byte, in the clear")
        << int(FtpSecurity::WhenOffered) << Script{"220 hi\r\n", "?", "234 go ahead\r\n5"}
        << QStringList{"AUTH TLS"}
        << connected + QStringList{"info fiTlsFailed TLS failed:"} + tlsFailed << false;
    QTest::newRow("234, then the server closes")
        << required << Script{"220 hi\r\n", "?", "234 go ahead\r\n", "!close"}
        << QStringList{"AUTH TLS"}
        << connected + QStringList{"info fiTlsFailed TLS failed:"} + tlsFailed << false;
}

void TstFtpSession::tlsRefusedOrBroken() {
    QFETCH(int, security);
    QFETCH(Script, script);
    Session session(script);
    session.client.Security = static_cast<FtpSecurity>(security);
    QFETCH(bool, quits);
    if (quits)
        session.queue(u"quit"_qs);
    QVERIFY(session.run());
    QCOMPARE(session.server.failure(), QString());
    QTEST(session.server.commands(), "commands");
    // The text of a failed handshake is the TLS library's: only its start is
    // compared.
    QStringList events = session.recorder.events;
    // Cuts the entry down to the part that does not depend on the library, so that it equals the
    // text in the rows.
    for (QString& event : events)
        if (event.startsWith(u"info fiTlsFailed TLS failed:"_qs))
            event = u"info fiTlsFailed TLS failed:"_qs;
    QTEST(events, "events");
}

// Gives the test program a QCoreApplication: the sockets and timers need an event loop but no
// display. The generated file included after it is needed because a class with Q_OBJECT is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(TstFtpSession)
#include "tst_ftp_session.moc"
