#include <QHash>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "publish/threaded_session.h"

using namespace korvel;

namespace {

constexpr int kWaitMs = 10000;

/// The kinds the scripts use, by a short name.
const QHash<QString, FtpInfo> kinds{
    {u"none"_qs, fiNoError},      {u"sent"_qs, fiCommandSent},     {u"reply"_qs, fiReplyLine},
    {u"loggedIn"_qs, fiLoggedIn}, {u"size"_qs, fiFileSize},        {u"progress"_qs, fiProgress},
    {u"done"_qs, fiTransferDone}, {u"failed"_qs, fiCommandFailed}, {u"gone"_qs, fiDisconnected},
};

QString nameOf(FtpInfo kind) {
    return kinds.key(kind, QString::number(kind));
}

/// What the getters of a session answer, as "[connected lastError bytes ms protection]".
QString getters(const TransferSession& session) {
    const QString protection = session.protection();
    return u"[%1 %2 %3 %4 %5]"_qs.arg(int(session.connected()))
        .arg(nameOf(session.lastError()))
        .arg(session.bytesTransferred())
        .arg(session.transferTime())
        .arg(protection.isEmpty() ? u"-"_qs : protection);
}

/// What the scripted session did, from its thread, for the test's.
struct Journal {
    void add(const QString& line) {
        const std::lock_guard lock(mutex);
        lines << line;
        if (QThread::currentThread() == owner)
            onOwnersThread = true;
        changed.notify_all();
    }
    QStringList taken() {
        const std::lock_guard lock(mutex);
        return lines;
    }
    /// Blocks, without letting the event loop run, until line is there.
    bool waitFor(const QString& line) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                [&] { return lines.contains(line); });
    }

    QThread* const owner = QThread::currentThread();
    std::mutex mutex;
    std::condition_variable changed;
    QStringList lines;
    bool onOwnersThread = false;
};

/// A session that plays a script for each operation: the steps of that operation, each
/// posted on its own thread after the one before, with the getters set as the step says
/// before it is reported. A step is "info KIND TEXT", "error KIND", "ready" or "ended",
/// followed by the getters as getters() writes them. Every operation, the steps played and
/// the session's end go into the journal ("played store" once all of a script's steps are).
class ScriptedSession final : public TransferSession {
public:
    ScriptedSession(QHash<QString, QStringList> scripts, Journal& journal)
        : scripts_(std::move(scripts))
        , journal_(journal) {}
    ~ScriptedSession() override { journal_.add(u"destroyed"_qs); }

    void logIn(const QString& password) override { play(u"logIn"_qs, password); }
    void changeFolder(const QString& name) override { play(u"changeFolder"_qs, name); }
    void makeFolder(const QString& name) override { play(u"makeFolder"_qs, name); }
    void store(const QString& localPath, const QString& remoteName) override {
        play(u"store"_qs, localPath + u' ' + remoteName);
    }
    void rename(const QString& from, const QString& to) override {
        play(u"rename"_qs, from + u' ' + to);
    }
    void remove(const QString& name) override { play(u"remove"_qs, name); }
    void quit() override { play(u"quit"_qs, {}); }
    void abort() override {
        journal_.add(u"abort"_qs);
        ++generation_;
    }

    bool connected() const override { return connected_; }
    FtpInfo lastError() const override { return lastError_; }
    qint64 bytesTransferred() const override { return bytes_; }
    qint64 transferTime() const override { return ms_; }
    QString protection() const override { return protection_; }

private:
    void play(const QString& verb, const QString& arguments) {
        journal_.add((verb + u' ' + arguments).trimmed());
        step(verb, 0, generation_);
    }

    void step(const QString& verb, qsizetype index, int generation) {
        const QStringList script = scripts_.value(verb);
        if (index == script.size()) {
            journal_.add(u"played "_qs + verb);
            return;
        }
        QTimer::singleShot(0, &place_, [this, verb, index, generation] {
            if (generation != generation_)
                return;
            const QString line = scripts_.value(verb).at(index);
            const qsizetype bracket = line.indexOf(u" ["_qs);
            const QStringList state = line.mid(bracket + 2).chopped(1).split(u' ');
            connected_ = state.at(0) == u"1";
            lastError_ = kinds.value(state.at(1));
            bytes_ = state.at(2).toLongLong();
            ms_ = state.at(3).toLongLong();
            protection_ = state.at(4) == u"-" ? QString() : state.at(4);
            const QStringList event = line.left(bracket).split(u' ');
            if (event.at(0) == u"info" && events.info)
                events.info(kinds.value(event.at(1)), event.mid(2).join(u' '));
            else if (event.at(0) == u"error" && events.error)
                events.error(kinds.value(event.at(1)));
            else if (event.at(0) == u"ready" && events.ready)
                events.ready();
            else if (event.at(0) == u"ended" && events.ended)
                events.ended();
            step(verb, index + 1, generation);
        });
    }

    const QHash<QString, QStringList> scripts_;
    Journal& journal_;
    QObject place_;
    int generation_ = 0;
    bool connected_ = false;
    FtpInfo lastError_ = fiNoError;
    qint64 bytes_ = 0;
    qint64 ms_ = 0;
    QString protection_;
};

/// A threaded session over a scripted one, and what its owner was told: each event as the
/// scripts write it, with the getters as a handler of it reads them.
struct Fixture {
    explicit Fixture(QHash<QString, QStringList> scripts)
        : session(std::make_unique<ThreadedSession>(
              [this, scripts] { return std::make_unique<ScriptedSession>(scripts, journal); },
              u"scripted"_qs)) {
        TransferEvents& events = session->events;
        events.info = [this](FtpInfo kind, const QString& text) {
            told(u"info "_qs + nameOf(kind) + (text.isEmpty() ? QString() : u' ' + text));
        };
        events.error = [this](FtpInfo kind) { told(u"error "_qs + nameOf(kind)); };
        events.ready = [this] { told(u"ready"_qs); };
        events.ended = [this] { told(u"ended"_qs); };
    }

    void told(const QString& event) {
        heard << event + u' ' + getters(*session);
        if (onHeard)
            onHeard();
    }

    Journal journal;
    std::unique_ptr<ThreadedSession> session;
    QStringList heard;
    std::function<void()> onHeard;
};

const QString loggedIn = u"[1 none 0 0 TLS]"_qs;
const QStringList login{u"info sent USER ftptest [1 none 0 0 -]"_qs,
                        u"info loggedIn Logged in "_qs + loggedIn, u"ready "_qs + loggedIn};
const QStringList longStore = [] {
    QStringList steps{u"info size 5000 [1 none 0 0 -]"_qs};
    for (int block = 1; block <= 50; ++block)
        steps << u"info progress [1 none %1 %2 -]"_qs.arg(block * 100).arg(block);
    steps << u"ready [1 none 5000 50 -]"_qs;
    return steps;
}();

} // namespace

class TstThreadedSession : public QObject {
    Q_OBJECT
private slots:
    void eventsComeInOrderWithTheirGetters_data();
    void eventsComeInOrderWithTheirGetters();
    void abortDropsWhatWasOnItsWay_data();
    void abortDropsWhatWasOnItsWay();
    void destructionWithEventsInFlight_data();
    void destructionWithEventsInFlight();
};

void TstThreadedSession::eventsComeInOrderWithTheirGetters_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("script");
    QTest::newRow("a login") << u"logIn S3cret!pw"_qs << login;
    QTest::newRow("a store, its progress and its figures")
        << u"store /site/a.htm a.html"_qs
        << QStringList{u"info size 300 [1 none 0 0 -]"_qs, u"info progress [1 none 100 1 -]"_qs,
                       u"info progress [1 none 300 2 -]"_qs,
                       u"info done Transfer done [1 none 300 3 -]"_qs,
                       u"ready [1 none 300 3 -]"_qs};
    QTest::newRow("a refused folder")
        << u"changeFolder pages"_qs
        << QStringList{u"info sent CWD pages [1 none 0 0 -]"_qs,
                       u"info reply 550 No such folder [1 none 0 0 -]"_qs,
                       u"error failed [1 failed 0 0 -]"_qs, u"ready [1 failed 0 0 -]"_qs};
    QTest::newRow("a rename") << u"rename .a.part a"_qs << QStringList{u"ready [1 none 0 0 -]"_qs};
    QTest::newRow("a removal") << u"remove .a.part"_qs << QStringList{u"ready [1 none 0 0 -]"_qs};
    QTest::newRow("a folder made")
        << u"makeFolder pages"_qs << QStringList{u"ready [1 none 0 0 -]"_qs};
    QTest::newRow("the connection lost in a store")
        << u"store /site/b.htm b.html"_qs
        << QStringList{u"info size 9 [1 none 0 0 -]"_qs,
                       u"info gone Disconnected [0 none 0 0 -]"_qs, u"error gone [0 gone 0 0 -]"_qs,
                       u"ready [0 gone 0 0 -]"_qs, u"ended [0 gone 0 0 -]"_qs};
    QTest::newRow("a quit") << u"quit"_qs
                            << QStringList{u"info gone Disconnected [0 none 0 0 -]"_qs,
                                           u"ready [0 none 0 0 -]"_qs, u"ended [0 none 0 0 -]"_qs};
}

/// The owner is told every event in the order reported, each with the getters as they
/// stood when it was reported (the script has moved on by the time it is handed on), and
/// the session runs, and is destroyed, on a thread other than the owner's.
void TstThreadedSession::eventsComeInOrderWithTheirGetters() {
    QFETCH(QString, operation);
    QFETCH(QStringList, script);
    const QString verb = operation.section(u' ', 0, 0);
    auto fixture = std::make_unique<Fixture>(QHash<QString, QStringList>{{verb, script}});
    ThreadedSession& session = *fixture->session;
    QCOMPARE(getters(session), u"[0 none 0 0 -]"_qs);
    const QStringList arguments = operation.split(u' ').mid(1);
    if (verb == u"logIn")
        session.logIn(arguments.at(0));
    else if (verb == u"store")
        session.store(arguments.at(0), arguments.at(1));
    else if (verb == u"changeFolder")
        session.changeFolder(arguments.at(0));
    else if (verb == u"makeFolder")
        session.makeFolder(arguments.at(0));
    else if (verb == u"rename")
        session.rename(arguments.at(0), arguments.at(1));
    else if (verb == u"remove")
        session.remove(arguments.at(0));
    else if (verb == u"quit")
        session.quit();
    // Nothing comes from inside the call.
    QVERIFY(fixture->heard.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(fixture->heard.size(), script.size(), kWaitMs);
    QCOMPARE(fixture->heard, script);
    // Between events the getters answer as of the last.
    QCOMPARE(getters(session), script.last().mid(script.last().indexOf(u'[')));
    Journal& journal = fixture->journal;
    fixture->session.reset();
    QCOMPARE(journal.taken(), (QStringList{operation, u"played "_qs + verb, u"destroyed"_qs}));
    QVERIFY(!journal.onOwnersThread);
}

void TstThreadedSession::abortDropsWhatWasOnItsWay_data() {
    QTest::addColumn<bool>("fromAHandler");
    QTest::newRow("all of it reported, none handed on yet") << false;
    QTest::newRow("from the handler of the first event") << true;
}

/// After abort() nothing the session had reported is handed on, whether it was waiting or
/// still to come; the session run is aborted on its thread, and the next login is told.
void TstThreadedSession::abortDropsWhatWasOnItsWay() {
    QFETCH(bool, fromAHandler);
    Fixture fixture({{u"store"_qs, longStore}, {u"logIn"_qs, login}});
    ThreadedSession& session = *fixture.session;
    session.store(u"/site/big.gif"_qs, u"big.gif"_qs);
    if (fromAHandler) {
        fixture.onHeard = [&] {
            fixture.onHeard = nullptr;
            session.abort();
            QVERIFY(!session.connected());
        };
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.heard.isEmpty(), kWaitMs);
    } else {
        QVERIFY(fixture.journal.waitFor(u"played store"_qs));
        session.abort();
    }
    session.logIn(u"pw"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.heard.size(), (fromAHandler ? 1 : 0) + login.size(), kWaitMs);
    QCOMPARE(fixture.heard.mid(fromAHandler ? 1 : 0), login);
    QCOMPARE(fixture.journal.taken().filter(QRegularExpression(u"^(store|abort|logIn)"_qs)),
             (QStringList{u"store /site/big.gif big.gif"_qs, u"abort"_qs, u"logIn pw"_qs}));
}

void TstThreadedSession::destructionWithEventsInFlight_data() {
    QTest::addColumn<QString>("when");
    QTest::newRow("right after the operation") << u"asked"_qs;
    QTest::newRow("with every event reported and none handed on") << u"reported"_qs;
    QTest::newRow("from the handler of an event") << u"handler"_qs;
}

/// Destroyed with events on their way either way, the session ends the session run on its
/// thread, waits for it, and nothing reaches the owner afterwards (the sanitizers watch
/// for what is left or used after it).
void TstThreadedSession::destructionWithEventsInFlight() {
    QFETCH(QString, when);
    auto fixture = std::make_unique<Fixture>(QHash<QString, QStringList>{{u"store"_qs, longStore}});
    Journal& journal = fixture->journal;
    fixture->session->store(u"/site/big.gif"_qs, u"big.gif"_qs);
    if (when == u"handler") {
        fixture->onHeard = [&] {
            if (fixture->heard.size() == 3)
                fixture->session.reset();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!fixture->session, kWaitMs);
    } else {
        if (when == u"reported")
            QVERIFY(journal.waitFor(u"played store"_qs));
        fixture->session.reset();
    }
    QVERIFY(journal.taken().contains(u"destroyed"_qs));
    const qsizetype heard = fixture->heard.size();
    fixture->onHeard = [] { QFAIL("an event after the session was destroyed"); };
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(fixture->heard.size(), heard);
    QVERIFY(!journal.onOwnersThread);
}

QTEST_GUILESS_MAIN(TstThreadedSession)
#include "tst_threaded_session.moc"
